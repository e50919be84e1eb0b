#include "common/text_filters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
// Length of the run at the start of text made of printable ASCII (0x20..0x7F),
// taken eight bytes at a time: such bytes are characters of their own that
// every filter keeps, so only what follows needs looking at byte by byte.
size_t PlainAsciiPrefix(std::string_view text) {
    constexpr uint64_t kHigh = 0x8080808080808080u, kToBlank = 0x6060606060606060u;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t v;
        std::memcpy(&v, text.data() + i, sizeof v);
        // No byte at 0x80 or above, and every byte reaches 0x80 when 0x60 is
        // added (no carry between bytes below 0x80): every byte is 0x20..0x7F.
        if ((v & kHigh) != 0 || ((v + kToBlank) & kHigh) != kHigh) break;
    }
    return i;
}

// Is the double-byte character at `at` the full-width blank (0x8140)?
bool IsFullWidthBlank(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]) == 0x81 && static_cast<unsigned char>(text[at + 1]) == 0x40;
}
}  // namespace

bool EndsTorn(std::string_view text) {
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += SjisCharSize(text, i)) last = i;
    return !text.empty() && TornAt(text, last);
}

bool IsCleanText(std::string_view text) {
    const size_t n = text.size();
    for (size_t i = PlainAsciiPrefix(text); i < n; i += SjisCharSize(text, i)) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (LeadByte(c) ? TornAt(text, i) : c < 0x20) return false;
    }
    return true;
}

bool IsCleanName(std::string_view text) {
    const size_t n = text.size();
    // In the plain prefix every byte is a character: a "^m" there is one,
    // also when its "m" is the first byte after the prefix.
    const size_t plain = PlainAsciiPrefix(text);
    if (std::string_view(text.data(), std::min(plain + 1, n)).find("^m") != std::string_view::npos) return false;
    for (size_t i = plain; i < n; i += SjisCharSize(text, i)) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!LeadByte(c) && (c < 0x20 || (c == '^' && i + 1 < n && text[i + 1] == 'm'))) return false;
    }
    return true;
}

namespace {
// Is the character at `at` one Windows refuses in a file name?
bool RefusedInFileNameAt(std::string_view text, size_t at) {
    constexpr std::string_view kRefused = "\\/:*?\"<>|";
    const auto c = static_cast<unsigned char>(text[at]);
    return !LeadByte(c) && (c < 0x20 || kRefused.find(static_cast<char>(c)) != std::string_view::npos);
}
}  // namespace

bool FitsInWindowsFileName(std::string_view text) {
    for (size_t i = 0; i < text.size(); i += SjisCharSize(text, i))
        if (RefusedInFileNameAt(text, i)) return false;
    return true;
}

std::string ReplaceRefusedInFileName(std::string_view text, char with) {
    std::string replaced(text);
    for (size_t i = 0; i < replaced.size(); i += SjisCharSize(replaced, i))
        if (RefusedInFileNameAt(replaced, i)) replaced[i] = with;
    return replaced;
}

bool IsBlankText(std::string_view text) {
    const size_t n = text.size();
    for (size_t i = 0; i < n; i += SjisCharSize(text, i)) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (LeadByte(c) ? TornAt(text, i) || !IsFullWidthBlank(text, i) : c > 0x20) return false;
    }
    return true;
}

std::string CleanText(std::string_view text) {
    if (IsCleanText(text)) return std::string(text);
    std::string r;
    r.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; i += SjisCharSize(text, i)) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (LeadByte(c)) {
            if (!TornAt(text, i)) r += text.substr(i, 2);  // a torn character at the end is dropped
        } else if (c >= 0x20) {
            r += text[i];
        }
    }
    return r;
}

std::string CleanName(std::string_view text) {
    if (IsCleanName(text)) return std::string(text);
    std::string r;
    r.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t size = SjisCharSize(text, i);
        if (LeadByte(c)) {
            r += text.substr(i, size);
        } else if (c == '^' && i + 1 < n && text[i + 1] == 'm') {
            i += 2;  // Jw_cad's line-break marker
            continue;
        } else if (c >= 0x20) {
            r += text[i];
        }
        i += size;
    }
    if (n > 0 && r.empty()) return " ";
    return r;
}

std::string StripBlanks(std::string_view text) {
    std::string r;
    r.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; i += SjisCharSize(text, i)) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (LeadByte(c)) {
            if (TornAt(text, i) || !IsFullWidthBlank(text, i)) r += text.substr(i, SjisCharSize(text, i));
        } else if (c > 0x20) {
            r += text[i];
        }
    }
    return r;
}

void CopyToBuffer(char* buffer, std::string_view text, int length) {
    const int64_t wanted = length < 0 ? -static_cast<int64_t>(length) : static_cast<int64_t>(length);
    const auto count = static_cast<size_t>(std::min<int64_t>(wanted, static_cast<int64_t>(text.size())));
    if (count > 0) std::memcpy(buffer, text.data(), count);
}

void FillBuffer(char* buffer, unsigned char value, int length) {
    if (length > 0) std::memset(buffer, value, static_cast<size_t>(length));
}

std::string RepeatText(std::string_view text, int count) {
    std::string r;
    if (count <= 0) return r;
    r.reserve(text.size() * static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) r += text;
    return r;
}

namespace {

// Double-byte letters that code page 932 puts in upper and lower case: the
// full-width Latin letters, Greek and Cyrillic, each as runs of codes.
struct CaseRun {
    uint16_t upper, lower, count;
};
constexpr CaseRun kDoubleByteCases[] = {
    {0x8260, 0x8281, 26},  // Ａ-Ｚ, ａ-ｚ
    {0x839F, 0x83BF, 24},  // Α-Ω, α-ω
    {0x8440, 0x8470, 15},  // А-Н, а-н (Ё, ё among them)
    {0x844F, 0x8480, 18},  // О-Я, о-я (0x847F is no character)
};

uint16_t MapDoubleByte(uint16_t code, bool toUpper) {
    for (const auto& run : kDoubleByteCases) {
        const uint16_t from = toUpper ? run.lower : run.upper;
        const uint16_t to = toUpper ? run.upper : run.lower;
        if (code >= from && code < from + run.count) return static_cast<uint16_t>(code - from + to);
    }
    return code;
}

// Maps letters character by character: the second byte of a double-byte
// character is never taken for an ASCII letter.
std::string MapLetters(std::string_view text, bool toUpper) {
    const unsigned char from = toUpper ? 'a' : 'A';
    std::string out(text);
    for (size_t i = 0; i < out.size(); i += SjisCharSize(out, i)) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (LeadByte(c)) {
            if (TornAt(out, i)) break;  // a torn lead byte stays as it is
            const auto code = static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(out[i + 1]));
            const uint16_t mapped = MapDoubleByte(code, toUpper);
            out[i] = static_cast<char>(mapped >> 8);
            out[i + 1] = static_cast<char>(mapped & 0xFF);
        } else if (c >= from && c <= from + 25) {
            out[i] = static_cast<char>(toUpper ? c - 'a' + 'A' : c - 'A' + 'a');
        }
    }
    return out;
}
}  // namespace

std::string UpperCaseSjis(std::string_view text) { return MapLetters(text, true); }

std::string LowerCaseSjis(std::string_view text) { return MapLetters(text, false); }

bool ListOrderLess(std::string_view a, std::string_view b) {
    const std::string upperA = UpperCaseSjis(a), upperB = UpperCaseSjis(b);
    return std::lexicographical_compare(upperA.begin(), upperA.end(), upperB.begin(), upperB.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

std::vector<std::string> SplitText(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        parts.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}
