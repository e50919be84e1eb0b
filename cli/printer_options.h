// The printer options shared by print, preview, check and export:
// --printer-name NAME and --printer-caps DPI,PAPERW,PAPERH,OFFX,OFFY,PAGEW,PAGEH.
#pragma once

#include <optional>
#include <string>

#include "toolkit/headless/printer.h"

struct ParsedArgs;

// The capabilities --printer-caps gives; throws CliError for a bad value.
HeadlessPrinterCaps ParseCaps(const std::string& text);
// The printer the options name: --printer-caps, else the CUPS default, else
// the stated default; --printer-name renames it. nullopt when neither option
// is given (the caller then chooses).
std::optional<HeadlessPrinterCaps> PrinterFromOptions(const ParsedArgs& parsed);
// The printer to draw sheets for: the options' printer, else the CUPS
// default, else A4 portrait at 600 dpi without margins.
HeadlessPrinterCaps SheetPrinter(const ParsedArgs& parsed);

// Splits at every comma.
std::vector<std::string> SplitCommas(const std::string& text);

inline constexpr const char* kPrinterOptionsHelp =
    "  --printer-name NAME  the printer's name (with the default printer's paper)\n"
    "  --printer-caps DPI,PAPERW,PAPERH,OFFX,OFFY,PAGEW,PAGEH\n"
    "                       the printer's resolution, paper, unprintable left and top\n"
    "                       margins and printable size, in dots (default: the CUPS\n"
    "                       default printer, else A4 portrait at 600 dpi, no margins)\n";
