/*
 * Drawing calls become PDF operators appended to content_. Strokes and dots only add to a path
 * that stays open in pending_; Begin decides whether the next shape may join it, and Flush paints
 * it. Any other operator has to come after a Flush, since PDF allows no colour, clip or text
 * operators inside a path. states_ mirrors the graphics state a reader would have at this point,
 * one entry deeper per open clip, so that unchanged settings are not repeated. Text and pictures
 * are placed as forms that PdfResources has written, and their numbers are collected for
 * Resources.
 */
#include "render/pdf/pdf_page.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/sjis.h"
#include "common/utf16.h"
#include "render/pdf/invisible_font.h"

namespace render {

namespace {

// An image's name: its height as a share of the box's, as the other
// backends write it.
constexpr double kImageNameHeight = 0.12;
// Matrices scale glyph units of a thousand or more to points: they need
// more decimals than coordinates.
constexpr int kMatrixDecimals = 6;
// The part of the em below the baseline: InvisibleText raises the baseline by this share of the
// run's height.
constexpr double kInvisibleDescentShare = double(kInvisibleDescent) / (kInvisibleAscent + kInvisibleDescent);

bool Finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Takes 0xRRGGBB and leaves a space for the operator to follow: 0xFF8000 gives "1 0.502 0 ".
void AppendRgb(std::string& out, uint32_t rgb) {
    for (int shift : {16, 8, 0}) {
        AppendNumber(out, ((rgb >> shift) & 0xFF) / 255.0, 3);
        out += ' ';
    }
}

std::u16string Utf16Of(std::string_view sjis) { return Utf8ToUtf16(SjisToUtf8Lossy(sjis)); }

}  // namespace

PdfPage::PdfPage(PdfResources& resources, double heightPoints) : resources_(resources) {
    // The bottom state stands for the page itself; PopClip leaves it in place, so states_.back()
    // is valid throughout.
    states_.emplace_back();
    // Maps y to height - y: on a page 842 points high, y = 0 lands at 842, the top edge in PDF
    // space.
    content_ = "1 0 0 -1 0 ";
    Num(heightPoints);
    content_ += " cm 1 J 1 j\n";  // y down from the top; round ends and joins
}

void PdfPage::Num(double v, int decimals) { AppendNumber(content_, v, decimals); }

void PdfPage::Pt(Point p) {
    Num(p.x);
    content_ += ' ';
    Num(p.y);
    content_ += ' ';
}

void PdfPage::Op(const char* op) {
    content_ += op;
    content_ += '\n';
}

// Callers flush first, because a colour operator may not stand inside an open path.
void PdfPage::SetFill(uint32_t rgb) {
    State& s = states_.back();
    if (s.fill == rgb) return;
    AppendRgb(content_, rgb);
    Op("rg");
    s.fill = rgb;
}

// Opens a path of this kind or goes on with the pending one. Ten lines of equal colour, width and
// dash thus end in a single "S". On a change, the old path is painted before the new settings are
// written, or it would take them on.
void PdfPage::Begin(Pending kind, const DeviceStyle& style) {
    State& s = states_.back();
    if (kind == Pending::Stroke) {
        const bool same = pending_ == kind && s.stroke == style.rgb && s.width == style.width && s.dash == style.dash;
        if (same) return;
        Flush();
        if (s.stroke != style.rgb) {
            AppendRgb(content_, style.rgb);
            Op("RG");
            s.stroke = style.rgb;
        }
        if (s.width != style.width) {
            Num(std::max(0.0, style.width), 3);
            Op(" w");
            // The width as asked for is kept, not the clamped one, so that a repeated negative
            // width still compares equal and its lines share a path.
            s.width = style.width;
        }
        if (s.dash != style.dash) {
            // A pattern PDF cannot take (a negative or all-zero length) is drawn solid.
            const bool usable = std::all_of(style.dash.begin(), style.dash.end(),
                                            [](double d) { return d >= 0 && std::isfinite(d); }) &&
                                std::any_of(style.dash.begin(), style.dash.end(), [](double d) { return d > 0; });
            // Dashes of 3 and 1.5 give "[3 1.5]0 d"; an empty array makes the line solid.
            content_ += '[';
            for (size_t i = 0; usable && i < style.dash.size(); ++i) {
                if (i) content_ += ' ';
                Num(style.dash[i], 3);
            }
            Op("]0 d");
            s.dash = style.dash;
        }
    } else {
        if (pending_ == kind && s.fill == style.rgb) return;
        Flush();
        SetFill(style.rgb);
    }
    pending_ = kind;
}

// Paints whatever is pending. A second call in a row writes nothing, so callers need not know
// whether a path is open.
void PdfPage::Flush() {
    if (pending_ == Pending::Stroke) Op("S");
    if (pending_ == Pending::Fill) Op("f");
    pending_ = Pending::None;
}

// Adds a subpath such as "10 20 m 30 20 l h" without painting it; the "S" comes with a later
// Flush. Fewer than two points draw nothing.
void PdfPage::StrokePolyline(std::span<const Point> points, bool closed, const DeviceStyle& style) {
    if (points.size() < 2) return;
    Begin(Pending::Stroke, style);
    Pt(points[0]);
    content_ += 'm';
    for (size_t i = 1; i < points.size(); ++i) {
        content_ += ' ';
        Pt(points[i]);
        content_ += 'l';
    }
    Op(closed ? " h" : "");
}

void PdfPage::FillPolygon(std::span<const Point> points, const DeviceStyle& style) {
    if (points.size() < 3) return;
    // Each polygon is painted at once instead of joining a pending fill: in a shared path,
    // overlapping polygons of opposite turn would cancel out under the nonzero rule.
    Flush();
    SetFill(style.rgb);
    Pt(points[0]);
    content_ += 'm';
    for (size_t i = 1; i < points.size(); ++i) {
        content_ += ' ';
        Pt(points[i]);
        content_ += 'l';
    }
    Op(" h f");
}

// Cubic Béziers of at most a quarter turn each: the control points lie a
// third of 4 tan(quarter of the step) along the tangents, which holds for an
// ellipse as for a circle since the map from the unit circle is affine.
void PdfPage::Arc(const EllipseArc& arc, bool moveTo) {
    double sweep = arc.sweep;
    if (std::abs(sweep) > 2 * std::numbers::pi) sweep = std::copysign(2 * std::numbers::pi, sweep);
    // A half turn gives 2 pieces and a full turn 4. The small subtraction keeps a quarter turn
    // that rounding has made slightly too long from being split in two; a sweep of 0 still gives
    // one piece.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / pieces;
    // For a quarter turn k is about 0.5523. With a negative sweep it is negative too, which turns
    // the control points to the other side.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto tangent = [&](double t) { return arc.u * -std::sin(t) + arc.v * std::cos(t); };
    Point from = ArcPoint(arc, arc.start);
    if (moveTo) {
        Pt(from);
        content_ += 'm';
    }
    // An arc without sweep becomes a line of no length, which the round line ends set at the
    // page's start show as a dot.
    if (pieces == 1 && step == 0) {
        content_ += ' ';
        Pt(from);
        content_ += 'l';
    }
    for (int i = 0; i < pieces && step != 0; ++i) {
        const double t0 = arc.start + step * i, t1 = t0 + step;
        const Point to = ArcPoint(arc, t1);
        content_ += ' ';
        Pt(from + tangent(t0) * k);
        Pt(to - tangent(t1) * k);
        Pt(to);
        content_ += 'c';
        from = to;
    }
}

void PdfPage::StrokeEllipseArc(const EllipseArc& arc, const DeviceStyle& style) {
    // AppendNumber would write 0 for such a value and draw a wrong arc, so the whole arc is
    // dropped.
    if (!Finite(arc.centre) || !Finite(arc.u) || !Finite(arc.v) || !std::isfinite(arc.start) ||
        !std::isfinite(arc.sweep))
        return;
    Begin(Pending::Stroke, style);
    Arc(arc, true);
    Op("");
}

void PdfPage::FillDot(Point at, double radius, const DeviceStyle& style) {
    // Written as a negated comparison so that a radius that is not a number is refused as well.
    if (!(radius > 0) || !std::isfinite(radius) || !Finite(at)) return;
    Begin(Pending::Fill, style);
    // Every dot turns the same way, so the nonzero rule fills where dots overlap.
    Arc({at, {radius, 0}, {0, radius}, 0, 2 * std::numbers::pi}, true);
    Op(" h");
}

// The q saves the graphics state, and the copy pushed onto states_ follows it. An empty or
// non-finite box becomes a rectangle of no size, so the clip still has its q for PopClip to match.
void PdfPage::PushClip(const Box& box) {
    Flush();
    content_ += "q ";
    const bool empty = box.Empty() || !std::isfinite(box.x1) || !std::isfinite(box.x2) || !std::isfinite(box.y1) ||
                       !std::isfinite(box.y2);
    Pt(empty ? Point{} : Point{box.x1, box.y1});
    Num(empty ? 0 : box.Width());
    content_ += ' ';
    Num(empty ? 0 : box.Height());
    Op(" re W n");
    states_.push_back(states_.back());
}

void PdfPage::PopClip() {
    // The pending path belongs inside the clip and is painted before Q lifts it.
    Flush();
    // A pop without a push writes nothing, as a Q without its q would break the content.
    if (states_.size() < 2) return;
    Op("Q");
    states_.pop_back();
}

// Writes six operands and a trailing space, and the caller adds the operator. It returns false
// before writing anything when a value is not finite or the axes are parallel or zero; the negated
// test also catches a determinant that is not a number.
bool PdfPage::Matrix(Point a, Point b, Point origin) {
    const double det = a.x * b.y - a.y * b.x;
    if (!Finite(a) || !Finite(b) || !Finite(origin) || !(std::abs(det) > 1e-12)) return false;
    for (const double v : {a.x, a.y, b.x, b.y}) {
        Num(v, kMatrixDecimals);
        content_ += ' ';
    }
    Pt(origin);
    return true;
}

// The result is in shares of the cell's height: with ascent 800 and descent 200, an advance of 600
// counts 0.6. Characters without a glyph count their nominal width, which has the same unit.
// Measuring can write to the file, as GlyphOf writes an outline when it is first asked for.
double PdfPage::TextAdvance(std::string_view sjis, std::string_view font) {
    const std::optional<GlyphCell> cell = resources_.Cell(font, false);
    if (!cell) return NominalAdvance(sjis);
    const double height = cell->ascent + cell->descent;
    double advance = 0.0;
    for (const char16_t c : Utf16Of(sjis)) {
        const PdfResources::DrawnGlyph glyph = resources_.GlyphOf(font, false, c);
        advance += glyph.known ? glyph.advance / height : NominalWidth(c);
    }
    return advance;
}

void PdfPage::DrawText(const TextRun& run, std::string_view sjis, std::string_view font, const DeviceStyle& style) {
    const std::u16string text = Utf16Of(sjis);
    if (text.empty()) return;
    Flush();
    // Set before the q in Text: inside it, Q would undo the colour while the state still recorded
    // it.
    SetFill(style.rgb);
    Text(run, text, font, style.bold);
}

// Glyph units to the page: the whole advance along the run, the cell along
// `up`, the baseline the cell's descent above the base point (as Cairo and
// GDI fit a run).
void PdfPage::Text(const TextRun& run, std::u16string_view text, std::string_view font, bool bold) {
    if (const std::optional<GlyphCell> cell = resources_.Cell(font, bold)) {
        const double height = cell->ascent + cell->descent;
        std::vector<PdfResources::DrawnGlyph> glyphs;
        double advance = 0.0;
        bool any = false;
        for (const char16_t c : text) {
            glyphs.push_back(resources_.GlyphOf(font, bold, c));
            // NominalWidth is a share of the height, the other advances are in glyph units: 0.5 in
            // a cell 1000 high becomes 500.
            if (!glyphs.back().known) glyphs.back().advance = NominalWidth(c) * height;
            advance += glyphs.back().advance;
            any = any || glyphs.back().form != 0;
        }
        const size_t mark = content_.size();
        content_ += "q ";
        const Point up = run.up * (1.0 / height);
        // With a cell of 800 and 200 and a run 10 points high, one unit is 0.01 points and the
        // baseline lies 2 points above the base.
        if (any && advance > 0 && Matrix(run.run * (1.0 / advance), up, run.base + up * cell->descent)) {
            Op("cm");
            // pen is where the next glyph belongs, placed is how far the cm operators have moved
            // so far. With advances of 500, 300 for a space and 500, the space writes nothing and
            // the third glyph is preceded by one move of 800.
            double pen = 0.0, placed = 0.0;
            for (const PdfResources::DrawnGlyph& glyph : glyphs) {
                if (glyph.form != 0) {
                    if (pen != placed) {
                        content_ += "1 0 0 1 ";
                        Num(pen - placed);
                        content_ += " 0 cm ";
                        placed = pen;
                    }
                    content_ += "/X" + std::to_string(glyph.form);
                    Op(" Do");
                    objects_.insert(glyph.form);
                }
                pen += glyph.advance;
            }
            Op("Q");
        } else {
            // Takes back the q, and a matrix if none followed stays unwritten, so q and Q remain
            // balanced.
            content_.resize(mark);
        }
    }
    InvisibleText(run, text);
}

// The text in the invisible font: its nominal widths stretched to the run,
// its em (ascent and descent) to the run's height.
void PdfPage::InvisibleText(const TextRun& run, std::u16string_view text) {
    double width = 0.0;
    // Callers pass no empty text, so the width is at least 0.5. "A" and a kanji make 1.5, and a
    // run of 30 points then gives 20 points per em.
    for (const char16_t c : text) width += NominalWidth(c);
    const size_t mark = content_.size();
    content_ += "BT ";
    State& s = states_.back();
    // Font and render mode outlast ET, so they are written once per graphics state; after a Q the
    // restored state tells whether they are still set.
    if (!s.textFont) content_ += "/T 1 Tf 3 Tr ";
    if (!Matrix(run.run * (1.0 / width), run.up, run.base + run.up * kInvisibleDescentShare)) {
        content_.resize(mark);
        return;
    }
    // Noted only now, because a refused matrix removes the font operator again.
    s.textFont = true;
    font_ = true;
    static constexpr char kHex[] = "0123456789ABCDEF";
    content_ += "Tm <";
    for (const char16_t unit : text)
        for (int shift = 12; shift >= 0; shift -= 4) content_ += kHex[(unit >> shift) & 0xF];
    Op("> Tj ET");
}

void PdfPage::DrawImageBox(const ImageBox& box, std::string_view name, const DeviceStyle& style) {
    Flush();
    if (box.picture) {
        // A 0 means there is no picture to place; the frame and the name are drawn all the same.
        if (const int picture = resources_.Picture(name)) {
            // Image space's unit square onto the box: its top row (y = 1) along
            // the box's top edge, origin + v.
            const size_t mark = content_.size();
            content_ += "q ";
            if (Matrix(box.u, box.v, box.origin)) {
                content_ += "cm /X" + std::to_string(picture);
                Op(" Do Q");
                objects_.insert(picture);
            } else {
                content_.resize(mark);
            }
        }
    }
    const Point o = box.origin;
    const Point corners[4] = {o, o + box.u, o + box.u + box.v, o + box.v};
    DeviceStyle solid = style;
    solid.dash.clear();
    StrokePolyline(corners, true, solid);
    // The name needs the frame painted first, since neither SetFill nor Text flushes.
    Flush();
    const double ul = std::hypot(box.u.x, box.u.y), vl = std::hypot(box.v.x, box.v.y);
    const std::u16string text = Utf16Of(name);
    if (!(ul > 0 && vl > 0) || text.empty()) return;
    // The name in the default font, one em `height` high, its baseline at
    // `at`: as a run of the width the font gives it.
    const Point along = box.u * (1.0 / ul), upUnit = box.v * (1.0 / vl);
    // A box 100 points high gets a name 12 points high, set in 4.8 points from both edges at the
    // origin's corner.
    const double height = vl * kImageNameHeight;
    const Point at = o + along * (height * 0.4) + upUnit * (height * 0.4);
    const std::optional<GlyphCell> cell = resources_.Cell({}, false);
    double advance = 0.0, descent = kInvisibleDescentShare;
    if (cell) {
        const double cellHeight = cell->ascent + cell->descent;
        for (const char16_t c : text) {
            const PdfResources::DrawnGlyph glyph = resources_.GlyphOf({}, false, c);
            advance += glyph.known ? glyph.advance / cellHeight : NominalWidth(c);
        }
        descent = cell->descent / cellHeight;
    } else {
        for (const char16_t c : text) advance += NominalWidth(c);
    }
    TextRun run;
    run.up = upUnit * height;
    // Text raises the baseline by this same descent, which brings it back to `at`.
    run.base = at - run.up * descent;
    run.run = along * (height * advance);
    SetFill(style.rgb);
    Text(run, text, {}, false);
}

// Clips left open are closed here, so that each q in the content has its Q.
std::string PdfPage::TakeContent() {
    Flush();
    while (states_.size() > 1) PopClip();
    return std::move(content_);
}

// Has to run after drawing, which fills objects_ and font_, and before PdfResources::Finish:
// TextFont may reserve the font's number here, and Finish writes the font only if it has one.
std::string PdfPage::Resources() const {
    std::string out = "<<";
    if (!objects_.empty()) {
        out += "/XObject<<";
        for (const int n : objects_) out += "/X" + std::to_string(n) + " " + std::to_string(n) + " 0 R";
        out += ">>";
    }
    if (font_) out += "/Font<</T " + std::to_string(resources_.TextFont()) + " 0 R>>";
    return out + ">>";
}

}  // namespace render
