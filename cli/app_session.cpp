/*
 * Runs the program without its window for one command, on headless services. SessionOptionsFrom
 * turns the parsed arguments into options and refuses drawings that cannot be opened; the
 * AppSession constructor then builds the backend, the registry wrapper and the program from them.
 * Start reads the settings and loads the drawings, PrintRequest makes a request of both, Print
 * runs it, and Close writes settings and registry back. ReadWhole and PrintRequest only look at
 * what Start left in settings_ and the document set, so Start has to come first.
 */
#include "cli/app_session.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <iostream>

#include "app/file_names.h"
#include "app/printer_facts.h"
#include "app/texts.h"
#include "cli/args.h"
#include "common/sjis.h"

namespace {
// In lower case because OpenKey folds the asked path with Lower before comparing; a capital letter
// here would never match.
constexpr char kOpenCommandKey[] = "jwwin.document\\shell\\open\\command";

std::string Lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}  // namespace

// The registry with Jw_cad's open command replaced for this run; the value
// in the registry file itself is left alone.
class AppSession::OpenCommandOverride : public IRegistry {
public:
    OpenCommandOverride(IRegistry& inner, std::optional<std::string> command)
        : inner_(inner), command_(std::move(command)) {}

    std::unique_ptr<IRegistryKey> OpenKey(TRegistryRoot root, const std::string& path, bool create) override {
        // Only this one key under ClassesRoot is replaced, in any letter case, and an empty
        // command still counts as given. The create flag plays no part, since the inner registry
        // is not touched.
        if (command_ && root == TRegistryRoot::ClassesRoot && Lower(path) == kOpenCommandKey)
            return std::make_unique<FixedKey>(*command_);
        return inner_.OpenKey(root, path, create);
    }

private:
    class FixedKey : public IRegistryKey {
    public:
        explicit FixedKey(std::string command) : command_(std::move(command)) {}
        std::optional<TRegistryValue> Read(const std::string& subKey, const std::string& name) override {
            // The command is the key's unnamed default value, so a named value or a subkey reads
            // as absent.
            if (!subKey.empty() || !name.empty()) return std::nullopt;
            return TRegistryValue::FromSjis(command_);
        }
        // Refusing every write keeps the command of this run from reaching the inner registry
        // through this key.
        bool Write(const std::string&, const std::string&, const TRegistryValue&) override { return false; }

    private:
        std::string command_;
    };

    // Held by reference, so the backend that has the registry must outlive this object; AppSession
    // declares backend_ before registry_, which destroys them in the right order.
    IRegistry& inner_;
    std::optional<std::string> command_;
};

std::filesystem::path WorkFolder(const std::optional<std::string>& arg) {
    std::filesystem::path folder;
    if (arg) {
        folder = ArgPath(*arg);
    } else if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) {
        // A variable that is set but empty counts as unset: with XDG_STATE_HOME empty and
        // HOME=/home/u the folder is /home/u/.local/state/mulsheet.
        folder = std::filesystem::path(state) / "mulsheet";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".local" / "state" / "mulsheet";
    } else {
        throw CliError(kExitError, "no work folder: set HOME or give --work-dir");
    }
    std::error_code error;
    // The error code is not looked at; the is_directory test below decides, so a folder that
    // already exists passes like a new one.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder))
        throw CliError(kExitError, folder.string() + ": cannot create the work folder");
    // Made absolute so that a later change of the current directory does not move the work folder.
    return std::filesystem::absolute(folder);
}

void RequireOpenableDrawing(const std::string& arg) {
    const auto path = ArgPath(arg);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) throw CliError(kExitError, arg + ": no such file");
    if (Lower(path.extension().string()) != ".jww") throw CliError(kExitError, arg + ": not a .jww file");
    if (!TJwwData().IsJwwFile(path)) throw CliError(kExitError, arg + ": not a drawing file");
    // Start loads drawings under their Shift_JIS names and skips a further one that has none, so
    // such a name is refused here instead of being dropped later.
    if (!Utf8ToSjis(arg)) throw CliError(kExitError, arg + ": the name cannot be written in Shift_JIS");
}

