// The commands of the `mulsheet` tool. Each lives in a file of its own
// (cmd_NAME.cpp) and is listed in the table of command_line.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CliCommand {
    std::string_view Name;
    std::string_view Usage;    // arguments after the command name
    std::string_view Summary;  // one line for the general help
    std::string_view Details;  // further lines for the command's own help
    // Runs with the arguments after the command name; returns the exit status.
    // May throw CliError.
    int (*Run)(const std::vector<std::string>& Args);
};

extern const CliCommand InfoCommand;
extern const CliCommand SaveCommand;
extern const CliCommand ListCommand;
extern const CliCommand PrintCommand;
extern const CliCommand PreviewCommand;
extern const CliCommand CheckCommand;
extern const CliCommand ExportCommand;

// Runs the command line given after the program's name; returns the exit
// status. Nothing is thrown out of it.
int RunCommandLine(const std::vector<std::string>& Args);

// Prints "usage: mulsheet NAME USAGE" and the details to standard output.
void PrintCommandHelp(const CliCommand& Command);
