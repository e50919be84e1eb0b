// The header section: signature, version, memo, layer tables, print and grid
// settings, pens and line types, extended tables and text settings.
#include <cstring>

#include "common/number_text.h"
#include "common/text_filters.h"
#include "drawing/jwwstream.h"
#include "drawing/jwwunit.h"

namespace {

// One block of the header, read in one piece and taken apart field by field.
class HeaderBlock {
public:
    HeaderBlock(TJwwStream& file, size_t size, const char* what) {
        TJwwStream::Reading reading(file, what);
        file.Read(bytes_, size);
    }
    template <class T>
    T Take() {
        T v;
        std::memcpy(&v, bytes_ + at_, sizeof v);
        at_ += sizeof v;
        return v;
    }
    template <class T>
    void Into(T& v) { v = Take<T>(); }
    void Skip(size_t n) { at_ += n; }

private:
    unsigned char bytes_[280];
    size_t at_ = 0;
};

constexpr int32_t kMaxRgb = 0xFFFFFF;

int32_t Rgb(int32_t c) { return c < 0 || c > kMaxRgb ? 0 : c; }
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

size_t SettingsBlockSize(int32_t version) {
    if (version >= 230) return 144;
    if (version >= 225) return 136;
    if (version >= 223) return 104;
    return 44;
}

// A table name as written: cleaned, or fallback + index when that leaves it
// blank. Most names are written as they stand, without a copy.
void WriteName(TJwwData& d, TJwwStream& file, const std::string& name, const char* fallback,
               int index) {
    if (IsCleanName(name)) {
        if (!IsBlankText(name)) return d.WriteString(file, name);
        return d.WriteString(file, fallback + std::to_string(index));
    }
    const std::string cleaned = CleanName(name);
    d.WriteString(file, IsBlankText(cleaned) ? fallback + std::to_string(index) : cleaned);
}


bool IsRegularSegmentCount(int32_t n) { return n == 2 || n == 4 || n == 6 || n == 8; }

}  // namespace

