// A PDF's bookmarks, page labels and metadata as a reader finds them: the
// document is written through PdfDocument and read back by mutool (a script
// that prints the facts, pdf_facts.js) and checked whole by qpdf.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "render/cairo/cairo_output.h"
#include "tests/drawing/test_files.h"
#include "tests/render/pdf_tools.h"

namespace {

using namespace render;
using namespace render_tests;

std::string Sjis(std::string_view utf8) { return Utf8ToSjis(utf8).value_or(""); }

// Empty pages of A4, each named as given (or not at all) before it begins.
void WritePages(const std::filesystem::path& file, const std::vector<std::optional<PageLabel>>& pages,
                std::optional<std::pair<std::string, std::string>> metadata) {
    PdfDocument pdf(file);
    std::string error;
    ASSERT_TRUE(pdf.IsOpen(error)) << error;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]) pdf.LabelNextPage(*pages[i]);
        ASSERT_NE(pdf.BeginPage({210, 297, false}), nullptr);
        ASSERT_TRUE(pdf.EndPage());
        // The metadata may come once pages are written.
        if (i == 0 && metadata) pdf.SetMetadata(metadata->first, metadata->second);
    }
    ASSERT_TRUE(pdf.Close(error)) << error;
}

// Drawings' names group their sheets' keys; the names the PDF syntax
// escapes, Japanese ones and bytes that are no Shift_JIS all come through.
TEST(PdfOutline, BookmarksPageLabelsAndMetadata) {
    REQUIRE_PDF_TOOLS();
    const std::string odd = "a \"b\" \\c (d).jww";  // quotes, a backslash, parentheses
    const std::vector<std::optional<PageLabel>> pages = {
        PageLabel{Sjis("平面図.jww"), "1"},
        PageLabel{Sjis("平面図.jww"), "A-2"},
        PageLabel{Sjis("平面図.jww"), Sjis("平面")},
        PageLabel{Sjis("詳細.jww"), Sjis("詳細")},
        PageLabel{odd, "x(y\\"},
        PageLabel{"", "K"},                   // no drawing: the key at the top
        PageLabel{Sjis("平面図.jww"), "01"},  // the same drawing again, after others: a bookmark again
        PageLabel{Sjis("詳細.jww"), ""},      // no key: the drawing's bookmark alone, the page's number
        PageLabel{"\x82\xA0\x82", "\xFF"},    // "あ" and a torn character; a byte no character starts with
        std::nullopt,                         // not named: its number, not the label before it
    };
    TempDir dir;
    WritePages(dir / "named.pdf", pages, std::pair{Sjis("平面図 \"1\" (\\).jww"), std::string("Mulsheet 9.8.7")});
    ExpectWellFormed(dir / "named.pdf");
    EXPECT_EQ(PdfFacts(dir / "named.pdf"), (std::vector<std::string>{
                                               "title 平面図 \"1\" (\\).jww",
                                               "creator Mulsheet 9.8.7",
                                               "dated yes",
                                               "outline 平面図.jww -> 1",
                                               "outline   1 -> 1",
                                               "outline   A-2 -> 2",
                                               "outline   平面 -> 3",
                                               "outline 詳細.jww -> 4",
                                               "outline   詳細 -> 4",
                                               "outline a \"b\" \\c (d).jww -> 5",
                                               "outline   x(y\\ -> 5",
                                               "outline K -> 6",
                                               "outline 平面図.jww -> 7",
                                               "outline   01 -> 7",
                                               "outline 詳細.jww -> 8",
                                               "outline あ\uFFFD -> 9",
                                               "outline   \uFFFD -> 9",
                                               "label 1 1",
                                               "label 2 A-2",
                                               "label 3 平面",
                                               "label 4 詳細",
                                               "label 5 x(y\\",
                                               "label 6 K",
                                               "label 7 01",
                                               "label 8 8",
                                               "label 9 \uFFFD",
                                               "label 10 10",
                                           }));
}

// Pages no one names leave the document as it was: no bookmarks, no page
// labels, no title or creator, and the date.
TEST(PdfOutline, UnnamedPagesGetNone) {
    REQUIRE_PDF_TOOLS();
    TempDir dir;
    WritePages(dir / "plain.pdf", {std::nullopt, std::nullopt}, std::nullopt);
    ExpectWellFormed(dir / "plain.pdf");
    EXPECT_EQ(PdfFacts(dir / "plain.pdf"),
              (std::vector<std::string>{"title ", "creator ", "dated yes", "no page labels"}));
}

}  // namespace
