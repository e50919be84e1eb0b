// mulsheet preview FILE -o OUT [--width PX] [printer options]
// The whole drawing as it prints, with every sheet's frame over it.

#include <charconv>
#include <cstdio>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/drawing_sheets.h"
#include "cli/printer_options.h"
#include "render/cairo/cairo_output.h"
#include "sheets/frame_overlaps.h"
#include "render/frame_overlay.h"
#include "render/visible.h"

namespace {

constexpr OptionDef kPreviewOptions[] = {
    {"output", true}, {"o", true}, {"width", true}, {"printer-name", true}, {"printer-caps", true},
};
constexpr int kDefaultWidth = 2000, kMaxWidth = 20000;

int WidthOf(const ParsedArgs& parsed) {
    const std::string* text = parsed.Get("width");
    if (!text) return kDefaultWidth;
    int width = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), width);
    if (error != std::errc() || end != text->data() + text->size() || width < 16 || width > kMaxWidth)
        throw CliError(kExitError, "--width: a whole number of pixels from 16 to " + std::to_string(kMaxWidth));
    return width;
}

int RunPreview(const std::vector<std::string>& Args) {
    const ParsedArgs Parsed = ParseArgs(Args, kPreviewOptions);
    if (Parsed.Help) {
        PrintCommandHelp(PreviewCommand);
        return kExitOk;
    }
    RequirePositional(Parsed, {"FILE"});
    const std::string* Out = Parsed.Get("output") ? Parsed.Get("output") : Parsed.Get("o");
    if (!Out || Out->empty()) throw CliError(kExitError, "-o OUT is needed (.png, .svg or .pdf)");
    const auto Format = render::OutputFormatOf(ArgPath(*Out));
    if (!Format) throw CliError(kExitError, *Out + ": the name must end in .png, .svg or .pdf");
    const int Width = WidthOf(Parsed);
    const HeadlessPrinterCaps Printer = SheetPrinter(Parsed);

    const ImageFolderScope Images(std::nullopt);
    // The drawing is not held as a whole list: only what shows is built.
    const DrawingSheets D = LoadDrawingSheets(Parsed.Positional[0], Printer, Images, /*withList=*/false);
    bool Truncated = false;
    const render::Box Bounds = render::DrawingBounds(*D.drawing, D.build, &Truncated);
    if (Truncated) WarnBlocksLeftOut(Parsed.Positional[0]);
    const std::vector<bool> Warn = sheets::OverlapFlags(D.sheets.frames);
    std::vector<std::string> Keys;
    for (const auto& Sheet : D.sheets.scan.sheets) Keys.push_back(Sheet.key);
    const render::DisplayList Overlay = render::BuildFrameOverlay(D.sheets.frames, Keys, Warn);

    render::Picture Picture;
    Picture.area = Bounds;
    Picture.area.Include(Overlay.bounds);
    Picture.widthPx = Width;
    Picture.drawing = D.drawing.get();
    Picture.build = D.build;
    Picture.lists = {&Overlay};
    Picture.images = [&](std::string_view Name) { return D.drawing->Images.CarriedFile(Name); };
    Progress Shown("drawing");
    Picture.progress = [&](double Share) { return Shown(Share); };
    std::string Error;
    if (!render::WritePicture(Picture, *Format, ArgPath(*Out), Error))
        throw CliError(kExitPartial, *Out + ": cannot be written: " + Error);
    return D.whole ? kExitOk : kExitPartial;
}

}  // namespace

const CliCommand PreviewCommand{
    "preview",
    "FILE -o OUT [--width PX] [--printer-name NAME] [--printer-caps ...]",
    "draw a drawing with every sheet's frame (PNG, SVG or PDF)",
    "  -o, --output OUT     the picture; its extension (.png, .svg, .pdf) picks the format\n"
    "  --width PX           the PNG's width in pixels (default 2000; SVG and PDF get\n"
    "                       the same size in points at 96 pixels to the inch); the\n"
    "                       height follows the drawing's proportions\n"
    "  --printer-name NAME, --printer-caps DPI,PAPERW,PAPERH,OFFX,OFFY,PAGEW,PAGEH\n"
    "                       the printer, as for 'mulsheet print' (default: the CUPS\n"
    "                       default printer, else A4 portrait at 600 dpi, no margins)\n"
    "Each sheet shows its paper outline (solid) and printable area (dashed) with its\n"
    "key and scale; sheets whose paper overlaps another's are drawn in red.\n"
    "This is a proof of the sheets, not Jw_cad's own print.\n"
    "The picture is written beside OUT and renamed into place once whole: a picture\n"
    "that could not be written leaves an existing OUT as it was.\n"
    "Exit status: 0 drawn, 1 the drawing was read in part or the picture could not be\n"
    "written, 2 no drawing or bad arguments.\n",
    RunPreview,
};
