// mulsheet preview FILE -o OUT [--width PX] [printer options]
// The whole drawing as it prints, with every sheet's frame over it.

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

// Draws a whole drawing with the frames of its sheets over it into one PNG, SVG or PDF. RunPreview
// checks the output name and width before the slow load, measures the drawing, builds the frames
// as a separate display list, and gives both to WritePicture through a Picture. The Picture refers
// to the document and the overlay by pointer, so both must live until the writing is done.
constexpr OptionDef kPreviewOptions[] = {
    {"output", true}, {"o", true}, {"width", true}, {"printer-name", true}, {"printer-caps", true},
};
constexpr int kDefaultWidth = 2000, kMaxWidth = 20000;

// Without --width the default is used; text that is not a whole number gets the same error as one
// out of range.
int WidthOf(const ParsedArgs& parsed) {
    const std::string* text = parsed.Get("width");
    if (!text) return kDefaultWidth;
    const auto width = WholeNumberOf(*text);
    // Both ends are allowed: 16 and 20000 pass, 15 and 20001 are refused.
    if (!width || *width < 16 || *width > kMaxWidth)
        throw CliError(kExitError, "--width: a whole number of pixels from 16 to " + std::to_string(kMaxWidth));
    return *width;
}

int RunPreview(const std::vector<std::string>& args) {
    const ParsedArgs parsed = ParseArgs(args, kPreviewOptions);
    if (parsed.Help) {
        PrintCommandHelp(PreviewCommand);
        return kExitOk;
    }
    RequirePositional(parsed, {"FILE"});
    const std::string* out = parsed.Get("output") ? parsed.Get("output") : parsed.Get("o");
    if (!out || out->empty()) throw CliError(kExitError, "-o OUT is needed (.png, .svg or .pdf)");
    // Empty for an ending that is none of the three formats, so it must be checked before it is
    // dereferenced below.
    const auto format = render::OutputFormatOf(ArgPath(*out));
    if (!format) throw CliError(kExitError, *out + ": the name must end in .png, .svg or .pdf");
    const int width = WidthOf(parsed);
    const HeadlessPrinterCaps printer = SheetPrinter(parsed);

    const ImageFolderScope images(std::nullopt);
    // The drawing is not held as a whole list: only what shows is built.
    const auto document = LoadDrawingSheets(parsed.Positional[0], printer, images);
    const TDocument& d = *document;
    // A block placed many times is drawn once and repeated.
    render::BuildOptions build = d.Build;
    // Set on a copy, so the build options kept in the document do not change. The same copy serves
    // for measuring and for drawing, which keeps the bounds in step with what is drawn.
    build.stamps = true;
    bool truncated = false;
    const render::Box bounds = render::DrawingBounds(*d.Data, build, &truncated);
    if (truncated) WarnBlocksLeftOut(parsed.Positional[0]);
    // Flags, frames and keys are matched by position, so keys has to be filled in the order of the
    // scan's sheets.
    const std::vector<bool> warn = sheets::OverlapFlags(d.Sheets.frames);
    std::vector<std::string> keys;
    for (const auto& sheet : d.Sheets.scan.sheets) keys.push_back(sheet.key);
    const render::DisplayList overlay = render::BuildFrameOverlay(d.Sheets.frames, keys, warn);

    render::Picture picture;
    picture.area = bounds;
    // Frames may reach past the drawing: if it ends at x = 100 and a frame at 120, the area grows
    // to 120 and the frame is not cut off.
    picture.area.Include(overlay.bounds);
    picture.widthPx = width;
    picture.drawing = d.Data.get();
    picture.build = build;
    // A pointer to the local overlay, which is why the list is kept in a variable of its own.
    picture.lists = {&overlay};
    picture.images = [&](std::string_view name) { return d.Data->Images.CarriedFile(name); };
    Progress shown("drawing");
    picture.progress = [&](double share) { return shown(share); };
    std::string error;
    if (!render::WritePicture(picture, *format, ArgPath(*out), error))
        throw CliError(kExitPartial, *out + ": cannot be written: " + error);
    return d.Loaded.ReadWhole ? kExitOk : kExitPartial;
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
    MULSHEET_PRINTER_OPTIONS_HELP
    "Each sheet shows its paper outline (solid) and printable area (dashed) with its\n"
    "key and scale; sheets whose paper overlaps another's are drawn in red.\n"
    "This is a proof of the sheets, not Jw_cad's own print.\n"
    "The picture is written beside OUT and renamed into place once whole: a picture\n"
    "that could not be written leaves an existing OUT as it was.\n"
    "Exit status: 0 drawn, 1 the drawing was read in part or the picture could not be\n"
    "written, 2 no drawing or bad arguments.\n",
    RunPreview,
};
