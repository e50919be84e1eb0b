/*
 * Starts programs the way a Windows shell's "open" would, running Windows programs through Wine
 * and others directly. Execute records the request, converts its Shift_JIS texts to UTF-8, works
 * out the program's path and arguments, and spawns the child unless DryRun is set. Start does the
 * same and returns an object with which the caller polls that one child. Running children are
 * listed in children_; whoever collects a child takes it off that list, and WaitAll waits for
 * those that remain. A failure seen while polling is kept in failedChild_ for WaitAll to report.
 */
#include "toolkit/headless/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "common/sjis.h"
#include "toolkit/headless/command_line.h"

extern char** environ;

namespace {

// Folds ASCII letters only; other bytes must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && EqualNoCase(s.substr(s.size() - end.size()), end);
}

// Removes one pair of quotes, and only when both are there; a lone quote character stays.
std::string Unquote(std::string s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

bool IsExecutableFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0;
}

// A file that cannot be opened or has fewer than two bytes gives false.
bool StartsWithMZ(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    char head[2] = {};
    return in.read(head, 2) && head[0] == 'M' && head[1] == 'Z';
}

// Starts argv[0] (a path) with the given arguments; the pid, or -1.
pid_t Spawn(const std::filesystem::path& program, const std::vector<std::string>& argv,
            const std::filesystem::path& folder) {
    // The pointers refer to argv's own strings, which stay alive through the call; the list must
    // end with a null pointer.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    // The child gets an empty standard input, so it cannot take input meant for this program.
    bool ok = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0;
    // The folder changes in the child only and before the program is started, so a relative
    // program path would be looked up from the new folder. Execute therefore passes an absolute
    // one.
    if (ok && !folder.empty()) ok = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0;
    pid_t pid = -1;
    // After a failure the content of pid is not specified, so it is set back to -1.
    if (ok && posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

bool LooksLikeWindowsProgram(const std::string& program) {
    // "C:\x" and "C:/x" both count as drive paths, whether or not the file exists.
    const bool drive = program.size() >= 3 &&
                       ((program[0] >= 'A' && program[0] <= 'Z') || (program[0] >= 'a' && program[0] <= 'z')) &&
                       program[1] == ':' && (program[2] == '\\' || program[2] == '/');
    if (drive || EndsWithNoCase(program, ".bat")) return true;
    if (!EndsWithNoCase(program, ".exe")) return false;
    std::error_code ec;
    // For a name ending in .exe that exists as a file, its first two bytes decide, so a script
    // called tool.exe is run directly. When there is no such file, the name alone makes it a
    // Windows program.
    if (std::filesystem::is_regular_file(program, ec)) return StartsWithMZ(program);
    return true;
}

std::optional<std::filesystem::path> FindOnPath(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    const char* path = std::getenv("PATH");
    const std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string_view::npos) end = dirs.size();
        // An empty entry in PATH stands for the current folder: "/usr/bin::/bin" searches
        // /usr/bin, then ".", then /bin. The result is made absolute so that it still holds after
        // the child changes folder.
        const std::string dir(end > start ? dirs.substr(start, end - start) : ".");
        const auto candidate = std::filesystem::path(dir) / name;
        if (IsExecutableFile(candidate)) return std::filesystem::absolute(candidate);
        start = end + 1;
    }
    return std::nullopt;
}

HeadlessShell::HeadlessShell() : Wine(FindOnPath("wine")) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // A fuzzed command line names any program: the fuzz build starts none.
    DryRun = true;
#endif
}

bool HeadlessShell::Execute(const TForm*, const std::string& verb, const std::string& file,
                            const std::string& parameters, const std::string& folder, TShowWindow show) {
    // Recorded before any check, so refused requests appear in Launches too.
    HeadlessLaunch& launch = Launches.emplace_back();
    launch.Verb = verb;
    launch.File = file;
    launch.Parameters = parameters;
    launch.Folder = folder;
    launch.Show = show;

    if (!verb.empty() && !EqualNoCase(verb, "open")) return false;
    const auto programText = SjisToUtf8(file);
    const auto parameterText = SjisToUtf8(parameters);
    const auto folderText = SjisToUtf8(folder);
    if (!programText || !parameterText || !folderText) return false;
    const std::string program = Unquote(*programText);
    if (program.empty()) return false;

    // A folder that does not exist is no error: WorkingFolder stays as it was and the request goes
    // on.
    const std::string workFolder = Unquote(*folderText);
    std::error_code ec;
    if (!workFolder.empty() && std::filesystem::is_directory(workFolder, ec))
        launch.WorkingFolder = std::filesystem::absolute(workFolder);

    // The program's own path, found before the working folder changes.
    std::optional<std::filesystem::path> start;
    if (LooksLikeWindowsProgram(program)) {
        start = Wine;
        // Argv is filled in even when Wine was not found, so the record shows the intended command
        // although Execute then returns false.
        launch.Argv = {Wine ? Wine->string() : std::string("wine"), program};
    } else {
        if (program.find('/') != std::string::npos) {
            if (IsExecutableFile(program)) start = std::filesystem::absolute(program);
        } else {
            start = FindOnPath(program);
        }
        launch.Argv = {program};
    }
    for (auto& argument : SplitCommandLine(*parameterText)) launch.Argv.push_back(std::move(argument));
    // Tested before DryRun, so a dry run also fails for a program that cannot be found.
    if (!start) return false;
    if (DryRun) return true;

    launch.Pid = Spawn(*start, launch.Argv, launch.WorkingFolder);
    if (launch.Pid < 0) return false;
    launch.Started = true;
    children_.push_back(launch.Pid);
    return true;
}

