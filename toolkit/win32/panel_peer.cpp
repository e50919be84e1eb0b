// A panel: a plain window that holds controls and passes their
// notifications on to the form.
#include "toolkit/win32/control_peers.h"

namespace {

constexpr wchar_t kPanelClass[] = L"MulsheetPanel";

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A control sends these to its direct parent, which for one on a panel is the panel, not the
    // form.
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        // GA_ROOT passes over panels within panels, so one send reaches the top window; without
        // the test against hwnd, a panel that is itself the root would send to itself without end.
        if (HWND root = GetAncestor(hwnd, GA_ROOT); root && root != hwnd)
            return SendMessageW(root, message, wParam, lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class PanelPeer : public Win32ControlPeer {
public:
    using Win32ControlPeer::Win32ControlPeer;

protected:
    // WS_EX_CONTROLPARENT lets Tab reach the controls inside; WS_CLIPCHILDREN keeps the background
    // from being painted over them.
    ControlClass Class() const override { return {kPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT}; }
    void Mirror() override {}
};

}  // namespace

void RegisterPanelClass(HINSTANCE instance) {
    WNDCLASSEXW panel{};
    panel.cbSize = sizeof(panel);
    panel.lpfnWndProc = PanelProc;
    panel.hInstance = instance;
    panel.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    panel.lpszClassName = kPanelClass;
    RegisterClassExW(&panel);  // fails harmlessly when already registered
}

std::unique_ptr<Win32ControlPeer> MakePanelPeer(TPanel& panel) { return std::make_unique<PanelPeer>(panel); }
