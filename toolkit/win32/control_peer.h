// The Win32 peers of the model widgets: one class per kind of widget, all of
// one shape, made by MakeControlPeer (peer_factory.h).
//
//   std::unique_ptr<Win32ControlPeer> peer = MakeControlPeer(widget);
//   peer->Create({parent, instance, id, bounds, font});
//   widget.Peer = peer.get();
//   peer->ModelChanged(widget);
//
// - ModelChanged pushes the model's state into the control (texts, lines,
//   selection, check state, enabled). A peer never echoes back what it has
//   just taken from the control.
// - Notify(code) turns the control's WM_COMMAND notifications into model
//   changes (typing, selection, check state, focus) or events (clicks).
// - Place(bounds, sizedByContent) moves the control where the layout put it
//   (toolkit/layout.h); only the peer can measure its content.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <string>

#include "toolkit/widgets.h"

class Win32ControlPeer : public IWidgetPeer {
public:
    struct CreateArgs {
        HWND Parent = nullptr;
        HINSTANCE Instance = nullptr;
        int Id = 0;      // the control id of its WM_COMMAND notifications
        TBounds Bounds;  // in the parent's pixels
        HFONT Font = nullptr;
    };

    explicit Win32ControlPeer(TWidget& widget) : widget_(widget) {}
    Win32ControlPeer(const Win32ControlPeer&) = delete;
    Win32ControlPeer& operator=(const Win32ControlPeer&) = delete;

    // Makes the control (a child of args.Parent); false when that failed.
    bool Create(const CreateArgs& args);

    TWidget& Widget() const { return widget_; }
    HWND Hwnd() const { return hwnd_; }
    int Id() const { return id_; }
    // The control is gone with its window: no more calls into it.
    void Forget() { hwnd_ = nullptr; }
    // The widget's hint as the tooltip shows it; empty: no tooltip.
    const std::wstring& HintText() const { return hint_; }
    void SetFont(HFONT font);

    virtual void Place(const TBounds& bounds, bool sizedByContent);
    virtual void Notify(int /*code*/) {}

    // IWidgetPeer
    void ModelChanged(TWidget& widget) final;
    void Repaint(TWidget&) override;
    void Focus(TWidget&) override;

protected:
    struct ControlClass {
        const wchar_t* Name;
        DWORD Style;  // beyond WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
        DWORD ExStyle;
    };
    virtual ControlClass Class() const = 0;
    // Runs once the control exists.
    virtual void Created() {}
    // Runs after the control was given another font (WM_SETFONT).
    virtual void FontChanged() {}
    // Pushes the model's state (the enabled state apart) into the control.
    virtual void Mirror() = 0;

    // Takes a change of the control into the model without mirroring it back.
    template <class Take>
    void FromControl(Take&& take) {
        fromControl_ = true;
        take();
        fromControl_ = false;
    }
    // The font the form gave the control (nullptr: the system's).
    HFONT Font() const { return font_; }
    // True while Mirror runs: notifications the control sends then are ours.
    bool Mirroring() const { return mirroring_; }

    HWND hwnd_ = nullptr;

private:
    void MirrorEnabled();

    TWidget& widget_;
    int id_ = 0;
    HFONT font_ = nullptr;
    std::wstring hint_;
    bool mirroring_ = false;
    bool fromControl_ = false;
};

// A window's text, and setting it only when it differs (no flicker, no
// change notification for nothing).
std::wstring ControlText(HWND hwnd);
void SetControlTextIfDifferent(HWND hwnd, const std::wstring& text);
