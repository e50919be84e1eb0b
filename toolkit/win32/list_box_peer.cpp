// The list box: lines and per-line selection mirrored from the model, which
// keeps the order (never LBS_SORT); the user's selection comes back. A line
// wider than the box is reached with the horizontal scroll bar, which the
// box shows as soon as its widest line, measured in its font, is wider. A
// box without a hint of its own (the findings) also shows the whole of a
// cut line in a tooltip while the mouse rests on it.
#include "toolkit/win32/control_peers.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ListBoxPeer : public Win32ControlPeer {
public:
    explicit ListBoxPeer(TListBox& list) : Win32ControlPeer(list), list_(list) {}
    ~ListBoxPeer() override {
        if (tip_ && IsWindow(tip_)) DestroyWindow(tip_);
        if (hwnd_ && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, Subclass, reinterpret_cast<UINT_PTR>(this));
    }

    void Notify(int code) override {
        if (code == LBN_SELCHANGE) {
            TakeSelection();
        } else if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS) {
            list_.FocusChangedByUser(code == LBN_SETFOCUS);
        }
    }

protected:
    void Created() override {
        if (!list_.Hint.empty()) return;  // the form's tooltip shows the hint there
        tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(hwnd_, GA_ROOT),
                               nullptr, nullptr, nullptr);
        if (!tip_) return;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // Transparent: the tooltip lies over the line under the mouse.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_TRANSPARENT;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(tip_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
        SetWindowSubclass(hwnd_, Subclass, reinterpret_cast<UINT_PTR>(this), 0);
    }

    ControlClass Class() const override {
        DWORD style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;
        if (list_.MultiSelect) style |= LBS_EXTENDEDSEL;
        return {L"LISTBOX", style, WS_EX_CLIENTEDGE};
    }

    void Mirror() override {
        const int count = list_.Count();
        LRESULT top = SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0);
        // New lines throughout (another drawing) start at the top.
        if (list_.Items() != shownLines_ && ReplaceLines(list_.Items())) top = 0;
        if (list_.MultiSelect) {
            const int selected = list_.SelectedCount();
            if (selected == count || selected == 0) {
                SendMessageW(hwnd_, LB_SETSEL, selected != 0, -1);
            } else {
                for (int i = 0; i < count; ++i) {
                    const bool shown = SendMessageW(hwnd_, LB_GETSEL, i, 0) > 0;
                    if (shown != list_.Selected(i)) SendMessageW(hwnd_, LB_SETSEL, list_.Selected(i), i);
                }
            }
        } else {
            int current = -1;
            for (int i = 0; i < count && current < 0; ++i)
                if (list_.Selected(i)) current = i;
            SendMessageW(hwnd_, LB_SETCURSEL, current, 0);
        }
        // Selecting scrolls to the line; keep the view where it was.
        if (top >= 0 && top < count) SendMessageW(hwnd_, LB_SETTOPINDEX, top, 0);
    }

