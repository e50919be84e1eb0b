// Splitting a Windows command line into arguments, by the rules of
// CommandLineToArgvW for the arguments after the program name:
// - blanks and tabs outside double quotes separate arguments;
// - a double quote switches quoting on or off and is removed;
// - inside quotes, two quotes in a row close the quoting and give one literal
//   quote (three in a row give a quote and stay open, and so on);
// - 2n backslashes before a quote give n backslashes and the quote works as
//   above; 2n+1 backslashes before a quote give n backslashes and a literal
//   quote; backslashes not before a quote are kept as they are;
// - "" is an empty argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitCommandLine(std::string_view line);
