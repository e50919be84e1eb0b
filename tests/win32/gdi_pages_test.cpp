// Pages drawn with GDI (GdiPageSink) held against the PDF export of the
// same sheets: the sample drawing's sheets drawn into a memory bitmap at
// 100 dpi must match the export rasterized at 100 dpi by pdftoppm (ctest's
// GdiPages.reference step makes it with the native `mulsheet export`) in
// size, orientation and ink. And a picture drawn into its box, the right
// way up.
#include "tests/win32/win32_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/printer_facts.h"
#include "common/number_text.h"
#include "common/print_time_codes.h"
#include "drawing/jwwunit.h"
#include "render/build.h"
#include "render/page_pipeline.h"
#include "sheets/sheet_page.h"
#include "sheets/sheet_set.h"
#include "toolkit/win32/gdi_page_sink.h"

namespace {

constexpr double kDpi = 100.0;
// The printer both sides are drawn for; the reference step passes the same
// figures to `mulsheet export --printer-caps`: A4 at 600 dpi with margins
// of 100 dots all round.
constexpr int kPrinterDpi = 600, kPaperW = 4960, kPaperH = 7016, kOffset = 100, kPageW = 4760, kPageH = 6816;
// A pixel darker than this is ink (pdftoppm's anti-aliased edges are lighter).
constexpr int kInkBelow = 224;

sheets::PaperFacts TestPaper() {
    sheets::PaperFacts paper;
    paper.paperWidthMM = RoundDigits(DotsToMM(kPaperW, kPrinterDpi), 0);
    paper.paperHeightMM = RoundDigits(DotsToMM(kPaperH, kPrinterDpi), 0);
    paper.offsetXMM = paper.offsetYMM = DotsToMM(kOffset, kPrinterDpi);
    paper.pageWidthMM = DotsToMM(kPageW, kPrinterDpi);
    paper.pageHeightMM = DotsToMM(kPageH, kPrinterDpi);
    return paper;
}

// A grey picture: 0 black .. 255 white.
struct Gray {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    bool Ink(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && pixels[static_cast<size_t>(y) * width + x] < kInkBelow;
    }
    bool InkNear(int x, int y, int reach) const {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (Ink(x + dx, y + dy)) return true;
        return false;
    }
    void SavePgm(const std::filesystem::path& file) const {
        std::ofstream out(file, std::ios::binary);
        out << "P5\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    }
};

std::optional<Gray> ReadPgm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    Gray g;
    int most = 0;
    if (!(in >> magic >> g.width >> g.height >> most) || magic != "P5" || most != 255) return std::nullopt;
    in.get();
    g.pixels.resize(static_cast<size_t>(g.width) * g.height);
    if (!in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size())))
        return std::nullopt;
    return g;
}

// The share of `a`'s ink that has ink of `b` within `reach` pixels.
double InkFoundIn(const Gray& a, const Gray& b, int reach) {
    size_t ink = 0, found = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.Ink(x, y)) continue;
            ++ink;
            if (b.InkNear(x, y, reach)) ++found;
        }
    return ink ? static_cast<double>(found) / ink : 1.0;
}

