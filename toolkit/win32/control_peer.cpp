/*
 * Does the work the control peers share: creating the control, its font, place and focus, and
 * bringing the model's state into it. Create asks the derived class for its window class and
 * style; ModelChanged calls its Mirror, then settles the enabled state. Two flags keep the
 * directions apart: fromControl_ stops a change just taken from the control from being written
 * back, and mirroring_ marks notifications the peer itself causes.
 */
#include "toolkit/win32/control_peer.h"

#include <algorithm>

std::wstring ControlText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), length + 1);
    // The reported length can exceed the real one, so the string is cut to what was copied; this
    // also drops the place kept for the closing zero.
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

void SetControlTextIfDifferent(HWND hwnd, const std::wstring& text) {
    if (ControlText(hwnd) != text) SetWindowTextW(hwnd, text.c_str());
}

bool Win32ControlPeer::Create(const CreateArgs& args) {
    const ControlClass c = Class();
    id_ = args.Id;
    const TBounds& b = args.Bounds;
    hwnd_ = CreateWindowExW(c.ExStyle, c.Name, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | c.Style, b.Left, b.Top,
                            b.Width, b.Height, args.Parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.Id)),
                            args.Instance, nullptr);
    if (!hwnd_) return false;
    // FontChanged runs from here, before Created, so an override of it cannot count on what
    // Created sets up.
    SetFont(args.Font);
    if (widget_.ShowHint) hint_ = SjisToWideLossy(widget_.Hint);
    Created();
    return true;
}

void Win32ControlPeer::SetFont(HFONT font) {
    if (!hwnd_) return;
    font_ = font;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    FontChanged();
}

void Win32ControlPeer::Place(const TBounds& b, bool) {
    if (hwnd_) MoveWindow(hwnd_, b.Left, b.Top, b.Width, b.Height, TRUE);
}

void Win32ControlPeer::ModelChanged(TWidget&) {
    if (!hwnd_ || fromControl_) return;
    mirroring_ = true;
    Mirror();
    MirrorEnabled();
    mirroring_ = false;
}

void Win32ControlPeer::Repaint(TWidget&) {
    if (hwnd_) UpdateWindow(hwnd_);
}

void Win32ControlPeer::Focus(TWidget&) {
    if (hwnd_) SetFocus(hwnd_);
}

void Win32ControlPeer::MirrorEnabled() {
    const bool enabled = widget_.Enabled();
    if ((IsWindowEnabled(hwnd_) != FALSE) == enabled) return;
    // A disabled control cannot keep the keyboard: pass it on.
    if (!enabled && GetFocus() == hwnd_) {
        HWND top = GetAncestor(hwnd_, GA_ROOT);
        HWND next = GetNextDlgTabItem(top, hwnd_, FALSE);
        // With no other tab stop the search can return this same control; the top window takes the
        // focus then.
        SetFocus(next && next != hwnd_ ? next : top);
    }
    EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}
