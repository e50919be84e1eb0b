// The PDF writer of render/pdf (PdfFile), its files read back by mutool
// and qpdf and held against the Cairo document's (PdfDocument) for the
// same calls: the same bookmarks, labels, metadata and page sizes; the same
// ink; texts that readers find; failures that leave the old file alone.
#include <gtest/gtest.h>

#include <cairo.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "render/cairo/cairo_output.h"
#include "render/pdf/pdf_file.h"
#include "tests/drawing/test_files.h"
#include "tests/render/pdf_tools.h"
#include "tests/render/pixels.h"

namespace {

using namespace render;
using namespace render_tests;
namespace fs = std::filesystem;

std::string Sjis(std::string_view utf8) { return Utf8ToSjis(utf8).value_or(""); }

// Glyphs as boxes: 1000 units a cell (800 up, 200 down), half as wide for
// single-byte characters; a space is blank and '1' is missing.
class BoxGlyphs : public GlyphSource {
public:
    std::optional<GlyphCell> Cell(std::string_view, bool) override { return GlyphCell{800, 200}; }
    std::optional<Glyph> GlyphOf(std::string_view, bool, char16_t c) override {
        if (c == u'1') return std::nullopt;
        Glyph g;
        g.advance = c < 0x100 ? 500 : 1000;
        if (c == u' ') return g;
        using V = GlyphPath::Verb;
        g.outline.verbs = {V::Move, V::Line, V::Line, V::Line, V::Close};
        g.outline.points = {{50, 0}, {g.advance - 50, 0}, {g.advance - 50, 700}, {50, 700}};
        return g;
    }
};

// What mutool prints of a file on standard error, its note that it was
// built without colour management left out: empty when it found nothing amiss.
std::string MutoolComplaints(const std::string& command) {
    std::string complaints;
    for (const std::string& line : Lines(RunTool(command + " 2>&1 >/dev/null").out))
        if (line.find("ICC support") == std::string::npos) complaints += line + "\n";
    return complaints;
}

// Each page's MediaBox as mutool reads it: "width x height", rounded to 0.01.
std::vector<std::string> PageSizes(const fs::path& pdf) {
    std::vector<std::string> sizes;
    const std::string out = RunTool("mutool pages " + Quoted(pdf) + " 2>/dev/null").out;
    const std::regex box(R"re(l="([-\d.]+)" b="([-\d.]+)" r="([-\d.]+)" t="([-\d.]+)")re");
    for (std::sregex_iterator it(out.begin(), out.end(), box), end; it != end; ++it) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f x %.2f", std::stod((*it)[3]) - std::stod((*it)[1]),
                      std::stod((*it)[4]) - std::stod((*it)[2]));
        sizes.push_back(text);
    }
    return sizes;
}

struct NamedPage {
    std::optional<PageLabel> label;
    sheets::PageSize size;
};

template <class Sink>
void WriteNamedPages(Sink& pdf, const std::vector<NamedPage>& pages) {
    std::string error;
    ASSERT_TRUE(pdf.IsOpen(error)) << error;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].label) pdf.LabelNextPage(*pages[i].label);
        ASSERT_NE(pdf.BeginPage(pages[i].size), nullptr);
        ASSERT_TRUE(pdf.EndPage());
        if (i == 0) pdf.SetMetadata(Sjis("平面図 \"1\" (\\).jww"), "Mulsheet 9.8.7");
    }
    ASSERT_TRUE(pdf.Close(error)) << error;
}

