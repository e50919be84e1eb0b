/*
 * Resolves pen, line-type and solid attributes to entries of one growing style list, handed out as
 * 16-bit indexes. Stroke, Text and Fill pack what the look depends on into a key, try a small
 * cache and then the map, and append a new style only on a miss. The table refers to the drawing
 * without copying it, so the drawing must outlive it. Taking the styles belongs after the last
 * lookup, since map and cache keep their indexes.
 */
#include "render/style_table.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// The mapping of the file's unitless numbers onto paper (see the header).
constexpr double kWidthUnitMM = 0.01;
constexpr double kMinWidthMM = 0.13, kMaxWidthMM = 2.0, kDefaultWidthMM = 0.25;
constexpr int32_t kMaxFileWidth = 500;
constexpr double kDashBitMM = 0.05;  // per unit of printer pitch
constexpr int32_t kDefaultPitch = 10, kMaxPitch = 100;
constexpr double kMinSegmentMM = 0.05, kMaxSegmentMM = 50.0;
constexpr double kMinPointMM = 0.05, kMaxPointMM = 2.0, kDefaultPointMM = 0.3;

constexpr uint16_t kSolidOwnColour = 10;
constexpr uint16_t kExtendedColourBase = 100;
constexpr uint8_t kExtendedLineTypeBase = 30;

// Style keys: what a style depends on, packed.
enum class Use : uint64_t { Stroke = 1, Text = 2, Fill = 3 };
// Use sits in bits 60 up, colour in 24..55, style in 16..23, width in 0..15: a stroke of colour 2,
// style 1, width 0 is 0x1000000002010000. Use starts at 1, so no key equals the 0 of an empty
// cache slot.
uint64_t Key(Use use, uint64_t colour, uint64_t style = 0, uint64_t width = 0) {
    return static_cast<uint64_t>(use) << 60 | (colour & 0xFFFFFFFF) << 24 | (style & 0xFF) << 16 | (width & 0xFFFF);
}

// Runs of the pattern's bits, highest first, starting at an "on" run.
std::vector<double> DashOfBits(uint32_t bits, double bitMM) {
    // Without both an on and an off bit the search for a start below would never end.
    if (bits == 0 || bits == 0xFFFFFFFF) return {};
    auto bit = [&](int i) { return (bits >> (31 - ((i % 32 + 32) % 32))) & 1u; };
    // The pattern is a ring, so a run split over its ends counts once: 0xF000000F starts at bit 28
    // and gives 8 on, 24 off, or 4 and 12 mm at 0.5 mm a bit.
    int start = 0;
    while (!(bit(start) && !bit(start - 1))) ++start;
    std::vector<double> dash;
    int run = 0;
    unsigned current = 1;
    for (int i = 0; i < 32; ++i) {
        const unsigned b = bit(start + i);
        if (b != current) {
            dash.push_back(run * bitMM);
            run = 0;
            current = b;
        }
        ++run;
    }
    // The bit before the start is off, so this last run is a gap and the count of runs is even.
    dash.push_back(run * bitMM);
    return dash;
}

}  // namespace

