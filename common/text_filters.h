// Text filters and byte helpers shared by the drawing library and the
// program. Texts are Shift_JIS byte strings; positions and lengths count bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// First byte of a Shift_JIS double-byte character (0x80..0x9F, 0xE0..0xFD).
constexpr bool LeadByte(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFD); }

// The walk through Shift_JIS text a character at a time: the bytes of the
// character at `at` (which must begin one, before the end): 2 for a lead
// byte with a byte after it, else 1. A lead byte that ends the text is a
// torn character of one byte; the second byte of a pair is never looked at
// as a character of its own.
//   for (size_t i = 0; i < text.size(); i += SjisCharSize(text, i)) ...
constexpr size_t SjisCharSize(std::string_view text, size_t at) {
    return LeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}
// Is the character at `at` a lead byte torn off at the end?
constexpr bool TornAt(std::string_view text, size_t at) {
    return at + 1 == text.size() && LeadByte(static_cast<unsigned char>(text[at]));
}
// Does the text end in a lead byte without the byte after it?
bool EndsTorn(std::string_view text);

// Reading filter: drops control characters and a lead byte torn off at the end.
std::string CleanText(std::string_view text);
// Writing filter: drops control characters and "^m" pairs; a non-empty text
// that loses everything becomes a single blank.
std::string CleanName(std::string_view text);
// text without blanks (half- and full-width) and control characters.
std::string StripBlanks(std::string_view text);
// True when StripBlanks(text) is empty: text holds only blanks and control characters.
bool IsBlankText(std::string_view text);
// True when CleanText, or CleanName, gives text back unchanged (checked without
// building a copy).
bool IsCleanText(std::string_view text);
bool IsCleanName(std::string_view text);

// Copies the first min(|length|, size of text) bytes of text into buffer.
void CopyToBuffer(char* buffer, std::string_view text, int length);
// Sets length bytes of buffer to value.
void FillBuffer(char* buffer, unsigned char value, int length);

// Letters in upper or lower case as code page 932 cases them: ASCII, and the
// full-width Latin, Greek and Cyrillic letters; other double-byte characters
// unchanged (their second byte is never taken for a letter).
std::string UpperCaseSjis(std::string_view text);
std::string LowerCaseSjis(std::string_view text);

// True when Windows can hold every character of the text in a file name:
// none below 0x20 and none of \ / : * ? " < > |. Characters are read as
// Shift_JIS, so the second byte of a double-byte character (which may be
// 0x5C or 0x7C) is never taken for one. Names that Windows refuses whole
// (ending in a blank or a dot, device names) are not looked at: a print
// copy's name only carries the text between its prefix and suffix.
bool FitsInWindowsFileName(std::string_view text);
// The text with every character FitsInWindowsFileName refuses replaced by
// `with` (found the same way, by Shift_JIS characters).
std::string ReplaceRefusedInFileName(std::string_view text, char with);

// The order of the sheet list's lines: ASCII letters without regard to case,
// otherwise by the bytes' values (digits before letters, letters before
// Japanese characters, the highest codes such as 0xFC 0x4B last).
bool ListOrderLess(std::string_view a, std::string_view b);

// The parts of a text between the separators (ASCII only: it is never the
// second byte of a double-byte character); one part when there is none.
std::vector<std::string> SplitText(std::string_view text, char separator);

// Text repeated count times; empty when count <= 0.
std::string RepeatText(std::string_view text, int count);