private:
    // Only the lines between the unchanged beginning and end are replaced,
    // so adding lines one by one costs one insertion each; true when every
    // line was replaced.
    bool ReplaceLines(const std::vector<std::string>& items) {
        const size_t n = items.size(), m = shownLines_.size();
        size_t prefix = 0;
        while (prefix < n && prefix < m && items[prefix] == shownLines_[prefix]) ++prefix;
        size_t suffix = 0;
        while (suffix < n - prefix && suffix < m - prefix && items[n - 1 - suffix] == shownLines_[m - 1 - suffix])
            ++suffix;
        const size_t removed = m - prefix - suffix, added = n - prefix - suffix;
        const bool many = removed + added > 8;
        if (many) SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
        if (removed == m) {
            SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
            SendMessageW(hwnd_, LB_INITSTORAGE, added, 0);
        } else {
            for (size_t i = 0; i < removed; ++i) SendMessageW(hwnd_, LB_DELETESTRING, prefix, 0);
        }
        // Lines gone may have been the widest: then all are measured again.
        if (removed > 0) widest_ = 0;
        TextMeasure measure(hwnd_);
        for (size_t i = removed > 0 ? 0 : prefix; i < (removed > 0 ? n : prefix + added); ++i) {
            const std::wstring text = SjisToWideLossy(items[i]);
            if (i >= prefix && i < prefix + added)
                SendMessageW(hwnd_, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text.c_str()));
            widest_ = std::max(widest_, measure.Width(text));
        }
        SetExtent();
        shownLines_ = items;
        if (many) {
            SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
        return removed == m && m > 0;
    }

    // The whole selection in one change: a Shift click may turn thousands
    // of lines, and each change tells the preview.
    void TakeSelection() {
        const int count = std::min(list_.Count(), static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)));
        std::vector<bool> selected(static_cast<size_t>(count));
        bool changed = false;
        for (int i = 0; i < count; ++i) {
            selected[i] = SendMessageW(hwnd_, LB_GETSEL, i, 0) > 0;
            changed = changed || selected[i] != list_.Selected(i);
        }
        if (changed) FromControl([&] { list_.SetSelection(selected); });
    }

    // The lines' width in the control's font, in pixels.
    class TextMeasure {
    public:
        explicit TextMeasure(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
            if (dc_) old_ = SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
        }
        ~TextMeasure() {
            if (!dc_) return;
            SelectObject(dc_, old_);
            ReleaseDC(hwnd_, dc_);
        }
        int Width(const std::wstring& text) const {
            SIZE size{};
            if (!dc_ || !GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size)) return 0;
            return size.cx;
        }

    private:
        HWND hwnd_;
        HDC dc_;
        HGDIOBJ old_ = nullptr;
    };

    // The box draws a line a few pixels in from its left edge: room for
    // those on both sides.
    void SetExtent() {
        const int margin = 2 * GetSystemMetrics(SM_CXEDGE) + 4;
        SendMessageW(hwnd_, LB_SETHORIZONTALEXTENT, widest_ > 0 ? widest_ + margin : 0, 0);
    }

    // The tooltip's text is asked for (TTN_GETDISPINFO) when it is about
    // to show; moving onto another line shows that line's.
    static LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
        auto* self = reinterpret_cast<ListBoxPeer*>(id);
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->hwndFrom == self->tip_ &&
            reinterpret_cast<NMHDR*>(lParam)->code == TTN_GETDISPINFOW) {
            self->TipText(*reinterpret_cast<NMTTDISPINFOW*>(lParam));
            return 0;
        }
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->hwndFrom == self->tip_ &&
            reinterpret_cast<NMHDR*>(lParam)->code == TTN_SHOW)
            return self->PlaceTip() ? TRUE : FALSE;
        if (message == WM_MOUSEMOVE) {
            const int line = self->LineAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (line != self->tipLine_) {
                self->tipLine_ = line;
                SendMessageW(self->tip_, TTM_POP, 0, 0);
            }
        }
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }

    // The line under a point of the box's client area; -1: none.
    int LineAt(int x, int y) const {
        const LRESULT hit = SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
        if (HIWORD(hit) != 0) return -1;  // below the last line
        const int line = LOWORD(hit);
        return line < static_cast<int>(shownLines_.size()) ? line : -1;
    }

    // The whole line under the mouse where the box cuts it; else no text,
    // and no tooltip.
    void TipText(NMTTDISPINFOW& info) {
        tipText_.clear();
        POINT at{};
        GetCursorPos(&at);
        ScreenToClient(hwnd_, &at);
        const int line = LineAt(at.x, at.y);
        RECT client{}, item{};
        GetClientRect(hwnd_, &client);
        if (line >= 0 && SendMessageW(hwnd_, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&item)) != LB_ERR) {
            const std::wstring text = SjisToWideLossy(shownLines_[line]);
            const int width = TextMeasure(hwnd_).Width(text);
            // The line's text begins a few pixels in from its rectangle,
            // which the horizontal scroll moves to the left.
            if (item.left + width + kTextInset > client.right || item.left < 0) tipText_ = text;
        }
        SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, std::max<LONG>(client.right - 2 * kTextInset, 50));
        info.lpszText = tipText_.data();
        info.hinst = nullptr;
    }

    // Over the line itself, its text where the line's would be, as wide as
    // the box (longer lines wrap); false: where the tooltip puts itself.
    bool PlaceTip() const {
        RECT item{};
        if (tipLine_ < 0 || SendMessageW(hwnd_, LB_GETITEMRECT, tipLine_, reinterpret_cast<LPARAM>(&item)) == LB_ERR)
            return false;
        RECT client{};
        GetClientRect(hwnd_, &client);
        // The text where the line's would be; the size the tooltip wants
        // for it (wrapped at its width limit).
        RECT text{std::max<LONG>(item.left, 0) + kTextInset, item.top, client.right, item.bottom};
        MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&text), 2);
        SendMessageW(tip_, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&text));
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
        const LRESULT size = SendMessageW(tip_, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&tool));
        if (LOWORD(size) == 0 || HIWORD(size) == 0) return false;
        SetWindowPos(tip_, nullptr, text.left, text.top, LOWORD(size), HIWORD(size), SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }

    void FontChanged() override {
        if (tip_) SendMessageW(tip_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
        TextMeasure measure(hwnd_);
        widest_ = 0;
        for (const std::string& line : shownLines_) widest_ = std::max(widest_, measure.Width(SjisToWideLossy(line)));
        SetExtent();
    }

    static constexpr int kTextInset = 3;

    TListBox& list_;
    std::vector<std::string> shownLines_;
    int widest_ = 0;        // the widest line shown, in pixels
    HWND tip_ = nullptr;    // the tooltip of cut lines, where there is one
    int tipLine_ = -1;      // the line under the mouse
    std::wstring tipText_;  // what the tooltip shows now
};

}  // namespace

std::unique_ptr<Win32ControlPeer> MakeListBoxPeer(TListBox& list) { return std::make_unique<ListBoxPeer>(list); }
