/*
 * Draws a display list through a backend in list order, leaving out what the view cannot show.
 * Each stroke style is first turned into device units; then the items to draw are picked, normally
 * by a walk from the end of the list back, and put in list order again. Each one is culled by its
 * device box, mapped and handed to the backend, and geometry reaching far past the view is cut
 * first. Stamps take a path of their own, through what the backend keeps of them. The free
 * functions give the widths, radii and boxes this relies on, so culling and drawing must use the
 * same ones.
 */
#include "render/replay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <numbers>
#include <unordered_map>

#include "render/build.h"
#include "render/text_codes.h"
#include "render/visible.h"

namespace render {

namespace {

// The callback is asked before the first item and then every 65536: for 200000 items at k = 0,
// 65536, 131072 and 196608.
constexpr size_t kProgressEvery = size_t{1} << 16;
// Arcs this large on the device are drawn as polylines clipped to the view:
// backends keep coordinates in fixed point and would overflow.
constexpr double kLargestDeviceArc = 1e6;

// A polygon cut to a box (Sutherland-Hodgman).
std::vector<Point> ClipPolygon(std::vector<Point> poly, const Box& box) {
    // Cuts the polygon by one side of the box and leaves the result in poly for the next pass.
    // Each edge a-b, the last one wrapping to the first point, gives a when it is inside and a
    // crossing when its ends lie on different sides. A polygon wholly outside becomes empty, and
    // later passes leave it so.
    auto pass = [&](auto inside, auto cross) {
        std::vector<Point> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Point a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
        poly = std::move(out);
    };
    // Called only for an edge whose ends lie on different sides of x, so b.x - a.x is not zero. x
    // itself is returned rather than computed, so the point lies exactly on the side: from (0,0)
    // to (10,20) at x = 5, t is 0.5 and the point (5,10).
    auto atX = [](Point a, Point b, double x) {
        const double t = (x - a.x) / (b.x - a.x);
        return Point{x, a.y + t * (b.y - a.y)};
    };
    auto atY = [](Point a, Point b, double y) {
        const double t = (y - a.y) / (b.y - a.y);
        return Point{a.x + t * (b.x - a.x), y};
    };
    pass([&](Point p) { return p.x >= box.x1; }, [&](Point a, Point b) { return atX(a, b, box.x1); });
    pass([&](Point p) { return p.x <= box.x2; }, [&](Point a, Point b) { return atX(a, b, box.x2); });
    pass([&](Point p) { return p.y >= box.y1; }, [&](Point a, Point b) { return atY(a, b, box.y1); });
    pass([&](Point p) { return p.y <= box.y2; }, [&](Point a, Point b) { return atY(a, b, box.y2); });
    return poly;
}

// The state of one replay. It keeps references to the list, the backend and the view, so it must
// not outlive the call that made it.
class Player {
public:
    Player(const DisplayList& list, RenderBackend& backend, const View& view)
        : list_(list), backend_(backend), view_(view) {
        const double k = view.devicePerPaperMM;
        // Kept in the order of list.styles, since an item's style number indexes this table; the
        // items of stamp patterns use it too.
        for (const StrokeStyle& s : list.styles) {
            DeviceStyle d;
            d.rgb = s.rgb;
            d.width = DeviceLineWidth(s, view);
            for (const double mm : s.dashMM) d.dash.push_back(mm * k);
            styles_.push_back(std::move(d));
        }
        const Box& v = view.viewport;
        // The safe box is the viewport with its larger side added all round: 800 x 600 gives
        // -800..1600 by -800..1400. Cuts made at its edge therefore lie well outside what is seen.
        const double reach = std::max(v.Width(), v.Height());
        safe_ = v.Grown(reach);
    }

