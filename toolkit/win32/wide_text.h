// Shift_JIS (code page 932) <-> UTF-16 at the edge of Windows. Always code
// page 932, never the system's ANSI code page, so the program behaves the
// same on a Windows of any language.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Exact: nullopt when the bytes are not valid code page 932.
std::optional<std::wstring> SjisToWide(std::string_view sjis);
// For display and for texts Windows only shows or passes on: invalid bytes
// become the replacement character.
std::wstring SjisToWideLossy(std::string_view sjis);
// Exact: nullopt when a character has no code page 932 form of its own
// (no best-fit look-alikes, no default character).
std::optional<std::string> WideToSjis(std::wstring_view wide);
// For display only: characters without a form become "?".
std::string WideToSjisLossy(std::wstring_view wide);
