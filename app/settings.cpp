#include "app/settings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <system_error>

#include "app/texts.h"
#include "common/number_text.h"
#include "common/replace_file.h"

namespace {
// Reads one line without its line end; an empty text at the end of the file.
std::string ReadLine(std::istream& in) {
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}
// A whole number from 0 to 1000 written in digits alone.
std::optional<int> PerMille(const std::string& text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const int value = std::stoi(text);
    if (value > 1000) return std::nullopt;
    return value;
}
}  // namespace

TSettings ReadSettings(const std::filesystem::path& file, const TSettings& defaults, const TBounds& designed) {
    TSettings settings = defaults;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return settings;
    std::ifstream in(file, std::ios::binary);
    if (!in) return settings;
    TBounds& bounds = settings.Bounds;
    for (int* field : {&bounds.Left, &bounds.Top, &bounds.Width, &bounds.Height}) *field = TextToInt(ReadLine(in));
    settings.DrawingFolder = ReadLine(in);
    // A file written before the window grew keeps its place, and the window
    // its room for the preview.
    auto grown = [&] {
        bounds.Width = std::max(bounds.Width, designed.Width);
        bounds.Height = std::max(bounds.Height, designed.Height);
        return settings;
    };
    if (in.peek() == std::char_traits<char>::eof()) return grown();
    settings.JwCad.Prefix = ReadLine(in);
    settings.JwCad.Suffix = ReadLine(in);
    // Lines 8 and 9, written by later versions: printing in order and its
    // wait limit in seconds. Older files end before them.
    if (in.peek() == std::char_traits<char>::eof()) return grown();
    settings.JwCad.InOrder = TextToInt(ReadLine(in)) == 1;
    if (const int limit = TextToInt(ReadLine(in)); limit > 0) settings.JwCad.WaitLimitSeconds = limit;
    // Line 10: the preview's share of the width beside the list, in
    // thousandths; older files end before it, and anything but a number
    // from 0 to 1000 keeps the default.
    if (const auto share = PerMille(ReadLine(in))) settings.PreviewShare = *share / 1000.0;
    // Line 11: the way of printing (1: directly, anything else: Jw_cad);
    // line 12: the printer whose paper PDF files take (empty: the default).
    settings.DirectWay = TextToInt(ReadLine(in)) == 1;
    if (std::string printer = ReadLine(in); !printer.empty()) settings.PdfPrinter = std::move(printer);
    // Line 13: the print set file used last (a path, as written; empty: none).
    settings.LastPrintSet = ReadLine(in);
    return settings;
}

bool WriteSettings(const std::filesystem::path& file, const TSettings& settings) {
    const TBounds& b = settings.Bounds;
    const TJwCadWay& jwCad = settings.JwCad;
    std::string text;
    for (const std::string& line :
         {std::to_string(b.Left), std::to_string(b.Top), std::to_string(b.Width), std::to_string(b.Height),
          settings.DrawingFolder, jwCad.Prefix, jwCad.Suffix, std::string(jwCad.InOrder ? "1" : "0"),
          std::to_string(jwCad.WaitLimitSeconds), std::to_string(std::lround(settings.PreviewShare * 1000)),
          std::string(settings.DirectWay ? "1" : "0"), settings.PdfPrinter, settings.LastPrintSet})
        text += line + "\r\n";
    return WriteFileReplacing(file, text);
}

TSettings DefaultSettings() {
    TSettings settings;
    settings.Bounds = kDefaultWindowBounds;
    settings.JwCad.Prefix = std::string(Texts::DefaultPrefix);
    settings.PreviewShare = kDefaultPreviewShare;
    settings.PdfPrinter = kDefaultPdfPrinter;
    return settings;
}
