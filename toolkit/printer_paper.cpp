#include "toolkit/printer_paper.h"

#include <cmath>

#include "common/number_text.h"

double DotsToMM(int dots, int dotsPerInch) {
    // A printer reporting no resolution must not be divided by.
    if (dotsPerInch == 0) return 0.0;
    return std::trunc(static_cast<double>(dots) * 2540.0 / dotsPerInch + 0.5) / 100.0;
}

sheets::PaperFacts PaperFactsOf(IPrinter& p) {
    // The dots are asked first, then the resolution.
    auto mm = [&p](TDeviceCap dots, TDeviceCap dpi) {
        const int d = p.DeviceCaps(dots);
        return DotsToMM(d, p.DeviceCaps(dpi));
    };
    sheets::PaperFacts facts;
    facts.paperWidthMM = RoundDigits(mm(CapPhysicalWidth, CapLogPixelsX), 0);
    facts.paperHeightMM = RoundDigits(mm(CapPhysicalHeight, CapLogPixelsY), 0);
    facts.offsetXMM = mm(CapPhysicalOffsetX, CapLogPixelsX);
    facts.offsetYMM = mm(CapPhysicalOffsetY, CapLogPixelsY);
    facts.pageWidthMM = mm(CapHorzRes, CapLogPixelsX);
    facts.pageHeightMM = mm(CapVertRes, CapLogPixelsY);
    return facts;
}
