#include "toolkit/win32/form_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "toolkit/win32/application.h"
#include "toolkit/win32/dropped_files.h"
#include "toolkit/win32/dpi.h"

namespace {

constexpr wchar_t kFormClass[] = L"MulsheetForm";
constexpr wchar_t kPanelClass[] = L"MulsheetPanel";
// Destroys the window after a close asked from inside a handler.
constexpr UINT kDestroyMessage = WM_APP + 1;
// Control ids start above IDOK and IDCANCEL, which the dialog keys send.
constexpr int kFirstControlId = 100;

enum class Kind { Panel, Label, Button, Edit, ListBox, StatusBar, Other };

Kind KindOf(TWidget& widget) {
    if (dynamic_cast<TPanel*>(&widget)) return Kind::Panel;
    if (dynamic_cast<TLabel*>(&widget)) return Kind::Label;
    if (dynamic_cast<TButton*>(&widget)) return Kind::Button;
    if (dynamic_cast<TEdit*>(&widget)) return Kind::Edit;
    if (dynamic_cast<TListBox*>(&widget)) return Kind::ListBox;
    if (dynamic_cast<TStatusBar*>(&widget)) return Kind::StatusBar;
    return Kind::Other;
}

std::wstring WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

void SetTextIfDifferent(HWND hwnd, const std::wstring& text) {
    if (WindowText(hwnd) != text) SetWindowTextW(hwnd, text.c_str());
}

}  // namespace

// The peer of one widget: its control and the state it mirrors.
class Win32FormWindow::Control : public IWidgetPeer {
public:
    Control(Win32FormWindow& owner, TWidget& widget, int id)
        : owner_(owner), widget_(widget), kind_(KindOf(widget)), id_(id) {}

    TWidget& Widget() const { return widget_; }
    Kind GetKind() const { return kind_; }
    HWND Hwnd() const { return hwnd_; }
    int Id() const { return id_; }
    void Forget() { hwnd_ = nullptr; }
    const std::wstring& HintText() const { return hint_; }

