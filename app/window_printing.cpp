// The window's side of printing: the request its buttons make, what it
// checks and asks before a run, the run's reports shown in the status bar and
// written to the run log, and the retry of the sheets that did not print.
#include <memory>
#include <string_view>

#include "app/file_names.h"
#include "app/main_window.h"
#include "app/sheet_file_names.h"
#include "app/sheet_printer.h"
#include "app/texts.h"

namespace {

// How often the window looks for Jw_cads that have ended, to delete their copies.
constexpr int kCollectEveryMs = 500;
// How soon the window goes on checking the drawings of a set.
constexpr int kCheckEveryMs = 10;

}  // namespace

// What a print shows and asks, in the window.
class MainWindow::TPrintView : public IPrintView {
public:
    explicit TPrintView(MainWindow& window) : window_(window) {}
    void Status(std::string_view text) override { window_.SetStatus(text); }
    void Progress(std::string_view text) override {
        window_.SetStatus(text);
        window_.StatusBar.Update();
    }
    bool StopAsked() override { return window_.Services.Keyboard.EscapeHeld(); }
    void Serve() override { window_.Services.Application.ProcessMessages(); }
    void FocusOption(TWayOption option) override {
        (option == TWayOption::Prefix ? window_.PrefixEdit : window_.SuffixEdit).SetFocus();
    }
    void EnableControls(bool enabled) override { window_.SetPrintControls(enabled); }
    void PrinterChosen() override { window_.DirectPrinterChosen(); }
    int Findings() override {
        // The question counts every drawing's findings.
        window_.CheckSomeDrawings(true);
        return window_.FindingsList.Count();
    }
    bool Confirm(const std::string& question) override {
        return window_.Services.Dialogs.ConfirmYesNo(&window_, question);
    }

private:
    MainWindow& window_;
};

void MainWindow::SetPrintControls(bool enabled) {
    OpenButton.SetEnabled(enabled);
    PrintButton.SetEnabled(enabled);
    CloseButton.SetEnabled(enabled);
    ReprintFailedButton.SetEnabled(enabled && program_.Printing().History().OffersRetry());
    SavePdfButton.SetEnabled(enabled);
    SavePdfsButton.SetEnabled(enabled);
    OpenSetButton.SetEnabled(enabled);
    SaveSetButton.SetEnabled(enabled);
    PrinterSettingsButton.SetEnabled(enabled && DirectWayButton.Checked());
    JwCadWayButton.SetEnabled(enabled);
    DirectWayButton.SetEnabled(enabled);
    // The run's sheets and the copies' names are fixed when it starts; the
    // copies' names and the order belong to the Jw_cad way alone.
    const bool jwCad = !DirectWayButton.Checked();
    InOrderCheck.SetEnabled(enabled && jwCad);
    PrefixEdit.SetEnabled(enabled && jwCad);
    SuffixEdit.SetEnabled(enabled && jwCad);
    SheetList.SetEnabled(enabled);
    SelectAllButton.SetEnabled(enabled);
    SelectNoneButton.SetEnabled(enabled);
    if (enabled) {
        ShowSetControls();
    } else {
        for (TButton* button : {&AddDrawingButton, &RemoveDrawingButton, &MoveUpButton, &MoveDownButton})
            button->SetEnabled(false);
    }
}

TPrintWay MainWindow::WayOf(TWayKind kind) const {
    switch (kind) {
        case TWayKind::JwCad: break;
        case TWayKind::PrinterJob: return TPrinterJobWay{};
        case TWayKind::PdfFile: return TPdfFileWay{PdfPrinterName, {}, FramedOnChosenPrinter()};
        case TWayKind::PdfPerSheet:
            return TPdfPerSheetWay{PdfPrinterName, PdfFolder,
                                   PdfNamePattern.empty() ? std::string(DefaultSheetPdfPattern()) : PdfNamePattern,
                                   FramedOnChosenPrinter()};
    }
    return TJwCadWay{PrefixEdit.Text(), SuffixEdit.Text(), InOrderCheck.Checked(), WaitLimitSeconds};
}

