#include "render/sheet_line.h"

#include <gtest/gtest.h>

#include "common/sjis.h"

namespace {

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
        int rotation;
    } forms[] = {
        {"倍率50% X1200.0000000000 Y-350.5000000000 ", 50, 0},
        {"倍率100% [90°回転] X1200.0000000000 Y-350.5000000000 ", 100, 1},
        {"倍率33.3% [-90°回転] X1200.0000000000 Y-350.5000000000 ", 33.3, 2},
    };
    for (const char* key : keys) {
        for (const auto& form : forms) {
            const std::string line = Sjis(key) + ":" + Sjis(form.fields);
            const auto sheet = ParseSheetLine(line);
            ASSERT_TRUE(sheet) << key;
            const std::string k = Sjis(key);
            EXPECT_EQ(sheet->Key, k.substr(0, k.find(':'))) << key;
            EXPECT_EQ(sheet->Scale, form.scale) << key;
            EXPECT_EQ(sheet->Rotation, form.rotation) << key;
            EXPECT_EQ(sheet->X, 1200.0) << key;
            EXPECT_EQ(sheet->Y, -350.5) << key;
        }
    }
}

TEST(SheetLine, KeyAndOddLines) {
    // A leading full-width blank is not part of the key.
    EXPECT_EQ(SheetKeyOf(Sjis("　表紙:倍率100% X0 Y0 ")), Sjis("表紙"));
    // Only one: the parser reads the key as SheetKeyOf does.
    EXPECT_EQ(ParseSheetLine(Sjis("　　表紙:倍率100% X0 Y0 "))->Key, Sjis("　表紙"));
    EXPECT_EQ(SheetKeyOf("no colon"), "");
    // No "%" after the key: not a sheet line.
    EXPECT_FALSE(ParseSheetLine(Sjis("50%:倍率100 X1 Y2 ")));
    EXPECT_FALSE(ParseSheetLine(""));
    // Written by hand without the scale word: key and origin still read.
    const auto hand = ParseSheetLine("7:% X3 Y4 ");
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->Key, "7");
    EXPECT_EQ(hand->Scale, 0.0);
    EXPECT_EQ(hand->X, 3.0);
    EXPECT_EQ(hand->Y, 4.0);
}

}  // namespace
