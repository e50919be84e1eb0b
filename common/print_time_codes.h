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
// Date codes (their own pad character first: "=", "_", "&", "%" or "$"):
//   =F, =f and the number codes of the year, era, month and day; they are
//   recognised here so that a text with one of them and a file-name code
//   counts two codes.
// Texts are Shift_JIS; codes are looked for by characters, so that the second
// byte of a double-byte character never starts one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text with its one file-name code replaced by the drawing's value
// (drawingPath: the full path, Shift_JIS, "\" or "/" between folders);
// nullopt when the text holds no file-name code, or more than one code of
// any kind, and so prints as written.
std::optional<std::string> ReplaceFileNameCode(std::string_view text, std::string_view drawingPath);
