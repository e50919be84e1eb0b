// What a drawing backend implements: Cairo for files, GDI for the window's
// pane, a recorder in the tests. Replay (replay.h) hands it only what lies
// in view, already in DEVICE units (pixels or points, y down), with styles
// resolved to device widths and dash lengths; the backend only draws.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "render/display_list.h"
#include "render/text_codes.h"

namespace render {

struct DeviceStyle {
    uint32_t rgb = 0;          // 0xRRGGBB
    double width = 1.0;        // line width, device units (never below the view's minimum)
    std::vector<double> dash;  // on, off, ... in device units; empty: solid
    bool bold = false;         // texts: in the bold weight
};

// A stamp Replay offers a backend to keep.
struct StampRequest {
    uint64_t id = 0;
    Point offset;       // device units, as for DrawStamp
    Box bounds;         // what its items may ink, not moved
    size_t items = 0;   // the items it draws
    size_t places = 0;  // at how many places this replay shows it, this one among them
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // A line through the points; `closed` joins the last to the first.
    virtual void StrokePolyline(std::span<const Point> points, bool closed, const DeviceStyle& style) = 0;
    // A polygon filled with the style's colour (no outline).
    virtual void FillPolygon(std::span<const Point> points, const DeviceStyle& style) = 0;
    // p(t) = centre + u cos t + v sin t for t from start to start + sweep.
    virtual void StrokeEllipseArc(const EllipseArc& arc, const DeviceStyle& style) = 0;
    // Shift_JIS text fitted into the run's parallelogram (display_list.h);
    // `font` is the font name the drawing stores.
    virtual void DrawText(const TextRun& run, std::string_view sjis, std::string_view font,
                          const DeviceStyle& style) = 0;
    // The advance of the text's characters in `font` for a character cell
    // one unit high: how the caret codes of a text (text_codes.h)
    // share its run. Without a font to measure, as Jw_cad spaces them.
    virtual double TextAdvance(std::string_view sjis, std::string_view /*font*/) { return NominalAdvance(sjis); }
    // A filled dot.
    virtual void FillDot(Point at, double radius, const DeviceStyle& style) = 0;
    // An image's box: outline, name and, when `box.picture`, the picture.
    virtual void DrawImageBox(const ImageBox& box, std::string_view name, const DeviceStyle& style) = 0;
    // Everything drawn until the matching PopClip is cut at the box.
    virtual void PushClip(const Box& box) = 0;
    virtual void PopClip() = 0;

    // Stamps (display_list.h): the same items at many places, each place
    // the others moved. A backend may keep what it drew of a stamp and
    // paint it again; by default it keeps nothing, and Replay draws the
    // stamp's items at every place itself, as it draws any item.
    //
    // Paints what is kept of stamp `id` moved by `offset` (device units,
    // from where its items lie drawn without moving) and returns true;
    // false when nothing is kept for that offset.
    virtual bool DrawStamp(uint64_t /*id*/, Point /*offset*/) { return false; }
    // Asked when DrawStamp could not: returns true when the backend keeps
    // what is drawn from here to EndStamp as the stamp, and sets `shift` to
    // how far Replay moves the items for it (the stamp's offset, or near
    // it). A DrawStamp for that offset after EndStamp then paints it.
    virtual bool BeginStamp(const StampRequest& /*stamp*/, Point& /*shift*/) { return false; }
    virtual void EndStamp() {}
};

}  // namespace render