// Two drawings' sheets, Japanese keys, a page with no key and one not named
// at all, on paper of several sizes (one beyond what readers take): the
// facts read back are those of the Cairo document for the same calls.
TEST(PdfFile, NamesPagesAsTheCairoDocumentDoes) {
    REQUIRE_PDF_TOOLS();
    const std::vector<NamedPage> pages = {
        {PageLabel{Sjis("平面図.jww"), "A-1"}, {420, 297, false}},
        {PageLabel{Sjis("平面図.jww"), Sjis("平面")}, {210, 297, false}},
        {PageLabel{Sjis("詳細.jww"), Sjis("詳細")}, {297, 210, true}},
        {PageLabel{"a \"b\" \\c (d).jww", "x(y\\"}, {100, 50, false}},
        {PageLabel{"", "K"}, {6000, 20, false}},  // wider than 14,400 points
        {PageLabel{Sjis("詳細.jww"), ""}, {210, 297, false}},
        {std::nullopt, {210, 297, false}},
        {PageLabel{Sjis("平面図.jww"), "01"}, {841, 1189, false}},
    };
    TempDir dir;
    PdfDocument cairo(dir / "cairo.pdf");
    WriteNamedPages(cairo, pages);
    PdfFile ours(dir / "ours.pdf");
    WriteNamedPages(ours, pages);

    ExpectWellFormed(dir / "ours.pdf");
    EXPECT_EQ(MutoolComplaints("mutool draw -q -o /dev/null " + Quoted(dir / "ours.pdf")), "");
    const std::vector<std::string> facts = PdfFacts(dir / "ours.pdf");
    EXPECT_EQ(facts, PdfFacts(dir / "cairo.pdf"));
    EXPECT_EQ(facts.size(), 22u);  // title, creator, date, 11 bookmarks, 8 labels
    EXPECT_EQ(PageSizes(dir / "ours.pdf"), PageSizes(dir / "cairo.pdf"));
    // The reader opens with the bookmarks shown.
    EXPECT_EQ(RunTool("mutool show " + Quoted(dir / "ours.pdf") + " trailer/Root/PageMode 2>/dev/null").out,
              "/UseOutlines\n");
}

// Paper wider than readers take is cut to 14,400 points, as Cairo cuts it;
// paper of no size starts no page (where Cairo writes a page of no width),
// and the document goes on.
TEST(PdfFile, RefusesPaperOfNoSize) {
    REQUIRE_PDF_TOOLS();
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        sheets::PageSize size;
        const char* read;  // nullptr: refused
    } cases[] = {
        {"A4", {210, 297, false}, "595.28 x 841.89"},
        {"too wide", {10000, 297, false}, "14400.00 x 841.89"},
        {"too tall, endless", {210, inf, false}, "595.28 x 14400.00"},
        {"no width", {0, 297, false}, nullptr},
        {"a negative height", {210, -1, false}, nullptr},
        {"not a number", {nan, 297, false}, nullptr},
    };
    TempDir dir;
    PdfFile pdf(dir / "sizes.pdf");
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderBackend* page = pdf.BeginPage(c.size);
        EXPECT_EQ(page != nullptr, c.read != nullptr);
        if (page) {
            EXPECT_TRUE(pdf.EndPage());
        }
        if (c.read) expected.push_back(c.read);
    }
    std::string error;
    ASSERT_TRUE(pdf.Close(error)) << error;
    ExpectWellFormed(dir / "sizes.pdf");
    EXPECT_EQ(PageSizes(dir / "sizes.pdf"), expected);
}

// The page's pixels as mutool draws them at 72 dpi (one pixel a point).
Pixels Rendered(const fs::path& pdf, const fs::path& png) {
    const ToolRun run = RunTool("mutool draw -r 72 -o " + Quoted(png) + " " + Quoted(pdf) + " 1 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    return ReadPng(png);
}

uint32_t At(const Pixels& p, int x, int y) { return p.rgb[static_cast<size_t>(y) * p.width + x]; }

bool Inked(uint32_t rgb) { return rgb != 0xFFFFFF; }

// A picture of 4 x 2 pixels: red, green, blue, black over white, yellow,
// cyan, magenta.
const std::vector<uint32_t> kPicture = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000,
                                        0xFFFFFF, 0xFFFF00, 0x00FFFF, 0xFF00FF};

