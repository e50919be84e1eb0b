#include "render/item_index.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace render {

namespace {

// About this many items a cell, at most this many cells.
constexpr double kItemsPerCell = 4.0;
constexpr double kMostGridCells = 1 << 20;
// The list's last part holds this many items, each part before it twice as
// many as the one after it, up to the most.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr size_t kLastPartItems = size_t{1} << 10;  // the fuzz build's small lists in several parts too
#else
constexpr size_t kLastPartItems = size_t{1} << 14;
#endif
constexpr size_t kMostPartItems = size_t{1} << 20;
// An item over more cells than this is kept aside and looked at for every
// area: a few long lines must not fill the grid.
constexpr size_t kMostCells = 16;

size_t CellOf(double v, double from, double size, size_t count) {
    if (!(size > 0)) return 0;
    const double c = std::floor((v - from) / size);
    if (!(c > 0)) return 0;
    return c >= static_cast<double>(count) ? count - 1 : static_cast<size_t>(c);
}

}  // namespace

// Items [from, to) of the list, less those a later item of the same look
// covers, in a grid of cells over their area.
struct ItemIndex::Part {
    size_t from = 0, to = 0;
    Box area;
    size_t columns = 1, rows = 1;
    double cellWidth = 0, cellHeight = 0;
    std::vector<uint32_t> start;  // per cell, where its items begin in items (one more at the end)
    std::vector<uint32_t> items;
    std::vector<uint32_t> large;  // items over many cells, in list order

    bool CellRange(const Box& b, size_t& c0, size_t& c1, size_t& r0, size_t& r1) const {
        if (!b.Meets(area)) return false;
        c0 = CellOf(b.x1, area.x1, cellWidth, columns);
        c1 = CellOf(b.x2, area.x1, cellWidth, columns);
        r0 = CellOf(b.y1, area.y1, cellHeight, rows);
        r1 = CellOf(b.y2, area.y1, cellHeight, rows);
        return true;
    }

    // `shown`: the part's items that are indexed, in list order.
    void Index(const DisplayList& list, const std::vector<uint32_t>& shown) {
        for (const uint32_t i : shown) area.Include(list.items[i].bounds.ToBox());
        const double cells = std::clamp(static_cast<double>(shown.size()) / kItemsPerCell, 1.0, kMostGridCells);
        const double w = area.Width(), h = area.Height();
        // Items out at the float range's ends make an area without a finite
        // size: one cell holds them all rather than a grid of no sense.
        if (!std::isfinite(w) || !std::isfinite(h)) {
        } else if (w > 0 && h > 0) {
            columns = static_cast<size_t>(std::clamp(std::round(std::sqrt(cells * w / h)), 1.0, cells));
            rows = static_cast<size_t>(std::clamp(std::round(cells / static_cast<double>(columns)), 1.0, cells));
        } else if (w > 0) {
            columns = static_cast<size_t>(cells);
        } else if (h > 0) {
            rows = static_cast<size_t>(cells);
        }
        cellWidth = w / static_cast<double>(columns);
        cellHeight = h / static_cast<double>(rows);

        // Counted first, then placed: one array for all cells. Each item's
        // cells are found once, for both.
        struct Cells {
            uint32_t c0, c1, r0, r1;
        };
        std::vector<Cells> of;
        std::vector<uint32_t> inCells;
        of.reserve(shown.size());
        inCells.reserve(shown.size());
        start.assign(columns * rows + 1, 0);
        for (const uint32_t i : shown) {
            size_t c0, c1, r0, r1;
            if (!CellRange(list.items[i].bounds.ToBox(), c0, c1, r0, r1)) continue;
            if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMostCells) {
                large.push_back(i);
                continue;
            }
            of.push_back({static_cast<uint32_t>(c0), static_cast<uint32_t>(c1), static_cast<uint32_t>(r0),
                          static_cast<uint32_t>(r1)});
            inCells.push_back(i);
            for (size_t r = r0; r <= r1; ++r)
                for (size_t c = c0; c <= c1; ++c) ++start[r * columns + c + 1];
        }
        for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        items.resize(start.back());
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        for (size_t k = 0; k < inCells.size(); ++k) {
            const Cells& c = of[k];
            for (size_t r = c.r0; r <= c.r1; ++r)
                for (size_t col = c.c0; col <= c.c1; ++col) items[next[r * columns + col]++] = inCells[k];
        }
    }

    // Adds the items whose boxes meet `q` to `found`, in list order. An
    // item over many cells is met in each: a bit per item of the part
    // counts it once and gives the order.
    void Meeting(const DisplayList& list, const Box& q, std::vector<uint32_t>& found) const {
        std::vector<uint64_t> met((to - from + 63) / 64, 0);
        auto mark = [&](uint32_t i) {
            if (list.items[i].bounds.ToBox().Meets(q)) met[(i - from) / 64] |= uint64_t{1} << ((i - from) % 64);
        };
        size_t c0, c1, r0, r1;
        if (CellRange(q, c0, c1, r0, r1)) {
            for (size_t r = r0; r <= r1; ++r)
                for (size_t c = c0; c <= c1; ++c)
                    for (uint32_t k = start[r * columns + c]; k < start[r * columns + c + 1]; ++k) mark(items[k]);
        }
        for (const uint32_t i : large) mark(i);
        for (size_t w = 0; w < met.size(); ++w)
            for (uint64_t bits = met[w]; bits != 0; bits &= bits - 1)
                found.push_back(static_cast<uint32_t>(from + w * 64 + std::countr_zero(bits)));
    }
};

