#include "sheets/sheet_line.h"

#include "common/number_text.h"

namespace sheets {

namespace {
// Shift_JIS bytes of the words the list writes.
constexpr std::string_view kFullWidthBlank = "\x81\x40";                            // "　"
constexpr std::string_view kScaleWord = "\x94\x7B\x97\xA6";                         // "倍率"
constexpr std::string_view kKeyAndScaleWord = ":\x94\x7B\x97\xA6";                  // ":倍率"
constexpr std::string_view kRotate90 = "[90\x81\x8B\x89\xF1\x93\x5D] ";             // "[90°回転] "
constexpr std::string_view kRotateMinus90Field = "[-90\x81\x8B\x89\xF1\x93\x5D] ";  // "[-90°回転] "
constexpr std::string_view kRotateMinus90 = "-90\x81\x8B\x89\xF1\x93\x5D";          // "-90°回転"
constexpr std::string_view kRotateWord = "\x89\xF1\x93\x5D";                        // "回転"

std::string_view WithoutLeadingBlank(std::string_view line) {
    if (line.substr(0, kFullWidthBlank.size()) == kFullWidthBlank) line.remove_prefix(kFullWidthBlank.size());
    return line;
}

// The number after the first `tag` of s, up to the next blank.
double NumberAfter(std::string_view& s, char tag) {
    const size_t at = s.find(tag);
    if (at == std::string_view::npos) return 0.0;
    s.remove_prefix(at + 1);
    return TextToFloat(s.substr(0, s.find(' ')));
}

std::string_view RotationField(Rotation r) {
    switch (r) {
        case Rotation::Turned90: return kRotate90;
        case Rotation::TurnedMinus90: return kRotateMinus90Field;
        case Rotation::None: break;
    }
    return {};
}
}  // namespace

std::string FormatSheetLine(const Sheet& sheet) {
    std::string line = sheet.key;
    line += kKeyAndScaleWord;
    line += FormatGeneral(sheet.scalePercent);
    line += "% ";
    line += RotationField(sheet.rotation);
    line += "X" + FormatFixed(10, sheet.origin.x) + " Y" + FormatFixed(10, sheet.origin.y) + " ";
    return line;
}

std::string SheetKeyOf(std::string_view line) {
    line = WithoutLeadingBlank(line);
    const size_t colon = line.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(line.substr(0, colon));
}

std::optional<Sheet> ParseSheetLine(std::string_view line) {
    Sheet sheet;
    sheet.key = SheetKeyOf(line);  // drops one leading full-width blank itself
    line = WithoutLeadingBlank(line);
    // The fields the list wrote: after the last ":倍率", else (a line written
    // by hand) after the key's ":".
    std::string_view fields = line;
    if (const size_t at = line.rfind(kKeyAndScaleWord); at != std::string_view::npos) {
        fields.remove_prefix(at + 1);
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        fields.remove_prefix(colon + 1);
    }
    const size_t percent = fields.find('%');
    if (percent == std::string_view::npos) return std::nullopt;
    double scale = 0.0;
    if (const size_t word = fields.find(kScaleWord);
        word != std::string_view::npos && word + kScaleWord.size() <= percent) {
        const size_t from = word + kScaleWord.size();
        scale = TextToFloat(fields.substr(from, percent - from));
    }
    // A scale that does not read as a number prints at 100 % rather than
    // dividing by 0.
    sheet.scalePercent = scale == 0.0 ? 100.0 : scale;
    std::string_view tail = fields.substr(percent + 1);
    sheet.rotation = tail.find(kRotateMinus90) != std::string_view::npos ? Rotation::TurnedMinus90
                     : tail.find(kRotateWord) != std::string_view::npos  ? Rotation::Turned90
                                                                         : Rotation::None;
    sheet.origin.x = NumberAfter(tail, 'X');
    sheet.origin.y = NumberAfter(tail, 'Y');
    return sheet;
}

double ScaleAsWritten(double percent) { return TextToFloat(FormatGeneral(percent)); }

double CoordinateAsWritten(double value) { return TextToFloat(FormatFixed(10, value)); }

}  // namespace sheets