    bool Play(const ReplayOptions& options) {
        Box cull = view_.viewport;
        // The clip comes in drawing coordinates and is mapped to a device box. It both narrows the
        // culling and is pushed on the backend, as an item that meets it may still ink beyond it.
        if (options.clip) {
            const Box clip = view_.map.MapBox(*options.clip);
            cull = cull.Intersection(clip);
            backend_.PushClip(clip);
        }
        bool finished = true;
        const auto& items = list_.items;
        // The items left to draw are known from the walk back.
        std::vector<uint32_t> shown;
        // The list was already reduced to what shows, so every index is taken, in order.
        if (options.shown) {
            shown.resize(items.size());
            std::iota(shown.begin(), shown.end(), 0);
        } else {
            VisibleItems visible(view_, cull);
            auto keep = [&](uint32_t i) { shown.push_back(i); };
            if (options.parts) {
                // The taker's false, once everything is covered, ends the supply of parts: earlier
                // items would lie hidden beneath later ones.
                options.parts([&](const std::vector<uint32_t>& part) {
                    visible.WalkBack(list_, keep, &part);
                    return !visible.AllCovered();
                });
            } else {
                visible.WalkBack(list_, keep);
            }
            // The walk hands over the topmost item first, while drawing must go from the bottom
            // up.
            std::reverse(shown.begin(), shown.end());
        }
        const size_t n = shown.size();
        // Where each stamp shows, so that a backend knows whether keeping it pays.
        for (const uint32_t i : shown) {
            // Only stamps that meet the cull box are counted, by pattern. The count must be
            // complete before drawing starts, as PlaceStamp passes it on with the first request
            // for a pattern.
            const Item& item = items[i];
            if (item.kind == ItemKind::Stamp && DeviceBounds(item, StyleOf(item)).Meets(cull))
                ++places_[&list_.PatternOf(item)];
        }
        for (size_t k = 0; k < n; ++k) {
            // An empty list never gets here, so n is not zero in the division. Stopping breaks out
            // of the loop rather than returning, so that the pushed clip is still popped below.
            if (options.progress && k % kProgressEvery == 0 && !options.progress(static_cast<double>(k) / n)) {
                finished = false;
                break;
            }
            const Item& item = items[shown[k]];
            const DeviceStyle& style = StyleOf(item);
            const Box bounds = DeviceBounds(item, style);
            // Still needed after the walk back, because a list given as already shown has had no
            // culling here.
            if (!bounds.Meets(cull)) continue;
            if (item.kind == ItemKind::Stamp) {
                PlaceStamp(item, style, cull);
                continue;
            }
            Draw(list_, item, style, bounds, {}, {});
        }
        if (options.clip) backend_.PopClip();
        if (finished && options.progress) options.progress(1.0);
        return finished;
    }

private:
    // A style number past the end of the table falls back to the first style.
    const DeviceStyle& StyleOf(const Item& item) const { return styles_[item.style < styles_.size() ? item.style : 0]; }

    Box DeviceBounds(const Item& item, const DeviceStyle& style) const {
        return ItemDeviceBox(list_, item, view_, style.width);
    }

    // A stamp's items: from what the backend kept of the stamp, or kept for
    // it now, or drawn here one by one at the stamp's place. A stamp is kept
    // only when it is no larger than the view, so that where it shows its
    // items lie well inside the safe box wherever they are drawn.
    void PlaceStamp(const Item& stamp, const DeviceStyle& style, const Box& cull) {
        // The offset is in drawing coordinates. Mapped as a vector, it leaves out the map's
        // translation, which the pattern's own box already receives.
        const Point moved = list_.stamps[stamp.data].offset;
        const StampPattern& pattern = list_.PatternOf(stamp);
        const DisplayList& parts = pattern.list;
        const Point offset = view_.map.MapVector(moved);
        // Where the pattern would ink on the device without any offset, lines and dots included.
        const Box home = view_.map.MapBox(parts.bounds).Grown(StampReach(pattern, view_, style.width));
        const Box& v = view_.viewport;
        if (home.Width() <= v.Width() && home.Height() <= v.Height() && std::isfinite(offset.x) &&
            std::isfinite(offset.y)) {
            // True means that the backend had the pattern already and has placed it, so nothing is
            // left to do.
            if (backend_.DrawStamp(pattern.id, offset)) return;
            const StampRequest request{pattern.id, offset, home, parts.items.size(), places_[&pattern]};
            Point shift;
            if (backend_.BeginStamp(request, shift)) {
                // Recorded without the stamp's offset, moved only by the shift the backend asked
                // for. Parts are not culled here: one hidden at this place may show where the same
                // pattern is placed next.
                for (const Item& part : parts.items) {
                    const DeviceStyle& partStyle = StyleOf(part);
                    Draw(parts, part, partStyle, PartBounds(parts, part, partStyle, {}, shift), {}, shift);
                }
                backend_.EndStamp();
                // If the backend cannot place even what it was just given, the stamp still gets
                // drawn by the loop below.
                if (backend_.DrawStamp(pattern.id, offset)) return;
            }
        }
        // Each item at the stamp's place: the same points as its item
        // expanded on its own would have, to the last bit.
        for (const Item& part : parts.items) {
            // The offset is added before mapping, not mapped and added afterwards, as the two can
            // round differently.
            const DeviceStyle& partStyle = StyleOf(part);
            const Box bounds = PartBounds(parts, part, partStyle, moved, {});
            if (bounds.Meets(cull)) Draw(parts, part, partStyle, bounds, moved, {});
        }
    }

