// Check boxes and radio buttons.
//
// A check box: the control ticks itself when clicked; the peer takes the
// new state into the model, which then runs its OnClick (mirroring the same
// state back changes nothing, and a handler that refuses it is shown).
#include "toolkit/win32/control_peers.h"

namespace {

class CheckBoxPeer : public Win32ControlPeer {
public:
    explicit CheckBoxPeer(TCheckBox& box) : Win32ControlPeer(box), box_(box) {}

    void Notify(int code) override {
        if (code == BN_CLICKED) {
            const bool checked = SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
            box_.CheckedByUser(checked);
        } else if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
            box_.FocusChangedByUser(code == BN_SETFOCUS);
        }
    }

protected:
    ControlClass Class() const override { return {L"BUTTON", BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP, 0}; }
    void Mirror() override {
        SetControlTextIfDifferent(hwnd_, SjisToWideLossy(box_.Caption()));
        SendMessageW(hwnd_, BM_SETCHECK, box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    }

private:
    TCheckBox& box_;
};

// A radio button: the control checks itself and clears the others of its
// group (the first of a group starts it; the tab key enters it at the chosen
// button and the arrow keys move within it).
class RadioButtonPeer : public Win32ControlPeer {
public:
    explicit RadioButtonPeer(TRadioButton& button) : Win32ControlPeer(button), button_(button) {}

    void Notify(int code) override {
        if (code == BN_CLICKED) {
            if (SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED && !button_.Checked()) button_.CheckedByUser();
        } else if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
            button_.FocusChangedByUser(code == BN_SETFOCUS);
        }
    }

protected:
    ControlClass Class() const override {
        return {L"BUTTON", static_cast<DWORD>(BS_AUTORADIOBUTTON | BS_NOTIFY | (button_.FirstOfGroup() ? WS_GROUP : 0)),
                0};
    }
    void Mirror() override {
        SetControlTextIfDifferent(hwnd_, SjisToWideLossy(button_.Caption()));
        SendMessageW(hwnd_, BM_SETCHECK, button_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
        const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
        const LONG_PTR wanted = button_.TabStop() ? style | WS_TABSTOP : style & ~LONG_PTR(WS_TABSTOP);
        if (wanted != style) SetWindowLongPtrW(hwnd_, GWL_STYLE, wanted);
    }

private:
    TRadioButton& button_;
};

}  // namespace

std::unique_ptr<Win32ControlPeer> MakeRadioButtonPeer(TRadioButton& button) {
    return std::make_unique<RadioButtonPeer>(button);
}

std::unique_ptr<Win32ControlPeer> MakeCheckBoxPeer(TCheckBox& box) { return std::make_unique<CheckBoxPeer>(box); }
