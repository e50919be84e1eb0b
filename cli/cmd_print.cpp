// mulsheet print FILE [--sheets KEY,KEY,...] [--prefix TEXT] [--suffix TEXT] [--yes]
//   [--keep-copies] [--jwcad PROGRAM] [--printer-name NAME]
//   [--printer-caps DPI,PAPERW,PAPERH,OFFX,OFFY,PAGEW,PAGEH] [--work-dir DIR]
// mulsheet print FILE --direct [--printer-name NAME] [--copies N] [--sheets ...] [--yes] [--wait]
// The print run as the window does it, through Jw_cad or straight to a CUPS printer.

#include <cstdio>
#include <set>

#include "cli/app_session.h"
#include "cli/args.h"
#include "cli/commands.h"
#include "app/print_run.h"
#include "app/run_log.h"
#include "cli/printer_options.h"
#include "cli/set_input.h"
#include "cli/sheet_keys.h"
#include "common/sjis.h"

namespace {

// Prints chosen sheets through Jw_cad or, with --direct, as one job to a CUPS printer. RunPrint
// checks the options, fills SessionOptions, starts an AppSession and shapes its print request: the
// way of printing first, then the sheets. Values come from the saved settings, then the set, then
// the command line, each over the one before. After the run the history decides success;
// WaitForJobs may follow the sent jobs, and the session is closed before started programs are
// waited for.
constexpr OptionDef kPrintOptions[] = {
    {"sheets", true},       {"prefix", true},    {"suffix", true},       {"yes", false},
    {"keep-copies", false}, {"jwcad", true},     {"printer-name", true}, {"printer-caps", true},
    {"work-dir", true},     {"in-order", false}, {"wait-limit", true},   {"failed-only", false},
    {"direct", false},      {"copies", true},    {"wait", false},        {"set", true},
};

// Options that only the Jw_cad way has a use for.
constexpr const char* kJwCadOnly[] = {"prefix", "suffix", "in-order", "wait-limit", "keep-copies", "jwcad"};

// Turns an option's text into a number or throws with the option's name; with least 1, as for
// --copies, 0 is refused and 1 passes.
int WholeNumber(const std::string& option, const std::string& text, int least) {
    const auto value = WholeNumberOf(text);
    if (!value || *value < least)
        throw CliError(kExitError, "--" + option + ": a whole number of at least " + std::to_string(least));
    return *value;
}

// Waits for the jobs the run sent until CUPS says how each ended; true when
// every one completed. Ctrl+C ends the wait.
bool WaitForJobs(HeadlessBackend& backend) {
    // Stays true when no job was sent; one job that does not complete makes it false, but the
    // others are still followed.
    bool completed = true;
    for (const int id : backend.PagePrinter.SentJobs()) {
        // EscapeHeld is how Ctrl+C arrives here, so the keyboard must still be armed while this
        // waits.
        const auto end = backend.PagePrinter.WaitForJob(
            id, [&] { return backend.Keyboard.EscapeHeld(); },
            [&](const std::string&) { std::fprintf(stderr, "mulsheet: job %d waits: the printer is stopped\n", id); });
        const char* said = "";
        switch (end) {
            // This continue belongs to the for loop: a completed job skips the message and the
            // false below.
            case CupsPagePrinter::JobEnd::Completed: continue;
            case CupsPagePrinter::JobEnd::Cancelled: said = "was cancelled"; break;
            case CupsPagePrinter::JobEnd::Aborted: said = "was aborted by the printer"; break;
            case CupsPagePrinter::JobEnd::WaitStopped: said = "is not done; stopped waiting"; break;
            case CupsPagePrinter::JobEnd::Unknown: said = "cannot be followed"; break;
        }
        std::fprintf(stderr, "mulsheet: job %d %s\n", id, said);
        completed = false;
    }
    return completed;
}

// Throws instead of replacing characters, so that a copy's name or a program path is not silently
// changed.
std::string ToSjis(const std::string& option, const std::string& utf8) {
    const auto sjis = Utf8ToSjis(utf8);
    if (!sjis) throw CliError(kExitError, "--" + option + ": cannot be written in Shift_JIS");
    return *sjis;
}

int RunPrint(const std::vector<std::string>& args) {
    ParsedArgs parsed = ParseArgs(args, kPrintOptions);
    if (parsed.Help) {
        PrintCommandHelp(PrintCommand);
        return kExitOk;
    }
    auto set = TakeSet(parsed);
    // A set prints its own way, unless the command line says otherwise.
    const TSetWay* setWay = set ? &set->Set.Way : nullptr;
    // A set saved for PDF output has no way of printing to follow. With --direct on the command
    // line the way is settled, and the set gives just its drawings, sheets and copies.
    if (setWay && (setWay->Kind == TSetWayKind::PdfFile || setWay->Kind == TSetWayKind::PdfPerSheet) &&
        !parsed.Has("direct"))
        throw CliError(kExitError, set->Arg + ": the set is saved as PDF files: 'mulsheet export --set' writes them");
    // Either the option or the set can choose the direct way, so the checks below also refuse
    // options such as --prefix beside a set saved for direct printing.
    const bool direct = parsed.Has("direct") || (setWay && setWay->Kind == TSetWayKind::PrinterJob);
    for (const char* option : kJwCadOnly)
        if (direct && parsed.Has(option))
            throw CliError(kExitError,
                           std::string("--") + option + " is for printing through Jw_cad, not with --direct");
    for (const char* option : {"copies", "wait"})
        if (!direct && parsed.Has(option)) throw CliError(kExitError, std::string("--") + option + " needs --direct");
    SessionOptions options = SessionOptionsFrom(parsed);
    // The log names the drawing by its full path, so that --failed-only
    // finds its runs from any folder.
    options.DrawingArg = std::filesystem::absolute(ArgPath(options.DrawingArg)).string();
    for (auto& more : options.MoreDrawingArgs) more = std::filesystem::absolute(ArgPath(more)).string();
    // Refers to the path made absolute above, so the message for a drawing that was not opened
    // shows the full path.
    const std::string& file = options.DrawingArg;
    if (parsed.Has("failed-only") && parsed.Has("sheets"))
        throw CliError(kExitError, "--failed-only and --sheets cannot be given together");
    std::optional<int> waitLimit;
    // Needs --in-order on the command line itself; a set that prints in order is not enough for
    // this check.
    if (const auto* limit = parsed.Get("wait-limit")) {
        const auto seconds = WholeNumberOf(*limit);
        if (!seconds || *seconds <= 0) throw CliError(kExitError, "--wait-limit: a whole number of seconds above 0");
        if (!parsed.Has("in-order")) throw CliError(kExitError, "--wait-limit needs --in-order");
        waitLimit = *seconds;
    }
    // The command line goes before the set, and the set before the default of 1.
    const int copies =
        parsed.Get("copies") ? WholeNumber("copies", *parsed.Get("copies"), 1) : (setWay ? setWay->Copies : 1);
    options.Printer = PrinterFromOptions(parsed);
    if (direct) {
        // The sheets are framed on the paper of the printer that prints
        // them: the CUPS destination's own, unless --printer-caps says.
        // A named destination was asked already, unless --printer-caps
        // took the place of its paper.
        const auto* name = parsed.Get("printer-name");
        std::string why;
        // With a name and no --printer-caps, the printer found above is used again. Otherwise CUPS
        // is asked, with an empty name when none was given, even if --printer-caps fixes the
        // paper, since the job still needs a destination.
        const auto destination =
            name && !parsed.Get("printer-caps") ? options.Printer : QueryCupsPrinter(name ? *name : "", &why);
        if (!destination) throw CliError(kExitPartial, "no printer" + (name ? " '" + *name + "'" : "") + ": " + why);
        // Must come before the name is set: without --printer-caps this fills options.Printer.
        // With it the given paper stays and just the name is taken from the destination.
        if (!parsed.Get("printer-caps")) options.Printer = *destination;
        options.Printer->Name = destination->Name;
        options.PageDestination = destination->Name;
        options.PageCopies = copies;
    }
    options.Dialogs = parsed.Has("yes") ? HeadlessDialogMode::AlwaysYes : HeadlessDialogMode::Terminal;
    if (const auto* program = parsed.Get("jwcad")) {
        // Quoted, as an open command with a blank in its path is registered.
        const auto absolute = std::filesystem::absolute(ArgPath(*program)).string();
        // For /opt/my cad/jw this gives "/opt/my cad/jw" "%1", where %1 stands for the file to
        // open. The path is made absolute so that it does not depend on the current folder.
        options.OpenCommand = "\"" + ToSjis("jwcad", absolute) + "\" \"%1\"";
    }
    // Optional, so that an empty text given on purpose can clear the saved prefix or suffix, while
    // an option left out keeps it.
    std::optional<std::string> prefix, suffix;
    if (const auto* text = parsed.Get("prefix")) prefix = ToSjis("prefix", *text);
    if (const auto* text = parsed.Get("suffix")) suffix = ToSjis("suffix", *text);

    AppSession session(options);
    auto& backend = session.Backend();
    // Ctrl+C stands for ESC held, from the run to the end of closing: it
    // stops the run, or closing's short wait for Jw_cads still running.
    backend.Keyboard.Arm();
    // Disarms on each way out, also when Start fails and throws. Declared after the session, it is
    // destroyed first, while the backend that owns the keyboard still exists.
    struct DisarmAtEnd {
        HeadlessKeyboard& Keyboard;
        ~DisarmAtEnd() { Keyboard.Disarm(); }
    } Disarm{backend.Keyboard};
    if (!session.Start()) throw CliError(kExitError, file + ": not opened");
    TProgram& program = session.Program();
    // The options of this run go into its request; the saved settings are
    // never changed by them.
    TPrintRequest request = session.PrintRequest();
    // Replaces the saved way of printing, so the Jw_cad block below is passed over for a direct
    // run.
    if (direct) request.Way = TPrinterJobWay{.Copies = copies};
    // Empty when the request's way is not Jw_cad's.
    if (auto* jwCad = request.Way.As<TJwCadWay>()) {
        // The set's four values go in first as a group, so that the command line options after
        // them can replace single ones.
        if (setWay) {
            jwCad->Prefix = setWay->Prefix;
            jwCad->Suffix = setWay->Suffix;
            jwCad->InOrder = setWay->InOrder;
            jwCad->WaitLimitSeconds = setWay->WaitLimitSeconds;
        }
        if (prefix) jwCad->Prefix = *prefix;
        if (suffix) jwCad->Suffix = *suffix;
        // The option can turn the order on but not off: without it, the value from the set or the
        // saved settings stands.
        jwCad->InOrder = parsed.Has("in-order") || jwCad->InOrder;
        if (waitLimit) jwCad->WaitLimitSeconds = *waitLimit;
    }
    // All sheets when neither --failed-only nor --sheets chooses, nor a set.
    if (set && !parsed.Has("failed-only") && !parsed.Has("sheets"))
        request.Chosen = SetChosenSheets(*set, request.Sheets);
    if (parsed.Has("failed-only")) {
        // If the log's name cannot be turned into a path, the loop below stops at once and lastRun
        // stays empty.
        const auto log = SjisToPath(program.RunLogName());
        // Each drawing's last logged run: a set retries what each left.
        std::vector<TSheetResult> lastRun;
        for (const auto& drawing : session.Drawings().All()) {
            if (!log) break;
            auto run = LastRunOfDrawing(*log, drawing->Loaded.Path);
            lastRun.insert(lastRun.end(), run.begin(), run.end());
        }
        // Works on the request built so far, so the way of printing set above carries over to the
        // retry. No value means that nothing is left to print, which counts as success.
        const auto retry = RetryRequest(request, lastRun);
        if (!retry) {
            std::fputs(session.Drawings().Count() > 1
                           ? "mulsheet: the last logged runs of these drawings left no sheet unprinted\n"
                           : "mulsheet: the last logged run of this drawing left no sheet unprinted\n",
                       stderr);
            session.Close();
            return kExitOk;
        }
        request = *retry;
    }
    // With several drawings a key may be written NAME:KEY, which ChosenSetSheets sorts out. The
    // variable declared here is also in scope in the else branch, which takes plain keys of one
    // drawing.
    if (const auto* sheets = parsed.Get("sheets"); sheets && session.Drawings().Count() > 1) {
        request.Chosen = ChosenSetSheets(*sheets, request.Sheets);
    } else if (sheets) {
        // A key counts as known if looking it up alone finds at least one sheet in the request.
        const auto wanted = ChosenSheetKeys(
            *sheets, [&](const std::string& key) { return !SheetsWithKeys(request.Sheets, {key}).empty(); });
        request.Chosen = SheetsWithKeys(request.Sheets, wanted);
    }

    // Has to come before Print, so that the run's copies are already marked to be kept when
    // closing would delete them.
    if (parsed.Has("keep-copies")) program.Printing().Copies().KeepAll();
    session.Print(request);
    const TPrintHistory& history = program.Printing().History();
    // A run that was stopped has not finished, and a finished one may hold failed sheets, so both
    // are checked.
    bool complete = history.Outcome() == TPrintHistory::TOutcome::Finished && history.Failures() == 0;
    // Jobs are followed only after a complete run; its result then replaces complete, so a job
    // cancelled at the printer gives exit status 1.
    if (complete && parsed.Has("wait")) complete = WaitForJobs(backend);
    // The command ends with its run: closing deletes the copies of the
    // Jw_cads that have ended and leaves those still running, saying so.
    session.Close();
    // Kept in a variable of its own so that the wait takes place even if the run was not complete;
    // inside the return expression it could be skipped.
    const bool ended = backend.Shell.WaitAll();
    if (!ended) std::fputs("mulsheet: a started program ended with an error\n", stderr);
    return complete && ended && !(set && set->Partial) ? kExitOk : kExitPartial;
}

}  // namespace

