// The items of a display list by where they lie, for drawing many small
// parts of one list (the pages of an export): each page looks only at the
// items near it, not at the whole list. Items that a later item of the same
// look covers (SameItems) are left out once, for all pages.
//
// The list is indexed in parts from its end back, each part when a page
// first needs it: a page is walked from its last item back and is often
// covered by fills long before the list's start, so that a large list's
// early parts may never need indexing at all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "render/display_list.h"
#include "render/same_items.h"

namespace render {

class ItemIndex {
public:
    // The list must outlive the index.
    explicit ItemIndex(const DisplayList& list);
    ~ItemIndex();

    // The indexes of the items whose boxes, grown by `grow`, meet `area`
    // (drawing coordinates), in list order.
    std::vector<uint32_t> Meeting(const Box& area, double grow = 0.0) const;

    // The same a part of the list at a time, from its end back: `take`
    // hears each part's items in list order, the list's last part first,
    // until it returns false or the list's start is reached.
    using PartTaker = std::function<bool(const std::vector<uint32_t>&)>;
    void MeetingBackwards(const Box& area, double grow, const PartTaker& take) const;

private:
    struct Part;

    // The k-th part from the list's end, indexed now if it was not yet;
    // null past the list's start.
    const Part* PartAt(size_t k) const;

    const DisplayList& list_;
    // The parts made so far, the list's last first, and what it takes to
    // make the next: the items before `next_`, and the items of the same
    // look already met after them.
    mutable std::mutex mutex_;
    mutable std::vector<std::unique_ptr<Part>> parts_;
    mutable SameItems same_;
    mutable size_t next_;
};

}  // namespace render
