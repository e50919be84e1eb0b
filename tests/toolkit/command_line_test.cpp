#include "toolkit/headless/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SplitCommandLine, WindowsRules) {
    using Args = std::vector<std::string>;
    const struct {
        const char* line;
        Args args;
    } cases[] = {
        {R"(/p "C:\Program Files\ZTEMP01.JWW")", {"/p", R"(C:\Program Files\ZTEMP01.JWW)"}},
        {"", {}},
        {" \t ", {}},
        {"a  b\tc ", {"a", "b", "c"}},
        {"a\nb", {"a\nb"}},  // only blanks and tabs separate
        // quotes group and vanish, also in the middle of an argument
        {R"("abc" d e)", {"abc", "d", "e"}},
        {R"(ab"c d"e)", {"abc de"}},
        {R"("unterminated x)", {"unterminated x"}},
        // empty quoted arguments
        {R"("")", {""}},
        {R"(a "" b)", {"a", "", "b"}},
        {R"(a "")", {"a", ""}},
        // backslashes are literal unless before a quote
        {R"(C:\JWW\ a\\b)", {R"(C:\JWW\)", R"(a\\b)"}},
        {R"(a\"b)", {R"(a"b)"}},
        {R"(a\\"b c")", {R"(a\b c)"}},
        {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
        {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
        {R"("C:\dir\\" next)", {R"(C:\dir\)", "next"}},
        {R"("a\"b")", {R"(a"b)"}},
        // two quotes inside quotes: a literal quote, and the quoting ends
        {R"("a""b")", {R"(a"b)"}},
        {R"(a"b"" c d)", {R"(ab")", "c", "d"}},
        {R"("a"" b")", {R"(a")", "b"}},
        // three quotes in a row inside quotes: a quote, quoting goes on
        {R"("a"""b c")", {R"(a"b c)"}},
        {R"(""")", {R"(")"}},
        {R"(""" x)", {R"(")", "x"}},
        // UTF-8 passes through untouched
        {"/p \"\xE8\xA1\xA8 \xE5\x9B\xB3.jww\"", {"/p", "\xE8\xA1\xA8 \xE5\x9B\xB3.jww"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCommandLine(c.line), c.args);
    }
}
