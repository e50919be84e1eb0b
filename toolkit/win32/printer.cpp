/*
 * Answers questions about the system's default printer and reads capabilities from a device
 * context. Nothing is kept between calls: each looks the default printer up again, so a changed
 * default shows at the next call.
 */
#include "toolkit/win32/printer.h"

#include <winspool.h>

std::optional<std::wstring> Win32Printer::DefaultPrinter() {
    DWORD size = 0;
    // Without a buffer this call only stores the length needed, terminating null included.
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0) return std::nullopt;
    std::wstring name(size, L'\0');
    if (!GetDefaultPrinterW(name.data(), &size)) return std::nullopt;
    // Drops the terminator that size counted: "ABC" comes with size 4 and is cut to 3.
    name.resize(wcsnlen(name.c_str(), name.size()));
    if (name.empty()) return std::nullopt;
    return name;
}

bool Win32Printer::HasPrinter() { return DefaultPrinter().has_value(); }

std::string Win32Printer::PrinterName() {
    const auto name = DefaultPrinter();
    return name ? WideToSjisLossy(*name) : std::string();
}

namespace {
int GdiCapIndex(TDeviceCap cap) {
    switch (cap) {
        case CapHorzRes: return HORZRES;
        case CapVertRes: return VERTRES;
        case CapLogPixelsX: return LOGPIXELSX;
        case CapLogPixelsY: return LOGPIXELSY;
        case CapPhysicalWidth: return PHYSICALWIDTH;
        case CapPhysicalHeight: return PHYSICALHEIGHT;
        case CapPhysicalOffsetX: return PHYSICALOFFSETX;
        case CapPhysicalOffsetY: return PHYSICALOFFSETY;
    }
    // Not 0, which is itself a valid GDI index (DRIVERVERSION).
    return -1;
}
}  // namespace

int DeviceCapsOf(HDC dc, TDeviceCap cap) {
    const int index = GdiCapIndex(cap);
    return dc && index >= 0 ? GetDeviceCaps(dc, index) : 0;
}

int Win32Printer::DeviceCaps(TDeviceCap cap) {
    const auto name = DefaultPrinter();
    if (!name) return 0;
    // With no DEVMODE the driver's default settings apply, so sizes are those of its default paper
    // and orientation.
    HDC dc = CreateDCW(L"WINSPOOL", name->c_str(), nullptr, nullptr);
    if (!dc) return 0;
    const int value = DeviceCapsOf(dc, cap);
    DeleteDC(dc);
    return value;
}
