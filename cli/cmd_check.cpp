// mulsheet check FILE [--json] [printer options]
// The pre-flight check of a drawing's sheets.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/drawing_sheets.h"
#include "cli/info_json.h"
#include "cli/json_writer.h"
#include "cli/printer_options.h"
#include "cli/set_input.h"
#include "common/number_text.h"
#include "common/sjis.h"
#include "render/check.h"

namespace {

// ParseArgs refuses any name not in this table, so an option read by TakeSet or SheetPrinter has
// to be listed here too.
constexpr OptionDef kCheckOptions[] = {
    {"json", false},
    {"printer-name", true},
    {"printer-caps", true},
    {"set", true},
};

// Numbers of a place or an area: JSON has none for NaN and the infinities,
// and a string would not read as a number, so those are null.
template <std::size_t N>
void Numbers(JsonWriter& w, const std::array<double, N>& values) {
    // The array keeps its length whatever the values: 10 and NaN give [10, null], so a reader can
    // still go by position.
    w.BeginArray();
    for (const double v : values) {
        if (std::isfinite(v))
            w.Value(v);
        else
            w.Null();
    }
    w.EndArray();
}

void BoxField(JsonWriter& w, std::string_view name, const render::Box& b) {
    w.Key(name);
    // An empty box has no meaningful corners, so the field is null instead of an array; the key is
    // written either way.
    if (b.Empty()) {
        w.Null();
        return;
    }
    Numbers(w, std::array<double, 4>{b.x1, b.y1, b.x2, b.y2});
}

// One drawing's object; `drawing` names it in each finding too (in a set).
void WriteDrawingJson(JsonWriter& w, const std::string& file, const HeadlessPrinterCaps& printer, const TDocument& d,
                      const std::vector<render::Finding>& findings, bool drawing) {
    w.BeginObject();
    w.StringField("file", file);
    w.Field("loaded", d.Loaded.ReadWhole);
    WriteLoadFailureJson(w, d.Data->LoadFailure);
    w.Key("printer");
    w.BeginObject();
    w.StringField("name", printer.Name);
    w.Field("dpi", printer.DpiX);
    w.Field("paperWidthMM", d.Sheets.paper.paperWidthMM);
    w.Field("paperHeightMM", d.Sheets.paper.paperHeightMM);
    w.Field("offsetXMM", d.Sheets.paper.offsetXMM);
    w.Field("offsetYMM", d.Sheets.paper.offsetYMM);
    w.Field("pageWidthMM", d.Sheets.paper.pageWidthMM);
    w.Field("pageHeightMM", d.Sheets.paper.pageHeightMM);
    w.EndObject();
    w.Key("sheets");
    w.BeginArray();
    for (size_t i = 0; i < d.Sheets.scan.sheets.size(); ++i) {
        const auto& sheet = d.Sheets.scan.sheets[i];
        // Frames and sheets are parallel lists: frame i belongs to sheet i, so both must have the
        // same length and order.
        const auto& frame = d.Sheets.frames[i];
        w.BeginObject();
        w.StringField("key", SjisToUtf8Lossy(sheet.key));
        w.StringField("line", SjisToUtf8Lossy(sheet.Line()));
        w.Field("scale", frame.scalePercent);
        w.Field("rotation", static_cast<int>(frame.rotation));
        BoxField(w, "frame", frame.paper);
        BoxField(w, "printable", frame.printable);
        w.EndObject();
    }
    w.EndArray();
    w.Key("findings");
    w.BeginArray();
    for (const auto& f : findings) {
        w.BeginObject();
        w.StringField("kind", render::FindingName(f.kind));
        w.Key("sheets");
        w.BeginArray();
        // Keys are held in Shift_JIS while the output is UTF-8, so keys, lines and messages are
        // converted on the way out.
        for (const auto& key : f.sheets) w.String(SjisToUtf8Lossy(key));
        w.EndArray();
        w.Field("count", f.count);
        w.Key("at");
        // A finding without a place still gets its two entries, as nulls; WritePlain leaves the
        // place out instead.
        Numbers(w, std::array<double, 2>{f.at.x, f.at.y});
        w.StringField("message", SjisToUtf8Lossy(f.message));
        if (drawing) w.StringField("drawing", file);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

void WriteJson(const std::string& file, const HeadlessPrinterCaps& printer, const TDocument& d,
               const std::vector<render::Finding>& findings) {
    JsonWriter w(stdout);
    WriteDrawingJson(w, file, printer, d, findings, false);
    // Output is buffered, so a failed write may show only at the flush. Without this test a
    // cut-off object could end with a success status.
    if (!w.Flush()) throw CliError(kExitError, "cannot write to standard output");
}

// A coordinate for people: to the thousandth of a millimetre.
std::string Coordinate(double v) { return FormatGeneral(std::round(v * 1000) / 1000); }

// Each line after `lead` (the drawing's name and ": ", in a set).
void WritePlain(const std::vector<render::Finding>& findings, const std::string& lead = {}) {
    for (const auto& f : findings) {
        // A finding without a place (the drawing read in part, a mark whose
        // place is no number) is told without one.
        const std::string place = std::isfinite(f.at.x) && std::isfinite(f.at.y)
                                      ? " (X" + Coordinate(f.at.x) + " Y" + Coordinate(f.at.y) + ")"
                                      : std::string();
        // The kind is printed by length, which needs no terminating zero. A line reads as lead,
        // kind, message and place, such as "a.jww: empty-sheet: ... (X12.346 Y40)", where 12.3456
        // was rounded to 12.346.
        std::printf("%s%.*s: %s%s\n", lead.c_str(), static_cast<int>(render::FindingName(f.kind).size()),
                    render::FindingName(f.kind).data(), SjisToUtf8Lossy(f.message).c_str(), place.c_str());
    }
    // fflush reports a failure of what was still buffered, ferror one from an earlier printf; both
    // are needed to notice lost lines.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw CliError(kExitError, "cannot write to standard output");
}

// Several drawings: each checked, each finding naming its drawing; with
// --json one object holding every drawing's.
int CheckSet(const ParsedArgs& parsed) {
    // One printer is worked out for the whole set, so every drawing is checked against the same
    // paper and printable area.
    const HeadlessPrinterCaps printer = SheetPrinter(parsed);
    const ImageFolderScope images(std::nullopt);
    TDocuments set;
    LoadDrawingSet(parsed.Positional, printer, images, set);
    const bool json = parsed.Has("json");
    // Receives calls only with --json; the plain way prints directly and leaves it unused.
    JsonWriter w(stdout);
    if (json) {
        w.BeginObject();
        w.Key("drawings");
        w.BeginArray();
    }
    size_t sheetCount = 0, findingCount = 0;
    bool whole = true;
    for (const auto& document : set.All()) {
        const TDocument& d = *document;
        // The name comes from the loaded document, in Shift_JIS, whereas the single-drawing way in
        // RunCheck shows the argument as it was typed.
        const std::string file = SjisToUtf8Lossy(d.Loaded.Path);
        const auto findings = render::CheckDrawing(*d.Data, d.Sheets.scan, d.Sheets.frames);
        if (json)
            WriteDrawingJson(w, file, printer, d, findings, true);
        else
            WritePlain(findings, file + ": ");
        sheetCount += d.Sheets.scan.sheets.size();
        findingCount += findings.size();
        // Once one drawing was read in part this stays false, whatever the later ones give.
        whole = whole && d.Loaded.ReadWhole;
    }
    if (json) {
        w.EndArray();
        w.EndObject();
        if (!w.Flush()) throw CliError(kExitError, "cannot write to standard output");
    } else {
        // The summary goes to standard error so that standard output holds findings alone and can
        // be piped. It has the form "2 drawings, 5 sheets checked, 1 finding".
        std::fprintf(stderr, "mulsheet: %zu drawings, %zu sheet%s checked, %zu finding%s\n", set.Count(), sheetCount,
                     sheetCount == 1 ? "" : "s", findingCount, findingCount == 1 ? "" : "s");
    }
    // No findings is not enough for success: a drawing read in part may hide some, so it gives
    // kExitPartial as well.
    return findingCount == 0 && whole ? kExitOk : kExitPartial;
}

int RunCheck(const std::vector<std::string>& args) {
    ParsedArgs parsed = ParseArgs(args, kCheckOptions);
    // Answered before the arguments are checked, so help works without a drawing.
    if (parsed.Help) {
        PrintCommandHelp(CheckCommand);
        return kExitOk;
    }
    // Has to run before the positional arguments are counted: with --set the command line need not
    // name a FILE, yet the count below decides which way the check goes.
    const auto set = TakeSet(parsed);
    const int partial = set && set->Partial ? kExitPartial : kExitOk;
    // The larger status wins: a clean check gives 0, but a set that was itself partial gives 1, so
    // the result is 1. Errors do not pass through here, since they are thrown as CliError.
    if (parsed.Positional.size() > 1) return std::max(CheckSet(parsed), partial);
    // At most one argument is left at this point, so this can only fail for none, with "missing
    // FILE".
    RequirePositional(parsed, {"FILE"});
    const HeadlessPrinterCaps printer = SheetPrinter(parsed);
    const ImageFolderScope images(std::nullopt);
    const std::string& file = parsed.Positional[0];
    const auto document = LoadDrawingSheets(file, printer, images);
    const TDocument& d = *document;
    const auto findings = render::CheckDrawing(*d.Data, d.Sheets.scan, d.Sheets.frames);
    if (parsed.Has("json")) {
        WriteJson(file, printer, d, findings);
    } else {
        // No lead is passed, since with a single drawing the lines need not say which one they
        // belong to.
        WritePlain(findings);
        std::fprintf(stderr, "mulsheet: %zu sheet%s checked, %zu finding%s\n", d.Sheets.scan.sheets.size(),
                     d.Sheets.scan.sheets.size() == 1 ? "" : "s", findings.size(), findings.size() == 1 ? "" : "s");
    }
    // The same rule as in CheckSet for one drawing, then raised to the set's own status if that is
    // worse.
    return std::max(findings.empty() && d.Loaded.ReadWhole ? kExitOk : kExitPartial, partial);
}

}  // namespace

// Filled by position: name, usage, summary, help text, function. The help macros stand between
// string literals without commas, so all of it joins into one string; a stray comma would shift
// the fields after it. The exit statuses listed in the text have to follow RunCheck and CheckSet
// when those change.
const CliCommand CheckCommand{
    "check",
    "FILE... [--json] [--printer-name NAME] [--printer-caps ...]\n       --set SETFILE [--json] [printer options]",
    "check the sheets of drawings before printing",
    "  --json               one JSON object: the printer, every sheet with its frame\n"
    "                       and printable area, and the findings; of several\n"
    "                       drawings, {\"drawings\": [...]} with one such object each,\n"
    "                       each finding naming its \"drawing\"\n" MULSHEET_SET_OPTION_HELP
        MULSHEET_PRINTER_OPTIONS_HELP
    "Findings: read-in-part (where reading the drawing stopped; the rest is of what\n"
    "was read), duplicate-key (a mark's number was taken and the list renumbered it),\n"
    "mark-ignored (a print-origin text the list leaves out, and why),\n"
    "key-not-a-file-name (a key Windows cannot hold in the copy's file name),\n"
    "copy-name-collision, frames-overlap, cut-by-frame (entities crossing a sheet's\n"
    "printable edge), empty-sheet, outside-every-frame (entities no sheet prints).\n"
    "Without --json, one line per finding on standard output (of several drawings,\n"
    "after the drawing's name and ': ').\n"
    "Exit status: 0 nothing found, 1 something found or the drawing read in part,\n"
    "2 no drawing or bad arguments.\n",
    RunCheck,
};
