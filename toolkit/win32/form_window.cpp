/*
 * Runs one top-level window as the view of a TForm: window messages become calls on the form and
 * its control peers, and calls on the IFormPeer methods become changes to the window. Create
 * builds everything and then sets ready_, before which commands, layout and bounds reports are
 * ignored. Model bounds count 96 units to the inch and pass through dpi_ on the way to pixels and
 * back. A close asks the form first; WM_DESTROY then detaches the peers and WM_NCDESTROY clears
 * the handles.
 */
#include "toolkit/win32/form_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "toolkit/layout.h"
#include "toolkit/win32/application.h"
#include "toolkit/win32/control_peers.h"
#include "toolkit/win32/dropped_files.h"
#include "toolkit/win32/dpi.h"
#include "toolkit/win32/font_choice.h"

namespace {

constexpr wchar_t kFormClass[] = L"MulsheetForm";
// Destroys the window after a close asked from inside a handler.
constexpr UINT kDestroyMessage = WM_APP + 1;
// Control ids start above IDOK and IDCANCEL, which the dialog keys send.
constexpr int kFirstControlId = 100;

}  // namespace

Win32FormWindow::Win32FormWindow(HINSTANCE instance, Win32Application& application, TForm& form)
    : instance_(instance), application_(application), form_(form) {}

Win32FormWindow::~Win32FormWindow() {
    // Set before DestroyWindow, which sends its messages synchronously: OnMessage then hands them
    // to DefWindowProcW, so OnDestroy does not run and neither the form nor its widgets are
    // touched. That is also why DialogWindow is cleared here.
    abandoned_ = true;
    if (application_.DialogWindow == hwnd_) application_.DialogWindow = nullptr;
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    // Deleted after the window, so that no control is left drawing with a dead font.
    if (font_) DeleteObject(font_);
}

void Win32FormWindow::RegisterClasses(HINSTANCE instance) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.style = CS_HREDRAW | CS_VREDRAW;
    form.lpfnWndProc = FormProc;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A window class takes a system colour in place of a brush as the colour's index plus one.
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = kFormClass;
    // The program's icon (resource 1) when there is one.
    form.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    form.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    if (!form.hIcon) form.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    RegisterClassExW(&form);  // fails harmlessly when already registered

    RegisterControlClasses(instance);
}

// MulDiv rounds to the nearest: at 144 dots per inch 100 becomes 150, and 101 (151.5) becomes 152.
int Win32FormWindow::Scale(int value) const { return MulDiv(value, dpi_, 96); }
int Win32FormWindow::Unscale(int value) const { return MulDiv(value, 96, dpi_); }

bool Win32FormWindow::Create(int showCommand) {
    // Every peer first: a widget without a control stops here, before any
    // window exists.
    controls_.clear();
    for (TWidget* widget : form_.Widgets()) controls_.push_back(MakeControlPeer(*widget));
    // Only a first value, needed to size the window before it exists; the window's own figure
    // replaces it below if the two differ.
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
    // The order matters: controls are created with font_, and the tab order and the tooltips need
    // the controls' handles.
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
    // Opens the gates in Layout, ReportBounds and OnMessage. It has to precede ShowWindow, or
    // WM_SHOWWINDOW would pass without running StartUp.
    ready_ = true;
    Layout();
    ShowWindow(hwnd_, showCommand);  // WM_SHOWWINDOW runs StartUp
    // WM_NCDESTROY clears hwnd_ if the window was destroyed while it was being shown. A close
    // through RequestClose only posts its message, so until that is handled the handle stays set
    // and Create goes on.
    if (!hwnd_) return false;        // closed during StartUp
    if (IsWindowVisible(hwnd_)) {
        HWND focus = GetFocus();
        // A control that was given the focus during StartUp keeps it; otherwise the first tab stop
        // gets it.
        if (!focus || !IsChild(hwnd_, focus)) {
            if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE)) SetFocus(first);
        }
        UpdateWindow(hwnd_);
    }
    return true;
}

