#include "render/page_pipeline.h"

#include "render/item_index.h"
#include "render/replay.h"
#include "render/sheet_page.h"
#include "render/visible.h"

namespace render {

namespace {

bool GoOn(const PageRun& run, double share) { return !run.progress || run.progress(share); }

// One page: begun, drawn by `draw` (false when it was stopped), ended.
// Counts it in `done`.
template <class Draw>
void DrawPage(const PageRun& run, const sheets::PageSize& size, PagesDone& done, Draw&& draw) {
    const size_t page = done.pages++;
    bool drawn = false;
    if (run.label) run.sink.LabelNextPage(run.label(page));
    if (RenderBackend* backend = run.sink.BeginPage(size)) {
        if (!draw(*backend)) done.stopped = true;
        drawn = run.sink.EndPage();
    }
    if (!drawn) ++done.failed;
    if (run.pageEnded) run.pageEnded(page, drawn);
}

}  // namespace

PagesDone DrawSheetPages(const DisplayList& list, const std::vector<sheets::SheetFrame>& frames,
                         const std::vector<size_t>& chosen, const PageRun& run) {
    // Each page looks only at the items near its sheet.
    return DrawSheetPages(list, ItemIndex(list), frames, chosen, run);
}

PagesDone DrawSheetPages(const DisplayList& list, const ItemIndex& index,
                         const std::vector<sheets::SheetFrame>& frames, const std::vector<size_t>& chosen,
                         const PageRun& run) {
    PagesDone done;
    double reach = 0.0;
    for (size_t n = 0; n < chosen.size() && !done.stopped; ++n) {
        if (!GoOn(run, static_cast<double>(n) / chosen.size())) {
            done.stopped = true;
            break;
        }
        const sheets::SheetFrame& frame = frames[chosen[n]];
        const sheets::PageMapping page = sheets::SheetPage(frame);
        const View view = PageView(page);
        if (n == 0) reach = DeviceReach(list, view);  // the same on every page
        const double scale = view.map.LengthScale();
        const bool nothing = frame.printable.Empty() || !(scale > 0);
        DrawPage(run, page.size, done, [&](RenderBackend& backend) {
            ReplayOptions options;
            options.clip = page.clip;
            options.progress = [&](double share) { return GoOn(run, (n + share) / chosen.size()); };
            // The list's parts near the sheet, from its end back, only as
            // far as the page is not yet covered.
            options.parts = [&](const ItemIndex::PartTaker& take) {
                if (!nothing) index.MeetingBackwards(frame.printable, reach / scale, take);
            };
            return Replay(list, backend, view, options);
        });
    }
    return done;
}

PagesDone DrawWholeDrawingPage(const TJwwData& drawing, const BuildOptions& build, const DisplayList* list,
                               const sheets::Box& bounds, const sheets::PaperFacts& paper, const PageRun& run) {
    PagesDone done;
    const sheets::PageMapping page = sheets::WholeDrawingPage(bounds, paper);
    const View view = PageView(page);
    // Finding what shows takes about as long as drawing it: half the progress each.
    bool stopped = false;
    const DisplayList visible = list ? DisplayList{} : BuildVisibleList(drawing, view, build, [&](double share) {
        stopped = stopped || !GoOn(run, share / 2);
        return !stopped;
    });
    if (stopped) {
        done.stopped = true;
        return done;
    }
    DrawPage(run, page.size, done, [&](RenderBackend& backend) {
        ReplayOptions options;
        options.clip = page.clip;
        options.shown = !list;
        options.progress = [&](double share) { return GoOn(run, list ? share : 0.5 + share / 2); };
        return Replay(list ? *list : visible, backend, view, options);
    });
    return done;
}

}  // namespace render