// A white 32-bit bitmap selected into a memory device context.
class Bitmap {
public:
    Bitmap(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint32_t*>(bits);
        old_ = SelectObject(dc_, bitmap_);
        std::fill(bits_, bits_ + static_cast<size_t>(width) * height, 0xFFFFFFu);
    }
    ~Bitmap() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }
    uint32_t At(int x, int y) const {
        GdiFlush();
        return bits_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF;
    }
    Gray ToGray() const {
        GdiFlush();
        Gray g{width_, height_, {}};
        g.pixels.resize(static_cast<size_t>(width_) * height_);
        for (size_t i = 0; i < g.pixels.size(); ++i) {
            const uint32_t v = bits_[i];
            g.pixels[i] =
                static_cast<uint8_t>((299 * (v >> 16 & 0xFF) + 587 * (v >> 8 & 0xFF) + 114 * (v & 0xFF)) / 1000);
        }
        return g;
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

// Each page into a bitmap of its own at 100 dpi, through GdiPageSink.
class BitmapPages : public render::PageSink {
public:
    render::RenderBackend* BeginPage(const sheets::PageSize& size) override {
        const int w = static_cast<int>(std::lround(size.widthMM / sheets::kMMPerInch * kDpi));
        const int h = static_cast<int>(std::lround(size.heightMM / sheets::kMMPerInch * kDpi));
        bitmap_ = std::make_unique<Bitmap>(w, h);
        sink_ = std::make_unique<GdiPageSink>(bitmap_->Dc(), GdiPageDevice{kDpi, kDpi});
        return sink_->BeginPage(size);
    }
    bool EndPage() override {
        const bool ended = sink_->EndPage();
        pages.push_back(bitmap_->ToGray());
        sink_.reset();
        bitmap_.reset();
        return ended;
    }
    std::vector<Gray> pages;

private:
    std::unique_ptr<Bitmap> bitmap_;
    std::unique_ptr<GdiPageSink> sink_;
};

}  // namespace

TEST(GdiPages, SampleSheetsMatchThePdfExport) {
    const std::filesystem::path sample = BuiltFile("MULSHEET_SAMPLE");
    const std::filesystem::path reference = BuiltFile("MULSHEET_GDI_REFERENCE");
    TJwwData drawing;
    ASSERT_TRUE(drawing.LoadFromFile(sample));
    render::BuildOptions build;
    build.print = PrintFactsOf(SPath(sample), sample);
    const render::DisplayList list = render::BuildDisplayList(drawing, build);
    const sheets::SheetSet set = sheets::MakeSheetSet(drawing, TestPaper());
    ASSERT_EQ(set.frames.size(), 3u);

    BitmapPages pages;
    const render::PagesDone done = render::DrawSheetPages(list, set.frames, {0, 1, 2}, {pages, {}, {}});
    EXPECT_EQ(done.pages, 3u);
    EXPECT_EQ(done.failed, 0u);
    ASSERT_EQ(pages.pages.size(), 3u);

    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("sheet " + std::to_string(i + 1));
        const Gray& gdi = pages.pages[i];
        gdi.SavePgm(ExeFolder() / ("gdi-page-" + std::to_string(i + 1) + ".pgm"));
        const auto pdf = ReadPgm(reference / ("page-" + std::to_string(i + 1) + ".pgm"));
        ASSERT_TRUE(pdf) << "no reference page (the GdiPages.reference step makes them)";
        // pdftoppm rounds the page up to whole pixels, the bitmap to the nearest.
        EXPECT_NEAR(gdi.width, pdf->width, 1);
        EXPECT_NEAR(gdi.height, pdf->height, 1);
        EXPECT_EQ(gdi.width > gdi.height, pdf->width > pdf->height);
        EXPECT_GE(InkFoundIn(gdi, *pdf, 2), 0.97) << "GDI ink without the PDF's near it";
        EXPECT_GE(InkFoundIn(*pdf, gdi, 2), 0.97) << "PDF ink without GDI's near it";

        // The sheet's own texts, where no other sheet prints them, show on
        // its page.
        const sheets::PageMapping mapping = sheets::SheetPage(set.frames[i]);
        size_t own = 0, shown = 0;
        for (const render::TextRun& t : list.texts) {
            const render::Point mid = t.base + t.run * 0.5 + t.up * 0.5;
            auto printedBy = [&](size_t s) { return set.frames[s].printable.Contains(mid); };
            if (!printedBy(i) || printedBy((i + 1) % 3) || printedBy((i + 2) % 3)) continue;
            const render::Point at = mapping.map.Map(mid) * (kDpi / 72.0);
            ++own;
            if (gdi.InkNear(static_cast<int>(at.x), static_cast<int>(at.y), 3)) ++shown;
        }
        EXPECT_GT(own, 0u);
        EXPECT_EQ(shown, own);
    }
}

