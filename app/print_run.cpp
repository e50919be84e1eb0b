// The print run: for each selected sheet, a copy of the drawing carrying the
// sheet's print settings, and Jw_cad started on it with "/p".
#include <algorithm>
#include <chrono>
#include <string_view>

#include "app/printer_facts.h"
#include "app/main_window.h"
#include "app/file_names.h"
#include "app/open_command.h"
#include "app/texts.h"
#include "common/number_text.h"
#include "common/text_filters.h"
#include "render/sheet_frame.h"
#include "render/sheet_line.h"

namespace {

// Characters a prefix or suffix may not hold: they have meaning in paths.
constexpr std::string_view kForbiddenNameChars = ".:|\"<>*?,;\\/";
constexpr int kShowNormal = 5;  // SW_SHOW

}  // namespace

// Values fixed once per run.
struct TPrintRun {
    render::PaperFacts paper;
    std::string exe;     // quoted program path
    std::string folder;  // the program's folder
    std::vector<TPrintCopy> copies;  // one per line of the list
    bool inOrder = false;            // wait for each Jw_cad to end before the next
    std::string runTime;             // when the run started, for the log
    bool stopped = false;            // ESC while waiting: no further sheet
};

namespace {
constexpr int kWaitSliceMs = 100;
}

void MainWindow::SetPrintControls(bool enabled) {
    OpenButton.SetEnabled(enabled);
    PrintButton.SetEnabled(enabled);
    CloseButton.SetEnabled(enabled);
    InOrderCheck.SetEnabled(enabled);
    ReprintFailedButton.SetEnabled(enabled && !lastRunFailedKeys_.empty());
    // The copies' names are fixed when the run starts.
    PrefixEdit.SetEnabled(enabled);
    SuffixEdit.SetEnabled(enabled);
}

void MainWindow::PrintSelectedSheets() {
    if (printing_) return;
    lastRunOutcome_ = TPrintOutcome::Refused;
    const std::string prefix = PrefixEdit.Text(), suffix = SuffixEdit.Text();
    if (HoldsAnyCharacterOf(prefix, kForbiddenNameChars)) {
        SetStatus(Texts::BadPrefix);
        PrefixEdit.SetFocus();
        return;
    }
    if (HoldsAnyCharacterOf(suffix, kForbiddenNameChars)) {
        SetStatus(Texts::BadSuffix);
        SuffixEdit.SetFocus();
        return;
    }
    if (SheetList.Count() == 0) {
        SetStatus(Texts::NoSheets);
        return;
    }
    // Without a Shift_JIS name for the program's folder the copies would
    // land in the current folder under names Jw_cad cannot be given.
    if (ProgramFolder.empty()) {
        SetStatus(Texts::ProgramFolderNotShiftJis);
        return;
    }
    auto& printer = Services.Printer;
    if (!PrinterUsable(printer)) {
        SetStatus(Texts::NoPrinter);
        return;
    }
    if (!Services.Dialogs.ConfirmYesNo(this, std::string(Texts::ConfirmPrint))) {
        SetStatus(Texts::PrintCancelled);
        lastRunOutcome_ = TPrintOutcome::Cancelled;
        return;
    }

    TPrintRun run;
    run.paper = PaperFactsOf(printer);
    PaperWidth = run.paper.paperWidthMM;
    PaperHeight = run.paper.paperHeightMM;
    std::string command;
    GetJwCadOpenCommand(command);
    const std::string program =
        command.empty() ? std::string(Texts::DefaultJwCadPath)
                        : ProgramOfCommand(command, [](const std::string& name) { return FileExists(name); });
    run.exe = "\"" + program + "\"";
    run.folder = ExtractFilePath(program);
    run.copies = PrintCopies(prefix, suffix);
    run.inOrder = InOrderCheck.Checked();
    run.runTime = RunTimeNow();

    printing_ = true;
    lastRunFailures_ = 0;
    lastRunFailedKeys_.clear();
    lastRunOutcome_ = TPrintOutcome::Finished;
    SetPrintControls(false);
    const int count = SheetList.Count();
    for (int i = 0; i < count && i < SheetList.Count(); ++i) {
        if (!SheetList.Selected(i)) continue;
        if (lastRunOutcome_ == TPrintOutcome::Stopped) {
            // Every sheet the run did not reach is logged, so it can be retried.
            LogSheet(run, i, {}, TSheetOutcome::Stopped, 0);
            continue;
        }
        SetStatus(std::to_string(i + 1) + "/" + std::to_string(SheetList.Count()) + " " + SheetList.Item(i));
        StatusBar.Update();
        if (run.stopped || Services.Keyboard.EscapeHeld()) {
            SetStatus(Texts::PrintStopped);
            lastRunOutcome_ = TPrintOutcome::Stopped;
            LogSheet(run, i, {}, TSheetOutcome::Stopped, 0);
            continue;
        }
        PrintSheet(i, run);
    }
    SetPrintControls(true);
    printing_ = false;
    if (lastRunFailures_ > 0 && lastRunOutcome_ == TPrintOutcome::Finished) {
        SetStatus(std::string(Texts::SheetsFailedBegin) + std::to_string(lastRunFailures_) +
                  std::string(Texts::SheetsFailedEnd));
    }
}

