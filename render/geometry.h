// Plane geometry of the renderer: the sheets' points, boxes, affine maps,
// units and segment clipping (sheets/geometry.h), named in the renderer's
// namespace, and the elliptic arcs the display list holds.
#pragma once

#include <cmath>
#include <numbers>

#include "sheets/geometry.h"

namespace render {

using sheets::Affine;
using sheets::Box;
using sheets::ClipSegment;
using sheets::FitInto;
using sheets::kMMPerInch;
using sheets::kPointsPerMM;
using sheets::Point;
using sheets::SpanInside;

// An elliptic arc: centre + u cos t + v sin t for t from start to
// start + sweep (radians; a negative sweep runs the other way).
struct EllipseArc {
    Point centre, u, v;
    double start = 0.0, sweep = 0.0;
};

// The point of an arc at parameter t.
inline Point ArcPoint(const EllipseArc& a, double t) { return a.centre + a.u * std::cos(t) + a.v * std::sin(t); }

// The box of an elliptic arc (exact, not of its whole ellipse).
inline Box ArcBounds(const EllipseArc& a) {
    double start = a.start, sweep = a.sweep;
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    Box b;
    b.Include(ArcPoint(a, start));
    b.Include(ArcPoint(a, start + sweep));
    // Extremes in x and in y: where the derivative of that coordinate is 0.
    for (const double t0 : {std::atan2(a.v.x, a.u.x), std::atan2(a.v.y, a.u.y)}) {
        for (int k = -3; k <= 3; ++k) {
            const double t = t0 + k * std::numbers::pi;
            if (t >= start && t <= start + sweep) b.Include(ArcPoint(a, t));
        }
    }
    return b;
}

}  // namespace render
