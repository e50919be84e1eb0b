#include "render/cairo/hairlines.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace render {

namespace {

// Pixels of a mapped image, with the clip in its own pixel coordinates.
class Pixels {
public:
    Pixels(cairo_surface_t* image, const Box& clip)
        : data_(cairo_image_surface_get_data(image)),
          stride_(cairo_image_surface_get_stride(image)),
          alpha_(cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32),
          clip_(clip),
          innerX1_(std::ceil(clip.x1)),
          innerY1_(std::ceil(clip.y1)),
          innerX2_(std::floor(clip.x2)),
          innerY2_(std::floor(clip.y2)) {}

    const Box& Clip() const { return clip_; }

    // Lays an opaque colour over pixel (x, y) in the share `cover` of its
    // area, the part of the pixel outside the clip left out.
    void Lay(int x, int y, double cover, uint32_t rgb) {
        if (x < innerX1_ || x >= innerX2_ || y < innerY1_ || y >= innerY2_)
            cover *= Inside(x, clip_.x1, clip_.x2) * Inside(y, clip_.y1, clip_.y2);
        const uint32_t a = static_cast<uint32_t>(std::min(cover, 1.0) * 255.0 + 0.5);
        if (a == 0) return;
        auto* pixel = reinterpret_cast<uint32_t*>(data_ + static_cast<ptrdiff_t>(y) * stride_) + x;
        const uint32_t d = *pixel;
        // Premultiplied, the colour opaque: each channel moves toward the
        // colour's by a / 255, rounded.
        const uint32_t keep = 255 - a;
        auto mix = [a, keep](uint32_t dst, uint32_t src) { return Div255(dst * keep + src * a); };
        const uint32_t r = mix(d >> 16 & 0xFF, rgb >> 16 & 0xFF);
        const uint32_t g = mix(d >> 8 & 0xFF, rgb >> 8 & 0xFF);
        const uint32_t b = mix(d & 0xFF, rgb & 0xFF);
        const uint32_t da = d >> 24;
        const uint32_t outA = alpha_ ? mix(da, 255) : da;
        *pixel = outA << 24 | r << 16 | g << 8 | b;
    }

private:
    // The share of the pixel [p, p + 1) inside [lo, hi).
    static double Inside(int p, double lo, double hi) {
        return std::clamp(std::min(hi, p + 1.0) - std::max(lo, static_cast<double>(p)), 0.0, 1.0);
    }

    // t / 255 rounded, for t up to 255 * 255.
    static uint32_t Div255(uint32_t t) {
        t += 128;
        return (t + (t >> 8)) >> 8;
    }