    // A stamp pattern's item on the device, moved by `moved` (drawing
    // coordinates) and then by `shift` (device units).
    Box PartBounds(const DisplayList& parts, const Item& part, const DeviceStyle& style, Point moved,
                   Point shift) const {
        // The offset moves the box before it is mapped; the growth and the shift come after, being
        // in device units. A dot's radius is added to the line width, as in ItemDeviceBox.
        Box b = part.bounds.ToBox();
        b = Box{b.x1 + moved.x, b.y1 + moved.y, b.x2 + moved.x, b.y2 + moved.y};
        const double grow =
            part.kind == ItemKind::PointMark ? style.width + DeviceDotRadius(parts, part, view_) : style.width;
        const Box d = view_.map.MapBox(b).Grown(grow);
        return Box{d.x1 + shift.x, d.y1 + shift.y, d.x2 + shift.x, d.y2 + shift.y};
    }

    // An item of `from` (the list, or a stamp's pattern), its points moved by
    // `moved` in drawing coordinates, mapped, then moved by `shift` on the
    // device.
    void Draw(const DisplayList& from, const Item& item, const DeviceStyle& style, const Box& bounds, Point moved,
              Point shift) {
        const Affine& m = view_.map;
        // Points take the offset, the map and the shift in that order. Directions such as u, v,
        // run and up go through MapVector alone, since moving an item does not turn or stretch it.
        auto map = [&](Point p) { return m.Map(p + moved) + shift; };
        switch (item.kind) {
            case ItemKind::Polyline:
            case ItemKind::FilledPolygon: {
                const Path& path = from.paths[item.data];
                // One buffer serves every item and keeps its capacity; StrokeClipped reads its
                // points from here.
                points_.clear();
                for (uint32_t k = 0; k < path.count; ++k) points_.push_back(map(from.points[path.first + k]));
                if (item.kind == ItemKind::FilledPolygon) {
                    // Cutting can leave fewer than three points, which enclose nothing and are not
                    // sent.
                    if (!safe_.Contains(bounds)) points_ = ClipPolygon(points_, safe_);
                    if (points_.size() >= 3) backend_.FillPolygon(points_, style);
                } else if (safe_.Contains(bounds)) {
                    backend_.StrokePolyline(points_, path.closed, style);
                } else {
                    StrokeClipped(path.closed, style);
                }
                break;
            }
            case ItemKind::EllipseArc: {
                const EllipseArc& a = from.arcs[item.data];
                // An affine map carries the centre as a point and the two half axes as vectors;
                // start and sweep are parameters along the curve and stay as they are.
                const EllipseArc d{map(a.centre), m.MapVector(a.u), m.MapVector(a.v), a.start, a.sweep};
                if (std::max(std::hypot(d.u.x, d.u.y), std::hypot(d.v.x, d.v.y)) < kLargestDeviceArc) {
                    backend_.StrokeEllipseArc(d, style);
                    break;
                }
                // A quarter turn gets 256 / 4 = 64 segments and a tiny sweep at least 2. The loop
                // runs to n inclusive, so both ends of the arc are on the line.
                const int n = std::max(
                    2, static_cast<int>(std::abs(a.sweep) / (2 * std::numbers::pi) * kLargeArcSegmentsPerTurn));
                points_.clear();
                for (int k = 0; k <= n; ++k) points_.push_back(ArcPoint(d, a.start + a.sweep * k / n));
                StrokeClipped(false, style);
                break;
            }
            case ItemKind::TextRun: {
                if (!safe_.Contains(bounds)) break;  // larger than the view by far: nothing readable
                const TextRun& t = from.texts[item.data];
                TextRun d = t;
                d.base = map(t.base);
                d.run = m.MapVector(t.run);
                d.up = m.MapVector(t.up);
                // With a limit of 3, a text 2 units high becomes a line through the middle of its
                // height, as long as its run. With a limit of 0 no text is replaced.
                if (std::hypot(d.up.x, d.up.y) < view_.greekBelow) {
                    const Point middle = d.base + d.up * 0.5;
                    const Point line[] = {middle, middle + d.run};
                    backend_.StrokePolyline(line, false, Greek(style));
                    break;
                }
                DrawText(d, from.Text(t), from.Font(t), style);
                break;
            }
            case ItemKind::PointMark:
                backend_.FillDot(map(from.marks[item.data].at), DeviceDotRadius(from, item, view_), style);
                break;
            case ItemKind::ImageBox: {
                if (!safe_.Contains(bounds)) break;
                const ImageBox& b = from.images[item.data];
                ImageBox d = b;
                d.origin = map(b.origin);
                d.u = m.MapVector(b.u);
                d.v = m.MapVector(b.v);
                backend_.DrawImageBox(d, from.Name(b), style);
                break;
            }
            case ItemKind::Stamp: break;  // patterns hold no stamps
        }
    }

