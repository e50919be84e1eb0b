// Conversion between Shift_JIS (code page 932) and the encodings of the
// outside world. The only place that calls the system's text converter.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Shift_JIS to UTF-8; nullopt when the bytes are not valid code page 932.
std::optional<std::string> SjisToUtf8(std::string_view sjis);
// Shift_JIS to UTF-8 for display: undecodable bytes become U+FFFD.
std::string SjisToUtf8Lossy(std::string_view sjis);
// UTF-8 to Shift_JIS; nullopt when a character has no code page 932 form.
std::optional<std::string> Utf8ToSjis(std::string_view utf8);
// Shift_JIS to UTF-16; nullopt when the bytes are not valid code page 932.
std::optional<std::u16string> SjisToUtf16(std::string_view sjis);
// UTF-16 to Shift_JIS; nullopt when a character has no code page 932 form of
// its own (no best-fit look-alikes).
std::optional<std::string> Utf16ToSjis(std::u16string_view text);
// A file-system path for a Shift_JIS name; nullopt when it cannot be converted.
std::optional<std::filesystem::path> SjisToPath(std::string_view sjis);
// A path's text in Shift_JIS; nullopt when it cannot be written in it.
std::optional<std::string> PathToSjis(const std::filesystem::path& path);