// Every kind of call but text, on a page of 200 x 150 points.
void DrawEverything(RenderBackend& b) {
    DeviceStyle thin{0x000000, 1.0, {}, false}, thick{0x0000FF, 6.0, {}, false}, dashed{0xFF0000, 3.0, {8, 6}, false};
    const Point zigzag[] = {{10, 10}, {60, 40}, {110, 10}};
    b.StrokePolyline(zigzag, false, thin);
    const Point square[] = {{10, 50}, {40, 50}, {40, 80}, {10, 80}};
    b.StrokePolyline(square, true, thick);
    const Point dashes[] = {{10, 100}, {190, 100}};
    b.StrokePolyline(dashes, false, dashed);
    const Point triangle[] = {{120, 50}, {190, 50}, {155, 90}};
    b.FillPolygon(triangle, {0x00AA00, 1, {}, false});
    b.StrokeEllipseArc({{80, 70}, {20, 0}, {0, 12}, 0, 3 * std::numbers::pi / 2}, thick);
    b.FillDot({180, 20}, 5, thin);
    // A thick line cut at a box: only its part inside it shows.
    b.PushClip(Box{20, 110, 60, 140});
    const Point cut[] = {{0, 125}, {200, 125}};
    b.StrokePolyline(cut, false, {0x000000, 8, {}, false});
    b.PopClip();
    ImageBox image;
    image.origin = {120, 145};
    image.u = {64, 0};
    image.v = {0, -32};
    image.picture = true;
    b.DrawImageBox(image, "pic.png", thin);
}

// Pixels of two pictures that differ by more than anti-aliasing, outside
// the box where the image's name is written (Cairo writes it with a real
// font, the fake-less file as invisible text).
size_t DifferingOutside(const Pixels& a, const Pixels& b, const Box& skip) {
    size_t n = 0;
    for (int y = 0; y < a.height && y < b.height; ++y)
        for (int x = 0; x < a.width && x < b.width; ++x) {
            if (x >= skip.x1 && x <= skip.x2 && y >= skip.y1 && y <= skip.y2) continue;
            const uint32_t p = At(a, x, y), q = At(b, x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(q >> shift & 0xFF)) > 96) {
                    ++n;
                    break;
                }
        }
    return n;
}

