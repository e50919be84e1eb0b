// File names held as Shift_JIS text: their parts, and the file-system path
// they name. Separators are "\" and "/", found by characters so that the
// second byte of a double-byte character is never one.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// Folder part with its trailing separator; empty when there is none.
std::string ExtractFilePath(const std::string& name);
// Name and extension without the folder.
std::string ExtractFileName(const std::string& name);
// Extension with its dot, as written; empty when there is none.
std::string ExtractFileExt(const std::string& name);
// True when the text holds one of these characters, looked for by Shift_JIS
// characters (the second byte of a double-byte character is never one).
bool HoldsAnyCharacterOf(std::string_view text, std::string_view characters);
// True when the text holds "\", "/" or a double quote.
bool HoldsPathCharacter(const std::string& text);
// The separator this system writes after a folder.
char PathSeparator();
// The folder's name with a separator after it, unless it ends in one
// already (found by characters: 表 ends in the byte of "\" and is no
// separator); empty stays empty.
std::string WithTrailingSeparator(std::string folder);
// The path a Shift_JIS name stands for; nullopt when it has no such path.
std::optional<std::filesystem::path> ToPath(const std::string& name);
bool FileExists(const std::string& name);

// A name kept apart from the names taken so far as Windows compares file
// names (letter case aside, as UpperCaseSjis folds it): named(1) when no
// taken name is the same, else the first of named(2), named(3), ... that is
// none; the name is then taken. `taken` holds the names upper-cased.
// named(n) must differ for every n (the number is part of the name), so the
// search ends after at most taken.size() + 1 names.
struct TDistinctName {
    std::string Name;
    bool Renamed = false;  // a number other than 1 was needed
};
TDistinctName TakeDistinctName(std::set<std::string>& taken, const std::function<std::string(int n)>& named);
