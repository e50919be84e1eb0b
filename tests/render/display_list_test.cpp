// The display list of a drawing holding every entity kind, drawn through a
// backend that records its calls as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "common/sjis.h"
#include "render/build.h"
#include "render/check.h"
#include "render/check_texts.h"
#include "render/item_index.h"
#include "sheets/sheet_frame.h"
#include "sheets/sheet_scan.h"
#include "render/replay.h"
#include "tests/drawing/test_files.h"

namespace {

using namespace render;
using namespace sheets;

std::string Sjis(std::string_view utf8) { return Utf8ToSjis(utf8).value_or(""); }

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", std::abs(v) < 1e-9 ? 0.0 : v);
    return buf;
}
std::string Pt(Point p) { return "(" + Num(p.x) + "," + Num(p.y) + ")"; }
std::string Style(const DeviceStyle& s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "#%06X w%s", s.rgb, Num(s.width).c_str());
    std::string out = buf;
    if (!s.dash.empty()) {
        out += " dash";
        for (const double d : s.dash) out += " " + Num(d);
    }
    if (s.bold) out += " bold";
    return out;
}

// Logs every call, one line each.
class RecordingBackend : public RenderBackend {
public:
    std::vector<std::string> log;
    void StrokePolyline(std::span<const Point> pts, bool closed, const DeviceStyle& s) override {
        std::string line = closed ? "polygon" : "polyline";
        for (const Point p : pts) line += " " + Pt(p);
        log.push_back(line + " " + Style(s));
    }
    void FillPolygon(std::span<const Point> pts, const DeviceStyle& s) override {
        log.push_back("fill " + std::to_string(pts.size()) + " points from " + Pt(pts[0]) + " " + Style(s));
    }
    void StrokeEllipseArc(const EllipseArc& a, const DeviceStyle& s) override {
        log.push_back("arc " + Pt(a.centre) + " u" + Pt(a.u) + " v" + Pt(a.v) + " " + Num(a.start) + "+" +
                      Num(a.sweep) + " " + Style(s));
    }
    void DrawText(const TextRun& t, std::string_view sjis, std::string_view font, const DeviceStyle& s) override {
        log.push_back("text '" + SjisToUtf8Lossy(sjis) + "' " + SjisToUtf8Lossy(font) + " " + Pt(t.base) + " run" +
                      Pt(t.run) + " up" + Pt(t.up) + " " + Style(s));
    }
    void FillDot(Point at, double r, const DeviceStyle& s) override {
        log.push_back("dot " + Pt(at) + " r" + Num(r) + " " + Style(s));
    }
    void DrawImageBox(const ImageBox& b, std::string_view name, const DeviceStyle& s) override {
        log.push_back("image '" + SjisToUtf8Lossy(name) + "' " + Pt(b.origin) + " u" + Pt(b.u) + " v" + Pt(b.v) +
                      (b.picture ? " picture " : " ") + Style(s));
    }
    void PushClip(const Box& b) override { log.push_back("clip " + Pt({b.x1, b.y1}) + "-" + Pt({b.x2, b.y2})); }
    void PopClip() override { log.push_back("unclip"); }
};

TEntJwwText Text(double x, double y, double endX, const std::string& utf8, uint16_t color = 2) {
    TEntJwwText t{};
    t.Attr = PenAttr(color);
    t.StartX = x, t.StartY = y, t.EndX = endX, t.EndY = y;
    t.SizeX = t.SizeY = 4;
    t.FontName = Sjis("ＭＳ ゴシック");
    t.Text = Sjis(utf8);
    return t;
}