    void Create(HWND parent, HINSTANCE instance) {
        const wchar_t* className = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
        DWORD exStyle = 0;
        switch (kind_) {
            case Kind::Panel:
                className = kPanelClass;
                style |= WS_CLIPCHILDREN;
                exStyle |= WS_EX_CONTROLPARENT;
                break;
            case Kind::Label:
                className = L"STATIC";
                style |= SS_LEFT | SS_NOPREFIX;
                break;
            case Kind::Button:
                className = L"BUTTON";
                style |= BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP;
                break;
            case Kind::Edit:
                className = L"EDIT";
                style |= ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP;
                exStyle |= WS_EX_CLIENTEDGE;
                break;
            case Kind::ListBox:
                className = L"LISTBOX";
                // Never LBS_SORT: the model keeps the order.
                style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
                if (static_cast<TListBox&>(widget_).MultiSelect) style |= LBS_EXTENDEDSEL;
                exStyle |= WS_EX_CLIENTEDGE;
                break;
            case Kind::StatusBar:
                className = STATUSCLASSNAMEW;
                // Our own alignment places it; it keeps the designed height.
                style |= SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
                break;
            case Kind::Other:
                break;
        }
        const RECT r = owner_.ScaledBounds(widget_);
        hwnd_ = CreateWindowExW(exStyle, className, L"", style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), instance, nullptr);
        if (!hwnd_) return;
        if (kind_ == Kind::StatusBar) SendMessageW(hwnd_, SB_SIMPLE, TRUE, 0);
        if (widget_.ShowHint) hint_ = SjisToWideLossy(widget_.Hint);
    }

    void SetFont(HFONT font) {
        if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }

    // A label without a designed size takes the size of its text.
    void AutoSize() {
        if (hwnd_ && kind_ == Kind::Label) FitText(WindowText(hwnd_));
    }

    void FitText(const std::wstring& text) {
        if (widget_.Bounds.Width != 0 && widget_.Bounds.Height != 0) return;
        HDC dc = GetDC(hwnd_);
        HGDIOBJ old = SelectObject(dc, owner_.font_);
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(hwnd_, dc);
        SetWindowPos(hwnd_, nullptr, 0, 0, text.empty() ? 0 : r.right, r.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The size first, then the text, then one paint of the whole control:
    // a text painted at the old size and then widened leaves gaps.
    void SetLabelText(const std::wstring& text) {
        if (WindowText(hwnd_) == text) return;
        FitText(text);
        SetWindowTextW(hwnd_, text.c_str());
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

    void ModelChanged(TWidget&) override {
        if (!hwnd_ || fromControl_) return;
        updating_ = true;
        switch (kind_) {
            case Kind::Label:
                SetLabelText(SjisToWideLossy(static_cast<TLabel&>(widget_).Caption()));
                break;
            case Kind::Button:
                SetTextIfDifferent(hwnd_, SjisToWideLossy(static_cast<TButton&>(widget_).Caption()));
                break;
            case Kind::Edit:
                SetTextIfDifferent(hwnd_, SjisToWideLossy(static_cast<TEdit&>(widget_).Text()));
                break;
            case Kind::StatusBar: {
                const std::wstring text = SjisToWideLossy(static_cast<TStatusBar&>(widget_).SimpleText());
                SendMessageW(hwnd_, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(text.c_str()));
                break;
            }
            case Kind::ListBox:
                MirrorList(static_cast<TListBox&>(widget_));
                break;
            case Kind::Panel:
            case Kind::Other:
                break;
        }
        MirrorEnabled();
        updating_ = false;
    }

    void Repaint(TWidget&) override {
        if (hwnd_) UpdateWindow(hwnd_);
    }

    void Focus(TWidget&) override {
        if (hwnd_) SetFocus(hwnd_);
    }

    // A WM_COMMAND notification of the control.
    void Notify(int code) {
        switch (kind_) {
            case Kind::Button:
                if (code == BN_CLICKED) {
                    static_cast<TButton&>(widget_).Click();
                } else if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
                    // The focused button shows as the default one: Enter clicks it.
                    SendMessageW(hwnd_, BM_SETSTYLE, code == BN_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                                 TRUE);
                    widget_.FocusChangedByUser(code == BN_SETFOCUS);
                }
                break;
            case Kind::Edit:
                if (code == EN_CHANGE) {
                    if (!updating_) TakeEditText();
                } else if (code == EN_SETFOCUS || code == EN_KILLFOCUS) {
                    widget_.FocusChangedByUser(code == EN_SETFOCUS);
                }
                break;
            case Kind::ListBox:
                if (code == LBN_SELCHANGE) {
                    TakeListSelection();
                } else if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS) {
                    widget_.FocusChangedByUser(code == LBN_SETFOCUS);
                }
                break;
            default:
                break;
        }
    }

private:
    void MirrorEnabled() {
        const bool enabled = widget_.Enabled();
        if ((IsWindowEnabled(hwnd_) != FALSE) == enabled) return;
        // A disabled control cannot keep the keyboard: pass it on.
        if (!enabled && GetFocus() == hwnd_) {
            HWND next = GetNextDlgTabItem(owner_.hwnd_, hwnd_, FALSE);
            SetFocus(next && next != hwnd_ ? next : owner_.hwnd_);
        }
        EnableWindow(hwnd_, enabled ? TRUE : FALSE);
    }

    void MirrorList(const TListBox& list) {
        const int count = list.Count();
        const LRESULT top = SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0);
        if (list.Items() != shownLines_) ReplaceLines(list.Items());
        if (list.MultiSelect) {
            const int selected = list.SelectedCount();
            if (selected == count || selected == 0) {
                SendMessageW(hwnd_, LB_SETSEL, selected != 0, -1);
            } else {
                for (int i = 0; i < count; ++i) {
                    const bool shown = SendMessageW(hwnd_, LB_GETSEL, i, 0) > 0;
                    if (shown != list.Selected(i)) SendMessageW(hwnd_, LB_SETSEL, list.Selected(i), i);
                }
            }
        } else {
            int current = -1;
            for (int i = 0; i < count && current < 0; ++i)
                if (list.Selected(i)) current = i;
            SendMessageW(hwnd_, LB_SETCURSEL, current, 0);
        }
        // Selecting scrolls to the line; keep the view where it was.
        if (top >= 0 && top < count) SendMessageW(hwnd_, LB_SETTOPINDEX, top, 0);
    }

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

    void TakeListSelection() {
        auto& list = static_cast<TListBox&>(widget_);
        const int count = std::min(list.Count(), static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)));
        fromControl_ = true;
        for (int i = 0; i < count; ++i) {
            const bool selected = SendMessageW(hwnd_, LB_GETSEL, i, 0) > 0;
            if (selected != list.Selected(i)) list.SetSelected(i, selected);
        }
        fromControl_ = false;
    }

    // Typed text goes into the model; a character without a Shift_JIS form
    // is refused: the control gets the model's text back, with a beep.
    void TakeEditText() {
        auto& edit = static_cast<TEdit&>(widget_);
        const std::wstring text = WindowText(hwnd_);
        if (const auto sjis = WideToSjis(text)) {
            if (*sjis == edit.Text()) return;
            fromControl_ = true;
            edit.SetText(*sjis);
            fromControl_ = false;
            return;
        }
        MessageBeep(MB_OK);
        const std::wstring good = SjisToWideLossy(edit.Text());
        DWORD caret = 0;
        SendMessageW(hwnd_, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
        const size_t added = text.size() > good.size() ? text.size() - good.size() : 0;
        const DWORD back = caret > added ? static_cast<DWORD>(caret - added) : 0;
        updating_ = true;
        SetWindowTextW(hwnd_, good.c_str());
        updating_ = false;
        const DWORD at = std::min<DWORD>(back, static_cast<DWORD>(good.size()));
        SendMessageW(hwnd_, EM_SETSEL, at, at);
    }

    Win32FormWindow& owner_;
    TWidget& widget_;
    const Kind kind_;
    const int id_;
    HWND hwnd_ = nullptr;
    std::wstring hint_;
    std::vector<std::string> shownLines_;
    bool updating_ = false;     // the model is being mirrored into the control
    bool fromControl_ = false;  // the control's change is being taken into the model
};

