/*
 * Remembers items of one list and tells whether another item would be drawn exactly like one of
 * them. A caller makes an item's key, asks for it and, when it is new, adds it under the same key;
 * prefetching in between is optional. The key only picks the slots to look at: a match is decided
 * by comparing the items' values, so two looks that share a key are not taken for one. The table
 * doubles as it fills, up to a fixed size, after which new items may push out old ones.
 */
#include "render/same_items.h"

#include <bit>
#include <string_view>

namespace render {

namespace {

// A hash of the values that decide how an item looks, a word at a time.
class Hash {
public:
    // Multiplying carries changes only towards the high bits, so the shift brings them back down
    // before the next word is mixed in.
    Hash& operator<<(uint64_t v) {
        value = (value ^ v) * 0x9E3779B97F4A7C15ull;
        value ^= value >> 29;
        return *this;
    }
    Hash& operator<<(double v) { return *this << std::bit_cast<uint64_t>(v); }
    Hash& operator<<(Point p) { return *this << p.x << p.y; }
    // The length follows the bytes so that neighbouring strings keep their border: "ab" then "c"
    // feeds a different sequence from "a" then "bc".
    Hash& operator<<(std::string_view s) {
        for (const char c : s) Byte(static_cast<uint8_t>(c));
        return *this << uint64_t{s.size()};
    }
    uint64_t value = 14695981039346656037ull;

private:
    void Byte(uint8_t b) { value = (value ^ b) * 1099511628211ull; }
};

// Exact on purpose, with no tolerance. A NaN coordinate equals nothing, so an item that has one is
// not found and simply gets drawn.
bool Same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Where a key's slot lies: its bits mixed again, as the last steps of the
// hash leave the low bits of keys of like items close together.
uint64_t Home(uint64_t key) {
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    return key ^ key >> 33;
}

}  // namespace

uint64_t SameItems::Key(const DisplayList& list, const Item& item) {
    Hash h;
    // A fill's style counts as 0, since SameLook ignores it; with the real style, equal outlines
    // in two colours would get different keys and not be found. Only values SameLook compares may
    // enter the key, and indices such as item.data stay out, as they tell where a value is stored
    // and not how it looks.
    h << uint64_t{static_cast<uint8_t>(item.kind)} << uint64_t{item.kind == ItemKind::FilledPolygon ? 0u : item.style};
    switch (item.kind) {
        case ItemKind::Polyline:
        case ItemKind::FilledPolygon: {
            const Path& p = list.paths[item.data];
            h << uint64_t{p.closed};
            for (uint32_t k = 0; k < p.count; ++k) h << list.points[p.first + k];
            break;
        }
        case ItemKind::EllipseArc: {
            const EllipseArc& a = list.arcs[item.data];
            h << a.centre << a.u << a.v << a.start << a.sweep;
            break;
        }
        case ItemKind::TextRun: {
            const TextRun& t = list.texts[item.data];
            h << t.base << t.run << t.up << t.charWidth << t.spacing << list.Text(t) << list.Font(t);
            break;
        }
        case ItemKind::PointMark: {
            const PointMark& m = list.marks[item.data];
            h << m.at << m.radiusMM;
            break;
        }
        case ItemKind::ImageBox: {
            const ImageBox& b = list.images[item.data];
            h << b.origin << b.u << b.v << list.Name(b) << uint64_t{b.picture};
            break;
        }
        case ItemKind::Stamp: {
            const Stamp& st = list.stamps[item.data];
            h << list.PatternOf(item).id << st.offset;
            break;
        }
    }
    return h.value;
}

namespace {

// The items may come from two lists, so each index is looked up in its own. Styles are compared by
// number, which means both lists must number their styles alike.
bool SameLook(const DisplayList& la, const Item& a, const DisplayList& lb, const Item& b) {
    if (a.kind != b.kind || (a.style != b.style && a.kind != ItemKind::FilledPolygon)) return false;
    switch (a.kind) {
        case ItemKind::Polyline:
        case ItemKind::FilledPolygon: {
            const Path &p = la.paths[a.data], &q = lb.paths[b.data];
            // Equal counts are checked first, as the loop below reads both paths by the count of
            // one.
            if (p.count != q.count || p.closed != q.closed) return false;
            for (uint32_t k = 0; k < p.count; ++k)
                if (!Same(la.points[p.first + k], lb.points[q.first + k])) return false;
            return true;
        }
        case ItemKind::EllipseArc: {
            const EllipseArc &p = la.arcs[a.data], &q = lb.arcs[b.data];
            return Same(p.centre, q.centre) && Same(p.u, q.u) && Same(p.v, q.v) && p.start == q.start &&
                   p.sweep == q.sweep;
        }
        case ItemKind::TextRun: {
            const TextRun &p = la.texts[a.data], &q = lb.texts[b.data];
            return Same(p.base, q.base) && Same(p.run, q.run) && Same(p.up, q.up) && p.charWidth == q.charWidth &&
                   p.spacing == q.spacing && la.Text(p) == lb.Text(q) && la.Font(p) == lb.Font(q);
        }
        case ItemKind::PointMark: {
            const PointMark &p = la.marks[a.data], &q = lb.marks[b.data];
            return Same(p.at, q.at) && p.radiusMM == q.radiusMM;
        }
        case ItemKind::ImageBox: {
            const ImageBox &p = la.images[a.data], &q = lb.images[b.data];
            return Same(p.origin, q.origin) && Same(p.u, q.u) && Same(p.v, q.v) && la.Name(p) == lb.Name(q) &&
                   p.picture == q.picture;
        }
        case ItemKind::Stamp:
            // The same pattern at the same place: the same items.
            return la.PatternOf(a).id == lb.PatternOf(b).id && Same(la.stamps[a.data].offset, lb.stamps[b.data].offset);
    }
    return false;
}

}  // namespace

bool SameItems::Has(uint64_t key, const DisplayList& list, const Item& item) const {
    // Works as a mask because the size is a power of two: it starts at 64 and only doubles.
    const size_t mask = slots_.size() - 1;
    const auto tag = static_cast<uint32_t>(key >> 32);
    size_t at = Home(key) & mask;
    // An empty slot ends the search early. That holds because Add takes the first empty slot from
    // the same start, and a filled slot is never emptied, only overwritten. The tag spares most
    // full comparisons.
    for (size_t probe = 0; probe < kProbes && slots_[at].index != 0; ++probe, at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.tag == tag && SameLook(holder_, holder_.items[slot.index - 1], list, item)) return true;
    }
    return false;
}

