#include "render/cairo/cairo_output.h"

#include "common/replace_file.h"
#include "common/sjis.h"
#include "drawing/jwwunit.h"
#include "render/visible.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <png.h>

#include <vector>

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace render {

namespace {

constexpr double kPointsPerPixel = 72.0 / 96.0;
// Room left around the drawing, as a share of the picture's width.
constexpr double kPictureMargin = 0.02;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// The fuzz build keeps pictures small: the same clamp, reached sooner, so
// that a picture's memory stays within what the fuzzer allows one allocation.
constexpr int kMaxPixels = 2048;
#else
constexpr int kMaxPixels = 32767;  // Cairo's largest image side
#endif
// Lists this long are drawn on two threads: a few thousand long lines
// already keep Cairo busy for a second.
constexpr size_t kBandsFrom = 10000;
// The largest page PDF readers take (200 inches).
constexpr double kMaxPagePoints = 14400.0;

bool Failed(cairo_status_t status, std::string& error) {
    if (status == CAIRO_STATUS_SUCCESS) return false;
    error = cairo_status_to_string(status);
    return true;
}

void PaintWhite(cairo_t* cr) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_restore(cr);
}

bool DrawLists(cairo_t* cr, const Picture& picture, const View& view) {
    PaintWhite(cr);
    CairoBackend backend(cr, picture.images);
    const size_t n = picture.lists.size();
    for (size_t i = 0; i < n; ++i) {
        ReplayOptions options;
        options.shown = i < picture.shownLists;
        if (picture.progress) options.progress = [&](double share) { return picture.progress((i + share) / n); };
        if (!Replay(*picture.lists[i], backend, view, options)) return false;
    }
    backend.Finish();
    return true;
}

bool DrawOn(cairo_surface_t* surface, const Picture& picture, const View& view, std::string& error) {
    cairo_t* cr = cairo_create(surface);
    const bool drawn = DrawLists(cr, picture, view);
    const bool ok = !Failed(cairo_status(cr), error);
    cairo_destroy(cr);
    if (!drawn) error = "stopped";
    return drawn && ok;
}

size_t ItemCount(const Picture& picture) {
    size_t n = 0;
    for (const DisplayList* list : picture.lists) n += list->items.size();
    return n;
}

// A large raster picture is drawn as an upper and a lower band side by
// side, each through its own Cairo context on its part of the surface.
// Both see the same geometry moved by whole pixels, so the seam cannot show.
bool DrawInBands(cairo_surface_t* surface, const Picture& picture, const View& view, int width, int height,
                 std::string& error) {
    const int split = height / 2;
    auto band = [&](int top, int rows) {
        View v = view;
        v.map.y0 -= top;
        v.viewport = Box{0, 0, static_cast<double>(width), static_cast<double>(rows)};
        return v;
    };
    cairo_surface_t* upper = cairo_surface_create_for_rectangle(surface, 0, 0, width, split);
    cairo_surface_t* lower = cairo_surface_create_for_rectangle(surface, 0, split, width, height - split);
    Picture quiet = picture;  // the upper band reports progress
    quiet.progress = nullptr;
    std::string lowerError;
    bool lowerOk = false;
    std::thread second([&] { lowerOk = DrawOn(lower, quiet, band(split, height - split), lowerError); });
    const bool upperOk = DrawOn(upper, picture, band(0, split), error);
    second.join();
    cairo_surface_destroy(upper);
    cairo_surface_destroy(lower);
    if (upperOk && !lowerOk) error = lowerError;
    return upperOk && lowerOk;
}

// Cairo's and libpng's writes go to the new file; a failed write is kept
// by the file, so that its reason (a full disk, a size limit) is told.
cairo_status_t WriteToFile(void* file, const unsigned char* data, unsigned int length) {
    return static_cast<ReplacingFile*>(file)->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void WritePngData(png_structp png, png_bytep data, size_t length) {
    if (!static_cast<ReplacingFile*>(png_get_io_ptr(png))->Write(data, length)) png_error(png, "write failed");
}

void FlushPngData(png_structp) {}

// libpng's errors end the write; what failed is told by the caller.
[[noreturn]] void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PngWarning(png_structp, png_const_charp) {}

// Puts the finished file in place of the old one, or removes it. The
// file's own failure says more than the failure it caused in Cairo.
bool Commit(ReplacingFile& out, bool drawn, std::string& error) {
    if (drawn && out.Commit()) return true;
    if (drawn || out.Failed()) error = out.Error();
    return false;
}

// An RGB24 image surface as a PNG. Written here rather than by Cairo: a
// drawing's overview is large, and the fastest compression with the "sub"
// filter (which suits line drawings on white) saves most of the time.
bool WritePng(cairo_surface_t* surface, ReplacingFile& out, std::string& error) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<size_t>(w) * 3);
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_set_write_fn(png, &out, WritePngData, FlushPngData);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 1);
        png_set_filter(png, 0, PNG_FILTER_SUB);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            const auto* px = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                row[3 * x] = static_cast<png_byte>(px[x] >> 16);
                row[3 * x + 1] = static_cast<png_byte>(px[x] >> 8);
                row[3 * x + 2] = static_cast<png_byte>(px[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    if (!ok) error = "cannot encode the picture";
    return Commit(out, ok, error);
}

}  // namespace

