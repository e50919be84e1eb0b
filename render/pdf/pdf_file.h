// A PDF written page by page with the standard library alone: the page
// pipeline's sink for files where there is no Cairo (the Windows program).
// It behaves as render::PdfDocument (render/cairo/cairo_output.h) does:
// every page has a size of its own (at most 14,400 points a side, the most
// PDF readers take); named pages become bookmarks and page labels by the
// same rules (pdf_names.h); the file replaces an existing one of that name
// only when it is closed whole.
//
// Each page is written to the file when it ends; what pages share (glyphs,
// pictures, the invisible font) is written once, when first needed.
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/replace_file.h"
#include "render/page_sink.h"
#include "render/pdf/glyph_source.h"
#include "render/pdf/pdf_names.h"
#include "render/pdf/pdf_objects.h"
#include "render/pdf/pdf_page.h"
#include "render/pdf/pdf_resources.h"
#include "render/pdf/picture_source.h"

namespace render {

class PdfFile : public PageSink {
public:
    // `glyphs` draws texts (null: texts are invisible text only); it stays
    // the caller's and must outlive the file.
    explicit PdfFile(const std::filesystem::path& file, PictureSource pictures = {}, GlyphSource* glyphs = nullptr);
    ~PdfFile() override;
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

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
    ReplacingFile file_;
    PdfObjectWriter writer_;
    PdfResources resources_;
    PdfNames names_;
    int catalog_ = 0, pages_ = 0;  // objects
    std::vector<int> pageObjects_;
    std::optional<PageLabel> nextLabel_;  // for the page begun next
    std::string title_, creator_;         // PDF text strings
    bool closed_ = false;
    // While a page is drawn: it, its object and its size in points.
    std::unique_ptr<PdfPage> page_;
    int pageObject_ = 0;
    double pageWidth_ = 0, pageHeight_ = 0;
};

// The date of a PDF's information dictionary for a moment in local time:
// D:YYYYMMDDHHmmSS followed by the offset from UTC (+hh'mm', or Z).
std::string PdfDate(std::time_t when);

}  // namespace render
