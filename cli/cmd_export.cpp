// mulsheet export FILE -o OUT.pdf [--sheets KEY,...] [printer options]
// One PDF page per sheet, drawn without Jw_cad.

#include <algorithm>
#include <cstdio>
#include <set>

#include "app/document_pages.h"
#include "app/file_names.h"
#include "app/print_sheet.h"
#include "app/sheet_file_names.h"
#include "cli/args.h"
#include "cli/commands.h"
#include "cli/drawing_sheets.h"
#include "cli/printer_options.h"
#include "cli/set_input.h"
#include "cli/sheet_keys.h"
#include "common/sjis.h"
#include "render/build.h"
#include "render/cairo/cairo_output.h"
#include "render/page_pipeline.h"
#include "mulsheet_version.h"

namespace {

// Puts the chosen sheets of one or more drawings on PDF pages. RunExport reads the arguments and
// takes the print set; a set, a second drawing or --each sends the work to ExportSet, and a lone
// drawing stays in RunExport. Both refuse bad option pairs and output names before loading, then
// go the same way: load, choose sheets as indices into the scan's list, draw the drawing once with
// Draw, and add pages to a PdfDocument that is opened, titled, filled and closed in that order.
// Failed pages are counted rather than thrown, and turn the exit status into kExitPartial.
constexpr OptionDef kExportOptions[] = {
    {"output", true}, {"o", true},    {"sheets", true}, {"printer-name", true}, {"printer-caps", true},
    {"each", true},   {"name", true}, {"force", false}, {"set", true},
};

// The program and its version, as the PDF names its creator.
std::string Creator() { return MULSHEET_PRODUCT_STRING; }

// A file name without its folder and extension (Shift_JIS).
std::string Stem(const std::string& name) {
    // The extension is cut off by its length: for plan.jww with the extension .jww, 8 - 4 leaves
    // the 4 bytes of plan. This relies on ExtractFileExt giving a tail of the file name; a longer
    // result would make the unsigned subtraction wrap.
    const std::string file = ExtractFileName(name);
    return file.substr(0, file.size() - ExtractFileExt(file).size());
}

// The sheets to export, in list order.
std::vector<size_t> Selected(const ParsedArgs& parsed, const sheets::SheetScan& scan) {
    // Holds positions in scan.sheets, not keys: drawing the pages and naming a failed one both
    // look the sheet up by that position.
    std::vector<size_t> chosen;
    const std::string* keys = parsed.Get("sheets");
    if (!keys) {
        // Without marks the scan is empty and so is the result, which RunExport takes as the whole
        // drawing on one page.
        for (size_t i = 0; i < scan.sheets.size(); ++i) chosen.push_back(i);
        return chosen;
    }
    // The callback lets ChosenSheetKeys ask whether this drawing has a key. The result is a set,
    // so a key given twice still chooses its sheet once.
    const std::set<std::string> wanted = ChosenSheetKeys(*keys, [&](const std::string& key) {
        return std::any_of(scan.sheets.begin(), scan.sheets.end(), [&](const auto& sheet) { return sheet.key == key; });
    });
    // Walking the sheets instead of the keys gives list order: with sheets A, B, C and --sheets
    // C,A the result is 0, 2. Two sheets sharing a wanted key are both chosen.
    for (size_t i = 0; i < scan.sheets.size(); ++i)
        if (wanted.count(scan.sheets[i].key)) chosen.push_back(i);
    return chosen;
}

// A drawing of a set drawn once for all its pages; blocks left out past the
// block limit are said on standard error.
TDrawnForPages Draw(const TDocument& d, const std::string& arg) {
    // The result serves all pages of the drawing, so callers keep it until the last of them is
    // done. arg is just the name used in the warning.
    TDrawnForPages drawn = DrawForPages(d);
    if (drawn.Truncated) WarnBlocksLeftOut(arg);
    return drawn;
}

// The drawing's chosen sheets as pages of `pdf`; a page that could not be
// drawn is said on standard error.
render::PagesDone DrawPages(const TDocument& d, const TDrawnForPages& drawn, const std::vector<size_t>& chosen,
                            render::PdfDocument& pdf, Progress& shown) {
    // The failure callback gets a position in the drawing's full sheet list, not in chosen, and
    // reads the key from there. Paths and keys are Shift_JIS and are converted for the terminal.
    return DrawDocumentPages(
        d, drawn, chosen, pdf, [&](double share) { return shown(share); },
        [&](size_t sheet) {
            std::fprintf(stderr, "mulsheet: %s: sheet %s: the page could not be drawn\n",
                         SjisToUtf8Lossy(d.Loaded.Path).c_str(),
                         SjisToUtf8Lossy(d.Sheets.scan.sheets[sheet].key).c_str());
        });
}

// The places chosen in each drawing's list, drawing by drawing: all, or
// those --sheets names (a key, or DRAWING:KEY).
std::vector<std::vector<size_t>> ChosenPerDrawing(const ParsedArgs& parsed, const TDocuments& documents,
                                                  std::optional<GivenSet>& set) {
    // One entry per drawing from the start, so a drawing with nothing picked keeps an empty list
    // and callers can index by drawing.
    std::vector<std::vector<size_t>> chosen(documents.Count());
    // A flat list of the sheets of the drawings in turn; picked holds positions in it until the
    // loop below turns them into positions within one drawing.
    const auto sheets = SheetsOf(documents);
    std::vector<int> picked;
    // --sheets on the command line goes before the set's own choice, and without either the whole
    // list is taken.
    if (const auto* keys = parsed.Get("sheets")) {
        picked = ChosenSetSheets(*keys, sheets);
    } else if (set) {
        picked = SetChosenSheets(*set, sheets);
    } else {
        for (int i = 0; i < static_cast<int>(sheets.size()); ++i) picked.push_back(i);
    }
    // first is the flat position where the current drawing's sheets begin. With drawings of 3 and
    // 2 sheets and picks 1 and 4, pick 1 stays 1 in drawing 0; pick 4 moves first to 3 and becomes
    // 1 in drawing 1. The loop only steps forward, so picked must run in drawing order, or it
    // would pass the end of the documents.
    size_t first = 0, drawing = 0;
    for (const int i : picked) {
        while (documents.IndexOf(*sheets[i].Drawing) != drawing) {
            first += documents.All()[drawing]->Sheets.scan.sheets.size();
            ++drawing;
        }
        chosen[drawing].push_back(static_cast<size_t>(i) - first);
    }
    return chosen;
}

// Several drawings into one PDF, or --each: a PDF per sheet into a folder.
// A print set names its own PDF file, or folder and pattern, when the
// command line does not.
int ExportSet(const ParsedArgs& parsed, std::optional<GivenSet> set) {
    // Asked just for an empty list, since more than one FILE is allowed here.
    if (parsed.Positional.empty()) RequirePositional(parsed, {"FILE"});
    // --output goes before -o when both are given.
    const std::string* out = parsed.Get("output") ? parsed.Get("output") : parsed.Get("o");
    const std::string* each = parsed.Get("each");
    // These own the text that out and each may point to, so they are declared outside the block
    // that fills them.
    std::string setOut, setEach;
    std::optional<std::string> setPattern;
    // The set's targets are looked at only when the command line names none. So a given --each
    // cannot collide with a file from the set, and it also leaves the set's name pattern unused.
    if (set && !out && !each) {
        const TSetWay& way = set->Set.Way;
        const auto file = SjisToPath(way.PdfFile);
        const auto folder = SjisToPath(way.PdfFolder);
        // A per-sheet set needs a folder that converts and is not empty; otherwise the set's PDF
        // file is tried, and with neither the check below asks for a target.
        if (way.Kind == TSetWayKind::PdfPerSheet && folder && !way.PdfFolder.empty()) {
            setEach = folder->string();
            each = &setEach;
            setPattern = way.PdfNamePattern;
        } else if (file && !way.PdfFile.empty()) {
            setOut = file->string();
            out = &setOut;
        }
    }
    if (each && out) throw CliError(kExitError, "-o and --each cannot be given together");
    // From here on either each is set or out points to a name that is not empty, which the code
    // below relies on when it dereferences out.
    if (!each && (!out || out->empty())) throw CliError(kExitError, "-o OUT.pdf or --each DIR is needed");
    if (!each && render::OutputFormatOf(ArgPath(*out)) != render::OutputFormat::Pdf)
        throw CliError(kExitError, *out + ": the name must end in .pdf");
    if (!each)
        for (const char* option : {"name", "force"})
            if (parsed.Has(option)) throw CliError(kExitError, std::string("--") + option + " needs --each");
    // The pattern comes from --name first, then from the set, then from the default. An empty
    // pattern in the set counts as none, while an empty --name is an error.
    std::string pattern(setPattern && !setPattern->empty() ? *setPattern : std::string(DefaultSheetPdfPattern()));
    if (const auto* name = parsed.Get("name")) {
        // Kept in Shift_JIS, as are the drawing paths and sheet keys it is combined with in
        // SheetPdfNames.
        const auto sjis = Utf8ToSjis(*name);
        if (!sjis || sjis->empty()) throw CliError(kExitError, "--name: a pattern that Shift_JIS can write is needed");
        pattern = *sjis;
    }
    const HeadlessPrinterCaps printer = SheetPrinter(parsed);
    // Declared ahead of the documents and PDFs, so it is destroyed after them and the carried
    // picture files can still be found while pages are drawn.
    const ImageFolderScope images(std::nullopt);
    TDocuments documents;
    LoadDrawingSet(parsed.Positional, printer, images, documents);
    // Written as not greater than zero so that a NaN size is refused too. The check comes before
    // any output file is opened.
    for (const auto& d : documents.All())
        if (!(d->Sheets.paper.paperWidthMM > 0) || !(d->Sheets.paper.paperHeightMM > 0))
            throw CliError(kExitError, "the printer gives no paper size");
    const auto chosen = ChosenPerDrawing(parsed, documents, set);
    // Affects only the exit status: a set or drawing read in part is still exported, but ends with
    // kExitPartial.
    bool whole = !(set && set->Partial);
    for (const auto& d : documents.All()) whole = whole && d->Loaded.ReadWhole;
    // The drawing whose pages are being drawn: its pictures.
    const TDocument* drawing = nullptr;
    // Captures the pointer by reference, so one callback serves a PDF holding several drawings.
    // The loops must set drawing before they draw its pages, or pictures would be looked up in the
    // previous one; before the first it gives an empty path.
    const auto pictures = [&](std::string_view name) {
        return drawing ? drawing->Data->Images.CarriedFile(name) : std::filesystem::path();
    };
    Progress shown("exporting");
    size_t failed = 0;
    if (!each) {
        render::PdfDocument pdf(ArgPath(*out), pictures);
        std::string error;
        if (!pdf.IsOpen(error)) throw CliError(kExitPartial, *out + ": cannot be written: " + error);
        // The set's title: the PDF's own name.
        pdf.SetMetadata(Stem(Utf8ToSjis(ArgPath(*out).filename().string()).value_or(std::string())), Creator());
        // Pages follow the order of the documents. A drawing that has marks but no chosen sheet is
        // passed over before the costly Draw.
        for (size_t i = 0; i < documents.Count(); ++i) {
            const TDocument& d = *documents.All()[i];
            // A drawing without marks is one page of its own, unless --sheets chose.
            if (chosen[i].empty() && (!d.Sheets.scan.sheets.empty() || parsed.Has("sheets"))) continue;
            drawing = &d;
            // Lives for one turn of the loop, so the drawn form of just one drawing is held at a
            // time.
            const TDrawnForPages drawn = Draw(d, SjisToUtf8Lossy(d.Loaded.Path));
            failed += DrawPages(d, drawn, chosen[i], pdf, shown).failed;
        }
        // Closing can still fail after the pages were drawn, so its result decides whether there
        // is a PDF at all. A failed page does not stop the PDF from being closed; it shows in the
        // exit status.
        if (!pdf.Close(error)) throw CliError(kExitPartial, *out + ": cannot be written: " + error);
        return whole && failed == 0 ? kExitOk : kExitPartial;
    }

    // A PDF per sheet: every name made first, so that nothing is written
    // while a file is in the way of another.
    const std::filesystem::path folder = ArgPath(*each);
    // Passing an error code makes a folder that cannot be looked at count as no folder instead of
    // throwing a filesystem exception.
    std::error_code code;
    if (!std::filesystem::is_directory(folder, code)) throw CliError(kExitError, *each + ": no such folder");
    // Filled drawing by drawing and sheet by sheet. The writing loop below must walk in the same
    // order, because names are matched to sheets by position alone.
    std::vector<TSheetNaming> naming;
    for (size_t i = 0; i < documents.Count(); ++i) {
        const TDocument& d = *documents.All()[i];
        for (const size_t sheet : chosen[i]) naming.push_back({d.Loaded.Path, d.Sheets.scan.sheets[sheet].key});
    }
    // A drawing without marks adds no name here and gets no file; it is an error only when no
    // drawing yields a sheet.
    if (naming.empty()) throw CliError(kExitError, "no sheets: a PDF per sheet needs print-origin marks");
    // The names are made in one call so that sheets whose names would meet can be told apart, also
    // across drawings.
    const std::vector<std::string> names = SheetPdfNames(naming, pattern);
    std::vector<std::filesystem::path> files;
    std::vector<std::string> inTheWay;
    // Goes through the whole list before giving up, so that the user sees each file in the way at
    // once.
    for (const auto& name : names) {
        const auto path = SjisToPath(name);
        if (!path) throw CliError(kExitError, SjisToUtf8Lossy(name) + ": cannot be a file name here");
        files.push_back(folder / *path);
        // symlink_status does not follow links, so a link whose target is gone also counts as a
        // file in the way.
        if (std::filesystem::exists(std::filesystem::symlink_status(files.back(), code)))
            inTheWay.push_back(files.back().string());
    }
    if (!inTheWay.empty() && !parsed.Has("force")) {
        for (const auto& file : inTheWay) std::fprintf(stderr, "mulsheet: %s: already there\n", file.c_str());
        throw CliError(kExitPartial, std::to_string(inTheWay.size()) + " file" + (inTheWay.size() == 1 ? "" : "s") +
                                         " in the way; nothing written (--force replaces them)");
    }
    // Runs on across the drawings: with 2 sheets chosen in the first and 1 in the second, the
    // second drawing's sheet takes files[2].
    size_t next = 0;
    for (size_t i = 0; i < documents.Count(); ++i) {
        const TDocument& d = *documents.All()[i];
        if (chosen[i].empty()) continue;
        drawing = &d;
        const TDrawnForPages drawn = Draw(d, SjisToUtf8Lossy(d.Loaded.Path));
        for (const size_t sheet : chosen[i]) {
            const std::filesystem::path& file = files[next++];
            // Opened and closed within one turn, so an error at a later sheet leaves the PDFs
            // already closed in place.
            render::PdfDocument pdf(file, pictures);
            std::string error;
            if (!pdf.IsOpen(error)) throw CliError(kExitPartial, file.string() + ": cannot be written: " + error);
            // The title joins the drawing's stem and the sheet key with a blank: plan.jww and key
            // A1 give plan A1.
            pdf.SetMetadata(Stem(d.Loaded.Path) + " " + d.Sheets.scan.sheets[sheet].key, Creator());
            failed += DrawPages(d, drawn, {sheet}, pdf, shown).failed;
            if (!pdf.Close(error)) throw CliError(kExitPartial, file.string() + ": cannot be written: " + error);
            // Printed after Close has succeeded, so a script reading standard output gets no name
            // of a PDF that failed to be written.
            std::printf("%s\n", file.string().c_str());
        }
    }
    std::fflush(stdout);
    return whole && failed == 0 ? kExitOk : kExitPartial;
}

int RunExport(const std::vector<std::string>& args) {
    ParsedArgs parsed = ParseArgs(args, kExportOptions);
    if (parsed.Help) {
        PrintCommandHelp(ExportCommand);
        return kExitOk;
    }
    // Taken before the positionals are counted, so the choice of way sees the arguments as TakeSet
    // leaves them. A set goes to ExportSet even if it holds one drawing.
    auto given = TakeSet(parsed);
    if (given || parsed.Positional.size() > 1 || parsed.Has("each")) return ExportSet(parsed, std::move(given));
    // ExportSet has its own form of this check; here --each is known to be absent, so either
    // option would have no effect.
    for (const char* option : {"name", "force"})
        if (parsed.Has(option)) throw CliError(kExitError, std::string("--") + option + " needs --each");
    RequirePositional(parsed, {"FILE"});
    const std::string* out = parsed.Get("output") ? parsed.Get("output") : parsed.Get("o");
    if (!out || out->empty()) throw CliError(kExitError, "-o OUT.pdf is needed");
    if (render::OutputFormatOf(ArgPath(*out)) != render::OutputFormat::Pdf)
        throw CliError(kExitError, *out + ": the name must end in .pdf");
    const HeadlessPrinterCaps printer = SheetPrinter(parsed);

    const ImageFolderScope images(std::nullopt);
    const auto document = LoadDrawingSheets(parsed.Positional[0], printer, images);
    const TDocument& d = *document;
    const sheets::SheetSet& set = d.Sheets;
    const TDrawnForPages drawn = Draw(d, parsed.Positional[0]);
    if (!(set.paper.paperWidthMM > 0) || !(set.paper.paperHeightMM > 0))
        throw CliError(kExitError, "the printer gives no paper size");
    // An empty result is passed on as it is: DrawDocumentPages then makes the single page with the
    // whole drawing.
    const std::vector<size_t> chosen = Selected(parsed, set.scan);
    if (chosen.empty())
        std::fprintf(stderr, "mulsheet: %s: no print-origin marks; the whole drawing goes on one page\n",
                     parsed.Positional[0].c_str());

    // The callback refers to the document, which is declared earlier and so outlives the PDF.
    render::PdfDocument pdf(ArgPath(*out), [&](std::string_view name) { return d.Data->Images.CarriedFile(name); });
    std::string error;
    if (!pdf.IsOpen(error)) throw CliError(kExitPartial, *out + ": cannot be written: " + error);
    // The drawing's name titles the PDF and holds its sheets' bookmarks; the
    // page of a drawing without sheets has only the drawing's.
    pdf.SetMetadata(DrawingShortName(d), Creator());
    Progress shown("exporting");
    const render::PagesDone done = DrawDocumentPages(
        d, drawn, chosen, pdf, [&](double share) { return shown(share); },
        [&](size_t sheet) {
            std::fprintf(stderr, "mulsheet: sheet %s: the page could not be drawn\n",
                         SjisToUtf8Lossy(set.scan.sheets[sheet].key).c_str());
        });
    if (!pdf.Close(error)) throw CliError(kExitPartial, *out + ": cannot be written: " + error);
    return d.Loaded.ReadWhole && done.failed == 0 ? kExitOk : kExitPartial;
}

}  // namespace

