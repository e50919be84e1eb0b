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

const CliCommand* const kCommands[] = {
    &InfoCommand,
    &SaveCommand,
    &ListCommand,
    &PrintCommand,
    &PreviewCommand,
    &CheckCommand,
    &ExportCommand,
};

void PrintUsage(std::FILE* Out) {
    std::fputs("usage: mulsheet COMMAND [ARGUMENTS]\n\ncommands:\n", Out);
    for (const CliCommand* Command : kCommands)
        std::fprintf(Out, "  %-7.*s %.*s\n", static_cast<int>(Command->Name.size()),
                     Command->Name.data(), static_cast<int>(Command->Summary.size()),
                     Command->Summary.data());
    std::fputs("\n'mulsheet COMMAND --help' describes a command; 'mulsheet --version' tells\n"
               "the version.\n", Out);
}

const CliCommand* FindCommand(const std::string& Name) {
    for (const CliCommand* Command : kCommands)
        if (Command->Name == Name) return Command;
    return nullptr;
}

}  // namespace

void PrintCommandHelp(const CliCommand& Command) {
    std::printf("usage: mulsheet %.*s %.*s\n%.*s", static_cast<int>(Command.Name.size()),
                Command.Name.data(), static_cast<int>(Command.Usage.size()), Command.Usage.data(),
                static_cast<int>(Command.Details.size()), Command.Details.data());
}

int RunCommandLine(const std::vector<std::string>& Args) {
    if (Args.empty()) {
        PrintUsage(stderr);
        return kExitError;
    }
    if (Args[0] == "--version" || Args[0] == "-V") {
        std::puts("mulsheet " MULSHEET_VERSION_STRING);
        return kExitOk;
    }
    if (Args[0] == "--help" || Args[0] == "-h") {
        PrintUsage(stdout);
        return kExitOk;
    }
    const CliCommand* Command = FindCommand(Args[0]);
    if (!Command) {
        std::fprintf(stderr, "mulsheet: unknown command '%s' (see mulsheet --help)\n",
                     Args[0].c_str());
        return kExitError;
    }
    try {
        return Command->Run(std::vector<std::string>(Args.begin() + 1, Args.end()));
    } catch (const CliError& Error) {
        std::fprintf(stderr, "mulsheet: %s\n", Error.what());
        return Error.Status();
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "mulsheet: %s\n", Error.what());
        return kExitError;
    }
}
