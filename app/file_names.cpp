/*
 * Splits, tests and builds file names. Folder and name part are both cut at LastSeparator, so
 * joined they give back the input, and the extension and trailing-separator functions build on
 * that cut. ToPath turns a name into a path for file-system queries, while TakeDistinctName works
 * on the caller's set alone.
 */
#include "app/file_names.h"

#include <system_error>

#include "common/number_text.h"
#include "common/text_filters.h"
#include "common/sjis.h"

namespace {
// Position of the last separator, or npos.
size_t LastSeparator(const std::string& name) {
    size_t last = std::string::npos;
    for (size_t i = 0; i < name.size(); i += SjisCharSize(name, i)) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A colon separates only as the second byte, after a drive letter: "C:plan.jww" splits
        // into "C:" and "plan.jww".
        if (!LeadByte(c) && (c == '\\' || c == '/' || (c == ':' && i == 1))) last = i;
    }
    return last;
}
}  // namespace

std::string ExtractFilePath(const std::string& name) {
    const size_t at = LastSeparator(name);
    return at == std::string::npos ? std::string() : name.substr(0, at + 1);
}

std::string ExtractFileName(const std::string& name) {
    const size_t at = LastSeparator(name);
    return at == std::string::npos ? name : name.substr(at + 1);
}

std::string ExtractFileExt(const std::string& name) {
    const std::string file = ExtractFileName(name);
    size_t dot = std::string::npos;
    // The last dot of the name part counts: "a.b.jww" gives ".jww", and a dot in a folder's name
    // is not seen.
    for (size_t i = 0; i < file.size(); i += SjisCharSize(file, i))
        if (file[i] == '.') dot = i;
    return dot == std::string::npos ? std::string() : file.substr(dot);
}

bool HoldsAnyCharacterOf(std::string_view text, std::string_view characters) {
    for (size_t i = 0; i < text.size(); i += SjisCharSize(text, i)) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!LeadByte(c) && characters.find(static_cast<char>(c)) != std::string_view::npos) return true;
    }
    return false;
}

bool HoldsPathCharacter(const std::string& text) { return HoldsAnyCharacterOf(text, "\\/\""); }

char PathSeparator() { return static_cast<char>(std::filesystem::path::preferred_separator); }

std::string WithTrailingSeparator(std::string folder) {
    // An empty name part means the text already ends in a separator: "C:\jobs" gets one,
    // "C:\jobs\" and "C:" do not.
    if (!folder.empty() && !ExtractFileName(folder).empty()) folder += PathSeparator();
    return folder;
}

std::optional<std::filesystem::path> ToPath(const std::string& name) {
    if (name.empty()) return std::nullopt;
    return SjisToPath(name);
}

bool FileExists(const std::string& name) {
    const auto path = ToPath(name);
    std::error_code error;
    return path && std::filesystem::is_regular_file(*path, error);
}

TDistinctName TakeDistinctName(std::set<std::string>& taken, const std::function<std::string(int n)>& named) {
    TDistinctName distinct{named(1)};
    // The insert both tests and takes the name. With "A1" taken, named(1) = "a1" folds to the same
    // text and is refused, so named(2) is tried next.
    for (int n = 2; !taken.insert(UpperCaseSjis(distinct.Name)).second; ++n) {
        distinct.Name = named(n);
        distinct.Renamed = true;
    }
    return distinct;
}