// RunExport uses this object before it is defined here, so it must match its earlier declaration.
// The MULSHEET_ macros are joined to their neighbours as string literals and have to stay
// literals.
const CliCommand ExportCommand{
    "export",
    "FILE... -o OUT.pdf [--sheets KEY,KEY,...] [--printer-name NAME] [--printer-caps ...]\n"
    "       FILE... --each DIR [--name PATTERN] [--force] [--sheets ...] [printer options]\n"
    "       --set SETFILE [-o OUT.pdf | --each DIR ...] [--sheets ...] [printer options]",
    "write sheets of drawings to a PDF, one page each, or a PDF per sheet, without Jw_cad",
    "  -o, --output OUT.pdf  the PDF: every drawing's sheets in the order given, with a\n"
    "                       bookmark per drawing and per sheet and the sheet keys as\n"
    "                       page labels\n"
    "  --sheets KEYS        the sheets, by the key before the ':' of their list line\n"
    "                       (default: all), in list order; of several drawings KEY\n"
    "                       chooses it in each drawing that has it, NAME:KEY in the\n"
    "                       drawing whose file name is NAME (with or without .jww)\n"
    "  --each DIR           a PDF per sheet into the folder DIR, named by --name; a\n"
    "                       file already there is listed and nothing is written\n"
    "                       (exit 1), unless --force\n"
    "  --name PATTERN       the per-sheet name: {図面} (or {drawing}) the drawing's name\n"
    "                       without .jww, {用紙} (or {sheet}) the sheet key, {番号}\n"
    "                       (or {n}) the sheet's place; default {図面}_{用紙}; .pdf is\n"
    "                       added, characters Windows cannot hold become _, and two\n"
    "                       sheets that would meet get _2, _3, ...\n"
    "  --force              with --each: replace the files in the way\n" MULSHEET_SET_OPTION_HELP
    "                       (without -o or --each, the set's PDF file, or its\n"
    "                       folder and pattern for a PDF per sheet)\n" MULSHEET_PRINTER_OPTIONS_HELP
    "Each page is the printer's paper in the sheet's orientation, the sheet's frame on\n"
    "it at the sheet's scale, cut at the printable area. A proof of the sheets, not\n"
    "Jw_cad's own print; texts stay text. A drawing without print-origin marks gives\n"
    "one page with the whole drawing fitted on the paper. The PDF is written beside\n"
    "OUT.pdf and renamed into place once whole; one that could not be written leaves\n"
    "an existing OUT.pdf as it was. With --each, every file written is named on\n"
    "standard output.\n"
    "Exit status: 0 every page drawn, 1 a drawing was read in part, a page failed,\n"
    "a PDF could not be written or a file was in the way, 2 no drawing or bad\n"
    "arguments.\n",
    RunExport,
};
