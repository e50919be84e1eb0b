// Pictures drawn from what shows of a drawing against pictures of its whole
// display list, and the fill coverage that decides what shows.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <numbers>
#include <random>

#include "render/build.h"
#include "render/cairo/cairo_output.h"
#include "render/coverage.h"
#include "render/visible.h"
#include "tests/drawing/test_files.h"
#include "tests/render/pixels.h"

namespace {

using namespace render;
using render_tests::Differing;
using render_tests::Pixels;
using render_tests::ReadPng;

// Lines (some dashed), arcs, texts and solids of every shape (convex, with
// a dent, with crossing sides) scattered over a square of `side`, with a
// block placed turned now and then; solids large enough to hide much.
void Scattered(TJwwData& d, int entities, double side) {
    MakeEmptyDrawing(d, 700);
    for (auto& g : d.LayerGroups) g.State = 2;
    for (auto& l : d.Layers) l.State = 2;
    d.Header.ColorPrint = 1;
    d.LineTypes[0] = {static_cast<int32_t>(0xF0F0F0F0), 1, 1, 10};
    TEntJwwBlockDef def;
    def.Number = 1;
    AddEntity(def, def.Lines, def.LineCount, KindLine, TEntJwwLine{PenAttr(2), 0, 0, side / 20, side / 30});
    AddEntity(def, def.Solids, def.SolidCount, KindSolid,
              TEntJwwSolid{PenAttr(3), 0, 0, side / 40, 0, side / 40, side / 40, 0, side / 40, 0});
    d.BlockDefs = {def};
    d.BlockDefCount = 1;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(0, side), near(-side / 8, side / 8);
    for (int i = 0; i < entities; ++i) {
        const double x = at(random), y = at(random);
        const auto colour = static_cast<uint16_t>(1 + i % 8);
        switch (i % 7) {
            case 0:
            case 1:
                AddEntity(d, d.Lines, d.LineCount, KindLine,
                          TEntJwwLine{PenAttr(colour, i % 3 ? 1 : 2), x, y, x + near(random), y + near(random)});
                break;
            case 2: {
                TEntJwwArc a{};
                a.Attr = PenAttr(colour);
                a.CenterX = x, a.CenterY = y, a.Radius = side / 50, a.Flatness = 1, a.FullCircle = 1;
                AddEntity(d, d.Arcs, d.ArcCount, KindArc, a);
                break;
            }
            case 3: {
                TEntJwwText t{};
                t.Attr = PenAttr(colour);
                t.StartX = x, t.StartY = y, t.EndX = x + side / 30, t.EndY = y;
                t.SizeX = t.SizeY = side / 200;
                t.Text = "A" + std::to_string(i);
                AddEntity(d, d.Texts, d.TextCount, KindText, t);
                break;
            }
            case 4:
            case 5: {
                TEntJwwSolid s{};
                s.Attr = PenAttr(colour);
                s.X1 = x, s.Y1 = y;
                s.X2 = x + near(random), s.Y2 = y + near(random);
                s.X3 = x + near(random), s.Y3 = y + near(random);
                s.X4 = x + near(random), s.Y4 = y + near(random);
                AddEntity(d, d.Solids, d.SolidCount, KindSolid, s);
                break;
            }
            case 6:
                AddEntity(d, d.BlockInserts, d.BlockInsertCount, KindBlockInsert,
                          TEntJwwBlockInsert{PenAttr(2), x, y, 1, 1, 0.3 * (i % 10), 1});
                break;
        }
    }
    d.BuildBlockTree();
}

// A small drawing (built on one thread) and a large one (measured in
// halves, built ahead on a second thread): the picture of what shows is
// the picture of the whole list, and most of the large one does not show.
TEST(VisiblePicture, SameAsTheWholeList) {
    for (const int entities : {3000, 70000}) {
        TJwwData d;
        Scattered(d, entities, 1000.0);
        const DisplayList whole = BuildDisplayList(d);
        bool truncated = true;
        const Box bounds = DrawingBounds(d, {}, &truncated);
        EXPECT_FALSE(truncated);
        EXPECT_EQ(bounds.x1, whole.bounds.x1);
        EXPECT_EQ(bounds.y1, whole.bounds.y1);
        EXPECT_EQ(bounds.x2, whole.bounds.x2);
        EXPECT_EQ(bounds.y2, whole.bounds.y2);

        TempDir dir;
        Picture fromList, fromDrawing;
        fromList.area = fromDrawing.area = bounds;
        fromList.widthPx = fromDrawing.widthPx = 600;
        fromList.lists = {&whole};
        fromDrawing.drawing = &d;
        std::string error;
        ASSERT_TRUE(WritePicture(fromList, OutputFormat::Png, dir / "list.png", error)) << error;
        ASSERT_TRUE(WritePicture(fromDrawing, OutputFormat::Png, dir / "drawing.png", error)) << error;
        const Pixels a = ReadPng(dir / "list.png"), b = ReadPng(dir / "drawing.png");
        ASSERT_EQ(a.rgb.size(), b.rgb.size());
        ASSERT_GT(a.rgb.size(), 0u);
        EXPECT_LE(Differing(a, b), a.rgb.size() / 10000) << entities << " entities";

        const View view = RasterView(bounds.Grown(20), 600, 600);
        const DisplayList shown = BuildVisibleList(d, view);
        EXPECT_GT(shown.items.size(), 0u);
        if (entities > 10000) {
            EXPECT_LT(shown.items.size(), whole.items.size() / 4);
        }
    }
}

// Solids pasted over one another on one spot, in many colours, between a
// line under them and one over them: only the top solid is drawn, and the
// picture is that of every item drawn in turn (the edges lie on pixel
// edges, where one fill and many give the same pixels).
TEST(VisiblePicture, StackedSolidsDrawOnce) {
    TJwwData d;
    MakeEmptyDrawing(d, 700);
    for (auto& g : d.LayerGroups) g.State = 2;
    for (auto& l : d.Layers) l.State = 2;
    d.Header.ColorPrint = 1;
    AddEntity(d, d.Lines, d.LineCount, KindLine, TEntJwwLine{PenAttr(2), 0, 100, 200, 100});
    for (int i = 0; i < 300; ++i) {
        TEntJwwSolid s{};
        s.Attr = PenAttr(static_cast<uint16_t>(1 + i % 8));
        s.X1 = 50, s.Y1 = 50, s.X2 = 150, s.Y2 = 50, s.X3 = 150, s.Y3 = 150, s.X4 = 50, s.Y4 = 150;
        AddEntity(d, d.Solids, d.SolidCount, KindSolid, s);
    }
    AddEntity(d, d.Lines, d.LineCount, KindLine, TEntJwwLine{PenAttr(3), 0, 0, 200, 200});
    const View view = RasterView(Box{0, 0, 200, 200}, 200, 200);  // a pixel a unit

    const DisplayList shown = BuildVisibleList(d, view);
    ASSERT_EQ(shown.items.size(), 3u);
    EXPECT_EQ(shown.items[1].kind, ItemKind::FilledPolygon);
    EXPECT_EQ(shown.items[1].source, 300u);

    // Every item of the whole list drawn in turn, and what shows replayed.
    auto draw = [&](const std::function<void(CairoBackend&)>& with) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 200);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        {
            CairoBackend backend(cr);
            with(backend);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        std::vector<uint32_t> pixels;
        const auto* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                pixels.push_back(
                    reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x]);
        cairo_surface_destroy(surface);
        return pixels;
    };
    const DisplayList whole = BuildDisplayList(d);
    const auto everyItem = draw([&](CairoBackend& backend) {
        for (const Item& item : whole.items) {
            const Path& path = whole.paths[item.data];
            std::vector<Point> points;
            for (uint32_t k = 0; k < path.count; ++k) points.push_back(view.map.Map(whole.points[path.first + k]));
            DeviceStyle style;
            style.rgb = whole.styles[item.style].rgb;
            style.width = DeviceLineWidth(whole.styles[item.style], view);
            if (item.kind == ItemKind::FilledPolygon) {
                backend.FillPolygon(points, style);
            } else {
                backend.StrokePolyline(points, false, style);
            }
        }
    });
    const auto replayed = draw([&](CairoBackend& backend) { Replay(shown, backend, view); });
    EXPECT_EQ(everyItem, replayed);
}

