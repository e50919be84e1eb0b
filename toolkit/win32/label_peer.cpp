// A label: a static text; without a designed size it takes its caption's.
#include "toolkit/win32/control_peers.h"

namespace {

class LabelPeer : public Win32ControlPeer {
public:
    explicit LabelPeer(TLabel& label) : Win32ControlPeer(label), label_(label) {}

    void Place(const TBounds& b, bool sizedByContent) override {
        if (!hwnd_) return;
        fitsText_ = sizedByContent;
        if (!sizedByContent) return Win32ControlPeer::Place(b, false);
        SetWindowPos(hwnd_, nullptr, b.Left, b.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        FitText(ControlText(hwnd_));
    }

protected:
    ControlClass Class() const override { return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0}; }
    void Created() override { fitsText_ = label_.Bounds.Width == 0 || label_.Bounds.Height == 0; }

    // The size first, then the text, then one paint of the whole control:
    // a text painted at the old size and then widened leaves gaps.
    void Mirror() override {
        const std::wstring text = SjisToWideLossy(label_.Caption());
        if (ControlText(hwnd_) == text) return;
        FitText(text);
        SetWindowTextW(hwnd_, text.c_str());
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

private:
    void FitText(const std::wstring& text) {
        if (!fitsText_) return;
        HDC dc = GetDC(hwnd_);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(hwnd_, dc);
        SetWindowPos(hwnd_, nullptr, 0, 0, text.empty() ? 0 : r.right, r.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    TLabel& label_;
    bool fitsText_ = false;
};

}  // namespace

std::unique_ptr<Win32ControlPeer> MakeLabelPeer(TLabel& label) { return std::make_unique<LabelPeer>(label); }
