#include "render/item_index.h"

#include <algorithm>
#include <cmath>

#include "render/same_items.h"

namespace render {

namespace {

// About this many items a cell, at most this many cells.
constexpr double kItemsPerCell = 4.0;
constexpr double kMostGridCells = 1 << 20;

size_t CellOf(double v, double from, double size, size_t count) {
    if (!(size > 0)) return 0;
    const double c = std::floor((v - from) / size);
    if (!(c > 0)) return 0;
    return c >= static_cast<double>(count) ? count - 1 : static_cast<size_t>(c);
}

}  // namespace

ItemIndex::ItemIndex(const DisplayList& list) : list_(list) {
    std::vector<uint32_t> shown;
    SameItems same(list);
    for (size_t i = list.items.size(); i-- > 0;) {
        const uint64_t key = SameItems::Key(list, list.items[i]);
        if (same.Has(key, list, list.items[i])) continue;
        same.Add(key, static_cast<uint32_t>(i));
        shown.push_back(static_cast<uint32_t>(i));
        area_.Include(list.items[i].bounds.ToBox());
    }
    std::reverse(shown.begin(), shown.end());

    const double cells = std::clamp(static_cast<double>(shown.size()) / kItemsPerCell, 1.0, kMostGridCells);
    const double w = area_.Width(), h = area_.Height();
    // Items out at the float range's ends make an area without a finite
    // size: one cell holds them all rather than a grid of no sense.
    if (!std::isfinite(w) || !std::isfinite(h)) {
    } else if (w > 0 && h > 0) {
        columns_ = static_cast<size_t>(std::clamp(std::round(std::sqrt(cells * w / h)), 1.0, cells));
        rows_ = static_cast<size_t>(std::clamp(std::round(cells / static_cast<double>(columns_)), 1.0, cells));
    } else if (w > 0) {
        columns_ = static_cast<size_t>(cells);
    } else if (h > 0) {
        rows_ = static_cast<size_t>(cells);
    }
    cellWidth_ = w / static_cast<double>(columns_);
    cellHeight_ = h / static_cast<double>(rows_);

    // Counted first, then placed: one array for all cells.
    start_.assign(columns_ * rows_ + 1, 0);
    auto each = [&](auto&& place) {
        for (const uint32_t i : shown) {
            size_t c0, c1, r0, r1;
            if (!CellRange(list.items[i].bounds.ToBox(), c0, c1, r0, r1)) continue;
            if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMostCells) {
                place(SIZE_MAX, i);
                continue;
            }
            for (size_t r = r0; r <= r1; ++r)
                for (size_t c = c0; c <= c1; ++c) place(r * columns_ + c, i);
        }
    };
    each([&](size_t cell, uint32_t i) {
        if (cell == SIZE_MAX) {
            large_.push_back(i);
        } else {
            ++start_[cell + 1];
        }
    });
    for (size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
    items_.resize(start_.back());
    std::vector<uint32_t> next(start_.begin(), start_.end() - 1);
    each([&](size_t cell, uint32_t i) {
        if (cell != SIZE_MAX) items_[next[cell]++] = i;
    });
}

bool ItemIndex::CellRange(const Box& b, size_t& c0, size_t& c1, size_t& r0, size_t& r1) const {
    if (!b.Meets(area_)) return false;
    c0 = CellOf(b.x1, area_.x1, cellWidth_, columns_);
    c1 = CellOf(b.x2, area_.x1, cellWidth_, columns_);
    r0 = CellOf(b.y1, area_.y1, cellHeight_, rows_);
    r1 = CellOf(b.y2, area_.y1, cellHeight_, rows_);
    return true;
}

std::vector<uint32_t> ItemIndex::Meeting(const Box& area, double grow) const {
    std::vector<uint32_t> found;
    const Box q = area.Grown(grow);
    size_t c0, c1, r0, r1;
    auto add = [&](uint32_t i) {
        if (list_.items[i].bounds.ToBox().Meets(q)) found.push_back(i);
    };
    if (CellRange(q, c0, c1, r0, r1)) {
        for (size_t r = r0; r <= r1; ++r)
            for (size_t c = c0; c <= c1; ++c)
                for (uint32_t k = start_[r * columns_ + c]; k < start_[r * columns_ + c + 1]; ++k) add(items_[k]);
    }
    for (const uint32_t i : large_) add(i);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace render
