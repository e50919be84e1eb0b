// The program's version as its own version resource holds it (the one
// place it is written down for Mulsheet.exe), and `Mulsheet.exe --version`.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <optional>
#include <string>

// The ProductVersion text of the running program's version resource;
// nullopt when it has none.
std::optional<std::wstring> ProgramVersion();

// True when the command line asks for the version only (--version or -V as
// the first argument): then "Mulsheet <version>" has been written to the
// standard output (the parent's console when the program has none).
bool AnswerVersionQuery(const wchar_t* commandLine);