void SameItems::Prefetch(uint64_t key) const {
#if defined(__GNUC__) || defined(__clang__)
    // Only a hint for the slot where the search starts; the table is neither read nor changed.
    __builtin_prefetch(&slots_[Home(key) & (slots_.size() - 1)]);
#else
    (void)key;
#endif
}

void SameItems::Add(uint64_t key, uint32_t index) {
    // Keeps the table at most half full while it may grow: with 64 slots, the 33rd item doubles it
    // to 128. It does not look whether the same look is already remembered.
    if (2 * (used_ + 1) > slots_.size() && slots_.size() < kMostSlots) Grow();
    const Slot slot{static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key), index + 1};
    for (;;) {
        // Taken anew on each round, because Grow changes the number of slots.
        const size_t mask = slots_.size() - 1;
        size_t at = Home(key) & mask;
        for (size_t probe = 0; probe < kProbes; ++probe, at = (at + 1) & mask) {
            if (slots_[at].index == 0) {
                slots_[at] = slot;
                ++used_;
                return;
            }
        }
        // All eight slots from the item's place are taken. A larger table spreads them out and the
        // search starts again; at the largest size a slot is overwritten instead, which leaves
        // used_ as it is.
        if (slots_.size() >= kMostSlots) break;
        Grow();
    }
    // The table at its largest and no room near the item's place: it takes
    // the place of an item remembered before, which is forgotten.
    slots_[Home(key) & (slots_.size() - 1)] = slot;
}

// Twice the slots, each item placed again by its key.
void SameItems::Grow() {
    // After the swap, slots_ is the new empty table and old holds the filled one.
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    // Add counts each item again as it is placed.
    used_ = 0;
    // The key is put together from its halves: tag 0x12 and low 0x34 give 0x1200000034. Add may
    // itself call Grow here when a run of slots is full; that does no harm, as this loop reads its
    // own old table.
    for (const Slot& slot : old)
        if (slot.index != 0) Add(uint64_t{slot.tag} << 32 | slot.low, slot.index - 1);
}

}  // namespace render