std::string MainWindow::RunLogName() const { return ProgramFolder.empty() ? std::string() : ProgramFolder + "Mulsheet.log"; }

void MainWindow::LogSheet(const TPrintRun& run, int index, const std::string& copy, TSheetOutcome outcome,
                          double secondsWaited) {
    const std::string key = SheetKeyOf(SheetList.Item(index));
    if (OutcomeFailed(outcome)) lastRunFailedKeys_.insert(key);
    if (const auto log = ToPath(RunLogName())) {
        AppendRunLog(*log, {run.runTime, DrawingNameLabel.Caption(), key, ExtractFileName(copy), outcome,
                            secondsWaited});
    }
}

void MainWindow::ReprintFailedSheets() {
    if (printing_ || lastRunFailedKeys_.empty()) return;
    for (int i = 0; i < SheetList.Count(); ++i)
        SheetList.SetSelected(i, lastRunFailedKeys_.count(SheetKeyOf(SheetList.Item(i))) > 0);
    PrintSelectedSheets();
}

void MainWindow::PrintSheet(int index, TPrintRun& run) {
    const std::string& line = SheetList.Item(index);
    const std::string key = SheetKeyOf(line);
    auto fail = [&](std::string_view why, TSheetOutcome outcome, const std::string& copy) {
        SetStatus(std::string(why) + key);
        ++lastRunFailures_;
        LogSheet(run, index, copy, outcome, 0);
        Services.Application.ProcessMessages();
    };
    if (!run.copies[index].Name) return fail(Texts::SheetKeyNotAName, TSheetOutcome::NotWritten, {});
    const auto sheet = ParseSheetLine(line);
    if (!sheet) return;  // not a sheet line: passed over
    // The sheet's frame on the paper gives the header values of its copy.
    auto& h = Drawing->Header;
    const render::SheetFrame frame = render::FrameSheet(*sheet, h.Version, h.PrintSettings, run.paper);
    h.PrintScale = frame.printScale;
    h.PrintSettings = frame.printSettings;
    h.PrintOriginX = frame.printOriginX;
    h.PrintOriginY = frame.printOriginY;

    const std::string& fileName = *run.copies[index].Name;
    // A copy named like the loaded drawing would overwrite it.
    if (IsLoadedDrawing(fileName)) return fail(Texts::SheetIsLoadedDrawing, TSheetOutcome::NotWritten, fileName);
    const auto path = ToPath(fileName);
    if (!path || !Drawing->SaveToFile(*path, h.Version))
        return fail(Texts::SheetNotWritten, TSheetOutcome::NotWritten, fileName);
    writtenCopies_.insert(fileName);
    if (run.copies[index].Renamed) SetStatus(std::string(Texts::CopyRenamed) + ExtractFileName(fileName));
    const std::string parameters = "/p \"" + fileName + "\"";
    if (!run.inOrder) {
        if (!Services.Shell.Execute(this, "OPEN", run.exe, parameters, run.folder, kShowNormal))
            return fail(Texts::JwCadNotStarted, TSheetOutcome::NotStarted, fileName);
        if (index == SheetList.Count() - 1) SetStatus(Texts::PrintDone);
        LogSheet(run, index, fileName, TSheetOutcome::Started, 0);
        Services.Application.ProcessMessages();
        return;
    }

    // In order: this Jw_cad must end before the next starts, so the sheets
    // leave the printer in list order. The window stays responsive, and ESC
    // stops the run before the next sheet.
    const auto program = Services.Shell.Start(this, "OPEN", run.exe, parameters, run.folder, kShowNormal);
    if (!program) return fail(Texts::JwCadNotStarted, TSheetOutcome::NotStarted, fileName);
    if (index == SheetList.Count() - 1) SetStatus(Texts::PrintDone);
    const auto begin = std::chrono::steady_clock::now();
    auto waited = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); };
    TSheetOutcome outcome = TSheetOutcome::Started;
    for (;;) {
        if (program->WaitForEnd(kWaitSliceMs)) break;
        Services.Application.ProcessMessages();
        if (Services.Keyboard.EscapeHeld()) {
            run.stopped = true;
            break;
        }
        if (waited() >= WaitLimitSeconds) {
            outcome = TSheetOutcome::TimedOut;
            SetStatus(std::string(Texts::JwCadStillRunning) + key);
            break;
        }
    }
    LogSheet(run, index, fileName, outcome, waited());
    Services.Application.ProcessMessages();
}
