// Files drawn with Cairo: pictures of a display list (PNG, SVG, PDF) and PDF
// documents of one page per sheet.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/replace_file.h"
#include "render/build.h"
#include "render/cairo/cairo_backend.h"
#include "render/display_list.h"
#include "render/page_sink.h"
#include "render/replay.h"

class TJwwData;

namespace render {

enum class OutputFormat { Png, Svg, Pdf };

// The format a file name's extension asks for (.png, .svg, .pdf, any case).
std::optional<OutputFormat> OutputFormatOf(const std::filesystem::path& file);

// The whole list fitted into a PNG of width x height pixels on white, drawn
// with RasterView: the reference picture other raster backends are held to.
// False with `error` set when the file cannot be written. Every file is
// written beside its target and replaces it only when whole: a failure
// leaves an existing file as it was.
bool DrawListToPng(const DisplayList& list, int width, int height, const std::filesystem::path& file,
                   std::string& error, const ImageFileFinder& images = {});

// A picture of `area`: the drawing (when given), then the lists in order
// (overlays), on white. Of the drawing only what shows in the picture is
// built and held (see BuildVisibleList). widthPx is the PNG's width; SVG and
// PDF get the same size in points at 96 pixels to the inch. The height
// follows the area's proportions.
struct Picture {
    Box area;
    int widthPx = 2000;
    const TJwwData* drawing = nullptr;
    BuildOptions build;  // how the drawing's items are made
    std::vector<const DisplayList*> lists;
    ImageFileFinder images;
    std::function<bool(double)> progress;  // see ReplayOptions
    // How many of the first lists hold only what shows (ReplayOptions::shown).
    size_t shownLists = 0;
};
bool WritePicture(const Picture& picture, OutputFormat format, const std::filesystem::path& file, std::string& error);

// A PDF written page by page, the page pipeline's sink for files; every
// page has a size of its own (at most 14,400 points a side, the most PDF
// readers take). The file replaces an existing one of that name only when
// it is closed whole.
//
// Named pages (LabelNextPage) become the document's bookmarks and page
// labels: a page whose outline differs from that of the named page before
// it starts a bookmark of its own at the top, linking to it; each key is a
// bookmark under its page's outline (at the top when the outline is empty)
// and the page's label. A page without a key keeps its number as its label
// (Cairo starts a range of numbers there, so that it does not take the
// label of the page before).
class PdfDocument : public PageSink {
public:
    explicit PdfDocument(const std::filesystem::path& file, ImageFileFinder images = {});
    ~PdfDocument() override;
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // False with `error` when the file cannot be made at all.
    bool IsOpen(std::string& error) const;
    // Null once anything has failed.
    RenderBackend* BeginPage(const sheets::PageSize& size) override;
    bool EndPage() override;
    void LabelNextPage(const PageLabel& label) override;
    // The document's title and the program that made it, both Shift_JIS
    // (an empty one is left out); at any time before Close. The creation
    // date is written in any case.
    void SetMetadata(std::string_view titleSjis, std::string_view creator);
    // Ends the document; false with `error` when it could not be written.
    bool Close(std::string& error);

private:
    void Label(std::optional<PageLabel> label);

    ReplacingFile file_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    bool first_ = true;
    ImageFileFinder images_;
    int pages_ = 0;                           // begun, counted from 1 as Cairo's links count them
    std::optional<PageLabel> nextLabel_;      // for the page begun next
    std::optional<std::string> lastOutline_;  // of the named page before, once there is one
    int outlineItem_ = 0;                     // Cairo's id of its bookmark; 0 the top
    std::unique_ptr<CairoBackend> page_;      // while a page is drawn
};

}  // namespace render
