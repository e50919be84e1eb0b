/*
 * Turns a printer's device capabilities into dots and millimetres. Nothing is kept between calls,
 * so each answer is that of the printer current at that moment. Widths and X offsets go with the
 * horizontal resolution, heights and Y offsets with the vertical one, as the two may differ.
 */
#include "app/printer_facts.h"

#include "app/texts.h"
#include "common/number_text.h"

std::string GetPrinterName(IPrinter& printer) {
    if (!printer.HasPrinter()) return std::string(Texts::DefaultPrinterName);
    return printer.PrinterName();
}

bool PrinterUsable(IPrinter& p) {
    // The test for a printer comes first and short-circuits, so without one no capability is
    // asked.
    return p.HasPrinter() && PrinterDpiX(p) > 0 && PrinterDpiY(p) > 0 && PaperWidthDots(p) > 0 &&
           PaperHeightDots(p) > 0;
}

int PrinterDpiX(IPrinter& p) { return p.DeviceCaps(CapLogPixelsX); }
int PrinterDpiY(IPrinter& p) { return p.DeviceCaps(CapLogPixelsY); }
int PaperWidthDots(IPrinter& p) { return p.DeviceCaps(CapPhysicalWidth); }
int PaperHeightDots(IPrinter& p) { return p.DeviceCaps(CapPhysicalHeight); }
int OffsetXDots(IPrinter& p) { return p.DeviceCaps(CapPhysicalOffsetX); }
int OffsetYDots(IPrinter& p) { return p.DeviceCaps(CapPhysicalOffsetY); }
int PageWidthDots(IPrinter& p) { return p.DeviceCaps(CapHorzRes); }
int PageHeightDots(IPrinter& p) { return p.DeviceCaps(CapVertRes); }

// The dots are asked first, then the resolution.
double PaperWidthMM(IPrinter& p) {
    // A local fixes the order, which C++ leaves open between two arguments of one call. 4961 dots
    // at 600 dpi give about 210 mm.
    const int d = PaperWidthDots(p);
    return DotsToMM(d, PrinterDpiX(p));
}
double PaperHeightMM(IPrinter& p) {
    const int d = PaperHeightDots(p);
    return DotsToMM(d, PrinterDpiY(p));
}
double OffsetXMM(IPrinter& p) {
    const int d = OffsetXDots(p);
    return DotsToMM(d, PrinterDpiX(p));
}
double OffsetYMM(IPrinter& p) {
    const int d = OffsetYDots(p);
    return DotsToMM(d, PrinterDpiY(p));
}
double PageWidthMM(IPrinter& p) {
    const int d = PageWidthDots(p);
    return DotsToMM(d, PrinterDpiX(p));
}
double PageHeightMM(IPrinter& p) {
    const int d = PageHeightDots(p);
    return DotsToMM(d, PrinterDpiY(p));
}

sheets::PaperFacts FramingPaperOf(IPrinter& p) {
    // Zero offsets and a printable area as large as the paper.
    return PrinterUsable(p) ? PaperFactsOf(p) : sheets::PaperFacts{210, 297, 0, 0, 210, 297};
}
