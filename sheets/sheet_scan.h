// The print-origin marks of a drawing and the sheet list they make: one line
// per mark, numbered and sorted as the window's list shows it, and every
// text that holds the print-origin word but is not listed, with the reason.
// The window's list and the check both take the sheets from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheets/geometry.h"
#include "sheets/sheet_line.h"

class TJwwData;

namespace sheets {

struct ScannedSheet {
    Sheet sheet;                // what its list line carries
    std::string key;            // its key as the list reads it (SheetKeyOf its line): sheet.key
                                // up to a ":" it holds, a leading full-width blank dropped
    std::string writtenKey;     // the key the mark's text gives; empty when it gives none
    bool renumbered = false;    // an earlier mark took writtenKey, so the list gave another
    bool generatedKey = false;  // numbered by the list (no key of its own, or renumbered)
    uint32_t text = 0;          // index in the drawing's Texts
    Point at;                   // the mark's base point

    // The list line as shown (Shift_JIS).
    std::string Line() const { return FormatSheetLine(sheet); }
};

enum class IgnoredWhy {
    Colour,       // not in colour 9
    LayerNumber,  // layer or group number beyond 15
    HiddenLayer,
    HiddenGroup,
    InsideBlock,      // a text of a block definition
    NotAtStart,       // other text than blanks before the mark, or the word without its brackets
    PlaceNotANumber,  // the mark's point is NaN or infinite
};

struct IgnoredMark {
    IgnoredWhy why = IgnoredWhy::Colour;
    uint32_t text = 0;      // index in Texts, or in the definition's Texts
    int32_t blockDef = -1;  // the definition, for InsideBlock
    uint16_t colour = 0;    // the text's colour number
    Point at;               // where it lies in the drawing (for a block's
                            // text: where its first placement puts it)
};

struct SheetScan {
    std::vector<ScannedSheet> sheets;  // in list order: by ListOrderLess (common/text_filters.h)
                                       // of their lines, generated keys placed as if they began with 黑
    std::vector<IgnoredMark> ignored;  // in the order of the texts
    int marks = 0;                     // marks listed
    int hiddenMarks = 0;               // marks on hidden layers or groups
};

SheetScan ScanSheets(const TJwwData& drawing);

}  // namespace sheets
