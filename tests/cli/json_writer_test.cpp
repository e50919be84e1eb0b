/*
 * Checks the JSON text that JsonWriter produces, first for single strings and numbers, then for
 * nested structures and for output to a file. Single values are written by a small helper and
 * compared exactly, while nested ones are first stripped of their layout, so that indentation may
 * change without breaking the tests. A writer made without a file keeps its text in memory, and
 * the file test uses that text as the measure for what reaches the disk. Calls must nest: a key
 * comes before its value, and what is begun is ended before the text is read.
 */
#include "cli/json_writer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

using namespace std::string_literals;

namespace {

// The text of one value written alone.
template <class Write>
std::string Written(Write Fn) {
    JsonWriter W;
    Fn(W);
    return W.Text();
}

std::string StringText(std::string_view S) {
    return Written([&](JsonWriter& W) { W.String(S); });
}

// The text with blanks and line breaks outside strings removed.
std::string Compact(const std::string& Text) {
    std::string Out;
    // Tells layout from content: blanks and line breaks are dropped only while this is false, so
    // those inside keys and string values survive.
    bool InString = false;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (InString) {
            Out += C;
            // The character after a backslash is copied unseen. Without this the quote in \" would
            // end the string too early, and from there on inside and outside would be swapped.
            if (C == '\\')
                Out += Text[++I];
            else if (C == '"')
                InString = false;
        } else if (C == '"') {
            InString = true;
            Out += C;
        } else if (C != ' ' && C != '\n') {
            // Only blanks and line breaks are dropped; a tab used as layout would stay and make
            // the comparison fail.
            Out += C;
        }
    }
    return Out;
}

TEST(JsonWriterString, EscapesAndKeepsValidUtf8) {
    const struct {
        // A std::string rather than a char pointer, so that the row with a zero byte keeps the "B"
        // after it.
        std::string In;
        std::string Out;
    } Cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {"a\"b\\c/", R"("a\"b\\c/")"},
        {"\x01\n\t\x1f", R"("\u0001\u000a\u0009\u001f")"},
        {"A\0B"s, R"("A\u0000B")"},
        {"\x7f", R"("\u007f")"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\"\xE6\x97\xA5\xE6\x9C\xAC\""},  // 日本
        {"\xC2\xA5", "\"\xC2\xA5\""},                                  // ¥
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},                  // 4-byte character
    };
    for (const auto& C : Cases) EXPECT_EQ(StringText(C.In), C.Out) << C.In;
}

// One replacement stands for one bad byte, not for a whole broken sequence: the two bytes of a
// torn three-byte character give two. Reading goes on at the very next byte, so the "x" after them
// is kept, and a quote after a bad byte is still escaped.
TEST(JsonWriterString, ReplacesEachByteThatIsNotUtf8) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    const struct {
        std::string In;
        std::string Out;
    } Cases[] = {
        {"\x80", R},                          // stray continuation byte
        {"a\x88\xF3z", "a" + R + R + "z"},    // Shift_JIS bytes
        {"\xE6\x97", R + R},                  // torn at the end
        {"\xE6\x97x", R + R + "x"},           // torn before ASCII
        {"\xC0\xAF", R + R},                  // overlong "/"
        {"\xE0\x80\xAF", R + R + R},          // overlong, 3 bytes
        {"\xED\xA0\x80", R + R + R},          // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
        {"\xFF\"", R + "\\\""},
    };
    for (const auto& C : Cases) EXPECT_EQ(StringText(C.In), "\"" + C.Out + "\"") << C.In;
}

// The values sit at the edges where a wrong type would show: 4294967295 read as signed would print
// as -1, and an 8-bit 200 could come out as a single character.
TEST(JsonWriterNumber, IntegersKeepTheirSignedness) {
    EXPECT_EQ(Written([](JsonWriter& W) { W.Value(std::numeric_limits<uint32_t>::max()); }), "4294967295");
    EXPECT_EQ(Written([](JsonWriter& W) { W.Value(std::numeric_limits<int32_t>::min()); }), "-2147483648");
    EXPECT_EQ(Written([](JsonWriter& W) { W.Value(uint8_t{200}); }), "200");  // not a character
    EXPECT_EQ(Written([](JsonWriter& W) { W.Value(uint16_t{65535}); }), "65535");
    EXPECT_EQ(Written([](JsonWriter& W) { W.Value(int32_t{-1}); }), "-1");
}

// The sign of zero is kept but the sign of NaN is not. JSON has no numbers for NaN and the
// infinities, so they are written as strings.
TEST(JsonWriterNumber, DoublesInShortestForm) {
    const struct {
        double In;
        const char* Out;
    } Cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::quiet_NaN(), R"("NaN")"},
        {-std::numeric_limits<double>::quiet_NaN(), R"("NaN")"},
        {std::numeric_limits<double>::infinity(), R"("Infinity")"},
        {-std::numeric_limits<double>::infinity(), R"("-Infinity")"},
    };
    for (const auto& C : Cases) EXPECT_EQ(Written([&](JsonWriter& W) { W.Value(C.In); }), C.Out) << C.In;
}

