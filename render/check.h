// The pre-flight check: what a user would otherwise learn only from the
// printed sheets. Findings come in the order of the kinds below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/build.h"
#include "render/display_list.h"
#include "sheets/frame_overlaps.h"
#include "sheets/sheet_frame.h"
#include "sheets/sheet_scan.h"

class TJwwData;

namespace render {

enum class FindingKind {
    ReadInPart,         // the drawing was read in part: what follows is of what was read
    DuplicateKey,       // a mark's number was taken, so the list gave it another
    MarkIgnored,        // a text holding the print-origin word that is not listed
    KeyNotAFileName,    // a key holding characters no Windows file name can
    CopyNameCollision,  // two sheets whose copies would get the same file name
    FramesOverlap,      // two sheets' paper outlines overlap
    CutByFrame,         // entities crossing a sheet's printable edge
    EmptySheet,         // nothing inside a sheet's printable area
    OutsideEveryFrame,  // entities no sheet prints
};

// "duplicate-key", "mark-ignored", ...
std::string_view FindingName(FindingKind kind);

struct Finding {
    FindingKind kind = FindingKind::DuplicateKey;
    std::vector<std::string> sheets;  // keys (Shift_JIS), in list order
    int64_t count = 1;                // entities, for the kinds that count them
    Point at;                         // one place where it happens (drawing coordinates);
                                      // not finite where there is none (read-in-part, a
                                      // mark whose place is no number)
    std::string message;              // a sentence for users (Shift_JIS)
};

// The drawing's LoadFailure tells that it was read in part.
struct CheckInput {
    const TJwwData& drawing;
    const DisplayList& list;
    const sheets::SheetScan& scan;
    const std::vector<sheets::SheetFrame>& frames;  // one per scan.sheets entry
};

// Pair findings (overlaps, name collisions) stop at this many per kind, so
// a drawing of thousands of stacked marks still gives a readable report.
inline constexpr size_t kMaxPairFindings = 1000;

std::vector<Finding> CheckSheets(const CheckInput& input);
// The same without a display list at hand: the drawing's items are made and
// looked at a piece at a time, never all held at once.
std::vector<Finding> CheckDrawing(const TJwwData& drawing, const sheets::SheetScan& scan,
                                  const std::vector<sheets::SheetFrame>& frames, const BuildOptions& options = {});

}  // namespace render
