// The names of the per-sheet PDF files: tokens, what Windows refuses in a
// name, device names, the length limit, and names kept apart.
#include "app/sheet_file_names.h"

#include <gtest/gtest.h>

#include "tests/app/app_harness.h"

// Each row is a run of a single sheet, so no name taken earlier can change the result and {n} and
// {番号} both give 1. The last rows fix the order of steps: blanks are trimmed after the cut to
// length too, since 195 letters, a blank and "y" are cut to 196 bytes and then lose the blank.
TEST(SheetPdfNames, OneSheet) {
    const std::string plan = S("C:\\図面\\平面図.jww");
    // Well over the limit: 196 of the 300 bytes stay, because ".pdf" takes the other 4 of the 200.
    const std::string longKey(300, 'x');
    std::string japanese;  // 150 characters of two bytes
    // The pattern puts one "a" in front, so the characters start at odd offsets: 1 + 2 * 97 = 195
    // bytes fit into 196, and one more character would need 197. The expected name is therefore
    // 199 bytes long, not 200.
    for (int i = 0; i < 150; ++i) japanese += S("図");
    const struct {
        const char* what;
        std::string drawing, key, pattern, name;
    } cases[] = {
        {"the default pattern", plan, "1", std::string(DefaultSheetPdfPattern()), S("平面図_1.pdf")},
        {"ASCII tokens", plan, "A-2", "{drawing}-{sheet}-{n}", S("平面図-A-2-1.pdf")},
        {"the place in the run", plan, "A", S("{番号}"), "1.pdf"},
        {"other braces as written", plan, "1", S("{x}{用紙}{"), "{x}1{.pdf"},
        {"a stem of a name with dots, in a folder with 表", S("C:\\表\\a.b.jww"), "1", S("{図面}"), "a.b.pdf"},
        {"a drawing without folder or extension", "plan", "1", S("{図面}"), "plan.pdf"},
        {"refused characters", plan, "a/b\\c:d*e?f\"g<h>i|j", S("{用紙}"), "a_b_c_d_e_f_g_h_i_j.pdf"},
        {"control characters", plan, "a\tb\x1f", S("{用紙}"), "a_b_.pdf"},
        {"a second byte 0x5C is no backslash", plan, S("表"), S("{用紙}"), S("表.pdf")},
        {"a second byte 0x7C is no bar", plan, S("ポ"), S("{用紙}"), S("ポ.pdf")},
        {"a lead byte torn off at the end", plan, "a\x95", S("{用紙}"), "a.pdf"},
        {"blanks and dots at the end", plan, "a. .", S("{用紙}"), "a.pdf"},
        {"nothing left", plan, " ..", S("{用紙}"), "_.pdf"},
        {"an empty pattern", plan, "1", "", "_.pdf"},
        {"a device name", plan, "con", S("{用紙}"), "con_.pdf"},
        {"a device name before an extension", plan, "LPT9.txt", S("{用紙}"), "LPT9_.txt.pdf"},
        {"a device name with blanks before the extension", plan, "Aux .x", S("{用紙}"), "Aux_ .x.pdf"},
        {"a device name with blanks at the end", plan, "NUL ", S("{用紙}"), "NUL_.pdf"},
        {"no device: COM0", plan, "COM0", S("{用紙}"), "COM0.pdf"},
        {"no device: CONSOLE", plan, "CONSOLE", S("{用紙}"), "CONSOLE.pdf"},
        {"a long name cut to 200 bytes", plan, longKey, S("{用紙}"), std::string(196, 'x') + ".pdf"},
        {"never inside a character", plan, japanese, S("a{用紙}"), "a" + japanese.substr(0, 194) + ".pdf"},
        {"no blank at the end after the cut", plan, std::string(195, 'x') + " y", S("{用紙}"),
         std::string(195, 'x') + ".pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto names = SheetPdfNames({{c.drawing, c.key}}, c.pattern);
        // Stops the test here, as names[0] below must not be read from an empty result.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0], c.name);
        // Checked apart from the expected text, so a row whose own expected name is too long fails
        // as well.
        EXPECT_LE(names[0].size(), kMaxSheetPdfNameBytes);
    }
}

// The first sheet keeps its name and a later one that differs at most in letter case gets the next
// free number. For "A", "a_2", "a" the last one meets "A", finds a_2 taken and becomes a_3.
TEST(SheetPdfNames, DistinctNames) {
    // Two equal keys over the limit: the second is cut to 194 bytes, so that 194 + 2 for "_2" + 4
    // for ".pdf" again makes 200.
    const std::string longKey(300, 'k');
    const struct {
        const char* what;
        std::vector<std::string> keys;
        std::vector<std::string> names;
    } cases[] = {
        {"letter case", {"a", "A"}, {"a.pdf", "A_2.pdf"}},
        {"full-width letter case", {S("ａ"), S("Ａ")}, {S("ａ.pdf"), S("Ａ_2.pdf")}},
        {"the same three times", {"x", "x", "x"}, {"x.pdf", "x_2.pdf", "x_3.pdf"}},
        {"a number that is taken too", {"A", "a_2", "a"}, {"A.pdf", "a_2.pdf", "a_3.pdf"}},
        {"a renamed name meets a later one", {"A", "a", "A_2"}, {"A.pdf", "a_2.pdf", "A_2_2.pdf"}},
        {"one name by two ways", {"a/b", "a:b"}, {"a_b.pdf", "a_b_2.pdf"}},
        {"long names keep their number",
         {longKey, longKey},
         {std::string(196, 'k') + ".pdf", std::string(194, 'k') + "_2.pdf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TSheetNaming> sheets;
        for (const auto& key : c.keys) sheets.push_back({"plan.jww", key});
        // The pattern holds nothing but the key, so neither drawing nor running number can keep
        // names apart. Comparing whole vectors also checks that names come back in the order of
        // the sheets.
        EXPECT_EQ(SheetPdfNames(sheets, "{sheet}"), c.names);
    }
}
