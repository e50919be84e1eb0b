#include "common/number_text.h"
#include "common/text_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace std::string_literals;

namespace {

struct TextCase {
    std::string in;
    std::string out;
};

TEST(CleanText, DropsControlsAndTornLeadByte) {
    const TextCase cases[] = {
        {"", ""},
        {"A\tB", "AB"},
        {"A\0B\r\n"s, "AB"},
        {"\x88\xf3\x8d\xfc", "\x88\xf3\x8d\xfc"},    // 印刷
        {"AB\x88", "AB"},                            // torn lead byte at the end
        {"\x88\xf3\x8d", "\x88\xf3"},                // 印 + torn lead byte
        {"\x81\x09X", "\x81\x09X"},                  // the byte after a lead byte is never looked at
        {"\x7f\xa6\xfe\xff ", "\x7f\xa6\xfe\xff "},  // 0x7F, half-width ｦ, 0xFE, 0xFF, blank kept
        // Longer texts are first taken eight plain bytes at a time.
        {"Color_12\x7f~ plain", "Color_12\x7f~ plain"},
        {"12345678\tABCDEFGH\n", "12345678ABCDEFGH"},
        {"1234567\x1f", "1234567"},
        {"12345678\x88\xf3\x8d", "12345678\x88\xf3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanText(c.in), c.out) << c.in;
        EXPECT_EQ(IsCleanText(c.in), c.in == c.out) << c.in;
    }
}

TEST(CleanName, DropsControlsAndLineBreakMarkers) {
    const TextCase cases[] = {
        {"", ""},
        {"^mABC", "ABC"},
        {"A^mB^m", "AB"},
        {"\r\n", " "},  // nothing left: one blank
        {"^m\t^m", " "},
        {"^", "^"},
        {"^M", "^M"},
        {"\x83\x5em", "\x83\x5em"},  // タm: 0x5E is a trail byte, not "^"
        {"A\x88", "A\x88"},          // a lead byte at the end stays
        {"A\tB", "AB"},
        {"1234567^m", "1234567"},  // the pair across the first eight bytes
        {"12345678^m", "12345678"},
        {"12345678ABCDEFG^mX", "12345678ABCDEFGX"},
        {"12345678\x83\x5em", "12345678\x83\x5em"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanName(c.in), c.out) << c.in;
        EXPECT_EQ(IsCleanName(c.in), c.in == c.out) << c.in;
    }
}

TEST(StripBlanks, DropsHalfAndFullWidthBlanks) {
    const TextCase cases[] = {
        {"", ""},
        {" \x81\x40 ", ""},  // blank, full-width blank, blank
        {" A\tB \x81\x40"
         "C",
         "ABC"},
        {"\x95\x5c \x95\x5c", "\x95\x5c\x95\x5c"},  // 表 表
        {"\x81\x41", "\x81\x41"},                   // 、 is not a blank
        {"\x40\x81", "\x40\x81"},                   // lead byte alone at the end stays
    };
    for (const auto& c : cases) EXPECT_EQ(StripBlanks(c.in), c.out) << c.in;
}

TEST(FitsInWindowsFileName, RefusedCharactersAreSingleBytes) {
    const struct {
        std::string text;
        bool fits;
    } cases[] = {
        {"", true},
        {"A1", true},
        {"3 50%. ,;", true},     // blanks, dots and the rest Windows takes
        {"\x95\x5c", true},      // 表: its second byte is that of "\"
        {"\x83\x7c", true},      // ポ: its second byte is that of "|"
        {"\x81\x40\xb1", true},  // full-width blank, half-width ｱ
        {"A\\B", false},
        {"A/B", false},
        {"A\"B", false},
        {"A*B", false},
        {"C?", false},
        {"<", false},
        {">", false},
        {"|", false},
        {"a:b", false},
        {"A\tB", false},
        {"\x1f", false},
        {"\x7f", true},
        {"\x95\x5c\\", false},  // 表 then a "\" of its own
        {"\x95", true},         // a lead byte torn off at the end
    };
    for (const auto& c : cases) EXPECT_EQ(FitsInWindowsFileName(c.text), c.fits) << c.text;
}

// Upper and lower case as code page 932 has them, character by character.
TEST(LetterCase, AsciiFullWidthGreekCyrillic) {
    struct Case {
        const char* what;
        std::string lower, upper;
    } cases[] = {
        {"ASCII", "plan-1.bmp", "PLAN-1.BMP"},
        {"full-width Latin", "\x82\x81\x82\x82\x82\x9a", "\x82\x60\x82\x61\x82\x79"},  // ａｂｚ
        {"Greek", "\x83\xbf\x83\xd6", "\x83\x9f\x83\xb6"},                             // αω
        {"Cyrillic", "\x84\x70\x84\x76\x84\x7e\x84\x80\x84\x91",                       // аёноя
         "\x84\x40\x84\x46\x84\x4e\x84\x4f\x84\x60"},
        {"mixed with kanji", "\x90\x7d\x82\x81-a", "\x90\x7d\x82\x60-A"},  // 図ａ-a
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpperCaseSjis(c.lower), c.upper) << c.what;
        EXPECT_EQ(LowerCaseSjis(c.upper), c.lower) << c.what;
    }
    // Unchanged both ways: the second byte of ヂ (0x61, "a") and of ア (0x41,
    // "A"), of 表 (0x5C), the gap 0x847F, and a lead byte torn off at the end.
    for (const std::string s : {"\x83\x61", "\x83\x41", "\x95\x5c", "\x84\x7f", "\x82"}) {
        EXPECT_EQ(UpperCaseSjis(s), s);
        EXPECT_EQ(LowerCaseSjis(s), s);
    }
    // Characters are taken from the first byte on: 0x82 0x82 is ｂ, and the
    // 0x81 after it is a torn lead byte, not the second half of ａ.
    EXPECT_EQ(UpperCaseSjis("\x82\x82\x81"), "\x82\x61\x81");
}

TEST(Buffers, CopyAndFill) {
    char buf[8];
    FillBuffer(buf, 'z', 8);
    EXPECT_EQ(std::string(buf, 8), "zzzzzzzz");
    FillBuffer(buf, 0, 0);
    FillBuffer(buf, 0, -3);
    EXPECT_EQ(std::string(buf, 8), "zzzzzzzz");

    CopyToBuffer(buf, "JwwData.", 8);
    EXPECT_EQ(std::string(buf, 8), "JwwData.");
    FillBuffer(buf, 'z', 8);
    CopyToBuffer(buf, "abc", 6);  // shorter text: the rest is left alone
    EXPECT_EQ(std::string(buf, 8), "abczzzzz");
    CopyToBuffer(buf, "ABCDEFGH", -2);  // the count's size is what matters
    EXPECT_EQ(std::string(buf, 8), "ABczzzzz");
}

TEST(TextToInt, Cases) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {"42", 42},
        {"  42", 42},
        {"+42", 42},
        {"-42", -42},
        {"007", 7},
        {"42 ", 0},   // trailing blank
        {"\t42", 0},  // only code 32 is skipped
        {"4 2", 0},
        {"- 4", 0},
        {"-", 0},
        {"+-1", 0},
        {"1.0", 0},
        {"\x82\x50", 0},  // full-width １
        {"$ff", 255},
        {"$FF", 255},
        {"x1A", 26},
        {"X1a", 26},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {"+0x10", 16},
        {"$", 0},
        {"0x", 0},
        {"$g", 0},
        {"ff", 0},  // hex digits without a prefix
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999", 0},
        {"$7FFFFFFF", 2147483647},
        {"-$80000000", std::numeric_limits<int32_t>::min()},
        {"$80000000", 0},  // hexadecimal is held to the signed range too
        {"$FFFFFFFF", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextToFloat, Cases) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"50", 50},        {"  12.5", 12.5},  {"+1.5", 1.5}, {"-350.5", -350.5},
        {".5", 0.5},       {"5.", 5},         {"1e3", 1000}, {"1E+3", 1000},
        {"2.5e-2", 0.025}, {"-1.25E2", -125}, {"0.1", 0.1},  {"1200.0000000000", 1200},
        {"", 0},           {" ", 0},          {".", 0},      {"-", 0},
        {"+.", 0},         {"1e", 0},         {"1e+", 0},    {"e5", 0},
        {"50 ", 0},                                                                    // trailing blank
        {"5 0", 0},        {"1,5", 0},        {"1.2.3", 0},  {"\x82\x54\x82\x4f", 0},  // full-width ５０
        {"inf", 0},        {"nan", 0},        {"0x10", 0},   {"1e999", 0},             // out of range
    };
    for (const auto& c : cases) EXPECT_EQ(TextToFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST(FormatFixed, TenDecimals) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1200, "1200.0000000000"},
        {-350.5, "-350.5000000000"},
        {0, "0.0000000000"},
        {-0.0, "0.0000000000"},
        {-1e-12, "0.0000000000"},  // rounds to zero: no sign
        {1.0 / 3, "0.3333333333"},
        {2.0 / 3, "0.6666666667"},
        {-2.0 / 3, "-0.6666666667"},
        {0.1, "0.1000000000"},
        {123456789.123456789, "123456789.1234567910"},
        {1e15, "1000000000000000.0000000000"},
        {0.00048828125, "0.0004882813"},  // 2^-11: an exact tie rounds away from zero
        {-0.00048828125, "-0.0004882813"},
        {std::nan(""), "NAN"},
        {HUGE_VAL, "INF"},
        {-HUGE_VAL, "-INF"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFixed(10, c.value), c.text) << c.value;
}