std::optional<OutputFormat> OutputFormatOf(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png") return OutputFormat::Png;
    if (ext == ".svg") return OutputFormat::Svg;
    if (ext == ".pdf") return OutputFormat::Pdf;
    return std::nullopt;
}

bool DrawListToPng(const DisplayList& list, int width, int height, const std::filesystem::path& file,
                   std::string& error, const ImageFileFinder& images) {
    if (width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels) {
        error = "picture size out of range";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    Picture picture;
    picture.lists = {&list};
    picture.images = images;
    DrawLists(cr, picture, RasterView(list.bounds, width, height));
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    bool ok = !Failed(cairo_surface_status(surface), error);
    if (ok) {
        ReplacingFile out(file);
        ok = out.IsOpen() ? WritePng(surface, out, error) : Commit(out, false, error);
    }
    cairo_surface_destroy(surface);
    return ok;
}

bool WritePicture(const Picture& picture, OutputFormat format, const std::filesystem::path& file, std::string& error) {
    Box area = picture.area;
    if (area.Empty()) area = Box{0, 0, 1, 1};
    area = area.Grown(std::max(area.Width(), area.Height()) * kPictureMargin);
    const int widthPx = std::clamp(picture.widthPx, 1, kMaxPixels);
    const double aspect = area.Width() > 0 ? area.Height() / area.Width() : 1.0;
    const int heightPx = std::clamp(static_cast<int>(std::lround(widthPx * aspect)), 1, kMaxPixels);

    // The old file stays until the new one is whole; a file that cannot be
    // made fails before anything is drawn.
    ReplacingFile out(file);
    if (!out.IsOpen()) return Commit(out, false, error);
    cairo_surface_t* surface = nullptr;
    View view;
    if (format == OutputFormat::Png) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, widthPx, heightPx);
        view = RasterView(area, widthPx, heightPx);
    } else {
        const double w = widthPx * kPointsPerPixel, h = heightPx * kPointsPerPixel;
        surface = format == OutputFormat::Svg ? cairo_svg_surface_create_for_stream(WriteToFile, &out, w, h)
                                              : cairo_pdf_surface_create_for_stream(WriteToFile, &out, w, h);
        view = VectorView(area, w, h);
    }
    if (Failed(cairo_surface_status(surface), error)) {
        cairo_surface_destroy(surface);
        return false;
    }
    // Finding what shows of the drawing takes about as long as drawing it:
    // each has half of the progress.
    Picture lists = picture;
    DisplayList visible;
    bool stopped = false;
    if (picture.drawing) {
        std::function<bool(double)> searched;
        if (picture.progress) {
            searched = [&](double share) {
                stopped = !picture.progress(share / 2);
                return !stopped;
            };
        }
        visible = BuildVisibleList(*picture.drawing, view, picture.build, searched);
        lists.lists.insert(lists.lists.begin(), &visible);
        lists.shownLists = 1;
        if (picture.progress) lists.progress = [&](double share) { return picture.progress(0.5 + share / 2); };
    }
    if (stopped) {
        error = "stopped";
        cairo_surface_destroy(surface);
        return false;
    }
    // What shows of a large drawing is few items, but large ones.
    const size_t size = ItemCount(picture) + (picture.drawing ? picture.drawing->EntityOrder.size() : 0);
    const bool bands = format == OutputFormat::Png && size >= kBandsFrom && heightPx >= 2;
    bool ok = bands ? DrawInBands(surface, lists, view, widthPx, heightPx, error) : DrawOn(surface, lists, view, error);
    if (format == OutputFormat::Png) {
        cairo_surface_flush(surface);
        ok = ok ? WritePng(surface, out, error) : Commit(out, false, error);
    } else {
        // Finishing writes the rest of the document; only then is its
        // status the whole file's.
        cairo_surface_finish(surface);
        ok = ok && !Failed(cairo_surface_status(surface), error);
        ok = Commit(out, ok, error);
    }
    cairo_surface_destroy(surface);
    return ok;
}

