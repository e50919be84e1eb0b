#include "render/coverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace render {

namespace {

double Cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool Convex(std::span<const Point> poly) {
    int sign = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const double c = Cross(poly[i], poly[(i + 1) % poly.size()], poly[(i + 2) % poly.size()]);
        if (c == 0.0) continue;
        const int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

// Where the horizontal line at y runs inside a convex polygon; an empty
// span (left >= right) when it misses it.
void Span(std::span<const Point> poly, double y, double& left, double& right) {
    left = std::numeric_limits<double>::infinity();
    right = -left;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
        // Closed: a side or a corner lying on the line counts.
        const double xa = a.y == b.y ? a.x : a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        const double xb = a.y == b.y ? b.x : xa;
        left = std::min({left, xa, xb});
        right = std::max({right, xa, xb});
    }
}

// Where segments a-b and c-d cross inside both; false when they do not.
bool Crossing(Point a, Point b, Point c, Point d, Point& at) {
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) || !((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return false;
    const double t = d1 / (d1 - d2);
    at = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    return true;
}

// The x extent of segment a-b within the band y0 <= y <= y1.
bool ExtentInBand(Point a, Point b, double y0, double y1, double& xmin, double& xmax) {
    if (a.y > b.y) std::swap(a, b);
    if (b.y < y0 || a.y > y1) return false;
    auto xAt = [&](double y) { return a.y == b.y ? a.x : a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y); };
    const double from = a.y < y0 ? xAt(y0) : a.x;
    const double to = b.y > y1 ? xAt(y1) : b.x;
    xmin = std::min({xmin, from, to});
    xmax = std::max({xmax, from, to});
    return true;
}

// The bits of cells c0 % 64.. in the word of c0, and ..c1 % 64 in that of c1.
uint64_t FirstMask(int c0) { return ~uint64_t{0} << (c0 % 64); }
uint64_t LastMask(int c1) { return c1 % 64 == 63 ? ~uint64_t{0} : (uint64_t{1} << (c1 % 64 + 1)) - 1; }
// The bits of words w0 + 1 .. w1 - 1.
unsigned WordsBetween(int w0, int w1) { return ((1u << w1) - 1) & ~((2u << w0) - 1); }

// The bits set in every one of words[0..n), four at a time.
template <class T>
T AllOf(const T* words, int n) {
    T a = static_cast<T>(~T{0}), b = a, c = a, d = a;
    int k = 0;
    for (; k + 4 <= n; k += 4) a &= words[k], b &= words[k + 1], c &= words[k + 2], d &= words[k + 3];
    for (; k < n; ++k) a &= words[k];
    return static_cast<T>(a & b & c & d);
}

}  // namespace

Coverage::Coverage(const Box& area) : area_(area) {
    cw_ = area.Width() / kCells;
    ch_ = area.Height() / kCells;
}

uint64_t Coverage::WordMask(int w, int c0, int c1) {
    const int lo = std::max(c0, w * 64) - w * 64, hi = std::min(c1, w * 64 + 63) - w * 64;
    if (lo > hi) return 0;
    const uint64_t upTo = hi == 63 ? ~uint64_t{0} : (uint64_t{1} << (hi + 1)) - 1;
    return upTo & ~((uint64_t{1} << lo) - 1);
}

bool Coverage::RowCovers(int r, int c0, int c1) const {
    if (words_.empty()) return false;
    const int w0 = c0 / 64, w1 = c1 / 64;
    const uint64_t* column = words_.data() + r;
    if (w0 == w1) {
        const uint64_t m = WordMask(w0, c0, c1);
        return (column[w0 * kCells] & m) == m;
    }
    const uint64_t first = FirstMask(c0), last = LastMask(c1);
    if ((column[w0 * kCells] & first) != first || (column[w1 * kCells] & last) != last) return false;
    const unsigned between = WordsBetween(w0, w1);
    return (fullWords_[r] & between) == between;
}

bool Coverage::BoxCovers(int r0, int r1, int c0, int c1) const {
    if (words_.empty()) return false;
    const int w0 = c0 / 64, w1 = c1 / 64, n = r1 - r0 + 1;
    const uint64_t* column = words_.data() + r0;
    if (w0 == w1) {
        const uint64_t m = WordMask(w0, c0, c1);
        return (AllOf(column + w0 * kCells, n) & m) == m;
    }
    const uint64_t first = FirstMask(c0), last = LastMask(c1);
    if ((AllOf(column + w0 * kCells, n) & first) != first || (AllOf(column + w1 * kCells, n) & last) != last)
        return false;
    const unsigned between = WordsBetween(w0, w1);
    return (AllOf(fullWords_.data() + r0, n) & between) == between;
}

void Coverage::CoverCells(int r, int c0, int c1) {
    if (words_.empty()) {
        words_.assign(kCells * kWords, 0);
        fullWords_.assign(kCells, 0);
    }
    constexpr uint16_t kAllWords = static_cast<uint16_t>((1u << kWords) - 1);
    const bool wasFull = fullWords_[r] == kAllWords;
    for (int w = c0 / 64; w <= c1 / 64; ++w) {
        uint64_t& word = words_[static_cast<size_t>(w) * kCells + r];
        word |= WordMask(w, c0, c1);
        if (word == ~uint64_t{0}) fullWords_[r] |= static_cast<uint16_t>(1u << w);
    }
    if (!wasFull && fullWords_[r] == kAllWords) ++fullRows_;
}

