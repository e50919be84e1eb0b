// One sheet's frame: where its paper falls in the drawing and what the print
// run writes into the header of its copy. The print run, the preview, the
// check and the export all take a sheet's place from here.
//
// From version 300 on the mark is one of nine points of a paper-sized frame
// (the reference point, the tens digit of the drawing's PrintSettings: 0..2
// bottom row left to right, 3..5 middle row, 6..8 top row; anything else is
// the centre), and the origin written is the frame's centre moved by the
// offset of the printable area's centre on the paper. Below version 300 the
// origin written is the mark itself, and the frame is centred on it.
#pragma once

#include <cstdint>
#include <vector>

#include "sheets/geometry.h"
#include "sheets/sheet_line.h"
#include "sheets/sheet_scan.h"

namespace sheets {

// The printer as the print run sees it, in millimetres.
struct PaperFacts {
    double paperWidthMM = 0.0, paperHeightMM = 0.0;  // the paper, rounded to whole millimetres
    double offsetXMM = 0.0, offsetYMM = 0.0;         // unprintable left and top margins
    double pageWidthMM = 0.0, pageHeightMM = 0.0;    // the printable size
    bool operator==(const PaperFacts&) const = default;
};

struct SheetFrame {
    // The header values of the sheet's copy.
    double printOriginX = 0.0, printOriginY = 0.0;
    double printScale = 1.0;      // a factor: 1.0 is 100 %
    int32_t printSettings = 0;    // hundreds and above kept, tens the reference point, units the rotation
    double scalePercent = 100.0;  // the sheet's scale
    Rotation rotation = Rotation::None;
    // In drawing coordinates: the paper outline (paper size divided by the
    // scale, width and height exchanged for a turned sheet) and the printable
    // area inside it (the printer's margins, turned with the sheet).
    Box paper;
    Box printable;
    // The printer's margins, left, top, right and bottom, in millimetres on
    // the paper as the sheet lies on it (turned with the sheet).
    double marginLeftMM = 0.0, marginTopMM = 0.0, marginRightMM = 0.0, marginBottomMM = 0.0;
    // Paper width and height as the sheet lies on it (exchanged when turned).
    double sheetPaperWidthMM = 0.0, sheetPaperHeightMM = 0.0;
};

// The reference point of a drawing: the tens digit of its PrintSettings.
int ReferencePoint(int32_t printSettings);

// The frame of a sheet in a drawing of the given version whose header holds
// printSettings.
SheetFrame FrameSheet(const Sheet& sheet, int32_t version, int32_t printSettings, const PaperFacts& paper);

// The frame of every scanned sheet, in the order given.
std::vector<SheetFrame> FrameSheets(const std::vector<ScannedSheet>& sheets, int32_t version, int32_t printSettings,
                                    const PaperFacts& paper);

}  // namespace sheets
