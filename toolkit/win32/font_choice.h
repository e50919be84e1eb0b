// The window's font face: the designed one when it is installed, else an
// installed Japanese UI font, so that a Windows without the designed font
// (a non-Japanese one without the supplemental fonts, or Wine) still shows
// the program's Japanese texts instead of empty boxes.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <span>
#include <string>

// Japanese UI fonts in the order they are preferred: those of Windows
// (newest first), then families with Japanese coverage that Wine finds
// through fontconfig.
extern const std::span<const wchar_t* const> kJapaneseUiFonts;

// True when a family of that name with the Shift_JIS character set is
// installed (asked with EnumFontFamiliesExW, not guessed from the name).
bool ShiftJisFontInstalled(const std::wstring& face);

// designed when installed; else the first installed of fallbacks; else
// designed (Windows then maps it as best it can).
std::wstring ChooseFontFace(const std::wstring& designed, std::span<const wchar_t* const> fallbacks = kJapaneseUiFonts);
