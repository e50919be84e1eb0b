// Which sheets' paper outlines overlap (open interiors: a shared edge does
// not count). Found in one sweep across the drawing, so that thousands of
// sheets in a column, or stacked on one point, cost no more than sorting
// them.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "sheets/sheet_frame.h"

namespace sheets {

// The sheets whose paper outlines overlap, as pairs of indexes (smaller
// first, in order), at most `most` of them.
std::vector<std::pair<size_t, size_t>> OverlappingFrames(const std::vector<SheetFrame>& frames, size_t most);

// Per sheet: its paper overlaps another sheet's.
std::vector<bool> OverlapFlags(const std::vector<SheetFrame>& frames);

}  // namespace sheets
