// The sheet list's scan of the print-origin marks: which texts are marks,
// and why the others are left out.
#include <gtest/gtest.h>

#include <limits>

#include "common/sjis.h"
#include "drawing/jwwunit.h"
#include "sheets/sheet_line.h"
#include "sheets/sheet_scan.h"
#include "tests/drawing/test_files.h"

namespace {

using namespace sheets;

std::string Sjis(std::string_view utf8) { return Utf8ToSjis(utf8).value_or(""); }

// A drawing with every layer shown and these texts in colour 9.
struct Marks {
    TJwwData d;
    explicit Marks(const std::vector<std::tuple<std::string, double, double>>& texts) {
        MakeEmptyDrawing(d, 600);
        for (auto& g : d.LayerGroups) g.State = 2;
        for (auto& l : d.Layers) l.State = 2;
        for (const auto& [utf8, x, y] : texts) {
            TEntJwwText t{};
            t.Attr = PenAttr(9);
            t.StartX = x, t.StartY = y, t.EndX = x + 10, t.EndY = y;
            t.Text = Sjis(utf8);
            AddEntity(d, d.Texts, d.TextCount, KindText, t);
        }
    }
};

TEST(SheetScan, BlanksOfEitherWidthBeforeAMark) {
    const std::string plain = "3:倍率50% [90°回転] X1.0000000000 Y2.0000000000 ";
    const struct {
        const char* text;
        bool mark;
    } cases[] = {
        {"【印刷原点】50% 回転 N:3", true},
        {"  【印刷原点】50% 回転 N:3", true},
        {"　【印刷原点】50% 回転 N:3", true},
        {"　　【印刷原点】50% 回転 N:3", true},
        {" 　\t　 【印刷原点】50% 回転 N:3", true},
        {"\r\n【印刷原点】50% 回転 N:3 \t", true},
        {"x【印刷原点】50% 回転 N:3", false},
        {"　x　【印刷原点】50% 回転 N:3", false},
        {"　印刷原点 N:3", false},
        {"、【印刷原点】50% 回転 N:3", false},  // a full-width comma is no blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Marks m({{c.text, 1, 2}});
        const SheetScan scan = ScanSheets(m.d);
        if (c.mark) {
            ASSERT_EQ(scan.sheets.size(), 1u);
            EXPECT_EQ(SjisToUtf8Lossy(scan.sheets[0].Line()), plain);
            EXPECT_TRUE(scan.ignored.empty());
            EXPECT_EQ(scan.marks, 1);
        } else {
            EXPECT_TRUE(scan.sheets.empty());
            ASSERT_EQ(scan.ignored.size(), 1u);
            EXPECT_EQ(scan.ignored[0].why, IgnoredWhy::NotAtStart);
            EXPECT_EQ(scan.marks, 0);
        }
    }
}

// A mark at a point that is no number makes no sheet: it is not listed, not
// counted, takes no number from the others, and is told as left out.
TEST(SheetScan, AMarkWhosePlaceIsNoNumberIsNoSheet) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Marks m({{"【印刷原点】N:1", 0, 0},
             {"【印刷原点】N:40", nan, nan},
             {"【印刷原点】", 300, inf},
             {"【印刷原点】N:2", -inf, 0},
             {"【印刷原点】", 600, 0}});
    const SheetScan scan = ScanSheets(m.d);
    ASSERT_EQ(scan.sheets.size(), 2u);
    EXPECT_EQ(scan.marks, 2);
    EXPECT_EQ(SjisToUtf8Lossy(scan.sheets[0].Line()), "1:倍率100% X0.0000000000 Y0.0000000000 ");
    EXPECT_EQ(SjisToUtf8Lossy(scan.sheets[1].Line()), "2:倍率100% X600.0000000000 Y0.0000000000 ");
    for (const auto& sheet : scan.sheets) {
        const auto line = ParseSheetLine(sheet.Line());
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->origin.x, sheet.at.x);
    }
    ASSERT_EQ(scan.ignored.size(), 3u);
    const uint32_t texts[] = {1, 2, 3};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(scan.ignored[i].why, IgnoredWhy::PlaceNotANumber);
        EXPECT_EQ(scan.ignored[i].text, texts[i]);
    }
}

// A number taken before goes to the first mark that has it; the later ones
// are numbered after the highest, in the order of the drawing, with the
// marks that have none (filled with zeros to the width of the last number
// there could be).
TEST(SheetScan, TakenNumbersRenumbered) {
    Marks m({{"【印刷原点】N:2", 0, 0},
             {"【印刷原点】N:5", 500, 0},
             {"【印刷原点】N:2", 1000, 0},
             {"【印刷原点】N:2", 1500, 0},
             {"【印刷原点】", 2000, 0},
             {"【印刷原点】N:5", 2500, 0}});
    const SheetScan scan = ScanSheets(m.d);
    const struct {
        const char* key;
        double x;
        bool renumbered;
    } expected[] = {{"2", 0, false},    {"5", 500, false},   {"06", 1000, true},
                    {"07", 1500, true}, {"08", 2000, false}, {"09", 2500, true}};
    ASSERT_EQ(scan.sheets.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scan.sheets[i].key, expected[i].key);
        EXPECT_EQ(scan.sheets[i].at.x, expected[i].x);
        EXPECT_EQ(scan.sheets[i].renumbered, expected[i].renumbered);
    }
}

// The list's order: keys by ListOrderLess, letters' case aside, and the
// keys the list numbered after them, placed as if they began with 黑: a key
// of a mark's own that begins with 黑 goes among them by what follows.
TEST(SheetScan, GeneratedKeysAfterTheOthers) {
    Marks m({{"【印刷原点】", 0, 0},
             {"【印刷原点】N:黑", 100, 0},
             {"【印刷原点】N:b", 200, 0},
             {"【印刷原点】N:3", 300, 0},
             {"【印刷原点】N:A", 400, 0},
             {"【印刷原点】N:b", 500, 0},
             {"【印刷原点】N:表紙", 600, 0}});
    const SheetScan scan = ScanSheets(m.d);
    const struct {
        const char* key;
        bool generated;
    } expected[] = {{"3", false}, {"A", false}, {"b", false}, {"表紙", false},
                    {"04", true}, {"05", true}, {"黑", false}};
    ASSERT_EQ(scan.sheets.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SjisToUtf8Lossy(scan.sheets[i].key), expected[i].key);
        EXPECT_EQ(scan.sheets[i].generatedKey, expected[i].generated);
        EXPECT_EQ(scan.sheets[i].key, SheetKeyOf(scan.sheets[i].Line()));
    }
}

}  // namespace
