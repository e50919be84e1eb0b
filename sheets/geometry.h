// Plane geometry of the sheets and the renderer: points, axis-aligned boxes
// and affine maps.
// Drawing coordinates are the drawing file's own (millimetres, y up); device
// coordinates are whatever a backend draws in (pixels or points, y down).
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace sheets {

inline constexpr double kMMPerInch = 25.4;
// A PDF's unit, and the page of a sheet: 72 points to the inch.
inline constexpr double kPointsPerMM = 72.0 / kMMPerInch;

struct Point {
    double x = 0.0, y = 0.0;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }

// Axis-aligned box with x1 <= x2 and y1 <= y2 when it holds anything. The
// default box is empty: including a point makes it that point.
struct Box {
    double x1 = std::numeric_limits<double>::infinity();
    double y1 = std::numeric_limits<double>::infinity();
    double x2 = -std::numeric_limits<double>::infinity();
    double y2 = -std::numeric_limits<double>::infinity();

    static Box Of(double ax, double ay, double bx, double by) {
        return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    }
    bool Empty() const { return !(x1 <= x2 && y1 <= y2); }
    double Width() const { return Empty() ? 0.0 : x2 - x1; }
    double Height() const { return Empty() ? 0.0 : y2 - y1; }
    Point Centre() const { return {(x1 + x2) / 2, (y1 + y2) / 2}; }
    void Include(Point p) {
        x1 = std::min(x1, p.x);
        y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x);
        y2 = std::max(y2, p.y);
    }
    void Include(const Box& b) {
        if (b.Empty()) return;
        Include(Point{b.x1, b.y1});
        Include(Point{b.x2, b.y2});
    }
    // Closed boxes: touching counts.
    bool Meets(const Box& b) const {
        return !Empty() && !b.Empty() && x1 <= b.x2 && b.x1 <= x2 && y1 <= b.y2 && b.y1 <= y2;
    }
    // Open interiors: a shared edge does not count.
    bool Overlaps(const Box& b) const {
        return !Empty() && !b.Empty() && x1 < b.x2 && b.x1 < x2 && y1 < b.y2 && b.y1 < y2;
    }
    bool Contains(const Box& b) const {
        return !Empty() && !b.Empty() && x1 <= b.x1 && b.x2 <= x2 && y1 <= b.y1 && b.y2 <= y2;
    }
    bool Contains(Point p) const { return x1 <= p.x && p.x <= x2 && y1 <= p.y && p.y <= y2; }
    Box Intersection(const Box& b) const {
        Box r{std::max(x1, b.x1), std::max(y1, b.y1), std::min(x2, b.x2), std::min(y2, b.y2)};
        return r.Empty() ? Box{} : r;
    }
    Box Grown(double d) const { return Empty() ? *this : Box{x1 - d, y1 - d, x2 + d, y2 + d}; }
};

// x' = xx * x + xy * y + x0;  y' = yx * x + yy * y + y0 (the order of
// Cairo's matrix fields, so a backend copies them across one by one).
struct Affine {
    double xx = 1.0, yx = 0.0, xy = 0.0, yy = 1.0, x0 = 0.0, y0 = 0.0;

    Point Map(Point p) const { return {xx * p.x + xy * p.y + x0, yx * p.x + yy * p.y + y0}; }
    // The linear part only (for vectors such as an ellipse's axes).
    Point MapVector(Point v) const { return {xx * v.x + xy * v.y, yx * v.x + yy * v.y}; }
    // The box around the four mapped corners.
    Box MapBox(const Box& b) const {
        if (b.Empty()) return b;
        Box r;
        r.Include(Map({b.x1, b.y1}));
        r.Include(Map({b.x2, b.y1}));
        r.Include(Map({b.x1, b.y2}));
        r.Include(Map({b.x2, b.y2}));
        return r;
    }
    // This map after `first`: p -> this(first(p)).
    Affine After(const Affine& first) const {
        return {xx * first.xx + xy * first.yx, yx * first.xx + yy * first.yx,      xx * first.xy + xy * first.yy,
                yx * first.xy + yy * first.yy, xx * first.x0 + xy * first.y0 + x0, yx * first.x0 + yy * first.y0 + y0};
    }
    double Determinant() const { return xx * yy - xy * yx; }
    // The inverse; the identity when the map cannot be inverted.
    Affine Inverse() const {
        const double d = Determinant();
        if (d == 0.0 || !std::isfinite(d)) return {};
        const Affine r{yy / d, -yx / d, -xy / d, xx / d, 0.0, 0.0};
        const Point t = r.MapVector({x0, y0});
        return {r.xx, r.yx, r.xy, r.yy, -t.x, -t.y};
    }
    // How much the map stretches lengths, on average over directions (the
    // square root of the area factor): used for widths and dash lengths.
    double LengthScale() const { return std::sqrt(std::abs(Determinant())); }
};

// The map that puts `area` (drawing coordinates) into a device rectangle of
// the given size, upright (y up in the drawing, down on the device),
// proportions kept and centred.
inline Affine FitInto(const Box& area, double deviceWidth, double deviceHeight) {
    if (area.Empty()) return Affine{1, 0, 0, -1, deviceWidth / 2, deviceHeight / 2};
    const double w = area.Width(), h = area.Height();
    double s = 1.0;
    if (w > 0 && h > 0) {
        s = std::min(deviceWidth / w, deviceHeight / h);
    } else if (w > 0) {
        s = deviceWidth / w;
    } else if (h > 0) {
        s = deviceHeight / h;
    }
    const double ox = (deviceWidth - w * s) / 2, oy = (deviceHeight - h * s) / 2;
    return Affine{s, 0, 0, -s, ox - area.x1 * s, oy + area.y2 * s};
}

// Where the segment a + t (b - a), t in 0..1, lies inside `box`
// (Liang-Barsky): the first and last t inside; nullopt when no part does.
struct SegmentSpan {
    double from = 0.0, to = 1.0;
};
inline std::optional<SegmentSpan> SpanInside(Point a, Point b, const Box& box) {
    SegmentSpan span;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x1, box.x2 - a.x, a.y - box.y1, box.y2 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            span.from = std::max(span.from, t);
        } else {
            span.to = std::min(span.to, t);
        }
        if (span.from > span.to) return std::nullopt;
    }
    return span;
}

// Cuts segment a-b to its part inside `box`; false when none is.
inline bool ClipSegment(Point& a, Point& b, const Box& box) {
    const auto span = SpanInside(a, b, box);
    if (!span) return false;
    const Point from = a, d = b - a;
    a = from + d * span->from;
    b = from + d * span->to;
    return true;
}

}  // namespace sheets
