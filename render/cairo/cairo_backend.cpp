#include "render/cairo/cairo_backend.h"
#include "render/cairo/hairlines.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "common/sjis.h"
#include "render/cairo/pictures.h"
#include "render/font_table.h"

namespace render {

namespace {

// A run of lines is stroked once it holds this many segments: Cairo's cost
// per path grows faster than its length.
constexpr size_t kSegmentsPerStroke = 4096;
// On pixels a run ends once its lines reach this far (device units): Cairo
// spends time on every row a stroke spans and on every crossing of its lines,
// so long lines stroked together cost far more than each on its own.
constexpr double kLengthPerRasterStroke = 512.0;
// Thin lines painted by hand are held until this many are waiting.
constexpr size_t kHairlinesPerPaint = size_t{1} << 16;
constexpr double kTinyDeterminant = 1e-12;
constexpr int kFlatArcSegments = 64;
// An image's name is written this high, as a share of the box's height.
constexpr double kImageNameHeight = 0.12;
// A stamp on pixels is drawn at this many phases of a pixel across and down.
constexpr int kStampPhases = 4;
// Pixels kept for stamps in all (four bytes each): past them, stamps are
// drawn item by item.
constexpr size_t kMostStampPixels = size_t{1} << 23;
// Offsets (device units) beyond this are not kept.
constexpr double kFarthestStamp = 1e9;
// Room around a stamp's recording, as a share of its larger side: glyphs
// may ink a little beyond their texts' boxes.
constexpr double kStampRecordingMargin = 0.25;
// A recording whose items times its places pass this writes its solid
// straight lines as outlines: Cairo measures a recording's strokes again at
// every place it is shown, some tenths of a microsecond a line.
constexpr size_t kStrokedStampItems = size_t{1} << 17;

void SetRgb(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

bool Usable(const cairo_matrix_t& m) {
    const double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && std::abs(det) > kTinyDeterminant && std::isfinite(m.x0) && std::isfinite(m.y0);
}

// fontconfig's best match for a family, with Japanese asked for. A family
// without a bold face gets its regular one emboldened.
cairo_font_face_t* MatchFace(const std::string& familyUtf8, bool bold) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
    if (bold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return nullptr;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        return nullptr;
    }
    return face;
}

// The face of a font name, matched once for the whole program: an export
// draws every page through a backend of its own, and fontconfig's match
// costs more than a small page. The faces are kept to the end.
// Bold faces are kept under the name with a byte no font name holds.
std::string FaceKey(std::string_view sjisFont, bool bold) {
    return bold ? std::string(sjisFont) + '\0' : std::string(sjisFont);
}

cairo_font_face_t* SharedFace(std::string_view sjisFont, bool bold) {
    static std::mutex mutex;
    static std::map<std::string, cairo_font_face_t*, std::less<>> faces;
    std::lock_guard lock(mutex);
    const std::string key = FaceKey(sjisFont, bold);
    if (const auto found = faces.find(key); found != faces.end()) return found->second;
    std::string family(PreferredFamily(sjisFont));
    if (family.empty()) family = SjisToUtf8Lossy(sjisFont);
    if (family.empty()) family = kDefaultFamily;
    cairo_font_face_t* face = MatchFace(family, bold);
    faces.emplace(key, face);
    return face;
}

// Round ends and joins, and glyphs that scale smoothly.
void Prepare(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Texts are stretched to the length the drawing gives: glyph metrics
    // must scale smoothly, not snap to whole pixels.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace

CairoBackend::CairoBackend(cairo_t* cr, ImageFileFinder images) : cr_(cr), images_(std::move(images)) {
    const cairo_surface_type_t type = cairo_surface_get_type(cairo_get_target(cr_));
    raster_ = type != CAIRO_SURFACE_TYPE_PDF && type != CAIRO_SURFACE_TYPE_SVG && type != CAIRO_SURFACE_TYPE_PS &&
              type != CAIRO_SURFACE_TYPE_RECORDING && type != CAIRO_SURFACE_TYPE_SCRIPT;
    if (raster_)
        clips_.push_back(PixelClip(cr_));
    else
        clips_.emplace_back();
    Prepare(cr_);
}

CairoBackend::~CairoBackend() {
    EndStamp();
    Finish();
    for (auto& [name, face] : faces_)
        if (face) cairo_font_face_destroy(face);
    for (auto& [name, picture] : pictures_)
        if (picture) cairo_surface_destroy(picture);
    for (auto& [key, stamp] : stamps_) cairo_surface_destroy(stamp.surface);
}

void CairoBackend::Finish() { Flush(); }

void CairoBackend::SetColour(uint32_t rgb) { SetRgb(cr_, rgb); }

void CairoBackend::Begin(Pending kind, const DeviceStyle& style, double length, bool straight) {
    const bool byHand =
        kind == Pending::Stroke && straight && raster_ && style.dash.empty() && style.width <= kWidestHairline;
    const bool same = pending_ == kind && hairlines_ == byHand && pendingCopy_.rgb == style.rgb &&
                      pendingCopy_.width == style.width && pendingCopy_.dash == style.dash;
    const bool room = hairlines_ ? pendingSegments_ < kHairlinesPerPaint
                                 : pendingSegments_ < kSegmentsPerStroke &&
                                       (!raster_ || pendingLength_ + length <= kLengthPerRasterStroke);
    if (same && room) {
        pendingLength_ += length;
        return;
    }
    Flush();
    pending_ = kind;
    pendingCopy_ = style;
    hairlines_ = byHand;
    pendingSegments_ = 0;
    pendingLength_ = length;
}

void CairoBackend::Flush() {
    if (pending_ == Pending::None) return;
    SetColour(pendingCopy_.rgb);
    if (pending_ == Pending::Stroke && hairlines_) {
        const std::optional<Box>& clip = clips_.back();
        if (!clip || !PaintHairlines(cr_, hairSegments_, pendingCopy_.rgb, pendingCopy_.width, *clip)) {
            for (const Segment& s : hairSegments_) {
                cairo_move_to(cr_, s.a.x, s.a.y);
                cairo_line_to(cr_, s.b.x, s.b.y);
            }
            cairo_set_line_width(cr_, pendingCopy_.width);
            cairo_set_dash(cr_, nullptr, 0, 0.0);
            cairo_stroke(cr_);
        }
        hairSegments_.clear();
    } else if (pending_ == Pending::Stroke) {
        cairo_set_line_width(cr_, pendingCopy_.width);
        cairo_set_dash(cr_, pendingCopy_.dash.data(), static_cast<int>(pendingCopy_.dash.size()), 0.0);
        cairo_stroke(cr_);
    } else {
        // Dots and outlines: every shape turns the same way, so that the
        // default (winding) rule fills where they overlap.
        cairo_fill(cr_);
    }
    pending_ = Pending::None;
}

void CairoBackend::StrokePolyline(std::span<const Point> points, bool closed, const DeviceStyle& style) {
    if (points.size() < 2) return;
    // Across and down added up: a little more than the length, at no cost.
    auto run = [](Point a, Point b) { return std::abs(b.x - a.x) + std::abs(b.y - a.y); };
    double length = closed ? run(points.back(), points.front()) : 0.0;
    for (size_t i = 1; i < points.size(); ++i) length += run(points[i - 1], points[i]);
    if (outlines_ && style.dash.empty()) {
        Begin(Pending::Outlines, style, length);
        pendingSegments_ += points.size();
        const double half = style.width / 2;
        for (size_t i = 1; i < points.size(); ++i) Outline(points[i - 1], points[i], half);
        if (closed) Outline(points.back(), points.front(), half);
        return;
    }
    Begin(Pending::Stroke, style, length, /*straight=*/true);
    pendingSegments_ += points.size();
    if (hairlines_) {
        for (size_t i = 1; i < points.size(); ++i) hairSegments_.push_back({points[i - 1], points[i]});
        if (closed) hairSegments_.push_back({points.back(), points.front()});
        return;
    }
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
    if (closed) cairo_close_path(cr_);
}

// The outline of a straight line's stroke with round ends, `half` its width
// either side: along one side, round the end at b, back along the other
// side, round the end at a. A line's round joins are the ends of its
// pieces, so a polyline's stroke is the union of its pieces' outlines.
void CairoBackend::Outline(Point a, Point b, double half) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    cairo_new_sub_path(cr_);
    if (!(length > 0)) {
        cairo_arc_negative(cr_, a.x, a.y, half, 0, -2 * std::numbers::pi);
        cairo_close_path(cr_);
        return;
    }
    const Point side{-(b.y - a.y) / length * half, (b.x - a.x) / length * half};
    const double angle = std::atan2(side.y, side.x);
    cairo_move_to(cr_, a.x + side.x, a.y + side.y);
    cairo_line_to(cr_, b.x + side.x, b.y + side.y);
    cairo_arc_negative(cr_, b.x, b.y, half, angle, angle - std::numbers::pi);
    cairo_line_to(cr_, a.x - side.x, a.y - side.y);
    cairo_arc_negative(cr_, a.x, a.y, half, angle - std::numbers::pi, angle - 2 * std::numbers::pi);
    cairo_close_path(cr_);
}

void CairoBackend::FillPolygon(std::span<const Point> points, const DeviceStyle& style) {
    if (points.size() < 3) return;
    Flush();
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
    cairo_close_path(cr_);
    SetColour(style.rgb);
    cairo_fill(cr_);
}

void CairoBackend::StrokeEllipseArc(const EllipseArc& arc, const DeviceStyle& style) {
    Begin(Pending::Stroke, style,
          std::abs(arc.sweep) * std::max(std::hypot(arc.u.x, arc.u.y), std::hypot(arc.v.x, arc.v.y)));
    const cairo_matrix_t m{arc.u.x, arc.u.y, arc.v.x, arc.v.y, arc.centre.x, arc.centre.y};
    if (!Usable(m)) {
        // Flattened to a line: drawn as one.
        cairo_new_sub_path(cr_);
        for (int k = 0; k <= kFlatArcSegments; ++k) {
            const double t = arc.start + arc.sweep * k / kFlatArcSegments;
            const Point p = arc.centre + arc.u * std::cos(t) + arc.v * std::sin(t);
            cairo_line_to(cr_, p.x, p.y);
        }
        pendingSegments_ += kFlatArcSegments;
        return;
    }
    // The path under the arc's own transform, stroked later under the
    // device's: the line keeps an even width.
    cairo_save(cr_);
    cairo_transform(cr_, &m);
    cairo_new_sub_path(cr_);
    if (arc.sweep >= 0) {
        cairo_arc(cr_, 0, 0, 1, arc.start, arc.start + arc.sweep);
    } else {
        cairo_arc_negative(cr_, 0, 0, 1, arc.start, arc.start + arc.sweep);
    }
    cairo_restore(cr_);
    pendingSegments_ += 16;
}

cairo_font_face_t* CairoBackend::Face(std::string_view sjisFont, bool bold) {
    const std::string key = FaceKey(sjisFont, bold);
    if (const auto found = faces_.find(key); found != faces_.end()) return found->second;
    cairo_font_face_t* face = SharedFace(sjisFont, bold);
    if (face) cairo_font_face_reference(face);
    faces_.emplace(key, face);
    return face;
}

CairoBackend::Measure CairoBackend::Measured(cairo_font_face_t* face, const std::string& utf8) {
    // In a space where one unit is one character height.
    Measure m;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_font_face(cr_, face);
    cairo_set_font_size(cr_, 1.0);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, utf8.c_str(), &extents);
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    cairo_restore(cr_);
    m.advance = extents.x_advance;
    m.descent = fe.descent;
    m.cell = fe.ascent + fe.descent > 0 ? fe.ascent + fe.descent : 1.0;
    return m;
}

double CairoBackend::TextAdvance(std::string_view sjis, std::string_view font) {
    const std::string utf8 = SjisToUtf8Lossy(sjis);
    cairo_font_face_t* face = Face(font, false);
    if (utf8.empty() || !face) return 0.0;
    const Measure m = Measured(face, utf8);
    return m.advance / m.cell;
}

void CairoBackend::DrawText(const TextRun& run, std::string_view sjis, std::string_view font,
                            const DeviceStyle& style) {
    const std::string utf8 = SjisToUtf8Lossy(sjis);
    if (utf8.empty()) return;
    cairo_font_face_t* face = Face(font, style.bold);
    if (!face) return;
    Flush();
    const double height = std::hypot(run.up.x, run.up.y);
    if (!(height > 0.0)) return;
    const Measure measured = Measured(face, utf8);
    const double advance = measured.advance;
    if (!(advance > 0.0)) return;
    // Glyph space to device: x along the run, fitted to its length; y (down
    // in glyph space) against `up`. The baseline sits the font's descent
    // above the text's base point, so the whole character cell fits the height.
    const Point up = run.up * (1.0 / measured.cell);
    const Point baseline = run.base + up * measured.descent;
    const cairo_matrix_t m{run.run.x / advance, run.run.y / advance, -up.x, -up.y, baseline.x, baseline.y};
    if (!Usable(m)) return;
    cairo_save(cr_);
    cairo_transform(cr_, &m);
    cairo_set_font_face(cr_, face);
    cairo_set_font_size(cr_, 1.0);
    SetColour(style.rgb);
    cairo_move_to(cr_, 0, 0);
    cairo_show_text(cr_, utf8.c_str());
    cairo_new_path(cr_);
    cairo_restore(cr_);
}

void CairoBackend::Label(std::string_view utf8, Point base, Point along, Point up) {
    cairo_font_face_t* face = Face({}, false);
    if (!face || utf8.empty()) return;
    const cairo_matrix_t m{along.x, along.y, -up.x, -up.y, base.x, base.y};
    if (!Usable(m)) return;
    cairo_save(cr_);
    cairo_transform(cr_, &m);
    cairo_set_font_face(cr_, face);
    cairo_set_font_size(cr_, 1.0);
    cairo_move_to(cr_, 0, 0);
    cairo_show_text(cr_, std::string(utf8).c_str());
    cairo_new_path(cr_);
    cairo_restore(cr_);
}

void CairoBackend::FillDot(Point at, double radius, const DeviceStyle& style) {
    Begin(Pending::Dots, style, 2 * std::numbers::pi * radius);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, at.x, at.y, radius, 0, 2 * std::numbers::pi);
    ++pendingSegments_;
}

