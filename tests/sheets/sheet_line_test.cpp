#include "sheets/sheet_line.h"

#include <gtest/gtest.h>

#include "common/sjis.h"

namespace {

using namespace sheets;

std::string Sjis(std::string_view utf8) {
    auto s = Utf8ToSjis(utf8);
    EXPECT_TRUE(s) << utf8;
    return s.value_or("");
}

// Keys whose bytes hold what the line's fields are made of: "X" (0x58) and
// "Y" (0x59) as second bytes, "%", "倍率", ":" and a full-width nine.
TEST(SheetLine, KeysNeverMoveTheFields) {
    const char* keys[] = {"01", "店舗1F", "スケッチ", "ズ", "産業", "50%", "倍率", "９", "X1Y2", "a:b"};
    const struct {
        const char* fields;
        double scale;
        Rotation rotation;
    } forms[] = {
        {"倍率50% X1200.0000000000 Y-350.5000000000 ", 50, Rotation::None},
        {"倍率100% [90°回転] X1200.0000000000 Y-350.5000000000 ", 100, Rotation::Turned90},
        {"倍率33.3% [-90°回転] X1200.0000000000 Y-350.5000000000 ", 33.3, Rotation::TurnedMinus90},
    };
    for (const char* key : keys) {
        for (const auto& form : forms) {
            const std::string line = Sjis(key) + ":" + Sjis(form.fields);
            const auto sheet = ParseSheetLine(line);
            ASSERT_TRUE(sheet) << key;
            const std::string k = Sjis(key);
            EXPECT_EQ(sheet->key, k.substr(0, k.find(':'))) << key;
            EXPECT_EQ(sheet->scalePercent, form.scale) << key;
            EXPECT_EQ(sheet->rotation, form.rotation) << key;
            EXPECT_EQ(sheet->origin.x, 1200.0) << key;
            EXPECT_EQ(sheet->origin.y, -350.5) << key;
        }
    }
}

TEST(SheetLine, KeyAndOddLines) {
    // A leading full-width blank is not part of the key.
    EXPECT_EQ(SheetKeyOf(Sjis("　表紙:倍率100% X0 Y0 ")), Sjis("表紙"));
    // Only one: the parser reads the key as SheetKeyOf does.
    EXPECT_EQ(ParseSheetLine(Sjis("　　表紙:倍率100% X0 Y0 "))->key, Sjis("　表紙"));
    EXPECT_EQ(SheetKeyOf("no colon"), "");
    // No "%" after the key: not a sheet line.
    EXPECT_FALSE(ParseSheetLine(Sjis("50%:倍率100 X1 Y2 ")));
    EXPECT_FALSE(ParseSheetLine(""));
    // Written by hand without the scale word: key and origin still read,
    // and the scale is 100 %, as for one that is no number.
    const auto hand = ParseSheetLine("7:% X3 Y4 ");
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->key, "7");
    EXPECT_EQ(hand->scalePercent, 100.0);
    EXPECT_EQ(hand->origin.x, 3.0);
    EXPECT_EQ(hand->origin.y, 4.0);
    EXPECT_EQ(ParseSheetLine(Sjis("7:倍率abc% X3 Y4 "))->scalePercent, 100.0);
    EXPECT_EQ(ParseSheetLine(Sjis("7:倍率0% X3 Y4 "))->scalePercent, 100.0);
}

// The line the list shows for a sheet, byte for byte, and the sheet it
// reads back as. Numbers go through ScaleAsWritten and CoordinateAsWritten
// as the scan's do, so a sheet made as a value and its line agree.
TEST(SheetLine, FormattedLinesAndBack) {
    const struct {
        const char* key;
        double scale;
        Rotation rotation;
        double x, y;
        const char* line;
    } cases[] = {
        {"1", 100, Rotation::None, 0, 0, "1:倍率100% X0.0000000000 Y0.0000000000 "},
        {"表紙", 50, Rotation::Turned90, 1200, -350.5, "表紙:倍率50% [90°回転] X1200.0000000000 Y-350.5000000000 "},
        {"店舗1F", 12.5, Rotation::TurnedMinus90, -0.00000000001, 1e-10,
         "店舗1F:倍率12.5% [-90°回転] X0.0000000000 Y0.0000000001 "},
        {"スケッチ", 100.0 / 3, Rotation::None, 0.1, 2.0 / 3,
         "スケッチ:倍率33.3333333333333% X0.1000000000 Y0.6666666667 "},
        {"007", 0.001, Rotation::None, 123456789.123456789, -5, "007:倍率0.001% X123456789.1234567910 Y-5.0000000000 "},
        {"a:b", 1000000, Rotation::Turned90, 1, 2, "a:b:倍率1000000% [90°回転] X1.0000000000 Y2.0000000000 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Sheet sheet;
        sheet.key = Sjis(c.key);
        sheet.scalePercent = ScaleAsWritten(c.scale);
        sheet.rotation = c.rotation;
        sheet.origin = {CoordinateAsWritten(c.x), CoordinateAsWritten(c.y)};
        const std::string line = FormatSheetLine(sheet);
        EXPECT_EQ(line, Sjis(c.line));
        const auto back = ParseSheetLine(line);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->key, SheetKeyOf(line));
        EXPECT_EQ(back->scalePercent, sheet.scalePercent);
        EXPECT_EQ(back->rotation, sheet.rotation);
        EXPECT_EQ(back->origin.x, sheet.origin.x);
        EXPECT_EQ(back->origin.y, sheet.origin.y);
    }
}

}  // namespace
