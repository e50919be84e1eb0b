// The printer options shared by print, preview, check and export:
// --printer-name NAME and --printer-caps DPI,PAPERW,PAPERH,OFFX,OFFY,PAGEW,PAGEH.
#pragma once

#include <optional>
#include <string>

#include "toolkit/headless/printer.h"

struct ParsedArgs;

// The capabilities --printer-caps gives; throws CliError for a bad value.
HeadlessPrinterCaps ParseCaps(const std::string& text);
// The CUPS destination NAME (UTF-8) with its own paper, printable area and
// orientation; throws CliError (exit 1) naming it when the server does not
// know it or no server answers.
HeadlessPrinterCaps NamedPrinter(const std::string& name);
// The printer the options name: --printer-caps (named --printer-name when
// that is given too), else the CUPS destination --printer-name names.
// nullopt when neither option is given (the caller then chooses).
std::optional<HeadlessPrinterCaps> PrinterFromOptions(const ParsedArgs& parsed);
// The printer to draw sheets for: the options' printer, else the CUPS
// default, else A4 portrait at 600 dpi without margins.
HeadlessPrinterCaps SheetPrinter(const ParsedArgs& parsed);

// Splits at every comma.
std::vector<std::string> SplitCommas(const std::string& text);

// The help lines of the two options, for the commands that take them
// (a literal, so that a command's help is one text).
#define MULSHEET_PRINTER_OPTIONS_HELP                                                 \
    "  --printer-name NAME  the CUPS printer NAME: the sheets are framed on its own\n" \
    "                       paper (the size chosen for it, else its default), that\n" \
    "                       size's margins and its default orientation; a printer\n"  \
    "                       CUPS does not know, or no CUPS server: exit 1\n"          \
    "  --printer-caps DPI,PAPERW,PAPERH,OFFX,OFFY,PAGEW,PAGEH\n"                      \
    "                       the printer's paper in dots, in place of the named one's\n" \
    "                       (default: the CUPS default printer, else A4 portrait at\n" \
    "                       600 dpi, no margins)\n"