cairo_surface_t* CairoBackend::Picture(std::string_view sjisName) {
    if (const auto found = pictures_.find(sjisName); found != pictures_.end()) return found->second;
    cairo_surface_t* picture = nullptr;
    std::string problem = "no image folder";
    if (images_) {
        const auto file = images_(sjisName);
        problem = "the drawing does not carry it";
        if (!file.empty()) picture = ReadPicture(file, problem);
    }
    if (!picture) pictureProblems_[SjisToUtf8Lossy(sjisName)] = problem;
    pictures_.emplace(std::string(sjisName), picture);
    return picture;
}

void CairoBackend::DrawImageBox(const ImageBox& box, std::string_view name, const DeviceStyle& style) {
    Flush();
    if (box.picture) {
        if (cairo_surface_t* picture = Picture(name)) {
            const double w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
            // Pixel rows run down from the box's top edge (origin + v).
            const cairo_matrix_t m{
                box.u.x / w, box.u.y / w, -box.v.x / h, -box.v.y / h, box.origin.x + box.v.x, box.origin.y + box.v.y};
            if (Usable(m)) {
                cairo_save(cr_);
                cairo_transform(cr_, &m);
                cairo_set_source_surface(cr_, picture, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
                cairo_rectangle(cr_, 0, 0, w, h);
                cairo_fill(cr_);
                cairo_restore(cr_);
            }
        }
    }
    const Point o = box.origin;
    cairo_move_to(cr_, o.x, o.y);
    cairo_line_to(cr_, o.x + box.u.x, o.y + box.u.y);
    cairo_line_to(cr_, o.x + box.u.x + box.v.x, o.y + box.u.y + box.v.y);
    cairo_line_to(cr_, o.x + box.v.x, o.y + box.v.y);
    cairo_close_path(cr_);
    SetColour(style.rgb);
    cairo_set_line_width(cr_, style.width);
    cairo_set_dash(cr_, nullptr, 0, 0.0);
    cairo_stroke(cr_);
    const double ul = std::hypot(box.u.x, box.u.y), vl = std::hypot(box.v.x, box.v.y);
    if (ul > 0 && vl > 0) {
        const Point along = box.u * (1.0 / ul), upUnit = box.v * (1.0 / vl);
        const double height = vl * kImageNameHeight;
        Label(SjisToUtf8Lossy(name), o + along * (height * 0.4) + upUnit * (height * 0.4), along * height,
              upUnit * height);
    }
}

void CairoBackend::PushClip(const Box& box) {
    Flush();
    cairo_save(cr_);
    cairo_rectangle(cr_, box.x1, box.y1, box.Width(), box.Height());
    cairo_clip(cr_);
    // The clip on the device, for the lines painted by hand: known while
    // the transformation keeps boxes upright.
    std::optional<Box> clip;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (clips_.back() && m.xy == 0 && m.yx == 0) {
        double x1 = box.x1, y1 = box.y1, x2 = box.x2, y2 = box.y2;
        cairo_user_to_device(cr_, &x1, &y1);
        cairo_user_to_device(cr_, &x2, &y2);
        clip = clips_.back()->Intersection(Box::Of(x1, y1, x2, y2));
        if (clip->Empty()) clip = Box{0, 0, 0, 0};
    }
    clips_.push_back(clip);
}

void CairoBackend::PopClip() {
    Flush();
    cairo_restore(cr_);
    if (clips_.size() > 1) clips_.pop_back();
}

}  // namespace render

