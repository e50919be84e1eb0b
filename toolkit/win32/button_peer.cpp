// A push button; the focused one shows as the default: Enter clicks it.
#include "toolkit/win32/control_peers.h"

namespace {

class ButtonPeer : public Win32ControlPeer {
public:
    explicit ButtonPeer(TButton& button) : Win32ControlPeer(button), button_(button) {}

    void Notify(int code) override {
        if (code == BN_CLICKED) {
            button_.Click();
        } else if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
            // Losing the focus puts the plain style back, so the button does not go on looking
            // like the default; TRUE redraws it at once.
            SendMessageW(hwnd_, BM_SETSTYLE, code == BN_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
            button_.FocusChangedByUser(code == BN_SETFOCUS);
        }
    }

protected:
    // BS_NOTIFY makes the control send BN_SETFOCUS and BN_KILLFOCUS; without it the focus branch
    // of Notify would not run.
    ControlClass Class() const override { return {L"BUTTON", BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP, 0}; }
    void Mirror() override { SetControlTextIfDifferent(hwnd_, SjisToWideLossy(button_.Caption())); }

private:
    TButton& button_;
};

}  // namespace

std::unique_ptr<Win32ControlPeer> MakeButtonPeer(TButton& button) { return std::make_unique<ButtonPeer>(button); }
