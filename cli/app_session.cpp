#include "cli/app_session.h"

#include <cstdlib>
#include <system_error>

#include "app/file_names.h"
#include "cli/args.h"
#include "common/sjis.h"

namespace {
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
        if (command_ && root == TRegistryRoot::ClassesRoot && Lower(path) == kOpenCommandKey)
            return std::make_unique<FixedKey>(*command_);
        return inner_.OpenKey(root, path, create);
    }

private:
    class FixedKey : public IRegistryKey {
    public:
        explicit FixedKey(std::string command) : command_(std::move(command)) {}
        std::optional<TRegistryValue> Read(const std::string& subKey, const std::string& name) override {
            if (!subKey.empty() || !name.empty()) return std::nullopt;
            return TRegistryValue::FromSjis(command_);
        }
        bool Write(const std::string&, const std::string&, const TRegistryValue&) override { return false; }

    private:
        std::string command_;
    };

    IRegistry& inner_;
    std::optional<std::string> command_;
};

std::filesystem::path WorkFolder(const std::optional<std::string>& arg) {
    std::filesystem::path folder;
    if (arg) {
        folder = ArgPath(*arg);
    } else if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) {
        folder = std::filesystem::path(state) / "mulsheet";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".local" / "state" / "mulsheet";
    } else {
        throw CliError(kExitError, "no work folder: set HOME or give --work-dir");
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder))
        throw CliError(kExitError, folder.string() + ": cannot create the work folder");
    return std::filesystem::absolute(folder);
}

void RequireOpenableDrawing(const std::string& arg) {
    const auto path = ArgPath(arg);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) throw CliError(kExitError, arg + ": no such file");
    if (Lower(path.extension().string()) != ".jww") throw CliError(kExitError, arg + ": not a .jww file");
    if (!TJwwData().IsJwwFile(path)) throw CliError(kExitError, arg + ": not a drawing file");
    if (!Utf8ToSjis(arg)) throw CliError(kExitError, arg + ": the name cannot be written in Shift_JIS");
}

SessionOptions SessionOptionsFrom(const ParsedArgs& parsed) {
    RequirePositional(parsed, {"FILE"});
    SessionOptions options;
    options.DrawingArg = parsed.Positional[0];
    RequireOpenableDrawing(options.DrawingArg);
    if (const auto* dir = parsed.Get("work-dir")) options.WorkDirArg = *dir;
    return options;
}

AppSession::AppSession(const SessionOptions& options) {
    HeadlessOptions headless;
    headless.WorkFolder = WorkFolder(options.WorkDirArg);
    headless.Arguments = {options.DrawingArg};
    headless.Printer = options.Printer;
    headless.Dialogs = options.Dialogs;
    headless.PageDestination = options.PageDestination;
    headless.PageCopies = options.PageCopies;
    backend_ = std::make_unique<HeadlessBackend>(headless);
    registry_ = std::make_unique<OpenCommandOverride>(backend_->Registry, options.OpenCommand);
    auto& b = *backend_;
    form_ = std::make_unique<MainWindow>(
        TServices{b.Application, b.Printer, *registry_, b.Shell, b.Keyboard, b.Dialogs, b.Locks, b.PagePrinter});
    b.Attach(*form_, form_->StatusBar);
}

AppSession::~AppSession() {
    if (!closed_) Close();
}

bool AppSession::Start() {
    form_->StartUp();
    return form_->LoadedDrawing().has_value();
}

bool AppSession::ReadWhole() const {
    const auto& drawing = form_->LoadedDrawing();
    return drawing && drawing->ReadWhole;
}

void AppSession::Close() {
    closed_ = true;
    form_->Close();
    backend_->Registry.Save();
}
