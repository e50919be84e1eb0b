/*
 * Runs programs and documents through the Windows shell and expands environment variables in a
 * text. Texts arrive in code page 932 and are converted to UTF-16 first; one that cannot be
 * converted stops a launch before the shell is called. One launch path reports only success, the
 * other hands back an object that owns the process handle and can be waited on.
 */
#include "toolkit/win32/shell.h"

#include <shellapi.h>

namespace {
// The show command of ShellExecute for each way a started program shows.
int ShowCommandOf(TShowWindow show) {
    switch (show) {
        case TShowWindow::Shown: return SW_SHOW;
    }
    return SW_SHOW;
}
}  // namespace

bool Win32Shell::Execute(const TForm* owner, const std::string& verb, const std::string& file,
                         const std::string& parameters, const std::string& folder, TShowWindow show) {
    const auto wideVerb = SjisToWide(verb);
    const auto wideFile = SjisToWide(file);
    const auto wideParameters = SjisToWide(parameters);
    const auto wideFolder = SjisToWide(folder);
    if (!wideVerb || !wideFile || !wideParameters || !wideFolder) return false;
    // Calling an empty std::function throws, so without WindowOf the launch simply has no owner
    // window.
    HWND window = WindowOf ? WindowOf(owner) : nullptr;
    // A null verb selects the file type's default action.
    const HINSTANCE result = ShellExecuteW(window, wideVerb->empty() ? nullptr : wideVerb->c_str(), wideFile->c_str(),
                                           wideParameters->empty() ? nullptr : wideParameters->c_str(),
                                           wideFolder->empty() ? nullptr : wideFolder->c_str(), ShowCommandOf(show));
    // The HINSTANCE is no real handle, only a number: values up to 32 are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

std::string Win32Shell::ExpandEnvironment(const std::string& text) {
    const auto wide = SjisToWide(text);
    if (!wide) return text;
    // One more than the text for the terminating zero, so a text without variables fits at the
    // first try.
    std::wstring expanded(wide->size() + 1, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD needed =
            ExpandEnvironmentStringsW(wide->c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
        if (needed == 0) return text;
        if (needed <= expanded.size()) {
            expanded.resize(needed - 1);  // without the terminating zero
            return WideToSjis(expanded).value_or(text);
        }
        // `needed` counts the terminating zero: 8 characters give a buffer of 9, and an answer of
        // 25 makes the next try use 25. Tries are limited because the environment may change
        // between calls.
        expanded.assign(needed, L'\0');
    }
    return text;
}

namespace {
class StartedProcess : public IStartedProgram {
public:
    explicit StartedProcess(HANDLE process) : process_(process) {}
    ~StartedProcess() override {
        if (process_) CloseHandle(process_);
    }
    bool WaitForEnd(int milliseconds) override {
        // The shell can succeed without giving a process handle; that counts as ended.
        if (!process_) return true;
        const DWORD r = MsgWaitForMultipleObjects(1, &process_, FALSE, static_cast<DWORD>(milliseconds), QS_ALLINPUT);
        // False means a timeout or waiting window messages, so the caller handles its messages and
        // calls again. A failed wait counts as ended, which keeps such a loop from running
        // forever.
        return r == WAIT_OBJECT_0 || r == WAIT_FAILED;
    }

private:
    HANDLE process_;
};
}  // namespace

std::unique_ptr<IStartedProgram> Win32Shell::Start(const TForm* owner, const std::string& verb, const std::string& file,
                                                   const std::string& parameters, const std::string& folder,
                                                   TShowWindow show) {
    const auto wideVerb = SjisToWide(verb);
    const auto wideFile = SjisToWide(file);
    const auto wideParameters = SjisToWide(parameters);
    const auto wideFolder = SjisToWide(folder);
    if (!wideVerb || !wideFile || !wideParameters || !wideFolder) return nullptr;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Without SEE_MASK_NOCLOSEPROCESS hProcess stays empty; SEE_MASK_FLAG_NO_UI suppresses the
    // shell's error boxes, leaving nullptr as the sign of failure.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = WindowOf ? WindowOf(owner) : nullptr;
    info.lpVerb = wideVerb->empty() ? nullptr : wideVerb->c_str();
    info.lpFile = wideFile->c_str();
    info.lpParameters = wideParameters->empty() ? nullptr : wideParameters->c_str();
    info.lpDirectory = wideFolder->empty() ? nullptr : wideFolder->c_str();
    info.nShow = ShowCommandOf(show);
    if (!ShellExecuteExW(&info)) return nullptr;
    return std::make_unique<StartedProcess>(info.hProcess);
}