// RunPrint refers to this object for its help before this definition, so name and type must match
// the earlier declaration. The defaults in the text, such as 1 copy, repeat values in the code and
// have to be changed together with them.
const CliCommand PrintCommand{
    "print",
    "FILE... [--sheets KEY,KEY,...] [--prefix TEXT] [--suffix TEXT] [--yes] [--keep-copies]\n"
    "       [--jwcad PROGRAM] [--printer-name NAME]\n"
    "       [--printer-caps DPI,PAPERW,PAPERH,OFFX,OFFY,PAGEW,PAGEH] [--work-dir DIR]\n"
    "       [--in-order [--wait-limit SECONDS]] [--failed-only]\n"
    "       FILE... --direct [--printer-name NAME] [--copies N] [--sheets KEY,...] [--yes] [--wait]\n"
    "       --set SETFILE [any of the above]",
    "print sheets of drawings through Jw_cad as the window does, or straight to a printer",
    "  --sheets KEYS    the sheets to print, by the key before the ':' of their line\n"
    "                   (default: all); of several drawings KEY chooses it in each\n"
    "                   drawing that has it, NAME:KEY in the drawing whose file name\n"
    "                   is NAME (with or without .jww)\n"
    "  --set SETFILE    the drawings of a print set file in its order, the sheets it\n"
    "                   chose and its way of printing (Jw_cad with its prefix,\n"
    "                   suffix, order and wait, or direct with its copies); options\n"
    "                   given here take the place of the set's\n"
    "  --prefix TEXT    prefix of the copies' names for this run (default: the saved\n"
    "                   one, ZTEMP; the saved one is kept)\n"
    "  --suffix TEXT    suffix of the copies' names for this run (default: the saved one)\n"
    "  --yes            do not ask before printing\n"
    "  --keep-copies    leave this run's copies in the work folder (later runs never\n"
    "                   delete copies they did not write)\n"
    "  --jwcad PROGRAM  Jw_cad for this run (default: the open command in registry.reg,\n"
    "                   else C:\\JWW\\Jw_win.exe through wine)\n"
    "  --printer-name NAME  the CUPS printer NAME: the sheets are framed on its own\n"
    "                   paper, margins and default orientation (a printer CUPS does\n"
    "                   not know, or no CUPS server: exit 1, nothing printed)\n"
    "  --printer-caps ...  the printer's paper in dots, as for 'mulsheet check', in\n"
    "                   place of the named one's (default: the CUPS default printer,\n"
    "                   else A4 portrait at 600 dpi)\n"
    "  --work-dir DIR   the program's folder (see 'mulsheet list --help')\n"
    "  --in-order       start Jw_cad for one sheet, wait until it has ended, then go\n"
    "                   on: the sheets leave the printer in list order\n"
    "  --wait-limit S   with --in-order: a Jw_cad still running after S seconds is\n"
    "                   left running and the run goes on (default: the saved one, 120)\n"
    "  --failed-only    print the sheets that did not print in the last run of this\n"
    "                   drawing logged in the work folder's Mulsheet.log\n"
    "  --direct         print without Jw_cad: the sheets drawn as 'export' draws them,\n"
    "                   one page each, sent as one job to the CUPS destination\n"
    "                   --printer-name names (default: the default destination), framed\n"
    "                   on its paper (or --printer-caps); not with --prefix, --suffix,\n"
    "                   --in-order, --wait-limit, --keep-copies or --jwcad\n"
    "  --copies N       with --direct: copies of the job (default 1)\n"
    "  --wait           with --direct: wait until CUPS reports the job completed,\n"
    "                   cancelled or aborted (Ctrl+C ends the wait); exit 0 only when\n"
    "                   completed\n"
    "Every run is logged in Mulsheet.log in the work folder.\n"
    "Ctrl+C during the run stops it before the next sheet, as ESC does.\n"
    "Exit status: 0 every selected sheet written and started, 1 otherwise, 2 nothing\n"
    "opened or bad arguments.\n",
    RunPrint,
};
