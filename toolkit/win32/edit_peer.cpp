// A single-line edit. Typed text goes into the model; a character without a
// Shift_JIS form is refused: the control gets the model's text back, with a
// beep.
#include "toolkit/win32/control_peers.h"

#include <algorithm>

namespace {

class EditPeer : public Win32ControlPeer {
public:
    explicit EditPeer(TEdit& edit) : Win32ControlPeer(edit), edit_(edit) {}

    void Notify(int code) override {
        if (code == EN_CHANGE) {
            if (!Mirroring() && !restoring_) TakeText();
        } else if (code == EN_SETFOCUS || code == EN_KILLFOCUS) {
            edit_.FocusChangedByUser(code == EN_SETFOCUS);
        }
    }

protected:
    ControlClass Class() const override { return {L"EDIT", ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP, WS_EX_CLIENTEDGE}; }
    void Mirror() override { SetControlTextIfDifferent(hwnd_, SjisToWideLossy(edit_.Text())); }

private:
    void TakeText() {
        const std::wstring text = ControlText(hwnd_);
        if (const auto sjis = WideToSjis(text)) {
            if (*sjis != edit_.Text()) FromControl([&] { edit_.SetText(*sjis); });
            return;
        }
        MessageBeep(MB_OK);
        const std::wstring good = SjisToWideLossy(edit_.Text());
        DWORD caret = 0;
        SendMessageW(hwnd_, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
        const size_t added = text.size() > good.size() ? text.size() - good.size() : 0;
        const DWORD back = caret > added ? static_cast<DWORD>(caret - added) : 0;
        restoring_ = true;
        SetWindowTextW(hwnd_, good.c_str());
        restoring_ = false;
        const DWORD at = std::min<DWORD>(back, static_cast<DWORD>(good.size()));
        SendMessageW(hwnd_, EM_SETSEL, at, at);
    }

    TEdit& edit_;
    bool restoring_ = false;  // the model's text is being put back
};

}  // namespace

std::unique_ptr<Win32ControlPeer> MakeEditPeer(TEdit& edit) { return std::make_unique<EditPeer>(edit); }
