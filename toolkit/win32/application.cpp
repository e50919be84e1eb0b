/*
 * Finds the program's path and arguments and pumps window messages for a Win32 program.
 * ProcessMessages empties the queue without waiting and gives each message to DispatchOneMessage,
 * which offers it to the dialog window's key handling before dispatching it normally.
 */
#include "toolkit/win32/application.h"

#include <shellapi.h>

std::filesystem::path Win32Application::ExeName() const {
    if (exeName_) return *exeName_;
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0) return {};
        // The call returns the length without the terminator, or the full buffer size when the
        // path was cut off, so only a smaller n is a complete path.
        if (n < name.size()) {
            name.resize(n);
            return std::filesystem::path(name);
        }
        name.resize(name.size() * 2);  // cut off: try a larger buffer
    }
}

std::vector<std::optional<std::string>> Win32Application::Arguments() const {
    std::vector<std::optional<std::string>> out;
    const std::wstring line = commandLine_ ? *commandLine_ : std::wstring(GetCommandLineW());
    // CommandLineToArgvW of an empty line gives the program's path.
    if (line.empty()) return out;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
    if (!argv) return out;
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < count; ++i) out.push_back(WideToSjis(argv[i]));
    LocalFree(argv);
    return out;
}

namespace {
// Enter on a focused push button clicks it, as in the designed toolkit (the
// dialog keys alone would send IDOK to the window).
bool ClickFocusedButton(HWND dialogWindow, const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN) return false;
    HWND focus = GetFocus();
    if (!focus || focus != msg.hwnd || !IsChild(dialogWindow, focus)) return false;
    const LRESULT code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
    // Only push buttons answer with these flags; for other controls Enter is left to
    // IsDialogMessageW.
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return false;
    SendMessageW(focus, BM_CLICK, 0, 0);
    return true;
}
}  // namespace

void DispatchOneMessage(HWND dialogWindow, MSG& msg) {
    if (dialogWindow && IsWindow(dialogWindow)) {
        if (ClickFocusedButton(dialogWindow, msg) || IsDialogMessageW(dialogWindow, &msg)) return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void Win32Application::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Posts the quit again because PeekMessageW removed it, and an outer message loop
            // still has to see it to end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchOneMessage(DialogWindow, msg);
    }
}