// Every kind once, a block placed turned and scaled with another inside it,
// and what is not drawn: a hidden layer, a temporary point.
void EveryKind(TJwwData& d) {
    MakeEmptyDrawing(d, 700);
    for (auto& g : d.LayerGroups) g.State = 2;
    for (auto& l : d.Layers) l.State = 2;
    d.Layers[5].State = 0;
    d.Header.ColorPrint = 1;
    d.Pens[2] = {0, 1, 0x0000FF, 35, 0.5};                          // red (a Windows colour), 0.35 mm
    d.Pens[3] = {0, 1, 0xFF0000, 1, 0.3};                           // blue, thinnest
    d.LineTypes[0] = {static_cast<int32_t>(0xFF00FF00), 1, 1, 10};  // type 2: 8 on, 8 off at 0.5 mm a bit

    d.Lines.push_back({PenAttr(2, 2), 0, 0, 100, 0});
    d.EntityOrder.push_back({KindLine, d.LineCount++});
    AddEntity(d, d.Lines, d.LineCount, KindLine, TEntJwwLine{PenAttr(2, 1, 5), 0, 0, 50, 50});  // hidden
    TEntJwwArc arc{};
    arc.Attr = PenAttr(3);
    arc.CenterX = 50, arc.CenterY = 50, arc.Radius = 10, arc.StartAngle = 0, arc.ArcAngle = std::numbers::pi / 2;
    arc.TiltAngle = std::numbers::pi / 2, arc.Flatness = 0.5;
    AddEntity(d, d.Arcs, d.ArcCount, KindArc, arc);
    TEntJwwPoint point{};
    point.Attr = PenAttr(2);
    point.X = 10, point.Y = 10;
    AddEntity(d, d.Points, d.PointCount, KindPoint, point);
    point.Temporary = 1;
    AddEntity(d, d.Points, d.PointCount, KindPoint, point);
    AddEntity(d, d.Texts, d.TextCount, KindText, Text(0, 20, 24, "図面 1"));
    TEntJwwText image = Text(60, 0, 100, "^@BM%temp%plan.bmp,40,30,0,0,1,0");
    AddEntity(d, d.Texts, d.TextCount, KindText, image);
    TEntJwwDimension dim{};
    dim.Attr = PenAttr(2);
    dim.Line = {PenAttr(2), 0, -10, 100, -10};
    dim.Label = Text(45, -9, 51, "100");
    dim.ExtFlag = 1;
    dim.ExtLine1 = {PenAttr(3), 0, 0, 0, -12};
    dim.ExtLine2 = {PenAttr(3), 100, 0, 100, -12};
    dim.ExtPoint1 = {PenAttr(2), 0, -10, 0, 0, 0, 0};
    dim.ExtPoint2 = {PenAttr(2), 100, -10, 1, 0, 0, 0};  // temporary: not drawn
    dim.ExtPoint3 = dim.ExtPoint4 = dim.ExtPoint2;
    AddEntity(d, d.Dimensions, d.DimensionCount, KindDimension, dim);
    TEntJwwSolid solid{};
    solid.Attr = PenAttr(10);
    solid.X1 = 0, solid.Y1 = 30, solid.X2 = 10, solid.Y2 = 30, solid.X3 = 10, solid.Y3 = 40, solid.X4 = 0,
    solid.Y4 = 40;
    solid.Color = 0x00FF00;
    AddEntity(d, d.Solids, d.SolidCount, KindSolid, solid);
    TEntJwwSolid disc{};
    disc.Attr = PenAttr(3, 101);
    disc.X1 = 80, disc.Y1 = 80, disc.X2 = 2, disc.Y2 = 1, disc.X4 = 2 * std::numbers::pi, disc.Y4 = 100;
    AddEntity(d, d.Solids, d.SolidCount, KindSolid, disc);

    // Definition 1: a unit line and a placement of definition 2 at (1, 0);
    // definition 2: a short line. Placed at (200, 0), turned a quarter, twice as large.
    TEntJwwBlockDef one, two;
    one.Number = 1;
    two.Number = 2;
    AddEntity(one, one.Lines, one.LineCount, KindLine, TEntJwwLine{PenAttr(2), 0, 0, 1, 0});
    AddEntity(one, one.BlockInserts, one.BlockInsertCount, KindBlockInsert,
              TEntJwwBlockInsert{PenAttr(2), 1, 0, 1, 1, 0, 2});
    AddEntity(two, two.Lines, two.LineCount, KindLine, TEntJwwLine{PenAttr(2), 0, 0, 0, 1});
    d.BlockDefs = {one, two};
    d.BlockDefCount = 2;
    AddEntity(d, d.BlockInserts, d.BlockInsertCount, KindBlockInsert,
              TEntJwwBlockInsert{PenAttr(2), 200, 0, 2, 2, std::numbers::pi / 2, 1});
    d.BuildBlockTree();
}