    unsigned char* data_;
    int stride_;
    bool alpha_;
    Box clip_;
    // Pixels from inner*1 to before inner*2 lie wholly inside the clip.
    int innerX1_, innerY1_, innerX2_, innerY2_;
};

// Rows a strip: a strip of a wide picture stays in the caches while its
// lines are laid.
constexpr int kStripRows = 64;
// Painting this many steps along lines takes some milliseconds: a thread
// more for each, up to the most.
constexpr double kStepsPerThread = 1 << 18;
constexpr int kMostThreads = 4;

// floor(v) for a v well inside the range of int, without a call.
int Floor(double v) {
    const int i = static_cast<int>(v);
    return i - (v < i);
}

double Overlap(double a1, double a2, double b1, double b2) {
    return std::max(0.0, std::min(a2, b2) - std::max(a1, b1));
}

// The device rows [top, bottom) that a call paints: the picture is painted
// a strip of rows at a time, so that the pixels a strip's lines lay stay in
// the caches, and each pixel gets what it would get painted whole.
struct Rows {
    int top, bottom;
};

// One segment, walked along its major axis: `along` the coordinate that
// changes most. Each step across it (a column for a flat line) is sampled at
// two places; at each the band runs `half` either side of the centre line
// across it, and every pixel gets the area of the band inside it. The ends
// reach half the width past the points, as the round caps do. Only pixels
// of `rows` are laid; what each gets does not depend on them.
template <bool Steep>
void PaintSegment(Pixels& pixels, Point p, Point q, double width, uint32_t rgb, Rows rows) {
    auto along = [](Point v) { return Steep ? v.y : v.x; };
    auto across = [](Point v) { return Steep ? v.x : v.y; };
    if (along(p) > along(q)) std::swap(p, q);
    const double a0 = along(p), a1 = along(q), c0 = across(p);
    const double run = a1 - a0;
    const double slope = run > 0 ? (across(q) - c0) / run : 0.0;
    const double half = width / 2 * std::sqrt(1 + slope * slope);
    const Box& clip = pixels.Clip();
    const double alongLo = Steep ? clip.y1 : clip.x1, alongHi = Steep ? clip.y2 : clip.x2;
    const double acrossLo = Steep ? clip.x1 : clip.y1, acrossHi = Steep ? clip.x2 : clip.y2;
    const double from = a0 - width / 2, to = a1 + width / 2;
    int first = Floor(std::max(from, alongLo));
    int last = static_cast<int>(std::ceil(std::min(to, alongHi))) - 1;
    if (Steep) {
        // The steps are the rows.
        first = std::max(first, rows.top);
        last = std::min(last, rows.bottom - 1);
    } else if (slope != 0) {
        // The steps whose band may reach the rows, and a few more: a pixel
        // laid lies within a pixel and a quarter of the centre line.
        const double x1 = a0 + (rows.top - half - 2 - c0) / slope, x2 = a0 + (rows.bottom + half + 2 - c0) / slope;
        const double lo = std::min(x1, x2) - 2, hi = std::max(x1, x2) + 2;
        if (lo > first) first = lo >= last ? last + 1 : static_cast<int>(lo);
        if (hi < last) last = hi <= first ? first - 1 : static_cast<int>(hi);
    } else if (c0 + half + 2 < rows.top || c0 - half - 2 > rows.bottom) {
        return;
    }
    const double rowsLo = Steep ? acrossLo : std::max(acrossLo, static_cast<double>(rows.top));
    const double rowsHi = Steep ? acrossHi : std::min(acrossHi, static_cast<double>(rows.bottom));
    constexpr int kRows = 8;  // a band at most 1.5 px wide and a slope of at most 1 spans fewer
    double cover[kRows] = {};
    for (int step = first; step <= last; ++step) {
        const double mid = c0 + slope * (std::clamp(step + 0.5, a0, a1) - a0);
        // Nothing of the band across this step lies in the clip (and the
        // rows below stay small numbers).
        if (mid + half + 1 < rowsLo || mid - half - 1 > rowsHi) continue;
        const int base = Floor(mid - half - 0.5);
        int used = 0;
        for (const double s : {step + 0.25, step + 0.75}) {
            const double weight = Overlap(s - 0.25, s + 0.25, from, to);
            if (weight <= 0) continue;
            const double centre = c0 + slope * (std::clamp(s, a0, a1) - a0);
            const double lo = centre - half, hi = centre + half;
            for (int row = Floor(lo); row < hi; ++row) {
                const int k = row - base;
                if (k < 0 || k >= kRows) continue;
                cover[k] += weight * Overlap(row, row + 1.0, lo, hi);
                used = std::max(used, k + 1);
            }
        }
        for (int k = 0; k < used; ++k) {
            const int row = base + k;
            if (cover[k] > 0 && row + 1 > acrossLo && row < acrossHi &&
                (Steep || (row >= rows.top && row < rows.bottom))) {
                if (Steep)
                    pixels.Lay(row, step, cover[k], rgb);
                else
                    pixels.Lay(step, row, cover[k], rgb);
            }
            cover[k] = 0;
        }
    }
}

bool Finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

bool PaintHairlines(cairo_t* cr, std::span<const Segment> segments, uint32_t rgb, double width, const Box& clip) {
    if (!(width > 0 && width <= kWidestHairline) || clip.Empty()) return false;
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_get_group_target(cr) != target || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
    const cairo_surface_type_t type = cairo_surface_get_type(target);
    if (type != CAIRO_SURFACE_TYPE_IMAGE && type != CAIRO_SURFACE_TYPE_SUBSURFACE) return false;
    double sx = 1, sy = 1, ox = 0, oy = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &ox, &oy);
    if (sx != 1 || sy != 1 || ox != 0 || oy != 0) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || cairo_has_current_point(cr)) return false;

    cairo_surface_t* image = cairo_surface_map_to_image(target, nullptr);
    const cairo_format_t format = cairo_image_surface_get_format(image);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
        (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
        cairo_surface_unmap_image(target, image);
        return false;
    }
    const Box whole{0, 0, static_cast<double>(cairo_image_surface_get_width(image)),
                    static_cast<double>(cairo_image_surface_get_height(image))};
    Pixels pixels(image, clip.Intersection(whole));
    if (!pixels.Clip().Empty()) {
        std::vector<Segment> onDevice;
        onDevice.reserve(segments.size());
        for (const Segment& s : segments) {
            Segment d = s;
            cairo_user_to_device(cr, &d.a.x, &d.a.y);
            cairo_user_to_device(cr, &d.b.x, &d.b.y);
            if (Finite(d.a) && Finite(d.b)) onDevice.push_back(d);
        }
        // Strip by strip, each segment in turn: every pixel is laid over by
        // the segments in their order, as when painted one after another.
        // The strips share no pixel, so that many lines are painted on a
        // few threads, each taking every n-th strip.
        const Box& in = pixels.Clip();
        const int top = static_cast<int>(std::floor(in.y1));
        const int strips = static_cast<int>(std::ceil((in.y2 - top) / kStripRows));
        auto paint = [&](int firstStrip, int every) {
            for (int k = firstStrip; k < strips; k += every) {
                const Rows rows{top + k * kStripRows, top + (k + 1) * kStripRows};
                for (const Segment& d : onDevice) {
                    if (std::max(d.a.y, d.b.y) + width + 2 < rows.top ||
                        std::min(d.a.y, d.b.y) - width - 2 > rows.bottom)
                        continue;
                    if (std::abs(d.b.x - d.a.x) >= std::abs(d.b.y - d.a.y))
                        PaintSegment<false>(pixels, d.a, d.b, width, rgb, rows);
                    else
                        PaintSegment<true>(pixels, d.a, d.b, width, rgb, rows);
                }
            }
        };
        double steps = 0;
        for (const Segment& d : onDevice)
            steps += std::min(std::max(std::abs(d.b.x - d.a.x), std::abs(d.b.y - d.a.y)), in.Width() + in.Height());
        const int threads =
            steps < kStepsPerThread ? 1 : static_cast<int>(std::min<double>(steps / kStepsPerThread, kMostThreads));
        std::vector<std::thread> others;
        for (int t = 1; t < threads; ++t) others.emplace_back(paint, t, threads);
        paint(0, threads);
        for (auto& other : others) other.join();
    }
    cairo_surface_mark_dirty(image);
    cairo_surface_unmap_image(target, image);
    // The target's own mark: Cairo takes a new surface painted only here
    // for a clear one, and would not paint it as a source.
    cairo_surface_mark_dirty(target);
    return true;
}

