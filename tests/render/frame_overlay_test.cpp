// The frames drawn over the drawing: each look (plain, selected, flagged)
// with its own pens, labels as given.
#include <gtest/gtest.h>

#include "render/frame_overlay.h"

namespace {

using render::ItemKind;

// What one frame left in the display list, gathered by ByFrame so that a test can compare pens and
// text frame by frame.
struct Drawn {
    render::StrokeStyle outline, printable, label;
    std::string text;
};

// The pens and label of the items that came from each frame.
std::vector<Drawn> ByFrame(const render::DisplayList& list, size_t frames) {
    // A frame that drew nothing keeps its default entry, so its text reads as empty.
    std::vector<Drawn> drawn(frames);
    // Counts the items other than text seen so far for each frame. The first is taken as the
    // outline and a later one as the printable area, so the result depends on the order in the
    // list.
    std::vector<int> rectangles(frames, 0);
    for (const render::Item& item : list.items) {
        // The checked access throws on a source beyond the frames, before the unchecked count
        // below is indexed with it.
        Drawn& d = drawn.at(item.source);
        const render::StrokeStyle& style = list.styles.at(item.style);
        if (item.kind == ItemKind::TextRun) {
            d.label = style;
            // Copied, because the list may be a temporary that is gone once the caller's statement
            // ends.
            d.text = std::string(list.Text(list.texts.at(item.data)));
        } else {
            (rectangles[item.source]++ == 0 ? d.outline : d.printable) = style;
        }
    }
    return drawn;
}

}  // namespace

TEST(FrameOverlay, EachLookHasItsPens) {
    const std::string key = "\x82\x60";  // Ａ
    std::vector<render::OverlayFrame> frames;
    for (const bool warn : {false, true})
        for (const bool selected : {false, true})
            frames.push_back(
                {render::Box::Of(0, 0, 420, 297), render::Box::Of(5, 5, 415, 292), key + " 50%", warn, selected});
    const auto drawn = ByFrame(render::BuildFrameOverlay(frames), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        // Index 0 is plain, 1 selected, 2 flagged, 3 both.
        SCOPED_TRACE(i);
        const Drawn& d = drawn[i];
        const uint32_t colour = frames[i].warn ? render::kWarningColour : render::kFrameColour;
        const double widen = frames[i].selected ? render::kSelectedWidthFactor : 1.0;
        // Compared whole, so the outline must also have no dashes.
        EXPECT_EQ(d.outline, (render::StrokeStyle{colour, render::kFrameOutlineMM * widen, {}}));
        EXPECT_EQ(d.printable.rgb, colour);
        EXPECT_DOUBLE_EQ(d.printable.widthMM, render::kFramePrintableMM * widen);
        EXPECT_FALSE(d.printable.dashMM.empty()) << "the printable area is dashed";
        EXPECT_EQ(d.label.rgb, colour);
        EXPECT_EQ(d.text, frames[i].label);
    }
    EXPECT_GT(render::kSelectedWidthFactor, 2.0) << "a selected frame must stand out at a glance";
}

TEST(FrameOverlay, SheetFramesLabelledWithKeyAndScale) {
    sheets::SheetFrame frame;
    frame.scalePercent = 50;
    frame.paper = render::Box::Of(0, 0, 594, 420);
    frame.printable = render::Box::Of(10, 10, 584, 410);
    sheets::SheetFrame empty;  // no paper: nothing drawn
    // The undrawn middle frame still uses up its key and flag: the third keeps source 2, "03" and
    // the warning.
    const auto list = render::BuildFrameOverlay({frame, empty, frame}, {"01", "02", "03"}, {false, false, true});
    const auto drawn = ByFrame(list, 3);
    EXPECT_EQ(drawn[0].text, "01 50%");
    EXPECT_EQ(drawn[1].text, "");
    EXPECT_EQ(drawn[2].text, "03 50%");
    EXPECT_EQ(drawn[0].outline, (render::StrokeStyle{render::kFrameColour, render::kFrameOutlineMM, {}}));
    EXPECT_EQ(drawn[2].outline, (render::StrokeStyle{render::kWarningColour, render::kFrameOutlineMM, {}}));
}