TEST(FormatFixed, OtherWidths) {
    EXPECT_EQ(FormatFixed(0, 209.97), "210");
    EXPECT_EQ(FormatFixed(0, 2.5), "3");
    EXPECT_EQ(FormatFixed(0, -2.5), "-3");
    EXPECT_EQ(FormatFixed(2, 1.005), "1.00");  // 1.005 is just below the tie
    EXPECT_EQ(FormatFixed(-1, 3.7), "4");
}

TEST(RepeatText, Counts) {
    EXPECT_EQ(RepeatText("0", 3), "000");
    EXPECT_EQ(RepeatText("ab", 2), "abab");
    EXPECT_EQ(RepeatText("0", 0), "");
    EXPECT_EQ(RepeatText("0", -2), "");
}

TEST(FormatGeneral, Cases) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {100, "100"},
        {50, "50"},
        {33.3, "33.3"},
        {0.001, "0.001"},
        {1000000, "1000000"},
        {12.5, "12.5"},
        {1.0 / 3 * 100, "33.3333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0, "0"},
        {-0.0, "0"},
        {-12.5, "-12.5"},
        {0.1 + 0.2, "0.3"},
        {1e-7, "0.0000001"},
        {1e20, "100000000000000000000"},
        {123456789012345678.0, "123456789012346000"},
        {999.9999999999999, "1000"},
        {std::nan(""), "NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << c.value;
}

TEST(RoundDigits, HalfAwayFromZero) {
    const struct {
        double value;
        int digits;
        double result;
    } cases[] = {
        {209.97, 0, 210},      {210.5, 0, 211},   {210.49, 0, 210}, {-210.5, 0, -211}, {-210.49, 0, -210},
        {0.5, 0, 1},           {-0.5, 0, -1},     {1.25, 1, 1.3},   {-1.25, 1, -1.3},  {3.14159, 2, 3.14},
        {3.14159, 9, 3.14159}, {2.7, 10, 3},  // digits outside 0..9 round to whole numbers
        {2.7, -1, 3},          {1e300, 0, 1e300},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundDigits(c.value, c.digits), c.result) << c.value << " " << c.digits;
}

}  // namespace
