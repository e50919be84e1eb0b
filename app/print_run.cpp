// The print run: for each sheet of the request, a copy of the drawing
// carrying the sheet's print settings, and Jw_cad started on it with "/p".
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/printer_facts.h"
#include "app/main_window.h"
#include "app/file_names.h"
#include "app/open_command.h"
#include "app/texts.h"
#include "common/number_text.h"
#include "common/print_time_codes.h"
#include "common/text_filters.h"
#include "render/sheet_frame.h"
#include "render/sheet_line.h"

namespace {

// Characters a prefix or suffix may not hold: they have meaning in paths.
constexpr std::string_view kForbiddenNameChars = ".:|\"<>*?,;\\/";
constexpr int kWaitSliceMs = 100;
// How often the window looks for Jw_cads that have ended, to delete their copies.
constexpr int kCollectEveryMs = 500;

// Jw_cad prints each sheet from a copy in Mulsheet's folder, so a title
// block's file-name code would print the copy's name. For the run, every text
// holding one such code carries the loaded drawing's own value instead, as
// plain text; the drawing's texts are put back when the run ends.
class TCopyTexts {
public:
    TCopyTexts(TJwwData& drawing, const std::string& drawingPath) {
        Replace(drawing, drawingPath);
        for (auto& block : drawing.BlockDefs) Replace(block, drawingPath);
    }
    ~TCopyTexts() {
        for (auto& [text, original] : replaced_) text->Text = std::move(original);
    }
    TCopyTexts(const TCopyTexts&) = delete;
    TCopyTexts& operator=(const TCopyTexts&) = delete;

private:
    void Replace(TEntJwwEntityList& list, const std::string& drawingPath) {
        for (auto& text : list.Texts) {
            auto value = ReplaceFileNameCode(text.Text, drawingPath);
            if (!value) continue;
            // A text holds at most so many bytes; a character is never cut.
            while (value->size() > kTextStringCapacity) value->pop_back();
            if (!EndsOnCharacter(*value)) value->pop_back();
            replaced_.emplace_back(&text, std::exchange(text.Text, std::move(*value)));
        }
    }
    // Does the text end on a whole character (its last byte no lone lead byte)?
    static bool EndsOnCharacter(const std::string& text) {
        size_t i = 0;
        while (i < text.size()) i += LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        return i == text.size();
    }
    std::vector<std::pair<TEntJwwText*, std::string>> replaced_;
};

// The copy takes the drawing's modification time, so that Jw_cad's own date
// codes print the drawing's date, not the moment the copy was written.
void TakeModificationTime(const std::filesystem::path& copy, const std::string& drawing) {
    const auto from = ToPath(drawing);
    std::error_code error;
    if (!from) return;
    const auto time = std::filesystem::last_write_time(*from, error);
    if (!error) std::filesystem::last_write_time(copy, time, error);
}

}  // namespace

// Values fixed once per run.
struct TPrintRun {
    TPrintRequest request;
    render::PaperFacts paper;
    std::string program;  // Jw_cad's path as started
    std::string exe;      // quoted program path
    std::string folder;   // Jw_cad's folder
    std::vector<TPrintCopy> copies;  // one per line of the list
    std::string runTime;             // when the run started, for the log
    int done = 0;                    // sheets of the run reached so far
    int started = 0;                 // sheets whose Jw_cad was started
    bool notStarted = false;         // Jw_cad could not be started for some sheet
    bool stopped = false;            // ESC while waiting: no further sheet
};

void MainWindow::SetPrintControls(bool enabled) {
    OpenButton.SetEnabled(enabled);
    PrintButton.SetEnabled(enabled);
    CloseButton.SetEnabled(enabled);
    InOrderCheck.SetEnabled(enabled);
    ReprintFailedButton.SetEnabled(enabled && !lastRunFailedKeys_.empty());
    // The run's sheets and the copies' names are fixed when it starts.
    PrefixEdit.SetEnabled(enabled);
    SuffixEdit.SetEnabled(enabled);
    SheetList.SetEnabled(enabled);
    SelectAllButton.SetEnabled(enabled);
    SelectNoneButton.SetEnabled(enabled);
}

void MainWindow::PrintSelectedSheets() {
    TPrintRequest request;
    for (int i = 0; i < SheetList.Count(); ++i)
        if (SheetList.Selected(i)) request.Lines.push_back(i);
    request.Prefix = PrefixEdit.Text();
    request.Suffix = SuffixEdit.Text();
    request.InOrder = InOrderCheck.Checked();
    request.WaitLimitSeconds = WaitLimitSeconds;
    PrintSheets(request);
}

