// The sheet list: one line per print-origin mark, numbered and sorted.
#include "app/main_window.h"
#include "app/texts.h"

void MainWindow::BuildSheetList() {
    // The scan gives the lines in the list's order, generated keys after the
    // others; the list box must not sort them again.
    SheetList.SetSorted(false);
    const auto& document = documents_.Current();
    if (!document) return;
    const sheets::SheetScan& scan = document->Sheets.scan;
    // All at once: a control told line by line repaints per line.
    SheetList.SetItems(document->Lines());
    BuildPreview(*document);
    SelectAllSheets();
    // A drawing read in part keeps saying so: its list may lack sheets.
    const std::string readInPart = document->Loaded.ReadWhole ? std::string() : std::string(Texts::LoadedInPart) + "  ";
    SetStatus(readInPart + std::string(Texts::MarkCount) + std::to_string(scan.marks) +
              std::string(Texts::HiddenMarkCount) + std::to_string(scan.hiddenMarks) +
              std::string(Texts::HiddenMarkCountEnd));
}

void MainWindow::SelectAllSheets() { SheetList.SelectAll(true); }

void MainWindow::SelectNoSheets() { SheetList.SelectAll(false); }
