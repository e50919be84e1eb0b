// The bar between the sheet list and the preview: a plain window with the
// east-west cursor; dragging it with the left button tells the model the
// pane's new width as the user moves, and the form places its controls
// again at each move.
#include "toolkit/win32/control_peers.h"

#include <windowsx.h>

#include <algorithm>

#include "toolkit/layout.h"
#include "toolkit/win32/dpi.h"

namespace {

constexpr wchar_t kSplitterClass[] = L"MulsheetSplitter";

// A widget's rectangle in its parent's client area.
RECT RectInParent(const TWidget& widget) {
    RECT r{};
    auto* peer = dynamic_cast<Win32ControlPeer*>(widget.Peer);
    if (!peer || !peer->Hwnd()) return r;
    GetWindowRect(peer->Hwnd(), &r);
    MapWindowPoints(nullptr, GetParent(peer->Hwnd()), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class SplitterPeer : public Win32ControlPeer {
public:
    explicit SplitterPeer(TSplitter& splitter) : Win32ControlPeer(splitter), splitter_(splitter) {}

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    ControlClass Class() const override { return {kSplitterClass, 0, 0}; }
    void Created() override { SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this)); }
    void Mirror() override {}

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void DragTo(int x);

    TSplitter& splitter_;
    bool dragging_ = false;
    int grab_ = 0;  // where in the bar it was taken
    RECT pane_{};   // the pane when the drag began
    int room_ = 0;  // the width pane and rest have together
};

LRESULT CALLBACK SplitterPeer::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* peer = reinterpret_cast<SplitterPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (peer && peer->hwnd_ == hwnd) return peer->Handle(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// x: the pointer in the bar's client area.
void SplitterPeer::DragTo(int x) {
    const RECT bar = RectInParent(splitter_);
    const int barWidth = bar.right - bar.left;
    const int left = bar.left + x - grab_;  // where the bar's left edge would go
    int pane = splitter_.Pane.Align == TAlign::Right ? pane_.right - (left + barWidth) : left - pane_.left;
    // Within what the layout would give, so that the share kept is the one shown.
    const int dpi = WindowDpi(hwnd_);
    pane = std::min(pane, room_ - ScaleToDpi(splitter_.Rest.MinWidth, dpi));
    pane = std::max(pane, ScaleToDpi(splitter_.Pane.MinWidth, dpi));
    pane = std::clamp(pane, 0, room_);
    splitter_.DraggedTo(pane, room_);
    if (HWND root = GetAncestor(hwnd_, GA_ROOT)) UpdateWindow(root);
}

LRESULT SplitterPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN: {
            if (!splitter_.Enabled()) return 0;
            pane_ = RectInParent(splitter_.Pane);
            const RECT rest = RectInParent(splitter_.Rest);
            room_ = (pane_.right - pane_.left) + (rest.right - rest.left);
            grab_ = GET_X_LPARAM(lParam);
            dragging_ = room_ > 0;
            if (dragging_) SetCapture(hwnd_);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (dragging_) DragTo(GET_X_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
            if (dragging_) {
                DragTo(GET_X_LPARAM(lParam));
                dragging_ = false;
                ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED: dragging_ = false; return 0;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace

void RegisterSplitterClass(HINSTANCE instance) {
    WNDCLASSEXW splitter{};
    splitter.cbSize = sizeof(splitter);
    splitter.lpfnWndProc = SplitterPeer::Proc;
    splitter.hInstance = instance;
    splitter.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEWE));
    splitter.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    splitter.lpszClassName = kSplitterClass;
    RegisterClassExW(&splitter);  // fails harmlessly when already registered
}

std::unique_ptr<Win32ControlPeer> MakeSplitterPeer(TSplitter& splitter) {
    return std::make_unique<SplitterPeer>(splitter);
}
