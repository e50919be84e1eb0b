// The glyphs of a PDF file the Windows program writes: GDI's outlines of the
// fonts the printer and the pane draw with (gdi_fonts.h), so that a file
// shows the texts as the printed page does.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <map>
#include <optional>
#include <string>

#include "render/pdf/glyph_source.h"

class GdiGlyphSource : public render::GlyphSource {
public:
    GdiGlyphSource();
    ~GdiGlyphSource() override;
    GdiGlyphSource(const GdiGlyphSource&) = delete;
    GdiGlyphSource& operator=(const GdiGlyphSource&) = delete;

    std::optional<render::GlyphCell> Cell(std::string_view sjisFont, bool bold) override;
    std::optional<render::Glyph> GlyphOf(std::string_view sjisFont, bool bold, char16_t character) override;

private:
    // Selects the font into the DC; false when GDI cannot make it.
    bool Select(std::string_view sjisFont, bool bold);

    HDC dc_;
    HGDIOBJ original_ = nullptr;
    // Regular and bold faces by name; bold under the name with a byte no
    // font name holds.
    std::map<std::string, HFONT, std::less<>> fonts_;
};
