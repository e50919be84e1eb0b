// Fuzz target of the drawing drawn and checked: every input that loads (in
// whole or in part) gets its display list, a replay of it, its bounds and
// what shows of it found a piece at a time, the same with stamps (replayed
// by a backend that keeps them and by one that does not), its sheet list,
// the sheets' frames and the check, whole and a piece at a time, and the
// sheets as pages through the page pipeline that every printer and the
// export use. Nothing may crash or hang, what is found both ways must agree,
// and what comes out is bounded by what went in.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "drawing/jwwunit.h"
#include "render/build.h"
#include "render/check.h"
#include "render/frame_overlay.h"
#include "render/page_pipeline.h"
#include "render/replay.h"
#include "sheets/sheet_frame.h"
#include "sheets/sheet_line.h"
#include "sheets/sheet_scan.h"
#include "render/visible.h"

namespace {

// Items placed blocks may add here: a stamp's smallest pattern (256 items)
// a few times over, and past the fuzz build's pieces of the list (512
// items) and its second thread (from 128); small enough that an input
// takes milliseconds under the sanitizers, as each is built five to seven
// times.
constexpr size_t kMaxBlockItems = size_t{1} << 10;
// Items one entity can become at most (a dimension: two texts' worth of
// lines, extension lines and points).
constexpr size_t kItemsPerEntity = 8;

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "render_fuzzer: %s\n", what);
    std::abort();
}

// Counts what a backend is asked to draw; keeps stamps when `keeps`.
struct CountingBackend : render::RenderBackend {
    explicit CountingBackend(bool keepsStamps = false) : keeps(keepsStamps) {}
    bool keeps;
    size_t calls = 0, stamps = 0;
    int clips = 0;
    bool making = false;
    std::vector<uint64_t> kept;
    void StrokePolyline(std::span<const render::Point>, bool, const render::DeviceStyle&) override { ++calls; }
    void FillPolygon(std::span<const render::Point>, const render::DeviceStyle&) override { ++calls; }
    void StrokeEllipseArc(const render::EllipseArc&, const render::DeviceStyle&) override { ++calls; }
    void DrawText(const render::TextRun&, std::string_view, std::string_view, const render::DeviceStyle&) override {
        ++calls;
    }
    void FillDot(render::Point, double, const render::DeviceStyle&) override { ++calls; }
    void DrawImageBox(const render::ImageBox&, std::string_view, const render::DeviceStyle&) override { ++calls; }
    void PushClip(const render::Box&) override { ++clips; }
    void PopClip() override { --clips; }
    bool DrawStamp(uint64_t id, render::Point) override {
        if (making) Fault("a stamp repeated while one is kept");
        if (std::find(kept.begin(), kept.end(), id) == kept.end()) return false;
        ++stamps;
        return true;
    }
    bool BeginStamp(const render::StampRequest& stamp, render::Point& shift) override {
        if (!keeps || making) return false;
        if (stamp.places == 0 || stamp.items == 0) Fault("a stamp offered that shows nowhere or draws nothing");
        making = true;
        kept.push_back(stamp.id);
        shift = stamp.offset;
        return true;
    }
    void EndStamp() override { making = false; }
};

// A page sink that counts pages and what is drawn on them.
struct CountingPages : render::PageSink {
    CountingBackend backend;
    size_t begun = 0, ended = 0;
    render::RenderBackend* BeginPage(const sheets::PageSize& size) override {
        if (!(size.widthMM > 0) || !(size.heightMM > 0)) Fault("a page without paper");
        ++begun;
        return &backend;
    }
    bool EndPage() override {
        ++ended;
        return true;
    }
};

bool SameFindings(const std::vector<render::Finding>& a, const std::vector<render::Finding>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].count != b[i].count || a[i].sheets != b[i].sheets ||
            a[i].message != b[i].message)
            return false;
    return true;
}