SessionOptions SessionOptionsFrom(const ParsedArgs& parsed) {
    // Called only for zero or one argument: with none it throws "missing FILE", with two or more
    // it would reject the second as unexpected. Past this line Positional[0] exists.
    if (parsed.Positional.size() <= 1) RequirePositional(parsed, {"FILE"});
    SessionOptions options;
    options.DrawingArg = parsed.Positional[0];
    options.MoreDrawingArgs.assign(parsed.Positional.begin() + 1, parsed.Positional.end());
    RequireOpenableDrawing(options.DrawingArg);
    // All names are checked before a session exists, so one bad name among several ends the
    // command before any drawing is loaded.
    for (const auto& more : options.MoreDrawingArgs) RequireOpenableDrawing(more);
    if (const auto* dir = parsed.Get("work-dir")) options.WorkDirArg = *dir;
    return options;
}

// What a print shows and asks, on the command line: statuses on standard
// error, the question on the terminal (or answered yes).
class AppSession::PrintView : public IPrintView {
public:
    explicit PrintView(AppSession& session) : session_(session) {}
    void Status(std::string_view text) override { session_.Status(text); }
    void Progress(std::string_view text) override { session_.Status(text); }
    bool StopAsked() override { return session_.backend_->Keyboard.EscapeHeld(); }
    void Serve() override { session_.backend_->Application.ProcessMessages(); }
    void FocusOption(TWayOption) override {}
    void EnableControls(bool) override {}
    // The sheets framed on the paper chosen, as the window frames them.
    void PrinterChosen() override {
        // Nothing is framed while no drawing is open, as Drawing() is then null.
        if (session_.Drawing()) session_.program_->Documents().Reframe(session_.backend_->PagePrinter.Paper());
    }
    int Findings() override {
        const auto& drawings = session_.Drawings();
        // A set of several drawings has its own message list; a single drawing is checked alone,
        // and with none open the count is 0.
        if (drawings.Count() > 1) return static_cast<int>(SetFindingMessages(drawings).size());
        const auto& drawing = session_.Drawing();
        return drawing ? static_cast<int>(FindingMessages(*drawing, drawing->Check()).size()) : 0;
    }
    bool Confirm(const std::string& question) override {
        return session_.backend_->Dialogs.ConfirmYesNo(nullptr, question);
    }

private:
    AppSession& session_;
};

AppSession::AppSession(const SessionOptions& options) {
    HeadlessOptions headless;
    headless.WorkFolder = WorkFolder(options.WorkDirArg);
    // Only the first drawing is passed as a program argument; the others wait in moreDrawings_
    // until Start adds them to the set.
    headless.Arguments = {options.DrawingArg};
    moreDrawings_ = options.MoreDrawingArgs;
    headless.Printer = options.Printer;
    headless.Dialogs = options.Dialogs;
    headless.PageDestination = options.PageDestination;
    headless.PageCopies = options.PageCopies;
    backend_ = std::make_unique<HeadlessBackend>(headless);
    // Needs backend_ to exist already, since the wrapper keeps a reference to its registry.
    registry_ = std::make_unique<OpenCommandOverride>(backend_->Registry, options.OpenCommand);
    program_ = std::make_unique<TProgram>(backend_->Locks);
    // No pane shows the drawing: it is drawn only as a run needs it.
    program_->Documents().SetDrawnForAPane(false);
}

AppSession::~AppSession() {
    if (!closed_) Close();
}

void AppSession::Status(std::string_view text) const { std::cerr << SjisToUtf8Lossy(text) << '\n' << std::flush; }

