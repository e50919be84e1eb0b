/*
 * Glyph outlines and pictures are written to the PDF the first time they are asked for, and pages
 * get the object number to place them by. The answers are cached, failures included, so a repeated
 * request neither writes again nor asks the source again. The invisible font works the other way
 * round: TextFont only reserves its number, and Finish writes it once the pages have been able to
 * ask for it.
 */
#include "render/pdf/pdf_resources.h"

#include <algorithm>
#include <cmath>

#include "render/pdf/invisible_font.h"

namespace render {

namespace {

constexpr char kInvisibleName[] = "/MulsheetInvisible";

// Every code maps to glyph 1, the empty one.
std::string AllToGlyphOne() {
    std::string map;
    map.reserve(2 * 65536);
    // Two bytes per code, high byte first, 131072 in all. The length is given because the literal
    // begins with a zero byte, where a plain C string would end.
    for (int code = 0; code < 65536; ++code) map += std::string_view("\0\1", 2);
    return map;
}

// Each code is the UTF-16 code unit of its character: the map says so in
// ranges of 256 (a range may not cross a change of its first byte).
std::string IdentityToUnicode() {
    std::string rows;
    int count = 0;
    std::string cmap =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    // A block may hold at most 100 ranges. Without the 8 surrogate rows there are 248, which makes
    // blocks of 100, 100 and 48.
    auto flush = [&] {
        if (count == 0) return;
        cmap += std::to_string(count) + " beginbfrange\n" + rows + "endbfrange\n";
        rows.clear();
        count = 0;
    };
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int high = 0; high < 256; ++high) {
        if (high >= 0xD8 && high <= 0xDF) continue;  // surrogates are no characters
        const std::string h{kHex[high >> 4], kHex[high & 15]};
        // For the high byte 30 the row is "<3000><30FF><3000>": the codes 3000 to 30FF stand for
        // the characters from 3000 on.
        rows += "<" + h + "00><" + h + "FF><" + h + "00>\n";
        if (++count == 100) flush();
    }
    // Writes the last, partly filled block.
    flush();
    return cmap + "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
}

}  // namespace

// Width in ems: "A" and half-width katakana take 0.5, a kanji 1. The /W array in WriteTextFont
// repeats these ranges in decimal (65377 is 0xFF61, 65439 is 0xFF9F); change both together, or the
// invisible text no longer fits its run.
double NominalWidth(char16_t unit) { return unit < 0x100 || (unit >= 0xFF61 && unit <= 0xFF9F) ? 0.5 : 1.0; }

PdfResources::PdfResources(PdfObjectWriter& writer, GlyphSource* glyphs, PictureSource pictures)
    : writer_(writer), glyphs_(glyphs), pictures_(std::move(pictures)) {}

PdfResources::Font& PdfResources::FontOf(std::string_view sjisFont, bool bold) {
    // The leading letter keeps the bold and the regular face of one font name apart.
    std::string key(1, bold ? 'B' : 'R');
    key += sjisFont;
    if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    Font font;
    if (glyphs_) {
        font.cell = glyphs_->Cell(sjisFont, bold);
        // Callers divide by ascent plus descent, so a cell whose height is not positive or not
        // finite counts as no cell.
        if (font.cell && !(font.cell->ascent + font.cell->descent > 0 && std::isfinite(font.cell->ascent) &&
                           std::isfinite(font.cell->descent)))
            font.cell.reset();
    }
    return fonts_.emplace(std::move(key), std::move(font)).first->second;
}

std::optional<GlyphCell> PdfResources::Cell(std::string_view sjisFont, bool bold) {
    return FontOf(sjisFont, bold).cell;
}

// There are three outcomes: a character the source lacks stays unknown, a blank one such as a
// space is known but has form 0, and the others have a form to place.
PdfResources::DrawnGlyph PdfResources::GlyphOf(std::string_view sjisFont, bool bold, char16_t character) {
    Font& font = FontOf(sjisFont, bold);
    // This also covers a missing glyph source, as FontOf sets a cell only when there is one;
    // glyphs_ can be used below.
    if (!font.cell) return {};
    if (const auto found = font.glyphs.find(character); found != font.glyphs.end()) return found->second;
    DrawnGlyph drawn;
    if (std::optional<Glyph> glyph = glyphs_->GlyphOf(sjisFont, bold, character);
        glyph && std::isfinite(glyph->advance)) {
        drawn.known = true;
        drawn.advance = glyph->advance;
        drawn.form = WriteGlyph(glyph->outline);
    }
    // Unknown characters are stored too, so the source is asked once per character and face.
    font.glyphs.emplace(character, drawn);
    return drawn;
}

