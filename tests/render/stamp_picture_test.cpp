// Stamps drawn by Cairo: the picture of a stamped list is the picture of
// its items drawn one by one, on pixels and through a recording (as in a
// PDF or SVG), also cut by a clip; a PDF holds the stamp once.
#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "render/build.h"
#include "render/cairo/cairo_backend.h"
#include "render/cairo/cairo_output.h"
#include "render/replay.h"
#include "render/visible.h"
#include "tests/render/pixels.h"
#include "tests/render/placed_grid.h"

namespace {

using namespace render;
using render_tests::Grid;
using render_tests::Pixels;

constexpr int kWidth = 900, kHeight = 700;

// The list replayed on white pixels, or into a recording (drawn as for a
// vector file) then painted on white pixels.
Pixels Drawn(const DisplayList& list, const View& view, const ReplayOptions& options, bool recorded) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const cairo_rectangle_t extents{0, 0, kWidth, kHeight};
    cairo_surface_t* recording =
        recorded ? cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents) : nullptr;
    cairo_t* target = recorded ? cairo_create(recording) : cr;
    {
        CairoBackend backend(target);
        Replay(list, backend, view, options);
    }
    if (recorded) {
        cairo_destroy(target);
        cairo_set_source_surface(cr, recording, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(recording);
    }
    cairo_destroy(cr);
    const Pixels pixels = render_tests::PixelsOf(image);
    cairo_surface_destroy(image);
    return pixels;
}

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Lines thin (painted by hand on pixels) and thick, dashed, arcs, texts,
// fills and dots; all placements in view, and a clip through some. On
// pixels a stamp lands within an eighth of a pixel of its place; recorded,
// 12 placements keep their strokes, 400 get their solid lines' outlines.
TEST(StampPictures, AsItemByItem) {
    Grid twelve, many;
    many.columns = many.rows = 20;
    for (const Grid& grid : {twelve, many}) {
        TJwwData d;
        render_tests::PlacedOnAGrid(d, grid);
        BuildOptions stamps;
        stamps.stamps = true;
        const DisplayList plain = BuildDisplayList(d), stamped = BuildDisplayList(d, stamps);
        ASSERT_EQ(stamped.items.size(), static_cast<size_t>(grid.columns * grid.rows));
        const View view = RasterView(plain.bounds.Grown(20), kWidth, kHeight);
        for (const bool recorded : {false, true}) {
            const Box& all = plain.bounds;  // a clip through placements, from a fifth to the middle
            const Box through{all.x1 + all.Width() / 5, all.y1 + all.Height() / 6, all.x1 + all.Width() / 2,
                              all.y1 + all.Height() / 2};
            for (const std::optional<Box>& clip : {std::optional<Box>{}, std::optional<Box>{through}}) {
                SCOPED_TRACE(std::to_string(grid.columns * grid.rows) + (recorded ? " recorded" : " on pixels") +
                             (clip ? ", clipped" : ""));
                ReplayOptions options;
                options.clip = clip;
                const Pixels a = Drawn(plain, view, options, recorded), b = Drawn(stamped, view, options, recorded);
                const size_t inked = render_tests::Inked(a);
                EXPECT_GT(inked, clip ? 5000u : 60000u);
                EXPECT_NEAR(static_cast<double>(render_tests::Inked(b)), static_cast<double>(inked), inked / 100.0);
                EXPECT_LT(render_tests::Differing(a, b, 64), inked / 100);
            }
        }
    }
}

// Many placements: the PDF holds the stamp once, as a form shown at each
// place, and is a small part of the PDF of every item; the SVG uses its
// stamp at each place.
TEST(StampPictures, FilesHoldTheStampOnce) {
    TJwwData d;
    Grid grid;
    grid.columns = grid.rows = 20;
    render_tests::PlacedOnAGrid(d, grid);
    TempDir dir;
    std::map<std::string, size_t> sizes;
    for (const bool stamps : {false, true}) {
        Picture picture;
        picture.drawing = &d;
        picture.build.stamps = stamps;
        picture.area = DrawingBounds(d, picture.build);
        picture.widthPx = 800;
        std::string error;
        const std::string name = stamps ? "stamped" : "plain";
        ASSERT_TRUE(WritePicture(picture, OutputFormat::Pdf, dir / (name + ".pdf"), error)) << error;
        if (stamps) {
            ASSERT_TRUE(WritePicture(picture, OutputFormat::Svg, dir / (name + ".svg"), error)) << error;
        }
        sizes[name] = std::filesystem::file_size(dir / (name + ".pdf"));
    }
    EXPECT_EQ(Count(FileText(dir / "stamped.pdf"), "/Subtype /Form"), 1u);
    EXPECT_LT(sizes["stamped"] * 10, sizes["plain"]);
    EXPECT_EQ(Count(FileText(dir / "stamped.svg"), "<use "), 400u);
}

}  // namespace
