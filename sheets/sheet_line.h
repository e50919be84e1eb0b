// A sheet as the list carries it, and its line in the sheet list.
//
// A line reads  key ":" "倍率" scale "% " [rotation "] "] "X" x " Y" y " "
// (Shift_JIS). The scan makes sheets as values and formats their lines with
// FormatSheetLine; a line that comes in as text (the window's list to the
// print run, --sheets, a line written by hand) is read back with
// ParseSheetLine. The key comes from the drawing's own text and may hold any
// byte, "X", "Y", "%" or "倍率" among them, so the fields are read only from
// the part the list itself wrote: the text after the last ":倍率".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sheets/geometry.h"

namespace sheets {

// How the sheet lies on the paper. The values are the units digit the print
// run writes into the copy's PrintSettings.
enum class Rotation : int {
    None = 0,
    Turned90 = 1,       // "[90°回転]": turned a quarter to the left
    TurnedMinus90 = 2,  // "[-90°回転]": turned a quarter to the right
};

// Width and height of the paper are exchanged for a turned sheet.
constexpr bool IsTurned(Rotation r) { return r != Rotation::None; }

struct Sheet {
    std::string key;              // Shift_JIS; never holds ":"
    double scalePercent = 100.0;  // 100 where the text gives none that reads as a number (or gives 0)
    Rotation rotation = Rotation::None;
    Point origin;  // the mark's point as the line writes it (10 decimals)
};

// The list line of a sheet: the one place its form is made.
std::string FormatSheetLine(const Sheet& sheet);

// The key of a list line: the text before its first ":" after a leading
// full-width blank is dropped; empty when the line has no ":".
std::string SheetKeyOf(std::string_view line);

// The whole line; nullopt when it is not a sheet line (no "%" after the key).
std::optional<Sheet> ParseSheetLine(std::string_view line);

// A number as a list line carries it, so that a sheet made as a value and
// the same sheet read back from its line are the same to the last bit: the
// scale to 15 significant digits, a coordinate to 10 decimals.
double ScaleAsWritten(double percent);
double CoordinateAsWritten(double value);

}  // namespace sheets
