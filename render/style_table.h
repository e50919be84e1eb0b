// From the drawing's own pen and line-type tables to resolved styles.
//
// The file says how wide and in which pattern a pen prints, but not in which
// unit. This is the one place that chooses, for a proof of the sheets (not
// Jw_cad's own print):
//   width    a printer width (or an entity's own width) w of 1..500 is w / 100
//            millimetres, held to 0.13 .. 2.0 mm; anything else prints 0.25 mm
//   dash     line types 2..9 and 16..19 (double length): the 32 bits of the
//            pattern, highest first, one bit = printer pitch x 0.05 mm (twice
//            that for 16..19); all bits set or none: solid. Extended types
//            (30 + 0..32): their segment lengths in millimetres. Random lines
//            (11..15) and anything else: solid
//   colour   black, unless the drawing's colour-print switch is on: then the
//            pen's printer colour (colours 1..9, extended colours 100 + n);
//            the file's colours are Windows colour values (red in the low
//            byte) and become 0xRRGGBB here
//   fill     a solid in colour 10 takes the colour it carries, others their
//            pen's; in monochrome a fill becomes the grey of that colour, so
//            that it does not hide what lies under it
//   points   a dot of the pen's printer point radius, held to 0.05 .. 2 mm
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "drawing/jwwunit.h"
#include "render/display_list.h"

namespace render {

class StyleTable {
public:
    explicit StyleTable(const TJwwData& drawing);

    // Style indexes into Styles(); the same style always gets the same index.
    uint16_t Stroke(const TEntJwwAttr& attr);
    uint16_t Text(const TEntJwwAttr& attr);
    uint16_t Fill(const TEntJwwSolid& solid);
    double PointRadiusMM(const TEntJwwAttr& attr) const;

    std::vector<StrokeStyle> TakeStyles() { return std::move(styles_); }
    const std::vector<StrokeStyle>& Styles() const { return styles_; }

private:
    bool Find(uint64_t key, uint16_t& index);
    uint16_t Intern(uint64_t key, StrokeStyle style);
    uint32_t PrintColour(uint16_t penColor) const;
    double WidthMM(const TEntJwwAttr& attr) const;
    std::vector<double> Dash(uint8_t penStyle) const;

    const TJwwData& d_;
    bool colour_;
    std::vector<StrokeStyle> styles_;
    std::unordered_map<uint64_t, uint16_t> index_;
    // The styles last looked up, by a hash of their key: most items find
    // theirs here. Key 0 is no style's.
    struct Recent {
        uint64_t key = 0;
        uint16_t index = 0;
    };
    std::array<Recent, 256> recent_{};
};

// 0x00BBGGRR (a Windows colour value) to 0xRRGGBB.
uint32_t RgbOfColourRef(int32_t colourRef);
// The grey of the same brightness.
uint32_t GreyOf(uint32_t rgb);

}  // namespace render
