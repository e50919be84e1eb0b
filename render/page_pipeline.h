// Chosen sheets drawn as pages into a page sink, one page per sheet in the
// order chosen; or the one page of a drawing without sheets. The export and
// the printers go through here, so that every way of putting sheets on
// paper draws the same pages.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "render/build.h"
#include "render/display_list.h"
#include "render/item_index.h"
#include "render/page_sink.h"
#include "sheets/sheet_frame.h"

class TJwwData;

namespace render {

struct PageRun {
    PageSink& sink;
    // Hears the share of the run done (0..1) now and then; returning false
    // stops the run: the page being drawn is cut short and ended, and no
    // other page begins.
    std::function<bool(double)> progress;
    // Hears each page as it ends: its place in the run (0, 1, ...) and
    // whether it was drawn whole.
    std::function<void(size_t page, bool drawn)> pageEnded;
    // Names each page (its place in the run) for the sink, before it begins.
    std::function<PageLabel(size_t page)> label{};
};

struct PagesDone {
    size_t pages = 0;   // pages begun, or tried and failed
    size_t failed = 0;  // pages not drawn whole
    bool stopped = false;
};

// The chosen sheets (indexes into frames) as pages: each the printer's paper
// as its sheet lies on it, the sheet at its scale, cut at its printable
// area. Each page looks only at the items of `list` near its sheet.
PagesDone DrawSheetPages(const DisplayList& list, const std::vector<sheets::SheetFrame>& frames,
                         const std::vector<size_t>& chosen, const PageRun& run);
// The same with the list's index made by the caller, for a run that draws
// its pages a call at a time (a print run, page by page).
PagesDone DrawSheetPages(const DisplayList& list, const ItemIndex& index,
                         const std::vector<sheets::SheetFrame>& frames, const std::vector<size_t>& chosen,
                         const PageRun& run);

// The one page of a drawing without sheets: all of it (`bounds`) fitted into
// the paper's printable area (sheets::WholeDrawingPage). `list` is drawn
// when given; otherwise only what shows on the page is built from the
// drawing, and drawn.
PagesDone DrawWholeDrawingPage(const TJwwData& drawing, const BuildOptions& build, const DisplayList* list,
                               const sheets::Box& bounds, const sheets::PaperFacts& paper, const PageRun& run);

}  // namespace render
