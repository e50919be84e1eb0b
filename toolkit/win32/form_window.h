// The form's window and the controls that mirror its widgets: one peer per
// widget, made by the factory of control_peers.h (see control_peer.h for
// their shape), placed where toolkit/layout.h puts them.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <memory>
#include <string>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/layout.h"
#include "toolkit/widgets.h"
#include "toolkit/win32/control_peer.h"

class Win32Application;

class Win32FormWindow : public IFormPeer {
public:
    Win32FormWindow(HINSTANCE instance, Win32Application& application, TForm& form);
    // Destroys a window still open without calling into the form.
    ~Win32FormWindow() override;
    Win32FormWindow(const Win32FormWindow&) = delete;
    Win32FormWindow& operator=(const Win32FormWindow&) = delete;

    // Registers the window classes of the form and its controls (once).
    static void RegisterClasses(HINSTANCE instance);

    // Creates the window and the controls, attaches the peers and shows the
    // window (the first show runs StartUp). False when it failed; throws
    // std::invalid_argument for a widget of a kind without a control.
    bool Create(int showCommand);

    const TForm& Form() const { return form_; }
    HWND Handle() const { return hwnd_; }
    HWND ControlOf(const TWidget& widget) const;
    HWND Tooltip() const { return tooltip_; }
    HFONT Font() const { return font_; }
    int Dpi() const { return dpi_; }

    // IFormPeer
    void BoundsChanged(TForm& form) override;
    void CaptionChanged(TForm& form) override;
    void AcceptDroppedFiles(TForm& form) override;
    // CloseQuery and ShutDown run at once; the window is destroyed from the
    // message queue, since a control's click may be on the stack.
    void RequestClose(TForm& form) override;
    void SetTimer(TForm& form, int milliseconds) override;
    void BusyChanged(TForm& form) override;
    void Realign(TForm&) override { Layout(); }

private:
    static LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void OrderTabs();
    void CreateTooltips();
    void MakeFont();
    // Where the widgets land in the window's client area now.
    std::vector<TPlacement> Arrange() const;
    std::vector<HWND> Parents() const;
    // Moves the controls where Arrange puts them.
    void Layout();
    void PlaceWindow();
    void ReportBounds();
    bool CloseNow();
    void OnDpiChanged(int dpi, const RECT& suggested);
    // The least window size at which every control keeps its minimum.
    void MinimumTrackSize(MINMAXINFO& info) const;
    void OnDestroy();
    Win32ControlPeer* FindControl(HWND hwnd, int id) const;

    int Scale(int value) const;
    int Unscale(int value) const;

    HINSTANCE instance_;
    Win32Application& application_;
    TForm& form_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    HFONT font_ = nullptr;
    std::wstring fontFace_;  // the designed face, or an installed Japanese one in its place
    int dpi_ = 96;
    std::vector<std::unique_ptr<Win32ControlPeer>> controls_;  // in the order of form_.Widgets()
    HWND savedFocus_ = nullptr;
    bool ready_ = false;      // controls made, peers attached
    bool shown_ = false;      // StartUp has run
    bool closed_ = false;     // ShutDown has run
    bool abandoned_ = false;  // the backend goes away: no calls into the form
    bool placing_ = false;    // the program itself moves the window
};