// A block of many different lines placed many times on one spot: each
// line shows once, however the lines' keys fall in the table that finds
// them again.
TEST(VisiblePicture, BlockOnOneSpotDrawsOnce) {
    TJwwData d;
    MakeEmptyDrawing(d, 700);
    for (auto& g : d.LayerGroups) g.State = 2;
    for (auto& l : d.Layers) l.State = 2;
    TEntJwwBlockDef def;
    def.Number = 1;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> at(0, 100);
    for (int i = 0; i < 3000; ++i)
        AddEntity(def, def.Lines, def.LineCount, KindLine,
                  TEntJwwLine{PenAttr(2), at(random), at(random), at(random), at(random)});
    d.BlockDefs = {def};
    d.BlockDefCount = 1;
    for (int i = 0; i < 40; ++i)
        AddEntity(d, d.BlockInserts, d.BlockInsertCount, KindBlockInsert,
                  TEntJwwBlockInsert{PenAttr(2), 0, 0, 1, 1, 0, 1});
    d.BuildBlockTree();
    const DisplayList shown = BuildVisibleList(d, RasterView(Box{0, 0, 100, 100}, 4000, 4000));
    EXPECT_EQ(shown.items.size(), 3000u);
}

// Progress runs from the search for what shows to the drawing of it and
// ends whole; a caller that says stop gets no picture.
TEST(VisiblePicture, ProgressAndStopping) {
    TJwwData d;
    Scattered(d, 40000, 1000.0);
    TempDir dir;
    Picture picture;
    picture.area = DrawingBounds(d);
    picture.widthPx = 300;
    picture.drawing = &d;
    std::vector<double> shares;
    picture.progress = [&](double share) {
        shares.push_back(share);
        return true;
    };
    std::string error;
    ASSERT_TRUE(WritePicture(picture, OutputFormat::Png, dir / "drawn.png", error)) << error;
    ASSERT_GT(shares.size(), 3u);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_LT(shares.front(), 0.5);
    EXPECT_EQ(shares.back(), 1.0);

    // Stopped at once, and once the drawing begins.
    for (const double stopAt : {0.0, 0.5}) {
        picture.progress = [&](double share) { return share < stopAt; };
        EXPECT_FALSE(WritePicture(picture, OutputFormat::Png, dir / "stopped.png", error)) << stopAt;
        EXPECT_EQ(error, "stopped");
    }
}

