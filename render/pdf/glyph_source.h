// Where a PDF file's glyphs come from: the fonts of the system the file is
// written on (GDI's glyph outlines on Windows; a fake in the tests). The
// writer draws each glyph as a filled outline and lays invisible text over
// it, so it needs no font file of its own.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "render/geometry.h"

namespace render {

// A glyph's outline as a path, in the font's own units, y up, the origin on
// the baseline at the pen's position: each Move starts a closed figure
// (filled by the nonzero rule), Line takes one point, Cubic three (two
// control points and the end point), Close returns to the figure's start.
struct GlyphPath {
    enum class Verb : unsigned char { Move, Line, Cubic, Close };
    std::vector<Verb> verbs;
    std::vector<Point> points;
};

struct Glyph {
    double advance = 0.0;  // how far the pen moves on, in the font's units
    GlyphPath outline;     // empty for a blank glyph (a space)
};

// A font's character cell in its own units: ascent above the baseline and
// descent below it (both positive), as a text's height is fitted to them.
struct GlyphCell {
    double ascent = 0.0, descent = 0.0;
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // The cell of the font the drawing names (Shift_JIS, as stored; empty
    // for the program's default font) in the regular or bold weight;
    // nullopt when there is no such font, nor one to stand in for it.
    virtual std::optional<GlyphCell> Cell(std::string_view sjisFont, bool bold) = 0;
    // A character of that font (a UTF-16 code unit; Shift_JIS texts hold
    // none outside the basic plane), in the units of its cell; nullopt when
    // the font has no glyph for it.
    virtual std::optional<Glyph> GlyphOf(std::string_view sjisFont, bool bold, char16_t character) = 0;
};

}  // namespace render
