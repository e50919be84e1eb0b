#include "app/jwcad_sheet_printer.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <string_view>
#include <utility>

#include "app/file_names.h"
#include "app/open_command.h"
#include "app/print_run.h"
#include "app/printer_facts.h"
#include "app/texts.h"
#include "common/print_time_codes.h"
#include "common/text_filters.h"
#include "drawing/jwwunit.h"

namespace {

constexpr int kWaitSliceMs = 100;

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

// Jw_cad prints each sheet from a copy in Mulsheet's folder, so a title
// block's file-name code would print the copy's name. For the run, every text
// holding one such code carries the loaded drawing's own value instead, as
// plain text; the drawing's texts are put back when the run ends.
class TJwCadSheetPrinter::TCopyTexts {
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
            if (EndsTorn(*value)) value->pop_back();
            replaced_.emplace_back(&text, std::exchange(text.Text, std::move(*value)));
        }
    }
    std::vector<std::pair<TEntJwwText*, std::string>> replaced_;
};

std::vector<TPrintCopy> PrintCopyNames(const std::vector<std::string>& keys, const std::string& folder,
                                       const std::string& prefix, const std::string& suffix) {
    std::vector<TPrintCopy> copies;
    std::set<std::string> taken;  // names upper-cased
    for (const auto& key : keys) {
        TPrintCopy& copy = copies.emplace_back();
        // A key Windows cannot hold in a file name names no copy.
        if (!FitsInWindowsFileName(key)) continue;
        const auto name = TakeDistinctName(taken, [&](int n) {
            return n == 1 ? prefix + key + suffix : prefix + key + "_" + std::to_string(n) + suffix;
        });
        copy.Renamed = name.Renamed;
        copy.Name = folder + name.Name + ".JWW";
    }
    return copies;
}

TJwCadSheetPrinter::TJwCadSheetPrinter(TContext context) : context_(std::move(context)) {}

TJwCadSheetPrinter::~TJwCadSheetPrinter() = default;

std::optional<std::string> TJwCadSheetPrinter::Prepare() {
    // Without a Shift_JIS name for the program's folder the copies would
    // land in the current folder under names Jw_cad cannot be given.
    if (context_.Folder.empty()) return std::string(Texts::ProgramFolderNotShiftJis);
    if (!PrinterUsable(context_.Printer)) return std::string(Texts::NoPrinter);
    // Another program printing from this folder would overwrite and delete
    // the copies its Jw_cads are about to read, and they ours.
    if (!context_.Copies.TakeFolder()) return std::string(Texts::FolderBusy);
    return std::nullopt;
}

void TJwCadSheetPrinter::Abandon() {
    context_.Copies.Collect();  // lets go of the folder when nothing is held
}

void TJwCadSheetPrinter::Begin(const TPrintRequest& request) {
    paper_ = PaperFactsOf(context_.Printer);
    const std::string command = context_.OpenCommand ? context_.OpenCommand() : std::string();
    program_ = command.empty() ? std::string(Texts::DefaultJwCadPath)
                               : ProgramOfCommand(command, [](const std::string& name) { return FileExists(name); });
    exe_ = "\"" + program_ + "\"";
    folder_ = ExtractFilePath(program_);
    std::vector<std::string> keys;
    std::set<const TDocument*> drawings;
    texts_.clear();
    for (const auto& sheet : request.Sheets) {
        keys.push_back(sheet.Key());
        const TDocument& drawing = *sheet.Drawing;
        if (drawings.insert(&drawing).second && !drawing.Loaded.Path.empty())
            texts_.push_back(std::make_unique<TCopyTexts>(*drawing.Data, drawing.Loaded.Path));
    }
    copies_ = PrintCopyNames(keys, context_.Folder, context_.Way.Prefix, context_.Way.Suffix);
}

TRunEnded TJwCadSheetPrinter::End(bool) {
    texts_.clear();
    return {};  // what Jw_cad was started on is its own
}

std::optional<TSheetPrinted> TJwCadSheetPrinter::PrintSheet(const TRunSheet& sheet, IRunObserver& observer) {
    auto printed = Print(sheet, observer);
    // Copies whose Jw_cad has ended go at once, not at the end of the run.
    context_.Copies.Collect();
    return printed;
}

