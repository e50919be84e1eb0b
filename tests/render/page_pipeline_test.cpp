// The page pipeline against a sink that records what it is asked for: the
// pages' papers in the order chosen, what each page draws, a page the sink
// cannot start, and a stop between pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/jwwunit.h"
#include "render/build.h"
#include "render/page_pipeline.h"
#include "tests/drawing/test_files.h"

namespace {

using namespace render;

// Counts what it is asked to draw.
class CountingBackend : public RenderBackend {
public:
    int lines = 0;
    void StrokePolyline(std::span<const Point>, bool, const DeviceStyle&) override { ++lines; }
    void FillPolygon(std::span<const Point>, const DeviceStyle&) override {}
    void StrokeEllipseArc(const EllipseArc&, const DeviceStyle&) override {}
    void DrawText(const TextRun&, std::string_view, std::string_view, const DeviceStyle&) override {}
    void FillDot(Point, double, const DeviceStyle&) override {}
    void DrawImageBox(const ImageBox&, std::string_view, const DeviceStyle&) override {}
    void PushClip(const Box&) override {}
    void PopClip() override {}
};

struct RecordingSink : PageSink {
    struct Page {
        sheets::PageSize size;
        int lines = 0;
    };
    std::vector<Page> pages;
    std::vector<std::string> calls;
    size_t refuse = SIZE_MAX;  // the page (0, 1, ...) that cannot be started
    CountingBackend backend;

    RenderBackend* BeginPage(const sheets::PageSize& size) override {
        calls.push_back("begin");
        if (pages.size() == refuse) {
            pages.push_back({size, -1});
            return nullptr;
        }
        pages.push_back({size, 0});
        backend = CountingBackend{};
        return &backend;
    }
    void LabelNextPage(const PageLabel& label) override { calls.push_back("label " + label.outline + "/" + label.key); }
    bool EndPage() override {
        calls.push_back("end");
        pages.back().lines = backend.lines;
        return true;
    }
};

// Sheets side by side, each with a line of its own in it; the frames at
// the given rotations on A4 portrait paper.
struct Drawing {
    TJwwData d;
    DisplayList list;
    std::vector<sheets::SheetFrame> frames;
    const sheets::PaperFacts paper{210, 297, 0, 0, 210, 297};

    explicit Drawing(const std::vector<sheets::Rotation>& rotations) {
        MakeEmptyDrawing(d, 600);
        for (auto& g : d.LayerGroups) g.State = 2;
        for (auto& l : d.Layers) l.State = 2;
        for (size_t i = 0; i < rotations.size(); ++i) {
            const double x = 1000.0 * static_cast<double>(i);
            AddEntity(d, d.Lines, d.LineCount, KindLine, TEntJwwLine{PenAttr(2), x + 20, 20, x + 100, 20});
            sheets::Sheet sheet;
            sheet.key = std::to_string(i + 1);
            sheet.rotation = rotations[i];
            sheet.origin = {x, 0};
            frames.push_back(sheets::FrameSheet(sheet, 600, 0, paper));  // reference point 0: the lower left corner
        }
        list = BuildDisplayList(d);
    }
};

TEST(PagePipeline, PagesInTheOrderChosenEachItsSheetsPaper) {
    using sheets::Rotation;
    const Drawing drawing({Rotation::None, Rotation::Turned90, Rotation::TurnedMinus90});
    RecordingSink sink;
    std::vector<std::pair<size_t, bool>> ended;
    const PageRun run{sink, {}, [&](size_t page, bool drawn) { ended.emplace_back(page, drawn); }};
    const PagesDone done = DrawSheetPages(drawing.list, drawing.frames, {2, 0, 1}, run);
    EXPECT_EQ(done.pages, 3u);
    EXPECT_EQ(done.failed, 0u);
    EXPECT_FALSE(done.stopped);
    const struct {
        double width, height;
        bool turned;
    } expected[] = {{297, 210, true}, {210, 297, false}, {297, 210, true}};
    ASSERT_EQ(sink.pages.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sink.pages[i].size.widthMM, expected[i].width);
        EXPECT_EQ(sink.pages[i].size.heightMM, expected[i].height);
        EXPECT_EQ(sink.pages[i].size.turned, expected[i].turned);
        EXPECT_EQ(sink.pages[i].lines, 1);  // its own line, not the others'
    }
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin", "end", "begin", "end", "begin", "end"}));
    EXPECT_EQ(ended, (std::vector<std::pair<size_t, bool>>{{0, true}, {1, true}, {2, true}}));
}

