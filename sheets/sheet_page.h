// Where the drawing falls on a printed page: a sheet's page (the printer's
// paper as the sheet lies on it, the sheet's paper outline filling it at the
// sheet's scale) and the one page of a drawing without sheets (all of it
// fitted into the printable area). Pages are measured in points, y down from
// the paper's top left corner.
#pragma once

#include <optional>

#include "sheets/geometry.h"
#include "sheets/sheet_frame.h"

namespace sheets {

// The paper of a page as it lies: width across, height down.
struct PageSize {
    double widthMM = 0.0, heightMM = 0.0;
    bool turned = false;  // the printer's paper turned a quarter: width and height exchanged
};

struct PageMapping {
    PageSize size;
    Affine map;               // drawing coordinates to points on the page, upright
    std::optional<Box> clip;  // drawing coordinates: nothing prints outside; none for the whole drawing
};

// A sheet's page: cut at the frame's printable area (at nothing when it has none).
PageMapping SheetPage(const SheetFrame& frame);

// The page of a drawing without sheets: `bounds` fitted into the printable
// area of the paper, turned to lie across when the drawing is wider than
// high.
PageMapping WholeDrawingPage(const Box& bounds, const PaperFacts& paper);

}  // namespace sheets
