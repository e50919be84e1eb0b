// What the fuzz targets share: a scratch folder of the process (the only
// place a target writes to), whole files in and out, and stopping on a
// broken invariant with a message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// A folder of this process alone, made on first use under /dev/shm (or the
// temporary folder) and removed with everything in it at exit.
const std::filesystem::path& ScratchFolder();
// Removes everything inside the scratch folder, so that no input sees what
// an earlier one left.
void ClearScratch();
// The process treats the scratch folder as its home: HOME, XDG_STATE_HOME
// and TMPDIR point into it and it becomes the current folder, so that
// default folders and relative names all land inside it.
void LiveInScratch();

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadWholeFile(const std::filesystem::path& path);

// Reports a broken invariant of the target (also where standard error has
// been closed) and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fault(const char* target, const std::string& what);
