// A drawing loaded for preview, check and export: its display list, its
// sheets as the list shows them and each sheet's frame on the printer.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "cli/image_folder.h"
#include "drawing/jwwunit.h"
#include "render/build.h"
#include "render/display_list.h"
#include "sheets/sheet_set.h"
#include "toolkit/headless/printer.h"

struct DrawingSheets {
    std::unique_ptr<TJwwData> drawing = std::make_unique<TJwwData>();
    bool whole = false;          // read without error
    render::BuildOptions build;  // with the drawing's path and dates: texts as they print
    render::DisplayList list;    // empty unless asked for
    sheets::SheetSet sheets;     // of *drawing on the printer
};

// Loads FILE (ends the command with status 2 when it is no drawing), builds
// the display list and frames the sheets on the printer. The drawing's
// images are extracted into `images`, which must outlive the drawing's use.
DrawingSheets LoadDrawingSheets(const std::string& arg, const HeadlessPrinterCaps& printer,
                                const ImageFolderScope& images, bool withList = true);

// Tells that the display list stopped at the block limit.
void WarnBlocksLeftOut(const std::string& arg);

// Reports progress on standard error once a job has taken more than a
// moment: a line per tenth done.
class Progress {
public:
    explicit Progress(std::string what) : what_(std::move(what)), start_(std::chrono::steady_clock::now()) {}
    // Always true: the job goes on.
    bool operator()(double share);

private:
    std::string what_;
    std::chrono::steady_clock::time_point start_;
    int shown_ = -1;
};