namespace render {

bool CairoBackend::StampPlace(uint64_t id, Point offset, StampKey& key, Point& whole) const {
    if (!(std::abs(offset.x) < kFarthestStamp && std::abs(offset.y) < kFarthestStamp)) return false;
    if (!raster_) {
        key = {id, 0, 0};
        whole = offset;
        return true;
    }
    // Whole pixels are whole units only where user space is the device's,
    // at most moved by whole pixels.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::floor(m.x0) || m.y0 != std::floor(m.y0))
        return false;
    const double qx = std::round(offset.x * kStampPhases), qy = std::round(offset.y * kStampPhases);
    whole = {std::floor(qx / kStampPhases), std::floor(qy / kStampPhases)};
    key = {id, static_cast<int>(qx - whole.x * kStampPhases), static_cast<int>(qy - whole.y * kStampPhases)};
    return true;
}

bool CairoBackend::DrawStamp(uint64_t id, Point offset) {
    StampKey key;
    Point whole;
    if (outer_ || !StampPlace(id, offset, key, whole)) return false;
    const auto found = stamps_.find(key);
    if (found == stamps_.end()) return false;
    const KeptStamp& kept = found->second;
    Flush();
    cairo_save(cr_);
    const double x = whole.x - kept.whole.x, y = whole.y - kept.whole.y;
    if (raster_) {
        // Whole pixels: Cairo copies the picture's pixels over without
        // filtering them.
        cairo_set_source_surface(cr_, kept.surface, kept.x + x, kept.y + y);
        cairo_rectangle(cr_, kept.x + x, kept.y + y, cairo_image_surface_get_width(kept.surface),
                        cairo_image_surface_get_height(kept.surface));
        cairo_fill(cr_);
    } else {
        cairo_set_source_surface(cr_, kept.surface, x, y);
        cairo_paint(cr_);
    }
    cairo_restore(cr_);
    return true;
}

bool CairoBackend::BeginStamp(const StampRequest& stamp, Point& shift) {
    const Box& bounds = stamp.bounds;
    const Point offset = stamp.offset;
    StampKey key;
    Point whole;
    // A stamp shown at one place only is drawn there as it is.
    if (stamp.places < 2 || outer_ || bounds.Empty() || !StampPlace(stamp.id, offset, key, whole) || stamps_.count(key))
        return false;
    KeptStamp kept;
    kept.whole = whole;
    cairo_t* cr = nullptr;
    if (raster_) {
        shift = whole + Point{static_cast<double>(std::get<1>(key)), static_cast<double>(std::get<2>(key))} *
                            (1.0 / kStampPhases);
        // What the items ink, moved, and a pixel more either side.
        kept.x = std::floor(bounds.x1 + shift.x) - 1;
        kept.y = std::floor(bounds.y1 + shift.y) - 1;
        const double w = std::ceil(bounds.x2 + shift.x) + 1 - kept.x, h = std::ceil(bounds.y2 + shift.y) + 1 - kept.y;
        if (!(w * h <= static_cast<double>(kMostStampPixels - stampPixels_))) return false;
        kept.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
        cr = cairo_create(kept.surface);
        cairo_translate(cr, -kept.x, -kept.y);
    } else {
        shift = offset;
        const Box moved{bounds.x1 + shift.x, bounds.y1 + shift.y, bounds.x2 + shift.x, bounds.y2 + shift.y};
        const Box area = moved.Grown(std::max(moved.Width(), moved.Height()) * kStampRecordingMargin + 1.0);
        const cairo_rectangle_t extents{area.x1, area.y1, area.Width(), area.Height()};
        kept.surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
        cr = cairo_create(kept.surface);
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cairo_surface_destroy(kept.surface);
        return false;
    }
    if (raster_)
        stampPixels_ += static_cast<size_t>(cairo_image_surface_get_width(kept.surface)) *
                        static_cast<size_t>(cairo_image_surface_get_height(kept.surface));
    Flush();
    Prepare(cr);
    outer_ = cr_;
    outerClips_ = std::move(clips_);
    outlines_ = !raster_ && stamp.items * stamp.places > kStrokedStampItems;
    cr_ = cr;
    clips_.clear();
    if (raster_)
        clips_.push_back(PixelClip(cr_));
    else
        clips_.emplace_back();
    stamps_.emplace(key, kept);
    return true;
}

void CairoBackend::EndStamp() {
    if (!outer_) return;
    Flush();
    cairo_destroy(cr_);
    cr_ = outer_;
    outer_ = nullptr;
    outlines_ = false;
    clips_ = std::move(outerClips_);
}

}  // namespace render
