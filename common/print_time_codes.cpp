#include "common/print_time_codes.h"

#include <vector>

#include "common/text_filters.h"

namespace {

enum class CodeKind { FullPath, Folder, Stem, Name, NamePrefix, StemPart, Date };

struct Code {
    CodeKind kind;
    size_t length = 0;  // bytes of the code in the text
    int n = 0;          // the digit of the numbered codes
};

bool Digit1To9(std::string_view text, size_t at) { return at < text.size() && text[at] >= '1' && text[at] <= '9'; }

bool StartsAt(std::string_view text, size_t at, std::string_view code) { return text.substr(at, code.size()) == code; }

// The code starting at this character, if any; the longest one wins.
std::optional<Code> CodeAt(std::string_view text, size_t at) {
    if (StartsAt(text, at, "&fs") && Digit1To9(text, at + 3)) return Code{CodeKind::StemPart, 4, text[at + 3] - '0'};
    if (StartsAt(text, at, "&F")) {
        if (Digit1To9(text, at + 2)) return Code{CodeKind::Folder, 3, text[at + 2] - '0'};
        return Code{CodeKind::FullPath, 2};
    }
    if (StartsAt(text, at, "&f")) return Code{CodeKind::Stem, 2};
    if (StartsAt(text, at, "%f")) {
        if (Digit1To9(text, at + 2)) return Code{CodeKind::NamePrefix, 3, text[at + 2] - '0'};
        return Code{CodeKind::Name, 2};
    }
    if (StartsAt(text, at, "=GG") || StartsAt(text, at, "=wa")) return Code{CodeKind::Date, 3};
    if (StartsAt(text, at, "=F") || StartsAt(text, at, "=f")) return Code{CodeKind::Date, 2};
    // Number codes of the date, behind the pad character that chooses how a
    // one-digit number is written.
    constexpr std::string_view kPads = "=_&%$", kNumbers = "yYEmd";
    if (at + 1 < text.size() && kPads.find(text[at]) != std::string_view::npos &&
        kNumbers.find(text[at + 1]) != std::string_view::npos)
        return Code{CodeKind::Date, 2};
    return std::nullopt;
}

// Length of the character starting here: two bytes behind a Shift_JIS lead byte.
size_t CharLength(std::string_view text, size_t at) {
    return LeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Splits at the characters in separators (looked for by characters).
std::vector<std::string> SplitByCharacters(std::string_view text, std::string_view separators) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharLength(text, i);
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
    size_t end = 0;
    while (end < text.size() && end + CharLength(text, end) <= n) end += CharLength(text, end);
    return std::string(text.substr(0, end));
}

std::string ValueOf(const Code& code, std::string_view path) {
    std::vector<std::string> parts = SplitByCharacters(path, "\\/");
    const std::string name = parts.back();
    parts.pop_back();
    std::vector<std::string> folders;
    for (auto& part : parts)
        if (!part.empty()) folders.push_back(std::move(part));
    // The extension: from the last dot of the name (a dot is never a trail byte).
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    switch (code.kind) {
        case CodeKind::FullPath: return std::string(path);
        case CodeKind::Folder:
            return static_cast<size_t>(code.n) <= folders.size() ? folders[folders.size() - code.n] : std::string();
        case CodeKind::Stem: return stem;
        case CodeKind::Name: return name;
        case CodeKind::NamePrefix: return FirstBytes(name, static_cast<size_t>(code.n));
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

std::optional<std::string> ReplaceFileNameCode(std::string_view text, std::string_view drawingPath) {
    std::optional<Code> found;
    size_t foundAt = 0;
    int codes = 0;
    for (size_t i = 0; i < text.size();) {
        if (const auto code = CodeAt(text, i)) {
            if (++codes > 1) return std::nullopt;  // two codes: printed as written
            found = code;
            foundAt = i;
            i += code->length;
            continue;
        }
        i += CharLength(text, i);
    }
    if (!found || found->kind == CodeKind::Date) return std::nullopt;
    return std::string(text.substr(0, foundAt)) + ValueOf(*found, drawingPath) +
           std::string(text.substr(foundAt + found->length));
}
