// Numbers read from and written as text, as the sheet list and the printer
// labels need them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whole text as a signed 32-bit number (decimal, or hexadecimal after "$",
// "x", "X", "0x", "0X"); 0 for anything else.
int32_t TextToInt(std::string_view text);
// Whole text as a real number; 0 for anything that is not one.
double TextToFloat(std::string_view text);
// Fixed notation with the given number of decimals, "." as decimal point.
std::string FormatFixed(int decimals, double value);
// The value rounded half away from zero to `digits` decimals (0..9; 0 otherwise).
double RoundDigits(double value, int digits);
// The general format: at most 15 significant digits, fixed notation, trailing
// zeros and a trailing decimal point dropped.
std::string FormatGeneral(double value);
