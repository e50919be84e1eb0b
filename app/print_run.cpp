// The print run: for each selected sheet, a copy of the drawing carrying the
// sheet's print settings, and Jw_cad started on it with "/p".
#include <algorithm>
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
};

void MainWindow::SetPrintControls(bool enabled) {
    OpenButton.SetEnabled(enabled);
    PrintButton.SetEnabled(enabled);
    CloseButton.SetEnabled(enabled);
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

    printing_ = true;
    lastRunFailures_ = 0;
    lastRunOutcome_ = TPrintOutcome::Finished;
    SetPrintControls(false);
    const int count = SheetList.Count();
    for (int i = 0; i < count && i < SheetList.Count(); ++i) {
        if (!SheetList.Selected(i)) continue;
        SetStatus(std::to_string(i + 1) + "/" + std::to_string(SheetList.Count()) + " " + SheetList.Item(i));
        StatusBar.Update();
        if (Services.Keyboard.EscapeHeld()) {
            SetStatus(Texts::PrintStopped);
            lastRunOutcome_ = TPrintOutcome::Stopped;
            break;
        }
        if (!PrintSheet(i, run)) ++lastRunFailures_;
    }
    SetPrintControls(true);
    printing_ = false;
    if (lastRunFailures_ > 0 && lastRunOutcome_ == TPrintOutcome::Finished) {
        SetStatus(std::string(Texts::SheetsFailedBegin) + std::to_string(lastRunFailures_) +
                  std::string(Texts::SheetsFailedEnd));
    }
}

bool MainWindow::PrintSheet(int index, const TPrintRun& run) {
    const std::string& line = SheetList.Item(index);
    const std::string key = SheetKeyOf(line);
    auto fail = [&](std::string_view why) {
        SetStatus(std::string(why) + key);
        Services.Application.ProcessMessages();
        return false;
    };
    if (!run.copies[index].Name) return fail(Texts::SheetKeyNotAName);
    const auto sheet = ParseSheetLine(line);
    if (!sheet) return true;  // not a sheet line: passed over
    // The sheet's frame on the paper gives the header values of its copy.
    auto& h = Drawing->Header;
    const render::SheetFrame frame = render::FrameSheet(*sheet, h.Version, h.PrintSettings, run.paper);
    h.PrintScale = frame.printScale;
    h.PrintSettings = frame.printSettings;
    h.PrintOriginX = frame.printOriginX;
    h.PrintOriginY = frame.printOriginY;

    const std::string& fileName = *run.copies[index].Name;
    // A copy named like the loaded drawing would overwrite it.
    if (IsLoadedDrawing(fileName)) return fail(Texts::SheetIsLoadedDrawing);
    const auto path = ToPath(fileName);
    if (!path || !Drawing->SaveToFile(*path, h.Version)) return fail(Texts::SheetNotWritten);
    writtenCopies_.insert(fileName);
    if (run.copies[index].Renamed) SetStatus(std::string(Texts::CopyRenamed) + ExtractFileName(fileName));
    const std::string parameters = "/p \"" + fileName + "\"";
    if (!Services.Shell.Execute(this, "OPEN", run.exe, parameters, run.folder, kShowNormal))
        return fail(Texts::JwCadNotStarted);
    if (index == SheetList.Count() - 1) SetStatus(Texts::PrintDone);
    Services.Application.ProcessMessages();
    return true;
}
