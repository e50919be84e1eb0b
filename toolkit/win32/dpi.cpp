/*
 * Finds the dots per inch by asking the most specific source present and falling back step by
 * step: the window, the system, the screen device, then 96.
 */
#include "toolkit/win32/dpi.h"

namespace {

template <typename Fn>
Fn User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return nullptr;
    // A name user32 does not export gives a null pointer here, which callers test before calling.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

}  // namespace

int SystemDpi() {
    using Fn = UINT(WINAPI*)();
    // Looked up on the first call and kept, even when null.
    static const Fn getDpiForSystem = User32Function<Fn>("GetDpiForSystem");
    if (getDpiForSystem) {
        if (const UINT dpi = getDpiForSystem(); dpi > 0) return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND hwnd) {
    using Fn = UINT(WINAPI*)(HWND);
    static const Fn getDpiForWindow = User32Function<Fn>("GetDpiForWindow");
    if (getDpiForWindow && hwnd) {
        if (const UINT dpi = getDpiForWindow(hwnd); dpi > 0) return static_cast<int>(dpi);
    }
    return SystemDpi();
}

bool EnablePerMonitorDpi() {
    using ContextFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    // The choice goes by which function exists, not by its success: if this one is present and
    // refuses, the result is false and SetProcessDPIAware is not tried.
    if (const auto setContext = User32Function<ContextFn>("SetProcessDpiAwarenessContext"))
        return setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE;
    using AwareFn = BOOL(WINAPI*)();
    if (const auto setAware = User32Function<AwareFn>("SetProcessDPIAware")) return setAware() != FALSE;
    return false;
}
