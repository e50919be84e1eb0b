#include "app/sheet_file_names.h"

#include <algorithm>
#include <array>
#include <set>

#include "app/file_names.h"
#include "app/texts.h"
#include "common/text_filters.h"

namespace {

constexpr std::string_view kExtension = ".pdf";

// The name's text before sanitizing: the pattern with its tokens replaced.
// Tokens are looked for where a character begins, so that "{" (0x7B) as the
// second byte of a double-byte character never starts one.
std::string Expand(std::string_view pattern, const std::string& stem, const std::string& key, size_t number) {
    const std::string place = std::to_string(number);
    const std::array<std::pair<std::string_view, const std::string*>, 6> tokens{{
        {Texts::SheetPdfTokenDrawing, &stem},
        {"{drawing}", &stem},
        {Texts::SheetPdfTokenSheet, &key},
        {"{sheet}", &key},
        {Texts::SheetPdfTokenNumber, &place},
        {"{n}", &place},
    }};
    std::string name;
    for (size_t i = 0; i < pattern.size();) {
        const auto token = std::find_if(tokens.begin(), tokens.end(),
                                        [&](const auto& t) { return pattern.substr(i).starts_with(t.first); });
        if (token != tokens.end()) {
            name += *token->second;
            i += token->first.size();
        } else {
            const size_t size = SjisCharSize(pattern, i);
            name.append(pattern.substr(i, size));
            i += size;
        }
    }
    return name;
}

void TrimEnd(std::string& name) {
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
}

bool IsDeviceName(std::string_view base) {
    static constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL"};
    const std::string upper = UpperCaseSjis(base);
    if (std::find(std::begin(kDevices), std::end(kDevices), upper) != std::end(kDevices)) return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
           upper[3] <= '9';
}

// A name Windows holds as it is.
std::string Sanitized(const std::string& text) {
    std::string name = ReplaceRefusedInFileName(text, '_');
    if (EndsTorn(name)) name.pop_back();
    TrimEnd(name);
    if (name.empty()) return "_";
    // A device name also names the device before an extension, and with
    // blanks after it ("CON .txt"). A dot is never the second byte of a
    // double-byte character.
    size_t base = std::min(name.find('.'), name.size());
    while (base > 0 && name[base - 1] == ' ') --base;
    if (IsDeviceName(std::string_view(name).substr(0, base))) name.insert(base, "_");
    return name;
}

// The name cut to at most `room` bytes, never inside a character, without
// blanks or dots at its end.
std::string Fitted(const std::string& name, size_t room) {
    size_t end = 0;
    for (size_t i = 0; i < name.size(); i += SjisCharSize(name, i)) {
        if (i + SjisCharSize(name, i) > room) break;
        end = i + SjisCharSize(name, i);
    }
    std::string fitted = name.substr(0, end);
    TrimEnd(fitted);
    return fitted.empty() ? "_" : fitted;
}

}  // namespace

std::vector<std::string> SheetPdfNames(const std::vector<TSheetNaming>& sheets, std::string_view pattern) {
    std::vector<std::string> names;
    names.reserve(sheets.size());
    std::set<std::string> taken;  // upper-cased
    for (size_t at = 0; at < sheets.size(); ++at) {
        const TSheetNaming& sheet = sheets[at];
        const std::string file = ExtractFileName(sheet.DrawingPath);
        const std::string stem = file.substr(0, file.size() - ExtractFileExt(file).size());
        const std::string name = Sanitized(Expand(pattern, stem, sheet.Key, at + 1));
        names.push_back(TakeDistinctName(taken, [&](int n) {
                            const std::string number = n == 1 ? std::string() : "_" + std::to_string(n);
                            return Fitted(name, kMaxSheetPdfNameBytes - kExtension.size() - number.size()) + number +
                                   std::string(kExtension);
                        }).Name);
    }
    return names;
}

std::string_view DefaultSheetPdfPattern() { return Texts::DefaultSheetPdfPattern; }
