/*
 * The scan has to come first, as the frames are made from its sheets; the drawing is not copied.
 */
#include "sheets/sheet_set.h"

#include "drawing/jwwunit.h"

namespace sheets {

SheetSet MakeSheetSet(const TJwwData& drawing, const PaperFacts& paper) {
    SheetSet set;
    set.drawing = &drawing;
    set.scan = ScanSheets(drawing);
    set.frames = FrameSheets(set.scan.sheets, drawing.Header.Version, drawing.Header.PrintSettings, paper);
    set.paper = paper;
    return set;
}

}  // namespace sheets
