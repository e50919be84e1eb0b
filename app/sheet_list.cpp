// The sheet list: one line per print-origin mark, numbered and sorted.
#include <cstdint>

#include "app/main_window.h"
#include "app/texts.h"
#include "common/number_text.h"
#include "common/text_filters.h"

namespace {

constexpr uint16_t kMarkColor = 9;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Bytes 0 to 32 removed from both ends.
std::string_view TrimControls(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

size_t DecimalLength(int64_t v) { return std::to_string(v).size(); }

// The scale before the first percent sign, in percent; 100 when there is
// none or it lies outside 0.001 .. 1000000.
double MarkScale(std::string_view rest) {
    size_t p = rest.find(Texts::Percent);
    if (p == std::string_view::npos) p = rest.find(Texts::FullWidthPercent);
    if (p == std::string_view::npos) return 100.0;
    const double s = TextToFloat(rest.substr(0, p));
    return s < 0.001 || s > 1000000.0 ? 100.0 : s;
}

std::string_view MarkRotation(std::string_view rest) {
    for (const auto word : Texts::ReverseRotateWords)
        if (Contains(rest, word)) return Texts::RotateMinus90;
    if (Contains(rest, Texts::RotateWord)) return Texts::Rotate90;
    return {};
}

// The text after the first sheet-number tag found, half-width tags first.
std::string MarkKey(std::string_view rest) {
    for (const auto* tags : {Texts::SheetNumberTags, Texts::FullWidthSheetNumberTags}) {
        for (int i = 0; i < 4; ++i) {
            const size_t at = rest.find(tags[i]);
            if (at != std::string_view::npos) return std::string(rest.substr(at + tags[i].size()));
        }
    }
    return {};
}

}  // namespace

void MainWindow::BuildSheetList() {
    SheetList.Clear();
    SheetList.SetSorted(false);
    std::vector<std::string> lines;
    std::vector<std::string> SheetKeys;
    int marks = 0, hidden = 0;

    const TJwwData& d = *Drawing;
    for (const auto& T : d.Texts) {
        if (T.Attr.PenColor != kMarkColor) continue;
        const unsigned g = T.Attr.LayerGroup, l = T.Attr.Layer;
        if (g > 15 || l > 15) continue;
        const std::string_view t = TrimControls(T.Text);
        const bool visible = g < d.LayerGroups.size() && g * 16 + l < d.Layers.size() &&
                             d.LayerGroups[g].State != 0 && d.Layers[g * 16 + l].State != 0;
        if (!visible) {
            if (StartsWith(t, Texts::PrintOriginMark)) ++hidden;
            continue;
        }
        if (!StartsWith(t, Texts::PrintOriginMark)) continue;
        ++marks;
        const std::string_view rest = t.substr(Texts::PrintOriginMark.size());
        std::string line = std::string(Texts::ScaleWord) + FormatGeneral(MarkScale(rest)) +
                           std::string(Texts::PercentBlank) + std::string(MarkRotation(rest));
        SheetKeys.push_back(MarkKey(rest));
        line += "X" + FormatFixed(10, T.StartX) + " Y" + FormatFixed(10, T.StartY) + " ";
        lines.push_back(std::move(line));
    }

    const int n = marks;
    int64_t top = 0;
    for (const auto& key : SheetKeys)
        if (!key.empty()) top = std::max<int64_t>(top, TextToInt(key));

    // Duplicates: the first keeps its key.
    for (size_t i = 0; i + 1 < SheetKeys.size(); ++i) {
        if (SheetKeys[i].empty()) continue;
        for (size_t j = i + 1; j < SheetKeys.size(); ++j)
            if (SheetKeys[j] == SheetKeys[i]) SheetKeys[j].clear();
    }
    // Plain numbers are filled with zeros to the width of the highest, so
    // that they sort in numeric order.
    const int width = static_cast<int>(DecimalLength(top));
    for (auto& key : SheetKeys) {
        if (!key.empty() && key == std::to_string(TextToInt(key)))
            key = RepeatText("0", width - static_cast<int>(key.size())) + key;
    }
    // Marks without a key are numbered after the highest number; the marker
    // makes them sort after every other key.
    const int seqWidth = static_cast<int>(DecimalLength(top + n));
    int64_t seq = top;
    for (auto& key : SheetKeys) {
        if (!key.empty()) continue;
        ++seq;
        key = std::string(Texts::GeneratedKeyMarker) +
              RepeatText("0", seqWidth - static_cast<int>(DecimalLength(seq))) + std::to_string(seq);
    }
    for (size_t k = 0; k < lines.size(); ++k) SheetList.Add(SheetKeys[k] + ":" + lines[k]);

    SheetList.SetSorted(true);
    for (int i = 0; i < SheetList.Count(); ++i) {
        const std::string& line = SheetList.Item(i);
        if (StartsWith(line, Texts::GeneratedKeyMarker))
            SheetList.SetItem(i, line.substr(Texts::GeneratedKeyMarker.size()));
    }
    SelectAllSheets();
    SetStatus(std::string(Texts::MarkCount) + std::to_string(n) + std::string(Texts::HiddenMarkCount) +
              std::to_string(hidden) + std::string(Texts::HiddenMarkCountEnd));
}

void MainWindow::SelectAllSheets() { SheetList.SelectAll(true); }

void MainWindow::SelectNoSheets() { SheetList.SelectAll(false); }
