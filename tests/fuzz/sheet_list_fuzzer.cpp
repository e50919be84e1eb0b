// Fuzz target of the sheet list: texts taken from the input are built into a
// drawing in memory, the window builds its list from them, and every line is
// read back by the print run's line parser. Each line must parse back to the
// key, scale, rotation and origin it was made from: the key the list gave
// (the mark's own where it had one to give), the scale and rotation its mark
// asks for, and its mark's point, at the precision the line writes them.
//
// Input: records separated by LF; a record is a flags byte, the x and y of
// the text's point (doubles, little-endian; 0 where the input ends early; a
// mark at a point that is no number is not listed), then the text (at most
// 255 bytes). Flags: bit 0
// puts the print-origin word in front of the text, bit 1 colour 9 (else
// colour 1 + the high four bits), bit 2 a hidden layer, bit 3 layer group 16.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/number_text.h"
#include "sheets/sheet_line.h"
#include "sheets/sheet_scan.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/headless_window.h"

namespace {

constexpr std::string_view kMark = "\x81\x79\x88\xF3\x8D\xFC\x8C\xB4\x93\x5F\x81\x7A";  // 【印刷原点】
constexpr std::string_view kFullWidthBlank = "\x81\x40";
constexpr std::string_view kRotate = "\x89\xF1\x93\x5D";  // 回転
constexpr std::string_view kReverseRotate[] = {"\x8B\x74\x89\xF1\x93\x5D", "\x94\xBD\x89\xF1\x93\x5D",
                                               "\x95\x89\x89\xF1\x93\x5D", "\x81\x7C\x89\xF1\x93\x5D",
                                               "\x8B\x74\x93\x5D"};  // 逆回転 反回転 負回転 －回転 逆転

double Coordinate(std::string_view record, size_t at) {
    if (record.size() < at + 8) return 0.0;
    double v;
    std::memcpy(&v, record.data() + at, sizeof v);
    return v;
}

void AddText(TJwwData& d, std::string_view record) {
    const auto flags = static_cast<uint8_t>(record[0]);
    TEntJwwText t{};
    t.Attr.PenStyle = 1;
    t.Attr.PenColor = (flags & 2) ? 9 : static_cast<uint16_t>(1 + (flags >> 4));
    t.Attr.LayerGroup = (flags & 8) ? 16 : 0;
    t.Attr.Layer = (flags & 4) ? 1 : 0;
    t.StartX = Coordinate(record, 1);
    t.StartY = Coordinate(record, 9);
    std::string text = (flags & 1) ? std::string(kMark) : std::string();
    if (record.size() > 17) text += record.substr(17);
    if (text.size() > kTextStringCapacity) text.resize(kTextStringCapacity);
    t.Text = text;
    d.Texts.push_back(t);
    d.EntityOrder.push_back({KindText, d.TextCount++});
}

// Blanks of either width in front, control bytes and blanks at the end.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (static_cast<unsigned char>(s.front()) <= 32 || s.starts_with(kFullWidthBlank)))
        s.remove_prefix(s.starts_with(kFullWidthBlank) ? kFullWidthBlank.size() : 1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

// What a mark's text asks for, read as the list's rules say.
double AskedScale(std::string_view rest) {
    size_t p = rest.find('%');
    if (p == std::string_view::npos) p = rest.find("\x81\x93");  // ％
    if (p == std::string_view::npos) return 100.0;
    const double s = TextToFloat(rest.substr(0, p));
    return s < 0.001 || s > 1000000.0 ? 100.0 : s;
}

sheets::Rotation AskedRotation(std::string_view rest) {
    for (const auto word : kReverseRotate)
        if (rest.find(word) != std::string_view::npos) return sheets::Rotation::TurnedMinus90;
    return rest.find(kRotate) != std::string_view::npos ? sheets::Rotation::Turned90 : sheets::Rotation::None;
}

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The key the list gives a mark that has one of its own: that key, filled
// with zeros in front when it is a plain number.
bool KeyFrom(std::string_view key, std::string_view written) {
    if (key == written) return true;
    if (written != std::to_string(TextToInt(std::string(written)))) return false;
    const size_t fill = key.size() > written.size() ? key.size() - written.size() : 0;
    return fill > 0 && key.substr(fill) == written &&
           key.substr(0, fill).find_first_not_of('0') == std::string_view::npos;
}

void Check(bool holds, const std::string& what) {
    if (!holds) Fault("sheet_list_fuzzer", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HeadlessWindow window;
    auto drawing = std::make_unique<TJwwData>();
    drawing->Header.Version = 600;
    drawing->LayerGroups.assign(16, {});
    drawing->Layers.assign(256, {});
    for (auto& group : drawing->LayerGroups) group.State = 2;
    for (auto& layer : drawing->Layers) layer.State = 2;
    drawing->Layers[1].State = 0;  // the hidden layer of flag bit 2
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const size_t end = input.find('\n');
        const std::string_view record = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        if (!record.empty()) AddText(*drawing, record);
    }

    const sheets::SheetScan scan = sheets::ScanSheets(*drawing);
    auto& documents = window.form.Documents();
    documents.Take(std::move(drawing), window.form.FramingPaper(window.form.WayShown()));
    window.form.BuildSheetList();
    const TJwwData& d = *documents.Current()->Data;
    const auto& lines = window.form.SheetList.Items();
    Check(lines.size() == scan.sheets.size() && static_cast<int>(lines.size()) == scan.marks,
          "the list does not hold one line per mark");

    for (size_t k = 0; k < lines.size(); ++k) {
        const auto& sheet = scan.sheets[k];
        const std::string where = "line " + std::to_string(k + 1) + " \"" + lines[k] + "\": ";
        Check(lines[k] == sheet.Line(), where + "the window shows another line than the list made");
        const auto parsed = sheets::ParseSheetLine(lines[k]);
        Check(parsed.has_value(), where + "does not read as a sheet line");
        const auto& mark = d.Texts[sheet.text];
        Check(std::isfinite(mark.StartX) && std::isfinite(mark.StartY),
              where + "a mark whose point is no number is listed");
        const std::string_view rest = Trimmed(mark.Text).substr(kMark.size());

        Check(parsed->key == sheet.key, where + "reads as another key than the list gave");
        const std::string_view written = sheet.writtenKey;
        const bool ownKey = !written.empty() && !sheet.renumbered && written.find(':') == std::string_view::npos &&
                            written.substr(0, kFullWidthBlank.size()) != kFullWidthBlank;
        if (ownKey) Check(KeyFrom(parsed->key, written), where + "does not read as its mark's key");
        if (written.empty() || sheet.renumbered)
            Check(AllDigits(parsed->key), where + "a numbered sheet's key is no number");

        Check(FormatGeneral(parsed->scalePercent) == FormatGeneral(AskedScale(rest)), where + "reads as another scale");
        Check(parsed->rotation == AskedRotation(rest), where + "reads as another rotation");
        Check(FormatFixed(10, parsed->origin.x) == FormatFixed(10, mark.StartX) &&
                  FormatFixed(10, parsed->origin.y) == FormatFixed(10, mark.StartY),
              where + "reads as another origin than its mark's point");
        Check(parsed->scalePercent == sheet.sheet.scalePercent && parsed->rotation == sheet.sheet.rotation &&
                  parsed->origin.x == sheet.sheet.origin.x && parsed->origin.y == sheet.sheet.origin.y,
              where + "reads back as another sheet than the list made it from");
    }
    return 0;
}