// A child followed through Start: waited for by polling, so that the caller
// can process its window's messages in between.
class HeadlessShell::StartedChild : public IStartedProgram {
public:
    StartedChild(HeadlessShell& shell, size_t launch) : shell_(shell), launch_(launch) {}
    ~StartedChild() override {
        // Left running: not the business of WaitAll any more.
        const pid_t pid = shell_.Launches[launch_].Pid;
        // Once the child has been collected, the system may give its pid to a newer child, so an
        // ended one must not be erased again.
        if (!ended_ && pid > 0) std::erase(shell_.children_, pid);
    }

    bool WaitForEnd(int milliseconds) override {
        if (ended_) return true;
        const HeadlessLaunch& launch = shell_.Launches[launch_];
        if (launch.Pid <= 0) {  // a dry run
            // No process exists, so time is only counted: waited_ adds up over the calls and
            // DryRunEnded decides from it. Without that function the program counts as ended at
            // once.
            waited_ += milliseconds;
            ended_ = !shell_.DryRunEnded || shell_.DryRunEnded(launch, waited_);
            return ended_;
        }
        constexpr int kSliceMs = 10;
        // The child is checked before the time is, so 0 milliseconds still makes one check. With
        // 25 the checks come at 0, 10, 20 and 30, and the last one gives up.
        for (int spent = 0;; spent += kSliceMs) {
            int status = 0;
            const pid_t r = waitpid(launch.Pid, &status, WNOHANG);
            // An interrupted call is tried again after the next slice; any other error counts as
            // an end, and as a failed one.
            if (r == launch.Pid || (r < 0 && errno != EINTR)) {
                ended_ = true;
                // The pid leaves children_ here, so WaitAll could not learn of the failure without
                // this flag.
                if (r != launch.Pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) shell_.failedChild_ = true;
                std::erase(shell_.children_, launch.Pid);
                return true;
            }
            if (spent >= milliseconds) return false;
            usleep(kSliceMs * 1000);
        }
    }

private:
    HeadlessShell& shell_;
    size_t launch_;  // index into Launches, which only grows
    int waited_ = 0;
    bool ended_ = false;
};

// Execute has just appended its record, so the last index belongs to this launch. The shell must
// outlive the returned object, which refers to it.
std::unique_ptr<IStartedProgram> HeadlessShell::Start(const TForm* owner, const std::string& verb,
                                                      const std::string& file, const std::string& parameters,
                                                      const std::string& folder, TShowWindow show) {
    if (!Execute(owner, verb, file, parameters, folder, show)) return nullptr;
    return std::make_unique<StartedChild>(*this, Launches.size() - 1);
}

// Blocks until every listed child has ended. True means that each exited with status 0 and no
// polled child had failed since the last call; the flag is reset, so a failure is reported once.
bool HeadlessShell::WaitAll() {
    bool all = !failedChild_;
    failedChild_ = false;
    for (const pid_t pid : children_) {
        int status = 0;
        pid_t r;
        do r = waitpid(pid, &status, 0);
        while (r < 0 && errno == EINTR);
        if (r != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) all = false;
    }
    children_.clear();
    return all;
}

// Replaces %NAME% with the variable's value. With A unset and B set to x, "%A%B%" gives "%Ax": the
// first "%" is kept, and the second opens "%B%". "%%" stays as it is. Searching bytes works in
// Shift_JIS because "%" is never the second byte of a character.
std::string HeadlessShell::ExpandEnvironment(const std::string& text) {
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t open = text.find('%', from);
        if (open == std::string::npos) break;
        const size_t close = text.find('%', open + 1);
        if (close == std::string::npos) break;
        out.append(text, from, open - from);
        const std::string name = text.substr(open + 1, close - open - 1);
        const auto utf8Name = SjisToUtf8(name);
        const char* value = !name.empty() && utf8Name ? std::getenv(utf8Name->c_str()) : nullptr;
        // A value without a Shift_JIS form is treated like a variable that is not set.
        const auto sjisValue = value ? Utf8ToSjis(value) : std::nullopt;
        if (sjisValue) {
            out += *sjisValue;
            from = close + 1;
        } else {
            // Not a variable: the first "%" stays, the second may open one.
            out += '%';
            from = open + 1;
        }
    }
    out.append(text, from, std::string::npos);
    return out;
}
