// The list box: lines and per-line selection mirrored from the model, which
// keeps the order (never LBS_SORT); the user's selection comes back.
#include "toolkit/win32/control_peers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ListBoxPeer : public Win32ControlPeer {
public:
    explicit ListBoxPeer(TListBox& list) : Win32ControlPeer(list), list_(list) {}

    void Notify(int code) override {
        if (code == LBN_SELCHANGE) {
            TakeSelection();
        } else if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS) {
            list_.FocusChangedByUser(code == LBN_SETFOCUS);
        }
    }

protected:
    ControlClass Class() const override {
        DWORD style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
        if (list_.MultiSelect) style |= LBS_EXTENDEDSEL;
        return {L"LISTBOX", style, WS_EX_CLIENTEDGE};
    }

    void Mirror() override {
        const int count = list_.Count();
        const LRESULT top = SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0);
        if (list_.Items() != shownLines_) ReplaceLines(list_.Items());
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
    // so adding lines one by one costs one insertion each.
    void ReplaceLines(const std::vector<std::string>& items) {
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
        } else {
            for (size_t i = 0; i < removed; ++i) SendMessageW(hwnd_, LB_DELETESTRING, prefix, 0);
        }
        for (size_t i = prefix; i < prefix + added; ++i) {
            const std::wstring text = SjisToWideLossy(items[i]);
            SendMessageW(hwnd_, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text.c_str()));
        }
        shownLines_ = items;
        if (many) {
            SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
    }

    void TakeSelection() {
        const int count = std::min(list_.Count(), static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)));
        FromControl([&] {
            for (int i = 0; i < count; ++i) {
                const bool selected = SendMessageW(hwnd_, LB_GETSEL, i, 0) > 0;
                if (selected != list_.Selected(i)) list_.SetSelected(i, selected);
            }
        });
    }

    TListBox& list_;
    std::vector<std::string> shownLines_;
};

}  // namespace

std::unique_ptr<Win32ControlPeer> MakeListBoxPeer(TListBox& list) { return std::make_unique<ListBoxPeer>(list); }
