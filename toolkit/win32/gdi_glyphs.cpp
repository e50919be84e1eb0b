/*
 * Turns characters of a drawing's fonts into metrics and vector outlines through a memory device
 * context. Cell and GlyphOf both call Select first, which leaves the wanted font in that shared
 * context, so the GDI queries after it answer for that font. GlyphOf then fetches the raw outline
 * and OutlineOf unpacks it into path verbs and points. Results are in pixels of the nominal font.
 */
#include "toolkit/win32/gdi_glyphs.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "toolkit/win32/gdi_fonts.h"

namespace {

// The whole part is signed and the fraction is added to it: value -1 with fract 32768 is -0.5.
double Value(FIXED f) { return f.value + f.fract / 65536.0; }
render::Point PointOf(const POINTFX& p) { return {Value(p.x), Value(p.y)}; }

// GGO_BEZIER's outline: closed figures of lines and cubic curves, y up from
// the glyph's origin on the baseline, in pixels of the nominal font.
render::GlyphPath OutlineOf(const std::vector<BYTE>& data) {
    using Verb = render::GlyphPath::Verb;
    render::GlyphPath path;
    size_t at = 0;
    while (at + sizeof(TTPOLYGONHEADER) <= data.size()) {
        TTPOLYGONHEADER header;
        std::memcpy(&header, data.data() + at, sizeof header);
        // cb counts the header and its curves together. A zero would keep the loop at the same
        // place forever, and too large a value would read past the data.
        if (header.cb < sizeof header || at + header.cb > data.size()) break;
        path.verbs.push_back(Verb::Move);
        path.points.push_back(PointOf(header.pfxStart));
        size_t curve = at + sizeof header;
        const size_t end = at + header.cb;
        while (curve + offsetof(TTPOLYCURVE, apfx) <= end) {
            WORD type, count;
            std::memcpy(&type, data.data() + curve + offsetof(TTPOLYCURVE, wType), sizeof type);
            std::memcpy(&count, data.data() + curve + offsetof(TTPOLYCURVE, cpfx), sizeof count);
            const size_t points = curve + offsetof(TTPOLYCURVE, apfx);
            if (points + size_t(count) * sizeof(POINTFX) > end) break;
            std::vector<POINTFX> fx(count);
            std::memcpy(fx.data(), data.data() + points, size_t(count) * sizeof(POINTFX));
            if (type == TT_PRIM_CSPLINE) {
                // Each cubic takes three points, two controls and an end, and starts where the
                // previous segment ended: six points give two cubics.
                for (size_t i = 0; i + 2 < fx.size(); i += 3) {
                    path.verbs.push_back(Verb::Cubic);
                    for (size_t k = 0; k < 3; ++k) path.points.push_back(PointOf(fx[i + k]));
                }
            } else {
                // Lines (GGO_BEZIER turns every quadratic curve into cubics).
                for (const POINTFX& p : fx) {
                    path.verbs.push_back(Verb::Line);
                    path.points.push_back(PointOf(p));
                }
            }
            curve = points + size_t(count) * sizeof(POINTFX);
        }
        path.verbs.push_back(Verb::Close);
        at = end;
    }
    return path;
}

}  // namespace

GdiGlyphSource::GdiGlyphSource() : dc_(CreateCompatibleDC(nullptr)) {}

GdiGlyphSource::~GdiGlyphSource() {
    // GDI does not delete a font that is still selected into a context, so the original goes back
    // first.
    if (dc_ && original_) SelectObject(dc_, original_);
    for (auto& [name, font] : fonts_)
        if (font) DeleteObject(font);
    if (dc_) DeleteDC(dc_);
}

bool GdiGlyphSource::Select(std::string_view sjisFont, bool bold) {
    if (!dc_) return false;
    const std::string key = bold ? std::string(sjisFont) + '\0' : std::string(sjisFont);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        const LOGFONTW lf = DrawingFont(sjisFont, bold);
        // A failed creation is kept as null, so the same font is refused next time without asking
        // GDI again.
        found = fonts_.emplace(key, CreateFontIndirectW(&lf)).first;
    }
    if (!found->second) return false;
    HGDIOBJ old = SelectObject(dc_, found->second);
    // Only the first selection hands back the context's own font; later ones hand back a font from
    // the cache.
    if (!original_) original_ = old;
    return true;
}

std::optional<render::GlyphCell> GdiGlyphSource::Cell(std::string_view sjisFont, bool bold) {
    TEXTMETRICW metrics{};
    if (!Select(sjisFont, bold) || !GetTextMetricsW(dc_, &metrics)) return std::nullopt;
    if (metrics.tmAscent + metrics.tmDescent <= 0) return std::nullopt;
    return render::GlyphCell{double(metrics.tmAscent), double(metrics.tmDescent)};
}

std::optional<render::Glyph> GdiGlyphSource::GlyphOf(std::string_view sjisFont, bool bold, char16_t character) {
    if (!Select(sjisFont, bold)) return std::nullopt;
    const wchar_t text[1] = {static_cast<wchar_t>(character)};
    WORD index = 0xFFFF;
    // The flag makes GDI answer 0xFFFF for a character the face lacks, instead of the index of its
    // default glyph.
    if (GetGlyphIndicesW(dc_, text, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR || index == 0xFFFF)
        return std::nullopt;
    // FIXED holds the fraction first, so {0, 1} is 1.0.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    const UINT format = GGO_BEZIER | GGO_GLYPH_INDEX | GGO_UNHINTED;
    GLYPHMETRICS metrics{};
    // Without a buffer the call answers the number of bytes the outline needs.
    const DWORD size = GetGlyphOutlineW(dc_, index, format, &metrics, 0, nullptr, &identity);
    render::Glyph glyph;
    if (size == GDI_ERROR || size == 0) {
        // A blank glyph (a space) has metrics and no outline.
        if (GetGlyphOutlineW(dc_, index, GGO_METRICS | GGO_GLYPH_INDEX, &metrics, 0, nullptr, &identity) ==
            GDI_ERROR)
            return std::nullopt;
        glyph.advance = metrics.gmCellIncX;
        return glyph;
    }
    std::vector<BYTE> data(size);
    if (GetGlyphOutlineW(dc_, index, format, &metrics, size, data.data(), &identity) == GDI_ERROR)
        return std::nullopt;
    glyph.advance = metrics.gmCellIncX;
    glyph.outline = OutlineOf(data);
    return glyph;
}
