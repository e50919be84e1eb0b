// Length-prefixed strings: the prefix forms and the reading filter.
#include <gtest/gtest.h>

#include "drawing/jwwstream.h"
#include "tests/drawing/test_files.h"

namespace {

Bytes Written(const std::string& s) {
    std::string bytes;
    TJwwData d;
    TJwwStream out(bytes);
    d.WriteString(out, s);
    // The bytes are copied only after the stream is closed, so the result does not depend on what
    // the stream may hold back until then.
    out.Close();
    return Bytes(bytes.begin(), bytes.end());
}

// Lengths up to 254 fit the one-byte prefix. From 255 on, 0xFF marks the long form and a
// little-endian 16-bit length follows, so 300 (0x012C) gives FF 2C 01. 255 itself needs the long
// form because its single byte would be the marker.
TEST(Strings, PrefixFormByLength) {
    struct Case {
        size_t length;
        Bytes prefix;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {256, {0xFF, 0x00, 0x01}},
        {300, {0xFF, 0x2C, 0x01}},
        {65535, {0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        std::string s(c.length, 'a');
        // Cycling letters expose a shifted body that a run of one letter would hide.
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 26);
        const Bytes bytes = Written(s);
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(std::string(bytes.begin() + c.prefix.size(), bytes.end()), s) << c.length;
    }
}

// 65535 is the largest 16-bit length, so 65536 is the first that must throw instead of wrapping to
// 0.
TEST(Strings, LongerThanTheFormCanHoldIsAWriteFailure) {
    std::string bytes;
    TJwwData d;
    TJwwStream out(bytes);
    EXPECT_THROW(d.WriteString(out, std::string(65536, 'x')), EJwwIOError);
}

TEST(Strings, ReadBackWholeAndFiltered) {
    std::string long600(600, '\0');
    for (size_t i = 0; i < long600.size(); ++i) long600[i] = static_cast<char>('A' + i % 26);
    // The reads below share one stream, so their order must match the strings laid down here. The
    // explicit length 3 keeps the part after the zero byte.
    const Bytes bytes = ByteWriter()
                            .U8(0xFF)
                            .U16(600)
                            .Raw(long600)
                            .U8(3)
                            .Raw(std::string("a\0b", 3))
                            .U8(3)
                            .Raw(std::string("a\0b", 3))
                            .bytes();
    TJwwData d;
    TJwwStream in(bytes.data(), bytes.size());
    EXPECT_EQ(d.ReadRawString(in), long600);
    EXPECT_EQ(d.ReadRawString(in), std::string("a\0b", 3));  // raw keeps the zero byte
    EXPECT_EQ(d.ReadString(in), "ab");                       // the filter drops it
    EXPECT_THROW(d.ReadRawString(in), EJwwIOError);          // end of file
}

TEST(Strings, LengthBeyondTheFileFailsWithoutReading) {
    // The prefix promises 60000 bytes but only five follow.
    const Bytes bytes = ByteWriter().U8(0xFF).U16(60000).Raw("short").bytes();
    TJwwData d;
    TJwwStream in(bytes.data(), bytes.size());
    EXPECT_THROW(d.ReadRawString(in), EJwwIOError);
}

}  // namespace
