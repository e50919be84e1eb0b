// The font of a PDF file's invisible text layer: a TrueType font whose
// glyphs draw nothing, made here byte by byte. Readers need a font to show
// text at all, even text that is never painted; this one keeps the file
// small and carries no one's typeface.
#pragma once

#include <string>

namespace render {

// The font's design: 1000 units to the em, 800 above the baseline and 200
// below; glyph 0 (.notdef) and glyph 1 are both empty and 1000 wide.
inline constexpr int kInvisibleAscent = 800, kInvisibleDescent = 200;

// The bytes of the font file (for /FontFile2).
std::string InvisibleTrueType();

}  // namespace render
