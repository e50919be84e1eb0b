#include "toolkit/headless/printer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/sjis.h"
#include "common/utf16.h"

#ifdef MULSHEET_WITH_CUPS
#include <cups/cups.h>
#endif

namespace {

int Dots(long long hundredthsMM, int dpi) {
    if (hundredthsMM < 0) hundredthsMM = 0;
    return static_cast<int>(std::llround(static_cast<double>(hundredthsMM) * dpi / 2540.0));
}

#ifdef MULSHEET_WITH_CUPS
// The destination's default paper: the user's own choice ("media" or a PPD's
// "PageSize" among the destination's options, as lpoptions keeps them), else
// the printer's media-default. Both looked up by name;
// cupsGetDestMediaDefault alone would answer Letter whenever the user has
// chosen nothing.
std::optional<cups_size_t> DefaultMedia(http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
    std::string name;
    if (const char* chosen = cupsGetOption("media", dest->num_options, dest->options)) {
        name = chosen;
    } else if (const char* size = cupsGetOption("PageSize", dest->num_options, dest->options)) {
        name = size;
    } else if (ipp_attribute_t* attr = cupsFindDestDefault(http, dest, info, "media")) {
        if (const char* text = ippGetString(attr, 0, nullptr)) name = text;
    }
    cups_size_t size{};
    auto byName = [&](const char* media) {
        return media && *media && cupsGetDestMediaByName(http, dest, info, media, 0, &size) && size.width > 0 &&
               size.length > 0;
    };
    if (byName(name.c_str())) return size;
    // A name as lpoptions or a PPD writes it ("A4", "Letter").
    if (!name.empty()) {
        const pwg_media_t* pwg = pwgMediaForPPD(name.c_str());
        if (!pwg) pwg = pwgMediaForLegacy(name.c_str());
        if (pwg && byName(pwg->pwg)) return size;
    }
    if (cupsGetDestMediaDefault(http, dest, info, 0, &size) && size.width > 0 && size.length > 0) return size;
    return std::nullopt;
}

// The destination's default orientation as IPP numbers it (3 portrait, 4
// landscape, ...): the user's choice (orientation-requested, or lp's
// landscape option, among the destination's options), else the printer's
// orientation-requested-default; 3 when neither says.
int DefaultOrientation(http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
    if (const char* chosen = cupsGetOption("orientation-requested", dest->num_options, dest->options)) {
        int value = 0;
        const std::string text = chosen;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size()) return value;
    }
    if (const char* landscape = cupsGetOption("landscape", dest->num_options, dest->options)) {
        const std::string text = landscape;
        if (text != "false" && text != "no" && text != "off") return IPP_ORIENT_LANDSCAPE;
    }
    if (ipp_attribute_t* attr = cupsFindDestDefault(http, dest, info, "orientation-requested")) {
        if (ippGetValueTag(attr) == IPP_TAG_ENUM || ippGetValueTag(attr) == IPP_TAG_INTEGER)
            return ippGetInteger(attr, 0);
    }
    return IPP_ORIENT_PORTRAIT;
}
#endif

}  // namespace

HeadlessPrinterCaps CapsFromHundredthsMM(std::string name, int width, int height, int left, int top, int right,
                                         int bottom, int dpi) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::max(right, 0);
    bottom = std::max(bottom, 0);
    HeadlessPrinterCaps caps;
    caps.Name = std::move(name);
    caps.DpiX = caps.DpiY = dpi;
    caps.PaperWidth = Dots(width, dpi);
    caps.PaperHeight = Dots(height, dpi);
    caps.OffsetX = Dots(left, dpi);
    caps.OffsetY = Dots(top, dpi);
    caps.PageWidth = Dots(static_cast<long long>(width) - left - right, dpi);
    caps.PageHeight = Dots(static_cast<long long>(height) - top - bottom, dpi);
    return caps;
}

HundredthsMMPaper TurnedForOrientation(const HundredthsMMPaper& p, int orientationRequested) {
    switch (orientationRequested) {
        // The page's top lies along the paper's left edge, its left along
        // the bottom edge.
        case 4: return {p.Height, p.Width, p.Bottom, p.Left, p.Top, p.Right};
        // The page's top lies along the paper's right edge, its left along
        // the top edge.
        case 5: return {p.Height, p.Width, p.Top, p.Right, p.Bottom, p.Left};
        default: return p;
    }
}

