// Replacing a file only once its new contents are complete.
#pragma once

#include <filesystem>
#include <string_view>

// A fresh name beside target for writing the new contents.
std::filesystem::path TemporarySibling(const std::filesystem::path& target);
// Moves the finished file over target; false when that fails (from is then
// left in place for the caller to remove).
bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& target);
// Writes bytes to a temporary sibling and moves it over target; on any
// failure target is left as it was and no temporary file remains.
bool WriteFileReplacing(const std::filesystem::path& target, std::string_view bytes);
