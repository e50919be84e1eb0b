// A sheet on its own page: the printer's paper as the sheet lies on it,
// in points, with the sheet's paper outline filling it at the sheet's scale.
#pragma once

#include "render/replay.h"
#include "render/sheet_frame.h"

namespace render {

inline constexpr double kPointsPerMM = 72.0 / 25.4;

// The view of a sheet's page: drawing coordinates to points on the page
// (sheetPaperWidthMM x sheetPaperHeightMM), upright; draw it with the
// frame's printable area as the clip.
View SheetPageView(const SheetFrame& frame);

}  // namespace render
