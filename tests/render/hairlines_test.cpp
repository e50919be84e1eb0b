// Thin lines painted by hand against the same lines stroked by Cairo.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <functional>
#include <random>
#include <cstdlib>
#include <vector>

#include "render/cairo/hairlines.h"

namespace {

using namespace render;

constexpr int kSide = 48;

struct Canvas {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    Canvas() {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // Grey levels, 0 black.
    std::vector<int> Grey() {
        cairo_surface_flush(surface);
        std::vector<int> grey;
        const auto* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint32_t p =
                    reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
                grey.push_back(static_cast<int>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3));
            }
        return grey;
    }
};

void Stroke(cairo_t* cr, const std::vector<Segment>& segments, double width) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const Segment& s : segments) {
        cairo_move_to(cr, s.a.x, s.a.y);
        cairo_line_to(cr, s.b.x, s.b.y);
        cairo_stroke(cr);
    }
}

// Lines of every slope, across pixel edges and through pixel middles, one
// no longer than a point, at a pixel wide and thinner; with a clip whose
// edges cut pixels. The ink laid and where it lies match Cairo's.
TEST(Hairlines, LikeCairosStroke) {
    struct Case {
        const char* what;
        std::vector<Segment> segments;
        double width;
        bool clip;
    };
    const std::vector<Case> cases = {
        {"flat on a pixel edge", {{{4, 10}, {40, 10}}}, 1.0, false},
        {"flat through pixel middles", {{{4, 10.5}, {40, 10.5}}}, 1.0, false},
        {"upright", {{{20.3, 3}, {20.3, 44}}}, 1.0, false},
        {"diagonal", {{{3, 3}, {44, 44}}}, 1.0, false},
        {"shallow and steep", {{{3, 40}, {44, 31.7}}, {{30, 2}, {36.5, 45}}}, 1.0, false},
        {"thinner", {{{3, 20}, {44, 27}}}, 0.6, false},
        {"wider", {{{3, 30}, {44, 5}}}, 1.5, false},
        {"a point", {{{24.5, 24.5}, {24.5, 24.5}}}, 1.0, false},
        {"cut by a clip", {{{2, 2}, {46, 46}}, {{2, 24.3}, {46, 24.3}}}, 1.0, true},
    };
    for (const Case& c : cases) {
        Canvas ours, cairos;
        for (Canvas* canvas : {&ours, &cairos})
            if (c.clip) {
                cairo_rectangle(canvas->cr, 10.5, 8.25, 20, 30);
                cairo_clip(canvas->cr);
            }
        const Box clip = c.clip ? Box{10.5, 8.25, 30.5, 38.25} : Box{0, 0, kSide, kSide};
        ASSERT_TRUE(PaintHairlines(ours.cr, c.segments, 0x000000, c.width, clip)) << c.what;
        Stroke(cairos.cr, c.segments, c.width);
        const auto a = ours.Grey(), b = cairos.Grey();
        double inkA = 0, inkB = 0;
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            inkA += 255 - a[i];
            inkB += 255 - b[i];
            worst = std::max(worst, std::abs(a[i] - b[i]));
            if (c.clip) {
                const int x = static_cast<int>(i % kSide), y = static_cast<int>(i / kSide);
                if (x < 10 || x > 30 || y < 8 || y > 38) {
                    EXPECT_EQ(a[i], 255) << c.what << " at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(inkB, 0) << c.what;
        EXPECT_NEAR(inkA, inkB, 0.05 * inkB + 70) << c.what;
        EXPECT_LE(worst, 70) << c.what;
    }
}

// Where the pixels cannot be reached as they are, nothing is painted and
// the caller is told so.
TEST(Hairlines, RefusedWhereNotPixelsAsTheyAre) {
    const std::vector<Segment> line = {{{4, 10}, {40, 30}}};
    const Box all{0, 0, kSide, kSide};
    {
        Canvas turned;
        cairo_rotate(turned.cr, 0.3);
        EXPECT_FALSE(PaintHairlines(turned.cr, line, 0, 1.0, all));
    }
    {
        Canvas wide;
        EXPECT_FALSE(PaintHairlines(wide.cr, line, 0, 3.0, all));
        EXPECT_FALSE(PaintHairlines(wide.cr, line, 0, std::nan(""), all));
        EXPECT_FALSE(PaintHairlines(wide.cr, line, 0, 1.0, Box{}));
        for (int grey : wide.Grey()) ASSERT_EQ(grey, 255);
    }
    {
        Canvas begun;
        cairo_move_to(begun.cr, 1, 1);
        EXPECT_FALSE(PaintHairlines(begun.cr, line, 0, 1.0, all));
    }
    cairo_surface_t* pdf = cairo_pdf_surface_create(nullptr, 100, 100);
    cairo_t* cr = cairo_create(pdf);
    EXPECT_FALSE(PaintHairlines(cr, line, 0, 1.0, all));
    cairo_destroy(cr);
    cairo_surface_destroy(pdf);
}

// The clip a context already has is known where it is one rectangle on
// whole pixels, or none.
TEST(Hairlines, ClipOfTheCaller) {
    auto clipOf = [](const std::function<void(cairo_t*)>& clip) {
        Canvas canvas;
        clip(canvas.cr);
        return PixelClip(canvas.cr);
    };
    const auto none = clipOf([](cairo_t*) {});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->x2, kSide);
    EXPECT_EQ(none->y2, kSide);
    const auto whole = clipOf([](cairo_t* cr) {
        cairo_rectangle(cr, 2, 3, 10, 20);
        cairo_clip(cr);
    });
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->x1, 2);
    EXPECT_EQ(whole->y2, 23);
    EXPECT_FALSE(clipOf([](cairo_t* cr) {
        cairo_arc(cr, 24, 24, 10, 0, 2 * M_PI);
        cairo_clip(cr);
    }));
    EXPECT_FALSE(clipOf([](cairo_t* cr) {
        cairo_rectangle(cr, 2.5, 3, 10, 20);
        cairo_clip(cr);
    }));
}