// The sum 0.1 + 0.2 needs 17 digits, 0.30000000000000004; with fewer it would read back as a
// neighbouring double.
TEST(JsonWriterNumber, DoublesReadBackExactly) {
    const double Values[] = {0.1 + 0.2,
                             1.0 / 3.0,
                             DBL_MAX,
                             DBL_MIN,
                             DBL_TRUE_MIN,
                             std::nextafter(1.0, 2.0),
                             3416.412080280639,
                             -8481.637588786185,
                             1.2789769243681803e-13,
                             123456789012345680.0};
    for (const double V : Values) {
        const std::string Text = Written([&](JsonWriter& W) { W.Value(V); });
        const double Back = std::strtod(Text.c_str(), nullptr);
        // Compares the bytes, which is stricter than ==, since that takes 0.0 and -0.0 as equal.
        EXPECT_EQ(std::memcmp(&Back, &V, sizeof V), 0) << Text;
    }
}

TEST(JsonWriterStructure, SeparatesMembersAndElements) {
    JsonWriter W;
    W.BeginObject();
    W.StringField("a", "x");
    W.Field("b", std::array<int32_t, 3>{1, -2, 3});
    W.Key("c");
    W.BeginArray();
    W.BeginObject();
    W.Field("d", true);
    W.Key("e");
    // An empty object as a member, followed by another member: the comma before "f" depends on
    // what the outer object already holds, not on the inner one just closed.
    W.BeginObject();
    W.EndObject();
    W.Field("f", 0.5);
    W.EndObject();
    W.BeginArray();
    W.EndArray();
    W.Null();
    W.EndArray();
    W.Key("g");
    W.BeginObject();
    W.Field("h", false);
    W.Field("i", uint32_t{7});
    W.EndObject();
    W.EndObject();
    EXPECT_EQ(Compact(W.Text()),
              R"({"a":"x","b":[1,-2,3],"c":[{"d":true,"e":{},"f":0.5},[],null],"g":{"h":false,"i":7}})");
    // A finished outermost object ends with a line break, whereas a value written alone has none,
    // as the exact comparisons above show.
    EXPECT_EQ(W.Text().back(), '\n');
}

TEST(JsonWriterStructure, KeysAreEscaped) {
    JsonWriter W;
    W.BeginObject();
    W.Field("q\"\n", 1);
    W.EndObject();
    EXPECT_EQ(Compact(W.Text()), R"({"q\"\u000a":1})");
}

TEST(JsonWriterOutput, FileGetsEveryChunk) {
    // Far more than one buffer's worth, so that the text crosses many flushes.
    const auto Fill = [](JsonWriter& W) {
        W.BeginObject();
        W.Key("values");
        W.BeginArray();
        for (int32_t I = 0; I < 60000; ++I) {
            W.BeginObject();
            W.Field("n", I);
            W.StringField("s", "\xE6\x97\xA5");
            W.EndObject();
        }
        W.EndArray();
        W.EndObject();
    };
    JsonWriter Memory;
    Fill(Memory);

    std::FILE* File = std::tmpfile();
    ASSERT_NE(File, nullptr);
    {
        // The inner block ends the writer's life before the file is measured, read and closed.
        JsonWriter W(File);
        Fill(W);
        // Text still held in the buffer has to reach the stream before the size is taken below.
        EXPECT_TRUE(W.Flush());
    }
    // Gives the size, and is also the positioning call that a stream needs between writing and
    // reading.
    std::fseek(File, 0, SEEK_END);
    std::string Read(static_cast<std::size_t>(std::ftell(File)), '\0');
    std::rewind(File);
    EXPECT_EQ(std::fread(Read.data(), 1, Read.size(), File), Read.size());
    std::fclose(File);
    // Guards the test itself: even without any layout, a record with a five-digit number takes 22
    // bytes, so 60000 of them come to about 1.3 million, above the 1048576 asked for here.
    EXPECT_GT(Read.size(), std::size_t{1} << 20);
    // A plain comparison inside EXPECT_TRUE, because EXPECT_EQ would print both texts, over a
    // megabyte each, on failure.
    EXPECT_TRUE(Read == Memory.Text());
}

TEST(JsonWriterOutput, FailedWriteIsReported) {
    // Opening works but writing cannot, which gives a write error without a full disk.
    std::FILE* File = std::fopen("/dev/null", "r");  // open for reading only
    ASSERT_NE(File, nullptr);
    {
        JsonWriter W(File);
        W.BeginArray();
        W.Value(1);
        W.EndArray();
        EXPECT_FALSE(W.Flush());
        // The error is also remembered, so a caller can ask after the flush.
        EXPECT_TRUE(W.Failed());
    }
    std::fclose(File);
}

}  // namespace
