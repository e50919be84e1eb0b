/*
 * Checks a simulated printer that answers device capability queries from a fixed set of numbers.
 * The tests follow those numbers from their origin to the answer: paper sizes in hundredths of a
 * millimetre are turned for the orientation, converted to dots, put into a caps record and read
 * back through DeviceCaps. Others check which origin wins (given caps, a CUPS query, the built-in
 * default) and how the name is encoded. Queries are passed in as functions, so only the last test
 * asks the machine itself.
 */
#include "toolkit/headless/printer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Expected answers in the order ExpectCaps asks for them: resolution, whole sheet, offset of the
// printable area, printable area. All but the resolution are in dots.
struct Caps {
    int dpiX, dpiY, paperW, paperH, offX, offY, pageW, pageH;
};

// EXPECT rather than ASSERT, so one wrong capability does not hide the others. A failure is
// reported at these lines, so callers that loop over cases set a SCOPED_TRACE to show which case
// it was.
void ExpectCaps(HeadlessPrinter& printer, const Caps& c) {
    EXPECT_EQ(printer.DeviceCaps(CapLogPixelsX), c.dpiX);
    EXPECT_EQ(printer.DeviceCaps(CapLogPixelsY), c.dpiY);
    EXPECT_EQ(printer.DeviceCaps(CapPhysicalWidth), c.paperW);
    EXPECT_EQ(printer.DeviceCaps(CapPhysicalHeight), c.paperH);
    EXPECT_EQ(printer.DeviceCaps(CapPhysicalOffsetX), c.offX);
    EXPECT_EQ(printer.DeviceCaps(CapPhysicalOffsetY), c.offY);
    EXPECT_EQ(printer.DeviceCaps(CapHorzRes), c.pageW);
    EXPECT_EQ(printer.DeviceCaps(CapVertRes), c.pageH);
}

}  // namespace

// A4 portrait, 600 dpi, no margins: 210 mm = 4960.6 dots, 297 mm = 7015.7.
TEST(HeadlessPrinter, StatedDefault) {
    // Neither caps nor a query function is given, which leaves only the default.
    HeadlessPrinter printer = MakeHeadlessPrinter(std::nullopt, nullptr);
    EXPECT_EQ(printer.From(), HeadlessPrinter::Source::Default);
    EXPECT_TRUE(printer.HasPrinter());
    EXPECT_EQ(printer.PrinterName(), kDefaultPrinterName);
    ExpectCaps(printer, {600, 600, 4961, 7016, 0, 0, 4961, 7016});
}

TEST(HeadlessPrinter, ExplicitCapsAnswerEachQuery) {
    // The eight numbers all differ, so two capabilities answered from each other's field would
    // show.
    HeadlessPrinter printer({"P", 300, 600, 2480, 7016, 50, 100, 2380, 6816});
    ExpectCaps(printer, {300, 600, 2480, 7016, 50, 100, 2380, 6816});
    EXPECT_EQ(printer.DeviceCaps(static_cast<TDeviceCap>(12)), 0);  // not a capability we know

    // A printer built without caps answers 0 to these eight queries; HasPrinter tells this state
    // apart.
    HeadlessPrinter none;
    EXPECT_FALSE(none.HasPrinter());
    ExpectCaps(none, {0, 0, 0, 0, 0, 0, 0, 0});
}

