#include "sheets/sheet_scan.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_set>

#include "common/number_text.h"
#include "common/text_filters.h"
#include "drawing/jwwunit.h"

namespace sheets {

namespace {

constexpr uint16_t kMarkColor = 9;

// Shift_JIS bytes of the words of marks and list lines.
constexpr std::string_view kPrintOriginMark = "\x81\x79\x88\xF3\x8D\xFC\x8C\xB4\x93\x5F\x81\x7A";  // 【印刷原点】
constexpr std::string_view kPrintOriginWord = "\x88\xF3\x8D\xFC\x8C\xB4\x93\x5F";                  // 印刷原点
constexpr std::string_view kPercent = "%";
constexpr std::string_view kFullWidthPercent = "\x81\x93";    // ％
constexpr std::string_view kRotateWord = "\x89\xF1\x93\x5D";  // 回転
constexpr std::string_view kReverseRotateWords[] = {
    "\x8B\x74\x89\xF1\x93\x5D",  // 逆回転
    "\x94\xBD\x89\xF1\x93\x5D",  // 反回転
    "\x95\x89\x89\xF1\x93\x5D",  // 負回転
    "\x81\x7C\x89\xF1\x93\x5D",  // －回転
    "\x8B\x74\x93\x5D",          // 逆転
};
constexpr std::string_view kSheetNumberTags[] = {"N=", "n=", "N:", "n:"};
constexpr std::string_view kFullWidthSheetNumberTags[] = {
    "\x82\x6D\x81\x81",  // Ｎ＝
    "\x82\x8E\x81\x81",  // ｎ＝
    "\x82\x6D\x81\x46",  // Ｎ：
    "\x82\x8E\x81\x46",  // ｎ：
};
constexpr std::string_view kFullWidthBlank = "\x81\x40";  // 　

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Bytes 0 to 32 removed from both ends, and in front full-width blanks too,
// in any mix: users type either blank before a mark.
std::string_view TrimBlanks(std::string_view s) {
    for (;;) {
        if (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) {
            s.remove_prefix(1);
        } else if (StartsWith(s, kFullWidthBlank)) {
            s.remove_prefix(kFullWidthBlank.size());
        } else {
            break;
        }
    }
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

size_t DecimalLength(int64_t v) { return std::to_string(v).size(); }

// The scale before the first percent sign, in percent; 100 when there is
// none or it lies outside 0.001 .. 1000000.
double MarkScale(std::string_view rest) {
    size_t p = rest.find(kPercent);
    if (p == std::string_view::npos) p = rest.find(kFullWidthPercent);
    if (p == std::string_view::npos) return 100.0;
    const double s = TextToFloat(rest.substr(0, p));
    return s >= 0.001 && s <= 1000000.0 ? s : 100.0;  // also when s is no number
}

Rotation MarkRotation(std::string_view rest) {
    for (const auto word : kReverseRotateWords)
        if (Contains(rest, word)) return Rotation::TurnedMinus90;
    if (Contains(rest, kRotateWord)) return Rotation::Turned90;
    return Rotation::None;
}

// The text after the first sheet-number tag found, half-width tags first.
std::string MarkKey(std::string_view rest) {
    for (const auto* tags : {kSheetNumberTags, kFullWidthSheetNumberTags}) {
        for (int i = 0; i < 4; ++i) {
            const size_t at = rest.find(tags[i]);
            if (at != std::string_view::npos) return std::string(rest.substr(at + tags[i].size()));
        }
    }
    return {};
}

// A sheet's place in the list: its line as ListOrderLess compares it
// (letters in upper case, then by the bytes' values), a generated key placed
// as if it began with 黑 (0xFC 0x4B), which sorts after digits, letters and
// ordinary Japanese characters. So generated keys follow every key of a
// mark's own, but one that itself begins with that character or a higher
// one, which the bytes after it place among them.
struct ListPlace {
    bool generated = false;
    std::string folded;  // UpperCaseSjis of the line
};

constexpr std::string_view kGeneratedKeyPlace = "\xFC\x4B";

bool PlaceLess(const ListPlace& a, const ListPlace& b) {
    const std::string_view pa = a.generated ? kGeneratedKeyPlace : std::string_view();
    const std::string_view pb = b.generated ? kGeneratedKeyPlace : std::string_view();
    const size_t na = pa.size() + a.folded.size(), nb = pb.size() + b.folded.size();
    auto byte = [](std::string_view prefix, const std::string& rest, size_t i) {
        return static_cast<unsigned char>(i < prefix.size() ? prefix[i] : rest[i - prefix.size()]);
    };
    for (size_t i = 0; i < na && i < nb; ++i) {
        const unsigned char x = byte(pa, a.folded, i), y = byte(pb, b.folded, i);
        if (x != y) return x < y;
    }
    return na < nb;
}

// Where a definition's first placement puts one of its points.
Point PlacedAt(const TJwwData& d, int32_t def, Point p) {
    for (const auto& entry : d.BlockTree)
        if (entry.DefIndex == def)
            return {entry.OriginX + entry.M11 * p.x + entry.M12 * p.y,
                    entry.OriginY + entry.M21 * p.x + entry.M22 * p.y};
    return p;
}

}  // namespace

SheetScan ScanSheets(const TJwwData& d) {
    SheetScan scan;
    std::vector<std::string> keys;
    std::vector<ScannedSheet> sheets;

    for (size_t i = 0; i < d.Texts.size(); ++i) {
        const auto& T = d.Texts[i];
        const std::string_view t = TrimBlanks(T.Text);
        const bool holdsWord = Contains(T.Text, kPrintOriginWord);
        IgnoredMark ignored;
        ignored.text = static_cast<uint32_t>(i);
        ignored.colour = T.Attr.PenColor;
        ignored.at = {T.StartX, T.StartY};
        auto ignore = [&](IgnoredWhy why) {
            if (!holdsWord) return;
            ignored.why = why;
            scan.ignored.push_back(ignored);
        };
        if (T.Attr.PenColor != kMarkColor) {
            ignore(IgnoredWhy::Colour);
            continue;
        }
        const unsigned g = T.Attr.LayerGroup, l = T.Attr.Layer;
        if (g > 15 || l > 15) {
            ignore(IgnoredWhy::LayerNumber);
            continue;
        }
        const bool groupShown = g < d.LayerGroups.size() && d.LayerGroups[g].State != 0;
        const bool layerShown = g * 16 + l < d.Layers.size() && d.Layers[g * 16 + l].State != 0;
        if (!groupShown || !layerShown) {
            if (StartsWith(t, kPrintOriginMark)) ++scan.hiddenMarks;
            ignore(groupShown ? IgnoredWhy::HiddenLayer : IgnoredWhy::HiddenGroup);
            continue;
        }
        if (!StartsWith(t, kPrintOriginMark)) {
            ignore(IgnoredWhy::NotAtStart);
            continue;
        }
        // A place that is no number makes no frame and no list line that
        // reads back: not a sheet.
        if (!std::isfinite(T.StartX) || !std::isfinite(T.StartY)) {
            ignore(IgnoredWhy::PlaceNotANumber);
            continue;
        }
        ++scan.marks;
        const std::string_view rest = t.substr(kPrintOriginMark.size());
        keys.push_back(MarkKey(rest));
        ScannedSheet sheet;
        // The numbers as the list line writes them: the print run reads
        // them back from the line, and frames made from either agree.
        sheet.sheet.scalePercent = ScaleAsWritten(MarkScale(rest));
        sheet.sheet.rotation = MarkRotation(rest);
        sheet.sheet.origin = {CoordinateAsWritten(T.StartX), CoordinateAsWritten(T.StartY)};
        sheet.writtenKey = keys.back();
        sheet.text = static_cast<uint32_t>(i);
        sheet.at = {T.StartX, T.StartY};
        sheets.push_back(std::move(sheet));
    }
    for (size_t k = 0; k < d.BlockDefs.size(); ++k) {
        const auto& def = d.BlockDefs[k];
        for (size_t i = 0; i < def.Texts.size(); ++i) {
            const auto& T = def.Texts[i];
            if (!Contains(T.Text, kPrintOriginWord)) continue;
            IgnoredMark ignored;
            ignored.why = IgnoredWhy::InsideBlock;
            ignored.text = static_cast<uint32_t>(i);
            ignored.blockDef = static_cast<int32_t>(k);
            ignored.colour = T.Attr.PenColor;
            ignored.at = PlacedAt(d, static_cast<int32_t>(k), {T.StartX, T.StartY});
            scan.ignored.push_back(ignored);
        }
    }

    const int n = scan.marks;
    int64_t top = 0;
    for (const auto& key : keys)
        if (!key.empty()) top = std::max<int64_t>(top, TextToInt(key));

    // Duplicates: the first keeps its key.
    {
        std::unordered_set<std::string_view> taken;
        for (size_t j = 0; j < keys.size(); ++j) {
            if (keys[j].empty() || taken.insert(keys[j]).second) continue;
            keys[j].clear();
            sheets[j].renumbered = true;
        }
    }
    // Plain numbers are filled with zeros to the width of the highest, so
    // that they sort in numeric order.
    const int width = static_cast<int>(DecimalLength(top));
    for (auto& key : keys) {
        if (!key.empty() && key == std::to_string(TextToInt(key)))
            key = RepeatText("0", width - static_cast<int>(key.size())) + key;
    }
    // Marks without a key are numbered after the highest number.
    const int seqWidth = static_cast<int>(DecimalLength(top + n));
    int64_t seq = top;
    for (size_t k = 0; k < keys.size(); ++k) {
        if (!keys[k].empty()) continue;
        ++seq;
        keys[k] = RepeatText("0", seqWidth - static_cast<int>(DecimalLength(seq))) + std::to_string(seq);
        sheets[k].generatedKey = true;
    }
    std::vector<std::string> lines;
    lines.reserve(sheets.size());
    for (size_t k = 0; k < sheets.size(); ++k) {
        sheets[k].sheet.key = std::move(keys[k]);
        lines.push_back(FormatSheetLine(sheets[k].sheet));
        sheets[k].key = SheetKeyOf(lines.back());
    }

    std::vector<ListPlace> places(sheets.size());
    for (size_t k = 0; k < sheets.size(); ++k) places[k] = {sheets[k].generatedKey, UpperCaseSjis(lines[k])};
    std::vector<size_t> order(sheets.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return PlaceLess(places[a], places[b]); });
    scan.sheets.reserve(sheets.size());
    for (const size_t k : order) scan.sheets.push_back(std::move(sheets[k]));
    return scan;
}

}  // namespace sheets