// Cells wholly inside a fill are covered, whatever the shape of the
// quadrilateral; what only passes over covered cells is hidden.
TEST(Coverage, QuadrilateralsOfEveryShape) {
    const Box area{0, 0, 128, 128};  // one unit a cell
    struct Case {
        const char* what;
        std::vector<Point> quad;
        Box hidden, shown;  // probes
    } cases[] = {
        {"square", {{10, 10}, {60, 10}, {60, 60}, {10, 60}}, {20, 20, 50, 50}, {55, 55, 70, 70}},
        // Sides 0-1 and 2-3 cross at (50, 50): lobes left and right.
        {"crossing sides", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, {80, 40, 90, 60}, {45, 5, 55, 15}},
        // A dent at (50, 40) into the top of a box 0..100 x 0..100.
        {"dented", {{10, 10}, {100, 10}, {50, 40}, {10, 100}}, {12, 42, 30, 58}, {60, 40, 70, 50}},
    };
    for (const auto& c : cases) {
        Coverage coverage(area);
        Box b;
        for (const Point p : c.quad) b.Include(p);
        coverage.Add(c.quad, b);
        EXPECT_TRUE(coverage.Hides(c.hidden)) << c.what;
        EXPECT_FALSE(coverage.Hides(c.shown)) << c.what;
        EXPECT_FALSE(coverage.Full()) << c.what;
    }
    // A line whose box meets uncovered cells but that runs over covered
    // ones only is hidden; one that leaves them is not.
    Coverage coverage(area);
    const std::vector<Point> square{{0, 0}, {128, 0}, {128, 60}, {0, 60}}, triangle{{0, 60}, {128, 60}, {0, 128}};
    coverage.Add(square, {0, 0, 128, 60});
    coverage.Add(triangle, {0, 60, 128, 128});
    const Point inside[] = {{5, 5}, {40, 90}}, leaving[] = {{5, 5}, {120, 120}};
    EXPECT_TRUE(coverage.Hides(inside, false, 1, {4, 4, 41, 91}));
    EXPECT_FALSE(coverage.Hides(leaving, false, 1, {4, 4, 121, 121}));
}

// A box is hidden exactly when each of its cells is: asked of the whole box
// at once (a run of rows, words between its ends taken as full or not) and
// cell by cell, after each of many fills that leave words and rows partly
// and wholly covered, and for boxes from a cell to most of the grid wide.
TEST(Coverage, BoxHiddenWhenEveryCellIs) {
    const Box area{0, 0, 1024, 1024};  // one unit a cell
    Coverage coverage(area);
    std::mt19937 random(3);
    auto at = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    auto cellHidden = [&](int c, int r) { return coverage.Hides(Box{c + 0.25, r + 0.25, c + 0.75, r + 0.75}); };
    for (int fill = 0; fill < 40; ++fill) {
        const double x1 = at(-20, 900), y1 = at(-20, 900);
        const double x2 = x1 + at(1, fill % 4 == 0 ? 1100 : 200), y2 = y1 + at(1, 300);
        const std::vector<Point> quad{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
        coverage.Add(quad, {x1, y1, x2, y2});
        for (int probe = 0; probe < 12; ++probe) {
            const int c0 = at(0, 1023), r0 = at(0, 1023);
            const int c1 = std::min(1023, c0 + at(0, probe % 3 == 0 ? 1023 : 150));
            const int r1 = std::min(1023, r0 + at(0, probe % 3 == 0 ? 4 : 150));
            bool every = true;
            for (int r = r0; r <= r1 && every; ++r)
                for (int c = c0; c <= c1 && every; ++c) every = cellHidden(c, r);
            const Box box{c0 + 0.5, r0 + 0.5, c1 + 0.5, r1 + 0.5};
            ASSERT_EQ(coverage.Hides(box), every)
                << "fill " << fill << " cells " << c0 << ".." << c1 << " x " << r0 << ".." << r1;
            // A line along the box's middle row passes over that row alone.
            const double y = (r0 + r1) / 2 + 0.5;
            const Point line[] = {{c0 + 0.5, y}, {c1 + 0.5, y}};
            bool row = true;
            for (int c = std::max(0, c0 - 1); c <= std::min(1023, c1 + 1) && row; ++c)
                row = cellHidden(c, static_cast<int>(y));
            if (row) {
                EXPECT_TRUE(coverage.Hides(line, false, 0.1, box.Grown(0.1)));
            }
        }
    }
    EXPECT_FALSE(coverage.Full());
}

}  // namespace
