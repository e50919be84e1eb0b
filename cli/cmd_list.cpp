// mulsheet list FILE [--work-dir DIR]
// The sheet list the window shows for a drawing.

#include <cstdio>

#include "cli/app_session.h"
#include "cli/args.h"
#include "cli/commands.h"
#include "common/sjis.h"

namespace {

constexpr OptionDef kListOptions[] = {
    {"work-dir", true},
};

int RunList(const std::vector<std::string>& Args) {
    const ParsedArgs Parsed = ParseArgs(Args, kListOptions);
    if (Parsed.Help) {
        PrintCommandHelp(ListCommand);
        return kExitOk;
    }
    SessionOptions Options = SessionOptionsFrom(Parsed);
    const std::string& File = Options.DrawingArg;
    AppSession Session(Options);
    if (!Session.Start()) throw CliError(kExitError, File + ": not opened");
    for (const auto& Line : Session.Form().SheetList.Items())
        std::printf("%s\n", SjisToUtf8Lossy(Line).c_str());
    std::fflush(stdout);
    const bool Whole = Session.ReadWhole();
    Session.Close();
    return Whole ? kExitOk : kExitPartial;
}

}  // namespace

const CliCommand ListCommand{
    "list",
    "FILE [--work-dir DIR]",
    "list the sheets of a drawing as the window does",
    "  --work-dir DIR  the program's folder: settings file mulsheet.dat, registry file\n"
    "                  registry.reg, JWC_TEMP.TXT, the image folder TEMP and the print\n"
    "                  copies (default: $XDG_STATE_HOME/mulsheet or ~/.local/state/mulsheet)\n"
    "Every sheet line goes to standard output, every status text to standard error.\n"
    "Exit status: 0 read whole, 1 read in part, 2 nothing opened or bad arguments.\n",
    RunList,
};
