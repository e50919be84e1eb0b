// The system's default printer: its name and the capabilities of its device
// context.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <optional>
#include <string>

#include "toolkit/services.h"

// A capability of a device context by GetDeviceCaps; 0 without a context.
int DeviceCapsOf(HDC dc, TDeviceCap cap);

class Win32Printer : public IPrinter {
public:
    // True when GetDefaultPrinterW names a printer.
    bool HasPrinter() override;
    // The default printer's name in Shift_JIS (characters without a form
    // shown as "?"); empty without a printer.
    std::string PrinterName() override;
    // GetDeviceCaps on CreateDCW(L"WINSPOOL", name); 0 without a printer or
    // when its device context cannot be made.
    int DeviceCaps(TDeviceCap cap) override;

    // The default printer's name as Windows gives it; nullopt without one.
    static std::optional<std::wstring> DefaultPrinter();
};
