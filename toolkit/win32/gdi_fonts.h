// The GDI font of a drawing's text: the face the drawing names, at a fixed
// nominal size that the world transform (or a PDF's matrix) stretches to the
// text's run. The pane, the printer and PDF files all draw with it.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <string_view>

// Fonts are made this many pixels high (the character cell).
constexpr int kNominalFontHeight = 256;

// `sjisFont` as the drawing stores it (empty: ＭＳ ゴシック).
LOGFONTW DrawingFont(std::string_view sjisFont, bool bold);
