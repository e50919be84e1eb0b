// Caret codes inside a text, as Jw_cad draws them: a "^" and a letter
// change how the next character, or the rest of the text, is drawn.
//   ^u  the next character raised, half size (m^u2: m²)
//   ^d  the next character lowered, half size (H^d2O)
//   ^c  the next character half size, centred on the text's middle
//   ^o  the next character over the centre of the previous one (〇^oア)
//   ^w  the next two half-width characters over the centre of the previous one
//   ^b, ^B  the next character over the previous character's place
//   ^!  bold, ^/  italic, ^_  underlined, ^-  struck through (to the end
//       of the text or to ^#), ^#  plain again
// The codes take no width: the text still fits from its start point to its
// end point. A "^" that starts no code of these, or a code without the
// character it needs, is drawn as written. Texts are Shift_JIS: codes are
// found by characters, so the second byte of a double-byte character (which
// may be "^") never starts one.
//
// A text is split into pieces once here and laid out along its run; every
// backend draws the pieces with its plain text call, so all of them place
// the characters alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "render/display_list.h"

namespace render {

enum class TextPlace : uint8_t {
    Inline,      // on the baseline, full size
    Raised,      // ^u
    Lowered,     // ^d
    Centred,     // ^c
    OverCentre,  // ^o, ^w: centred over the previous piece, no width
    OverStart,   // ^b, ^B: from the previous piece's start, no width
};

// Style bits for the rest of a text.
constexpr uint8_t kTextBold = 1, kTextItalic = 2, kTextUnderline = 4, kTextStrike = 8;

struct TextPiece {
    std::string_view sjis;  // part of the text, codes left out
    TextPlace place = TextPlace::Inline;
    uint8_t style = 0;
};

// The text's pieces; one Inline piece of the whole text with no style when
// it holds no code.
std::vector<TextPiece> SplitTextCodes(std::string_view sjis);

// A piece's place on the device: `run` holds its parallelogram (base, run,
// up) as DrawText takes it.
struct PlacedPiece {
    TextRun run;
    std::string_view sjis;
    bool bold = false;
};

struct TextCodeLayout {
    std::vector<PlacedPiece> pieces;
    std::vector<std::pair<Point, Point>> lines;  // underlines and strike-throughs
    double lineWidth = 0.0;                      // of those lines, device units
};

// The advance of a text's characters for a character cell one unit high.
using TextAdvance = std::function<double(std::string_view sjis)>;

// The text laid out in the run's parallelogram (device units); nullopt when
// it holds no code and is drawn as one piece.
std::optional<TextCodeLayout> LayOutTextCodes(const TextRun& run, std::string_view sjis, const TextAdvance& advance);

// Half a cell for each single-byte character, a whole one for each
// double-byte character: the advance of a font whose characters are as
// wide as Jw_cad spaces them.
double NominalAdvance(std::string_view sjis);

}  // namespace render
