// mulsheet export FILE -o OUT.pdf [--sheets KEY,...] [printer options]
// One PDF page per sheet, drawn without Jw_cad.

#include <cstdio>
#include <set>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/drawing_sheets.h"
#include "cli/printer_options.h"
#include "common/sjis.h"
#include "render/build.h"
#include "render/cairo/cairo_output.h"
#include "render/page_pipeline.h"
#include "render/visible.h"

namespace {

constexpr OptionDef kExportOptions[] = {
    {"output", true}, {"o", true}, {"sheets", true}, {"printer-name", true}, {"printer-caps", true},
};

// The sheets to export, in list order.
std::vector<size_t> Selected(const ParsedArgs& parsed, const sheets::SheetScan& scan) {
    std::vector<size_t> chosen;
    const std::string* keys = parsed.Get("sheets");
    if (!keys) {
        for (size_t i = 0; i < scan.sheets.size(); ++i) chosen.push_back(i);
        return chosen;
    }
    std::set<std::string> wanted;
    for (const auto& key : SplitCommas(*keys)) {
        const auto sjis = Utf8ToSjis(key);
        if (!sjis) throw CliError(kExitError, "--sheets: cannot be written in Shift_JIS");
        wanted.insert(*sjis);
    }
    std::set<std::string> found;
    for (size_t i = 0; i < scan.sheets.size(); ++i) {
        if (!wanted.count(scan.sheets[i].key)) continue;
        chosen.push_back(i);
        found.insert(scan.sheets[i].key);
    }
    for (const auto& key : wanted)
        if (!found.count(key)) throw CliError(kExitError, "--sheets: no sheet " + SjisToUtf8Lossy(key));
    return chosen;
}

int RunExport(const std::vector<std::string>& Args) {
    const ParsedArgs Parsed = ParseArgs(Args, kExportOptions);
    if (Parsed.Help) {
        PrintCommandHelp(ExportCommand);
        return kExitOk;
    }
    RequirePositional(Parsed, {"FILE"});
    const std::string* Out = Parsed.Get("output") ? Parsed.Get("output") : Parsed.Get("o");
    if (!Out || Out->empty()) throw CliError(kExitError, "-o OUT.pdf is needed");
    if (render::OutputFormatOf(ArgPath(*Out)) != render::OutputFormat::Pdf)
        throw CliError(kExitError, *Out + ": the name must end in .pdf");
    const HeadlessPrinterCaps Printer = SheetPrinter(Parsed);

    const ImageFolderScope Images(std::nullopt);
    DrawingSheets D = LoadDrawingSheets(Parsed.Positional[0], Printer, Images, /*withList=*/false);
    const sheets::SheetSet& Set = D.sheets;
    // Pages of sheets draw from the whole list; a drawing without sheets
    // goes on one page, of which only what shows is built.
    render::Box Bounds;
    bool Truncated = false;
    if (!Set.scan.sheets.empty()) {
        D.list = render::BuildDisplayList(*D.drawing, D.build);
        Bounds = D.list.bounds;
        Truncated = D.list.truncated;
    } else {
        Bounds = render::DrawingBounds(*D.drawing, D.build, &Truncated);
    }
    if (Truncated) WarnBlocksLeftOut(Parsed.Positional[0]);
    if (!(Set.paper.paperWidthMM > 0) || !(Set.paper.paperHeightMM > 0))
        throw CliError(kExitError, "the printer gives no paper size");
    const std::vector<size_t> Chosen = Selected(Parsed, Set.scan);
    if (Chosen.empty())
        std::fprintf(stderr, "mulsheet: %s: no print-origin marks; the whole drawing goes on one page\n",
                     Parsed.Positional[0].c_str());

    render::PdfDocument Pdf(ArgPath(*Out), [&](std::string_view Name) { return D.drawing->Images.CarriedFile(Name); });
    std::string Error;
    if (!Pdf.IsOpen(Error)) throw CliError(kExitPartial, *Out + ": cannot be written: " + Error);
    Progress Shown("exporting");
    render::PageRun Run{Pdf, [&](double Share) { return Shown(Share); }, {}};
    render::PagesDone Done;
    if (Chosen.empty()) {
        // The list is at hand only where there are sheets (none chosen).
        Done = render::DrawWholeDrawingPage(*D.drawing, D.build, Set.scan.sheets.empty() ? nullptr : &D.list, Bounds,
                                            Set.paper, Run);
    } else {
        Run.pageEnded = [&](size_t Page, bool Drawn) {
            if (!Drawn)
                std::fprintf(stderr, "mulsheet: sheet %s: the page could not be drawn\n",
                             SjisToUtf8Lossy(Set.scan.sheets[Chosen[Page]].key).c_str());
        };
        Done = render::DrawSheetPages(D.list, Set.frames, Chosen, Run);
    }
    if (!Pdf.Close(Error)) throw CliError(kExitPartial, *Out + ": cannot be written: " + Error);
    return D.whole && Done.failed == 0 ? kExitOk : kExitPartial;
}

}  // namespace

const CliCommand ExportCommand{
    "export",
    "FILE -o OUT.pdf [--sheets KEY,KEY,...] [--printer-name NAME] [--printer-caps ...]",
    "write sheets of a drawing to a PDF, one page each, without Jw_cad",
    "  -o, --output OUT.pdf  the PDF\n"
    "  --sheets KEYS        the sheets, by the key before the ':' of their list line\n"
    "                       (default: all), in list order\n"
    "  --printer-name NAME, --printer-caps DPI,PAPERW,PAPERH,OFFX,OFFY,PAGEW,PAGEH\n"
    "                       the printer, as for 'mulsheet print' (default: the CUPS\n"
    "                       default printer, else A4 portrait at 600 dpi, no margins)\n"
    "Each page is the printer's paper in the sheet's orientation, the sheet's frame on\n"
    "it at the sheet's scale, cut at the printable area. A proof of the sheets, not\n"
    "Jw_cad's own print; texts stay text. A drawing without print-origin marks gives\n"
    "one page with the whole drawing fitted on the paper. The PDF is written beside\n"
    "OUT.pdf and renamed into place once whole; one that could not be written leaves\n"
    "an existing OUT.pdf as it was.\n"
    "Exit status: 0 every page drawn, 1 the drawing was read in part, a page failed\n"
    "or the PDF could not be written, 2 no drawing or bad arguments.\n",
    RunExport,
};
