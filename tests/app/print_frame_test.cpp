// The sheet frame: the header values the print run writes into a copy are
// the frame's; those values, and the paper and printable area, for every
// kind of reference point, both turns and uneven margins.
#include <gtest/gtest.h>

#include "app/printer_facts.h"
#include "sheets/sheet_frame.h"
#include "sheets/sheet_line.h"
#include "tests/app/app_harness.h"

namespace {

using sheets::Rotation;

// 10 dots per millimetre: paper 297 x 210 mm.
HeadlessPrinterCaps Printer(int offX, int offY, int pageW, int pageH) {
    HeadlessPrinterCaps caps;
    caps.Name = "test printer";
    caps.DpiX = caps.DpiY = 254;
    caps.PaperWidth = 2970;
    caps.PaperHeight = 2100;
    caps.OffsetX = offX;
    caps.OffsetY = offY;
    caps.PageWidth = pageW;
    caps.PageHeight = pageH;
    return caps;
}

// The wiring: the header values the print run writes into a copy are the
// frame's.
TEST(SheetFrame, EqualsThePrintRun) {
    const HeadlessPrinterCaps caps = Printer(100, 30, 2820, 2000);  // left 10, right 5, top 3, bottom 7
    DrawingSpec plan;
    plan.version = 600;
    plan.printSettings = 500 + 8 * 10 + 1;  // hundreds kept, the old rotation replaced
    plan.marks = {{"【印刷原点】50% 回転 N:1", 123.25, -45.5}};
    App app({}, caps);
    app.Show();
    WriteDrawing(app / "d.jww", plan);
    app.form.OpenDrawing(S((app / "d.jww").string()));
    app.PrintAll();
    TJwwData copy;
    ASSERT_TRUE(copy.LoadFromFile(app / "ZTEMP1.JWW"));

    HeadlessPrinter device(caps);
    const auto line = sheets::ParseSheetLine(app.form.SheetList.Item(0));
    ASSERT_TRUE(line);
    const auto frame = sheets::FrameSheet(*line, plan.version, plan.printSettings, PaperFactsOf(device));
    EXPECT_EQ(frame.printOriginX, copy.Header.PrintOriginX);
    EXPECT_EQ(frame.printOriginY, copy.Header.PrintOriginY);
    EXPECT_EQ(frame.printScale, copy.Header.PrintScale);
    EXPECT_EQ(frame.printSettings, copy.Header.PrintSettings);
}

// The header values a copy gets, worked out by hand: from version 300 the
// origin is the centre of the frame the mark places (reference point,
// scale, turn), moved by half the difference of opposite margins
// (left - right across, top - bottom up; exchanged for a turned sheet);
// before, the mark itself. Paper 297 x 210 mm.
TEST(SheetFrame, HeaderValuesOfACopy) {
    const sheets::PaperFacts even{297, 210, 5, 5, 287, 200};     // 5 mm all round
    const sheets::PaperFacts uneven{297, 210, 10, 3, 282, 200};  // left 10, right 5, top 3, bottom 7: 2.5 across, -2 up
    const sheets::Point mark{123.25, -45.5};
    struct Case {
        const char* what;
        int32_t version, settings;
        const sheets::PaperFacts& paper;
        double scale;
        Rotation rotation;
        double originX, originY;
        int32_t settingsWritten;
    } cases[] = {
        {"lower left corner", 600, 501, uneven, 100, Rotation::None, 123.25 + 148.5 + 2.5, -45.5 + 105 - 2, 500},
        {"upper right corner, 50 %, turned", 600, 581, uneven, 50, Rotation::Turned90, 123.25 - 210 - 4,
         -45.5 - 297 + 5, 581},
        {"lower middle, 50 %, turned", 600, 511, uneven, 50, Rotation::Turned90, 123.25 - 4, -45.5 + 297 + 5, 511},
        {"centre, 12.5 %, turned the other way, even margins", 600, 541, even, 12.5, Rotation::TurnedMinus90, 123.25,
         -45.5, 542},
        {"middle right", 600, 551, even, 100, Rotation::None, 123.25 - 148.5, -45.5, 550},
        {"a reference point past 8 is the centre", 600, 591, uneven, 100, Rotation::None, 123.25 + 2.5, -45.5 - 2, 590},
        {"before version 300: the mark, the tens left out", 230, 571, uneven, 100, Rotation::None, 123.25, -45.5, 500},
        {"before version 300, turned", 230, 501, uneven, 50, Rotation::TurnedMinus90, 123.25, -45.5, 502},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = sheets::FrameSheet({"1", c.scale, c.rotation, mark}, c.version, c.settings, c.paper);
        EXPECT_NEAR(f.printOriginX, c.originX, 1e-9);
        EXPECT_NEAR(f.printOriginY, c.originY, 1e-9);
        EXPECT_DOUBLE_EQ(f.printScale, c.scale / 100);
        EXPECT_EQ(f.printSettings, c.settingsWritten);
    }
}

TEST(SheetFrame, PaperAndPrintableArea) {
    const sheets::PaperFacts paper{297, 210, 10, 3, 282, 200};  // margins left 10, top 3, right 5, bottom 7
    struct Case {
        const char* what;
        int32_t version, settings;
        sheets::Sheet line;
        sheets::Box frame, printable;
    } cases[] = {
        {"reference point 0: the mark is the lower left corner",
         600,
         0,
         {"1", 100, Rotation::None, {100, 200}},
         {100, 200, 397, 410},
         {110, 207, 392, 407}},
        {"reference point 8 at 50 %: the upper right corner",
         600,
         80,
         {"1", 50, Rotation::None, {100, 200}},
         {100 - 594, 200 - 420, 100, 200},
         {100 - 594 + 20, 200 - 420 + 14, 100 - 10, 200 - 6}},
        {"turned left at reference point 4: centred, paper upright",
         600,
         40,
         {"1", 100, Rotation::Turned90, {0, 0}},
         {-105, -148.5, 105, 148.5},
         {-105 + 7, -148.5 + 5, 105 - 3, 148.5 - 10}},
        {"turned right",
         600,
         40,
         {"1", 100, Rotation::TurnedMinus90, {0, 0}},
         {-105, -148.5, 105, 148.5},
         {-105 + 3, -148.5 + 10, 105 - 7, 148.5 - 5}},
        {"before version 300 the frame is centred on the mark",
         230,
         0,
         {"1", 100, Rotation::None, {100, 200}},
         {100 - 148.5, 200 - 105, 100 + 148.5, 200 + 105},
         {100 - 148.5 + 10, 200 - 105 + 7, 100 + 148.5 - 5, 200 + 105 - 3}},
        {"a scale of 0 prints at 100 %", 600, 0, {"1", 0, Rotation::None, {0, 0}}, {0, 0, 297, 210}, {10, 7, 292, 207}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = sheets::FrameSheet(c.line, c.version, c.settings, paper);
        for (const auto& [got, want] : {std::pair{f.paper, c.frame}, std::pair{f.printable, c.printable}}) {
            EXPECT_NEAR(got.x1, want.x1, 1e-9);
            EXPECT_NEAR(got.y1, want.y1, 1e-9);
            EXPECT_NEAR(got.x2, want.x2, 1e-9);
            EXPECT_NEAR(got.y2, want.y2, 1e-9);
        }
    }
}

}  // namespace
