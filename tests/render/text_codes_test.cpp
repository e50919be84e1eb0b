// Caret codes of a text split into pieces: which characters a code
// takes, and which "^" are drawn as written.
#include "render/text_codes.h"

#include <gtest/gtest.h>

#include "common/sjis.h"

namespace {

using namespace render;

std::string Sjis(std::string_view utf8) { return Utf8ToSjis(utf8).value_or(""); }

// The pieces as "[text place style]" in UTF-8.
std::string Described(const std::vector<TextPiece>& pieces) {
    static const char* places[] = {"", " raised", " lowered", " centred", " over", " over-start"};
    std::string out;
    for (const auto& p : pieces) {
        out += "[" + SjisToUtf8Lossy(p.sjis) + places[static_cast<int>(p.place)];
        if (p.style & kTextBold) out += " bold";
        if (p.style & kTextItalic) out += " italic";
        if (p.style & kTextUnderline) out += " under";
        if (p.style & kTextStrike) out += " strike";
        out += "]";
    }
    return out;
}

TEST(TextCodes, Pieces) {
    struct Case {
        std::string text;
        const char* pieces;
    } cases[] = {
        {Sjis("m^u2"), "[m][2 raised]"},
        {Sjis("H^d2O"), "[H][2 lowered][O]"},
        {Sjis("x^cy"), "[x][y centred]"},
        {Sjis("〇^oア"), "[〇][ア over]"},
        {Sjis("AB^oC"), "[A][B][C over]"},  // over B alone
        {Sjis("□^w99"), "[□][99 over]"},
        {Sjis("ab^bc"), "[a][b][c over-start]"},
        {Sjis("ab^Bc"), "[a][b][c over-start]"},
        {Sjis("a^!b^/c^#d"), "[a][b bold][c bold italic][d]"},
        {Sjis("^_下線^-消"), "[下線 under][消 under strike]"},
        {Sjis("m^u平方"), "[m][平 raised][方]"},  // one character, double-byte
        // タ is 0x83 0x5E: its second byte is "^", which starts no code.
        {Sjis("タu"), "[タu]"},
        {Sjis("タ!タ#"), "[タ!タ#]"},
        // Drawn as written: no character for the code, or no such code.
        {Sjis("m^u"), "[m^u]"},
        {Sjis("^oア"), "[^oア]"},
        {Sjis("□^w9"), "[□^w9]"},
        {Sjis("□^wア9"), "[□^wア9]"},
        {Sjis("x^zy"), "[x^zy]"},
        {Sjis("^@BM"), "[^@BM]"},
        {Sjis("^^u2"), "[^][2 raised]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SjisToUtf8Lossy(c.text));
        EXPECT_EQ(Described(SplitTextCodes(c.text)), c.pieces);
    }
}

}  // namespace