// With stamps: a stamp and each pattern's items count against the block
// limit; replayed item by item and from what a backend keeps; measured and
// found a piece at a time as whole. Without a pattern the list is the one
// already looked at.
void Stamped(const TJwwData& drawing, const render::BuildOptions& options) {
    render::BuildOptions stamping = options;
    stamping.stamps = true;
    const render::DisplayList stamped = render::BuildDisplayList(drawing, stamping);
    const size_t entities = drawing.EntityOrder.size();
    size_t patternItems = 0;
    for (const auto& pattern : stamped.patterns) patternItems += pattern->list.items.size();
    if (stamped.items.size() > entities * kItemsPerEntity + kMaxBlockItems || patternItems > kMaxBlockItems)
        Fault("stamps pass the block limit");
    for (const auto& item : stamped.items)
        if (item.style >= stamped.styles.size() || item.source >= entities ||
            (item.kind == render::ItemKind::Stamp &&
             (item.data >= stamped.stamps.size() || stamped.stamps[item.data].pattern >= stamped.patterns.size())))
            Fault("a stamped item refers past its list");
    if (stamped.patterns.empty()) return;
    render::ReplayOptions replay;
    replay.clip = stamped.bounds;
    for (const bool keeps : {false, true}) {
        CountingBackend backend(keeps);
        render::Replay(stamped, backend, render::RasterView(stamped.bounds, 640, 480), replay);
        if (backend.clips != 0 || backend.making) Fault("clips or stamps not paired");
    }
    bool truncated = false;
    const render::Box bounds = render::DrawingBounds(drawing, stamping, &truncated);
    if (truncated != stamped.truncated || bounds.x1 != stamped.bounds.x1 || bounds.y2 != stamped.bounds.y2)
        Fault("the stamped bounds measured a piece at a time are not the list's");
    const render::DisplayList shown = render::BuildVisibleList(drawing, render::RasterView(bounds, 640, 480), stamping);
    if (shown.items.size() > stamped.items.size()) Fault("more stamped items show than the list holds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TJwwData drawing;
    drawing.LoadFromMemory(data, size);
    if (drawing.Header.Version < kMinReadableVersion) return 0;

    render::BuildOptions options;
    options.maxBlockItems = kMaxBlockItems;
    const render::DisplayList list = render::BuildDisplayList(drawing, options);
    const size_t entities = drawing.EntityOrder.size();
    if (list.items.size() > entities * kItemsPerEntity + kMaxBlockItems)
        Fault("more items than the drawing's entities and the block limit allow");
    for (const auto& item : list.items)
        if (item.style >= list.styles.size() || item.source >= entities) Fault("an item refers past its list");

    CountingBackend backend;
    render::ReplayOptions replay;
    replay.clip = list.bounds;
    render::Replay(list, backend, render::RasterView(list.bounds, 640, 480), replay);
    if (backend.clips != 0) Fault("clips not paired");
    // A polyline cut at the view's margin draws in pieces, one at most per
    // point; so does a huge arc, one at most per segment of its polyline (a
    // flat one crosses the view twice, rounding at far coordinates more).
    // A text with caret codes ("^") draws piece by piece, a character at
    // least to a piece, each with an underline and a strike-through at most.
    size_t coded = 0;
    for (const auto& text : list.texts)
        if (list.Text(text).find('^') != std::string_view::npos) coded += text.textSize;
    const size_t extraCalls = list.points.size() + list.arcs.size() * render::kLargeArcSegmentsPerTurn + 3 * coded;
    if (backend.calls > list.items.size() + extraCalls) Fault("more drawing calls than items allow");

    // What shows, found a piece at a time from the end, and the bounds
    // measured without the list, agree with the whole list.
    bool truncated = false;
    const render::Box bounds = render::DrawingBounds(drawing, options, &truncated);
    if (truncated != list.truncated || bounds.x1 != list.bounds.x1 || bounds.y1 != list.bounds.y1 ||
        bounds.x2 != list.bounds.x2 || bounds.y2 != list.bounds.y2)
        Fault("the bounds measured a piece at a time are not the list's");
    const render::DisplayList shown = render::BuildVisibleList(drawing, render::RasterView(bounds, 640, 480), options);
    if (shown.items.size() > list.items.size()) Fault("more items show than the list holds");
    for (const auto& item : shown.items)
        if (item.style >= shown.styles.size()) Fault("an item that shows refers past its styles");

    Stamped(drawing, options);

    const sheets::SheetScan scan = sheets::ScanSheets(drawing);
    if (scan.sheets.size() > drawing.Texts.size()) Fault("more sheets than texts");
    const sheets::PaperFacts paper{297, 210, 5, 4, 285, 200};
    std::vector<sheets::SheetFrame> frames;
    std::vector<std::string> keys;
    for (const auto& sheet : scan.sheets) {
        const auto line = sheets::ParseSheetLine(sheet.Line());
        if (!line || line->key != sheet.key) Fault("a list line does not read back");
        frames.push_back(sheets::FrameSheet(*line, drawing.Header.Version, drawing.Header.PrintSettings, paper));
        keys.push_back(sheet.key);
    }
    const auto overlay = render::BuildFrameOverlay(frames, keys, std::vector<bool>(frames.size(), true));
    if (overlay.items.size() > 3 * frames.size()) Fault("more overlay items than sheets allow");

    // Every sheet as a page (at most a few dozen, for speed): one page each,
    // clips paired, and no more drawn on all of them than each page's share
    // of the list allows.
    {
        std::vector<size_t> chosen;
        for (size_t i = 0; i < frames.size() && i < 32; ++i) chosen.push_back(i);
        CountingPages pages;
        const render::PagesDone done = render::DrawSheetPages(list, frames, chosen, {pages, {}, {}});
        if (done.pages != chosen.size() || pages.begun != chosen.size() || pages.ended != pages.begun)
            Fault("not one page per sheet");
        if (pages.backend.clips != 0) Fault("clips of the pages not paired");
        if (pages.backend.calls > chosen.size() * (list.items.size() + extraCalls))
            Fault("more drawn on the pages than allowed");
    }

    const auto whole = render::CheckSheets({drawing, list, scan, frames});
    const auto pieces = render::CheckDrawing(drawing, scan, frames, options);
    if (!SameFindings(whole, pieces)) Fault("the check a piece at a time found something else");
    // Per sheet a renumbering, a key that is no file name, a cut and an empty
    // sheet; one per ignored text; the pairs of both kinds; what lies outside
    // every sheet, and a load that stopped part way.
    const size_t most = scan.sheets.size() * 4 + scan.ignored.size() + 2 * render::kMaxPairFindings + 2;
    if (whole.size() > most) Fault("more findings than sheets and texts allow");
    return 0;
}