TEST(PdfFile, DrawsAsCairoDoes) {
    REQUIRE_PDF_TOOLS();
    TempDir dir;
    // The picture as a file for Cairo, as pixels for ours.
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 2);
    cairo_surface_flush(picture);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(picture) +
                                        y * cairo_image_surface_get_stride(picture))[x] = kPicture[y * 4 + x];
    cairo_surface_mark_dirty(picture);
    ASSERT_EQ(cairo_surface_write_to_png(picture, (dir / "pic.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(picture);
    int asked = 0;
    const sheets::PageSize paper{200 / sheets::kPointsPerMM, 150 / sheets::kPointsPerMM, false};
    std::string error;
    {
        PdfDocument cairo(dir / "cairo.pdf", [&](std::string_view name) { return dir / std::string(name); });
        DrawEverything(*cairo.BeginPage(paper));
        cairo.EndPage();
        ASSERT_TRUE(cairo.Close(error)) << error;
    }
    {
        PdfFile ours(dir / "ours.pdf", [&](std::string_view name) -> std::optional<PicturePixels> {
            ++asked;
            if (name != "pic.png") return std::nullopt;
            return PicturePixels{4, 2, kPicture};
        });
        for (int page = 0; page < 2; ++page) {  // the picture twice, written once
            DrawEverything(*ours.BeginPage(paper));
            ours.EndPage();
        }
        ASSERT_TRUE(ours.Close(error)) << error;
    }
    EXPECT_EQ(asked, 1);
    ExpectWellFormed(dir / "ours.pdf");
    EXPECT_EQ(MutoolComplaints("mutool draw -q -o /dev/null " + Quoted(dir / "ours.pdf")), "");
    EXPECT_EQ(RunTool("mutool info " + Quoted(dir / "ours.pdf") + " 2>/dev/null | grep '^Images'").out, "Images (1):\n");

    const Pixels cairoPixels = Rendered(dir / "cairo.pdf", dir / "cairo.png");
    const Pixels ours = Rendered(dir / "ours.pdf", dir / "ours.png");
    ASSERT_EQ(ours.width, 200);
    ASSERT_EQ(ours.height, 150);
    ASSERT_EQ(cairoPixels.width, 200);
    const size_t ink = render_tests::Inked(cairoPixels);
    EXPECT_GT(ink, 2000u);
    EXPECT_LT(DifferingOutside(ours, cairoPixels, Box{119, 134, 190, 146}), ink / 50);
    struct Sample {
        const char* what;
        int x, y;
        uint32_t rgb;  // 1 << 24: any ink
    } samples[] = {
        {"the thin zigzag", 60, 39, 1u << 24},   {"inside the open square", 25, 65, 0xFFFFFF},
        {"the thick square's edge", 10, 65, 0x0000FF}, {"the triangle", 155, 60, 0x00AA00},
        {"a dash", 12, 100, 0xFF0000},           {"a gap between dashes", 21, 100, 0xFFFFFF},
        {"the arc's start", 100, 70, 0x0000FF},  {"the arc's open quarter", 94, 60, 0xFFFFFF},
        {"the dot", 180, 20, 0x000000},          {"the clipped line inside", 40, 125, 0x000000},
        {"the clipped line before", 10, 125, 0xFFFFFF}, {"the clipped line after", 80, 125, 0xFFFFFF},
        {"the picture's red", 124, 117, 0xFF0000}, {"the picture's magenta", 180, 140, 0xFF00FF},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.what);
        const uint32_t found = At(ours, s.x, s.y);
        if (s.rgb >> 24)
            EXPECT_TRUE(Inked(found)) << std::hex << found;
        else
            EXPECT_EQ(found, s.rgb) << std::hex << found;
    }
}

// The text a reader finds in a file (mutool's text extraction, which reads
// invisible text too).
std::string FoundText(const fs::path& pdf, const fs::path& txt) {
    const ToolRun run = RunTool("mutool convert -F text -o " + Quoted(txt) + " " + Quoted(pdf) + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    const Bytes bytes = ReadBytes(txt);
    return std::string(bytes.begin(), bytes.end());
}

// A run of 「平面図 A-1」 from (20, 60) along 160 points, 20 high, drawn
// with box glyphs and without a glyph source: readers find the text either
// way; only the glyphs ink, and only within the run.
TEST(PdfFile, TextIsDrawnAndFound) {
    REQUIRE_PDF_TOOLS();
    BoxGlyphs boxes;
    for (GlyphSource* glyphs : {static_cast<GlyphSource*>(&boxes), static_cast<GlyphSource*>(nullptr)}) {
        SCOPED_TRACE(glyphs ? "box glyphs" : "no glyph source");
        TempDir dir;
        PdfFile pdf(dir / "text.pdf", {}, glyphs);
        RenderBackend* page = pdf.BeginPage({200 / sheets::kPointsPerMM, 100 / sheets::kPointsPerMM, false});
        ASSERT_NE(page, nullptr);
        TextRun run;
        run.base = {20, 60};
        run.run = {160, 0};
        run.up = {0, -20};
        const std::string text = Sjis("平面図 A-1");
        page->DrawText(run, text, Sjis("ＭＳ ゴシック"), {0x000000, 1, {}, false});
        // A cell for each of the three double-byte characters, half a cell
        // for each of the four others (the source's widths; '1' it has not,
        // and takes Jw_cad's).
        EXPECT_DOUBLE_EQ(page->TextAdvance(text, ""), 5.0);
        pdf.EndPage();
        std::string error;
        ASSERT_TRUE(pdf.Close(error)) << error;

        ExpectWellFormed(dir / "text.pdf");
        EXPECT_EQ(MutoolComplaints("mutool draw -q -o /dev/null " + Quoted(dir / "text.pdf")), "");
        EXPECT_NE(FoundText(dir / "text.pdf", dir / "text.txt").find("平面図 A-1"), std::string::npos);
        const Pixels p = Rendered(dir / "text.pdf", dir / "text.png");
        ASSERT_EQ(p.width, 200);
        size_t inside = 0, outside = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                (x >= 19 && x <= 181 && y >= 39 && y <= 61 ? inside : outside) += Inked(At(p, x, y));
        EXPECT_EQ(outside, 0u);
        if (!glyphs) {
            EXPECT_EQ(inside, 0u);
            continue;
        }
        // The cell is 20 high with its baseline 4 above the base; box glyphs
        // rise 14 from it. 平 fills 160 / 6 points from the start, less its
        // side bearings; the space and the missing '1' leave their place blank.
        const double unit = 160.0 / 5000.0;  // points a glyph unit
        EXPECT_TRUE(Inked(At(p, 30, 50)));                                  // 平
        EXPECT_FALSE(Inked(At(p, static_cast<int>(20 + 3250 * unit), 50)));  // the space
        EXPECT_TRUE(Inked(At(p, static_cast<int>(20 + 3750 * unit), 50)));   // A
        EXPECT_FALSE(Inked(At(p, static_cast<int>(20 + 4750 * unit), 50)));  // 1, missing
        EXPECT_FALSE(Inked(At(p, 30, 58)));                                 // under the baseline
        EXPECT_FALSE(Inked(At(p, 30, 40)));                                 // above the glyphs
        EXPECT_GT(inside, 1000u);
    }
}

// A file that cannot be made is told at once; one that cannot be written
// whole (here: the process may write no more than 64 KiB to a file) fails
// at Close with the system's reason, and the file it would have replaced
// stays as it was, with nothing left beside it.
TEST(PdfFile, FailedWritesLeaveTheOldFile) {
    TempDir dir;
    fs::create_directory(dir / "folder.pdf");
    {
        PdfFile pdf(dir / "folder.pdf");
        std::string error;
        EXPECT_FALSE(pdf.IsOpen(error));
        EXPECT_EQ(error, "not a regular file");
        EXPECT_EQ(pdf.BeginPage({210, 297, false}), nullptr);
        EXPECT_FALSE(pdf.Close(error));
        EXPECT_EQ(error, "not a regular file");
        EXPECT_TRUE(fs::is_directory(dir / "folder.pdf"));
    }

    WriteBytes(dir / "old.pdf", Bytes{'o', 'l', 'd'});
    std::vector<uint32_t> noise(256 * 256);
    std::mt19937 random(5);
    for (uint32_t& px : noise) px = random() & 0xFFFFFF;  // does not compress
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit limit{}, cut{};
    getrlimit(RLIMIT_FSIZE, &limit);
    cut = limit;
    cut.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
    bool closed = true;
    std::string error;
    {
        PdfFile pdf(dir / "old.pdf", [&](std::string_view) { return PicturePixels{256, 256, noise}; });
        for (int i = 0; i < 3; ++i) {
            RenderBackend* page = pdf.BeginPage({210, 297, false});
            if (!page) break;  // once the file has failed
            ImageBox image;
            image.u = {100, 0};
            image.v = {0, 100};
            image.picture = true;
            page->DrawImageBox(image, std::to_string(i), {});  // a new picture each page: the file grows
            pdf.EndPage();
        }
        closed = pdf.Close(error);
    }
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(closed);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(ReadBytes(dir / "old.pdf"), (Bytes{'o', 'l', 'd'}));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2u);  // the folder and the old file
}

// The creation date in local time with its offset from UTC, whichever side
// of it and however far.
TEST(PdfFile, DatesItsFileInLocalTime) {
    const char* const was = std::getenv("TZ");
    const std::string previous = was ? was : "";
    struct Case {
        const char* zone;
        std::time_t when;
        const char* date;
    } cases[] = {
        {"UTC0", 0, "D:19700101000000Z"},
        {"JST-9", 0, "D:19700101090000+09'00'"},
        {"<-0330>3:30", 0, "D:19691231203000-03'30'"},
        {"JST-9", 1767225599, "D:20260101085959+09'00'"},  // 2025-12-31 23:59:59 UTC
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(PdfDate(c.when), c.date);
    }
    if (was)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