std::optional<Box> PixelClip(cairo_t* cr) {
    // Cairo cannot list the clip of a context that has none: then the clip
    // of its own extents is asked for, which is one rectangle exactly when
    // there was none before.
    cairo_rectangle_list_t* rects = cairo_copy_clip_rectangle_list(cr);
    if (rects->status == CAIRO_STATUS_CLIP_NOT_REPRESENTABLE && !cairo_has_current_point(cr)) {
        cairo_rectangle_list_destroy(rects);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        cairo_save(cr);
        cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
        cairo_clip(cr);
        rects = cairo_copy_clip_rectangle_list(cr);
        cairo_restore(cr);
    }
    std::optional<Box> clip;
    if (rects->status == CAIRO_STATUS_SUCCESS && rects->num_rectangles <= 1) {
        clip = Box{0, 0, 0, 0};  // nothing gets through
        if (rects->num_rectangles == 1) {
            const auto& r = rects->rectangles[0];
            double x1 = r.x, y1 = r.y, x2 = r.x + r.width, y2 = r.y + r.height;
            cairo_user_to_device(cr, &x1, &y1);
            cairo_user_to_device(cr, &x2, &y2);
            clip = Box::Of(x1, y1, x2, y2);
        }
    }
    cairo_rectangle_list_destroy(rects);
    return clip;
}

}  // namespace render
