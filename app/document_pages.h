// A drawing of a set drawn as pages of a PDF (or any page sink): drawn once
// for all its chosen sheets, then each sheet a page labelled with the
// drawing's name and the sheet's key. The command line's export of a set
// goes through here, a drawing at a time, so that only one drawing's drawn
// form is held while the pages are written.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "app/document.h"
#include "render/build.h"
#include "render/display_list.h"
#include "render/page_pipeline.h"
#include "render/page_sink.h"

// A drawing drawn for its pages: a block placed many times is drawn once
// (a stamp: one form in a PDF). Only a drawing with sheets is built whole;
// one without is measured, and its one page builds what shows on it.
struct TDrawnForPages {
    render::BuildOptions Build;
    render::DisplayList List;
    render::Box Bounds;
    bool Truncated = false;  // blocks were left out past the block limit
};
TDrawnForPages DrawForPages(const TDocument& document);

// The drawing's chosen sheets (places in its list) as pages of `sink`, each
// labelled with the drawing's name and its key; none chosen (a drawing
// without marks) as its one page of the whole drawing, labelled with the
// name alone. `progress` hears the share
// done (false stops); `pageFailed` hears the place in the list of a sheet
// whose page could not be drawn whole.
render::PagesDone DrawDocumentPages(const TDocument& document, const TDrawnForPages& drawn,
                                    const std::vector<size_t>& chosen, render::PageSink& sink,
                                    std::function<bool(double)> progress,
                                    std::function<void(size_t sheet)> pageFailed = {});
