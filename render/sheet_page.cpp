#include "render/sheet_page.h"

namespace render {

View SheetPageView(const SheetFrame& frame) {
    const double s = frame.scalePercent / 100.0 * kPointsPerMM;
    View view;
    view.map = Affine{s, 0, 0, -s, -frame.paper.x1 * s, frame.paper.y2 * s};
    view.viewport = Box{0, 0, frame.sheetPaperWidthMM * kPointsPerMM, frame.sheetPaperHeightMM * kPointsPerMM};
    view.devicePerPaperMM = kPointsPerMM;
    view.minDotRadius = 0.25;
    return view;
}

}  // namespace render