// A count of cells as a whole number, held a little beyond the grid: a
// shape far off the area (or not a number) has no int of its own.
int Coverage::Whole(double cells) {
    if (!(cells > -2.0)) return -2;
    return cells > kCells + 2.0 ? kCells + 2 : static_cast<int>(cells);
}

int Coverage::Column(double x) const { return std::clamp(Whole((x - area_.x1) / cw_), 0, kCells - 1); }
int Coverage::RowOf(double y) const { return std::clamp(Whole((y - area_.y1) / ch_), 0, kCells - 1); }

bool Coverage::Cells(const Box& b, int& c0, int& c1, int& r0, int& r1) const {
    const Box in = b.Intersection(area_);
    if (in.Empty() || !(cw_ > 0) || !(ch_ > 0)) return false;
    c0 = Column(in.x1);
    c1 = Column(in.x2);
    r0 = RowOf(in.y1);
    r1 = RowOf(in.y2);
    return true;
}

bool Coverage::Hides(const Box& b) const {
    int c0, c1, r0, r1;
    if (!Cells(b, c0, c1, r0, r1)) return true;  // outside the area: not drawn at all
    return BoxCovers(r0, r1, c0, c1);
}

bool Coverage::Hides(std::span<const Point> points, bool closed, double reach, const Box& bounds) const {
    return Hides(bounds) || PathHides(points, closed, reach, bounds);
}

bool Coverage::PathHides(std::span<const Point> points, bool closed, double reach, const Box& bounds) const {
    if (points.empty()) return false;
    int c0, c1, r0, r1;
    Cells(bounds, c0, c1, r0, r1);
    const size_t segments = points.size() == 1 ? 1 : points.size() - (closed ? 0 : 1);
    for (int r = r0; r <= r1; ++r) {
        const double y0 = area_.y1 + r * ch_ - reach, y1 = area_.y1 + (r + 1) * ch_ + reach;
        double xmin = std::numeric_limits<double>::infinity(), xmax = -xmin;
        bool any = false;
        for (size_t k = 0; k < segments; ++k)
            any |= ExtentInBand(points[k], points[(k + 1) % points.size()], y0, y1, xmin, xmax);
        if (!any || xmax + reach < area_.x1 || xmin - reach > area_.x2) continue;
        if (!RowCovers(r, Column(xmin - reach), Column(xmax + reach))) return false;
    }
    return true;
}

void Coverage::Add(std::span<const Point> poly, const Box& bounds) {
    if (poly.size() < 3) return;
    if (Convex(poly)) return AddConvex(poly, bounds);
    if (poly.size() != 4) return;
    // A quadrilateral whose sides cross is two triangles meeting where they
    // cross (both filled, whichever the fill rule); one with a dent is two
    // triangles on either side of the diagonal from the dent.
    const Point a = poly[0], b = poly[1], c = poly[2], d = poly[3];
    Point x;
    auto triangle = [&](Point p, Point q, Point r) {
        const Point t[] = {p, q, r};
        Box tb;
        for (const Point& v : t) tb.Include(v);
        if (Convex(t)) AddConvex(t, tb);
    };
    if (Crossing(a, b, c, d, x)) {
        triangle(x, b, c);
        triangle(x, d, a);
        return;
    }
    if (Crossing(b, c, d, a, x)) {
        triangle(a, b, x);
        triangle(x, c, d);
        return;
    }
    const double area = Cross(a, b, c) + Cross(a, c, d);
    for (int i = 0; i < 4; ++i) {
        const Point p = poly[(i + 3) % 4], q = poly[i], r = poly[(i + 1) % 4];
        if (Cross(p, q, r) * area >= 0) continue;
        triangle(q, r, poly[(i + 2) % 4]);
        triangle(q, poly[(i + 2) % 4], p);
        return;
    }
}

// A cell is inside a convex polygon when the polygon's span at its top and
// at its bottom edge both hold it.
void Coverage::AddConvex(std::span<const Point> poly, const Box& bounds) {
    int c0, c1, r0, r1;
    if (!Cells(bounds, c0, c1, r0, r1)) return;
    double left[kCells + 1], right[kCells + 1];
    for (int j = r0; j <= r1 + 1; ++j) Span(poly, area_.y1 + j * ch_, left[j], right[j]);
    for (int r = r0; r <= r1; ++r) {
        const double from = std::max(left[r], left[r + 1]), to = std::min(right[r], right[r + 1]);
        if (!(from < to)) continue;
        // Cells c with from < x1 + c cw and x1 + (c + 1) cw < to.
        const int first = std::max(c0, Whole(std::floor((from - area_.x1) / cw_)) + 1);
        const int last = std::min(c1, Whole(std::ceil((to - area_.x1) / cw_)) - 2);
        if (first > last) continue;
        CoverCells(r, first, last);
    }
}

}  // namespace render