    // A text as one run, or piece by piece where it holds caret codes.
    void DrawText(const TextRun& run, std::string_view sjis, std::string_view font, const DeviceStyle& style) {
        // Pieces are measured by the backend that will draw them, so each starts where the one
        // before it really ends. Without a layout the text goes out whole.
        const auto layout =
            LayOutTextCodes(run, sjis, [&](std::string_view piece) { return backend_.TextAdvance(piece, font); });
        if (!layout) {
            backend_.DrawText(run, sjis, font, style);
            return;
        }
        DeviceStyle pieceStyle = style;
        for (const PlacedPiece& piece : layout->pieces) {
            pieceStyle.bold = piece.bold;
            backend_.DrawText(piece.run, piece.sjis, font, pieceStyle);
        }
        if (layout->lines.empty()) return;
        // A fresh style takes over only the colour, so the text's other style settings do not
        // reach these lines.
        DeviceStyle line;
        line.rgb = style.rgb;
        line.width = std::max(layout->lineWidth, view_.minLineWidth);
        for (const auto& [from, to] : layout->lines) {
            const Point segment[] = {from, to};
            backend_.StrokePolyline(segment, false, line);
        }
    }

    // A text's style as a line of the thinnest width.
    const DeviceStyle& Greek(const DeviceStyle& text) {
        // Returns a member that the next call overwrites, so the result must be used at once. The
        // width is at least half a unit even where the view sets no minimum.
        greek_.rgb = text.rgb;
        greek_.width = std::max(view_.minLineWidth, 0.5);
        return greek_;
    }

    // points_ cut to the safe box, piece by piece.
    void StrokeClipped(bool closed, const DeviceStyle& style) {
        // Repeating the first point turns the closing edge into an ordinary one, which is then cut
        // like the others; the pieces themselves are stroked open.
        if (closed && !points_.empty()) points_.push_back(points_.front());
        std::vector<Point> piece;
        for (size_t k = 0; k + 1 < points_.size(); ++k) {
            Point a = points_[k], b = points_[k + 1];
            // An edge wholly outside ends the piece being built. Otherwise a and b come back cut
            // to the box.
            if (!ClipSegment(a, b, safe_)) {
                if (piece.size() >= 2) backend_.StrokePolyline(piece, false, style);
                piece.clear();
                continue;
            }
            if (piece.empty()) piece.push_back(a);
            piece.push_back(b);
            // An end that was moved means the line leaves the box here, so the piece is finished.
            // For points outside, inside, inside, outside, one piece of four points results: the
            // entry, the two inner points and the exit.
            if (b.x != points_[k + 1].x || b.y != points_[k + 1].y) {
                backend_.StrokePolyline(piece, false, style);
                piece.clear();
            }
        }
        if (piece.size() >= 2) backend_.StrokePolyline(piece, false, style);
    }

