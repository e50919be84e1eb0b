// Building the display list of a loaded drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "common/print_time_codes.h"
#include "render/display_list.h"

class TJwwData;

namespace render {

struct BuildOptions {
    // Items that placed blocks may add in all. The block tree already stops
    // at its depth and size limits; this bounds what the definitions it
    // places add on top (a small definition placed a quarter of a million
    // times is fine, a large one is not). Past it the list is `truncated`.
    size_t maxBlockItems = size_t{1} << 22;
    // The drawing's path and dates, for the codes Jw_cad replaces when it
    // prints (print_time_codes.h): with them a text holding one code is
    // drawn as it prints; without, every text is drawn as written.
    std::optional<PrintFacts> print;
    // A definition of many items placed several times with the same turn,
    // scale and shear (at any depth of the block tree: a row of tiles gives
    // stamps of the tile) is expanded once, as a stamp pattern, and each
    // such placement becomes one Stamp item (display_list.h): a drawing
    // whose block is placed thousands of times is drawn from a list of
    // thousands of items, not millions, and a backend may draw the pattern
    // once and repeat it. Within the block limit a stamp counts one item
    // (and each pattern its items, once). For pictures; the check and the
    // window's pane build without, every item counted against the limit.
    bool stamps = false;
};

// A definition is stamped from this many items on: below it, drawing its
// items costs little more than repeating them would.
inline constexpr size_t kStampItems = 256;

DisplayList BuildDisplayList(const TJwwData& drawing, const BuildOptions& options = {});

// The same list a piece at a time, for a caller that looks at each item once
// and need not hold them all: `piece` gets about pieceItems items at a time,
// in list order (sources are the drawing's), whole entities but for placed
// blocks, whose items may be spread over several pieces.
// Only the entities first..last - 1 of the drawing's order are taken when
// a range is given; the block limit then counts for that range alone.
void BuildDisplayListInPieces(const TJwwData& drawing, const BuildOptions& options, size_t pieceItems,
                              const std::function<void(const DisplayList&)>& piece, size_t first = 0,
                              size_t last = SIZE_MAX);
// The same from the drawing's last entity back to its first: each piece
// holds about pieceItems items in list order, the last items' piece first
// (the items of one placed block may be spread over several pieces). Style
// indexes hold across pieces. `piece` returns false to stop. The items are
// those of BuildDisplayList, block limit included: where the limit can be
// reached (MostBlockItems), the place it cuts is first found by building
// forwards without keeping anything.
void BuildDisplayListBackwards(const TJwwData& drawing, const BuildOptions& options, size_t pieceItems,
                               const std::function<bool(const DisplayList&)>& piece);
// The most items the drawing's placed blocks can add (before the limit),
// each expanded item by item.
size_t MostBlockItems(const TJwwData& drawing);

}  // namespace render
