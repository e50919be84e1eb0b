/*
 * Turns a page mapping into a view measured in points, its viewport spanning the whole sheet of
 * paper from 0, 0.
 */
#include "render/sheet_page.h"

namespace render {

View PageView(const sheets::PageMapping& page) {
    View view;
    view.map = page.map;
    view.viewport = Box{0, 0, page.size.widthMM * kPointsPerMM, page.size.heightMM * kPointsPerMM};
    view.devicePerPaperMM = kPointsPerMM;
    view.minDotRadius = 0.25;
    return view;
}

View SheetPageView(const sheets::SheetFrame& frame) { return PageView(sheets::SheetPage(frame)); }

}  // namespace render