HeadlessPrinterCaps DefaultPrinterCaps() { return CapsFromHundredthsMM(kDefaultPrinterName, 21000, 29700, 0, 0, 0, 0); }

std::optional<HeadlessPrinterCaps> QueryCupsDefaultPrinter() { return QueryCupsPrinter({}); }

std::optional<HeadlessPrinterCaps> QueryCupsPrinter(const std::string& name, std::string* why) {
#ifdef MULSHEET_WITH_CUPS
    // An own connection, so that neither connecting nor a silent server can
    // hold the program: CUPS_HTTP_DEFAULT has no time bound of ours.
    constexpr int ConnectMs = 3000;
    constexpr double RequestSeconds = 3.0;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectMs, nullptr);
    if (!http) {
        if (why) *why = std::string("no CUPS server answers at ") + cupsServer();
        return std::nullopt;
    }
    httpSetTimeout(http, RequestSeconds, nullptr, nullptr);

    std::optional<HeadlessPrinterCaps> caps;
    if (cups_dest_t* dest = cupsGetNamedDest(http, name.empty() ? nullptr : name.c_str(), nullptr)) {
        caps = DefaultPrinterCaps();
        if (cups_dinfo_t* info = cupsCopyDestInfo(http, dest)) {
            if (auto size = DefaultMedia(http, dest, info)) {
                const HundredthsMMPaper paper =
                    TurnedForOrientation({size->width, size->length, size->left, size->top, size->right, size->bottom},
                                         DefaultOrientation(http, dest, info));
                caps = CapsFromHundredthsMM({}, paper.Width, paper.Height, paper.Left, paper.Top, paper.Right,
                                            paper.Bottom);
            }
            cupsFreeDestInfo(info);
        }
        caps->Name = dest->name ? dest->name : "";
        cupsFreeDests(1, dest);
    } else if (why) {
        *why = name.empty() ? "CUPS has no default destination" : "CUPS knows no destination of that name";
    }
    httpClose(http);
    return caps;
#else
    (void)name;
    if (why) *why = "this build has no CUPS";
    return std::nullopt;
#endif
}

std::string HeadlessPrinter::PrinterName() {
    if (auto sjis = Utf8ToSjis(caps_.Name)) return *sjis;
    // Character by character, so that one odd character does not lose the name.
    std::string out;
    for (const char16_t unit : Utf8ToUtf16(caps_.Name)) {
        if (unit >= 0xDC00 && unit <= 0xDFFF) continue;  // second half of a pair: already '?'
        const auto one = Utf16ToUtf8(std::u16string(1, unit));
        const auto sjis = one ? Utf8ToSjis(*one) : std::nullopt;
        out += sjis ? *sjis : "?";
    }
    return out;
}

int HeadlessPrinter::DeviceCaps(TDeviceCap cap) {
    if (!HasPrinter()) return 0;
    switch (cap) {
        case CapHorzRes: return caps_.PageWidth;
        case CapVertRes: return caps_.PageHeight;
        case CapLogPixelsX: return caps_.DpiX;
        case CapLogPixelsY: return caps_.DpiY;
        case CapPhysicalWidth: return caps_.PaperWidth;
        case CapPhysicalHeight: return caps_.PaperHeight;
        case CapPhysicalOffsetX: return caps_.OffsetX;
        case CapPhysicalOffsetY: return caps_.OffsetY;
    }
    return 0;
}

HeadlessPrinter MakeHeadlessPrinter(const std::optional<HeadlessPrinterCaps>& explicitCaps,
                                    const std::function<std::optional<HeadlessPrinterCaps>()>& cups) {
    if (explicitCaps) return HeadlessPrinter(*explicitCaps, HeadlessPrinter::Source::Explicit);
    if (cups) {
        if (auto caps = cups()) return HeadlessPrinter(std::move(*caps), HeadlessPrinter::Source::Cups);
    }
    return HeadlessPrinter(DefaultPrinterCaps(), HeadlessPrinter::Source::Default);
}
