// Jw_cad's program taken from the command Windows runs to open a drawing.
#pragma once

#include <functional>
#include <string>

// The program of a command line, read as Windows reads it: a path that
// starts with a double quote ends at the closing quote; an unquoted one ends
// at the first blank before which the text names an existing file, else at
// the first blank (all of it when there is none). Leading blanks are skipped.
std::string ProgramOfCommand(const std::string& command, const std::function<bool(const std::string&)>& isFile);