// Scaled and moved (the picture's own map), and on a part of a larger
// surface (a band): the lines land where Cairo puts them; points that are
// no number are passed over.
TEST(Hairlines, MappedAndOnABand) {
    cairo_surface_t* big = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, 2 * kSide);
    cairo_surface_t* band = cairo_surface_create_for_rectangle(big, 0, kSide, kSide, kSide);
    Canvas cairos;
    cairo_t* cr = cairo_create(band);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (cairo_t* c : {cr, cairos.cr}) {
        cairo_translate(c, 5, 3);
        cairo_scale(c, 2, 2);
    }
    const std::vector<Segment> lines = {{{1, 1}, {18, 15}}, {{2, 19}, {19, 19}}, {{NAN, 1}, {3, 3}}};
    ASSERT_TRUE(PaintHairlines(cr, lines, 0, 1.0, Box{0, 0, kSide, kSide}));
    Stroke(cairos.cr, {lines[0], lines[1]}, 0.5);
    cairo_destroy(cr);
    cairo_surface_flush(big);
    const auto theirs = cairos.Grey();
    const auto* data = cairo_image_surface_get_data(big);
    double inkA = 0, inkB = 0, far = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint32_t p =
                reinterpret_cast<const uint32_t*>(data + (y + kSide) * cairo_image_surface_get_stride(big))[x];
            const int a = static_cast<int>(p & 0xFF), b = theirs[y * kSide + x];
            inkA += 255 - a;
            inkB += 255 - b;
            far += std::abs(a - b) > 128;
        }
    EXPECT_NEAR(inkA, inkB, 0.12 * inkB);
    EXPECT_LE(far, 4);
    cairo_surface_destroy(band);
    cairo_surface_destroy(big);
}

// Many lines are painted a strip of rows at a time, on several threads: the
// pixels are the same bit for bit whether the strips begin at one row or
// another, and whether the lines are painted in one call or one by one
// (each laid over the ones before it, overlapping ones included).
TEST(Hairlines, SamePixelsWhateverTheStripsAndThreads) {
    constexpr int kBig = 320;
    std::vector<Segment> lines;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(20, kBig - 20);
    for (int i = 0; i < 1200; ++i) lines.push_back({{at(random), at(random)}, {at(random), at(random)}});
    for (int i = 0; i < 40; ++i)
        lines.push_back({{20.0 + i * 0.37, 63.5}, {300.0, 64.0 + i * 0.1}});  // along a strip's edge
    auto paint = [&](double clipTop, bool oneByOne) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kBig, kBig);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const Box clip{0, clipTop, kBig, kBig};
        const uint32_t colours[] = {0x000000, 0x3366CC};
        for (int c = 0; c < 2; ++c) {
            if (oneByOne) {
                for (const Segment& s : lines)
                    EXPECT_TRUE(PaintHairlines(cr, {&s, 1}, colours[c], 1.0 - 0.3 * c, clip));
            } else {
                EXPECT_TRUE(PaintHairlines(cr, lines, colours[c], 1.0 - 0.3 * c, clip));
            }
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const auto* data = cairo_image_surface_get_data(surface);
        std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) * kBig);
        cairo_surface_destroy(surface);
        return pixels;
    };
    const auto whole = paint(0, false);
    EXPECT_EQ(paint(13, false), whole);
    EXPECT_EQ(paint(0, true), whole);
}

}  // namespace
