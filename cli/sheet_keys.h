// --sheets KEY,KEY,...: the sheets a command is given by the keys before the
// ":" of their list lines.
#pragma once

#include <functional>
#include <set>
#include <string>

// The keys named (UTF-8 on the command line) in Shift_JIS. Throws CliError
// for a key without a Shift_JIS form, and then for the first key (in key
// order) that `known` does not know.
std::set<std::string> ChosenSheetKeys(const std::string& option, const std::function<bool(const std::string&)>& known);
