// The sheet list built from the print-origin marks of a drawing.
#include <gtest/gtest.h>

#include "app/texts.h"
#include "tests/app/app_harness.h"

namespace {

// Loads a drawing with these marks and returns the list's lines.
struct Listed {
    // The three members are filled by position in ListOf, so their order must match the braces
    // there.
    std::vector<std::string> lines;
    std::string status;
    int selected;
};

// Uses a new App for each call, so no list or selection is left over from an earlier drawing. The
// results are copied into Listed before the App goes out of scope.
Listed ListOf(const DrawingSpec& plan) {
    App app;
    app.Show();
    WriteDrawing(app / "d.jww", plan);
    app.form.OpenDrawing(S((app / "d.jww").string()));
    return {app.Lines(), app.Status(), app.form.SheetList.SelectedCount()};
}

// Takes what stands before the first colon, so a key that itself held a colon would come back
// shortened. A line without a colon comes back whole.
std::vector<std::string> Keys(const std::vector<std::string>& lines) {
    std::vector<std::string> keys;
    for (const auto& line : lines) keys.push_back(line.substr(0, line.find(':')));
    return keys;
}

TEST(SheetList, LineFormat) {
    DrawingSpec plan;
    // A mark is given as text, x, y, colour, layer and group; what is left out takes its default.
    plan.marks = {{"【印刷原点】50% 回転 N:3", 1200, -350.5}};
    const auto listed = ListOf(plan);
    ASSERT_EQ(listed.lines.size(), 1u);
    EXPECT_EQ(listed.lines[0], "3:倍率50% [90°回転] X1200.0000000000 Y-350.5000000000 ");
    EXPECT_EQ(listed.status, "【印刷原点文字数】1  (非表示レイヤ印刷原点文字数：0)");
    // Nothing was clicked, so a sheet is selected as soon as it is listed.
    EXPECT_EQ(listed.selected, 1);
}

// The marks stand in the file as 2, 1, 10 and must be listed by number. As 10 has two digits, the
// others become 01 and 02.
TEST(SheetList, NumberedSortedAndPadded) {
    DrawingSpec plan;
    plan.marks = {{"【印刷原点】50% N:2"}, {"【印刷原点】N:1"}, {"【印刷原点】逆回転 N:10"}};
    const auto listed = ListOf(plan);
    ASSERT_EQ(listed.lines.size(), 3u);
    // rfind with position 0 can match only at the start of the line, so this compares the
    // beginning and leaves the coordinates open.
    EXPECT_EQ(listed.lines[0].rfind("01:倍率100% X", 0), 0u) << listed.lines[0];
    EXPECT_EQ(listed.lines[1].rfind("02:倍率50% X", 0), 0u) << listed.lines[1];
    EXPECT_EQ(listed.lines[2].rfind("10:倍率100% [-90°回転] X", 0), 0u) << listed.lines[2];
    EXPECT_EQ(listed.selected, 3);
}

// Covers how keys are chosen, completed and ordered. With N:4 given twice, the second mark becomes
// 5; with N:A1, N:07 and one unnumbered mark, the new number follows 07 in value and width and
// becomes 08. A given 9 stays "9" even when the list goes on to 10 and 11.
TEST(SheetList, Keys) {
    struct Case {
        const char* what;
        std::vector<std::string> marks;
        std::vector<std::string> keys;  // in list order
    } cases[] = {
        {"unnumbered marks follow the numbered ones in file order",
         {"【印刷原点】A", "【印刷原点】N:1", "【印刷原点】B", "【印刷原点】N:2", "【印刷原点】C"},
         {"1", "2", "3", "4", "5"}},
        {"a repeated number goes to the first; the second gets the next free one",
         {"【印刷原点】N:4", "【印刷原点】N:4"},
         {"4", "5"}},
        {"sheet texts stay as written and 07 still counts as 7",
         {"【印刷原点】N:A1", "【印刷原点】N:07", "【印刷原点】"},
         {"07", "A1", "08"}},
        {"everything after the tag belongs to the key", {"【印刷原点】N:3 50%"}, {"3 50%"}},
        {"n=, N= and the full-width tags",
         {"【印刷原点】n=5", "【印刷原点】Ｎ：6", "【印刷原点】ｎ＝7"},
         {"5", "6", "7"}},
        {"half-width tags win over full-width ones", {"【印刷原点】Ｎ：9 N:8"}, {"8"}},
        {"generated numbers are padded to the width of the last one",
         {"【印刷原点】N:9", "【印刷原点】", "【印刷原点】"},
         {"9", "10", "11"}},
        {"letters sort without regard to case",
         {"【印刷原点】N:b", "【印刷原点】N:A", "【印刷原点】N:C"},
         {"A", "b", "C"}},
        {"a key of its own that begins with the character of the numbered keys' marker keeps it",
         {"【印刷原点】N:黑舗1F", "【印刷原点】N:1", "【印刷原点】"},
         {"1", "2", "黑舗1F"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingSpec plan;
        // Only the text is set, so the marks of a row differ in nothing else that could decide
        // their order.
        for (const auto& text : c.marks) plan.marks.push_back({text});
        EXPECT_EQ(Keys(ListOf(plan).lines), c.keys);
    }
}

// Of the eight texts, 1 to 3 are listed, while 5 and 6 only enter the hidden count. The one in
// another colour and the one with a letter before the tag appear in neither number.
TEST(SheetList, WhatCountsAsAMark) {
    DrawingSpec plan;
    plan.marks = {
        {"【印刷原点】N:1"},
        {"  【印刷原点】N:2"},               // leading blanks are trimmed
        {"　 【印刷原点】N:3"},              // and full-width ones, in any mix
        {"【印刷原点】N:4", 0, 0, 3},        // another colour
        {"【印刷原点】N:5", 0, 0, 9, 2, 0},  // hidden layer
        {"【印刷原点】N:6", 0, 0, 9, 0, 1},  // hidden group
        {"not a mark", 0, 0, 9, 2, 0},       // hidden, not counted
        {"x【印刷原点】N:8"},
    };
    // Layer 2 and group 1 are the ones named in the rows above; either one being hidden is enough
    // to keep a mark off the list.
    plan.hiddenLayers = {2};
    plan.hiddenGroups = {1};
    const auto listed = ListOf(plan);
    EXPECT_EQ(Keys(listed.lines), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(listed.status, "【印刷原点文字数】3  (非表示レイヤ印刷原点文字数：2)");
}

// A scale counts from 0.001 to 1000000 percent, both ends included; outside that the sheet falls
// back to 100%. The number must come right after the tag, blanks allowed, with the percent sign
// directly behind it, so "倍率50%" and "50 %" also give 100%. A 回転 turns by 90°, and by -90° with
// one of the signs for reverse before it.
TEST(SheetList, ScalesAndRotations) {
    struct Case {
        const char* mark;
        const char* expected;  // the line after the key and ":", up to "X"
    } cases[] = {
        {"【印刷原点】0.0005%", "倍率100% "},
        {"【印刷原点】0.001%", "倍率0.001% "},
        {"【印刷原点】1000000%", "倍率1000000% "},
        {"【印刷原点】2000000%", "倍率100% "},
        {"【印刷原点】 12.5％", "倍率12.5% "},
        {"【印刷原点】倍率50%", "倍率100% "},
        {"【印刷原点】50 %", "倍率100% "},
        {"【印刷原点】33.3%", "倍率33.3% "},
        {"【印刷原点】回転", "倍率100% [90°回転] "},
        {"【印刷原点】逆転", "倍率100% [-90°回転] "},
        {"【印刷原点】－回転", "倍率100% [-90°回転] "},
        {"【印刷原点】反回転", "倍率100% [-90°回転] "},
        {"【印刷原点】負回転", "倍率100% [-90°回転] "},
    };
    for (const auto& c : cases) {
        DrawingSpec plan;
        plan.marks = {{c.mark}};
        const auto listed = ListOf(plan);
        ASSERT_EQ(listed.lines.size(), 1u) << c.mark;
        const std::string& line = listed.lines[0];
        // None of these marks has a number, so the generated key is cut off at the colon, and the
        // coordinates from "X" on are left out as well.
        const size_t colon = line.find(':'), x = line.find('X');
        EXPECT_EQ(line.substr(colon + 1, x - colon - 1), c.expected) << c.mark;
    }
}

// Opens two drawings in the same form, so the second list must take the place of the empty first
// one.
TEST(SheetList, EmptyDrawingAndSelectionButtons) {
    App app;
    app.Show();
    WriteDrawing(app / "none.jww", {});
    app.form.OpenDrawing(S((app / "none.jww").string()));
    EXPECT_EQ(app.form.SheetList.Count(), 0);
    EXPECT_EQ(app.Status(), "【印刷原点文字数】0  (非表示レイヤ印刷原点文字数：0)");

    DrawingSpec plan;
    plan.marks = {{"【印刷原点】N:1"}, {"【印刷原点】N:2"}};
    WriteDrawing(app / "two.jww", plan);
    app.form.OpenDrawing(S((app / "two.jww").string()));
    // Clearing comes first because opening already selects the sheets; otherwise the 2 after
    // SelectAllButton would prove nothing.
    app.form.SelectNoneButton.Click();
    EXPECT_EQ(app.form.SheetList.SelectedCount(), 0);
    app.form.SelectAllButton.Click();
    EXPECT_EQ(app.form.SheetList.SelectedCount(), 2);
}

}  // namespace
