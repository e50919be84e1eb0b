// Where printed pages go: a PDF file (render/cairo/), a printer. A sink
// knows nothing of sheets or drawings; the page pipeline (page_pipeline.h)
// hands it one page after the other.
#pragma once

#include <string>

#include "render/backend.h"
#include "sheets/sheet_page.h"

namespace render {

// A page's names, both Shift_JIS: the group it belongs to (a drawing's name)
// and its own label (a sheet's key). A PDF shows them as bookmarks and as
// the page's label; empty means none.
struct PageLabel {
    std::string outline;
    std::string key;
};

class PageSink {
public:
    virtual ~PageSink() = default;
    // Names the page the next BeginPage starts. A sink that cannot carry
    // names (a printer) ignores it.
    virtual void LabelNextPage(const PageLabel& /*label*/) {}
    // Starts a page of this paper. The backend it gives draws on the page in
    // points (1/72 inch, y down from the paper's top left corner) and stays
    // the sink's; it is good until EndPage. Null when no page can be
    // started: the page fails, and EndPage is not called for it.
    virtual RenderBackend* BeginPage(const sheets::PageSize& size) = 0;
    // Ends the page begun last; false when it could not be drawn whole.
    virtual bool EndPage() = 0;
};

}  // namespace render
