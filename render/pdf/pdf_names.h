// A PDF's bookmarks and page labels, gathered as pages begin and written
// when the document ends. The rules are those of the Cairo document
// (render/cairo/cairo_output.h): a page whose outline differs from that of
// the named page before it starts a top-level bookmark, open, linking to
// it; each key is a bookmark under its page's outline (at the top when the
// outline is empty) and the page's label; a page without a key keeps its
// number as its label.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/page_sink.h"
#include "render/pdf/pdf_objects.h"

namespace render {

class PdfNames {
public:
    // The page begun next (its page object) and its names, if it has any.
    void AddPage(int pageObject, const std::optional<PageLabel>& label);
    // Writes the bookmarks' objects; the outline dictionary's number, or 0
    // when there are no bookmarks.
    int WriteOutline(PdfObjectWriter& writer) const;
    // The /PageLabels number tree, or empty when no page has a label.
    std::string PageLabels() const;

private:
    struct Bookmark {
        std::string title;  // a PDF text string
        int page = 0;       // page object
        std::vector<size_t> children;
    };

    int pages_ = 0;
    std::vector<Bookmark> bookmarks_;
    std::vector<size_t> top_;                 // bookmarks at the top, in order
    std::optional<size_t> outlineItem_;       // the current outline's bookmark; none: the top
    std::optional<std::string> lastOutline_;  // of the named page before, once there is one
    std::vector<std::pair<int, std::string>> ranges_;  // page index, label range dictionary
    bool labelled_ = false;                            // the range in force is a key's
};

}  // namespace render
