// Drawing a display list through a backend.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "render/backend.h"
#include "render/display_list.h"

namespace render {

struct View {
    Affine map;                              // drawing coordinates to device units
    Box viewport;                            // the device area drawn on
    double devicePerPaperMM = kPointsPerMM;  // device units per millimetre of paper
    double minLineWidth = 0.0;               // device units; thinner lines are drawn this wide
    double minDotRadius = 0.0;               // device units
    // Texts whose characters would be lower than this (device units) are
    // drawn as a line along their run: nothing of them could be read.
    double greekBelow = 0.0;
};

// The view of a raster picture (PNG, the window's pane) of `area` (drawing
// coordinates) in width x height pixels: fitted and centred, line widths and
// dots as on a 96 dpi screen and at least one pixel, texts below 3 pixels
// greeked. Every raster backend uses this, so their pictures compare.
View RasterView(const Box& area, double width, double height);
// The same for a vector picture (SVG, PDF) in points: widths as printed.
View VectorView(const Box& area, double widthPt, double heightPt);

// A style's line width on the device: never thinner than the view allows.
double DeviceLineWidth(const StrokeStyle& style, const View& view);
// A point mark's dot radius on the device.
double DeviceDotRadius(const DisplayList& list, const Item& item, const View& view);
// The farthest any item of the list may ink beyond its box on the device
// (the widest line, and the largest dot's radius).
double DeviceReach(const DisplayList& list, const View& view);
// An item's box on the device, grown by its device line width (and a dot's
// radius): what it may ink. A stamp's `lineWidth` is that of its widest line.
Box ItemDeviceBox(const DisplayList& list, const Item& item, const View& view, double lineWidth);
// How far a stamp's items may ink beyond their boxes on the device.
double StampReach(const StampPattern& pattern, const View& view, double lineWidth);

// An arc far larger than the device is drawn as a polyline of this many
// segments a turn, clipped to the view: a backend would overflow on it.
constexpr int kLargeArcSegmentsPerTurn = 256;

struct ReplayOptions {
    std::optional<Box> clip;  // drawing coordinates: nothing is drawn outside
    // The items that may be drawn (say, those an index finds near the
    // clip), a part at a time from the list's end back: called with a taker
    // that it hands each part to, in list order, the list's last part
    // first, until the taker returns false (nothing earlier can show). All
    // items when not given.
    std::function<void(const std::function<bool(const std::vector<uint32_t>&)>&)> parts;
    // The list holds only what shows in this view (BuildVisibleList): it is
    // drawn as it is, not walked back again.
    bool shown = false;
    // Called now and then with the share of items done (0..1); returning
    // false stops the replay.
    std::function<bool(double)> progress;
};

// Draws the items that meet the viewport, in list order, less those that
// later items hide (VisibleItems). A stamp is drawn from what the backend
// keeps of it where it can (RenderBackend::DrawStamp), else item by item.
// Returns false when the progress callback stopped it.
bool Replay(const DisplayList& list, RenderBackend& backend, const View& view, const ReplayOptions& options = {});

}  // namespace render
