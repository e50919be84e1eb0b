// File names held as Shift_JIS text: their parts, and the file-system path
// they name. Separators are "\" and "/", found by characters so that the
// second byte of a double-byte character is never one.
#pragma once

#include <filesystem>
#include <optional>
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
// The path a Shift_JIS name stands for; nullopt when it has no such path.
std::optional<std::filesystem::path> ToPath(const std::string& name);
bool FileExists(const std::string& name);
