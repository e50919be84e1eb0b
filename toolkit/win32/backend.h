// The Win32 backend: one of each Windows service, and the form's window with
// a real control per model widget.
//
//   Win32Backend backend(hInstance);          // declare before the form
//   MainWindow form(backend.Services());
//   backend.CreateFormWindow(form, SW_SHOW);  // controls, peers, show -> StartUp
//   HWND list = backend.Handle(form.SheetList);
//   return backend.Run();                     // until the window is gone
//
// The window and its controls follow the models: texts and captions, enabled
// states, list lines and per-line selection, the status text, the form's
// bounds and caption. What the user does comes back into the models: typing
// (EN_CHANGE), list selection (LBN_SELCHANGE), focus, clicks (BN_CLICKED ->
// TButton::Click), moving and sizing (TForm::BoundsChangedByUser, 96-dpi
// units), closing (WM_CLOSE -> CloseQuery, ShutDown, DestroyWindow) and
// dropping files (WM_DROPFILES -> TForm::WMDropFiles).
#pragma once

#include "toolkit/win32/wide_text.h"

#include <memory>

#include "toolkit/form.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"
#include "toolkit/win32/application.h"
#include "toolkit/win32/dialogs.h"
#include "toolkit/win32/dropped_files.h"
#include "toolkit/win32/file_locks.h"
#include "toolkit/win32/keyboard.h"
#include "toolkit/win32/page_printer.h"
#include "toolkit/win32/printer.h"
#include "toolkit/win32/registry.h"
#include "toolkit/win32/shell.h"

class Win32FormWindow;

class Win32Backend {
public:
    // Registers the window classes (once per process).
    explicit Win32Backend(HINSTANCE instance);
    // Destroys a window still open, without calling into the form (which may
    // already be gone).
    ~Win32Backend();
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    Win32Application Application;
    Win32Printer Printer;
    Win32Registry Registry;
    Win32Shell Shell;
    Win32Keyboard Keyboard;
    Win32Dialogs Dialogs;
    Win32FileLocks Locks;
    Win32PagePrinter PagePrinter;

    TServices Services();

    // Creates the form's window and a control per widget of form.Widgets(),
    // attaches the peers and shows the window with showCommand; the first
    // show runs form.StartUp(). One open form per backend (after its
    // window is gone another may be made). Returns the window, nullptr when
    // it could not be created.
    HWND CreateFormWindow(TForm& form, int showCommand);

    // The form's window; nullptr before CreateFormWindow and once destroyed.
    HWND FormHandle() const;
    // The control of a widget; nullptr for an unknown widget or once the
    // window is destroyed.
    HWND Handle(const TWidget& widget) const;
    // The tooltip control that carries the widgets' hints.
    HWND TooltipHandle() const;
    // The font set on every control.
    HFONT Font() const;
    // Dots per inch the window is laid out for (96 = designed size).
    int Dpi() const;

    // Runs the message loop until the form's window is destroyed (or
    // WM_QUIT arrives); returns WM_QUIT's exit code, 0 when the loop ended
    // with the window. The WM_QUIT the window posts when destroyed is taken
    // from the queue, so a test can create another window afterwards.
    int Run();

private:
    HINSTANCE instance_;
    std::unique_ptr<Win32FormWindow> window_;
};
