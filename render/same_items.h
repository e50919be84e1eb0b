// Items already drawn by a later item of the very same look: the same kind,
// style and geometry (and text) to the last bit; for fills the same outline
// whatever their colour, as a fill's own opaque colour covers all of it;
// for stamps the same pattern at the same offset.
// Such an item inks no pixel the later one does not ink over it, so drawing
// it changes nothing a print shows: a drawing with a solid pasted twelve
// thousand times over itself, or a block placed many times on one spot,
// draws once.
//
// The memory is bounded: past some hundred thousand items, one remembered
// long before may be forgotten to make room. Forgetting only ever draws an
// item that could have been left out, and what repeats in a drawing (a
// block placed on one spot) repeats soon.
#pragma once

#include <cstdint>
#include <vector>

#include "render/display_list.h"

namespace render {

class SameItems {
public:
    // The items remembered live in `holder` (which must outlive this).
    explicit SameItems(const DisplayList& holder) : holder_(holder) {}

    // A hash of how an item looks: items that look the same have the same key.
    static uint64_t Key(const DisplayList& list, const Item& item);
    // True when an item remembered is drawn the same as `item` of `list`.
    bool Has(uint64_t key, const DisplayList& list, const Item& item) const;
    // Remembers the holder's item at `index`, whose key is given.
    void Add(uint64_t key, uint32_t index);
    // Asks the memory for the slots of `key` to be fetched: a Has (or Add)
    // of it soon after finds them at hand. Changes nothing.
    void Prefetch(uint64_t key) const;

private:
    // Open addressing, twelve bytes a slot: the key's high half, its low
    // half and the item's index + 1 (0: an empty slot); the key's bits
    // place it, and an item is looked for that many slots from there at
    // most. The whole key is kept so that growing need not make it again.
    static constexpr size_t kProbes = 8;
    static constexpr size_t kMostSlots = size_t{1} << 18;
    struct Slot {
        uint32_t tag = 0, low = 0, index = 0;
    };
    void Grow();

    const DisplayList& holder_;
    std::vector<Slot> slots_ = std::vector<Slot>(64);
    size_t used_ = 0;
};

}  // namespace render