TEST(DisplayList, EveryKindRecorded) {
    TJwwData d;
    EveryKind(d);
    const DisplayList list = BuildDisplayList(d);
    RecordingBackend rec;
    View view;
    view.map = {1, 0, 0, -1, 0, 100};  // y down, 100 units lower
    view.viewport = {-1000, -1000, 1000, 1000};
    view.devicePerPaperMM = 10;
    Replay(list, rec, view);
    const std::vector<std::string> expected = {
        "polyline (0,100) (100,100) #FF0000 w3.5 dash 40 40 40 40",
        "arc (50,50) u(0,-10) v(-5,0) 0+1.5708 #0000FF w1.3",
        "dot (10,90) r5 #FF0000 w0",
        "text '図面 1' ＭＳ ゴシック (0,80) run(24,0) up(0,-4) #FF0000 w0",
        "image 'plan.bmp' (60,100) u(40,0) v(0,-30) picture #FF0000 w3.5",
        "polyline (0,110) (100,110) #FF0000 w3.5",
        "text '100' ＭＳ ゴシック (45,109) run(6,0) up(0,-4) #FF0000 w0",
        "polyline (0,100) (0,112) #0000FF w1.3",
        "polyline (100,100) (100,112) #0000FF w1.3",
        "dot (0,110) r5 #FF0000 w0",
        "fill 4 points from (0,70) #00FF00 w0",
        "fill 73 points from (82,20) #0000FF w0",
        "polyline (200,100) (200,98) #FF0000 w3.5",
        "polyline (200,98) (198,98) #FF0000 w3.5",
    };
    EXPECT_EQ(rec.log, expected);
    EXPECT_EQ(list.items.size(), expected.size());
    EXPECT_EQ(list.items.back().source, d.EntityOrder.size() - 1);  // the placed block
    EXPECT_TRUE(list.items.back().flags & kFromBlock);
}

TEST(DisplayList, MonochromeCullingAndClip) {
    TJwwData d;
    EveryKind(d);
    d.Header.ColorPrint = 0;
    const DisplayList list = BuildDisplayList(d);
    RecordingBackend rec;
    View view;
    view.map = {1, 0, 0, 1, 0, 0};
    view.viewport = {-5, -15, 20, 20};  // the point and the dimension's start
    ReplayOptions options;
    options.clip = Box{0, -20, 15, 15};
    Replay(list, rec, view, options);
    const std::vector<std::string> expected = {
        "clip (0,-20)-(15,15)",
        // Reaching far beyond the view: cut to a margin around it.
        "polyline (0,0) (55,0) #000000 w0.992126 dash 11.3386 11.3386 11.3386 11.3386",
        "dot (10,10) r1.41732 #000000 w0",
        "polyline (0,-10) (55,-10) #000000 w0.992126",
        "polyline (0,0) (0,-12) #000000 w0.368504",
        "dot (0,-10) r1.41732 #000000 w0",
        "unclip",
    };
    EXPECT_EQ(rec.log, expected);
}

TEST(DisplayList, BlockExpansionIsBounded) {
    TJwwData d;
    EveryKind(d);
    BuildOptions small;
    small.maxBlockItems = 1;
    const DisplayList list = BuildDisplayList(d, small);
    EXPECT_TRUE(list.truncated);
    EXPECT_EQ(list.items.size(), 13u);  // the block's first line only
}