TPrintRequest MainWindow::PrintRequest() const {
    TPrintRequest request;
    request.Way = WayOf(WayShown());
    request.Sheets = SheetsOf(program_.Documents());
    for (int i = 0; i < SheetList.Count(); ++i)
        if (SheetList.Selected(i)) request.Chosen.push_back(i);
    return request;
}

void MainWindow::PrintSelectedSheets() { PrintSheets(PrintRequest()); }

void MainWindow::WayChanged() {
    SetPrintControls(!program_.Printing().Busy());
    if (program_.Printing().Busy()) return;
    // Each way frames on its own printer's paper.
    ShowPrinter(WayShown());
    FrameSheets(WayShown());
}

bool MainWindow::FramedOnChosenPrinter() const { return WayShown() == TWayKind::PrinterJob && directPrinter_; }

std::optional<TPrintRequest> MainWindow::PdfRequest(TWayKind kind) {
    if (program_.Printing().Busy()) return std::nullopt;
    TPrintRequest request = PrintRequest();
    request.Way = WayOf(kind);
    // Nothing to ask a file name or folder for: the run says why.
    if (request.Sheets.empty() || request.Chosen.empty()) {
        PrintSheets(request);
        return std::nullopt;
    }
    // Nor without the printer that writes the files: said before anything is asked.
    if (!PdfPrinterThere()) return std::nullopt;
    return request;
}

void MainWindow::SaveSelectedSheetsAsPdf() {
    auto asked = PdfRequest(TWayKind::PdfFile);
    if (!asked) return;
    TPrintRequest& request = *asked;
    TOpenDialog dialog;
    // Named after the drawing of the first sheet chosen.
    const int first = request.Chosen.front();
    const bool listed = first >= 0 && first < static_cast<int>(request.Sheets.size());
    const std::string& drawing = (listed ? request.Sheets[first] : request.Sheets.front()).DrawingPath();
    const std::string name = ExtractFileName(drawing);
    const std::string ext = ExtractFileExt(name);
    dialog.InitialDir = ExtractFilePath(drawing);
    dialog.FileName = name.substr(0, name.size() - ext.size()) + ".pdf";
    // A print set proposes its own file.
    if (!PdfFileName.empty()) {
        dialog.InitialDir = ExtractFilePath(PdfFileName);
        dialog.FileName = ExtractFileName(PdfFileName);
    }
    dialog.Filter = std::string(Texts::PdfFilter);
    dialog.DefaultExt = "pdf";
    dialog.Options.FileMustExist = false;
    dialog.Options.OverwritePrompt = true;
    if (!Services.Dialogs.ExecuteSaveDialog(this, dialog)) {
        SetStatus(dialog.ChosenNameNotShiftJis ? Texts::BadPdfName : Texts::PrintCancelled);
        return;
    }
    request.Way.As<TPdfFileWay>()->OutputFile = dialog.FileName;
    PdfFileName = dialog.FileName;
    PrintSheets(request);
}

bool MainWindow::PdfPrinterThere() {
    if (Services.PagePrinter.ChooseNamed(PdfPrinterName, FramedOnChosenPrinter()) != TPrinterChoice::NoPrinter)
        return true;
    program_.Printing().History().Ended(TPrintHistory::TOutcome::Refused);
    SetStatus(std::string(Texts::NoPdfPrinterBegin) + PdfPrinterName + std::string(Texts::NoPdfPrinterShortEnd));
    Services.Dialogs.Inform(
        this, std::string(Texts::NoPdfPrinterBegin) + PdfPrinterName + std::string(Texts::NoPdfPrinterEnd));
    return false;
}

namespace {
// The question about files in the way lists this many by name at most.
constexpr size_t kFilesNamedInQuestion = 20;
}  // namespace

