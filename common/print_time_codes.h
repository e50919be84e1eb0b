// Codes that Jw_cad replaces in a drawing's texts when it prints (its screen
// shows them as typed): the drawing's file name and its save date, as title
// blocks carry them. Only a text holding exactly one code has it replaced; a
// text with two or more prints as written.
//
// File-name codes:
//   &F        the drawing's full path
//   &F1..&F9  the n-th folder name, counted upwards from the drawing's folder
//   &f        the file name without its extension
//   %f        the file name with its extension
//   %f1..%f9  the first n bytes of the file name (a double-byte character is
//             never cut in half)
//   &fs1..&fs9  the n-th part of the file name (without its extension) between
//             half-width blanks
// Date codes, replaced by the drawing file's modification time:
//   =F        date and time, written "YYYY/MM/DD HH:MM"
//   =f        date, written "YYYY/MM/DD"
//   =GG       the era's name (平成, or 令和 from 2019-05-01 on)
//   =wa       the weekday (日 月 火 水 木 金 土)
//   number codes: a pad character, then y (the year's last two digits),
//   Y (the era's year), E (the era's year, 元 for its first), m (month) or
//   d (day). The pad character says how a one-digit number is written:
//   "=" and "%" with a "0" before it, "_" and "&" with a blank before it,
//   "$" with a blank after it (元 is never padded).
// Texts are Shift_JIS; codes are looked for by characters, so that the second
// byte of a double-byte character never starts one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The text with its one file-name code replaced by the drawing's value
// (drawingPath: the full path, Shift_JIS, "\" or "/" between folders);
// nullopt when the text holds no file-name code, or more than one code of
// any kind, and so prints as written.
std::optional<std::string> ReplaceFileNameCode(std::string_view text, std::string_view drawingPath);

// A moment as the local clock shows it.
struct LocalDateTime {
    int year = 0, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0;
};

// What a printed text may say about its drawing.
struct PrintFacts {
    std::string drawingPath;  // the full path, Shift_JIS
    LocalDateTime saved;      // the drawing file's modification time
    LocalDateTime now;        // when it is printed (no code known asks for it
                              // yet: the date codes give the file's date)
};

// The facts of the drawing named sjisPath (its full path) whose file is
// `file`, printed now; its time is now when the file cannot be asked.
PrintFacts PrintFactsOf(std::string sjisPath, const std::filesystem::path& file);
// The same for a file whose time is known already (nullopt: not there).
PrintFacts PrintFactsOf(std::string sjisPath, std::optional<std::filesystem::file_time_type> written);

// The text with its one code, a file-name or a date code, replaced; nullopt
// when it holds none, or more than one, and so prints as written.
std::optional<std::string> ReplacePrintTimeCode(std::string_view text, const PrintFacts& facts);