// Dots are hundredths * dpi / 2540, rounded to nearest. In the uneven case the left margin 500
// gives 118.1, so 118, and the top margin 300 gives 70.9, so 71. The page is what the margins
// leave: 7016 - 118 - 0 = 6898 wide and 4961 - 71 - 236 = 4654 high.
TEST(HeadlessPrinter, SizesFromHundredthsOfMillimetres) {
    const struct {
        const char* name;
        int width, height, left, top, right, bottom, dpi;
        Caps caps;
    } cases[] = {
        // 12 pt margins as CUPS gives them (423 = 4.23 mm): 99.9 dots each
        {"A4, 12 pt margins", 21000, 29700, 423, 423, 423, 423, 600, {600, 600, 4961, 7016, 100, 100, 4761, 6816}},
        {"Letter", 21590, 27940, 0, 0, 0, 0, 600, {600, 600, 5100, 6600, 0, 0, 5100, 6600}},
        {"A4 landscape, uneven margins",
         29700,
         21000,
         500,
         300,
         0,
         1000,
         600,
         {600, 600, 7016, 4961, 118, 71, 6898, 4654}},
        {"negative margins count as 0", 21000, 29700, -100, -1, 0, 0, 600, {600, 600, 4961, 7016, 0, 0, 4961, 7016}},
        {"300 dpi", 21000, 29700, 0, 0, 0, 0, 300, {300, 300, 2480, 3508, 0, 0, 2480, 3508}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessPrinter printer(CapsFromHundredthsMM("x", c.width, c.height, c.left, c.top, c.right, c.bottom, c.dpi));
        ExpectCaps(printer, c.caps);
    }
}

// A4 with four different margins, so that each margin's new edge shows.
TEST(HeadlessPrinter, OrientationTurnsPaperAndMargins) {
    // Width and height, then the margins left, top, right, bottom.
    const HundredthsMMPaper a4{21000, 29700, 100, 200, 300, 400};
    const struct {
        const char* name;
        int orientation;
        HundredthsMMPaper want;
    } cases[] = {
        {"portrait", 3, a4},
        // Top of the page along the paper's left edge: left <- bottom, top <- left.
        {"landscape", 4, {29700, 21000, 400, 100, 200, 300}},
        // Top of the page along the paper's right edge: left <- top, top <- right.
        {"reverse landscape", 5, {29700, 21000, 200, 300, 400, 100}},
        {"reverse portrait", 6, a4},
        {"not an orientation", 0, a4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TurnedForOrientation(a4, c.orientation), c.want);
    }
}

// Given caps win, then the query's answer, then the default. The counter shows whether a query
// ran, which the resulting caps alone could not.
TEST(HeadlessPrinter, ChoiceOfSource) {
    int asked = 0;
    const HeadlessPrinterCaps fromCups = CapsFromHundredthsMM("office", 21000, 29700, 0, 0, 0, 0);
    auto cups = [&]() -> std::optional<HeadlessPrinterCaps> {
        ++asked;
        return fromCups;
    };
    auto noCups = [&]() -> std::optional<HeadlessPrinterCaps> {
        ++asked;
        return std::nullopt;
    };

    const HeadlessPrinterCaps given{"given", 600, 600, 1, 2, 0, 0, 1, 2};
    HeadlessPrinter explicitOne = MakeHeadlessPrinter(given, cups);
    EXPECT_EQ(explicitOne.From(), HeadlessPrinter::Source::Explicit);
    EXPECT_EQ(explicitOne.Caps(), given);
    EXPECT_EQ(asked, 0);  // CUPS is not asked when the caps are given

    HeadlessPrinter cupsOne = MakeHeadlessPrinter(std::nullopt, cups);
    EXPECT_EQ(cupsOne.From(), HeadlessPrinter::Source::Cups);
    EXPECT_EQ(cupsOne.PrinterName(), "office");

    HeadlessPrinter fallback = MakeHeadlessPrinter(std::nullopt, noCups);
    EXPECT_EQ(fallback.From(), HeadlessPrinter::Source::Default);
    EXPECT_EQ(fallback.Caps(), DefaultPrinterCaps());
    // One query for cupsOne and one for fallback: an empty answer is not asked for again.
    EXPECT_EQ(asked, 2);
}

TEST(HeadlessPrinter, NameInShiftJis) {
    const struct {
        std::string utf8, sjis;
    } cases[] = {
        {"LBP-6030", "LBP-6030"},
        {"\u30d7\u30ea\u30f3\u30bf", "\x83\x76\x83\x8a\x83\x93\x83\x5e"},  // プリンタ
        {"a\U0001F5A8b\u00e9", "a?b?"},                                    // no Shift_JIS form: one "?" per character
    };
    for (const auto& c : cases) {
        // Only the name varies; the rest stays a valid printer.
        HeadlessPrinterCaps caps = DefaultPrinterCaps();
        caps.Name = c.utf8;
        EXPECT_EQ(HeadlessPrinter(caps).PrinterName(), c.sjis) << c.utf8;
    }
}

// Whatever this machine has (no CUPS server, or one with or without a default
// destination), the question comes back soon with a sane answer.
TEST(HeadlessPrinter, CupsQueryReturnsSoon) {
    // A steady clock, so that setting the system time during the query cannot upset the limit.
    const auto start = std::chrono::steady_clock::now();
    const auto caps = QueryCupsDefaultPrinter();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    if (caps) {
        EXPECT_FALSE(caps->Name.empty());
        EXPECT_GT(caps->PaperWidth, 0);
        EXPECT_GT(caps->PaperHeight, 0);
        // One dot of slack, since offset, page and paper may each have been rounded to whole dots.
        EXPECT_LE(caps->OffsetX + caps->PageWidth, caps->PaperWidth + 1);
        EXPECT_LE(caps->OffsetY + caps->PageHeight, caps->PaperHeight + 1);
    }
}
