/*
 * Loads one drawing or a whole set into the document model, framed by the paper facts of a
 * headless printer, and writes warnings and progress to standard error. Both loaders check a file
 * before reading it. A drawing read only in part is reported and still handed on.
 */
#include "cli/drawing_sheets.h"

#include <cstdio>

#include "app/printer_facts.h"
#include "cli/args.h"
#include "cli/drawing_input.h"
#include "common/text_filters.h"

namespace {
// Progress is shown for jobs that take longer than this.
constexpr auto kMoment = std::chrono::milliseconds(1500);
}  // namespace

std::shared_ptr<TDocument> LoadDrawingSheets(const std::string& arg, const HeadlessPrinterCaps& printer,
                                             const ImageFolderScope& images) {
    const std::filesystem::path file = ArgPath(arg);
    RequireDrawingFile(TJwwData(), arg, file);
    HeadlessPrinter device(printer);
    auto d = ReadDocument(DrawingName(file), file, images.LoadOptions(), PaperFactsOf(device));
    if (!d->Loaded.ReadWhole)
        std::fprintf(stderr, "mulsheet: %s: read with errors; going on with what was read\n", arg.c_str());
    return d;
}

void LoadDrawingSet(const std::vector<std::string>& args, const HeadlessPrinterCaps& printer,
                    const ImageFolderScope& images, TDocuments& set) {
    // The whole list is checked before the first drawing is loaded, so a bad last argument ends
    // the command before any reading or image extraction.
    for (const auto& arg : args) RequireDrawingFile(TJwwData(), arg, ArgPath(arg));
    HeadlessPrinter device(printer);
    // Both settings come before the first Add so that they are in force for each drawing loaded
    // below.
    set.SetDrawnForAPane(false);
    set.SetLoadOptions(images.LoadOptions());
    for (const auto& arg : args) {
        const std::filesystem::path file = ArgPath(arg);
        const size_t before = set.Count();
        const auto d = set.Add(DrawingName(file), file, PaperFactsOf(device));
        // An unchanged count means Add took in no new document; going on here also keeps a read
        // error from being reported twice.
        if (set.Count() == before) {
            std::fprintf(stderr, "mulsheet: %s: given again; listed once\n", arg.c_str());
            continue;
        }
        if (!d->Loaded.ReadWhole)
            std::fprintf(stderr, "mulsheet: %s: read with errors; going on with what was read\n", arg.c_str());
    }
}

void WarnBlocksLeftOut(const std::string& arg) {
    std::fprintf(stderr, "mulsheet: %s: placed blocks hold more than can be drawn; some are left out\n", arg.c_str());
}

bool Progress::operator()(double share) {
    const int tenth = static_cast<int>(share * 10);
    // A share of 0.37 gives tenth 3 and prints 30%; if the next call has 0.62, it prints 60% and
    // the tenths between are skipped. As shown_ starts at -1, even 0% is printed if the job is
    // still in its first tenth after kMoment.
    if (tenth > shown_ && std::chrono::steady_clock::now() - start_ > kMoment) {
        std::fprintf(stderr, "mulsheet: %s: %d%%\n", what_.c_str(), tenth * 10);
        shown_ = tenth;
    }
    return true;
}
