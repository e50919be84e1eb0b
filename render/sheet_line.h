// One line of the sheet list read back: the sheet's key, scale, rotation and
// print origin. The list line is the only carrier of a sheet's data from the
// list to the print run, so every reader of a line goes through here.
//
// A line reads  key ":" "倍率" scale "% " [rotation "] "] "X" x " Y" y " "
// (Shift_JIS). The key comes from the drawing's own text and may hold any
// byte, "X", "Y", "%" or "倍率" among them, so the fields are read only from
// the part the list itself wrote: the text after the last ":倍率".
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TSheetLine {
    std::string Key;       // bytes before the first ":" (Shift_JIS)
    double Scale = 0.0;    // percent as written; 0 when it does not read as a number
    int Rotation = 0;      // 0 none, 1 "[90°回転]", 2 "[-90°回転]"
    double X = 0.0, Y = 0.0;  // the mark's point, drawing coordinates
};

// The key of a list line: the text before its first ":" after a leading
// full-width blank is dropped; empty when the line has no ":".
std::string SheetKeyOf(std::string_view line);

// The whole line; nullopt when it is not a sheet line (no "%" after the key).
std::optional<TSheetLine> ParseSheetLine(std::string_view line);
