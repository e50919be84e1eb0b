// The sheets drawn over the drawing: each sheet's paper outline (solid) and
// printable area (dashed), labelled with its key and scale; sheets whose
// paper overlaps another's (or that the check flags) in a warning colour,
// selected sheets (the window's pane) with thicker lines.
#pragma once

#include <string>
#include <vector>

#include "render/display_list.h"
#include "sheets/sheet_frame.h"

namespace render {

inline constexpr uint32_t kFrameColour = 0x1F5FBF;    // blue
inline constexpr uint32_t kWarningColour = 0xD42020;  // red
// Labels written at screen size over the frames (the window's pane): the
// two colours darkened, to read on white and over the drawing's lines.
inline constexpr uint32_t kLabelColour = 0x0A2A6A;
inline constexpr uint32_t kWarningLabelColour = 0x8A0A0A;

// Printed line widths of the frames (millimetres on paper).
inline constexpr double kFrameOutlineMM = 0.5;
inline constexpr double kFramePrintableMM = 0.3;
// A selected frame's lines are this much wider.
inline constexpr double kSelectedWidthFactor = 2.5;

struct OverlayFrame {
    Box paper;
    Box printable;
    std::string label;  // Shift_JIS, written inside the frame's top left corner
    bool warn = false;
    bool selected = false;
};

DisplayList BuildFrameOverlay(const std::vector<OverlayFrame>& frames);

// The export's form: keys (Shift_JIS) and warn run parallel to frames; each
// label is the key and the sheet's scale.
DisplayList BuildFrameOverlay(const std::vector<sheets::SheetFrame>& frames, const std::vector<std::string>& keys,
                              const std::vector<bool>& warn);

}  // namespace render