PdfDocument::PdfDocument(const std::filesystem::path& file, ImageFileFinder images)
    : file_(file), images_(std::move(images)) {
    if (!file_.IsOpen()) return;
    // The first page's size is set when it is added.
    surface_ = cairo_pdf_surface_create_for_stream(WriteToFile, &file_, 595, 842);
    cr_ = cairo_create(surface_);
}

PdfDocument::~PdfDocument() {
    page_.reset();
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

bool PdfDocument::IsOpen(std::string& error) const {
    if (file_.IsOpen()) return true;
    error = file_.Error();
    return false;
}

RenderBackend* PdfDocument::BeginPage(const sheets::PageSize& size) {
    if (!cr_ || cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        nextLabel_.reset();  // its page was never begun
        return nullptr;
    }
    if (!first_) cairo_show_page(cr_);
    first_ = false;
    cairo_pdf_surface_set_size(surface_, std::min(size.widthMM * sheets::kPointsPerMM, kMaxPagePoints),
                               std::min(size.heightMM * sheets::kPointsPerMM, kMaxPagePoints));
    ++pages_;
    Label(std::exchange(nextLabel_, std::nullopt));
    cairo_save(cr_);
    page_ = std::make_unique<CairoBackend>(cr_, images_);
    return page_.get();
}

void PdfDocument::LabelNextPage(const PageLabel& label) { nextLabel_ = label; }

// The page begun last (pages_): its label and bookmarks.
void PdfDocument::Label(std::optional<PageLabel> label) {
    if (!label) return;
    // Cairo takes names as plain UTF-8 (it escapes them for the PDF itself);
    // only the link's attributes are parsed, and they hold a number.
    const std::string link = "page=" + std::to_string(pages_);
    if (label->outline.empty()) {
        outlineItem_ = CAIRO_PDF_OUTLINE_ROOT;
    } else if (lastOutline_ != label->outline) {
        outlineItem_ =
            cairo_pdf_surface_add_outline(surface_, CAIRO_PDF_OUTLINE_ROOT, SjisToUtf8Lossy(label->outline).c_str(),
                                          link.c_str(), CAIRO_PDF_OUTLINE_FLAG_OPEN);
    }
    lastOutline_ = label->outline;
    const std::string key = SjisToUtf8Lossy(label->key);
    if (key.empty()) return;
    cairo_pdf_surface_add_outline(surface_, outlineItem_, key.c_str(), link.c_str(), {});
    cairo_pdf_surface_set_page_label(surface_, key.c_str());
}

void PdfDocument::SetMetadata(std::string_view titleSjis, std::string_view creator) {
    if (!surface_) return;
    if (!titleSjis.empty())
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, SjisToUtf8Lossy(titleSjis).c_str());
    if (!creator.empty())
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, SjisToUtf8Lossy(creator).c_str());
}

bool PdfDocument::EndPage() {
    page_.reset();  // finishes what it drew
    cairo_restore(cr_);
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

bool PdfDocument::Close(std::string& error) {
    if (!surface_) return Commit(file_, false, error);
    if (!first_) cairo_show_page(cr_);
    bool ok = !Failed(cairo_status(cr_), error);
    cairo_destroy(cr_);
    cr_ = nullptr;
    // Finishing writes the rest of the document; only then is its status
    // the whole file's.
    cairo_surface_finish(surface_);
    ok = !Failed(cairo_surface_status(surface_), error) && ok;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return Commit(file_, ok, error);
}

}  // namespace render