void TJwwData::ReadHeader(TJwwStream& File) {
    LayerGroups.assign(16, {});
    Layers.assign(256, {});
    Pens.assign(10, {});
    LineTypes.assign(8, {});
    RandomLines.assign(5, {});
    DoubleLineTypes.assign(4, {});
    TextKinds.assign(10, {});
    ColorsEx.assign(257, {});
    LineTypesEx.assign(33, {});

    auto& h = Header;
    {
        TJwwStream::Reading reading(File, "signature");
        char signature[8];
        File.Read(signature, sizeof signature);
        h.Signature.assign(signature, sizeof signature);
    }
    {
        TJwwStream::Reading reading(File, "version");
        h.Version = File.ReadValue<int32_t>();
    }
    if (h.Version < kMinReadableVersion) return;
    const int32_t v = h.Version;

    h.Memo = ReadRawString(File);
    h.PaperSize = HeaderBlock(File, 4, "paper size").Take<int32_t>();
    h.WriteLayerGroup = HeaderBlock(File, 4, "write layer group").Take<int32_t>();
    for (int g = 0; g < 16; ++g) {
        HeaderBlock group(File, 20, "layer group");
        auto& lg = LayerGroups[g];
        group.Into(lg.State);
        group.Into(lg.WriteLayer);
        group.Into(lg.Scale);
        group.Into(lg.Protect);
        HeaderBlock layers(File, 128, "layer states");
        for (int l = 0; l < 16; ++l) {
            layers.Into(Layers[g * 16 + l].State);
            layers.Into(Layers[g * 16 + l].Protect);
        }
    }
    { HeaderBlock reserved(File, 56, "reserved header bytes"); }
    {
        HeaderBlock b(File, 28, "dimension settings");
        b.Into(h.DimensionSetting1);
        b.Into(h.DimensionSetting2);
        b.Into(h.DimensionSetting3);
        b.Into(h.DimensionSetting4);
        b.Into(h.DimensionSetting5);
        b.Skip(4);  // reserved
        b.Into(h.MaxLineWidth);
    }
    {
        HeaderBlock b(File, 72, "print and grid settings");
        b.Into(h.PrintOriginX);
        b.Into(h.PrintOriginY);
        b.Into(h.PrintScale);
        b.Into(h.PrintSettings);
        b.Into(h.GridMode);
        b.Into(h.GridMinDots);
        b.Into(h.GridSpacingX);
        b.Into(h.GridSpacingY);
        b.Into(h.GridOriginX);
        b.Into(h.GridOriginY);
    }
    for (auto& layer : Layers) layer.Name = ReadString(File);
    for (auto& group : LayerGroups) group.Name = ReadString(File);
    {
        HeaderBlock b(File, v >= 300 ? 44 : 28, "shadow settings");
        b.Into(h.ShadowLevel);
        b.Into(h.ShadowLatitude);
        b.Into(h.ShadowTimeRange);
        b.Into(h.WallShadowLevel);
        if (v >= 300) {
            b.Into(h.SkyChartLevel);
            b.Into(h.SkyChartRadius);
        }
    }
    {
        HeaderBlock b(File, 52, "view settings");
        b.Into(h.Units3D);
        b.Into(h.ViewScale);
        b.Into(h.ViewOriginX);
        b.Into(h.ViewOriginY);
        b.Into(h.RangeScale);
        b.Into(h.RangeOriginX);
        b.Into(h.RangeOriginY);
    }
    if (v > 230) {
        HeaderBlock b(File, 280, "mark jumps");
        for (int n = 0; n < 8; ++n) {
            b.Into(h.JumpScale[n]);
            b.Into(h.JumpOriginX[n]);
            b.Into(h.JumpOriginY[n]);
            b.Into(h.JumpLayerGroup[n]);
        }
        b.Into(h.TextDrawState1);
        b.Into(h.TextDrawState2);
        b.Into(h.TextDrawState3);
        b.Into(h.TextDrawState4);
        b.Into(h.TextDrawState5);
        b.Into(h.TextDrawState6);
        b.Into(h.TextDrawState7);
        b.Into(h.TextDrawState8);
    } else {
        HeaderBlock b(File, 96, "mark jumps");
        for (int n = 0; n < 4; ++n) {
            b.Into(h.JumpScale[n]);
            b.Into(h.JumpOriginX[n]);
            b.Into(h.JumpOriginY[n]);
        }
    }
    {
        HeaderBlock b(File, 168, "line spacing and pens");
        for (auto& s : h.MultiLineSpacing) b.Into(s);
        b.Into(h.BothSidesLineEnd);
        for (auto& pen : Pens) {
            b.Into(pen.ScreenColor);
            b.Into(pen.ScreenWidth);
        }
    }
    {
        HeaderBlock b(File, 160, "printer pens");
        for (auto& pen : Pens) {
            b.Into(pen.PrinterColor);
            b.Into(pen.PrinterWidth);
            b.Into(pen.PrinterPointRadius);
        }
    }
    {
        HeaderBlock b(File, 128, "line types");
        for (auto& t : LineTypes) {
            b.Into(t.Pattern);
            b.Into(t.UnitDots);
            b.Into(t.Pitch);
            b.Into(t.PrinterPitch);
        }
    }
    {
        HeaderBlock b(File, 164, "random and double lines");
        for (auto& r : RandomLines) {
            b.Into(r.Pattern);
            b.Into(r.Amplitude);
            b.Into(r.Pitch);
            b.Into(r.PrinterAmplitude);
            b.Into(r.PrinterPitch);
        }
        for (auto& t : DoubleLineTypes) {
            b.Into(t.Pattern);
            b.Into(t.UnitDots);
            b.Into(t.Pitch);
            b.Into(t.PrinterPitch);
        }
    }
    {
        HeaderBlock b(File, SettingsBlockSize(v), "drawing settings");
        b.Into(h.PointRadiusOnScreen);
        b.Into(h.PointRadiusOnPrinter);
        b.Into(h.ImagesFirst);
        b.Into(h.ReverseDraw);
        b.Into(h.ReverseSearch);
        b.Into(h.ColorPrint);
        b.Into(h.PrintByLayer);
        b.Into(h.PrintByColor);
        b.Into(h.PrintContinuous);
        b.Into(h.PrintSharedGray);
        const auto hidden = b.Take<int32_t>();
        h.PrintHiddenLow = hidden % 10;
        h.PrintHiddenHigh = hidden / 10;
        if (v >= 223) {
            b.Into(h.DrawingTime);
            b.Into(h.EyeInitialized);
            b.Into(h.EyeAngleH1);
            b.Into(h.EyeAngleH2);
            b.Into(h.EyeAngleH3);
            b.Into(h.EyeHeight1);
            b.Into(h.EyeDistance1);
            b.Into(h.EyeHeight2);
            b.Into(h.EyeDistance2);
            b.Into(h.EyeAngleV3);
        }
        if (v >= 225) {
            b.Into(h.LastLineLength);
            b.Into(h.LastBoxWidth);
            b.Into(h.LastBoxHeight);
            b.Into(h.LastCircleRadius);
        }
        if (v >= 230) {
            b.Into(h.SolidAnyColor);
            b.Into(h.SolidColor);
        }
    }
    if (v >= 420) {
        for (auto& c : ColorsEx) {
            TJwwStream::Reading reading(File, "extended colour");
            c.ScreenColor = File.ReadValue<int32_t>();
            c.ScreenWidth = File.ReadValue<int32_t>();
        }
        for (auto& c : ColorsEx) {
            TJwwStream::Reading reading(File, "extended colour");
            c.Name = ReadString(File);
            c.PrinterColor = File.ReadValue<int32_t>();
            c.PrinterWidth = File.ReadValue<int32_t>();
            c.PrinterPointRadius = File.ReadValue<double>();
        }
        for (auto& t : LineTypesEx) {
            TJwwStream::Reading reading(File, "extended line type");
            t.Pattern = File.ReadValue<int32_t>();
            t.UnitDots = File.ReadValue<int32_t>();
            t.Pitch = File.ReadValue<int32_t>();
            t.PrinterPitch = File.ReadValue<int32_t>();
        }
        for (auto& t : LineTypesEx) {
            TJwwStream::Reading reading(File, "extended line type");
            t.Name = ReadString(File);
            t.SegmentCount = File.ReadValue<int32_t>();
            for (auto& p : t.SegmentPitch) p = File.ReadValue<double>();
        }
    }
    {
        HeaderBlock b(File, 280, "text kinds");
        for (auto& k : TextKinds) {
            b.Into(k.Width);
            b.Into(k.Height);
            b.Into(k.Spacing);
            b.Into(k.Color);
        }
    }
    {
        HeaderBlock b(File, 100, "text settings");
        b.Into(h.TextWidth);
        b.Into(h.TextHeight);
        b.Into(h.TextSpacing);
        b.Into(h.TextColor);
        b.Into(h.CurrentTextKind);
        b.Into(h.TextArrangePitch);
        b.Into(h.TextArrangeCount);
        b.Into(h.TextBaseShiftOn);
        for (auto& s : h.TextBaseShiftX) b.Into(s);
        for (auto& s : h.TextBaseShiftY) b.Into(s);
    }
}

