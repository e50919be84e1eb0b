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
        {"&F4", ""},  // past the top
        {"%f3", "A棟"},   // bytes: "A" and the two of 棟
        {"%f2", "A"},     // a character is never cut in half
        {"&fs2", "平面図"},
        {"&fs3", "R1"},
        {"&fs4", ""},
        {"&f &F1", nullptr},      // two codes
        {"&f =F", nullptr},       // a date code counts too
        {"=F", nullptr},          // dates are Jw_cad's own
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
    const std::string text = "\x95\x5C" "&f";
    EXPECT_EQ(ReplaceFileNameCode(text, "d.jww"), std::string("\x95\x5C" "d"));
}

}  // namespace
