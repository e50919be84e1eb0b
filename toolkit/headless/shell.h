// The shell of the headless backend: starts programs with posix_spawn, the
// parameters split into separate arguments (no shell in between), and a
// Windows program through wine when that is installed.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/services.h"

// One call of Execute, started or not.
struct HeadlessLaunch {
    // As passed (Shift_JIS).
    std::string Verb, File, Parameters, Folder;
    TShowWindow Show = TShowWindow::Shown;
    // What was (or would have been) started, UTF-8: argv[0] is the program as
    // started ("wine" or the program itself); for wine, argv[1] is the program.
    std::vector<std::string> Argv;
    std::filesystem::path WorkingFolder;  // empty: the current folder
    bool Started = false;
    pid_t Pid = -1;
};

// A program path taken for a Windows program: a drive letter ("C:\", "C:/"),
// ".bat", or ".exe" unless it names an existing file that does not begin
// with "MZ" (a stand-in script called something.exe runs as it is).
bool LooksLikeWindowsProgram(const std::string& program);
// The first executable file of that name in PATH.
std::optional<std::filesystem::path> FindOnPath(std::string_view name);

class HeadlessShell : public IShell {
public:
    // Looks for wine on PATH.
    HeadlessShell();

    // verb "open" (any case) or empty. file and parameters are Shift_JIS; a
    // quoted file is unquoted; parameters are split as a Windows command line
    // (see command_line.h). Runs in folder when that names an existing
    // folder (quotes removed), else in the current one; standard input is
    // /dev/null. False when the program cannot be found or started (for a
    // Windows program: when there is no wine).
    bool Execute(const TForm* owner, const std::string& verb, const std::string& file, const std::string& parameters,
                 const std::string& folder, TShowWindow show) override;

    std::unique_ptr<IStartedProgram> Start(const TForm* owner, const std::string& verb, const std::string& file,
                                           const std::string& parameters, const std::string& folder,
                                           TShowWindow show) override;

    // Waits for every started child still held; true when all exited with
    // status 0 (those already waited for through Start included). Children
    // left running after a Start's wait are not waited for. Forgets them
    // afterwards.
    bool WaitAll();
    // With DryRun: whether the program of this launch has ended after this
    // many milliseconds of waiting in all; unset, it ends at once.
    std::function<bool(const HeadlessLaunch&, int waitedMs)> DryRunEnded;

    // %NAME% from this process's environment (values converted to
    // Shift_JIS); names that are not set, or whose value has no Shift_JIS
    // form, stay as written.
    std::string ExpandEnvironment(const std::string& text) override;

    // Every call of Execute, in order.
    std::vector<HeadlessLaunch> Launches;
    // The wine program; nullopt: Windows programs cannot be started.
    std::optional<std::filesystem::path> Wine;
    // Record only: nothing is started and Execute returns true for a launch
    // that would have been tried.
    bool DryRun = false;

private:
    class StartedChild;
    std::vector<pid_t> children_;
    bool failedChild_ = false;  // a child waited for through Start ended badly
};