void MainWindow::PrintSheets(const TPrintRequest& request) {
    if (printing_) return;
    lastRunOutcome_ = TPrintOutcome::Refused;
    if (HoldsAnyCharacterOf(request.Prefix, kForbiddenNameChars)) {
        SetStatus(Texts::BadPrefix);
        PrefixEdit.SetFocus();
        return;
    }
    if (HoldsAnyCharacterOf(request.Suffix, kForbiddenNameChars)) {
        SetStatus(Texts::BadSuffix);
        SuffixEdit.SetFocus();
        return;
    }
    if (SheetList.Count() == 0) {
        SetStatus(Texts::NoSheets);
        return;
    }
    if (request.Lines.empty()) {
        SetStatus(Texts::NoSheetChosen);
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
    // Another program printing from this folder would overwrite and delete
    // the copies its Jw_cads are about to read, and they ours.
    if (!copies_.TakeFolder()) {
        SetStatus(Texts::FolderBusy);
        return;
    }
    // The question says how much will print and whether the check found
    // something, before the usual words.
    std::string question = std::to_string(request.Lines.size()) + std::string(Texts::ConfirmSheetCount);
    if (FindingsList.Count() > 0)
        question += std::string(Texts::ConfirmFindingsBegin) + std::to_string(FindingsList.Count()) +
                    std::string(Texts::ConfirmFindingsEnd);
    question += "\r\n" + std::string(Texts::ConfirmPrint);
    if (loadedDrawing_ && !loadedDrawing_->ReadWhole) question = std::string(Texts::ConfirmReadInPart) + question;
    if (!Services.Dialogs.ConfirmYesNo(this, question)) {
        SetStatus(Texts::PrintCancelled);
        lastRunOutcome_ = TPrintOutcome::Cancelled;
        copies_.Collect();  // lets go of the folder when nothing is held
        return;
    }

    TPrintRun run;
    run.request = request;
    run.paper = PaperFactsOf(printer);
    PaperWidth = run.paper.paperWidthMM;
    PaperHeight = run.paper.paperHeightMM;
    std::string command;
    GetJwCadOpenCommand(command);
    run.program = command.empty()
                      ? std::string(Texts::DefaultJwCadPath)
                      : ProgramOfCommand(command, [](const std::string& name) { return FileExists(name); });
    run.exe = "\"" + run.program + "\"";
    run.folder = ExtractFilePath(run.program);
    run.copies = PrintCopies(request.Prefix, request.Suffix);
    run.runTime = RunTimeNow();

    std::optional<TCopyTexts> copyTexts;
    if (loadedDrawing_) copyTexts.emplace(*Drawing, loadedDrawing_->Path);
    printing_ = true;
    lastRunFailures_ = 0;
    lastRunFailedKeys_.clear();
    lastRunOutcome_ = TPrintOutcome::Finished;
    SetPrintControls(false);
    const int total = static_cast<int>(request.Lines.size());
    for (const int i : request.Lines) {
        if (i < 0 || i >= SheetList.Count()) continue;
        ++run.done;
        if (lastRunOutcome_ == TPrintOutcome::Stopped) {
            // Every sheet the run did not reach is logged, so it can be retried.
            LogSheet(run, i, {}, TSheetOutcome::Stopped, 0);
            continue;
        }
        SetStatus(std::to_string(run.done) + "/" + std::to_string(total) + " " + SheetList.Item(i));
        StatusBar.Update();
        if (run.stopped || Services.Keyboard.EscapeHeld()) {
            SetStatus(Texts::PrintStopped);
            lastRunOutcome_ = TPrintOutcome::Stopped;
            LogSheet(run, i, {}, TSheetOutcome::Stopped, 0);
            continue;
        }
        PrintSheet(i, run);
        // Copies whose Jw_cad has ended go at once, not at the end of the run.
        copies_.Collect();
    }
    SetPrintControls(true);
    printing_ = false;
    if (lastRunOutcome_ == TPrintOutcome::Finished) {
        if (lastRunFailures_ == 0) {
            SetStatus(Texts::PrintDone);
        } else if (run.started == 0) {
            // Nothing printed: no "[完了]", and the program that was tried.
            std::string text = std::string(Texts::NothingPrintedBegin) + std::to_string(lastRunFailures_) +
                               std::string(Texts::NothingPrintedEnd);
            if (run.notStarted) text += std::string(Texts::JwCadTried) + run.program;
            SetStatus(text);
        } else {
            SetStatus(std::string(Texts::SheetsFailedBegin) + std::to_string(lastRunFailures_) +
                      std::string(Texts::SheetsFailedEnd));
        }
    }
    if (Peer && copies_.Held() > 0) Peer->SetTimer(*this, kCollectEveryMs);
}

void MainWindow::Timer() {
    if (copies_.Collect() == 0 && Peer) Peer->SetTimer(*this, 0);
}

std::string MainWindow::RunLogName() const { return ProgramFolder.empty() ? std::string() : ProgramFolder + "Mulsheet.log"; }

void MainWindow::LogSheet(const TPrintRun& run, int index, const std::string& copy, TSheetOutcome outcome,
                          double secondsWaited, const std::string& note) {
    const std::string key = SheetKeyOf(SheetList.Item(index));
    if (OutcomeFailed(outcome)) lastRunFailedKeys_.insert(key);
    if (const auto log = ToPath(RunLogName())) {
        AppendRunLog(*log, {run.runTime, loadedDrawing_ ? loadedDrawing_->Path : std::string(), key, ExtractFileName(copy), outcome,
                            secondsWaited, note});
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
    auto fail = [&](std::string_view why, const std::string& what, TSheetOutcome outcome, const std::string& copy,
                    const std::string& note = {}) {
        SetStatus(std::string(why) + what);
        ++lastRunFailures_;
        LogSheet(run, index, copy, outcome, 0, note);
        Services.Application.ProcessMessages();
    };
    if (!run.copies[index].Name)
        return fail(Texts::SheetKeyNotAName, key, TSheetOutcome::NotWritten, {});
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
    if (IsLoadedDrawing(fileName)) return fail(Texts::SheetIsLoadedDrawing, key, TSheetOutcome::NotWritten, fileName);
    // Only a file this program wrote as a copy is written over.
    switch (copies_.RoomFor(fileName)) {
        case TPrintCopies::TRoom::Taken:
            return fail(Texts::FileInTheWay, fileName, TSheetOutcome::NotWritten, fileName);
        case TPrintCopies::TRoom::InUse:
            return fail(Texts::CopyInUse, fileName, TSheetOutcome::NotWritten, fileName);
        case TPrintCopies::TRoom::Free:
        case TPrintCopies::TRoom::OwnCopy:
            break;
    }
    const auto path = ToPath(fileName);
    if (!path || !Drawing->SaveToFile(*path, h.Version)) {
        copies_.Delete(fileName);  // an earlier copy of that name is out of date now
        return fail(Texts::SheetNotWritten, key, TSheetOutcome::NotWritten, fileName);
    }
    if (loadedDrawing_) TakeModificationTime(*path, loadedDrawing_->Path);
    copies_.Written(fileName);
    if (run.copies[index].Renamed) SetStatus(std::string(Texts::CopyRenamed) + ExtractFileName(fileName));
    const std::string parameters = "/p \"" + fileName + "\"";
    // The program is held in any case: its copy lives until it has ended.
    auto program = Services.Shell.Start(this, "OPEN", run.exe, parameters, run.folder, TShowWindow::Shown);
    if (!program) {
        copies_.Delete(fileName);  // nothing will read it
        run.notStarted = true;
        return fail(Texts::JwCadNotStarted, run.program + " (" + key + ")", TSheetOutcome::NotStarted, fileName,
                    run.program);
    }
    ++run.started;
    if (!run.request.InOrder) {
        copies_.Hold(fileName, std::move(program));
        LogSheet(run, index, fileName, TSheetOutcome::Started, 0);
        Services.Application.ProcessMessages();
        return;
    }

    // In order: this Jw_cad must end before the next starts, so the sheets
    // leave the printer in list order. The window stays responsive, and ESC
    // stops the run before the next sheet.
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
        if (waited() >= run.request.WaitLimitSeconds) {
            outcome = TSheetOutcome::TimedOut;
            SetStatus(std::string(Texts::JwCadStillRunning) + key);
            break;
        }
    }
    // Ended: the copy goes now; still running: it stays until it ends.
    copies_.Hold(fileName, std::move(program));
    LogSheet(run, index, fileName, outcome, waited());
    Services.Application.ProcessMessages();
}
