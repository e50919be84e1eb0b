// The printer and paper the window frames the sheets on: the default
// printer's for the Jw_cad way (Jw_cad prints on it), the one chosen in the
// print dialogs for the direct way; the labels, the frames, the pane and the
// check follow the choice as soon as it is made.
#include "app/main_window.h"
#include "app/printer_facts.h"
#include "app/texts.h"
#include "common/number_text.h"

namespace {
std::string PaperLabelText(double widthMM, double heightMM) {
    return std::string(Texts::PaperSizeLabel) + FormatFixed(0, widthMM) + std::string(Texts::PaperSizeMiddle) +
           FormatFixed(0, heightMM) + std::string(Texts::PaperSizeEnd);
}
}  // namespace

TWayKind MainWindow::WayShown() const { return DirectWayButton.Checked() ? TWayKind::PrinterJob : TWayKind::JwCad; }

sheets::PaperFacts MainWindow::FramingPaper(TWayKind way) {
    if (way == TWayKind::PrinterJob && directPrinter_) return directPrinter_->Paper;
    return FramingPaperOf(Services.Printer);
}

void MainWindow::ShowPrinter(TWayKind way) {
    if (way == TWayKind::PrinterJob && directPrinter_) {
        PrinterLabel.SetCaption(std::string(Texts::PrinterLabel) + directPrinter_->Name);
        PaperLabel.SetCaption(PaperLabelText(directPrinter_->Paper.paperWidthMM, directPrinter_->Paper.paperHeightMM));
        return;
    }
    // The default printer as measured at start-up (each measure opens its
    // device context); one whose sizes could not be measured is shown by
    // name only.
    PrinterLabel.SetCaption(std::string(Texts::PrinterLabel) + defaultPrinterName_);
    PaperLabel.SetCaption(PaperWidth > 0 ? PaperLabelText(PaperWidth, PaperHeight)
                                         : std::string(Texts::PaperLabelCaption));
}

void MainWindow::FrameSheets(TWayKind way) {
    if (!LoadedDrawing()) return;
    // The list's lines and their selection stay as they are, only the
    // frames move.
    if (!program_.Documents().Reframe(FramingPaper(way))) return;
    BuildPreview(*program_.Documents().Current());
    SelectionChanged();
}

void MainWindow::DirectPrinterChosen() {
    auto& printer = Services.PagePrinter;
    directPrinter_ = TChosenPrinter{printer.PrinterName(), printer.Paper()};
    if (WayShown() == TWayKind::PrinterJob) ShowPrinter(TWayKind::PrinterJob);
    FrameSheets(TWayKind::PrinterJob);
}

void MainWindow::ChoosePrinterSettings() {
    if (program_.Printing().Busy()) return;
    switch (Services.PagePrinter.ChooseSettings(this)) {
        case TPrinterChoice::Chosen: DirectPrinterChosen(); return;
        case TPrinterChoice::Cancelled: return;
        case TPrinterChoice::NoPrinter: SetStatus(Texts::NoPrinter); return;
        case TPrinterChoice::NotAvailable: SetStatus(Texts::DirectNotAvailable); return;
    }
}
