// A drawing's sheets on a printer: the scan of its marks, and each sheet's
// frame on the paper. The window's list and preview, the command-line tool
// and the benchmark all build it here, once per drawing and printer.
#pragma once

#include <vector>

#include "sheets/sheet_frame.h"
#include "sheets/sheet_scan.h"

class TJwwData;

namespace sheets {

struct SheetSet {
    const TJwwData* drawing = nullptr;  // must outlive the set
    SheetScan scan;
    std::vector<SheetFrame> frames;  // parallel to scan.sheets
    PaperFacts paper;
};

SheetSet MakeSheetSet(const TJwwData& drawing, const PaperFacts& paper);

}  // namespace sheets
