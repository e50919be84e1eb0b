#include "render/shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "render/build.h"

namespace render {

namespace {

// Follows the outline segment by segment and keeps what it learns.
class Outline {
public:
    explicit Outline(const Box& box) : box_(box) {}

    void Segment(Point a, Point b) {
        // Once a crossing is found the outline lies across: nothing after
        // it can change that.
        if (found_) return;
        const bool ia = box_.Contains(a), ib = box_.Contains(b);
        inside_ = inside_ || ia || ib;
        outside_ = outside_ || !ia || !ib;
        if (ia && ib) return;
        // Part of it outside: where it meets the box, it crosses the edge.
        // Most segments miss the box, which the box's corners tell without
        // a division: they all lie on one side of the segment's line.
        if (std::max(a.x, b.x) < box_.x1 || std::min(a.x, b.x) > box_.x2 || std::max(a.y, b.y) < box_.y1 ||
            std::min(a.y, b.y) > box_.y2)
            return;
        const double ux = b.x - a.x, uy = b.y - a.y;
        auto side = [&](double x, double y) { return ux * (y - a.y) - uy * (x - a.x); };
        const double s1 = side(box_.x1, box_.y1), s2 = side(box_.x2, box_.y1), s3 = side(box_.x2, box_.y2),
                     s4 = side(box_.x1, box_.y2);
        if ((s1 > 0 && s2 > 0 && s3 > 0 && s4 > 0) || (s1 < 0 && s2 < 0 && s3 < 0 && s4 < 0)) return;
        const auto span = SpanInside(a, b, box_);
        if (!span) return;
        const double dx = b.x - a.x, dy = b.y - a.y;
        inside_ = true;
        if (!found_) {
            const double t = ia ? span->to : span->from;
            across_ = {a.x + t * dx, a.y + t * dy};
            found_ = true;
        }
    }

    void Polygon(const Point* points, size_t n) {
        for (size_t i = 0; i < n; ++i) Segment(points[i], points[(i + 1) % n]);
    }

    // A filled shape around the whole box crosses its edge though no
    // outline segment meets it.
    void Covers(const Point* points, size_t n) {
        if (inside_ || n < 3) return;
        const Point c = box_.Centre();
        bool in = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Point a = points[i], b = points[j];
            if ((a.y > c.y) != (b.y > c.y) && c.x < (b.x - a.x) * (c.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        if (in) {
            inside_ = true;
            found_ = true;
            across_ = {box_.x1, c.y};
        }
    }

    Placement Result(Point& across) const {
        if (inside_ && outside_) {
            across = found_ ? across_ : Point{box_.x1, box_.y1};
            return Placement::Across;
        }
        return inside_ ? Placement::Inside : Placement::Outside;
    }

private:
    const Box& box_;
    bool inside_ = false, outside_ = false, found_ = false;
    Point across_;
};

// An elliptic arc against a box, exactly: it lies across the edge when it
// meets one of the edge's four sides; otherwise wholly on the side of its
// first point.
Placement PlaceArc(const EllipseArc& a, const Box& box, Point& across) {
    const double from = std::min(a.start, a.start + a.sweep), to = std::max(a.start, a.start + a.sweep);
    constexpr double kTurn = 2 * std::numbers::pi;
    bool found = false;
    double nearest = INFINITY;
    // Where p(t) has the coordinate `value` (k = 0: x, 1: y) and the other
    // lies within [lo, hi].
    auto side = [&](int k, double value, double lo, double hi) {
        const double c = (k == 0 ? a.centre.x : a.centre.y) - value;
        const double A = k == 0 ? a.u.x : a.u.y, B = k == 0 ? a.v.x : a.v.y;
        // A cos t + B sin t = -c
        const double r = std::hypot(A, B);
        if (!(r > 0.0) || std::abs(c) > r) return;
        const double phase = std::atan2(B, A), spread = std::acos(std::clamp(-c / r, -1.0, 1.0));
        for (const double t0 : {phase + spread, phase - spread}) {
            const double t = t0 + kTurn * std::ceil((from - t0) / kTurn);
            if (!(t <= to)) continue;
            const Point q = ArcPoint(a, t);
            const double other = k == 0 ? q.y : q.x;
            if (other < lo || other > hi) continue;
            const double along = std::abs(t - a.start);
            if (along < nearest) {
                nearest = along;
                across = q;
                found = true;
            }
        }
    };
    side(0, box.x1, box.y1, box.y2);
    side(0, box.x2, box.y1, box.y2);
    side(1, box.y1, box.x1, box.x2);
    side(1, box.y2, box.x1, box.x2);
    if (found) return Placement::Across;
    return box.Contains(ArcPoint(a, a.start)) ? Placement::Inside : Placement::Outside;
}

}  // namespace

Placement PlaceItem(const DisplayList& list, const Item& item, const Box& box, Point& across) {
    const Box bounds = item.bounds.ToBox();
    if (box.Empty() || !bounds.Meets(box)) return Placement::Outside;
    if (box.Contains(bounds)) return Placement::Inside;
    Outline o(box);
    switch (item.kind) {
        case ItemKind::Polyline:
        case ItemKind::FilledPolygon: {
            const Path& p = list.paths[item.data];
            const Point* pts = list.points.data() + p.first;
            if (p.closed || item.kind == ItemKind::FilledPolygon) {
                o.Polygon(pts, p.count);
                if (item.kind == ItemKind::FilledPolygon) o.Covers(pts, p.count);
            } else {
                for (uint32_t k = 0; k + 1 < p.count; ++k) o.Segment(pts[k], pts[k + 1]);
                if (p.count == 1) o.Segment(pts[0], pts[0]);
            }
            break;
        }
        case ItemKind::EllipseArc: return PlaceArc(list.arcs[item.data], box, across);
        case ItemKind::TextRun: {
            const TextRun& t = list.texts[item.data];
            const Point corners[] = {t.base, t.base + t.run, t.base + t.run + t.up, t.base + t.up};
            o.Polygon(corners, 4);
            o.Covers(corners, 4);
            break;
        }
        case ItemKind::ImageBox: {
            const ImageBox& b = list.images[item.data];
            const Point corners[] = {b.origin, b.origin + b.u, b.origin + b.u + b.v, b.origin + b.v};
            o.Polygon(corners, 4);
            o.Covers(corners, 4);
            break;
        }
        case ItemKind::PointMark: {
            const Point at = list.marks[item.data].at;
            o.Segment(at, at);
            break;
        }
        case ItemKind::Stamp: {
            // Its items against the box moved back by the stamp's offset;
            // items on both sides count as a cut, as they do for an entity.
            const Point offset = list.stamps[item.data].offset;
            const DisplayList& pattern = list.PatternOf(item).list;
            const Box moved{box.x1 - offset.x, box.y1 - offset.y, box.x2 - offset.x, box.y2 - offset.y};
            bool in = false, out = false;
            for (const Item& part : pattern.items) {
                Point at;
                switch (PlaceItem(pattern, part, moved, at)) {
                    case Placement::Across: across = at + offset; return Placement::Across;
                    case Placement::Inside: in = true; break;
                    case Placement::Outside: out = true; break;
                }
            }
            if (in && out) {
                across = bounds.Centre();
                return Placement::Across;
            }
            return in ? Placement::Inside : Placement::Outside;
        }
    }
    return o.Result(across);
}

}  // namespace render
