// A drawing loaded for preview, check and export, as the document model
// holds it: how it read, its sheets as the list shows them and each sheet's
// frame on the printer, and how it is drawn (texts as they print). Each
// command draws what it needs of it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "cli/image_folder.h"
#include "toolkit/headless/printer.h"

// Loads FILE (ends the command with status 2 when it is no drawing) and
// frames the sheets on the printer. The drawing's images are extracted into
// `images`, which must outlive the drawing's use.
std::shared_ptr<TDocument> LoadDrawingSheets(const std::string& arg, const HeadlessPrinterCaps& printer,
                                             const ImageFolderScope& images);

// Loads each FILE (ends the command with status 2 when one is no drawing)
// into `set`, in order, each framed on the printer; a drawing given twice
// is loaded once. The first drawing's images go into `images`, each further
// one's into a numbered folder there.
void LoadDrawingSet(const std::vector<std::string>& args, const HeadlessPrinterCaps& printer,
                    const ImageFolderScope& images, TDocuments& set);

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
