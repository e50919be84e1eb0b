// The display list: a loaded drawing reduced to what is drawn, once per load.
//
// Everything here is in DRAWING COORDINATES (the file's millimetres, y up),
// except where a name ends in MM: those are lengths on PAPER in millimetres
// (line widths, dash lengths, point radii), which do not grow with zoom.
//
// The list holds geometry, not entity kinds: a dimension becomes polylines,
// a text run and point marks; a solid a filled polygon; a placed block the
// items of its definition at their final place. Layers and groups that are
// hidden (state 0) are left out, as they are not printed. Nothing refers to
// Cairo, GDI or Windows; the list is drawn by Replay (replay.h) through a
// RenderBackend.
//
// Items, in painter's order (later items cover earlier ones):
//   kind        `data` indexes        what is drawn
//   Polyline       paths           open or closed line through points[first..]
//   FilledPolygon  paths           closed polygon filled with the style's colour
//   EllipseArc     arcs            p(t) = centre + u cos t + v sin t, t from
//                                  start to start + sweep (radians); a circle
//                                  has u and v of equal length at right angles
//   TextRun        texts           Shift_JIS bytes fitted into a parallelogram:
//                                  the baseline runs from `base` along `run`
//                                  (the whole run length), the glyphs rise
//                                  along `up` (one character height)
//   PointMark      marks           a filled dot of radiusMM on paper
//   ImageBox       images          an outlined box origin, +u, +u+v, +v with
//                                  the image's name in it, and the picture
//                                  (stretched into the box) when `picture`
//   Stamp          stamps          the items of a stamp pattern moved by the
//                                  stamp's offset (only where the list was
//                                  built with BuildOptions::stamps)
// Colours are 0xRRGGBB (red in the high byte), already resolved for printing:
// black unless the drawing asks for colour printing (see style_table.h).
#pragma once

#include <bit>
#include <cmath>
#include <limits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/geometry.h"

namespace render {

enum class ItemKind : uint8_t { Polyline, FilledPolygon, EllipseArc, TextRun, PointMark, ImageBox, Stamp };

// A resolved pen: every item of the list draws with one of these.
struct StrokeStyle {
    uint32_t rgb = 0x000000;     // 0xRRGGBB
    double widthMM = 0.25;       // printed line width
    std::vector<double> dashMM;  // on, off, on, off ...; empty: a solid line
    bool operator==(const StrokeStyle&) const = default;
};

// Item flags.
constexpr uint8_t kFromBlock = 1;        // expanded from a placed block
constexpr uint8_t kPrintOriginMark = 2;  // a text holding the print-origin word

// An item's box in single precision, rounded outwards so that the whole
// item always lies inside it (half the memory of a Box, for lists of
// millions of items).
struct ItemBounds {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    static ItemBounds Around(const Box& b);
    Box ToBox() const { return {x1, y1, x2, y2}; }
};

// The float next to f towards minus infinity (f finite or plus infinity):
// the libm call costs more than the rest of building an item.
inline float FloatBelow(float f) {
    if (f == 0.0f) return -std::numeric_limits<float>::denorm_min();
    const auto bits = std::bit_cast<uint32_t>(f);
    return std::bit_cast<float>(f > 0.0f ? bits - 1 : bits + 1);
}

inline ItemBounds ItemBounds::Around(const Box& b) {
    auto down = [](double v) {
        const float f = static_cast<float>(v);
        return f > v ? FloatBelow(f) : f;
    };
    auto up = [](double v) {
        const float f = static_cast<float>(v);
        return f < v ? -FloatBelow(-f) : f;
    };
    return {down(b.x1), down(b.y1), up(b.x2), up(b.y2)};
}

struct Item {
    ItemKind kind = ItemKind::Polyline;
    uint8_t flags = 0;
    uint16_t style = 0;   // index in DisplayList::styles (a stamp: its pattern's widest line)
    uint32_t source = 0;  // index in the drawing's EntityOrder of the entity it comes
                          // from (a placed block for everything it expands to)
    uint32_t data = 0;    // index in the array of its kind (table above)
    ItemBounds bounds;    // drawing coordinates
};

struct Path {
    uint32_t first = 0;  // in DisplayList::points
    uint32_t count = 0;
    bool closed = false;
};

struct TextRun {
    Point base;                             // start of the baseline's lower edge: the text's base point
    Point run;                              // from the start point to the end point the record stores
    Point up;                               // one character height, at right angles to `run` unless a
                                            // block's transform shears it
    double charWidth = 0.0, spacing = 0.0;  // as stored (drawing units)
    uint32_t text = 0, textSize = 0;        // Shift_JIS bytes in the pool
    uint32_t font = 0, fontSize = 0;        // the font name as stored
};

struct PointMark {
    Point at;
    double radiusMM = 0.3;
};

struct ImageBox {
    Point origin, u, v;
    uint32_t name = 0, nameSize = 0;  // the image's file name (Shift_JIS)
    bool picture = false;             // the reference says enough to place the picture
};

// One placement of a block drawn from its pattern: the pattern's items, each
// point moved by `offset` (drawing coordinates), are the items the placement
// would add one by one, to the last bit.
struct Stamp {
    uint32_t pattern = 0;  // in DisplayList::patterns
    Point offset;
};

struct StampPattern;

struct DisplayList {
    std::vector<Item> items;
    std::vector<Point> points;
    std::vector<Path> paths;
    std::vector<EllipseArc> arcs;
    std::vector<TextRun> texts;
    std::vector<PointMark> marks;
    std::vector<ImageBox> images;
    std::vector<Stamp> stamps;
    std::vector<StrokeStyle> styles;
    // Shared by the pieces of one build, as the styles are; never changed
    // once made, so that lists on other threads may hold them too.
    std::vector<std::shared_ptr<const StampPattern>> patterns;
    std::string pool;  // every text byte of the list
    Box bounds;        // of all items
    // True when block expansion stopped at BuildOptions::maxBlockItems.
    bool truncated = false;

    std::string_view Bytes(uint32_t offset, uint32_t size) const { return std::string_view(pool).substr(offset, size); }
    std::string_view Text(const TextRun& t) const { return Bytes(t.text, t.textSize); }
    std::string_view Font(const TextRun& t) const { return Bytes(t.font, t.fontSize); }
    std::string_view Name(const ImageBox& b) const { return Bytes(b.name, b.nameSize); }
    // The pattern a stamp item draws.
    const StampPattern& PatternOf(const Item& stamp) const { return *patterns[stamps[stamp.data].pattern]; }
};

// The items a block's definition gives under one turn, scale and shear, with
// the placement's translation left out: what every placement of it with
// that linear part draws, moved. Its items are plain items (no stamps) whose
// styles are those of the list that holds the pattern.
struct StampPattern {
    DisplayList list;
    uint64_t id = 0;            // unique in the program, for backends that keep what they drew
    uint16_t widestStyle = 0;   // the style of its widest line
    double largestDotMM = 0.0;  // the radius of its largest point mark; 0 without any
};

}  // namespace render
