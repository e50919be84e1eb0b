// Stamps: a definition placed many times alike is expanded once and placed
// as one item per placement; drawn item by item by a backend that keeps no
// stamps, repeated by one that does.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "render/build.h"
#include "render/check.h"
#include "render/replay.h"
#include "render/visible.h"
#include "sheets/sheet_frame.h"
#include "sheets/sheet_scan.h"
#include "tests/render/placed_grid.h"

namespace {

using namespace render;
using render_tests::Grid;
using render_tests::PlacedOnAGrid;

std::string Exact(Point p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.17g,%.17g)", p.x, p.y);
    return buf;
}

// Every call with every number to the last bit. Keeps no stamps unless
// `keeps`: then it notes what it is asked to keep and to repeat, and
// counts the items drawn while a stamp is kept.
class ExactRecorder : public RenderBackend {
public:
    explicit ExactRecorder(bool keeps = false) : keeps_(keeps) {}
    std::vector<std::string> log;
    std::map<uint64_t, size_t> kept;  // items drawn into each stamp
    std::vector<std::pair<uint64_t, Point>> repeated;
    std::vector<size_t> places;  // as each stamp was offered

    void StrokePolyline(std::span<const Point> pts, bool closed, const DeviceStyle& s) override {
        std::string line = closed ? "polygon" : "polyline";
        for (const Point p : pts) line += Exact(p);
        Note(line + Style(s));
    }
    void FillPolygon(std::span<const Point> pts, const DeviceStyle& s) override {
        std::string line = "fill";
        for (const Point p : pts) line += Exact(p);
        Note(line + Style(s));
    }
    void StrokeEllipseArc(const EllipseArc& a, const DeviceStyle& s) override {
        Note("arc" + Exact(a.centre) + Exact(a.u) + Exact(a.v) + Exact({a.start, a.sweep}) + Style(s));
    }
    void DrawText(const TextRun& t, std::string_view sjis, std::string_view, const DeviceStyle& s) override {
        Note("text " + std::string(sjis) + Exact(t.base) + Exact(t.run) + Exact(t.up) + Style(s));
    }
    void FillDot(Point at, double r, const DeviceStyle& s) override {
        Note("dot" + Exact(at) + Exact({r, 0}) + Style(s));
    }
    void DrawImageBox(const ImageBox& b, std::string_view, const DeviceStyle& s) override {
        Note("image" + Exact(b.origin) + Style(s));
    }
    void PushClip(const Box& b) override { log.push_back("clip" + Exact({b.x1, b.y1}) + Exact({b.x2, b.y2})); }
    void PopClip() override { log.push_back("unclip"); }

    bool DrawStamp(uint64_t id, Point offset) override {
        if (!kept.count(id)) return false;
        repeated.emplace_back(id, offset);
        return true;
    }
    bool BeginStamp(const StampRequest& stamp, Point& shift) override {
        places.push_back(stamp.places);
        if (!keeps_) return false;
        making_ = stamp.id;
        kept[stamp.id] = 0;
        shift = stamp.offset;
        return true;
    }
    void EndStamp() override { making_.reset(); }

private:
    static std::string Style(const DeviceStyle& s) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " #%06X w%.17g d%zu", s.rgb, s.width, s.dash.size());
        return buf;
    }
    void Note(std::string line) {
        if (making_)
            ++kept[*making_];
        else
            log.push_back(std::move(line));
    }
    bool keeps_;
    std::optional<uint64_t> making_;
};

View DownView() {
    View view;
    view.map = {2, 0, 0, -2, 50, 2500};  // y down
    view.viewport = {0, 0, 2600, 2600};
    view.devicePerPaperMM = 3;
    view.minLineWidth = 0.5;
    view.minDotRadius = 0.5;
    return view;
}

size_t Stamps(const DisplayList& list) {
    size_t n = 0;
    for (const Item& item : list.items) n += item.kind == ItemKind::Stamp;
    return n;
}

