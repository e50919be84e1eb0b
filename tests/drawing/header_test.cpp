// The header section: what each version carries and what the writer adjusts.
#include <gtest/gtest.h>

#include "tests/drawing/test_files.h"

namespace {

// A drawing whose header fields all differ from their defaults.
void FillHeader(TJwwData& d) {
    auto& h = d.Header;
    h.Memo = "memo\r\nline 2";
    h.PaperSize = 3;
    h.PrintScale = 0.5;
    h.SkyChartLevel = 1.5;
    h.SkyChartRadius = 2.5;
    for (int n = 0; n < 8; ++n) {
        h.JumpScale[n] = 2.0 + n;
        h.JumpOriginX[n] = 10.0 + n;
        h.JumpLayerGroup[n] = n;
    }
    h.TextDrawState4 = 44;
    h.DrawingTime = 3600;
    h.EyeHeight1 = 1.25;
    h.LastCircleRadius = 7.5;
    h.SolidAnyColor = 1;
    h.SolidColor = 0x123456;
    h.TextBaseShiftY[2] = 9.5;
    for (auto& pen : d.Pens) {
        pen.ScreenWidth = 2;
        pen.PrinterWidth = 3;
        pen.PrinterPointRadius = 0.5;
    }
    d.ColorsEx[3].Name = "c3";
    d.ColorsEx[3].ScreenColor = 0x00FF00;
    d.LineTypesEx[5].Name = "t5";
    d.LineTypesEx[5].SegmentCount = 4;
    d.LineTypesEx[5].Pattern = 7;
    d.TextKinds[9].Color = 5;
}

TEST(Header, FieldsPresentByVersion) {
    struct Case {
        int32_t version;
        bool sky, eightJumps, eye, last, solid, extended;
    } cases[] = {
        {220, false, false, false, false, false, false}, {223, false, false, true, false, false, false},
        {224, false, false, true, false, false, false},  {225, false, false, true, true, false, false},
        {229, false, false, true, true, false, false},   {230, false, false, true, true, true, false},
        {231, false, true, true, true, true, false},     {299, false, true, true, true, true, false},
        {300, true, true, true, true, true, false},      {419, true, true, true, true, true, false},
        {420, true, true, true, true, true, true},       {700, true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TJwwData d, back;
        MakeEmptyDrawing(d, c.version);
        FillHeader(d);
        SaveAndLoad(d, c.version, back);
        const auto& h = back.Header;
        EXPECT_EQ(h.Version, c.version);
        EXPECT_EQ(h.Memo, "memo\r\nline 2");  // the memo keeps its line breaks
        EXPECT_EQ(h.PaperSize, 3);
        EXPECT_EQ(h.PrintScale, 0.5);
        EXPECT_EQ(h.SkyChartLevel, c.sky ? 1.5 : 0.0);
        EXPECT_EQ(h.SkyChartRadius, c.sky ? 2.5 : 0.0);
        EXPECT_EQ(h.JumpScale[3], 5.0);  // jumps 1..4 are always there
        EXPECT_EQ(h.JumpScale[4], c.eightJumps ? 6.0 : 1.0);
        EXPECT_EQ(h.JumpOriginX[7], c.eightJumps ? 17.0 : 0.0);
        EXPECT_EQ(h.JumpLayerGroup[0], c.eightJumps ? 0 : -1);
        EXPECT_EQ(h.TextDrawState4, c.eightJumps ? 44 : 0);
        EXPECT_EQ(h.DrawingTime, c.eye ? 3600 : 0);
        EXPECT_EQ(h.EyeHeight1, c.eye ? 1.25 : 0.0);
        EXPECT_EQ(h.LastCircleRadius, c.last ? 7.5 : 0.0);
        EXPECT_EQ(h.SolidColor, c.solid ? 0x123456 : 0);
        EXPECT_EQ(back.ColorsEx[3].Name, c.extended ? "c3" : "");
        EXPECT_EQ(back.ColorsEx[3].ScreenColor, c.extended ? 0x00FF00 : 0);
        EXPECT_EQ(back.LineTypesEx[5].Pattern, c.extended ? 7 : 0);
        // Fields after the version-dependent blocks land in place.
        EXPECT_EQ(back.TextKinds[9].Color, 5);
        EXPECT_EQ(h.TextBaseShiftY[2], 9.5);
    }
}

TEST(Header, WriterAdjustments) {
    TJwwData d, back;
    MakeEmptyDrawing(d, 700);
    d.Pens[1] = {0x1000000, 0, -5, 0, 0.0};
    d.Pens[2] = {0xABCDEF, 20, 0x010203, 900, 25.0};
    d.Pens[0].PrinterColor = 0x112233;
    d.Header.MaxLineWidth = -250;
    d.Header.PrintHiddenLow = 3;
    d.Header.PrintHiddenHigh = 2;
    d.ColorsEx[5].Name = " \x81\x40 ";  // blanks only (one full-width)
    d.ColorsEx[20] = {0x111111, 1, "named", 0x222222, 4, 0.3};
    d.LineTypesEx[0].Pattern = 0;
    d.LineTypesEx[20].SegmentCount = 3;
    d.LineTypesEx[20].Name = "kept?";
    d.LineTypesEx[21].SegmentCount = 4;
    d.LineTypesEx[21].Name = "kept";
    d.Layers[7].Name = "\r\n";
    d.LayerGroups[2].Name = "^mG2";
    SaveAndLoad(d, 700, back);

    EXPECT_EQ(back.Pens[1].ScreenColor, 0);
    EXPECT_EQ(back.Pens[1].ScreenWidth, 1);
    EXPECT_EQ(back.Pens[1].PrinterColor, 0);
    EXPECT_EQ(back.Pens[1].PrinterWidth, 1);
    EXPECT_EQ(back.Pens[1].PrinterPointRadius, 0.1);
    EXPECT_EQ(back.Pens[2].ScreenColor, 0xABCDEF);
    EXPECT_EQ(back.Pens[2].ScreenWidth, 16);
    EXPECT_EQ(back.Pens[2].PrinterColor, 0x010203);
    EXPECT_EQ(back.Pens[2].PrinterWidth, 500);
    EXPECT_EQ(back.Pens[2].PrinterPointRadius, 10.0);
    EXPECT_EQ(back.Pens[0].PrinterColor, 0xFFFFFF);
    EXPECT_EQ(back.Header.MaxLineWidth, -250);  // kept from 421 on
    EXPECT_EQ(back.Header.PrintHiddenLow, 3);
    EXPECT_EQ(back.Header.PrintHiddenHigh, 2);
    EXPECT_EQ(back.ColorsEx[5].Name, "Color_5");
    EXPECT_EQ(back.ColorsEx[0].Name, "Color_0");
    EXPECT_EQ(back.ColorsEx[20].Name, "named");
    EXPECT_EQ(back.ColorsEx[20].PrinterColor, 0x111111);  // above 16: the screen colour
    EXPECT_EQ(back.LineTypesEx[0].Pattern, -1);
    EXPECT_EQ(back.LineTypesEx[0].Name, "LType_0");
    const auto& odd = back.LineTypesEx[20];
    EXPECT_EQ(static_cast<uint32_t>(odd.Pattern), 0xC3C3C3C3u);
    EXPECT_EQ(odd.UnitDots, 8);
    EXPECT_EQ(odd.Pitch, 1);
    EXPECT_EQ(odd.PrinterPitch, 8);
    EXPECT_EQ(odd.Name, "LType_20");
    EXPECT_EQ(odd.SegmentCount, 2);
    EXPECT_EQ(odd.SegmentPitch[0], 1.0);
    EXPECT_EQ(odd.SegmentPitch[1], 1.0);
    EXPECT_EQ(odd.SegmentPitch[2], 0.0);
    EXPECT_EQ(back.LineTypesEx[21].Name, "kept");
    EXPECT_EQ(back.Layers[7].Name, " ");
    EXPECT_EQ(back.LayerGroups[2].Name, "G2");
}

TEST(Header, VersionDependentAdjustments) {
    struct Case {
        int32_t version, maxLineWidth, hiddenLow, hiddenHigh;  // written
        int32_t storedLow, storedHigh;                         // held
    } cases[] = {
        {420, -101, 3, 0, 3, 2},  // below 600 the high part is not written
        {599, -250, 3, 0, 3, 2},  {600, -250, 3, 2, 3, 2}, {600, -250, 0, 1, 0, 0},  // 0 goes out as 10 from 600
        {700, -250, 7, 1, 7, -4},  // a high part of 0 or less goes out as 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TJwwData d, back;
        MakeEmptyDrawing(d, 700);
        d.Header.MaxLineWidth = -250;
        d.Header.PrintHiddenLow = c.storedLow;
        d.Header.PrintHiddenHigh = c.storedHigh;
        SaveAndLoad(d, c.version, back);
        EXPECT_EQ(back.Header.MaxLineWidth, c.maxLineWidth);
        EXPECT_EQ(back.Header.PrintHiddenLow, c.hiddenLow);
        EXPECT_EQ(back.Header.PrintHiddenHigh, c.hiddenHigh);
    }
}

TEST(Header, OldVersionStopsAfterTheVersion) {
    TJwwData d;
    EXPECT_FALSE(Load(d, ByteWriter().Raw("JwwData.").I32(219).Raw(std::string(5000, '\x07')).bytes()));
    ASSERT_TRUE(d.LoadFailure);
    EXPECT_EQ(d.LoadFailure->Offset, 8u);
    EXPECT_EQ(d.LoadFailure->What, "version");
    EXPECT_EQ(d.Header.Signature, "JwwData.");
    EXPECT_EQ(d.Header.Version, 219);
    EXPECT_TRUE(d.Header.Memo.empty());
    EXPECT_EQ(d.Header.PrintScale, 1.0);
    EXPECT_EQ(d.Header.JumpLayerGroup[7], -1);
    EXPECT_EQ(d.Layers.size(), 256u);
    EXPECT_EQ(d.ColorsEx.size(), 257u);
    EXPECT_TRUE(d.Layers[0].Name.empty());
    EXPECT_EQ(d.LineCount, 0);
}

// The header of an empty drawing as the format lays it out, written out here
// rather than taken from the code that reads and writes it: 21 bytes up to
// the write layer group, 16 layer groups of 20 + 128, 56 reserved, 28
// dimension, 72 print and grid, 272 empty names, 28 or 44 shadow, 52 view,
// 96 or 280 jumps, 168 + 160 + 128 + 164 pens and line types, 44 to 144
// drawing settings, from 420 the extended tables (12,215 with the names
// "Color_n" and "LType_n" an empty table is written with), 280 + 100 text.
TEST(Header, SizeByVersion) {
    const struct {
        int32_t version;
        size_t size;
    } cases[] = {{220, 4037}, {223, 4097}, {225, 4129},  {230, 4137}, {231, 4321},
                 {300, 4337}, {419, 4337}, {420, 16552}, {700, 16552}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const Bytes header = HeaderBytes(c.version);
        EXPECT_EQ(header.size(), c.size);
        TJwwData d;
        EXPECT_TRUE(Load(d, ByteWriter().Raw(header).U16(0).U16(0).I32(0).bytes()));
    }
}

TEST(Header, CutBlockFailsAtItsStartAndNeverReadsPastItsEnd) {
    // Every fixed block of a version-700 header: where it begins, its size.
    const struct {
        const char* what;
        size_t at, size;
    } blocks[] = {
        {"signature", 0, 8},
        {"version", 8, 4},
        {"paper size", 13, 4},
        {"write layer group", 17, 4},
        {"layer group", 21, 20},
        {"layer states", 41, 128},
        {"layer group", 21 + 15 * 148, 20},
        {"layer states", 41 + 15 * 148, 128},
        {"reserved header bytes", 2389, 56},
        {"dimension settings", 2445, 28},
        {"print and grid settings", 2473, 72},
        {"shadow settings", 2817, 44},
        {"view settings", 2861, 52},
        {"mark jumps", 2913, 280},
        {"line spacing and pens", 3193, 168},
        {"printer pens", 3361, 160},
        {"line types", 3521, 128},
        {"random and double lines", 3649, 164},
        {"drawing settings", 3813, 144},
        {"text kinds", 16172, 280},
        {"text settings", 16452, 100},
    };
    const Bytes header = HeaderBytes(700);
    ASSERT_EQ(header.size(), 16552u);
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.what);
        // Short of its last byte the block fails as a whole, where it begins.
        TJwwData cut;
        EXPECT_FALSE(Load(cut, Bytes(header.begin(), header.begin() + static_cast<long>(b.at + b.size - 1))));
        ASSERT_TRUE(cut.LoadFailure);
        EXPECT_EQ(cut.LoadFailure->Offset, b.at);
        EXPECT_EQ(cut.LoadFailure->What, b.what);
        // Whole, it leaves the next value to fail after it.
        TJwwData whole;
        EXPECT_FALSE(Load(whole, Bytes(header.begin(), header.begin() + static_cast<long>(b.at + b.size))));
        ASSERT_TRUE(whole.LoadFailure);
        EXPECT_EQ(whole.LoadFailure->Offset, b.at + b.size);
    }
}

}  // namespace
