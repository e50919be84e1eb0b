// What the pages of one PDF file share, each written into the file once,
// when a page first needs it: glyphs (Form XObjects of filled outlines),
// pictures (RGB image XObjects) and the font of the invisible text layer.
//
// Glyphs are forms rather than paths in each page's content: a drawing's
// texts repeat a few hundred characters over every sheet, so a character is
// written once per file and placed with a matrix where it shows.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/pdf/glyph_source.h"
#include "render/pdf/pdf_objects.h"
#include "render/pdf/picture_source.h"

namespace render {

class PdfResources {
public:
    // `glyphs` may be null (texts are then only invisible text); it stays
    // the caller's and must outlive this.
    PdfResources(PdfObjectWriter& writer, GlyphSource* glyphs, PictureSource pictures);

    // A font's cell; nullopt without a glyph source or such a font.
    std::optional<GlyphCell> Cell(std::string_view sjisFont, bool bold);
    struct DrawnGlyph {
        bool known = false;  // the font has it
        double advance = 0.0;
        int form = 0;  // its Form XObject; 0 when it draws nothing
    };
    DrawnGlyph GlyphOf(std::string_view sjisFont, bool bold, char16_t character);
    // The image XObject of a picture; 0 when there is none.
    int Picture(std::string_view sjisName);
    // The Type0 font of the invisible text (its number; the font is
    // written by Finish).
    int TextFont();
    // Writes what is written only once the pages are done.
    void Finish();

private:
    struct Font {
        std::optional<GlyphCell> cell;
        std::unordered_map<char16_t, DrawnGlyph> glyphs;
    };
    Font& FontOf(std::string_view sjisFont, bool bold);
    int WriteGlyph(const GlyphPath& path);
    void WriteTextFont();

    PdfObjectWriter& writer_;
    GlyphSource* glyphs_;
    PictureSource pictures_;
    std::map<std::string, Font, std::less<>> fonts_;  // by bold flag and name
    std::map<std::string, int, std::less<>> pictureForms_;
    int textFont_ = 0;
};

// The width in ems the invisible font gives a code unit: half an em for
// the characters Shift_JIS holds in one byte, a whole one for the rest, as
// Jw_cad spaces them.
double NominalWidth(char16_t unit);

}  // namespace render
