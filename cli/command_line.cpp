// The `mulsheet` command line without the process around it: picks the
// command named by the first argument and runs it. Used by main() and by the
// command line's fuzz target.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/commands.h"
#include "mulsheet_version.h"

namespace {

// The general help lists the commands in this order, and FindCommand searches the same table, so a
// command missing here can neither be run nor found in the help.
const CliCommand* const kCommands[] = {
    &InfoCommand, &SaveCommand, &ListCommand, &PrintCommand, &PreviewCommand, &CheckCommand, &ExportCommand,
};

void PrintUsage(std::FILE* out) {
    std::fputs("usage: mulsheet COMMAND [ARGUMENTS]\n\ncommands:\n", out);
    // Name and Summary are string_views, which need not end in a null, so each is printed with its
    // length as precision. Names are padded to seven columns: "save" gets three spaces after it,
    // and a name longer than seven would push its summary out of line.
    for (const CliCommand* command : kCommands)
        std::fprintf(out, "  %-7.*s %.*s\n", static_cast<int>(command->Name.size()), command->Name.data(),
                     static_cast<int>(command->Summary.size()), command->Summary.data());
    std::fputs(
        "\n'mulsheet COMMAND --help' describes a command; 'mulsheet --version' tells\n"
        "the version.\n",
        out);
}

const CliCommand* FindCommand(const std::string& name) {
    for (const CliCommand* command : kCommands)
        if (command->Name == name) return command;
    return nullptr;
}

}  // namespace

void PrintCommandHelp(const CliCommand& command) {
    std::printf("usage: mulsheet %.*s %.*s\n%.*s", static_cast<int>(command.Name.size()), command.Name.data(),
                static_cast<int>(command.Usage.size()), command.Usage.data(), static_cast<int>(command.Details.size()),
                command.Details.data());
}

int RunCommandLine(const std::vector<std::string>& args) {
    if (args.empty()) {
        PrintUsage(stderr);
        return kExitError;
    }
    // The tool's own options count only as the first argument. In "mulsheet save IN OUT --version
    // 700" the first argument is "save", so --version goes to that command and means a format
    // version there.
    if (args[0] == "--version" || args[0] == "-V") {
        std::puts("mulsheet " MULSHEET_VERSION_STRING);
        return kExitOk;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        PrintUsage(stdout);
        return kExitOk;
    }
    const CliCommand* command = FindCommand(args[0]);
    if (!command) {
        std::fprintf(stderr, "mulsheet: unknown command '%s' (see mulsheet --help)\n", args[0].c_str());
        return kExitError;
    }
    // Handlers are tried in order, so CliError comes first to keep the status it carries; any
    // other standard exception ends with kExitError.
    try {
        return command->Run(std::vector<std::string>(args.begin() + 1, args.end()));
    } catch (const CliError& error) {
        std::fprintf(stderr, "mulsheet: %s\n", error.what());
        return error.Status();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mulsheet: %s\n", error.what());
        return kExitError;
    }
}
