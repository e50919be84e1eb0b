// Codes replaced when a drawing prints: each file-name code with the
// drawing's own value, and only in a text holding exactly one code.
#include "common/print_time_codes.h"

#include <gtest/gtest.h>

#include "common/sjis.h"

namespace {

std::string S(const std::string& utf8) { return *Utf8ToSjis(utf8); }

TEST(PrintTimeCodes, FileNameCodes) {
    const std::string path = "C:\\図面\\案件 表\\A棟 平面図 R1.jww";
    struct Case {
        const char* text;
        const char* printed;  // nullptr: printed as written
    } cases[] = {
        {"図面名：&f", "図面名：A棟 平面図 R1"},
        {"%f", "A棟 平面図 R1.jww"},
        {"&F", "C:\\図面\\案件 表\\A棟 平面図 R1.jww"},
        {"&F1", "案件 表"},  // the drawing's own folder; 表 ends in "\" in Shift_JIS
        {"&F2", "図面"},
        {"&F3", "C:"},
        {"&F4", ""},     // past the top
        {"%f3", "A棟"},  // bytes: "A" and the two of 棟
        {"%f2", "A"},    // a character is never cut in half
        {"&fs2", "平面図"},
        {"&fs3", "R1"},
        {"&fs4", ""},
        {"&f &F1", nullptr},  // two codes
        {"&f =F", nullptr},   // a date code counts too
        {"=F", nullptr},      // dates are Jw_cad's own
        {"no code", nullptr},
        {"ソ&f", "ソA棟 平面図 R1"},  // ソ's second byte is "\"; the code after it is found
        {"&", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto printed = ReplaceFileNameCode(S(c.text), S(path));
        if (c.printed)
            EXPECT_EQ(printed, S(c.printed));
        else
            EXPECT_EQ(printed, std::nullopt);
    }
}

TEST(PrintTimeCodes, ACodeIsNeverReadFromASecondByte) {
    // 表 is 0x95 0x5C: "\" as its second byte; "%" and "&" are never second
    // bytes, but the walk must not restart inside a character either.
    const std::string text =
        "\x95\x5C"
        "&f";
    EXPECT_EQ(ReplaceFileNameCode(text, "d.jww"), std::string("\x95\x5C"
                                                              "d"));
}

TEST(PrintTimeCodes, DateCodesGiveTheFilesDate) {
    PrintFacts facts;
    facts.drawingPath = S("C:\\図面\\A棟.jww");
    facts.saved = {2026, 3, 5, 9, 7};  // a Thursday, 令和8年
    facts.now = {2030, 12, 31, 23, 59};
    struct Case {
        const char* text;
        const char* printed;  // nullptr: printed as written
    } cases[] = {
        {"=F", "2026/03/05 09:07"},
        {"保存 =f", "保存 2026/03/05"},
        {"=y", "26"},
        {"=GG=Y年", nullptr},  // two codes
        {"=GG", "令和"},
        {"=Y年", "08年"},
        {"_Y", " 8"},
        {"&Y", " 8"},
        {"%m月", "03月"},
        {"$d日", "5 日"},
        {"=d", "05"},
        {"=E", "08"},
        {"$E", "8 "},
        {"(=wa)", "(木)"},
        {"&f", "A棟"},  // file-name codes too
        {"&f =f", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto printed = ReplacePrintTimeCode(S(c.text), facts);
        if (c.printed)
            EXPECT_EQ(printed, S(c.printed));
        else
            EXPECT_EQ(printed, std::nullopt);
    }
}

TEST(PrintTimeCodes, EraChangesOnTheFirstOfMay2019) {
    struct Case {
        LocalDateTime saved;
        const char* era;
        const char* eraYear;  // =E
    } cases[] = {
        {{2019, 4, 30, 23, 59}, "平成", "31"}, {{2019, 5, 1, 0, 0}, "令和", "元"}, {{2020, 1, 1, 0, 0}, "令和", "02"},
        {{1989, 6, 1, 0, 0}, "平成", "元"},    {{2005, 6, 1, 0, 0}, "平成", "17"}, {{1989, 1, 7, 12, 0}, "昭和", "64"},
        {{1975, 6, 1, 0, 0}, "昭和", "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.era + std::string(c.eraYear));
        const PrintFacts facts{"d.jww", c.saved, {}};
        EXPECT_EQ(ReplacePrintTimeCode("=GG", facts), S(c.era));
        EXPECT_EQ(ReplacePrintTimeCode("=E", facts), S(c.eraYear));
    }
}

}  // namespace