// Definition 1: lines and a dimension (several items of one entity);
// definition 2 places definition 1 `copies` times along x; the drawing
// places definition 2 at three heights, with a line of its own before each.
void NestedBlocks(TJwwData& d, int lines, int copies) {
    MakeEmptyDrawing(d, 700);
    for (auto& g : d.LayerGroups) g.State = 2;
    for (auto& l : d.Layers) l.State = 2;
    TEntJwwBlockDef one, two;
    one.Number = 1;
    two.Number = 2;
    for (int i = 0; i < lines; ++i)
        AddEntity(one, one.Lines, one.LineCount, KindLine, TEntJwwLine{PenAttr(2), 0, i * 0.1, 9, i * 0.2});
    TEntJwwDimension dim{};
    dim.Attr = PenAttr(2);
    dim.Line = {PenAttr(2), 0, -1, 9, -1};
    dim.Label = Text(4, -1, 6, "9");
    dim.ExtFlag = 1;
    dim.ExtLine1 = {PenAttr(3), 0, 0, 0, -2};
    dim.ExtLine2 = {PenAttr(3), 9, 0, 9, -2};
    AddEntity(one, one.Dimensions, one.DimensionCount, KindDimension, dim);
    for (int k = 0; k < copies; ++k)
        AddEntity(two, two.BlockInserts, two.BlockInsertCount, KindBlockInsert,
                  TEntJwwBlockInsert{PenAttr(2), 10.0 * k, 0, 1, 1, 0, 1});
    d.BlockDefs = {one, two};
    d.BlockDefCount = 2;
    for (int row = 0; row < 3; ++row) {
        AddEntity(d, d.Lines, d.LineCount, KindLine, TEntJwwLine{PenAttr(3), 0, 100.0 * row, 50, 100.0 * row});
        AddEntity(d, d.BlockInserts, d.BlockInsertCount, KindBlockInsert,
                  TEntJwwBlockInsert{PenAttr(2), 0, 100.0 * row + 20, 1, 1, 0, 2});
    }
    d.BuildBlockTree();
}

std::string Described(const DisplayList& list, const Item& item) {
    // Style indexes follow the order styles are met in: the style itself counts.
    const Box b = item.bounds.ToBox();
    const StrokeStyle& style = list.styles[item.style];
    std::string out = std::to_string(static_cast<int>(item.kind)) + " " + std::to_string(item.source) + " " +
                      std::to_string(style.rgb) + " " + Num(style.widthMM) + " " + std::to_string(item.flags) + " " +
                      Pt({b.x1, b.y1}) + Pt({b.x2, b.y2});
    if (item.kind == ItemKind::Polyline || item.kind == ItemKind::FilledPolygon) {
        const Path& p = list.paths[item.data];
        for (uint32_t k = 0; k < p.count; ++k) out += Pt(list.points[p.first + k]);
    }
    return out;
}

