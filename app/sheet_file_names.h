// The names of the PDF files of the way that writes one PDF per sheet into
// a chosen folder, made from a pattern. In the pattern:
//   {図面} or {drawing}  the drawing's file name without folder and extension
//   {用紙} or {sheet}    the sheet's key
//   {番号} or {n}        the sheet's place in the run, from 1
// Anything else is taken as written, and ".pdf" is added. Characters Windows
// refuses in a file name (\ / : * ? " < > | and control characters, found by
// Shift_JIS characters) become "_"; blanks and dots at the end go; a Windows
// device name (CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, in any case, also
// before an extension) gets "_" after it; an empty name is "_"; a name is
// cut, never inside a double-byte character, so that with ".pdf" it holds at
// most 200 bytes. Two sheets never share a name, also where names differ
// only in letter case: the later gets "_2", "_3", ... before ".pdf", the
// first number whose name is not taken yet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kMaxSheetPdfNameBytes = 200;

struct TSheetNaming {
    std::string DrawingPath;  // Shift_JIS
    std::string Key;          // Shift_JIS
};

// The file names (Shift_JIS, with ".pdf"), one per sheet in order, distinct.
std::vector<std::string> SheetPdfNames(const std::vector<TSheetNaming>& sheets, std::string_view pattern);

// The pattern a new set starts with, 「{図面}_{用紙}」 (Shift_JIS).
std::string_view DefaultSheetPdfPattern();
