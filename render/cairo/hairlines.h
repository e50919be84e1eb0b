// Thin solid lines painted straight into the pixels of an image surface.
//
// Cairo spends some microseconds on every antialiased line it strokes, so a
// picture of a few million short lines (blocks placed thousands of times)
// takes minutes. Lines about a pixel wide are painted here instead, at a
// few nanoseconds a pixel: each pixel gets the share of its area the line's
// band covers, measured column by column (or row by row for a steep line),
// and the colour is laid over what is there in that share.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <span>

#include "render/geometry.h"

namespace render {

// The widest line painted here, in device pixels.
inline constexpr double kWidestHairline = 1.5;

struct Segment {
    Point a, b;
};

// Paints the segments (user coordinates of cr) `width` device pixels wide
// in rgb on cr's target, within `clip` (device coordinates), which must be
// what cr's own clip lets through: Cairo tells a clip only when its edges
// lie on whole pixels, so the caller keeps it. False, with nothing painted,
// where that cannot be done here (not an image target, a turned or sheared
// transformation, a group or another operator in use, a path begun on cr,
// no clip given): the caller strokes them with Cairo.
bool PaintHairlines(cairo_t* cr, std::span<const Segment> segments, uint32_t rgb, double width, const Box& clip);

// The clip of cr on the device where it is one rectangle with edges on
// whole pixels or none at all (then the target's extents); nothing otherwise.
std::optional<Box> PixelClip(cairo_t* cr);

}  // namespace render
