#include "toolkit/win32/printer.h"

#include <winspool.h>

std::optional<std::wstring> Win32Printer::DefaultPrinter() {
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0) return std::nullopt;
    std::wstring name(size, L'\0');
    if (!GetDefaultPrinterW(name.data(), &size)) return std::nullopt;
    name.resize(wcsnlen(name.c_str(), name.size()));
    if (name.empty()) return std::nullopt;
    return name;
}

bool Win32Printer::HasPrinter() { return DefaultPrinter().has_value(); }

std::string Win32Printer::PrinterName() {
    const auto name = DefaultPrinter();
    return name ? WideToSjisLossy(*name) : std::string();
}

int Win32Printer::DeviceCaps(TDeviceCap cap) {
    const auto name = DefaultPrinter();
    if (!name) return 0;
    HDC dc = CreateDCW(L"WINSPOOL", name->c_str(), nullptr, nullptr);
    if (!dc) return 0;
    const int value = GetDeviceCaps(dc, static_cast<int>(cap));
    DeleteDC(dc);
    return value;
}
