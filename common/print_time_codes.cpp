/*
 * Finds the single code in a text and puts a part of the drawing's path or its save date in its
 * place. OneCode walks the Shift_JIS text character by character, asks CodeAt at each position and
 * gives up at a second code. ValueOf or DateValue then turns the code found into its value, and
 * Replaced joins that value to the text around it. PrintFactsOf collects the path and the local
 * times beforehand, so the replacing itself reads neither the disk nor the clock.
 */
#include "common/print_time_codes.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "common/text_filters.h"

namespace {

enum class CodeKind { FullPath, Folder, Stem, Name, NamePrefix, StemPart, Date };

// CodeAt fills this by position, so the order of the fields matters: "&fs3" becomes {StemPart, 4,
// 3}, "=d" becomes {Date, 2, 0, '=', 'd'}.
struct Code {
    CodeKind kind;
    size_t length = 0;         // bytes of the code in the text
    int n = 0;                 // the digit of the numbered codes
    char pad = 0, letter = 0;  // of a date code: its first two characters
};

// Refusing "0" keeps n at 1 or more, which the indexing in ValueOf relies on.
bool Digit1To9(std::string_view text, size_t at) { return at < text.size() && text[at] >= '1' && text[at] <= '9'; }

// Near the end substr gives fewer bytes than the code has, so a cut-off code does not match. It
// throws when at lies beyond the text's end.
bool StartsAt(std::string_view text, size_t at, std::string_view code) { return text.substr(at, code.size()) == code; }

// The code starting at this character, if any; the longest one wins.
std::optional<Code> CodeAt(std::string_view text, size_t at) {
    // Tested before "&f", which would otherwise match first. Without a digit 1 to 9 after it,
    // "&fs" is read as "&f" followed by a plain "s".
    if (StartsAt(text, at, "&fs") && Digit1To9(text, at + 3)) return Code{CodeKind::StemPart, 4, text[at + 3] - '0'};
    if (StartsAt(text, at, "&F")) {
        // Only one digit belongs to the code: "&F12" is folder 1 followed by the text "2", and
        // "&F0" is the full path followed by "0".
        if (Digit1To9(text, at + 2)) return Code{CodeKind::Folder, 3, text[at + 2] - '0'};
        return Code{CodeKind::FullPath, 2};
    }
    if (StartsAt(text, at, "&f")) return Code{CodeKind::Stem, 2};
    if (StartsAt(text, at, "%f")) {
        if (Digit1To9(text, at + 2)) return Code{CodeKind::NamePrefix, 3, text[at + 2] - '0'};
        return Code{CodeKind::Name, 2};
    }
    if (StartsAt(text, at, "=GG") || StartsAt(text, at, "=wa")) return Code{CodeKind::Date, 3, 0, '=', text[at + 1]};
    if (StartsAt(text, at, "=F") || StartsAt(text, at, "=f")) return Code{CodeKind::Date, 2, 0, '=', text[at + 1]};
    // Number codes of the date, behind the pad character that chooses how a
    // one-digit number is written.
    constexpr std::string_view kPads = "=_&%$", kNumbers = "yYEmd";
    if (at + 1 < text.size() && kPads.find(text[at]) != std::string_view::npos &&
        kNumbers.find(text[at + 1]) != std::string_view::npos)
        return Code{CodeKind::Date, 2, 0, text[at], text[at + 1]};
    return std::nullopt;
}

// Splits at the characters in separators (looked for by characters).
std::vector<std::string> SplitByCharacters(std::string_view text, std::string_view separators) {
    // Starting with one empty part means the result is never empty, so back() is valid even for an
    // empty text.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size();) {
        // Only single-byte characters can separate: the second byte of a double-byte character may
        // be 0x5C, the same value as "\".
        const size_t n = SjisCharSize(text, i);
        if (n == 1 && separators.find(text[i]) != std::string_view::npos)
            parts.emplace_back();
        else
            parts.back().append(text.substr(i, n));
        i += n;
    }
    return parts;
}

