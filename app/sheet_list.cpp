// The sheet list: one line per print-origin mark, numbered and sorted.
#include "app/main_window.h"

void MainWindow::BuildSheetList() {
    // The scan gives the lines in the list's order, generated keys after the
    // others; the list box must not sort them again.
    SheetList.SetSorted(false);
    const auto& document = program_.Documents().Current();
    if (!document) return;
    // All at once: a control told line by line repaints per line.
    SheetList.SetItems(document->Lines());
    BuildPreview(*document);
    SelectAllSheets();
    SetStatus(SheetListStatus(*document));
}

void MainWindow::SelectAllSheets() { SheetList.SelectAll(true); }

void MainWindow::SelectNoSheets() { SheetList.SelectAll(false); }