Win32FormWindow::Win32FormWindow(HINSTANCE instance, Win32Application& application, TForm& form)
    : instance_(instance), application_(application), form_(form) {}

Win32FormWindow::~Win32FormWindow() {
    abandoned_ = true;
    if (application_.DialogWindow == hwnd_) application_.DialogWindow = nullptr;
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    if (font_) DeleteObject(font_);
}

void Win32FormWindow::RegisterClasses(HINSTANCE instance) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.style = CS_HREDRAW | CS_VREDRAW;
    form.lpfnWndProc = FormProc;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = kFormClass;
    // The program's icon (resource 1) when there is one.
    form.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    form.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    if (!form.hIcon) form.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    RegisterClassExW(&form);  // fails harmlessly when already registered

    WNDCLASSEXW panel{};
    panel.cbSize = sizeof(panel);
    panel.lpfnWndProc = PanelProc;
    panel.hInstance = instance;
    panel.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    panel.lpszClassName = kPanelClass;
    RegisterClassExW(&panel);
}

int Win32FormWindow::Scale(int value) const { return MulDiv(value, dpi_, 96); }
int Win32FormWindow::Unscale(int value) const { return MulDiv(value, 96, dpi_); }

RECT Win32FormWindow::ScaledBounds(const TWidget& widget) const {
    const TBounds& b = widget.Bounds;
    const int left = Scale(b.Left), top = Scale(b.Top);
    return RECT{left, top, left + Scale(b.Width), top + Scale(b.Height)};
}

bool Win32FormWindow::Create(int showCommand) {
    dpi_ = SystemDpi();
    const TBounds& b = form_.Bounds();
    const std::wstring caption = SjisToWideLossy(form_.Caption());
    hwnd_ = CreateWindowExW(0, kFormClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, Scale(b.Left),
                            Scale(b.Top), Scale(b.Width), Scale(b.Height), nullptr, nullptr, instance_, this);
    if (!hwnd_) return false;
    const int windowDpi = WindowDpi(hwnd_);
    if (windowDpi != dpi_) {
        dpi_ = windowDpi;
        PlaceWindow();
    }
    MakeFont();
    CreateControls();
    OrderTabs();
    CreateTooltips();
    application_.DialogWindow = hwnd_;
    form_.Peer = this;
    for (auto& control : controls_) {
        control->Widget().Peer = control.get();
        control->ModelChanged(control->Widget());
    }
    ready_ = true;
    Layout();
    ShowWindow(hwnd_, showCommand);  // WM_SHOWWINDOW runs StartUp
    if (!hwnd_) return false;        // closed during StartUp
    if (IsWindowVisible(hwnd_)) {
        HWND focus = GetFocus();
        if (!focus || !IsChild(hwnd_, focus)) {
            if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE)) SetFocus(first);
        }
        UpdateWindow(hwnd_);
    }
    return true;
}