std::optional<TSheetPrinted> TJwCadSheetPrinter::Print(const TRunSheet& sheet, IRunObserver& observer) {
    const std::string& key = sheet.Key();
    auto fail = [&](std::string_view why, const std::string& what, TSheetOutcome outcome, const std::string& copy,
                    const std::string& note = {}) {
        observer.Status(std::string(why) + what);
        return TSheetPrinted{.Outcome = outcome, .Copy = copy, .Note = note};
    };
    const TPrintCopy& copy = copies_.at(sheet.Index);
    if (!copy.Name) return fail(Texts::SheetKeyNotAName, key, TSheetOutcome::NotWritten, {});
    // The sheet's frame on the paper gives the header values of its copy.
    const TLoadedDrawing& loaded = sheet.Sheet.Drawing->Loaded;
    TJwwData& drawing = *sheet.Sheet.Drawing->Data;
    auto& h = drawing.Header;
    const sheets::SheetFrame frame = sheets::FrameSheet(sheet.Sheet.Scanned.sheet, h.Version, h.PrintSettings, paper_);
    h.PrintScale = frame.printScale;
    h.PrintSettings = frame.printSettings;
    h.PrintOriginX = frame.printOriginX;
    h.PrintOriginY = frame.printOriginY;

    const std::string& fileName = *copy.Name;
    // A copy named like the loaded drawing would overwrite it.
    if (!loaded.Path.empty() && IsSameFileAs(loaded, fileName))
        return fail(Texts::SheetIsLoadedDrawing, key, TSheetOutcome::NotWritten, fileName);
    // Only a file this program wrote as a copy is written over.
    auto& copies = context_.Copies;
    switch (copies.RoomFor(fileName)) {
        case TPrintCopies::TRoom::Taken:
            return fail(Texts::FileInTheWay, fileName, TSheetOutcome::NotWritten, fileName);
        case TPrintCopies::TRoom::InUse: return fail(Texts::CopyInUse, fileName, TSheetOutcome::NotWritten, fileName);
        case TPrintCopies::TRoom::Free:
        case TPrintCopies::TRoom::OwnCopy: break;
    }
    const auto path = ToPath(fileName);
    if (!path || !drawing.SaveToFile(*path, h.Version)) {
        copies.Delete(fileName);  // an earlier copy of that name is out of date now
        return fail(Texts::SheetNotWritten, key, TSheetOutcome::NotWritten, fileName);
    }
    if (!loaded.Path.empty()) TakeModificationTime(*path, loaded.Path);
    copies.Written(fileName);
    if (copy.Renamed) observer.Status(std::string(Texts::CopyRenamed) + ExtractFileName(fileName));
    const std::string parameters = "/p \"" + fileName + "\"";
    // The program is held in any case: its copy lives until it has ended.
    auto program = context_.Shell.Start(context_.Owner, "OPEN", exe_, parameters, folder_, TShowWindow::Shown);
    if (!program) {
        copies.Delete(fileName);  // nothing will read it
        return fail(Texts::JwCadNotStarted, program_ + " (" + key + ")", TSheetOutcome::NotStarted, fileName, program_);
    }
    if (!context_.Way.InOrder) {
        copies.Hold(fileName, std::move(program));
        return TSheetPrinted{.Outcome = TSheetOutcome::Started, .Copy = fileName};
    }
    return WaitForEnd(sheet, fileName, std::move(program), observer);
}

// In order: this Jw_cad must end before the next starts, so the sheets leave
// the printer in list order. The window stays responsive, and a stop asked
// meanwhile stops the run before the next sheet.
TSheetPrinted TJwCadSheetPrinter::WaitForEnd(const TRunSheet& sheet, const std::string& copy,
                                             std::unique_ptr<IStartedProgram> program, IRunObserver& observer) {
    const auto begin = std::chrono::steady_clock::now();
    auto waited = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); };
    TSheetPrinted printed{.Outcome = TSheetOutcome::Started, .Copy = copy};
    for (;;) {
        if (program->WaitForEnd(kWaitSliceMs)) break;
        observer.Serve();
        if (observer.StopAsked()) {
            printed.StopAsked = true;
            break;
        }
        if (waited() >= context_.Way.WaitLimitSeconds) {
            printed.Outcome = TSheetOutcome::TimedOut;
            observer.Status(std::string(Texts::JwCadStillRunning) + sheet.Key());
            break;
        }
    }
    // Ended: the copy goes now; still running: it stays until it ends.
    context_.Copies.Hold(copy, std::move(program));
    printed.SecondsWaited = waited();
    return printed;
}
