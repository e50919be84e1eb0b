// The status bar: the simple text, and when there is a side text (the
// check's finding count) a second part at the right end holding it. Our own
// layout places it, so it keeps its designed height instead of sizing itself.
#include "toolkit/win32/control_peers.h"

#include <commctrl.h>

#include "toolkit/win32/dpi.h"

#include <algorithm>

namespace {

// Room around the side text in its part (borders, padding and the size
// grip), in pixels at 96 dpi.
constexpr int kSidePadding = 28;

class StatusBarPeer : public Win32ControlPeer {
public:
    explicit StatusBarPeer(TStatusBar& bar) : Win32ControlPeer(bar), bar_(bar) {}

    void Place(const TBounds& bounds, bool sizedByContent) override {
        Win32ControlPeer::Place(bounds, sizedByContent);
        if (hwnd_ && !side_.empty() && !SendMessageW(hwnd_, SB_ISSIMPLE, 0, 0)) SetParts(side_);
    }

protected:
    ControlClass Class() const override {
        return {STATUSCLASSNAMEW, SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0};
    }
    void Created() override { SendMessageW(hwnd_, SB_SIMPLE, TRUE, 0); }
    void Mirror() override {
        const std::wstring text = SjisToWideLossy(bar_.SimpleText());
        if (bar_.SideText().empty()) {
            // One text across the bar, as it always was.
            SendMessageW(hwnd_, SB_SIMPLE, TRUE, 0);
            SendMessageW(hwnd_, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(text.c_str()));
            return;
        }
        // The count is set again only when it changed: the messages set
        // during a print run change the first part alone.
        const std::wstring side = SjisToWideLossy(bar_.SideText());
        if (side != side_ || SendMessageW(hwnd_, SB_ISSIMPLE, 0, 0)) {
            SetParts(side);
            SendMessageW(hwnd_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(side.c_str()));
            side_ = side;
        }
        SendMessageW(hwnd_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(hwnd_, SB_SIMPLE, FALSE, 0);
    }

private:
    // Two parts: the simple text, and the side text as wide as it needs.
    void SetParts(const std::wstring& side) {
        RECT r{};
        GetClientRect(hwnd_, &r);
        SIZE extent{};
        if (HDC dc = GetDC(hwnd_)) {
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
            GetTextExtentPoint32W(dc, side.c_str(), static_cast<int>(side.size()), &extent);
            SelectObject(dc, old);
            ReleaseDC(hwnd_, dc);
        }
        const int sideWidth = extent.cx + MulDiv(kSidePadding, WindowDpi(hwnd_), 96);
        const int edges[2] = {std::max(0, static_cast<int>(r.right) - sideWidth), -1};
        SendMessageW(hwnd_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    }

    TStatusBar& bar_;
    std::wstring side_;  // the count the second part holds
};

}  // namespace

std::unique_ptr<Win32ControlPeer> MakeStatusBarPeer(TStatusBar& bar) { return std::make_unique<StatusBarPeer>(bar); }
