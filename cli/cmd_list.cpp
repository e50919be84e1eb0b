// mulsheet list FILE [--work-dir DIR]
// The sheet list the window shows for a drawing.

#include <cstdio>

#include "cli/app_session.h"
#include "cli/args.h"
#include "cli/commands.h"
#include "cli/set_input.h"
#include "common/sjis.h"

namespace {

constexpr OptionDef kListOptions[] = {
    {"work-dir", true},
    {"set", true},
};

int RunList(const std::vector<std::string>& args) {
    ParsedArgs parsed = ParseArgs(args, kListOptions);
    if (parsed.Help) {
        PrintCommandHelp(ListCommand);
        return kExitOk;
    }
    const auto set = TakeSet(parsed);
    SessionOptions options = SessionOptionsFrom(parsed);
    const std::string& file = options.DrawingArg;
    AppSession session(options);
    if (!session.Start()) throw CliError(kExitError, file + ": not opened");
    // The lines the window's list shows, formatted from the drawing's sheets;
    // of several drawings, each drawing's name before its lines, a blank
    // line between drawings (as ls lists folders).
    const auto& drawings = session.Drawings().All();
    for (size_t i = 0; i < drawings.size(); ++i) {
        if (drawings.size() > 1)
            std::printf("%s%s:\n", i > 0 ? "\n" : "", SjisToUtf8Lossy(drawings[i]->Loaded.Path).c_str());
        for (const auto& line : drawings[i]->Lines()) std::printf("%s\n", SjisToUtf8Lossy(line).c_str());
    }
    std::fflush(stdout);
    const bool whole = session.ReadWhole();
    session.Close();
    return whole && !(set && set->Partial) ? kExitOk : kExitPartial;
}

}  // namespace

const CliCommand ListCommand{
    "list",
    "FILE... [--work-dir DIR]\n       --set SETFILE [--work-dir DIR]",
    "list the sheets of drawings as the window does",
    MULSHEET_SET_OPTION_HELP
    "  --work-dir DIR  the program's folder: settings file mulsheet.dat, registry file\n"
    "                  registry.reg, JWC_TEMP.TXT, the image folder TEMP and the print\n"
    "                  copies (default: $XDG_STATE_HOME/mulsheet or ~/.local/state/mulsheet)\n"
    "Every sheet line goes to standard output, every status text to standard error.\n"
    "Of several drawings, each drawing's name and ':' come before its lines, and a\n"
    "blank line between drawings.\n"
    "Exit status: 0 read whole, 1 read in part, 2 nothing opened or bad arguments.\n",
    RunList,
};
