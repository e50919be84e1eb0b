// --sheets KEY,KEY,...: the sheets a command is given by the keys before the
// ":" of their list lines.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/print_sheet.h"

// The keys named (UTF-8 on the command line) in Shift_JIS. Throws CliError
// for a key without a Shift_JIS form, and then for the first key (in key
// order) that `known` does not know.
std::set<std::string> ChosenSheetKeys(const std::string& option, const std::function<bool(const std::string&)>& known);

// --sheets of a set of drawings: each item a key, chosen in every drawing
// that has it, or NAME:KEY, chosen in the drawing whose file name (with or
// without its extension) is NAME. The places in `sheets` chosen, in their
// order. Throws CliError for an item without a Shift_JIS form or one that
// names no sheet.
std::vector<int> ChosenSetSheets(const std::string& option, const std::vector<TPrintSheet>& sheets);