    const DisplayList& list_;
    RenderBackend& backend_;
    const View& view_;
    std::vector<DeviceStyle> styles_;
    std::vector<Point> points_;
    Box safe_;
    DeviceStyle greek_;
    std::unordered_map<const StampPattern*, size_t> places_;
};

}  // namespace

// At 96 dpi a 0.1 mm line would be about 0.38 pixels wide and is raised to the view's minimum of
// 1; one of 0.5 mm keeps its 1.9.
double DeviceLineWidth(const StrokeStyle& style, const View& view) {
    return std::max(style.widthMM * view.devicePerPaperMM, view.minLineWidth);
}

// The item must be a point mark, as its data is used as an index into the marks.
double DeviceDotRadius(const DisplayList& list, const Item& item, const View& view) {
    return std::max(list.marks[item.data].radiusMM * view.devicePerPaperMM, view.minDotRadius);
}

// Line width and dot radius are added rather than compared, because a mark's box is grown by both.
// Dots inside stamp patterns are not in list.marks, so each pattern's largest is looked at as
// well.
double DeviceReach(const DisplayList& list, const View& view) {
    double width = view.minLineWidth, dot = view.minDotRadius;
    for (const StrokeStyle& s : list.styles) width = std::max(width, DeviceLineWidth(s, view));
    for (const PointMark& m : list.marks) dot = std::max(dot, m.radiusMM * view.devicePerPaperMM);
    for (const auto& pattern : list.patterns) dot = std::max(dot, pattern->largestDotMM * view.devicePerPaperMM);
    return width + dot;
}

// A pattern without dots adds no radius; the view's minimum applies only where there is a dot to
// draw.
double StampReach(const StampPattern& pattern, const View& view, double lineWidth) {
    const double dot =
        pattern.largestDotMM > 0 ? std::max(pattern.largestDotMM * view.devicePerPaperMM, view.minDotRadius) : 0.0;
    return lineWidth + dot;
}

// The box is mapped first and grown afterwards, as the growth is in device units. For a stamp the
// growth is replaced, not added to, since StampReach already contains the line width.
Box ItemDeviceBox(const DisplayList& list, const Item& item, const View& view, double lineWidth) {
    double grow = lineWidth;
    if (item.kind == ItemKind::PointMark) grow += DeviceDotRadius(list, item, view);
    if (item.kind == ItemKind::Stamp) grow = StampReach(list.PatternOf(item), view, lineWidth);
    return view.map.MapBox(item.bounds.ToBox()).Grown(grow);
}

View RasterView(const Box& area, double width, double height) {
    View view;
    view.map = FitInto(area, width, height);
    view.viewport = Box{0, 0, width, height};
    // Fixed by the screen resolution and not by the map's scale, so lines keep their width however
    // large the area shown is.
    view.devicePerPaperMM = 96.0 / kMMPerInch;
    view.minLineWidth = 1.0;
    view.minDotRadius = 1.0;
    view.greekBelow = 3.0;
    return view;
}

// The least line width and the greeking limit stay at 0: thin lines keep their true width and
// small texts remain texts.
View VectorView(const Box& area, double widthPt, double heightPt) {
    View view;
    view.map = FitInto(area, widthPt, heightPt);
    view.viewport = Box{0, 0, widthPt, heightPt};
    view.devicePerPaperMM = kPointsPerMM;
    view.minDotRadius = 0.25;
    return view;
}

bool Replay(const DisplayList& list, RenderBackend& backend, const View& view, const ReplayOptions& options) {
    return Player(list, backend, view).Play(options);
}

}  // namespace render