bool AppSession::Start() {
    auto& b = *backend_;
    TProgram& program = *program_;
    program.Start(b.Application.ExeName());
    settings_ = DefaultSettings();
    // The defaults set above stay in force when the settings file name gives no path, and they are
    // also handed to ReadSettings as its starting values.
    if (const auto path = ToPath(program.SettingsFileName()))
        settings_ = ReadSettings(*path, settings_, kDefaultWindowBounds);
    recentFiles_ = ReadRecentFiles(*registry_);
    // The drawing named as the window's first argument; the command checked
    // it is one.
    bool opened = false;
    const auto arguments = b.Application.Arguments();
    // The argument is itself optional, so name is empty both when there is no argument and when
    // the argument has no value; both cases get the same status below.
    const std::optional<std::string> name = arguments.empty() ? std::nullopt : arguments.front();
    if (!name) {
        Status(Texts::FileNameNotShiftJis);
    } else if (!IsDrawingFileName(*name)) {
        Status(std::string(Texts::NotADrawing) + *name);
    } else {
        settings_.DrawingFolder = ExtractFilePath(*name);
        const auto drawing = program.Documents().Load(*name, *ToPath(*name), FramingPaperOf(b.Printer));
        Status(LoadStatus(*drawing));
        Status(SheetListStatus(*drawing));
        opened = true;
        // The drawings after it join the set, each with its own statuses.
        for (const auto& more : moreDrawings_) {
            const auto sjis = Utf8ToSjis(more);
            if (!sjis) continue;  // the command checked each has a Shift_JIS name
            // A drawing already in the set leaves the count unchanged, which is how a repeat is
            // recognised: naming one file twice keeps the count at 1, reports it and skips the
            // load statuses.
            const size_t before = program.Documents().Count();
            const auto added = program.Documents().Add(*sjis, ArgPath(more), FramingPaperOf(b.Printer));
            if (program.Documents().Count() == before) {
                Status(std::string(Texts::DrawingAlreadyInSet) + *sjis);
                continue;
            }
            Status(*sjis + ": " + std::string(LoadStatus(*added)));
            Status(*sjis + ": " + SheetListStatus(*added));
        }
        if (program.Documents().Count() > 1) Status(SetListStatus(program.Documents()));
    }
    // Copies that earlier runs had to leave for a Jw_cad still running.
    program.Printing().Copies().DeleteLeftovers();
    // True also for a drawing read only in part; ReadWhole tells the two apart.
    return opened;
}

bool AppSession::ReadWhole() const {
    const auto& drawings = program_->Documents().All();
    // The test for an empty set is needed because all_of is true for an empty range, which would
    // report success with nothing opened.
    return !drawings.empty() &&
           std::all_of(drawings.begin(), drawings.end(), [](const auto& drawing) { return drawing->Loaded.ReadWhole; });
}

TPrintRequest AppSession::PrintRequest() const {
    TPrintRequest request;
    if (settings_.DirectWay)
        request.Way = TPrinterJobWay{};
    else
        request.Way = settings_.JwCad;
    request.Sheets = SheetsOf(program_->Documents());
    // Chosen holds indices into Sheets, so three sheets give 0, 1, 2.
    for (int i = 0; i < static_cast<int>(request.Sheets.size()); ++i) request.Chosen.push_back(i);
    return request;
}

void AppSession::Print(const TPrintRequest& request) {
    auto& b = *backend_;
    const TPrintingServices services{
        b.PagePrinter, b.Shell, b.Printer, program_->Printing().Copies(), nullptr, program_->Folder(), [this] {
            // Reads through registry_, not the backend's registry, so that a command given for
            // this run takes effect. The lookup happens when the printing code calls this.
            return JwCadOpenCommand(*registry_, backend_->Shell);
        }};
    PrintView view(*this);
    program_->Printing().Print(request, services, view);
}

void AppSession::Close() {
    // Set before the work, so that if a step below throws, the destructor does not start the
    // sequence a second time.
    closed_ = true;
    auto& b = *backend_;
    WriteRecentFiles(*registry_, recentFiles_);
    if (const auto note = program_->LeaveCopies([&] { return b.Keyboard.EscapeHeld(); })) {
        Status(*note);
        b.Dialogs.Inform(nullptr, *note);
    }
    program_->Close(settings_);
    // Saved last, so that the recent files written above are in the registry file.
    b.Registry.Save();
}