// The first bytes of text, at most n, without cutting a character in half.
std::string FirstBytes(std::string_view text, size_t n) {
    // With n = 3 and two double-byte characters, end stops at 2, as the second would reach 4. With
    // n = 1 the result is empty.
    size_t end = 0;
    while (end < text.size() && end + SjisCharSize(text, end) <= n) end += SjisCharSize(text, end);
    return std::string(text.substr(0, end));
}

struct Found {
    Code code;
    size_t at = 0;
};

// The text's one code; nullopt when it holds none or more than one.
std::optional<Found> OneCode(std::string_view text) {
    std::optional<Found> found;
    for (size_t i = 0; i < text.size();) {
        if (const auto code = CodeAt(text, i)) {
            if (found) return std::nullopt;  // two codes: printed as written
            found = Found{*code, i};
            i += code->length;
            continue;
        }
        // Steps over whole characters because a second byte may equal "_" (0x5F), as in ダ (0x83
        // 0x5F); a "d" after it would otherwise read as the code "_d".
        i += SjisCharSize(text, i);
    }
    return found;
}

// The value goes in as it is and is not searched again, so a file name that itself contains "&f"
// stays intact.
std::string Replaced(std::string_view text, const Found& found, std::string_view value) {
    return std::string(text.substr(0, found.at)) + std::string(value) +
           std::string(text.substr(found.at + found.code.length));
}

// Spelled as Shift_JIS bytes because they are joined to Shift_JIS text, whatever the encoding of
// this source.
constexpr std::string_view kReiwa = "\x97\xDF\x98\x61", kHeisei = "\x95\xBD\x90\xAC";  // 令和, 平成
constexpr std::string_view kShowa = "\x8F\xBA\x98\x61";                                // 昭和
constexpr std::string_view kFirstYear = "\x8C\xB3";                                    // 元
// 日 月 火 水 木 金 土, Sunday first.
constexpr std::string_view kWeekdays[] = {"\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85",
                                          "\x96\xD8", "\x8B\xE0", "\x93\x79"};

bool Reiwa(const LocalDateTime& t) { return t.year > 2019 || (t.year == 2019 && t.month >= 5); }
// Heisei began on 1989-01-08; a drawing saved before is dated in Showa.
bool Showa(const LocalDateTime& t) { return t.year < 1989 || (t.year == 1989 && t.month == 1 && t.day < 8); }

// Subtracts the year before the era's first: May 2019 gives 2019 - 2018 = 1, April 2019 gives 31,
// and 1989-01-07 gives 64.
int EraYear(const LocalDateTime& t) { return t.year - (Reiwa(t) ? 2018 : Showa(t) ? 1925 : 1988); }

// A number as the pad character asks: a one-digit number gets a "0" or a
// blank before it, or a blank after it.
std::string Padded(int number, char pad) {
    std::string digits = std::to_string(number);
    if (digits.size() != 1) return digits;
    switch (pad) {
        case '=':
        case '%': return "0" + digits;
        case '_':
        case '&': return " " + digits;
        case '$': return digits + " ";
    }
    return digits;
}

std::string DateValue(const Code& code, const LocalDateTime& t) {
    char text[32];
    switch (code.letter) {
        case 'F':
            std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
            return text;
        case 'f': std::snprintf(text, sizeof text, "%04d/%02d/%02d", t.year, t.month, t.day); return text;
        case 'G': return std::string(Reiwa(t) ? kReiwa : Showa(t) ? kShowa : kHeisei);
        case 'w': {
            const std::chrono::year_month_day date{std::chrono::year(t.year), std::chrono::month(t.month),
                                                   std::chrono::day(t.day)};
            // An impossible date has no weekday, so the code is replaced by nothing.
            if (!date.ok()) return {};
            return std::string(kWeekdays[std::chrono::weekday(std::chrono::sys_days(date)).c_encoding()]);
        }
        // 2005 leaves 5, which "=y" prints as "05" and "$y" as "5 ".
        case 'y': return Padded(t.year % 100, code.pad);
        case 'Y': return Padded(EraYear(t), code.pad);
        case 'E': return EraYear(t) == 1 ? std::string(kFirstYear) : Padded(EraYear(t), code.pad);
        case 'm': return Padded(t.month, code.pad);
        case 'd': return Padded(t.day, code.pad);
    }
    return {};
}

