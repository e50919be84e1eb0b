// The status bar: one simple text. Our own layout places it, so it keeps
// its designed height instead of sizing itself.
#include "toolkit/win32/control_peers.h"

#include <commctrl.h>

namespace {

class StatusBarPeer : public Win32ControlPeer {
public:
    explicit StatusBarPeer(TStatusBar& bar) : Win32ControlPeer(bar), bar_(bar) {}

protected:
    ControlClass Class() const override {
        return {STATUSCLASSNAMEW, SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0};
    }
    void Created() override { SendMessageW(hwnd_, SB_SIMPLE, TRUE, 0); }
    void Mirror() override {
        const std::wstring text = SjisToWideLossy(bar_.SimpleText());
        SendMessageW(hwnd_, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(text.c_str()));
    }

private:
    TStatusBar& bar_;
};

}  // namespace

std::unique_ptr<Win32ControlPeer> MakeStatusBarPeer(TStatusBar& bar) { return std::make_unique<StatusBarPeer>(bar); }