namespace {
// Writes one value after the other, as the file lays them out.
struct ValueWriter {
    TJwwStream& file;
    template <class T>
    JWW_HOT void operator()(const T& value) const {
        file.WriteValue(value);
    }
};

// Table rows the writer needs even when the tables were never read (a drawing
// built in memory): missing rows are written as zero rows.
template <class T>
const T& Row(const std::vector<T>& table, size_t i) {
    static const T kZeroRow{};
    return i < table.size() ? table[i] : kZeroRow;
}
}  // namespace

void TJwwData::WriteHeader(TJwwStream& File, int32_t Version) {
    const auto& h = Header;
    const int32_t v = Version;
    const ValueWriter put{File};

    char signature[8] = {};
    CopyToBuffer(signature, h.Signature, 8);
    File.Write(signature, sizeof signature);
    put(v);
    WriteString(File, h.Memo);
    put(h.PaperSize);
    put(h.WriteLayerGroup);
    for (size_t g = 0; g < 16; ++g) {
        const auto& lg = Row(LayerGroups, g);
        put(lg.State);
        put(lg.WriteLayer);
        put(lg.Scale);
        put(lg.Protect);
        for (size_t l = 0; l < 16; ++l) {
            const auto& layer = Row(Layers, g * 16 + l);
            put(layer.State);
            put(layer.Protect);
        }
    }
    File.WriteZeros(56);
    put(h.DimensionSetting1);
    put(h.DimensionSetting2);
    put(h.DimensionSetting3);
    put(h.DimensionSetting4);
    put(h.DimensionSetting5);
    put(int32_t{0});
    put(v <= 420 && h.MaxLineWidth < -101 ? int32_t{-101} : h.MaxLineWidth);
    put(h.PrintOriginX);
    put(h.PrintOriginY);
    put(h.PrintScale);
    put(h.PrintSettings);
    put(h.GridMode);
    put(h.GridMinDots);
    put(h.GridSpacingX);
    put(h.GridSpacingY);
    put(h.GridOriginX);
    put(h.GridOriginY);
    for (size_t i = 0; i < 256; ++i) WriteCleanString(File, Row(Layers, i).Name);
    for (size_t i = 0; i < 16; ++i) WriteCleanString(File, Row(LayerGroups, i).Name);
    put(h.ShadowLevel);
    put(h.ShadowLatitude);
    put(h.ShadowTimeRange);
    put(h.WallShadowLevel);
    if (v >= 300) {
        put(h.SkyChartLevel);
        put(h.SkyChartRadius);
    }
    put(h.Units3D);
    put(h.ViewScale);
    put(h.ViewOriginX);
    put(h.ViewOriginY);
    put(h.RangeScale);
    put(h.RangeOriginX);
    put(h.RangeOriginY);
    if (v > 230) {
        for (int n = 0; n < 8; ++n) {
            put(h.JumpScale[n]);
            put(h.JumpOriginX[n]);
            put(h.JumpOriginY[n]);
            put(h.JumpLayerGroup[n]);
        }
        put(h.TextDrawState1);
        put(h.TextDrawState2);
        put(h.TextDrawState3);
        put(h.TextDrawState4);
        put(h.TextDrawState5);
        put(h.TextDrawState6);
        put(h.TextDrawState7);
        put(h.TextDrawState8);
    } else {
        for (int n = 0; n < 4; ++n) {
            put(h.JumpScale[n]);
            put(h.JumpOriginX[n]);
            put(h.JumpOriginY[n]);
        }
    }
    for (const double s : h.MultiLineSpacing) put(s);
    put(h.BothSidesLineEnd);
    for (size_t i = 0; i < 10; ++i) {
        const auto& pen = Row(Pens, i);
        put(Rgb(pen.ScreenColor));
        put(Clamp(pen.ScreenWidth, 1, 16));
    }
    for (size_t i = 0; i < 10; ++i) {
        const auto& pen = Row(Pens, i);
        put(i == 0 ? kMaxRgb : Rgb(pen.PrinterColor));
        put(Clamp(pen.PrinterWidth, 1, 500));
        double radius = pen.PrinterPointRadius;
        if (radius < 0.1) radius = 0.1;
        if (radius > 10.0) radius = 10.0;
        put(radius);
    }
    for (size_t i = 0; i < 8; ++i) {
        const auto& t = Row(LineTypes, i);
        put(t.Pattern);
        put(t.UnitDots);
        put(t.Pitch);
        put(t.PrinterPitch);
    }
    for (size_t i = 0; i < 5; ++i) {
        const auto& r = Row(RandomLines, i);
        put(r.Pattern);
        put(r.Amplitude);
        put(r.Pitch);
        put(r.PrinterAmplitude);
        put(r.PrinterPitch);
    }
    for (size_t i = 0; i < 4; ++i) {
        const auto& t = Row(DoubleLineTypes, i);
        put(t.Pattern);
        put(t.UnitDots);
        put(t.Pitch);
        put(t.PrinterPitch);
    }
    put(h.PointRadiusOnScreen);
    put(h.PointRadiusOnPrinter);
    put(h.ImagesFirst);
    put(h.ReverseDraw);
    put(h.ReverseSearch);
    put(h.ColorPrint);
    put(h.PrintByLayer);
    put(h.PrintByColor);
    put(h.PrintContinuous);
    put(h.PrintSharedGray);
    {
        // Wrapping arithmetic: a hostile high part must not overflow.
        uint32_t hidden = static_cast<uint32_t>(h.PrintHiddenLow);
        if (v >= 600)
            hidden += 10u * static_cast<uint32_t>(h.PrintHiddenHigh > 0 ? h.PrintHiddenHigh : 1);
        put(static_cast<int32_t>(hidden));
    }
    if (v >= 223) {
        put(h.DrawingTime);
        put(h.EyeInitialized);
        put(h.EyeAngleH1);
        put(h.EyeAngleH2);
        put(h.EyeAngleH3);
        put(h.EyeHeight1);
        put(h.EyeDistance1);
        put(h.EyeHeight2);
        put(h.EyeDistance2);
        put(h.EyeAngleV3);
    }
    if (v >= 225) {
        put(h.LastLineLength);
        put(h.LastBoxWidth);
        put(h.LastBoxHeight);
        put(h.LastCircleRadius);
    }
    if (v >= 230) {
        put(h.SolidAnyColor);
        put(h.SolidColor);
    }
    if (v >= 420) {
        for (size_t i = 0; i < 257; ++i) {
            const auto& c = Row(ColorsEx, i);
            put(c.ScreenColor);
            put(c.ScreenWidth);
        }
        for (size_t i = 0; i < 257; ++i) {
            const auto& c = Row(ColorsEx, i);
            WriteName(*this, File, c.Name, "Color_", static_cast<int>(i));
            put(i <= 16 ? c.PrinterColor : c.ScreenColor);
            put(c.PrinterWidth);
            put(c.PrinterPointRadius);
        }
        for (size_t i = 0; i < 33; ++i) {
            const auto& t = Row(LineTypesEx, i);
            if (i > 16 && !IsRegularSegmentCount(t.SegmentCount)) {
                put(static_cast<int32_t>(0xC3C3C3C3u));
                put(int32_t{8});
                put(int32_t{1});
                put(int32_t{8});
            } else {
                put(t.Pattern == 0 ? int32_t{-1} : t.Pattern);
                put(t.UnitDots);
                put(t.Pitch);
                put(t.PrinterPitch);
            }
        }
        for (size_t i = 0; i < 33; ++i) {
            const auto& t = Row(LineTypesEx, i);
            if (i > 16 && !IsRegularSegmentCount(t.SegmentCount)) {
                WriteString(File, "LType_" + std::to_string(i));
                put(int32_t{2});
                put(1.0);
                put(1.0);
                for (int k = 0; k < 8; ++k) put(0.0);
            } else {
                WriteName(*this, File, t.Name, "LType_", static_cast<int>(i));
                put(t.SegmentCount);
                for (const double p : t.SegmentPitch) put(p);
            }
        }
    }
    for (size_t i = 0; i < 10; ++i) {
        const auto& k = Row(TextKinds, i);
        put(k.Width);
        put(k.Height);
        put(k.Spacing);
        put(k.Color);
    }
    put(h.TextWidth);
    put(h.TextHeight);
    put(h.TextSpacing);
    put(h.TextColor);
    put(h.CurrentTextKind);
    put(h.TextArrangePitch);
    put(h.TextArrangeCount);
    put(h.TextBaseShiftOn);
    for (const double s : h.TextBaseShiftX) put(s);
    for (const double s : h.TextBaseShiftY) put(s);
}
