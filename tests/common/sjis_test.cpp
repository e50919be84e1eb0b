#include "common/sjis.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// 【印刷原点】50% 回転 N:3
const std::string MarkSjis =
    "\x81\x79\x88\xf3\x8d\xfc\x8c\xb4\x93\x5f\x81\x7a"
    "50% \x89\xf1\x93\x5d N:3";
const std::string MarkUtf8 =
    "\u3010\u5370\u5237\u539f\u70b9\u3011"
    "50% \u56de\u8ee2 N:3";

TEST(Sjis, JapaneseRoundTrip) {
    EXPECT_EQ(SjisToUtf8(MarkSjis), MarkUtf8);
    EXPECT_EQ(Utf8ToSjis(MarkUtf8), MarkSjis);
    EXPECT_EQ(SjisToUtf8Lossy(MarkSjis), MarkUtf8);
}

TEST(Sjis, CodePage932Characters) {
    const struct {
        std::string sjis;
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"a\\b~\0c"s, "a\\b~\0c"s},    // ASCII as it is: backslash, tilde, zero byte
        {"\xb1\xdd", "\uff71\uff9d"},  // half-width ｱﾝ
        {"\x81\x40", "\u3000"},        // full-width blank
        {"\x81\x60", "\uff5e"},        // ～ (code page 932, not U+301C)
        {"\x81\x7c", "\uff0d"},        // －
        {"\x87\x40", "\u2460"},        // ① (NEC row 13)
        {"\xfa\x40", "\u2170"},        // ⅰ (IBM extension)
        {"\x95\x5c", "\u8868"},        // 表 (trail byte 0x5C)
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8);
        EXPECT_EQ(Utf8ToSjis(c.utf8), c.sjis);
    }
}

TEST(Sjis, InvalidBytesFail) {
    const std::string cases[] = {
        "\x88",       // torn lead byte
        "A\x81\x20",  // lead byte with a blank after it
        "\x85\x40",   // unassigned double-byte code
    };
    for (const auto& s : cases) {
        EXPECT_EQ(SjisToUtf8(s), std::nullopt);
        EXPECT_EQ(SjisToPath(s), std::nullopt);
    }
}

TEST(Sjis, LossyReplacesOnlyTheBadCharacter) {
    const struct {
        std::string sjis;
        std::string utf8;
    } cases[] = {
        {"AB\x88", "AB\ufffd"},  // torn at the end
        {"\x81\x20"
         "A",
         "\ufffd A"},                                        // bad trail: the blank survives
        {"\x88\xf3\x85\x40\x8d\xfc", "\u5370\ufffd\u5237"},  // 印 ? 刷
        {"\x88\xf3\x85\x40\x85\x40\x88", "\u5370\ufffd\ufffd\ufffd"},
    };
    for (const auto& c : cases) EXPECT_EQ(SjisToUtf8Lossy(c.sjis), c.utf8);
}

TEST(Sjis, UnmappableUtf8Fails) {
    const std::string cases[] = {
        "\U0001F600",  // emoji
        "\u00e9",      // é
        "a\u00a5b",    // yen sign: no best fit to the backslash byte
        "\u301c",      // wave dash: no best fit to ～
        "\xff\xfe",    // not UTF-8
        "\xe5\x8d",    // torn UTF-8
    };
    for (const auto& s : cases) EXPECT_EQ(Utf8ToSjis(s), std::nullopt) << s;
}

TEST(Sjis, Paths) {
    // 印刷\表.jww
    const std::string name = "\x88\xf3\x8d\xfc/\x95\x5c.jww";
    const auto path = SjisToPath(name);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, std::filesystem::path(u8"\u5370\u5237/\u8868.jww"));
    EXPECT_EQ(PathToSjis(*path), name);
    EXPECT_EQ(PathToSjis(std::filesystem::path(u8"\U0001F600.jww")), std::nullopt);
}

}  // namespace

TEST(SjisUtf16, RoundTripAndRefusals) {
    const std::string mark = "\x81\x79\x88\xf3\x8d\xfc\x8c\xb4\x93\x5f\x81\x7a";  // 【印刷原点】
    const auto wide = SjisToUtf16(mark);
    ASSERT_TRUE(wide);
    EXPECT_EQ(*wide, u"【印刷原点】");
    EXPECT_EQ(Utf16ToSjis(*wide), mark);
    EXPECT_FALSE(SjisToUtf16("\x81"));         // a torn double-byte character
    EXPECT_FALSE(Utf16ToSjis(u"\U0001F600"));  // no code page 932 form
    EXPECT_FALSE(Utf16ToSjis(u"\u00A5"));      // yen sign: no look-alike backslash
}