// Built from the end back a piece at a time, with the block limit nowhere,
// after everything, between two placements, inside a definition's entity
// and at once: the pieces hold the list built forwards, none much more than
// asked for, however large one placed block is.
TEST(DisplayList, BackwardsInPiecesIsTheListForwards) {
    TJwwData d;
    NestedBlocks(d, 30, 40);  // 3 placements of 40 copies of 30 lines and a dimension of 8 items
    const size_t copy = 38, all = 3 * 40 * copy;
    ASSERT_EQ(BuildDisplayList(d).items.size(), 3 + all);
    for (const size_t limit : {size_t{1} << 22, all, all - 1, 80 * copy, 36 * copy + 33, size_t{1}, size_t{0}}) {
        SCOPED_TRACE(limit);
        BuildOptions options;
        options.maxBlockItems = limit;
        const DisplayList forwards = BuildDisplayList(d, options);
        std::vector<std::string> expected, got;
        for (const Item& item : forwards.items) expected.push_back(Described(forwards, item));
        std::vector<std::vector<std::string>> pieces;
        bool truncated = false;
        BuildDisplayListBackwards(d, options, 100, [&](const DisplayList& piece) {
            EXPECT_LE(piece.items.size(), 100u + 8u);
            pieces.emplace_back();
            for (const Item& item : piece.items) pieces.back().push_back(Described(piece, item));
            truncated = truncated || piece.truncated;
            return true;
        });
        for (size_t k = pieces.size(); k-- > 0;) got.insert(got.end(), pieces[k].begin(), pieces[k].end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(truncated, forwards.truncated);
        EXPECT_EQ(forwards.truncated, limit < all);
    }
}

// Built forwards a piece at a time, the pieces hold the list's items and say
// that the block limit cut it, also when the cut comes right after a full
// piece (no item of the next piece is then made).
TEST(DisplayList, ForwardsInPiecesSayTheListWasCut) {
    TJwwData d;
    NestedBlocks(d, 30, 40);  // 3 placements of 40 copies of 30 lines and a dimension of 8 items
    const size_t copy = 38, all = 3 * 40 * copy;
    // Limits that cut inside a definition's entity (the dimension's eight
    // items), and right before one: after the 30 lines of a copy, in the
    // last placement (nothing after it makes an item) and before it.
    for (const size_t limit : {size_t{1} << 22, all - 1, 80 * copy + 30, 40 * copy + 30, size_t{1}}) {
        BuildOptions options;
        options.maxBlockItems = limit;
        const DisplayList forwards = BuildDisplayList(d, options);
        const size_t n = forwards.items.size();
        for (const size_t pieceItems : {size_t{1}, size_t{7}, n / 2, n - 1, n, n + 1}) {
            SCOPED_TRACE(std::to_string(limit) + " " + std::to_string(pieceItems));
            size_t items = 0;
            bool truncated = false;
            BuildDisplayListInPieces(d, options, pieceItems, [&](const DisplayList& piece) {
                items += piece.items.size();
                truncated = truncated || piece.truncated;
            });
            EXPECT_EQ(items, n);
            EXPECT_EQ(truncated, forwards.truncated);
        }
    }
}

// The check a piece at a time follows one placed block's items over many
// pieces: the same findings as of the whole list.
TEST(Check, APlacedBlockOverManyPieces) {
    TJwwData d;
    NestedBlocks(d, 300, 200);  // 60,000 items a placed block
    for (const auto& [text, x] : {std::pair{"【印刷原点】N:1", 0.0}, std::pair{"【印刷原点】N:2", 1900.0}}) {
        TEntJwwText mark = Text(x, 0, x + 10, text, 9);
        AddEntity(d, d.Texts, d.TextCount, KindText, mark);
    }
    const SheetScan scan = ScanSheets(d);
    const PaperFacts paper{210, 297, 0, 0, 210, 297};
    const std::vector<SheetFrame> frames = FrameSheets(scan.sheets, 600, 0, paper);
    const DisplayList list = BuildDisplayList(d);
    const auto whole = CheckSheets({d, list, scan, frames});
    const auto pieces = CheckDrawing(d, scan, frames);
    ASSERT_EQ(whole.size(), pieces.size());
    ASSERT_GE(whole.size(), 2u);
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(whole[i].kind, pieces[i].kind);
        EXPECT_EQ(whole[i].sheets, pieces[i].sheets);
        EXPECT_EQ(whole[i].count, pieces[i].count);
        EXPECT_EQ(whole[i].at.x, pieces[i].at.x);
        EXPECT_EQ(whole[i].at.y, pieces[i].at.y);
    }
}

