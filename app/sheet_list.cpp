// The sheet list: one line per print-origin mark, numbered and sorted.
#include "app/main_window.h"
#include "app/texts.h"
#include "app/printer_facts.h"
#include "sheets/sheet_set.h"

void MainWindow::BuildSheetList() {
    // The scan gives the lines in the list's order, generated keys after the
    // others; the list box must not sort them again.
    SheetList.SetSorted(false);
    const sheets::SheetSet set = sheets::MakeSheetSet(*Drawing, FramingPaper(WayShown()));
    const sheets::SheetScan& scan = set.scan;
    std::vector<std::string> lines;
    for (const auto& sheet : scan.sheets) lines.push_back(sheet.Line());
    // All at once: a control told line by line repaints per line.
    SheetList.SetItems(std::move(lines));
    BuildPreview(set);
    SelectAllSheets();
    // A drawing read in part keeps saying so: its list may lack sheets.
    const std::string readInPart =
        !loadedDrawing_ || loadedDrawing_->ReadWhole ? std::string() : std::string(Texts::LoadedInPart) + "  ";
    SetStatus(readInPart + std::string(Texts::MarkCount) + std::to_string(scan.marks) +
              std::string(Texts::HiddenMarkCount) + std::to_string(scan.hiddenMarks) +
              std::string(Texts::HiddenMarkCountEnd));
}

void MainWindow::SelectAllSheets() { SheetList.SelectAll(true); }

void MainWindow::SelectNoSheets() { SheetList.SelectAll(false); }
