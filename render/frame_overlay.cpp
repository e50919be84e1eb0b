/*
 * Builds a display list that outlines sheets, with a label in a corner of each. The style table is
 * filled first, and items then pick their style by arithmetic on its order. Rectangles and texts
 * go through shared arrays (points, paths, texts, pool), and an item holds indexes into them, so
 * an index is taken before its element is appended. The overload for sheet frames only composes
 * labels and hands over to the general one.
 */
#include "render/frame_overlay.h"

#include <algorithm>

#include "common/number_text.h"

namespace render {

namespace {

constexpr std::string_view kLabelFont = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
// Label height as a share of the paper's shorter side.
constexpr double kLabelShare = 0.035;

// Three styles (outline, printable, label) for each colour and selection.
enum Style : uint16_t { Outline, Printable, Label, kStylesPerLook };

// Must agree with the order in which BuildFrameOverlay pushes its styles: a selected warning frame
// gives (2 + 1) * 3 = 9, so its label style is 11, the last of 12.
uint16_t LookBase(bool warn, bool selected) {
    return static_cast<uint16_t>(((warn ? 2 : 0) + (selected ? 1 : 0)) * kStylesPerLook);
}

void AddRectangle(DisplayList& list, const Box& b, uint16_t style, uint32_t source) {
    const auto first = static_cast<uint32_t>(list.points.size());
    for (const Point p : {Point{b.x1, b.y1}, Point{b.x2, b.y1}, Point{b.x2, b.y2}, Point{b.x1, b.y2}})
        list.points.push_back(p);
    // The item stores the index its path is about to get, so this has to come before the push to
    // paths.
    list.items.push_back(
        {ItemKind::Polyline, 0, style, source, static_cast<uint32_t>(list.paths.size()), ItemBounds::Around(b)});
    list.paths.push_back({first, 4, true});
    list.bounds.Include(b);
}

}  // namespace

DisplayList BuildFrameOverlay(const std::vector<OverlayFrame>& frames) {
    DisplayList list;
    // Colour is the outer loop and width the inner one, as LookBase counts them; reordering either
    // loop gives frames the wrong look.
    for (const uint32_t colour : {kFrameColour, kWarningColour}) {
        for (const double widen : {1.0, kSelectedWidthFactor}) {
            list.styles.push_back({colour, kFrameOutlineMM * widen, {}});
            // The dashes grow with the width: round caps would close the gaps.
            list.styles.push_back({colour, kFramePrintableMM * widen, {2.0 * widen, 1.0 * widen}});
            list.styles.push_back({colour, 0.0, {}});
        }
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const OverlayFrame& f = frames[i];
        const auto source = static_cast<uint32_t>(i);
        const uint16_t base = LookBase(f.warn, f.selected);
        // Skipped frames still use up their index, so source keeps naming the position in frames.
        if (f.paper.Empty()) continue;
        AddRectangle(list, f.paper, static_cast<uint16_t>(base + Outline), source);
        if (!f.printable.Empty()) AddRectangle(list, f.printable, static_cast<uint16_t>(base + Printable), source);

        const double h = std::min(f.paper.Width(), f.paper.Height()) * kLabelShare;
        if (!(h > 0) || f.label.empty()) continue;
        TextRun run;
        const Box inner = f.printable.Empty() ? f.paper : f.printable;
        // Half a label height in from the left, with the baseline 1.5 heights below the top edge,
        // which leaves half a height above the text. For 297 x 210 paper h is 7.35.
        run.base = {inner.x1 + h * 0.5, inner.y2 - h * 1.5};
        // Half the height per byte: a two-byte Shift_JIS character comes out as wide as it is
        // high.
        run.run = {f.label.size() * h / 2, 0};
        run.up = {0, h};
        run.text = static_cast<uint32_t>(list.pool.size());
        run.textSize = static_cast<uint32_t>(f.label.size());
        list.pool += f.label;
        run.font = static_cast<uint32_t>(list.pool.size());
        run.fontSize = static_cast<uint32_t>(kLabelFont.size());
        list.pool += kLabelFont;
        Box b;
        b.Include(run.base);
        b.Include(run.base + run.run + run.up);
        list.items.push_back({ItemKind::TextRun, 0, static_cast<uint16_t>(base + Label), source,
                              static_cast<uint32_t>(list.texts.size()), ItemBounds::Around(b)});
        list.texts.push_back(run);
    }
    return list;
}

DisplayList BuildFrameOverlay(const std::vector<sheets::SheetFrame>& frames, const std::vector<std::string>& keys,
                              const std::vector<bool>& warn) {
    std::vector<OverlayFrame> shown;
    shown.reserve(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const sheets::SheetFrame& f = frames[i];
        // Either vector may be shorter than frames: a missing key leaves the label starting with
        // the blank, a missing flag means no warning.
        shown.push_back({f.paper, f.printable,
                         (i < keys.size() ? keys[i] : std::string()) + " " + FormatGeneral(f.scalePercent) + "%",
                         i < warn.size() && warn[i], false});
    }
    return BuildFrameOverlay(shown);
}

}  // namespace render