// The items near an area, from the index, are those whose boxes meet it,
// less those a later item of the same look draws over; lines short and
// long, and some pasted twice.
TEST(ItemIndex, SameAsLookingAtEveryItem) {
    TJwwData d;
    MakeEmptyDrawing(d, 700);
    for (auto& g : d.LayerGroups) g.State = 2;
    for (auto& l : d.Layers) l.State = 2;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> at(0, 1000), near(-20, 20);
    for (int i = 0; i < 3000; ++i) {
        const double x = at(random), y = at(random);
        const TEntJwwLine line = i % 50 == 0 ? TEntJwwLine{PenAttr(2), x, 0, 1000 - x, 1000}
                                             : TEntJwwLine{PenAttr(2), x, y, x + near(random), y + near(random)};
        AddEntity(d, d.Lines, d.LineCount, KindLine, line);
        if (i % 7 == 0) AddEntity(d, d.Lines, d.LineCount, KindLine, line);
    }
    const DisplayList list = BuildDisplayList(d);
    const ItemIndex index(list);
    for (int q = 0; q < 50; ++q) {
        const double x = at(random) - 100, y = at(random) - 100, w = at(random) / (q % 3 ? 10 : 1);
        const Box area{x, y, x + w, y + w / 2};
        std::vector<uint32_t> expected;
        for (uint32_t i = 0; i < list.items.size(); ++i) {
            const bool pastedAgain =
                i + 1 < list.items.size() && list.items[i + 1].source == list.items[i].source + 1 &&
                d.Lines[i].StartX == d.Lines[i + 1].StartX && d.Lines[i].EndY == d.Lines[i + 1].EndY;
            if (!pastedAgain && list.items[i].bounds.ToBox().Meets(area.Grown(2))) expected.push_back(i);
        }
        EXPECT_EQ(index.Meeting(area, 2), expected) << q;
    }
}

// A list long enough to be indexed in several parts: an item drawn over
// by a copy in a later part is left out too, and the parts come from the
// list's end back, each in list order, as long as they are asked for.
TEST(ItemIndex, PartsFromTheEndBack) {
    TJwwData d;
    MakeEmptyDrawing(d, 700);
    for (auto& g : d.LayerGroups) g.State = 2;
    for (auto& l : d.Layers) l.State = 2;
    std::mt19937 random(9);
    std::uniform_real_distribution<double> at(0, 1000), near(-20, 20);
    std::vector<TEntJwwLine> lines;
    for (int i = 0; i < 60000; ++i) {
        const double x = at(random), y = at(random);
        lines.push_back(i % 40 == 0 ? TEntJwwLine{PenAttr(2), x, 0, 1000 - x, 1000}
                                    : TEntJwwLine{PenAttr(2), x, y, x + near(random), y + near(random)});
    }
    for (int i = 0; i < 2000; ++i) lines.push_back(lines[i * 13]);  // copies at the end of early lines
    for (const auto& line : lines) AddEntity(d, d.Lines, d.LineCount, KindLine, line);
    const DisplayList list = BuildDisplayList(d);
    ASSERT_EQ(list.items.size(), lines.size());
    const ItemIndex index(list);
    for (int q = 0; q < 12; ++q) {
        const double x = at(random) - 100, y = at(random) - 100, w = at(random) / (q % 3 ? 10 : 1);
        const Box area{x, y, x + w, y + w / 2};
        std::vector<uint32_t> expected;
        for (uint32_t i = 0; i < list.items.size(); ++i) {
            const bool copiedLater = i < 2000 * 13 && i % 13 == 0;
            if (!copiedLater && list.items[i].bounds.ToBox().Meets(area.Grown(2))) expected.push_back(i);
        }
        EXPECT_EQ(index.Meeting(area, 2), expected) << q;

        std::vector<std::vector<uint32_t>> parts;
        index.MeetingBackwards(area, 2, [&](const std::vector<uint32_t>& part) {
            parts.push_back(part);
            return true;
        });
        ASSERT_GT(parts.size(), 1u) << q;
        std::vector<uint32_t> joined;
        for (size_t k = parts.size(); k-- > 0;) {
            EXPECT_TRUE(std::is_sorted(parts[k].begin(), parts[k].end())) << q;
            if (k + 1 < parts.size()) {
                EXPECT_LT(parts[k + 1].back(), parts[k].front()) << q;
            }
            joined.insert(joined.end(), parts[k].begin(), parts[k].end());
        }
        EXPECT_EQ(joined, expected) << q;
        int asked = 0;
        index.MeetingBackwards(area, 2, [&](const std::vector<uint32_t>&) { return ++asked < 1; });
        EXPECT_EQ(asked, 1) << q;
    }
}