// The outline filled by the nonzero rule, in the font's units; the form
// takes its colour from where it is placed.
int PdfResources::WriteGlyph(const GlyphPath& path) {
    using Verb = GlyphPath::Verb;
    std::string content;
    Box box;
    size_t p = 0;
    // Takes the next point, widens the box and writes the coordinates, followed by the operator if
    // there is one. A cubic passes 0 for its two control points and 'c' for its end.
    auto point = [&](char op) {
        const Point at = path.points[p++];
        // Control points count as well. A Bézier curve stays within the hull of its points, so the
        // box is sure to hold it.
        box.Include(at);
        AppendNumber(content, at.x);
        content += ' ';
        AppendNumber(content, at.y);
        if (op) {
            content += ' ';
            content += op;
            content += '\n';
        } else {
            content += ' ';
        }
    };
    bool open = false;
    for (const Verb verb : path.verbs) {
        const size_t needs = verb == Verb::Cubic ? 3 : verb == Verb::Close ? 0 : 1;
        if (p + needs > path.points.size()) break;  // a path cut short ends there
        switch (verb) {
            case Verb::Move:
                point('m');
                open = true;
                break;
            case Verb::Line:
                // PDF needs a current point before a line or curve; an outline that starts without
                // a move is given up whole.
                if (!open) return 0;
                point('l');
                break;
            case Verb::Cubic:
                if (!open) return 0;
                point(0);
                point(0);
                point('c');
                break;
            case Verb::Close:
                if (open) content += "h\n";
                break;
        }
    }
    if (content.empty() || box.Empty()) return 0;
    content += "f\n";
    std::string dictionary = "/Type/XObject/Subtype/Form/BBox[";
    // Rounded outwards, because a form is clipped to its BBox: 12.3 to 87.2 becomes 12 to 88.
    AppendNumber(dictionary, std::floor(box.x1));
    dictionary += ' ';
    AppendNumber(dictionary, std::floor(box.y1));
    dictionary += ' ';
    AppendNumber(dictionary, std::ceil(box.x2));
    dictionary += ' ';
    AppendNumber(dictionary, std::ceil(box.y2));
    dictionary += ']';
    // The number is reserved only once there is something to draw, so blank glyphs leave no null
    // objects behind.
    const int number = writer_.Reserve();
    writer_.WriteStream(number, dictionary, content);
    return number;
}

int PdfResources::Picture(std::string_view sjisName) {
    if (const auto found = pictureForms_.find(sjisName); found != pictureForms_.end()) return found->second;
    int number = 0;
    if (pictures_) {
        const std::optional<PicturePixels> picture = pictures_(sjisName);
        // The pixel count is checked before any pixel is read, and the factors are widened first
        // so that the product does not overflow an int.
        if (picture && picture->width > 0 && picture->height > 0 &&
            picture->pixels.size() >= static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height)) {
            const size_t count = static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height);
            std::string rgb(3 * count, '\0');
            for (size_t i = 0; i < count; ++i) {
                const uint32_t px = picture->pixels[i];
                // Red, green and blue in that order, the top byte dropped: 0xFF8000 gives the
                // bytes FF 80 00.
                rgb[3 * i] = static_cast<char>((px >> 16) & 0xFF);
                rgb[3 * i + 1] = static_cast<char>((px >> 8) & 0xFF);
                rgb[3 * i + 2] = static_cast<char>(px & 0xFF);
            }
            number = writer_.Reserve();
            writer_.WriteStream(number,
                                "/Type/XObject/Subtype/Image/Width " + std::to_string(picture->width) + "/Height " +
                                    std::to_string(picture->height) + "/ColorSpace/DeviceRGB/BitsPerComponent 8/Interpolate true",
                                rgb);
        }
    }
    // A picture that could not be had is stored as 0 and not asked for again.
    pictureForms_.emplace(std::string(sjisName), number);
    return number;
}

int PdfResources::TextFont() {
    // 0 is free to mean "not asked for", since object numbers start at 1.
    if (textFont_ == 0) textFont_ = writer_.Reserve();
    return textFont_;
}

void PdfResources::Finish() {
    if (textFont_ != 0) WriteTextFont();
}

void PdfResources::WriteTextFont() {
    // All numbers are reserved first, because the dictionaries name objects that are written after
    // them.
    const int descendant = writer_.Reserve(), descriptor = writer_.Reserve(), file = writer_.Reserve();
    const int toGlyph = writer_.Reserve(), toUnicode = writer_.Reserve();
    auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
    // With Identity-H each two-byte code is the character's number in the font, so the UTF-16
    // units InvisibleText writes serve directly for widths and for the glyph map.
    writer_.WriteObject(textFont_, std::string("<</Type/Font/Subtype/Type0/BaseFont") + kInvisibleName +
                                       "/Encoding/Identity-H/DescendantFonts[" + ref(descendant) +
                                       "]/ToUnicode " + ref(toUnicode) + ">>");
    // Widths as NominalWidth gives them, in thousandths of an em.
    writer_.WriteObject(descendant, std::string("<</Type/Font/Subtype/CIDFontType2/BaseFont") + kInvisibleName +
                                        "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                                        "/FontDescriptor " + ref(descriptor) +
                                        "/DW 1000/W[0 255 500 65377 65439 500]/CIDToGIDMap " + ref(toGlyph) + ">>");
    writer_.WriteObject(descriptor, std::string("<</Type/FontDescriptor/FontName") + kInvisibleName +
                                        "/Flags 4/FontBBox[0 -200 1000 800]/ItalicAngle 0/Ascent 800/Descent -200"
                                        "/CapHeight 700/StemV 80/FontFile2 " + ref(file) + ">>");
    const std::string font = InvisibleTrueType();
    // /Length1 is the font's size before compression; WriteStream adds the stored length itself.
    writer_.WriteStream(file, "/Length1 " + std::to_string(font.size()), font);
    writer_.WriteStream(toGlyph, "", AllToGlyphOne());
    writer_.WriteStream(toUnicode, "", IdentityToUnicode());
}

}  // namespace render
