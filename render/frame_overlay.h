// The sheets drawn over the drawing: each sheet's paper outline (solid) and
// printable area (dashed), labelled with its key and scale; sheets whose
// paper overlaps another's in a warning colour.
#pragma once

#include <string>
#include <vector>

#include "render/display_list.h"
#include "render/sheet_frame.h"

namespace render {

inline constexpr uint32_t kFrameColour = 0x1F5FBF;    // blue
inline constexpr uint32_t kWarningColour = 0xD42020;  // red

// keys (Shift_JIS) and warn run parallel to frames.
DisplayList BuildFrameOverlay(const std::vector<SheetFrame>& frames, const std::vector<std::string>& keys,
                              const std::vector<bool>& warn);

}  // namespace render