// Items beyond the float range (a hostile file's coordinates) give the
// index an area of no finite size: it still finds every item.
TEST(ItemIndex, AnAreaOfNoFiniteSize) {
    for (const float huge : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max()}) {
        DisplayList list;
        list.styles.push_back({});
        for (const ItemBounds b :
             {ItemBounds{-huge, -huge, huge, huge}, ItemBounds{0, 0, 1, 1}, ItemBounds{-huge, 0, -huge, 1}}) {
            Item item;
            item.bounds = b;
            item.source = item.data = static_cast<uint32_t>(list.items.size());
            list.paths.push_back({static_cast<uint32_t>(list.points.size()), 2, false});
            list.points.push_back({b.x1, b.y1});
            list.points.push_back({b.x2, b.y2});
            list.items.push_back(item);
        }
        const ItemIndex index(list);
        EXPECT_EQ(index.Meeting({0, 0, 2, 2}), (std::vector<uint32_t>{0, 1})) << huge;
    }
}

// Texts as they print: the one code of the drawing's name or date replaced
// (two codes stay as written), caret codes drawn in pieces that
// together fill the text's run.
TEST(DisplayList, TextsAsTheyPrint) {
    TJwwData d;
    MakeEmptyDrawing(d, 700);
    for (auto& g : d.LayerGroups) g.State = 2;
    for (auto& l : d.Layers) l.State = 2;
    const char* texts[] = {"&f", "%f", "=F", "&f =f", "m^u2", "H^d2O", "〇^oア", "□^w99", "^_下線^#^!太"};
    for (size_t i = 0; i < std::size(texts); ++i)
        AddEntity(d, d.Texts, d.TextCount, KindText, Text(0, -10.0 * i, 30, texts[i]));
    BuildOptions options;
    options.print = PrintFacts{Sjis("C:\\図面\\A棟 平面図.jww"), {2026, 3, 5, 9, 7}, {2030, 1, 1, 0, 0}};
    RecordingBackend rec;
    View view;
    view.map = {1, 0, 0, -1, 0, 0};  // y down
    view.viewport = {-1000, -1000, 1000, 1000};
    Replay(BuildDisplayList(d, options), rec, view);
    // The recorder's characters are half a cell wide, or a whole one.
    const std::vector<std::string> expected = {
        "text 'A棟 平面図' ＭＳ ゴシック (0,0) run(30,0) up(0,-4) #000000 w0",
        "text 'A棟 平面図.jww' ＭＳ ゴシック (0,10) run(30,0) up(0,-4) #000000 w0",
        "text '2026/03/05 09:07' ＭＳ ゴシック (0,20) run(30,0) up(0,-4) #000000 w0",
        "text '&f =f' ＭＳ ゴシック (0,30) run(30,0) up(0,-4) #000000 w0",
        // m², the 2 half as high, its cell's top the text's top.
        "text 'm' ＭＳ ゴシック (0,40) run(20,0) up(0,-4) #000000 w0",
        "text '2' ＭＳ ゴシック (20,38) run(10,0) up(0,-2) #000000 w0",
        // H₂O, the 2 half as high on the text's base.
        "text 'H' ＭＳ ゴシック (0,50) run(12,0) up(0,-4) #000000 w0",
        "text '2' ＭＳ ゴシック (12,50) run(6,0) up(0,-2) #000000 w0",
        "text 'O' ＭＳ ゴシック (18,50) run(12,0) up(0,-4) #000000 w0",
        // Over the previous character, taking no width.
        "text '〇' ＭＳ ゴシック (0,60) run(30,0) up(0,-4) #000000 w0",
        "text 'ア' ＭＳ ゴシック (0,60) run(30,0) up(0,-4) #000000 w0",
        "text '□' ＭＳ ゴシック (0,70) run(30,0) up(0,-4) #000000 w0",
        "text '99' ＭＳ ゴシック (0,70) run(30,0) up(0,-4) #000000 w0",
        "text '下線' ＭＳ ゴシック (0,80) run(20,0) up(0,-4) #000000 w0",
        "text '太' ＭＳ ゴシック (20,80) run(10,0) up(0,-4) #000000 w0 bold",
        "polyline (0,79.8) (20,79.8) #000000 w0.2",
    };
    EXPECT_EQ(rec.log, expected);

    // Without the drawing's facts every text is drawn as written.
    RecordingBackend plain;
    Replay(BuildDisplayList(d), plain, view);
    ASSERT_FALSE(plain.log.empty());
    EXPECT_EQ(plain.log[0], "text '&f' ＭＳ ゴシック (0,0) run(30,0) up(0,-4) #000000 w0");
}