// A template because file_clock::to_sys may return a time point of another duration than
// system_clock's own, the only one to_time_t takes.
template <class Duration>
LocalDateTime LocalTimeOf(std::chrono::time_point<std::chrono::system_clock, Duration> time) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(time));
    LocalDateTime local;
    // tm counts years from 1900 and months from 0. If the conversion fails, local keeps its
    // defaults, 0-01-01 00:00.
    if (const std::tm* t = std::localtime(&seconds))
        local = {t->tm_year + 1900, t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min};
    return local;
}

std::string ValueOf(const Code& code, std::string_view path) {
    // For "C:\a\b.jww" the name is "b.jww" and the folders are "C:" and "a", so "&F1" gives "a",
    // "&F2" gives "C:" and "&F3" nothing.
    std::vector<std::string> parts = SplitByCharacters(path, "\\/");
    const std::string name = parts.back();
    parts.pop_back();
    // Empty parts are dropped so that a leading or doubled separator does not count as a folder.
    std::vector<std::string> folders;
    for (auto& part : parts)
        if (!part.empty()) folders.push_back(std::move(part));
    // The extension: from the last dot of the name (a dot is never a trail byte).
    const size_t dot = name.rfind('.');
    // "a.b.jww" gives "a.b"; a name without a dot is its own stem.
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    switch (code.kind) {
        case CodeKind::FullPath: return std::string(path);
        case CodeKind::Folder:
            // The size is compared first, as the unsigned subtraction would wrap around when n
            // exceeds the number of folders.
            return static_cast<size_t>(code.n) <= folders.size() ? folders[folders.size() - code.n] : std::string();
        case CodeKind::Stem: return stem;
        case CodeKind::Name: return name;
        case CodeKind::NamePrefix: return FirstBytes(name, static_cast<size_t>(code.n));
        // Runs of blanks count as one: in "A-1  plan" part 2 is "plan". A part that does not exist
        // gives an empty value.
        case CodeKind::StemPart: {
            std::vector<std::string> words;
            for (auto& word : SplitByCharacters(stem, " "))
                if (!word.empty()) words.push_back(std::move(word));
            return static_cast<size_t>(code.n) <= words.size() ? words[code.n - 1] : std::string();
        }
        case CodeKind::Date: break;
    }
    return {};
}

}  // namespace

PrintFacts PrintFactsOf(std::string sjisPath, const std::filesystem::path& file) {
    std::error_code error;
    // The overload with an error code reports a missing file there instead of throwing.
    const auto written = std::filesystem::last_write_time(file, error);
    return PrintFactsOf(std::move(sjisPath), error ? std::nullopt : std::optional(written));
}

PrintFacts PrintFactsOf(std::string sjisPath, std::optional<std::filesystem::file_time_type> written) {
    PrintFacts facts;
    facts.drawingPath = std::move(sjisPath);
    facts.now = LocalTimeOf(std::chrono::system_clock::now());
    // to_sys is needed because the file clock may count from another epoch than the system clock.
    facts.saved = written ? LocalTimeOf(std::chrono::file_clock::to_sys(*written)) : facts.now;
    return facts;
}

std::optional<std::string> ReplaceFileNameCode(std::string_view text, std::string_view drawingPath) {
    const auto found = OneCode(text);
    // A date code is left alone here, since only the path is known.
    if (!found || found->code.kind == CodeKind::Date) return std::nullopt;
    return Replaced(text, *found, ValueOf(found->code, drawingPath));
}

// The kind of the code picks its source: date codes read facts.saved, the others
// facts.drawingPath.
std::optional<std::string> ReplacePrintTimeCode(std::string_view text, const PrintFacts& facts) {
    const auto found = OneCode(text);
    if (!found) return std::nullopt;
    return Replaced(text, *found,
                    found->code.kind == CodeKind::Date ? DateValue(found->code, facts.saved)
                                                       : ValueOf(found->code, facts.drawingPath));
}