void MainWindow::SaveSelectedSheetsAsPdfs() {
    auto asked = PdfRequest(TWayKind::PdfPerSheet);
    if (!asked) return;
    TPrintRequest& request = *asked;
    std::string folder = PdfFolder;
    if (folder.empty()) folder = ExtractFilePath(request.Sheets[request.Chosen.front()].DrawingPath());
    bool notShiftJis = false;
    if (!Services.Dialogs.ExecuteFolderDialog(this, std::string(Texts::PdfFolderPrompt), folder, notShiftJis)) {
        SetStatus(notShiftJis ? Texts::BadPdfName : Texts::PrintCancelled);
        return;
    }
    auto& way = *request.Way.As<TPdfPerSheetWay>();
    way.Folder = folder;
    PdfFolder = folder;
    // Every file in the way is named in one question before anything is written.
    std::vector<TSheetNaming> naming;
    for (const int i : request.Chosen) naming.push_back({request.Sheets[i].DrawingPath(), request.Sheets[i].Key()});
    std::string there;
    size_t inTheWay = 0;
    const std::string prefix = WithTrailingSeparator(folder);
    for (const auto& name : SheetPdfNames(naming, way.Pattern)) {
        if (!FileExists(prefix + name)) continue;
        if (++inTheWay <= kFilesNamedInQuestion) there += name + "\r\n";
    }
    if (inTheWay > kFilesNamedInQuestion)
        there += std::string(Texts::PdfsInTheWayMore) + std::to_string(inTheWay - kFilesNamedInQuestion) +
                 std::string(Texts::PdfsInTheWayMoreEnd) + "\r\n";
    if (inTheWay > 0 && !Services.Dialogs.ConfirmYesNo(this, std::string(Texts::PdfsInTheWayBegin) + there)) {
        SetStatus(Texts::PrintCancelled);
        program_.Printing().History().Ended(TPrintHistory::TOutcome::Cancelled);
        return;
    }
    PrintSheets(request);
}

TPrintingServices MainWindow::PrintingServices() {
    return {Services.PagePrinter,
            Services.Shell,
            Services.Printer,
            program_.Printing().Copies(),
            this,
            program_.Folder(),
            [this] {
                std::string command;
                GetJwCadOpenCommand(command);
                return command;
            }};
}

void MainWindow::ShowChosen(const TPrintRequest& request) {
    if (request.Sheets != SheetsOf(program_.Documents())) return;
    std::vector<bool> chosen(SheetList.Count(), false);
    for (const int i : request.Chosen)
        if (i >= 0 && i < SheetList.Count()) chosen[i] = true;
    for (int i = 0; i < SheetList.Count(); ++i)
        if (SheetList.Selected(i) != chosen[i]) SheetList.SetSelected(i, chosen[i]);
}

void MainWindow::PrintSheets(const TPrintRequest& request) {
    if (program_.Printing().Busy()) return;
    // The list shows what prints.
    ShowChosen(request);
    TPrintView view(*this);
    if (!program_.Printing().Print(request, PrintingServices(), view)) return;
    // A retry may have printed another way than the buttons show.
    ShowPrinter(WayShown());
    FrameSheets(WayShown());
    KeepTimer();
}

void MainWindow::Timer() {
    // Not inside a step of the window's own (a print serving messages).
    if (checking_ && !Busy() && !program_.Printing().Busy()) CheckSomeDrawings();
    // While it checks, the timer ticks faster than copies need looking at.
    if (program_.Printing().Copies().Held() > 0 && (!checking_ || ++ticksSinceCollect_ * kCheckEveryMs >= kCollectEveryMs)) {
        program_.Printing().Copies().Collect();
        ticksSinceCollect_ = 0;
    }
    KeepTimer();
}

void MainWindow::KeepTimer() {
    if (!Peer) return;
    Peer->SetTimer(*this, checking_                                 ? kCheckEveryMs
                          : program_.Printing().Copies().Held() > 0 ? kCollectEveryMs
                                                                    : 0);
}

void MainWindow::ReprintFailedSheets() {
    if (program_.Printing().Busy()) return;
    // The same way as the run it retries, whatever the buttons show now.
    TPrintRequest base = PrintRequest();
    base.Way = WayOf(program_.Printing().History().Way());
    const auto retry = RetryRequest(base, program_.Printing().History().Sheets());
    if (!retry) return;
    if (!retry->Way.WritesFile()) return PrintSheets(*retry);
    // PDF files again: of these sheets alone, under a name or in a folder
    // asked anew.
    ShowChosen(*retry);
    if (retry->Way.Kind() == TWayKind::PdfPerSheet) return SaveSelectedSheetsAsPdfs();
    SaveSelectedSheetsAsPdf();
}
