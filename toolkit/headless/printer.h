// The printer of the headless backend: its numbers come from the command line
// or a test, from the system's default CUPS destination, or from a stated
// default (A4 portrait at 600 dpi without unprintable margins).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "toolkit/services.h"

// A printer's device capabilities, in dots.
struct HeadlessPrinterCaps {
    std::string Name;  // UTF-8
    int DpiX = 600, DpiY = 600;
    int PaperWidth = 0, PaperHeight = 0;  // physical paper
    int OffsetX = 0, OffsetY = 0;         // paper edge to printable area
    int PageWidth = 0, PageHeight = 0;    // printable area
    bool operator==(const HeadlessPrinterCaps&) const = default;
};

// Capabilities of a paper given in hundredths of a millimetre (as CUPS gives
// sizes and margins) at dpi dots per inch. Each length becomes whole dots,
// rounded to the nearest: dots = round(hmm * dpi / 2540). The printable size
// is the paper less both margins, rounded as one length. Negative margins
// count as 0.
HeadlessPrinterCaps CapsFromHundredthsMM(std::string name, int width, int height, int left, int top, int right,
                                         int bottom, int dpi = 600);

// A paper in hundredths of a millimetre with its unprintable margins, as CUPS
// gives media sizes.
struct HundredthsMMPaper {
    int Width = 0, Height = 0;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const HundredthsMMPaper&) const = default;
};
// The paper as a printer set to that orientation (IPP orientation-requested)
// reports it, as Windows reports a landscape paper: landscape (4, the page
// turned a quarter counter-clockwise) and reverse landscape (5, clockwise)
// swap width and height and carry each margin to the edge it lies on as the
// page is read; portrait (3), reverse portrait (6) and any other value keep
// the paper as it is.
HundredthsMMPaper TurnedForOrientation(const HundredthsMMPaper& paper, int orientationRequested);

// The stated default: A4 portrait (210 x 297 mm) at 600 dpi, no margins:
// 4961 x 7016 dots.
HeadlessPrinterCaps DefaultPrinterCaps();
inline constexpr const char* kDefaultPrinterName = "Mulsheet default printer";

// The system's default CUPS destination (the user's lpoptions default, else
// the server's): its name and its default paper at 600 dpi: the size the user
// chose for it (media or PageSize among its lpoptions), else its
// media-default, with that size's margins, turned for its default
// orientation (the user's orientation-requested or landscape, else its
// orientation-requested-default); A4 without margins when its media cannot
// be found. nullopt when there is no default destination, no CUPS server, or
// no CUPS library in this build. Bounded in time: connecting and each
// request give up after 3 seconds; no server at all answers at once.
std::optional<HeadlessPrinterCaps> QueryCupsDefaultPrinter();
// The same for the destination of that name (UTF-8; empty: the default).
// When there is no answer and why is given, *why says in a few words why
// not (no CUPS server, no such destination).
std::optional<HeadlessPrinterCaps> QueryCupsPrinter(const std::string& name, std::string* why = nullptr);

class HeadlessPrinter : public IPrinter {
public:
    enum class Source { None, Explicit, Cups, Default };

    // No printer: HasPrinter() is false and every capability 0.
    HeadlessPrinter() = default;
    explicit HeadlessPrinter(HeadlessPrinterCaps caps, Source source = Source::Explicit)
        : caps_(std::move(caps)), source_(source) {}

    bool HasPrinter() override { return source_ != Source::None; }
    // Shift_JIS; characters without a Shift_JIS form become "?".
    std::string PrinterName() override;
    int DeviceCaps(TDeviceCap cap) override;

    const HeadlessPrinterCaps& Caps() const { return caps_; }
    Source From() const { return source_; }

private:
    HeadlessPrinterCaps caps_;
    Source source_ = Source::None;
};

// Chooses the printer: explicit capabilities when given, else the CUPS
// default when cups finds one, else the stated default.
HeadlessPrinter MakeHeadlessPrinter(
    const std::optional<HeadlessPrinterCaps>& explicitCaps,
    const std::function<std::optional<HeadlessPrinterCaps>()>& cups = QueryCupsDefaultPrinter);