BuildOptions Stamped() {
    BuildOptions options;
    options.stamps = true;
    return options;
}

// Drawn by a backend that keeps no stamps, the stamped list draws what the
// list of every item draws, call for call and to the last bit, also cut by
// a clip through some placements.
TEST(Stamps, DrawnItemByItemAsWithout) {
    TJwwData d;
    PlacedOnAGrid(d);
    const DisplayList plain = BuildDisplayList(d), stamped = BuildDisplayList(d, Stamped());
    ASSERT_EQ(Stamps(stamped), 12u);
    EXPECT_EQ(stamped.items.size(), 12u);
    ASSERT_EQ(stamped.patterns.size(), 1u);
    EXPECT_EQ(stamped.patterns[0]->list.items.size(), plain.items.size() / 12);
    for (const std::optional<Box>& clip : {std::optional<Box>{}, std::optional<Box>{Box{250, 100, 800, 550}}}) {
        ExactRecorder a, b;
        ReplayOptions options;
        options.clip = clip;
        Replay(plain, a, DownView(), options);
        Replay(stamped, b, DownView(), options);
        EXPECT_GT(a.log.size(), clip ? 100u : 4000u);
        EXPECT_EQ(a.log, b.log);
        EXPECT_TRUE(b.repeated.empty());
    }
}

// A backend that keeps stamps is asked to keep the pattern once, told at
// how many places it shows, and to repeat it at every placement; a stack of
// placements on one spot shows once.
TEST(Stamps, KeptOnceAndRepeated) {
    for (const double step : {300.0, 0.0}) {
        SCOPED_TRACE(step);
        TJwwData d;
        Grid grid;
        grid.step = step;
        grid.jitter = 0;
        PlacedOnAGrid(d, grid);
        const DisplayList stamped = BuildDisplayList(d, Stamped());
        ExactRecorder keeper(/*keeps=*/true);
        Replay(stamped, keeper, DownView());
        ASSERT_EQ(keeper.kept.size(), 1u);
        EXPECT_EQ(keeper.kept.begin()->second, stamped.patterns[0]->list.items.size());
        EXPECT_EQ(keeper.repeated.size(), step > 0 ? 12u : 1u);
        EXPECT_EQ(keeper.places, std::vector<size_t>{step > 0 ? 12u : 1u});
        EXPECT_TRUE(keeper.log.empty());
        // Moved by the placements' offsets on the device.
        const Point first = keeper.repeated.front().second, second = keeper.repeated.back().second;
        if (step > 0) {
            EXPECT_EQ(second.x - first.x, 2 * 3 * step);
        }
    }
}