ItemIndex::ItemIndex(const DisplayList& list) : list_(list), same_(list), next_(list.items.size()) {}

ItemIndex::~ItemIndex() = default;

const ItemIndex::Part* ItemIndex::PartAt(size_t k) const {
    std::lock_guard lock(mutex_);
    while (parts_.size() <= k && next_ > 0) {
        // The items of the part, from its last back, less those a later
        // item of the same look covers: the walk of SameItems goes on from
        // where the part after it ended.
        const size_t size = std::min(kLastPartItems << std::min<size_t>(parts_.size(), 6), kMostPartItems);
        auto part = std::make_unique<Part>();
        part->to = next_;
        part->from = next_ - std::min(size, next_);
        std::vector<uint32_t> shown;
        for (size_t i = part->to; i-- > part->from;) {
            const Item& item = list_.items[i];
            const uint64_t key = SameItems::Key(list_, item);
            if (same_.Has(key, list_, item)) continue;
            same_.Add(key, static_cast<uint32_t>(i));
            shown.push_back(static_cast<uint32_t>(i));
        }
        std::reverse(shown.begin(), shown.end());
        part->Index(list_, shown);
        next_ = part->from;
        parts_.push_back(std::move(part));
    }
    return k < parts_.size() ? parts_[k].get() : nullptr;
}

void ItemIndex::MeetingBackwards(const Box& area, double grow, const PartTaker& take) const {
    const Box q = area.Grown(grow);
    std::vector<uint32_t> found;
    for (size_t k = 0;; ++k) {
        const Part* part = PartAt(k);
        if (!part) return;
        found.clear();
        part->Meeting(list_, q, found);
        if (!found.empty() && !take(found)) return;
    }
}

std::vector<uint32_t> ItemIndex::Meeting(const Box& area, double grow) const {
    std::vector<std::vector<uint32_t>> parts;
    MeetingBackwards(area, grow, [&](const std::vector<uint32_t>& part) {
        parts.push_back(part);
        return true;
    });
    std::vector<uint32_t> found;
    for (size_t k = parts.size(); k-- > 0;) found.insert(found.end(), parts[k].begin(), parts[k].end());
    return found;
}

}  // namespace render
