// The header of the drawing file, described once: its blocks in file order,
// each with its fields, the versions that carry them and, where the writer
// adjusts a value, the value written. The reader, the writer and the JSON
// dump walk this one description, each with a visitor of its own:
//
//   v.Version()                   the version the walk is in (the reader: the
//                                 file's, once read; the writer: the target;
//                                 the dump: every field of every version)
//   v.Readable()                  false once the reader has met a version
//                                 whose header holds nothing more
//   v.Block(what, body)           a block of fixed size, read in one piece
//   v.Values(what, body)          values read one after the other (strings)
//   v.Row(table, i)               row i of a table (the writer: a zero row
//                                 when the table was never filled)
//   v.Field(value, name[, written])      one value; `written()` is the value
//                                        the writer puts in its place
//   v.Element(array, i, name)    element i of a header array
//   v.Split(low, high, nameLow, nameHigh, written)   one number in the
//                                        file, two digits in the model
//   v.Chars(text, n, name)        n bytes of text
//   v.String(text, name, kind[, written])   a length-prefixed string
//   v.Reserved(n)                 n bytes nobody reads, written as zeros
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/text_filters.h"
#include "drawing/jwwunit.h"

namespace header_blocks {

constexpr int32_t kMaxRgb = 0xFFFFFF;

inline int32_t Rgb(int32_t c) { return c < 0 || c > kMaxRgb ? 0 : c; }
inline int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
inline bool IsRegularSegmentCount(int32_t n) { return n == 2 || n == 4 || n == 6 || n == 8; }

// How a string is read and written.
enum class StringKind {
    Raw,    // as it stands, both ways (the memo)
    Clean,  // read through the reading filter, written through the writing one
    Named,  // read through the reading filter, written as `written()` gives it
};

// A table name as written: cleaned, or fallback + index when that leaves it
// blank.
inline std::string NameAsWritten(const std::string& name, const char* fallback, size_t index) {
    const std::string cleaned = IsCleanName(name) ? name : CleanName(name);
    return IsBlankText(cleaned) ? fallback + std::to_string(index) : cleaned;
}

// An extended line type beyond the first 17 with a segment count Jw_cad
// cannot draw is written as a plain two-segment type.
template <class Row>
bool ReplacedLineType(const Row& t, size_t i) {
    return i > 16 && !IsRegularSegmentCount(t.SegmentCount);
}

// The whole header in file order. D is TJwwData, const for the writer and
// the dump.
template <class V, class D>
void Walk(V& v, D& d) {
    auto& h = d.Header;
    v.Block("signature", [&](auto& b) { b.Chars(h.Signature, 8, "Signature"); });
    v.Block("version", [&](auto& b) { b.Field(h.Version, "Version", [&] { return b.Version(); }); });
    if (!v.Readable()) return;

    v.Values(nullptr, [&](auto& b) { b.String(h.Memo, "Memo", StringKind::Raw); });
    v.Block("paper size", [&](auto& b) { b.Field(h.PaperSize, "PaperSize"); });
    v.Block("write layer group", [&](auto& b) { b.Field(h.WriteLayerGroup, "WriteLayerGroup"); });
    for (size_t g = 0; g < 16; ++g) {
        v.Block("layer group", [&](auto& b) {
            auto& lg = b.Row(d.LayerGroups, g);
            b.Field(lg.State, "State");
            b.Field(lg.WriteLayer, "WriteLayer");
            b.Field(lg.Scale, "Scale");
            b.Field(lg.Protect, "Protect");
        });
        v.Block("layer states", [&](auto& b) {
            for (size_t l = 0; l < 16; ++l) {
                auto& layer = b.Row(d.Layers, g * 16 + l);
                b.Field(layer.State, "State");
                b.Field(layer.Protect, "Protect");
            }
        });
    }
    v.Block("reserved header bytes", [&](auto& b) { b.Reserved(56); });
    v.Block("dimension settings", [&](auto& b) {
        b.Field(h.DimensionSetting1, "DimensionSetting1");
        b.Field(h.DimensionSetting2, "DimensionSetting2");
        b.Field(h.DimensionSetting3, "DimensionSetting3");
        b.Field(h.DimensionSetting4, "DimensionSetting4");
        b.Field(h.DimensionSetting5, "DimensionSetting5");
        b.Reserved(4);
        // Versions up to 420 know no width beyond 101.
        b.Field(h.MaxLineWidth, "MaxLineWidth",
                [&] { return b.Version() <= 420 && h.MaxLineWidth < -101 ? int32_t{-101} : h.MaxLineWidth; });
    });
    v.Block("print and grid settings", [&](auto& b) {
        b.Field(h.PrintOriginX, "PrintOriginX");
        b.Field(h.PrintOriginY, "PrintOriginY");
        b.Field(h.PrintScale, "PrintScale");
        b.Field(h.PrintSettings, "PrintSettings");
        b.Field(h.GridMode, "GridMode");
        b.Field(h.GridMinDots, "GridMinDots");
        b.Field(h.GridSpacingX, "GridSpacingX");
        b.Field(h.GridSpacingY, "GridSpacingY");
        b.Field(h.GridOriginX, "GridOriginX");
        b.Field(h.GridOriginY, "GridOriginY");
    });
    v.Values(nullptr, [&](auto& b) {
        for (size_t i = 0; i < 256; ++i) b.String(b.Row(d.Layers, i).Name, "Name", StringKind::Clean);
        for (size_t i = 0; i < 16; ++i) b.String(b.Row(d.LayerGroups, i).Name, "Name", StringKind::Clean);
    });
    v.Block("shadow settings", [&](auto& b) {
        b.Field(h.ShadowLevel, "ShadowLevel");
        b.Field(h.ShadowLatitude, "ShadowLatitude");
        b.Field(h.ShadowTimeRange, "ShadowTimeRange");
        b.Field(h.WallShadowLevel, "WallShadowLevel");
        if (b.Version() >= 300) {
            b.Field(h.SkyChartLevel, "SkyChartLevel");
            b.Field(h.SkyChartRadius, "SkyChartRadius");
        }
    });
    v.Block("view settings", [&](auto& b) {
        b.Field(h.Units3D, "Units3D");
        b.Field(h.ViewScale, "ViewScale");
        b.Field(h.ViewOriginX, "ViewOriginX");
        b.Field(h.ViewOriginY, "ViewOriginY");
        b.Field(h.RangeScale, "RangeScale");
        b.Field(h.RangeOriginX, "RangeOriginX");
        b.Field(h.RangeOriginY, "RangeOriginY");
    });
    v.Block("mark jumps", [&](auto& b) {
        // Eight jumps with their layer group after 230, four without before.
        const bool eight = b.Version() > 230;
        for (size_t n = 0; n < (eight ? 8u : 4u); ++n) {
            b.Element(h.JumpScale, n, "JumpScale");
            b.Element(h.JumpOriginX, n, "JumpOriginX");
            b.Element(h.JumpOriginY, n, "JumpOriginY");
            if (eight) b.Element(h.JumpLayerGroup, n, "JumpLayerGroup");
        }
        if (!eight) return;
        b.Field(h.TextDrawState1, "TextDrawState1");
        b.Field(h.TextDrawState2, "TextDrawState2");
        b.Field(h.TextDrawState3, "TextDrawState3");
        b.Field(h.TextDrawState4, "TextDrawState4");
        b.Field(h.TextDrawState5, "TextDrawState5");
        b.Field(h.TextDrawState6, "TextDrawState6");
        b.Field(h.TextDrawState7, "TextDrawState7");
        b.Field(h.TextDrawState8, "TextDrawState8");
    });
    v.Block("line spacing and pens", [&](auto& b) {
        b.Field(h.MultiLineSpacing, "MultiLineSpacing");
        b.Field(h.BothSidesLineEnd, "BothSidesLineEnd");
        for (size_t i = 0; i < 10; ++i) {
            auto& pen = b.Row(d.Pens, i);
            b.Field(pen.ScreenColor, "ScreenColor", [&] { return Rgb(pen.ScreenColor); });
            b.Field(pen.ScreenWidth, "ScreenWidth", [&] { return Clamp(pen.ScreenWidth, 1, 16); });
        }
    });
    v.Block("printer pens", [&](auto& b) {
        for (size_t i = 0; i < 10; ++i) {
            auto& pen = b.Row(d.Pens, i);
            b.Field(pen.PrinterColor, "PrinterColor", [&] { return i == 0 ? kMaxRgb : Rgb(pen.PrinterColor); });
            b.Field(pen.PrinterWidth, "PrinterWidth", [&] { return Clamp(pen.PrinterWidth, 1, 500); });
            b.Field(pen.PrinterPointRadius, "PrinterPointRadius", [&] {
                double radius = pen.PrinterPointRadius;
                if (radius < 0.1) radius = 0.1;
                if (radius > 10.0) radius = 10.0;
                return radius;
            });
        }
    });
    v.Block("line types", [&](auto& b) {
        for (size_t i = 0; i < 8; ++i) {
            auto& t = b.Row(d.LineTypes, i);
            b.Field(t.Pattern, "Pattern");
            b.Field(t.UnitDots, "UnitDots");
            b.Field(t.Pitch, "Pitch");
            b.Field(t.PrinterPitch, "PrinterPitch");
        }
    });
    v.Block("random and double lines", [&](auto& b) {
        for (size_t i = 0; i < 5; ++i) {
            auto& r = b.Row(d.RandomLines, i);
            b.Field(r.Pattern, "Pattern");
            b.Field(r.Amplitude, "Amplitude");
            b.Field(r.Pitch, "Pitch");
            b.Field(r.PrinterAmplitude, "PrinterAmplitude");
            b.Field(r.PrinterPitch, "PrinterPitch");
        }
        for (size_t i = 0; i < 4; ++i) {
            auto& t = b.Row(d.DoubleLineTypes, i);
            b.Field(t.Pattern, "Pattern");
            b.Field(t.UnitDots, "UnitDots");
            b.Field(t.Pitch, "Pitch");
            b.Field(t.PrinterPitch, "PrinterPitch");
        }
    });
    v.Block("drawing settings", [&](auto& b) {
        b.Field(h.PointRadiusOnScreen, "PointRadiusOnScreen");
        b.Field(h.PointRadiusOnPrinter, "PointRadiusOnPrinter");
        b.Field(h.ImagesFirst, "ImagesFirst");
        b.Field(h.ReverseDraw, "ReverseDraw");
        b.Field(h.ReverseSearch, "ReverseSearch");
        b.Field(h.ColorPrint, "ColorPrint");
        b.Field(h.PrintByLayer, "PrintByLayer");
        b.Field(h.PrintByColor, "PrintByColor");
        b.Field(h.PrintContinuous, "PrintContinuous");
        b.Field(h.PrintSharedGray, "PrintSharedGray");
        b.Split(h.PrintHiddenLow, h.PrintHiddenHigh, "PrintHiddenLow", "PrintHiddenHigh", [&] {
            // Wrapping arithmetic: a hostile high part must not overflow.
            uint32_t hidden = static_cast<uint32_t>(h.PrintHiddenLow);
            if (b.Version() >= 600)
                hidden += 10u * static_cast<uint32_t>(h.PrintHiddenHigh > 0 ? h.PrintHiddenHigh : 1);
            return static_cast<int32_t>(hidden);
        });
        if (b.Version() >= 223) {
            b.Field(h.DrawingTime, "DrawingTime");
            b.Field(h.EyeInitialized, "EyeInitialized");
            b.Field(h.EyeAngleH1, "EyeAngleH1");
            b.Field(h.EyeAngleH2, "EyeAngleH2");
            b.Field(h.EyeAngleH3, "EyeAngleH3");
            b.Field(h.EyeHeight1, "EyeHeight1");
            b.Field(h.EyeDistance1, "EyeDistance1");
            b.Field(h.EyeHeight2, "EyeHeight2");
            b.Field(h.EyeDistance2, "EyeDistance2");
            b.Field(h.EyeAngleV3, "EyeAngleV3");
        }
        if (b.Version() >= 225) {
            b.Field(h.LastLineLength, "LastLineLength");
            b.Field(h.LastBoxWidth, "LastBoxWidth");
            b.Field(h.LastBoxHeight, "LastBoxHeight");
            b.Field(h.LastCircleRadius, "LastCircleRadius");
        }
        if (b.Version() >= 230) {
            b.Field(h.SolidAnyColor, "SolidAnyColor");
            b.Field(h.SolidColor, "SolidColor");
        }
    });
    if (v.Version() >= 420) {
        for (size_t i = 0; i < 257; ++i) {
            v.Values("extended colour", [&](auto& b) {
                auto& c = b.Row(d.ColorsEx, i);
                b.Field(c.ScreenColor, "ScreenColor");
                b.Field(c.ScreenWidth, "ScreenWidth");
            });
        }
        for (size_t i = 0; i < 257; ++i) {
            v.Values("extended colour", [&](auto& b) {
                auto& c = b.Row(d.ColorsEx, i);
                b.String(c.Name, "Name", StringKind::Named, [&] { return NameAsWritten(c.Name, "Color_", i); });
                // Beyond the 16 standard colours the printer takes the screen's.
                b.Field(c.PrinterColor, "PrinterColor", [&] { return i <= 16 ? c.PrinterColor : c.ScreenColor; });
                b.Field(c.PrinterWidth, "PrinterWidth");
                b.Field(c.PrinterPointRadius, "PrinterPointRadius");
            });
        }
        for (size_t i = 0; i < 33; ++i) {
            v.Values("extended line type", [&](auto& b) {
                auto& t = b.Row(d.LineTypesEx, i);
                const auto replaced = [&] { return ReplacedLineType(t, i); };
                b.Field(t.Pattern, "Pattern", [&] {
                    if (replaced()) return static_cast<int32_t>(0xC3C3C3C3u);
                    return t.Pattern == 0 ? int32_t{-1} : t.Pattern;
                });
                b.Field(t.UnitDots, "UnitDots", [&] { return replaced() ? int32_t{8} : t.UnitDots; });
                b.Field(t.Pitch, "Pitch", [&] { return replaced() ? int32_t{1} : t.Pitch; });
                b.Field(t.PrinterPitch, "PrinterPitch", [&] { return replaced() ? int32_t{8} : t.PrinterPitch; });
            });
        }
        for (size_t i = 0; i < 33; ++i) {
            v.Values("extended line type", [&](auto& b) {
                auto& t = b.Row(d.LineTypesEx, i);
                const auto replaced = [&] { return ReplacedLineType(t, i); };
                b.String(t.Name, "Name", StringKind::Named, [&] {
                    return replaced() ? "LType_" + std::to_string(i) : NameAsWritten(t.Name, "LType_", i);
                });
                b.Field(t.SegmentCount, "SegmentCount", [&] { return replaced() ? int32_t{2} : t.SegmentCount; });
                b.Field(t.SegmentPitch, "SegmentPitch", [&] {
                    return replaced() ? std::array<double, 10>{1.0, 1.0} : t.SegmentPitch;
                });
            });
        }
    }
    v.Block("text kinds", [&](auto& b) {
        for (size_t i = 0; i < 10; ++i) {
            auto& k = b.Row(d.TextKinds, i);
            b.Field(k.Width, "Width");
            b.Field(k.Height, "Height");
            b.Field(k.Spacing, "Spacing");
            b.Field(k.Color, "Color");
        }
    });
    v.Block("text settings", [&](auto& b) {
        b.Field(h.TextWidth, "TextWidth");
        b.Field(h.TextHeight, "TextHeight");
        b.Field(h.TextSpacing, "TextSpacing");
        b.Field(h.TextColor, "TextColor");
        b.Field(h.CurrentTextKind, "CurrentTextKind");
        b.Field(h.TextArrangePitch, "TextArrangePitch");
        b.Field(h.TextArrangeCount, "TextArrangeCount");
        b.Field(h.TextBaseShiftOn, "TextBaseShiftOn");
        b.Field(h.TextBaseShiftX, "TextBaseShiftX");
        b.Field(h.TextBaseShiftY, "TextBaseShiftY");
    });
}

}  // namespace header_blocks
