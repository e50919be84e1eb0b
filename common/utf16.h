// UTF-8 and UTF-16 conversion, portable (no system converter needed).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// nullopt for unpaired surrogates.
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);
// Malformed UTF-8 sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
