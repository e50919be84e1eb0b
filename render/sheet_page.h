// The view of a printed page: where sheets/sheet_page.h puts the drawing on
// the paper, in points, with widths and dots as printed.
#pragma once

#include "render/replay.h"
#include "sheets/sheet_page.h"

namespace render {

using sheets::kPointsPerMM;

// Drawing coordinates to points on the page, the page as its viewport.
View PageView(const sheets::PageMapping& page);

// The view of a sheet's page; draw it with the frame's printable area as
// the clip.
View SheetPageView(const sheets::SheetFrame& frame);

}  // namespace render