TEST(GdiPages, PointsLandOnThePaperAsTheDeviceHoldsIt) {
    // 600 dpi, offsets of 100 and 50 dots, A4 paper held upright.
    const GdiPageDevice printer{600, 600, 100, 50, 4960, 7016, true};
    const sheets::PageSize upright{210, 297, false}, turned{297, 210, true};
    struct Case {
        const char* what;
        sheets::PageSize size;
        render::Point point, pixel;
    } const cases[] = {
        {"upright: the paper's corner", upright, {0, 0}, {-100, -50}},
        {"upright: one inch in", upright, {72, 144}, {500, 1150}},
        // Turned a quarter: the page's top left corner at the paper's
        // bottom left, its top edge up the paper's left edge.
        {"turned: top left", turned, {0, 0}, {-100, 297 / 25.4 * 600 - 50}},
        {"turned: top right", turned, {297 / 25.4 * 72, 0}, {-100, -50}},
        {"turned: one inch down", turned, {0, 72}, {500, 297 / 25.4 * 600 - 50}},
    };
    for (const Case& c : cases) {
        const render::Point p = PageToDevice(c.size, printer).Map(c.point);
        EXPECT_NEAR(p.x, c.pixel.x, 1e-6) << c.what;
        EXPECT_NEAR(p.y, c.pixel.y, 1e-6) << c.what;
    }
    // A bitmap has no paper of its own: a turned page is drawn as it lies.
    const render::Point p = PageToDevice(turned, GdiPageDevice{100, 100}).Map({72, 36});
    EXPECT_NEAR(p.x, 100, 1e-9);
    EXPECT_NEAR(p.y, 50, 1e-9);
}

TEST(GdiPages, PictureFillsItsBoxTheRightWayUp) {
    // 4 x 4 pixels: red, green above; blue, black below.
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x02, 0x00, 0x00, 0x00, 0x26, 0x93, 0x09, 0x29, 0x00,
        0x00, 0x00, 0x18, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x44, 0x0C, 0x0B,
        0xC0, 0x08, 0x85, 0x03, 0xE7, 0x42, 0x00, 0x82, 0x03, 0x00, 0x41, 0x5B, 0x0A, 0x79, 0xBD, 0x95, 0x17,
        0x19, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    const std::filesystem::path png = ExeFolder() / "quarters.png";
    {
        std::ofstream out(png, std::ios::binary);
        out.write(reinterpret_cast<const char*>(kPng), sizeof kPng);
    }
    GdiPictures pictures([&](std::string_view name) { return name == "quarters.png" ? png : std::filesystem::path(); });
    Bitmap bitmap(400, 400);
    {
        // Units of two pixels: the box is 200 x 160 pixels from (40, 40).
        GdiBackend backend(bitmap.Dc(), sheets::Affine{2, 0, 0, 2, 0, 0}, &pictures);
        const render::DeviceStyle style{0x000000, 0.5, {}, false};
        // origin: the bottom left corner; v: up (y runs down).
        backend.DrawImageBox({{20, 100}, {100, 0}, {0, -80}, 0, 0, true}, "quarters.png", style);
        backend.DrawImageBox({{20, 180}, {100, 0}, {0, -60}, 0, 0, true}, "missing.png", style);
    }
    bitmap.ToGray().SavePgm(ExeFolder() / "picture.pgm");
    EXPECT_EQ(bitmap.At(90, 80), 0xFF0000u);    // top left quarter
    EXPECT_EQ(bitmap.At(190, 80), 0x00A000u);   // top right
    EXPECT_EQ(bitmap.At(90, 160), 0x0000FFu);   // bottom left
    EXPECT_EQ(bitmap.At(190, 160), 0x000000u);  // bottom right
    EXPECT_EQ(bitmap.At(30, 30), 0xFFFFFFu);    // outside the box
    // A picture that cannot be found: only its outline and name.
    EXPECT_EQ(bitmap.At(40, 250), 0x000000u);  // the left edge
    EXPECT_EQ(bitmap.At(180, 280), 0xFFFFFFu);
    EXPECT_EQ(pictures.Problems().count("missing.png"), 1u);
    EXPECT_EQ(pictures.Problems().count("quarters.png"), 0u);
}