void Win32FormWindow::MakeFont() {
    HFONT old = font_;
    // Chosen once; a later change of dots per inch remakes the font at a new size with the same
    // face.
    if (fontFace_.empty()) fontFace_ = ChooseFontFace(SjisToWideLossy(form_.FontName));
    // The negative height asks for the height of the characters, without the internal leading that
    // a positive cell height would include.
    font_ = CreateFontW(-Scale(form_.FontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        fontFace_.c_str());
    for (auto& control : controls_) control->SetFont(font_);
    if (tooltip_) SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    // The old font goes last, as the controls and the tooltip use it until WM_SETFONT has given
    // them the new one.
    if (old) DeleteObject(old);
}

std::vector<TPlacement> Win32FormWindow::Arrange() const {
    RECT client{0, 0, 0, 0};
    GetClientRect(hwnd_, &client);
    return ArrangeWidgets(form_.Widgets(), {client.right - client.left, client.bottom - client.top}, dpi_);
}

void Win32FormWindow::CreateControls() {
    const std::vector<TPlacement> placements = Arrange();
    for (size_t i = 0; i < controls_.size(); ++i) {
        const TWidget& widget = controls_[i]->Widget();
        // The parent's control must exist already, so a holder has to come before its children in
        // form_.Widgets(). If its handle is still null, the child is put directly on the form.
        HWND parent = widget.Parent ? ControlOf(*widget.Parent) : hwnd_;
        controls_[i]->Create(
            {parent ? parent : hwnd_, instance_, kFirstControlId + static_cast<int>(i), placements[i].Bounds, font_});
    }
}

// The form and every widget that holds others.
std::vector<HWND> Win32FormWindow::Parents() const {
    std::vector<HWND> parents{hwnd_};
    for (const auto& control : controls_) {
        const TWidget* parent = control->Widget().Parent;
        HWND hwnd = parent ? ControlOf(*parent) : nullptr;
        // A holder with several children is listed once, so OrderTabs sorts each group a single
        // time.
        if (hwnd && std::find(parents.begin(), parents.end(), hwnd) == parents.end()) parents.push_back(hwnd);
    }
    return parents;
}

// Within each parent, the controls follow their TabOrder (those without one
// after them, in creation order); the z-order is the tab sequence.
void Win32FormWindow::OrderTabs() {
    for (HWND parent : Parents()) {
        std::vector<Win32ControlPeer*> children;
        for (auto& control : controls_)
            if (control->Hwnd() && GetParent(control->Hwnd()) == parent) children.push_back(control.get());
        // Equal orders keep their creation order because the sort is stable: orders 2, -1, 0, -1
        // end up as 0, 2, -1, -1.
        std::stable_sort(children.begin(), children.end(), [](const Win32ControlPeer* a, const Win32ControlPeer* b) {
            const int x = a->Widget().TabOrder, y = b->Widget().TabOrder;
            // When just one of the two is negative, the other goes first.
            if ((x < 0) != (y < 0)) return y < 0;
            return x < y;
        });
        HWND after = HWND_TOP;
        for (Win32ControlPeer* child : children) {
            // Each control is inserted right behind the one before it, so the finished z-order
            // runs from the first tab position to the last.
            SetWindowPos(child->Hwnd(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            after = child->Hwnd();
        }
    }
}

void Win32FormWindow::CreateTooltips() {
    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_, nullptr);
    if (!tooltip_) return;
    SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    for (auto& control : controls_) {
        if (!control->Hwnd() || control->HintText().empty()) continue;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // With TTF_IDISHWND the tool is the control's window itself, named in uId; TTF_SUBCLASS
        // lets the tooltip watch that window's mouse messages, so nothing has to be relayed to it.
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

Win32ControlPeer* Win32FormWindow::FindControl(HWND hwnd, int id) const {
    for (const auto& control : controls_) {
        if (!control->Hwnd()) continue;
        // A given handle alone decides; the id counts only when the message carries no handle.
        if (hwnd ? control->Hwnd() == hwnd : control->Id() == id) return control.get();
    }
    return nullptr;
}

// The controls go where the portable layout puts them (toolkit/layout.h).
void Win32FormWindow::Layout() {
    if (!ready_ || !hwnd_) return;
    const std::vector<TPlacement> placements = Arrange();
    for (size_t i = 0; i < controls_.size() && i < placements.size(); ++i)
        controls_[i]->Place(placements[i].Bounds, placements[i].SizedByContent);
}

// The form's bounds at the window's dots per inch; a window that would lie
// off every monitor is moved onto the nearest one, and the model told.
void Win32FormWindow::PlaceWindow() {
    if (!hwnd_) return;
    const TBounds& b = form_.Bounds();
    // The size is scaled by itself, not as a difference of scaled edges, so it does not vary with
    // the position. At 144 dots per inch Left 1 and Width 101 give 2 and 152; scaling the right
    // edge 102 to 153 would leave a width of 151.
    RECT r{Scale(b.Left), Scale(b.Top), Scale(b.Left) + Scale(b.Width), Scale(b.Top) + Scale(b.Height)};
    bool moved = false;
    if (!MonitorFromRect(&r, MONITOR_DEFAULTTONULL)) {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) {
            const RECT& work = info.rcWork;
            const LONG width = r.right - r.left, height = r.bottom - r.top;
            // On a work area from 0 to 1920, a window 800 wide at 3000 moves to 1120. The max
            // comes last, so a window larger than the work area keeps its left and top edges in
            // view.
            const LONG left = std::max(work.left, std::min(r.left, work.right - width));
            const LONG top = std::max(work.top, std::min(r.top, work.bottom - height));
            r = {left, top, left + width, top + height};
            moved = true;
        }
    }
    // SetWindowPos sends WM_WINDOWPOSCHANGED before it returns; without the flag ReportBounds
    // would write the rounded pixels back into the model as if the user had moved the window.
    placing_ = true;
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    placing_ = false;
    // Only the position changed, so the model's own width and height go back without a trip
    // through pixels.
    if (moved) form_.BoundsChangedByUser({Unscale(r.left), Unscale(r.top), b.Width, b.Height});
}

void Win32FormWindow::ReportBounds() {
    // A minimized or maximized window reports nothing, so the model keeps the last normal bounds.
    if (!hwnd_ || placing_ || !ready_ || IsIconic(hwnd_) || IsZoomed(hwnd_)) return;
    RECT r;
    if (!GetWindowRect(hwnd_, &r)) return;
    form_.BoundsChangedByUser({Unscale(r.left), Unscale(r.top), Unscale(r.right - r.left), Unscale(r.bottom - r.top)});
}

void Win32FormWindow::BoundsChanged(TForm&) { PlaceWindow(); }

void Win32FormWindow::CaptionChanged(TForm& form) {
    if (hwnd_) SetWindowTextW(hwnd_, SjisToWideLossy(form.Caption()).c_str());
}

void Win32FormWindow::AcceptDroppedFiles(TForm&) {
    if (hwnd_) DragAcceptFiles(hwnd_, TRUE);
}

namespace {
constexpr UINT_PTR kFormTimer = 1;
}  // namespace

void Win32FormWindow::SetTimer(TForm&, int milliseconds) {
    if (!hwnd_) return;
    // Setting the timer again under the same id replaces the running one; zero or less stops it.
    if (milliseconds > 0)
        ::SetTimer(hwnd_, kFormTimer, static_cast<UINT>(milliseconds), nullptr);
    else
        KillTimer(hwnd_, kFormTimer);
}

// The wait cursor at once, as the handler that made the form busy keeps the
// message loop from asking for one (WM_SETCURSOR); afterwards the cursor of
// whatever lies under the mouse, asked as a move of the mouse would.
void Win32FormWindow::BusyChanged(TForm& form) {
    if (!hwnd_) return;
    if (form.Busy()) {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
        return;
    }
    POINT at{};
    HWND under = GetCursorPos(&at) ? WindowFromPoint(at) : nullptr;
    if (under && GetAncestor(under, GA_ROOT) == hwnd_) {
        // WM_SETCURSOR carries the hit-test code in its low word, so the window under the mouse is
        // asked for that first.
        const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
        SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
    } else {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    }
}

void Win32FormWindow::RequestClose(TForm&) {
    if (hwnd_ && CloseNow()) PostMessageW(hwnd_, kDestroyMessage, 0, 0);
}

bool Win32FormWindow::CloseNow() {
    if (closed_) return true;
    if (!form_.CloseQuery()) return false;
    // Set before ShutDown, so that a close asked from inside it does not run CloseQuery and
    // ShutDown a second time. A refused CloseQuery leaves the flag clear, and the next close asks
    // again.
    closed_ = true;
    form_.ShutDown();
    return true;
}

void Win32FormWindow::OnDpiChanged(int dpi, const RECT& suggested) {
    // First, because MakeFont and the messages sent by SetWindowPos already convert with it.
    dpi_ = dpi;
    MakeFont();
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // No WM_SIZE arrives when the suggested size equals the present one, yet the controls still
    // need their places at the new scale.
    Layout();
}

void Win32FormWindow::MinimumTrackSize(MINMAXINFO& info) const {
    if (IsIconic(hwnd_)) return;
    const TSize least = MinimumClientSize(form_.Widgets(), dpi_);
    // The frame (borders, title bar) as the window has it now.
    RECT window{}, client{};
    if (!GetWindowRect(hwnd_, &window) || !GetClientRect(hwnd_, &client)) return;
    // A client rectangle starts at 0,0, so its right edge is its width. A window 816 wide with a
    // client width of 800 has a frame of 16, and a least client width of 300 then gives 316.
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;
    info.ptMinTrackSize.x = std::max<LONG>(info.ptMinTrackSize.x, least.Width + frameWidth);
    info.ptMinTrackSize.y = std::max<LONG>(info.ptMinTrackSize.y, least.Height + frameHeight);
}

// The window goes: the widgets lose their peers (unless the form may be gone
// already), and the message loop is told to end.
void Win32FormWindow::OnDestroy() {
    if (tooltip_) DestroyWindow(tooltip_);
    tooltip_ = nullptr;
    if (application_.DialogWindow == hwnd_) application_.DialogWindow = nullptr;
    if (!abandoned_) {
        // From here on, changes to the widgets no longer reach controls that are about to vanish.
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
        // Stored here because messages arrive, and use hwnd_, before CreateWindowExW returns.
        self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<Win32FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE, such as the first WM_GETMINMAXINFO, find no object
    // yet.
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The last message a window gets. The children are gone by now, so their peers drop their
    // handles, and the null hwnd_ turns later peer calls on this object into no-ops.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        for (auto& control : self->controls_) control->Forget();
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

LRESULT Win32FormWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (abandoned_) return DefWindowProcW(hwnd_, message, wParam, lParam);
    switch (message) {
        case WM_SHOWWINDOW:
            if (wParam && ready_ && !shown_) {
                // Set before the call, so that hiding and showing the window within StartUp does
                // not start it twice.
                shown_ = true;
                form_.StartUp();
            }
            break;
        case WM_SIZE: Layout(); return 0;
        case WM_WINDOWPOSCHANGED: ReportBounds(); break;  // DefWindowProc sends WM_SIZE and WM_MOVE
        case WM_GETMINMAXINFO:
            if (ready_) {
                MinimumTrackSize(*reinterpret_cast<MINMAXINFO*>(lParam));
                return 0;
            }
            break;
        case WM_DPICHANGED: OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
        case WM_COMMAND:
            if (ready_) {
                HWND from = reinterpret_cast<HWND>(lParam);
                if (Win32ControlPeer* control = FindControl(from, LOWORD(wParam))) control->Notify(HIWORD(wParam));
            }
            return 0;
        case WM_ACTIVATE:
            // Keep the focused control across deactivation, as dialogs do.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                // If no child has the focus, the control remembered earlier is kept.
                if (focus && IsChild(hwnd_, focus)) savedFocus_ = focus;
            } else if (savedFocus_ && IsWindow(savedFocus_) && IsChild(hwnd_, savedFocus_)) {
                SetFocus(savedFocus_);
                // DefWindowProcW would move the focus to the form itself.
                return 0;
            }
            break;
        case WM_SETFOCUS:
            // The form does not keep the focus while a control can take it: the remembered one if
            // it still exists, else the first tab stop.
            if (HWND first =
                    savedFocus_ && IsWindow(savedFocus_) ? savedFocus_ : GetNextDlgTabItem(hwnd_, nullptr, FALSE))
                SetFocus(first);
            return 0;
        case WM_SETCURSOR:
            // Over the window and every control while the form is busy.
            if (form_.Busy()) {
                SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
                return TRUE;
            }
            break;
        case WM_TIMER:
            if (wParam == kFormTimer) {
                form_.Timer();
                return 0;
            }
            break;
        case WM_DROPFILES: {
            Win32DroppedFiles files(reinterpret_cast<HDROP>(wParam));
            TDropFilesMessage drop{files};
            form_.WMDropFiles(drop);
            return 0;  // the handle is released at the latest here
        }
        case WM_CLOSE:
            // Returning without DefWindowProcW matters when the form refuses, since the default
            // handling of WM_CLOSE destroys the window.
            if (CloseNow()) DestroyWindow(hwnd_);
            return 0;
        case kDestroyMessage: DestroyWindow(hwnd_); return 0;
        case WM_DESTROY: OnDestroy(); return 0;
        default: break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}