void Win32FormWindow::MakeFont() {
    HFONT old = font_;
    const auto name = SjisToWideLossy(form_.FontName);
    font_ = CreateFontW(-Scale(form_.FontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        name.c_str());
    for (auto& control : controls_) control->SetFont(font_);
    if (tooltip_) SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    if (old) DeleteObject(old);
}

void Win32FormWindow::CreateControls() {
    int id = kFirstControlId;
    for (TWidget* widget : form_.Widgets()) {
        HWND parent = widget->Parent ? ControlOf(*widget->Parent) : hwnd_;
        if (!parent) parent = hwnd_;
        auto control = std::make_unique<Control>(*this, *widget, id++);
        control->Create(parent, instance_);
        control->SetFont(font_);
        controls_.push_back(std::move(control));
    }
}

// Within each parent, the controls follow their TabOrder (those without one
// after them, in creation order); the z-order is the tab sequence.
void Win32FormWindow::OrderTabs() {
    std::vector<HWND> parents{hwnd_};
    for (auto& control : controls_)
        if (control->GetKind() == Kind::Panel && control->Hwnd()) parents.push_back(control->Hwnd());
    for (HWND parent : parents) {
        std::vector<Control*> children;
        for (auto& control : controls_)
            if (control->Hwnd() && GetParent(control->Hwnd()) == parent) children.push_back(control.get());
        std::stable_sort(children.begin(), children.end(), [](const Control* a, const Control* b) {
            const int x = a->Widget().TabOrder, y = b->Widget().TabOrder;
            if ((x < 0) != (y < 0)) return y < 0;
            return x < y;
        });
        HWND after = HWND_TOP;
        for (Control* child : children) {
            SetWindowPos(child->Hwnd(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            after = child->Hwnd();
        }
    }
}

void Win32FormWindow::CreateTooltips() {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_,
                               nullptr);
    if (!tooltip_) return;
    SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    for (auto& control : controls_) {
        if (!control->Hwnd() || control->HintText().empty()) continue;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = GetParent(control->Hwnd());
        tool.uId = reinterpret_cast<UINT_PTR>(control->Hwnd());
        tool.hinst = instance_;
        tool.lpszText = const_cast<wchar_t*>(control->HintText().c_str());
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

HWND Win32FormWindow::ControlOf(const TWidget& widget) const {
    for (const auto& control : controls_)
        if (&control->Widget() == &widget) return control->Hwnd();
    return nullptr;
}

Win32FormWindow::Control* Win32FormWindow::FindControl(HWND hwnd, int id) const {
    for (const auto& control : controls_) {
        if (!control->Hwnd()) continue;
        if (hwnd ? control->Hwnd() == hwnd : control->Id() == id) return control.get();
    }
    return nullptr;
}

// As the toolkit aligns: in creation order, top-aligned controls take the
// full width at the top of what is left, bottom-aligned ones at the bottom,
// then client-aligned ones fill the rest. The others keep their bounds.
void Win32FormWindow::Layout() {
    if (!ready_ || !hwnd_) return;
    std::vector<HWND> parents{hwnd_};
    for (auto& control : controls_)
        if (control->GetKind() == Kind::Panel && control->Hwnd()) parents.push_back(control->Hwnd());
    for (HWND parent : parents) {
        RECT area;
        GetClientRect(parent, &area);
        for (TAlign pass : {TAlign::Top, TAlign::Bottom, TAlign::Client, TAlign::None}) {
            for (auto& control : controls_) {
                HWND child = control->Hwnd();
                const TWidget& w = control->Widget();
                if (!child || GetParent(child) != parent || w.Align != pass) continue;
                RECT r = ScaledBounds(w);
                switch (pass) {
                    case TAlign::Top:
                        r = {area.left, area.top, area.right, std::min(area.top + Scale(w.Bounds.Height), area.bottom)};
                        area.top = r.bottom;
                        break;
                    case TAlign::Bottom:
                        r = {area.left, std::max(area.bottom - Scale(w.Bounds.Height), area.top), area.right,
                             area.bottom};
                        area.bottom = r.top;
                        break;
                    case TAlign::Client:
                        r = area;
                        break;
                    case TAlign::None:
                        if (control->GetKind() == Kind::Label && (w.Bounds.Width == 0 || w.Bounds.Height == 0)) {
                            // Its size follows its text.
                            SetWindowPos(child, nullptr, r.left, r.top, 0, 0,
                                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                            control->AutoSize();
                            continue;
                        }
                        break;
                }
                MoveWindow(child, r.left, r.top, std::max(0, static_cast<int>(r.right - r.left)),
                           std::max(0, static_cast<int>(r.bottom - r.top)), TRUE);
            }
        }
    }
}

// The form's bounds at the window's dots per inch; a window that would lie
// off every monitor is moved onto the nearest one, and the model told.
void Win32FormWindow::PlaceWindow() {
    if (!hwnd_) return;
    const TBounds& b = form_.Bounds();
    RECT r{Scale(b.Left), Scale(b.Top), Scale(b.Left) + Scale(b.Width), Scale(b.Top) + Scale(b.Height)};
    bool moved = false;
    if (!MonitorFromRect(&r, MONITOR_DEFAULTTONULL)) {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) {
            const RECT& work = info.rcWork;
            const LONG width = r.right - r.left, height = r.bottom - r.top;
            const LONG left = std::max(work.left, std::min(r.left, work.right - width));
            const LONG top = std::max(work.top, std::min(r.top, work.bottom - height));
            r = {left, top, left + width, top + height};
            moved = true;
        }
    }
    placing_ = true;
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    placing_ = false;
    if (moved) form_.BoundsChangedByUser({Unscale(r.left), Unscale(r.top), b.Width, b.Height});
}

void Win32FormWindow::ReportBounds() {
    if (!hwnd_ || placing_ || !ready_ || IsIconic(hwnd_) || IsZoomed(hwnd_)) return;
    RECT r;
    if (!GetWindowRect(hwnd_, &r)) return;
    form_.BoundsChangedByUser(
        {Unscale(r.left), Unscale(r.top), Unscale(r.right - r.left), Unscale(r.bottom - r.top)});
}

void Win32FormWindow::BoundsChanged(TForm&) { PlaceWindow(); }

void Win32FormWindow::CaptionChanged(TForm& form) {
    if (hwnd_) SetWindowTextW(hwnd_, SjisToWideLossy(form.Caption()).c_str());
}

void Win32FormWindow::AcceptDroppedFiles(TForm&) {
    if (hwnd_) DragAcceptFiles(hwnd_, TRUE);
}

void Win32FormWindow::RequestClose(TForm&) {
    if (hwnd_ && CloseNow()) PostMessageW(hwnd_, kDestroyMessage, 0, 0);
}

bool Win32FormWindow::CloseNow() {
    if (closed_) return true;
    if (!form_.CloseQuery()) return false;
    closed_ = true;
    form_.ShutDown();
    return true;
}

void Win32FormWindow::OnDpiChanged(int dpi, const RECT& suggested) {
    dpi_ = dpi;
    MakeFont();
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
}

// The window goes: the widgets lose their peers (unless the form may be gone
// already), and the message loop is told to end.
void Win32FormWindow::OnDestroy() {
    if (tooltip_) DestroyWindow(tooltip_);
    tooltip_ = nullptr;
    if (application_.DialogWindow == hwnd_) application_.DialogWindow = nullptr;
    if (!abandoned_) {
        for (auto& control : controls_) control->Widget().Peer = nullptr;
        form_.Peer = nullptr;
        PostQuitMessage(0);
    }
}

LRESULT CALLBACK Win32FormWindow::FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Win32FormWindow*>(create->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<Win32FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        for (auto& control : self->controls_) control->Forget();
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

// Panels pass their controls' notifications on to the form.
LRESULT CALLBACK Win32FormWindow::PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        if (HWND root = GetAncestor(hwnd, GA_ROOT); root && root != hwnd)
            return SendMessageW(root, message, wParam, lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Win32FormWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (abandoned_) return DefWindowProcW(hwnd_, message, wParam, lParam);
    switch (message) {
        case WM_SHOWWINDOW:
            if (wParam && ready_ && !shown_) {
                shown_ = true;
                form_.StartUp();
            }
            break;
        case WM_SIZE:
            Layout();
            return 0;
        case WM_WINDOWPOSCHANGED:
            ReportBounds();
            break;  // DefWindowProc sends WM_SIZE and WM_MOVE
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_COMMAND:
            if (ready_) {
                HWND from = reinterpret_cast<HWND>(lParam);
                if (Control* control = FindControl(from, LOWORD(wParam))) control->Notify(HIWORD(wParam));
            }
            return 0;
        case WM_ACTIVATE:
            // Keep the focused control across deactivation, as dialogs do.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd_, focus)) savedFocus_ = focus;
            } else if (savedFocus_ && IsWindow(savedFocus_) && IsChild(hwnd_, savedFocus_)) {
                SetFocus(savedFocus_);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            if (HWND first = savedFocus_ && IsWindow(savedFocus_) ? savedFocus_ : GetNextDlgTabItem(hwnd_, nullptr, FALSE))
                SetFocus(first);
            return 0;
        case WM_DROPFILES: {
            Win32DroppedFiles files(reinterpret_cast<HDROP>(wParam));
            TDropFilesMessage drop{files};
            form_.WMDropFiles(drop);
            return 0;  // the handle is released at the latest here
        }
        case WM_CLOSE:
            if (CloseNow()) DestroyWindow(hwnd_);
            return 0;
        case kDestroyMessage:
            DestroyWindow(hwnd_);
            return 0;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}
