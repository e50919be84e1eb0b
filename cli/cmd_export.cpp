// mulsheet export FILE -o OUT.pdf [--sheets KEY,...] [printer options]
// One PDF page per sheet, drawn without Jw_cad.

#include <cstdio>
#include <set>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/drawing_sheets.h"
#include "cli/printer_options.h"
#include "common/sjis.h"
#include "render/cairo/cairo_output.h"
#include "render/build.h"
#include "render/item_index.h"
#include "render/sheet_page.h"
#include "render/visible.h"

namespace {

constexpr OptionDef kExportOptions[] = {
    {"output", true}, {"o", true}, {"sheets", true}, {"printer-name", true}, {"printer-caps", true},
};
using render::kPointsPerMM;
constexpr double kMaxPagePoints = 14400.0;  // the largest page PDF readers take (200 inches)

// The sheets to export, in list order.
std::vector<size_t> Selected(const ParsedArgs& parsed, const render::SheetScan& scan) {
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

// A drawing without marks: all of it fitted into the printable area of one
// page, turned to lie across when the drawing is wider than high.
// Where the whole list was not built (no sheets), only what shows on the
// page is.
int ExportWhole(const DrawingSheets& d, const render::Box& bounds, const std::filesystem::path& out) {
    double w = d.paper.paperWidthMM, h = d.paper.paperHeightMM;
    render::Box printable{d.paper.offsetXMM, d.paper.offsetYMM, d.paper.offsetXMM + d.paper.pageWidthMM,
                          d.paper.offsetYMM + d.paper.pageHeightMM};
    const bool across = bounds.Width() > bounds.Height();
    if (across != (w > h)) {
        std::swap(w, h);
        printable = {printable.y1, printable.x1, printable.y2, printable.x2};
    }
    if (printable.Empty()) printable = {0, 0, w, h};
    printable = render::Box{printable.x1 * kPointsPerMM, printable.y1 * kPointsPerMM, printable.x2 * kPointsPerMM,
                            printable.y2 * kPointsPerMM};
    render::View view;
    const render::Affine fit = render::FitInto(bounds, printable.Width(), printable.Height());
    view.map = render::Affine{1, 0, 0, 1, printable.x1, printable.y1}.After(fit);
    view.viewport = render::Box{0, 0, w * kPointsPerMM, h * kPointsPerMM};
    view.devicePerPaperMM = kPointsPerMM;
    view.minDotRadius = 0.25;
    render::PdfDocument pdf(out);
    std::string error;
    if (!pdf.IsOpen(error)) throw CliError(kExitPartial, out.string() + ": cannot be written: " + error);
    Progress shown("exporting");
    const bool whole = !d.scan.sheets.empty();
    // Finding what shows takes about as long as drawing it: half the progress each.
    const render::DisplayList visible =
        whole ? render::DisplayList{}
              : render::BuildVisibleList(*d.drawing, view, d.build, [&](double share) { return shown(share / 2); });
    const bool drawn = pdf.AddPage(std::min(view.viewport.x2, kMaxPagePoints), std::min(view.viewport.y2, kMaxPagePoints),
                                   [&](cairo_t* cr) {
                                       render::CairoBackend backend(cr, [&](std::string_view n) { return d.drawing->Images.CarriedFile(n); });
                                       render::ReplayOptions options;
                                       options.shown = !whole;
                                       options.progress = [&](double share) {
                                           return shown(whole ? share : 0.5 + share / 2);
                                       };
                                       render::Replay(whole ? d.list : visible, backend, view, options);
                                   });
    if (!pdf.Close(error)) throw CliError(kExitPartial, out.string() + ": cannot be written: " + error);
    return d.whole && drawn ? kExitOk : kExitPartial;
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
    // Pages of sheets draw from the whole list; a drawing without sheets
    // goes on one page, of which only what shows is built.
    render::Box Bounds;
    bool Truncated = false;
    if (!D.scan.sheets.empty()) {
        D.list = render::BuildDisplayList(*D.drawing, D.build);
        Bounds = D.list.bounds;
        Truncated = D.list.truncated;
    } else {
        Bounds = render::DrawingBounds(*D.drawing, D.build, &Truncated);
    }
    if (Truncated) WarnBlocksLeftOut(Parsed.Positional[0]);
    if (!(D.paper.paperWidthMM > 0) || !(D.paper.paperHeightMM > 0))
        throw CliError(kExitError, "the printer gives no paper size");
    const std::vector<size_t> Chosen = Selected(Parsed, D.scan);
    if (Chosen.empty()) {
        std::fprintf(stderr, "mulsheet: %s: no print-origin marks; the whole drawing goes on one page\n",
                     Parsed.Positional[0].c_str());
        return ExportWhole(D, Bounds, ArgPath(*Out));
    }

    render::PdfDocument Pdf(ArgPath(*Out));
    std::string Error;
    if (!Pdf.IsOpen(Error)) throw CliError(kExitPartial, *Out + ": cannot be written: " + Error);
    int Failed = 0;
    Progress Shown("exporting");
    // Each page looks only at the items near its sheet.
    const render::ItemIndex Index(D.list);
    double Reach = 0.0;
    for (size_t n = 0; n < Chosen.size(); ++n) {
        const auto& Frame = D.frames[Chosen[n]];
        const render::View View = render::SheetPageView(Frame);
        if (n == 0) Reach = render::DeviceReach(D.list, View);  // the same on every page
        const double Scale = View.map.LengthScale();
        const std::vector<uint32_t> Near =
            Frame.printable.Empty() || !(Scale > 0) ? std::vector<uint32_t>{} : Index.Meeting(Frame.printable, Reach / Scale);
        const double W = std::min(View.viewport.x2, kMaxPagePoints), H = std::min(View.viewport.y2, kMaxPagePoints);
        const bool Drawn = Pdf.AddPage(W, H, [&](cairo_t* Cr) {
            render::CairoBackend Backend(Cr, [&](std::string_view N) { return D.drawing->Images.CarriedFile(N); });
            render::ReplayOptions Options;
            // Nothing prints outside the printable area; a sheet without one
            // gives an empty page.
            Options.clip = Frame.printable.Empty() ? render::Box{0, 0, 0, 0} : Frame.printable;
            Options.progress = [&](double Share) { return Shown((n + Share) / Chosen.size()); };
            Options.only = &Near;
            render::Replay(D.list, Backend, View, Options);
        });
        if (!Drawn) {
            ++Failed;
            std::fprintf(stderr, "mulsheet: sheet %s: the page could not be drawn\n",
                         SjisToUtf8Lossy(D.scan.sheets[Chosen[n]].key).c_str());
        }
    }
    if (!Pdf.Close(Error)) throw CliError(kExitPartial, *Out + ": cannot be written: " + Error);
    return D.whole && Failed == 0 ? kExitOk : kExitPartial;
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
