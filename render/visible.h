// What of a display list shows in a view: the items that meet the view and
// that no later opaque fill covers. Found walking the list from its last
// item back, so that every fill is known before what lies under it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "render/build.h"
#include "render/coverage.h"
#include "render/display_list.h"
#include "render/replay.h"
#include "render/same_items.h"

class TJwwData;

namespace render {

class VisibleItems {
public:
    // `cull`: the device area that is drawn (the view's viewport or less).
    // Items that show are copied into `into` when given, and the walks may
    // go over many pieces; otherwise one whole list is walked, and must
    // outlive this (items that show are looked up again where they are, to
    // find an earlier one of the same look).
    VisibleItems(const View& view, const Box& cull, DisplayList* into = nullptr);

    // Walks `list` from its last item back to its first and calls `keep`
    // with the index of every item that shows, last first. A later call
    // may go on with an earlier part of the same drawing. An item that a
    // later one of the same look covers (SameItems) does not show.
    // `only` (when given) holds the indexes of the items to look at, in
    // list order; the others are passed over.
    void WalkBack(const DisplayList& list, const std::function<void(uint32_t)>& keep = {},
                  const std::vector<uint32_t>* only = nullptr);
    // Everything is covered: nothing earlier can show.
    bool AllCovered() const { return coverage_.Full(); }

    // An item's box on the device, grown by its line width or dot radius.
    Box DeviceBounds(const DisplayList& list, const Item& item);
    double DeviceWidth(const DisplayList& list, uint16_t style);

private:
    const View& view_;
    Box cull_;
    Coverage coverage_;
    DisplayList* into_;
    // Where the items that show are remembered: the copies, or the first
    // list walked (the walk of a whole list).
    std::optional<SameItems> same_;
    std::vector<double> widths_;  // device line width per style of the list at hand
    std::vector<Point> points_;
};

// The items of a drawing that show in `view`, in list order: what
// BuildDisplayList gives, less what the picture would not show. Built a
// piece at a time from the drawing's last entity back, so that only what
// shows is ever held. `progress` (when given) hears the share of the
// drawing looked at (0..1); returning false stops the search, and the list
// then holds what was found until then.
DisplayList BuildVisibleList(const TJwwData& drawing, const View& view, const BuildOptions& options = {},
                             const std::function<bool(double)>& progress = {});

// The box of BuildDisplayList(drawing).bounds without holding the list;
// `truncated` (when given) is the list's own flag.
Box DrawingBounds(const TJwwData& drawing, const BuildOptions& options = {}, bool* truncated = nullptr);

}  // namespace render
