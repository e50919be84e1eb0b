/*
 * Turns one drawing into pages in two steps: DrawForPages draws or measures it, and
 * DrawDocumentPages passes the result on to a sink. Both look at the scan's sheet list to tell
 * whether a display list exists, so the document's sheets must stay the same between the two
 * calls.
 */
#include "app/document_pages.h"

#include "render/visible.h"

TDrawnForPages DrawForPages(const TDocument& document) {
    TDrawnForPages drawn;
    drawn.Build = document.Build;
    drawn.Build.stamps = true;
    if (!document.Sheets.scan.sheets.empty()) {
        drawn.List = render::BuildDisplayList(*document.Data, drawn.Build);
        drawn.Bounds = drawn.List.bounds;
        drawn.Truncated = drawn.List.truncated;
    } else {
        drawn.Bounds = render::DrawingBounds(*document.Data, drawn.Build, &drawn.Truncated);
    }
    return drawn;
}

render::PagesDone DrawDocumentPages(const TDocument& document, const TDrawnForPages& drawn,
                                    const std::vector<size_t>& chosen, render::PageSink& sink,
                                    std::function<bool(double)> progress,
                                    std::function<void(size_t sheet)> pageFailed) {
    const sheets::SheetSet& set = document.Sheets;
    const std::string name = DrawingShortName(document);
    render::PageRun run{sink, std::move(progress), {}};
    run.label = [&](size_t page) {
        // The page number counts within chosen, not within the scan: with chosen {4, 7}, page 1
        // gets the key of sheet 7.
        return render::PageLabel{name, chosen.empty() ? std::string() : set.scan.sheets[chosen[page]].key};
    };
    // The list is at hand only where there are sheets.
    if (chosen.empty())
        return render::DrawWholeDrawingPage(
            *document.Data, drawn.Build, set.scan.sheets.empty() ? nullptr : &drawn.List, drawn.Bounds, set.paper, run);
    // An empty std::function throws when called, so the hook is set only for a real callback.
    if (pageFailed)
        run.pageEnded = [&](size_t page, bool done) {
            if (!done) pageFailed(chosen[page]);
        };
    return render::DrawSheetPages(drawn.List, set.frames, chosen, run);
}