uint32_t RgbOfColourRef(int32_t colourRef) {
    const auto c = static_cast<uint32_t>(colourRef);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

uint32_t GreyOf(uint32_t rgb) {
    const double r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    // The weights add up to 1, so the result fits a byte: pure red gives 76, or 0x4C4C4C.
    const auto y = static_cast<uint32_t>(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
    return y << 16 | y << 8 | y;
}

StyleTable::StyleTable(const TJwwData& drawing) : d_(drawing), colour_(drawing.Header.ColorPrint != 0) {}

uint32_t StyleTable::PrintColour(uint16_t penColor) const {
    if (penColor < d_.Pens.size()) return RgbOfColourRef(d_.Pens[penColor].PrinterColor);
    if (penColor >= kExtendedColourBase && size_t(penColor - kExtendedColourBase) < d_.ColorsEx.size()) {
        const size_t n = penColor - kExtendedColourBase;
        const auto& c = d_.ColorsEx[n];
        // As the writer does: the first 17 keep a printer colour of their
        // own, the others print in their screen colour.
        return RgbOfColourRef(n <= 16 ? c.PrinterColor : c.ScreenColor);
    }
    return 0x000000;
}

double StyleTable::WidthMM(const TEntJwwAttr& attr) const {
    int32_t w = attr.PenWidth;
    // An entity's width outside 1..500 defers to its pen's, which must pass the same test below or
    // the default applies.
    if (w <= 0 || w > kMaxFileWidth) {
        if (attr.PenColor < d_.Pens.size()) {
            w = d_.Pens[attr.PenColor].PrinterWidth;
        } else if (attr.PenColor >= kExtendedColourBase &&
                   size_t(attr.PenColor - kExtendedColourBase) < d_.ColorsEx.size()) {
            w = d_.ColorsEx[attr.PenColor - kExtendedColourBase].PrinterWidth;
        } else {
            w = 0;
        }
    }
    if (w <= 0 || w > kMaxFileWidth) return kDefaultWidthMM;
    // Widths up to 13 print 0.13 mm, 30 prints 0.3 mm, and 200 or more print 2 mm.
    return std::clamp(w * kWidthUnitMM, kMinWidthMM, kMaxWidthMM);
}

std::vector<double> StyleTable::Dash(uint8_t penStyle) const {
    auto pitchMM = [](int32_t pitch) {
        // A missing pitch counts as 10, so a bit is 0.5 mm long; the cap of 100 holds it to 5 mm.
        if (pitch <= 0) pitch = kDefaultPitch;
        return std::min(pitch, kMaxPitch) * kDashBitMM;
    };
    if (penStyle >= 2 && penStyle <= 9 && penStyle - 2u < d_.LineTypes.size()) {
        const auto& t = d_.LineTypes[penStyle - 2];
        return DashOfBits(static_cast<uint32_t>(t.Pattern), pitchMM(t.PrinterPitch));
    }
    if (penStyle >= 16 && penStyle <= 19 && penStyle - 16u < d_.DoubleLineTypes.size()) {
        const auto& t = d_.DoubleLineTypes[penStyle - 16];
        return DashOfBits(static_cast<uint32_t>(t.Pattern), 2 * pitchMM(t.PrinterPitch));
    }
    if (penStyle >= kExtendedLineTypeBase &&
        penStyle - kExtendedLineTypeBase < static_cast<int>(d_.LineTypesEx.size())) {
        const auto& t = d_.LineTypesEx[penStyle - kExtendedLineTypeBase];
        // Segments are pairs of dash and gap; an odd count would leave a dash without its gap.
        if (t.SegmentCount < 2 || t.SegmentCount > 10 || t.SegmentCount % 2 != 0) return {};
        std::vector<double> dash;
        for (int i = 0; i < t.SegmentCount; ++i) {
            const double s = t.SegmentPitch[i];
            // Written as a negation so that NaN fails too; one bad segment makes the whole line
            // solid.
            if (!(s > 0.0) || !std::isfinite(s)) return {};
            dash.push_back(std::clamp(s, kMinSegmentMM, kMaxSegmentMM));
        }
        return dash;
    }
    return {};
}

bool StyleTable::Find(uint64_t key, uint16_t& index) {
    // The product's top 8 bits pick one of 256 slots. Keys that share a slot just replace each
    // other, as the full key is compared.
    Recent& r = recent_[(key * 0x9E3779B97F4A7C15ull) >> 56];
    if (r.key == key) {
        index = r.index;
        return true;
    }
    const auto found = index_.find(key);
    if (found == index_.end()) return false;
    r = {key, found->second};
    index = found->second;
    return true;
}

uint16_t StyleTable::Intern(uint64_t key, StrokeStyle style) {
    if (uint16_t found; Find(key, found)) return found;
    // A drawing cannot need more styles than an index holds; past that the
    // first style stands in.
    if (styles_.size() > UINT16_MAX) return 0;
    const auto index = static_cast<uint16_t>(styles_.size());
    styles_.push_back(std::move(style));
    index_.emplace(key, index);
    return index;
}

uint16_t StyleTable::Stroke(const TEntJwwAttr& attr) {
    // Keyed by the raw attributes, so a hit skips resolving them. The colour switch is fixed for
    // the table's life and needs no place in the key.
    const uint64_t key = Key(Use::Stroke, attr.PenColor, attr.PenStyle, attr.PenWidth);
    if (uint16_t found; Find(key, found)) return found;
    StrokeStyle s;
    s.rgb = colour_ ? PrintColour(attr.PenColor) : 0x000000;
    s.widthMM = WidthMM(attr);
    s.dashMM = Dash(attr.PenStyle);
    return Intern(key, std::move(s));
}

uint16_t StyleTable::Text(const TEntJwwAttr& attr) {
    // Only the pen's colour matters here, so texts differing in line type or width share a style.
    const uint64_t key = Key(Use::Text, attr.PenColor);
    if (uint16_t found; Find(key, found)) return found;
    StrokeStyle s;
    s.rgb = colour_ ? PrintColour(attr.PenColor) : 0x000000;
    s.widthMM = 0.0;
    return Intern(key, std::move(s));
}

uint16_t StyleTable::Fill(const TEntJwwSolid& solid) {
    uint32_t rgb = solid.Attr.PenColor == kSolidOwnColour ? RgbOfColourRef(static_cast<int32_t>(solid.Color))
                                                          : PrintColour(solid.Attr.PenColor);
    if (!colour_) rgb = GreyOf(rgb);
    // Keyed by the final colour, after greying, so solids that reach the same colour by different
    // ways share one style.
    const uint64_t key = Key(Use::Fill, rgb);
    if (uint16_t found; Find(key, found)) return found;
    StrokeStyle s;
    s.rgb = rgb;
    s.widthMM = 0.0;
    return Intern(key, std::move(s));
}

double StyleTable::PointRadiusMM(const TEntJwwAttr& attr) const {
    if (attr.PenColor < d_.Pens.size()) {
        const double r = d_.Pens[attr.PenColor].PrinterPointRadius;
        // A radius of 3 becomes 2 mm; zero, negative or non-finite ones, and colours beyond the
        // pen table, get the default.
        if (r > 0.0 && std::isfinite(r)) return std::clamp(r, kMinPointMM, kMaxPointMM);
    }
    return kDefaultPointMM;
}

}  // namespace render
