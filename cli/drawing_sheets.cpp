#include "cli/drawing_sheets.h"

#include <cstdio>

#include "app/printer_facts.h"
#include "cli/args.h"
#include "cli/drawing_input.h"
#include "common/text_filters.h"
#include "render/build.h"

namespace {
// Progress is shown for jobs that take longer than this.
constexpr auto kMoment = std::chrono::milliseconds(1500);
}  // namespace

DrawingSheets LoadDrawingSheets(const std::string& arg, const HeadlessPrinterCaps& printer,
                                const ImageFolderScope& images, bool withList) {
    DrawingSheets d;
    const std::filesystem::path file = ArgPath(arg);
    RequireDrawingFile(*d.drawing, arg, file);
    d.whole = d.drawing->LoadFromFile(file, images.LoadOptions());
    if (!d.whole) std::fprintf(stderr, "mulsheet: %s: read with errors; going on with what was read\n", arg.c_str());
    d.build.print = DrawingPrintFacts(file);
    if (withList) d.list = render::BuildDisplayList(*d.drawing, d.build);
    if (d.list.truncated) WarnBlocksLeftOut(arg);
    HeadlessPrinter device(printer);
    d.sheets = sheets::MakeSheetSet(*d.drawing, PaperFactsOf(device));
    return d;
}

void WarnBlocksLeftOut(const std::string& arg) {
    std::fprintf(stderr, "mulsheet: %s: placed blocks hold more than can be drawn; some are left out\n", arg.c_str());
}

bool Progress::operator()(double share) {
    const int tenth = static_cast<int>(share * 10);
    if (tenth > shown_ && std::chrono::steady_clock::now() - start_ > kMoment) {
        std::fprintf(stderr, "mulsheet: %s: %d%%\n", what_.c_str(), tenth * 10);
        shown_ = tenth;
    }
    return true;
}
