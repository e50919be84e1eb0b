// The settings file beside the program (Mulsheet.dat): one value a line,
// Shift_JIS, CR LF, in this order: the window's left, top, width and height,
// the folder of the last drawing, the copies' prefix and suffix, printing in
// order (1) and its wait limit in seconds, the preview's share of the width
// in thousandths, the way of printing (1: directly) and the printer that
// writes PDF files, and the print set file used last. Older versions wrote
// only the first 5, 7, 9, 10 or 12 lines; every line is written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/print_way.h"
#include "toolkit/widgets.h"

// The window's place and size as designed; the preview's share of the width
// beside the list (416 pixels at that size); the printer that writes PDFs.
constexpr TBounds kDefaultWindowBounds{192, 107, 838, 560};
constexpr double kDefaultPreviewShare = 0.509;
constexpr std::string_view kDefaultPdfPrinter = "Microsoft Print to PDF";

struct TSettings {
    TBounds Bounds;
    std::string DrawingFolder;
    TJwCadWay JwCad;  // prefix, suffix, in order, wait limit
    double PreviewShare = 0.5;
    bool DirectWay = false;
    std::string PdfPrinter;
    std::string LastPrintSet;  // the print set file saved or opened last; empty: none
};

// The settings before any file.
TSettings DefaultSettings();

// The file's settings over `defaults`: a missing file keeps them all, a
// short one those of the lines it lacks; a value that does not read keeps
// its default. A file written before the window grew (5 or 7 lines) keeps
// its place, and the window grows to at least the `designed` size.
TSettings ReadSettings(const std::filesystem::path& file, const TSettings& defaults, const TBounds& designed);

// Writes every line; a failed write leaves the previous file as it was and
// no partial file.
bool WriteSettings(const std::filesystem::path& file, const TSettings& settings);
