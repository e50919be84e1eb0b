/*
 * Maps drawing coordinates to page points, either at a sheet's own scale or by fitting the whole
 * drawing.
 */
#include "sheets/sheet_page.h"

#include <utility>

namespace sheets {

PageMapping SheetPage(const SheetFrame& frame) {
    PageMapping page;
    page.size = {frame.sheetPaperWidthMM, frame.sheetPaperHeightMM, IsTurned(frame.rotation)};
    const double s = frame.scalePercent / 100.0 * kPointsPerMM;
    // The minus makes y run down the page, and the paper's corner (x1, y2) lands on 0,0.
    page.map = Affine{s, 0, 0, -s, -frame.paper.x1 * s, frame.paper.y2 * s};
    // A sheet without a printable area gives an empty page.
    page.clip = frame.printable.Empty() ? Box{0, 0, 0, 0} : frame.printable;
    return page;
}

PageMapping WholeDrawingPage(const Box& bounds, const PaperFacts& paper) {
    double w = paper.paperWidthMM, h = paper.paperHeightMM;
    Box printable{paper.offsetXMM, paper.offsetYMM, paper.offsetXMM + paper.pageWidthMM,
                  paper.offsetYMM + paper.pageHeightMM};
    const bool across = bounds.Width() > bounds.Height();
    // Turned when drawing and paper lie differently: bounds of 400 x 200 on 210 x 297 give a 297 x
    // 210 page. Square bounds count as upright.
    const bool turned = across != (w > h);
    if (turned) {
        std::swap(w, h);
        printable = {printable.y1, printable.x1, printable.y2, printable.x2};
    }
    if (printable.Empty()) printable = {0, 0, w, h};
    printable = Box{printable.x1 * kPointsPerMM, printable.y1 * kPointsPerMM, printable.x2 * kPointsPerMM,
                    printable.y2 * kPointsPerMM};
    PageMapping page;
    page.size = {w, h, turned};
    const Affine fit = FitInto(bounds, printable.Width(), printable.Height());
    // The fit is given only the area's size, so the area's corner is added after it.
    page.map = Affine{1, 0, 0, 1, printable.x1, printable.y1}.After(fit);
    return page;
}

}  // namespace sheets
