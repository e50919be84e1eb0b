// mulsheet export FILE -o OUT.pdf [--sheets KEY,...] [printer options]
// One PDF page per sheet, drawn without Jw_cad.

#include <algorithm>
#include <cstdio>
#include <set>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/drawing_sheets.h"
#include "cli/printer_options.h"
#include "app/file_names.h"
#include "cli/sheet_keys.h"
#include "common/sjis.h"
#include "mulsheet_version.h"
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
    const std::set<std::string> wanted = ChosenSheetKeys(*keys, [&](const std::string& key) {
        return std::any_of(scan.sheets.begin(), scan.sheets.end(), [&](const auto& sheet) { return sheet.key == key; });
    });
    for (size_t i = 0; i < scan.sheets.size(); ++i)
        if (wanted.count(scan.sheets[i].key)) chosen.push_back(i);
    return chosen;
}

int RunExport(const std::vector<std::string>& args) {
    const ParsedArgs parsed = ParseArgs(args, kExportOptions);
    if (parsed.Help) {
        PrintCommandHelp(ExportCommand);
        return kExitOk;
    }
    RequirePositional(parsed, {"FILE"});
    const std::string* out = parsed.Get("output") ? parsed.Get("output") : parsed.Get("o");
    if (!out || out->empty()) throw CliError(kExitError, "-o OUT.pdf is needed");
    if (render::OutputFormatOf(ArgPath(*out)) != render::OutputFormat::Pdf)
        throw CliError(kExitError, *out + ": the name must end in .pdf");
    const HeadlessPrinterCaps printer = SheetPrinter(parsed);

    const ImageFolderScope images(std::nullopt);
    const auto document = LoadDrawingSheets(parsed.Positional[0], printer, images);
    const TDocument& d = *document;
    // A block placed many times is drawn once, a form in the PDF.
    render::BuildOptions build = d.Build;
    build.stamps = true;
    const sheets::SheetSet& set = d.Sheets;
    // Pages of sheets draw from the whole list; a drawing without sheets
    // goes on one page, of which only what shows is built.
    render::DisplayList list;
    render::Box bounds;
    bool truncated = false;
    if (!set.scan.sheets.empty()) {
        list = render::BuildDisplayList(*d.Data, build);
        bounds = list.bounds;
        truncated = list.truncated;
    } else {
        bounds = render::DrawingBounds(*d.Data, build, &truncated);
    }
    if (truncated) WarnBlocksLeftOut(parsed.Positional[0]);
    if (!(set.paper.paperWidthMM > 0) || !(set.paper.paperHeightMM > 0))
        throw CliError(kExitError, "the printer gives no paper size");
    const std::vector<size_t> chosen = Selected(parsed, set.scan);
    if (chosen.empty())
        std::fprintf(stderr, "mulsheet: %s: no print-origin marks; the whole drawing goes on one page\n",
                     parsed.Positional[0].c_str());

    render::PdfDocument pdf(ArgPath(*out), [&](std::string_view name) { return d.Data->Images.CarriedFile(name); });
    std::string error;
    if (!pdf.IsOpen(error)) throw CliError(kExitPartial, *out + ": cannot be written: " + error);
    // The drawing's name titles the PDF and holds its sheets' bookmarks; the
    // page of a drawing without sheets has only the drawing's.
    const std::string name = ExtractFileName(d.Loaded.Path);
    pdf.SetMetadata(name, MULSHEET_PRODUCT_STRING);
    Progress shown("exporting");
    render::PageRun run{pdf, [&](double share) { return shown(share); }, {}};
    run.label = [&](size_t page) {
        return render::PageLabel{name, chosen.empty() ? std::string() : set.scan.sheets[chosen[page]].key};
    };
    render::PagesDone done;
    if (chosen.empty()) {
        // The list is at hand only where there are sheets (none chosen).
        done = render::DrawWholeDrawingPage(*d.Data, build, set.scan.sheets.empty() ? nullptr : &list, bounds,
                                            set.paper, run);
    } else {
        run.pageEnded = [&](size_t page, bool drawn) {
            if (!drawn)
                std::fprintf(stderr, "mulsheet: sheet %s: the page could not be drawn\n",
                             SjisToUtf8Lossy(set.scan.sheets[chosen[page]].key).c_str());
        };
        done = render::DrawSheetPages(list, set.frames, chosen, run);
    }
    if (!pdf.Close(error)) throw CliError(kExitPartial, *out + ": cannot be written: " + error);
    return d.Loaded.ReadWhole && done.failed == 0 ? kExitOk : kExitPartial;
}

}  // namespace

const CliCommand ExportCommand{
    "export",
    "FILE -o OUT.pdf [--sheets KEY,KEY,...] [--printer-name NAME] [--printer-caps ...]",
    "write sheets of a drawing to a PDF, one page each, without Jw_cad",
    "  -o, --output OUT.pdf  the PDF\n"
    "  --sheets KEYS        the sheets, by the key before the ':' of their list line\n"
    "                       (default: all), in list order\n"
    MULSHEET_PRINTER_OPTIONS_HELP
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