TEST(PagePipeline, APageTheSinkCannotStartFailsAndTheRunGoesOn) {
    const Drawing drawing({sheets::Rotation::None, sheets::Rotation::None});
    RecordingSink sink;
    sink.refuse = 0;
    std::vector<std::pair<size_t, bool>> ended;
    const PagesDone done = DrawSheetPages(drawing.list, drawing.frames, {0, 1},
                                          {sink, {}, [&](size_t p, bool d) { ended.emplace_back(p, d); }});
    EXPECT_EQ(done.pages, 2u);
    EXPECT_EQ(done.failed, 1u);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin", "begin", "end"}));
    EXPECT_EQ(ended, (std::vector<std::pair<size_t, bool>>{{0, false}, {1, true}}));
}

TEST(PagePipeline, StopsBeforeTheNextPage) {
    const Drawing drawing({sheets::Rotation::None, sheets::Rotation::None, sheets::Rotation::None});
    for (const size_t pagesWanted : {0u, 1u, 2u}) {
        SCOPED_TRACE(pagesWanted);
        RecordingSink sink;
        // Goes on while fewer pages than wanted have ended.
        const PagesDone done = DrawSheetPages(drawing.list, drawing.frames, {0, 1, 2},
                                              {sink, [&](double) { return sink.calls.size() / 2 < pagesWanted; }, {}});
        EXPECT_TRUE(done.stopped);
        EXPECT_EQ(done.pages, pagesWanted);
        EXPECT_EQ(sink.pages.size(), pagesWanted);
        EXPECT_EQ(sink.calls.size(), 2 * pagesWanted);  // every page begun is ended
    }
}

// A drawing without sheets: one page, turned when the drawing is wider than
// the paper is, with the whole drawing on it, whether the list is at hand or
// only what shows is built.
TEST(PagePipeline, TheWholeDrawingOnOnePage) {
    const Drawing drawing({sheets::Rotation::None, sheets::Rotation::None});  // 1,080 mm wide, one line high
    for (const bool withList : {true, false}) {
        SCOPED_TRACE(withList);
        RecordingSink sink;
        const PagesDone done = DrawWholeDrawingPage(drawing.d, {}, withList ? &drawing.list : nullptr,
                                                    drawing.list.bounds, drawing.paper, {sink, {}, {}});
        EXPECT_EQ(done.pages, 1u);
        EXPECT_EQ(done.failed, 0u);
        ASSERT_EQ(sink.pages.size(), 1u);
        EXPECT_EQ(sink.pages[0].size.widthMM, 297);
        EXPECT_EQ(sink.pages[0].size.heightMM, 210);
        EXPECT_TRUE(sink.pages[0].size.turned);
        EXPECT_EQ(sink.pages[0].lines, 2);
    }
}

// Each page is named before it begins, by its place in the run, also a page
// the sink cannot start; the whole drawing's page is page 0.
TEST(PagePipeline, EachPageNamedBeforeItBegins) {
    const Drawing drawing({sheets::Rotation::None, sheets::Rotation::None, sheets::Rotation::None});
    const auto name = [](size_t page) { return PageLabel{"d", std::to_string(page)}; };
    RecordingSink sink;
    sink.refuse = 1;
    PageRun run{sink, {}, {}};
    run.label = name;
    DrawSheetPages(drawing.list, drawing.frames, {2, 0, 1}, run);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"label d/0", "begin", "end", "label d/1", "begin", "label d/2",
                                                    "begin", "end"}));

    RecordingSink whole;
    DrawWholeDrawingPage(drawing.d, {}, &drawing.list, drawing.list.bounds, drawing.paper, {whole, {}, {}, name});
    EXPECT_EQ(whole.calls, (std::vector<std::string>{"label d/0", "begin", "end"}));
}

}  // namespace
