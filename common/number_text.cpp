/*
 * Reads and writes numbers as text independently of the locale. The two readers check the whole
 * text and answer 0 for a bad one, so a caller cannot tell that from a real zero. The formatters
 * pass infinities and NaN to NonFinite and build the rest on std::to_chars, correcting its
 * rounding of ties or laying out its digits anew.
 */
#include "common/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

// Takes leading spaces, one sign, then an optional hexadecimal prefix: "-$10" gives -16. Trailing
// spaces are not skipped, so "12 " gives 0.
int32_t TextToInt(std::string_view text) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == n) return 0;  // no digits

    // The magnitude must fit the signed range, hexadecimal included.
    const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
    // Wider than the result, and checked after every digit, so it cannot overflow itself.
    // "$FFFFFFFF" exceeds 2147483647 and gives 0, not -1.
    int64_t magnitude = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        magnitude = magnitude * base + digit;
        if (magnitude > limit) return 0;
    }
    // Negated in 64 bits, because 2147483648 is allowed after a minus sign but does not fit a
    // positive int32_t.
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

double TextToFloat(std::string_view text) {
    const size_t n = text.size();
    size_t i = 0;
    auto isDigit = [&](size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };

    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // The number without its sign starts here; the sign is put back at the end.
    const size_t start = i;
    // Counts digits on both sides of the point, so ".5" and "5." pass while "." does not.
    size_t digits = 0;
    while (isDigit(i)) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (isDigit(i)) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
        if (!isDigit(i)) return 0;
        while (isDigit(i)) ++i;
    }
    if (i != n) return 0;

    // The text is checked above; from_chars only converts (no locale, no "+").
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + n, value, std::chars_format::general);
    if (ec != std::errc() || ptr != text.data() + n) return 0;  // out of range
    return negative ? -value : value;
}

namespace {

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Number of decimals of the exact decimal expansion of a finite value.
int ExactDecimals(double value) {
    if (value == 0) return 0;
    int e = 0;
    const double mantissa = std::frexp(std::fabs(value), &e);  // |value| = mantissa * 2^e
    // The mantissa lies in [0.5, 1), so scaling by 2^53 yields a whole number holding all its bits
    // exactly.
    const auto bits = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    // A lowest bit of 2^-k needs exactly k decimals. For 0.125, e is -2 and bits is 2^52, so
    // lowest is -2 - 53 + 52 = -3: three decimals.
    const int lowest = e - 53 + std::countr_zero(bits);  // exponent of the lowest set bit
    return lowest < 0 ? -lowest : 0;
}

}  // namespace

// A value with exactly one decimal more than asked for ends in 5 and is a tie; it is moved to the
// next double away from zero before conversion. So 0.125 with two decimals gives "0.13", not
// "0.12", and -0.004 gives "0.00". Negative decimals count as 0.
std::string FormatFixed(int decimals, double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    const int d = std::max(decimals, 0);
    // An exact tie rounds away from zero (to_chars would round it to even).
    if (ExactDecimals(value) == d + 1) value = std::nextafter(value, value < 0 ? -HUGE_VAL : HUGE_VAL);

    std::string s(static_cast<size_t>(d) + 330, '\0');  // sign, 309 digits, point
    const auto r = std::to_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed, d);
    s.resize(static_cast<size_t>(r.ptr - s.data()));
    // A value that rounds to zero carries no sign.
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
    return s;
}

double RoundDigits(double value, int digits) {
    static constexpr double Powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double m = (digits >= 0 && digits <= 9) ? Powers[digits] : 1.0;
    // Works on the magnitude, so that adding 0.5 and truncating rounds away from zero for both
    // signs: -0.125 to two digits goes through 12.5 and 13 to -0.13.
    const double r = std::trunc(std::fabs(value) * m + 0.5) / m;
    return value < 0 ? -r : r;
}

std::string FormatGeneral(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    // Catches minus zero as well, which would otherwise keep its sign.
    if (value == 0) return "0";

    // 15 significant digits as d.dddddddddddddde±x, then laid out in fixed form.
    char buf[40];
    // One digit before the point and 14 after it; rounding here hides binary noise, so 0.1 + 0.2
    // comes out as "0.3".
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    const bool negative = text[0] == '-';
    const size_t first = negative ? 1 : 0;
    const size_t epos = text.find('e');

    std::string digits;
    for (size_t k = first; k < epos; ++k)
        if (text[k] != '.') digits += text[k];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    int exponent = 0;
    const char* expBegin = text.data() + epos + 1;
    // from_chars does not accept a plus sign.
    if (*expBegin == '+') ++expBegin;
    std::from_chars(expBegin, text.data() + text.size(), exponent);

    // Places the point among the digits. 1234.5 has digits "12345" and exponent 3, so four stand
    // before it; 0.00125 has "125" and point -2, so two zeros follow "0."; 1e20 has "1" and point
    // 21, so 20 zeros are appended.
    const int point = exponent + 1;  // digits before the decimal point
    const int count = static_cast<int>(digits.size());
    std::string s = negative ? "-" : "";
    if (point <= 0) {
        s += "0.";
        s.append(static_cast<size_t>(-point), '0');
        s += digits;
    } else if (point >= count) {
        s += digits;
        s.append(static_cast<size_t>(point - count), '0');
    } else {
        s.append(digits, 0, static_cast<size_t>(point));
        s += '.';
        s.append(digits, static_cast<size_t>(point));
    }
    return s;
}
