// The items of a display list by where they lie, for drawing many small
// parts of one list (the pages of an export): each page looks only at the
// items near it, not at the whole list. Items that a later item of the same
// look covers (SameItems) are left out once, for all pages.
#pragma once

#include <cstdint>
#include <vector>

#include "render/display_list.h"

namespace render {

class ItemIndex {
public:
    // The list must outlive the index.
    explicit ItemIndex(const DisplayList& list);

    // The indexes of the items whose boxes, grown by `grow`, meet `area`
    // (drawing coordinates), in list order.
    std::vector<uint32_t> Meeting(const Box& area, double grow = 0.0) const;

private:
    // An item over more cells than this is kept aside and looked at for
    // every area: a few long lines must not fill the grid.
    static constexpr size_t kMostCells = 16;

    bool CellRange(const Box& b, size_t& c0, size_t& c1, size_t& r0, size_t& r1) const;

    const DisplayList& list_;
    Box area_;
    size_t columns_ = 1, rows_ = 1;
    double cellWidth_ = 0, cellHeight_ = 0;
    std::vector<uint32_t> start_;  // per cell, where its items begin in items_ (one more at the end)
    std::vector<uint32_t> items_;
    std::vector<uint32_t> large_;  // items over many cells
};

}  // namespace render
