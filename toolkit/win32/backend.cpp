/*
 * Ties one form's native window to the toolkit services and runs its message loop. The constructor
 * registers the window classes and hands out a lookup from form to window; CreateFormWindow then
 * fills window_, which the lookup, the accessors and Run all consult. Once the window is destroyed
 * its handle reads as null, which ends Run and lets CreateFormWindow make another.
 */
#include "toolkit/win32/backend.h"

#include "toolkit/win32/form_window.h"

Win32Backend::Win32Backend(HINSTANCE instance) : Dialogs(Application), instance_(instance) {
    Win32FormWindow::RegisterClasses(instance_);
    // Reads window_ at each call, so it can be installed before a window exists. A null form means
    // the current window; a form other than the one shown gets nullptr.
    auto windowOf = [this](const TForm* form) -> HWND {
        if (!window_) return nullptr;
        if (form && form != &window_->Form()) return nullptr;
        return window_->Handle();
    };
    Shell.WindowOf = windowOf;
    Dialogs.WindowOf = windowOf;
    PagePrinter.WindowOf = windowOf;
}

// Defaulted here, where Win32FormWindow is a complete type, as the unique_ptr needs to delete it.
Win32Backend::~Win32Backend() = default;

TServices Win32Backend::Services() {
    return TServices{Application, Printer, Registry, Shell, Keyboard, Dialogs, Locks, PagePrinter};
}

HWND Win32Backend::CreateFormWindow(TForm& form, int showCommand) {
    if (FormHandle()) return nullptr;  // one open form per backend
    window_ = std::make_unique<Win32FormWindow>(instance_, Application, form);
    if (!window_->Create(showCommand)) return nullptr;
    return window_->Handle();
}

HWND Win32Backend::FormHandle() const { return window_ ? window_->Handle() : nullptr; }

HWND Win32Backend::Handle(const TWidget& widget) const { return window_ ? window_->ControlOf(widget) : nullptr; }

HWND Win32Backend::TooltipHandle() const { return window_ ? window_->Tooltip() : nullptr; }

HFONT Win32Backend::Font() const { return window_ ? window_->Font() : nullptr; }

int Win32Backend::Dpi() const { return window_ ? window_->Dpi() : 96; }

int Win32Backend::Run() {
    MSG msg;
    // Asked again before each wait, since dispatching a message can destroy the window.
    while (FormHandle()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) return -1;
        if (got == 0) return static_cast<int>(msg.wParam);
        DispatchOneMessage(FormHandle(), msg);
    }
    // The window is gone: take the WM_QUIT it posted.
    if (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return static_cast<int>(msg.wParam);
    return 0;
}
