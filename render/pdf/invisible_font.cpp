#include "render/pdf/invisible_font.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace render {

namespace {

constexpr char kName[] = "MulsheetInvisible";
constexpr int kGlyphs = 2;
constexpr int kEm = 1000;

// Big-endian fields, as every table of the format holds them.
class Table {
public:
    Table& U16(unsigned v) {
        bytes_ += static_cast<char>((v >> 8) & 0xFF);
        bytes_ += static_cast<char>(v & 0xFF);
        return *this;
    }
    Table& I16(int v) { return U16(static_cast<unsigned>(static_cast<uint16_t>(static_cast<int16_t>(v)))); }
    Table& U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
    Table& Zeros(size_t n) {
        bytes_.append(n, '\0');
        return *this;
    }
    Table& Text(std::string_view text) {
        bytes_ += text;
        return *this;
    }
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

uint32_t CheckSum(std::string_view bytes) {
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < bytes.size() ? static_cast<uint8_t>(bytes[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

std::string Head() {
    Table t;
    t.U32(0x00010000).U32(0x00010000);
    t.U32(0);           // checkSumAdjustment, set once the file is whole
    t.U32(0x5F0F3CF5);  // magic
    t.U16(0x000B);      // baseline and left side bearing at 0, integer scaling
    t.U16(kEm);
    t.Zeros(16);  // created, modified
    t.I16(0).I16(-kInvisibleDescent).I16(kEm).I16(kInvisibleAscent);
    t.U16(0);   // macStyle
    t.U16(8);   // lowestRecPPEM
    t.I16(2);   // fontDirectionHint
    t.I16(0);   // short loca offsets
    t.I16(0);   // glyphDataFormat
    return std::move(t.Bytes());
}

std::string Hhea() {
    Table t;
    t.U32(0x00010000).I16(kInvisibleAscent).I16(-kInvisibleDescent).I16(0);
    t.U16(kEm).I16(0).I16(0).I16(0);  // advanceWidthMax, min bearings, xMaxExtent
    t.I16(1).I16(0).I16(0);           // caret upright
    t.Zeros(8).I16(0).U16(kGlyphs);
    return std::move(t.Bytes());
}

std::string Maxp() {
    Table t;
    t.U32(0x00010000).U16(kGlyphs);
    t.Zeros(8).U16(2).Zeros(16);  // no points or contours; maxZones 2
    return std::move(t.Bytes());
}

std::string Hmtx() {
    Table t;
    for (int g = 0; g < kGlyphs; ++g) t.U16(kEm).I16(0);
    return std::move(t.Bytes());
}

std::string Loca() {
    Table t;
    for (int g = 0; g <= kGlyphs; ++g) t.U16(0);  // every glyph empty
    return std::move(t.Bytes());
}

// One segment, the 0xFFFF the format asks to end with: no character maps
// to a glyph (the PDF maps its codes to glyph 1 itself).
std::string Cmap() {
    Table t;
    t.U16(0).U16(1).U16(3).U16(1).U32(12);
    t.U16(4).U16(24).U16(0);          // format, length, language
    t.U16(2).U16(2).U16(0).U16(0);    // segCountX2, searchRange, entrySelector, rangeShift
    t.U16(0xFFFF).U16(0).U16(0xFFFF); // endCode, pad, startCode
    t.U16(1).U16(0);                  // idDelta, idRangeOffset
    return std::move(t.Bytes());
}

std::string Name() {
    const std::pair<int, std::string_view> names[] = {
        {1, kName}, {2, "Regular"}, {3, kName}, {4, kName}, {6, kName}};
    Table t, strings;
    const size_t count = std::size(names);
    t.U16(0).U16(static_cast<unsigned>(count)).U16(static_cast<unsigned>(6 + 12 * count));
    for (const auto& [id, text] : names) {
        const size_t offset = strings.Bytes().size();
        for (const char c : text) strings.U16(static_cast<unsigned char>(c));
        t.U16(3).U16(1).U16(0x409).U16(id);
        t.U16(static_cast<unsigned>(text.size() * 2)).U16(static_cast<unsigned>(offset));
    }
    return std::move(t.Text(strings.Bytes()).Bytes());
}

std::string Os2() {
    Table t;
    t.U16(4).I16(kEm).U16(400).U16(5).U16(0);  // version, avg width, weight, width, installable
    t.I16(650).I16(600).I16(0).I16(75).I16(650).I16(600).I16(0).I16(350).I16(50).I16(300);
    t.I16(0).Zeros(10);                        // family class, panose
    t.Zeros(16).Text("MULS");                  // Unicode ranges, vendor
    t.U16(0x40).U16(0x20).U16(0xFFFF);         // regular; first and last character
    t.I16(kInvisibleAscent).I16(-kInvisibleDescent).I16(0);
    t.U16(kInvisibleAscent).U16(kInvisibleDescent);
    t.U32(1).U32(0);                           // code pages: Latin 1
    t.I16(500).I16(700).U16(0).U16(32).U16(0); // x height, cap height, default, break, context
    return std::move(t.Bytes());
}

std::string Post() {
    Table t;
    t.U32(0x00030000).U32(0).I16(-100).I16(50).U32(0).Zeros(16);
    return std::move(t.Bytes());
}

}  // namespace

std::string InvisibleTrueType() {
    // In the order of their tags, as the directory lists them.
    const std::pair<std::string_view, std::string> tables[] = {
        {"OS/2", Os2()}, {"cmap", Cmap()}, {"glyf", ""},     {"head", Head()}, {"hhea", Hhea()},
        {"hmtx", Hmtx()}, {"loca", Loca()}, {"maxp", Maxp()}, {"name", Name()}, {"post", Post()},
    };
    const unsigned count = static_cast<unsigned>(std::size(tables));
    Table file;
    file.U32(0x00010000).U16(count).U16(128).U16(3).U16(count * 16 - 128);  // 8 <= count < 16
    size_t offset = 12 + 16 * std::size(tables);
    size_t headAt = 0;
    std::string body;
    for (const auto& [tag, bytes] : tables) {
        if (tag == "head") headAt = offset;
        file.Text(tag).U32(CheckSum(bytes)).U32(static_cast<uint32_t>(offset)).U32(static_cast<uint32_t>(bytes.size()));
        body += bytes;
        body.append((4 - bytes.size() % 4) % 4, '\0');
        offset = 12 + 16 * std::size(tables) + body.size();
    }
    std::string font = std::move(file.Text(body).Bytes());
    const uint32_t adjustment = 0xB1B0AFBA - CheckSum(font);
    for (int k = 0; k < 4; ++k) font[headAt + 8 + k] = static_cast<char>((adjustment >> (24 - 8 * k)) & 0xFF);
    return font;
}

}  // namespace render