// Only what pays is stamped: a definition of many items placed more than
// once with the same linear part. Stamps count one item against the
// block limit (a pattern its items, once); built backwards a piece at a
// time, or measured, the list is the same.
TEST(Stamps, WhereTheyPayAndAgainstTheLimit) {
    struct Case {
        const char* what;
        Grid grid;
        size_t limit;
        size_t stamps;
        bool truncated;
    };
    Grid few, once, many;
    few.lines = static_cast<int>(kStampItems) - 50;
    once.columns = once.rows = 1;
    many.columns = many.rows = 30;
    const size_t pattern = 4 + 300 + 20 + 4 + 10 + 2;  // solids, lines, arcs, texts, points, dimension
    // A pattern is made where the most its definition can give fits (a
    // dimension up to 8 items); what it holds counts.
    const size_t most = pattern + 6;
    const Case cases[] = {
        {"few items", few, size_t{1} << 22, 0, false},
        {"placed once", once, size_t{1} << 22, 0, false},
        {"900 placements, each an item", many, pattern + 900, 900, false},
        {"cut after the pattern's room and 5 stamps", many, most + 5, most - pattern + 5, true},
        {"no room for the pattern", many, most - 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TJwwData d;
        PlacedOnAGrid(d, c.grid);
        BuildOptions options = Stamped();
        options.maxBlockItems = c.limit;
        const DisplayList forwards = BuildDisplayList(d, options);
        EXPECT_EQ(Stamps(forwards), c.stamps);
        EXPECT_EQ(forwards.truncated, c.truncated);
        if (c.stamps > 0) {
            EXPECT_EQ(forwards.patterns[0]->list.items.size(), pattern);
        }

        std::vector<std::pair<ItemKind, Box>> expected, got;
        for (const Item& item : forwards.items) expected.emplace_back(item.kind, item.bounds.ToBox());
        std::vector<std::vector<std::pair<ItemKind, Box>>> pieces;
        bool truncated = false;
        BuildDisplayListBackwards(d, options, 7, [&](const DisplayList& piece) {
            pieces.emplace_back();
            for (const Item& item : piece.items) pieces.back().emplace_back(item.kind, item.bounds.ToBox());
            truncated = truncated || piece.truncated;
            return true;
        });
        for (size_t k = pieces.size(); k-- > 0;) got.insert(got.end(), pieces[k].begin(), pieces[k].end());
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, expected[i].first) << i;
            EXPECT_EQ(got[i].second.x1, expected[i].second.x1) << i;
            EXPECT_EQ(got[i].second.y2, expected[i].second.y2) << i;
        }
        EXPECT_EQ(truncated, forwards.truncated);
        bool measuredTruncated = !forwards.truncated;
        const Box bounds = DrawingBounds(d, options, &measuredTruncated);
        EXPECT_EQ(measuredTruncated, forwards.truncated);
        EXPECT_EQ(bounds.x2, forwards.bounds.x2);
        EXPECT_EQ(bounds.y1, forwards.bounds.y1);
    }
}

// What shows: a fill after a placement that covers it hides its stamp; one
// before it does not.
TEST(Stamps, AFillAfterAStampHidesIt) {
    for (const bool after : {true, false}) {
        TJwwData d;
        PlacedOnAGrid(d);
        // Over the first placement (at 0, 0, turned and scaled), short of the others.
        const TEntJwwSolid cover{PenAttr(3), -150, -150, 220, -150, 220, 260, -150, 260, 0};
        if (after) {
            AddEntity(d, d.Solids, d.SolidCount, KindSolid, cover);
        } else {
            d.EntityOrder.insert(d.EntityOrder.begin(), TEntJwwOrderItem{KindSolid, d.SolidCount++});
            d.Solids.push_back(cover);
        }
        const View view = RasterView(Box{-200, -200, 1200, 800}, 1400, 1000);
        const DisplayList shown = BuildVisibleList(d, view, Stamped());
        EXPECT_EQ(Stamps(shown), after ? 11u : 12u) << after;
        EXPECT_EQ(shown.items.size(), after ? 12u : 13u) << after;
    }
}

// The check finds the same in a stamped list as in the list of every item.
TEST(Stamps, CheckedAsEveryItem) {
    TJwwData d;
    PlacedOnAGrid(d);
    TEntJwwText mark{};
    mark.Attr = PenAttr(9);
    mark.StartX = 250, mark.StartY = 250, mark.EndX = 260, mark.EndY = 250;
    mark.SizeX = mark.SizeY = 2;
    mark.Text = "\x81\x79\x88\xF3\x8D\xFC\x8C\xB4\x93\x5F\x81\x7A";  // 【印刷原点】
    AddEntity(d, d.Texts, d.TextCount, KindText, mark);
    const sheets::SheetScan scan = sheets::ScanSheets(d);
    ASSERT_EQ(scan.sheets.size(), 1u);
    const sheets::PaperFacts paper{210, 297, 0, 0, 210, 297};
    const std::vector<sheets::SheetFrame> frames = sheets::FrameSheets(scan.sheets, 700, 0, paper);
    const DisplayList plain = BuildDisplayList(d), stamped = BuildDisplayList(d, Stamped());
    const auto a = CheckSheets({d, plain, scan, frames}), b = CheckSheets({d, stamped, scan, frames});
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].count, b[i].count);
    }
}

}  // namespace
