#include "render/cairo/cairo_output.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr double kPointsPerPixel = 72.0 / 96.0;
// Room left around the drawing, as a share of the picture's width.
constexpr double kPictureMargin = 0.02;
constexpr int kMaxPixels = 32767;  // Cairo's largest image side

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
        if (picture.progress)
            options.progress = [&](double share) { return picture.progress((i + share) / n); };
        if (!Replay(*picture.lists[i], backend, view, options)) return false;
    }
    backend.Finish();
    return true;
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
    const bool ok = !Failed(cairo_surface_status(surface), error) &&
                    !Failed(cairo_surface_write_to_png(surface, file.c_str()), error);
    cairo_surface_destroy(surface);
    return ok;
}

bool WritePicture(const Picture& picture, OutputFormat format, const std::filesystem::path& file,
                  std::string& error) {
    Box area = picture.area;
    if (area.Empty()) area = Box{0, 0, 1, 1};
    area = area.Grown(std::max(area.Width(), area.Height()) * kPictureMargin);
    const int widthPx = std::clamp(picture.widthPx, 1, kMaxPixels);
    const double aspect = area.Width() > 0 ? area.Height() / area.Width() : 1.0;
    const int heightPx = std::clamp(static_cast<int>(std::lround(widthPx * aspect)), 1, kMaxPixels);

    cairo_surface_t* surface = nullptr;
    View view;
    if (format == OutputFormat::Png) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, widthPx, heightPx);
        view = RasterView(area, widthPx, heightPx);
    } else {
        const double w = widthPx * kPointsPerPixel, h = heightPx * kPointsPerPixel;
        surface = format == OutputFormat::Svg ? cairo_svg_surface_create(file.c_str(), w, h)
                                              : cairo_pdf_surface_create(file.c_str(), w, h);
        view = VectorView(area, w, h);
    }
    if (Failed(cairo_surface_status(surface), error)) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    const bool drawn = DrawLists(cr, picture, view);
    const bool drawnOk = !Failed(cairo_status(cr), error);
    cairo_destroy(cr);
    bool ok = drawn && drawnOk;
    if (!drawn) error = "stopped";
    if (format == OutputFormat::Png) {
        cairo_surface_flush(surface);
        ok = ok && !Failed(cairo_surface_write_to_png(surface, file.c_str()), error);
    } else {
        cairo_surface_finish(surface);
        ok = ok && !Failed(cairo_surface_status(surface), error);
    }
    cairo_surface_destroy(surface);
    return ok;
}

PdfDocument::PdfDocument(const std::filesystem::path& file) {
    // The first page's size is set when it is added.
    surface_ = cairo_pdf_surface_create(file.c_str(), 595, 842);
    cr_ = cairo_create(surface_);
}

PdfDocument::~PdfDocument() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

bool PdfDocument::AddPage(double widthPt, double heightPt, const std::function<void(cairo_t*)>& draw) {
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return false;
    if (!first_) cairo_show_page(cr_);
    first_ = false;
    cairo_pdf_surface_set_size(surface_, widthPt, heightPt);
    cairo_save(cr_);
    draw(cr_);
    cairo_restore(cr_);
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

bool PdfDocument::Close(std::string& error) {
    if (!first_) cairo_show_page(cr_);
    const bool drawn = !Failed(cairo_status(cr_), error);
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    const bool written = !Failed(cairo_surface_status(surface_), error);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return drawn && written;
}

}  // namespace render
