// Mulsheet.exe: the main window on the Win32 backend.
#include "toolkit/win32/wide_text.h"

#include <commctrl.h>
#include <objbase.h>

#include "app/main_window.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/dpi.h"
#include "toolkit/win32/version.h"

namespace {
constexpr char kApplicationTitle[] = "Sheetrun";
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    if (AnswerVersionQuery(GetCommandLineW())) return 0;
    // The manifest asks for per-monitor awareness already; this covers a
    // program started without it.
    EnablePerMonitorDpi();
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES;
    InitCommonControlsEx(&controls);
    // The shell (open dialog, ShellExecuteW) may use COM.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    int exitCode = 1;
    {
        Win32Backend backend(instance);
        backend.Application.SetTitle(kApplicationTitle);
        MainWindow form(backend.Services());
        if (backend.CreateFormWindow(form, showCommand)) exitCode = backend.Run();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return exitCode;
}
