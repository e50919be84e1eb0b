/*
 * Settles which printer the sheets are laid out for. PrinterFromOptions prefers typed capabilities
 * to a named CUPS printer, and SheetPrinter adds the fallbacks for when neither option is given.
 * Values that cannot be used end in a CliError, not in a fallback.
 */
#include "cli/printer_options.h"

#include <vector>

#include "cli/args.h"
#include "common/text_filters.h"

std::vector<std::string> SplitCommas(const std::string& text) { return SplitText(text, ','); }

HeadlessPrinterCaps ParseCaps(const std::string& text) {
    const auto parts = SplitCommas(text);
    int values[7] = {};
    bool ok = parts.size() == 7;
    // A wrong number of parts makes ok false beforehand, so the loop never writes past the seven
    // values. It stops at the first part that is not a whole number or is negative; zero passes
    // here, and only the DPI is tested for it afterwards.
    for (size_t i = 0; ok && i < parts.size(); ++i) {
        const auto value = WholeNumberOf(parts[i]);
        ok = value && *value >= 0;
        if (ok) values[i] = *value;
    }
    if (!ok || values[0] == 0)
        throw CliError(kExitError,
                       "--printer-caps: seven whole numbers DPI,PAPERW,PAPERH,OFFX,OFFY,PAGEW,PAGEH "
                       "in dots (DPI above 0)");
    HeadlessPrinterCaps caps;
    caps.DpiX = caps.DpiY = values[0];
    caps.PaperWidth = values[1];
    caps.PaperHeight = values[2];
    caps.OffsetX = values[3];
    caps.OffsetY = values[4];
    caps.PageWidth = values[5];
    caps.PageHeight = values[6];
    caps.Name = "mulsheet printer";
    return caps;
}

HeadlessPrinterCaps NamedPrinter(const std::string& name) {
    std::string why;
    if (auto printer = QueryCupsPrinter(name, &why)) return *printer;
    throw CliError(kExitPartial, "no printer '" + name + "': " + why);
}

std::optional<HeadlessPrinterCaps> PrinterFromOptions(const ParsedArgs& parsed) {
    const auto* name = parsed.Get("printer-name");
    if (const auto* caps = parsed.Get("printer-caps")) {
        HeadlessPrinterCaps printer = ParseCaps(*caps);
        // With both options the name is only a label: CUPS is not asked, so the printer need not
        // exist there.
        if (name) printer.Name = *name;
        return printer;
    }
    // The destination's own paper, margins and orientation: those its jobs
    // print on.
    if (name) return NamedPrinter(*name);
    return std::nullopt;
}

HeadlessPrinterCaps SheetPrinter(const ParsedArgs& parsed) {
    if (auto printer = PrinterFromOptions(parsed)) return *printer;
    return QueryCupsDefaultPrinter().value_or(DefaultPrinterCaps());
}