// A large drawing is checked in two parts side by side, a larger one in
// four: the findings are those of one pass over the whole list, the first
// place of each found in the part that holds it.
TEST(Check, LargeDrawingInParts) {
    for (const int lines : {40000, 140000}) {
        TJwwData d;
        MakeEmptyDrawing(d, 600);
        for (auto& g : d.LayerGroups) g.State = 2;
        for (auto& l : d.Layers) l.State = 2;
        // The first lines lie outside both sheets, so that what each finding
        // names first is not in the first part.
        for (int i = 0; i < lines; ++i) {
            const double x = (i % 400) * 2.0, y = i < lines / 3 ? -5000.0 - i / 400 : (i / 400 % 120) * 3.0;
            AddEntity(d, d.Lines, d.LineCount, KindLine, TEntJwwLine{PenAttr(2), x, y, x + 30, y + 1});
        }
        for (const auto& [text, x] : {std::pair{"【印刷原点】N:1", 0.0}, std::pair{"【印刷原点】N:2", 300.0}}) {
            TEntJwwText mark = Text(x, 0, x + 10, text, 9);
            AddEntity(d, d.Texts, d.TextCount, KindText, mark);
        }
        const SheetScan scan = ScanSheets(d);
        const PaperFacts paper{210, 297, 0, 0, 210, 297};
        const std::vector<SheetFrame> frames = FrameSheets(scan.sheets, 600, 0, paper);
        const DisplayList list = BuildDisplayList(d);
        const auto whole = CheckSheets({d, list, scan, frames});
        const auto parts = CheckDrawing(d, scan, frames);
        ASSERT_EQ(whole.size(), parts.size()) << lines;
        ASSERT_EQ(whole.size(), 3u) << lines;  // each sheet cuts lines; most lie outside both
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(whole[i].kind, parts[i].kind) << lines;
            EXPECT_EQ(whole[i].count, parts[i].count) << lines;
            EXPECT_EQ(whole[i].at.x, parts[i].at.x) << lines;
            EXPECT_EQ(whole[i].at.y, parts[i].at.y) << lines;
        }
    }
}

TEST(CheckTexts, ShiftJisBytesAndFilling) {
    EXPECT_EQ(SjisToUtf8Lossy(CheckTexts::FillIn(CheckTexts::CutByFrame, "A1", "3")),
              "用紙「A1」の印刷範囲の端で3個の要素が切れます。");
    // 表 ends in the byte of "\": the message must keep it.
    EXPECT_EQ(CheckTexts::IgnoredHiddenLayer, Sjis("印刷原点の文字が非表示レイヤにあるため一覧に入りません。"));
    EXPECT_EQ(CheckTexts::FillIn("%1-%2-%3", "a"), "a--%3");
}

}  // namespace
