// The pre-flight check's findings that concern the drawing as read and the
// sheets' keys, whole and a piece at a time alike.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/sjis.h"
#include "drawing/jwwunit.h"
#include "render/build.h"
#include "render/check.h"
#include "sheets/sheet_frame.h"
#include "sheets/sheet_scan.h"
#include "tests/drawing/test_files.h"

namespace {

using namespace render;
using namespace sheets;

std::string Sjis(std::string_view utf8) { return Utf8ToSjis(utf8).value_or(""); }

void AddMark(TJwwData& d, const std::string& utf8, double x, double y) {
    TEntJwwText t{};
    t.Attr = PenAttr(9);
    t.StartX = x, t.StartY = y, t.EndX = x + 10, t.EndY = y;
    t.SizeX = t.SizeY = 4;
    t.Text = Sjis(utf8);
    AddEntity(d, d.Texts, d.TextCount, KindText, t);
}

// A drawing with every layer shown, and in each sheet's A4 frame a line.
void Sheets(TJwwData& d, const std::vector<std::string>& marks) {
    MakeEmptyDrawing(d, 600);
    for (auto& g : d.LayerGroups) g.State = 2;
    for (auto& l : d.Layers) l.State = 2;
    for (size_t i = 0; i < marks.size(); ++i) {
        const double x = 500.0 * static_cast<double>(i);
        AddMark(d, marks[i], x, 0);
        AddEntity(d, d.Lines, d.LineCount, KindLine, TEntJwwLine{PenAttr(2), x + 20, 20, x + 190, 20});
    }
}

// The findings of both ways of checking, which must agree.
std::vector<Finding> Check(const TJwwData& d) {
    const SheetScan scan = ScanSheets(d);
    const PaperFacts paper{210, 297, 0, 0, 210, 297};
    const std::vector<SheetFrame> frames = FrameSheets(scan.sheets, 600, 0, paper);
    const DisplayList list = BuildDisplayList(d);
    const auto whole = CheckSheets({d, list, scan, frames});
    const auto pieces = CheckDrawing(d, scan, frames);
    EXPECT_EQ(whole.size(), pieces.size());
    for (size_t i = 0; i < std::min(whole.size(), pieces.size()); ++i) {
        EXPECT_EQ(whole[i].kind, pieces[i].kind);
        EXPECT_EQ(whole[i].message, pieces[i].message);
    }
    return whole;
}

bool Placed(const Finding& f) { return std::isfinite(f.at.x) && std::isfinite(f.at.y); }

TEST(Check, KeysThatCannotBeFileNames) {
    // 表 and ソ end in the byte of "\", ポ in that of "|": they are letters.
    TJwwData d;
    Sheets(d,
           {"【印刷原点】N:A*B", "【印刷原点】N:C?", "【印刷原点】N:表ソポ", "【印刷原点】N:a/b", "【印刷原点】N:x<y>",
            "【印刷原点】N:ポ|", "【印刷原点】N:D1", "【印刷原点】N:E\"", "【印刷原点】N:F\tG"});
    std::vector<std::string> keys, messages;
    for (const auto& f : Check(d)) {
        if (f.kind != FindingKind::KeyNotAFileName) continue;
        ASSERT_EQ(f.sheets.size(), 1u);
        keys.push_back(SjisToUtf8Lossy(f.sheets[0]));
        messages.push_back(SjisToUtf8Lossy(f.message));
        EXPECT_TRUE(Placed(f));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"A*B", "a/b", "C?", "E\"", "F\tG", "x<y>", "ポ|"}));  // list order
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0],
              "用紙「A*B」の番号にファイル名に使えない文字（\\ / : * ? \" < > | や制御文字）があるため、"
              "この用紙は印刷できません。");
}

TEST(Check, AMarkWhosePlaceIsNoNumber) {
    TJwwData d;
    Sheets(d, {"【印刷原点】N:1"});
    AddMark(d, "【印刷原点】N:2", std::numeric_limits<double>::quiet_NaN(), 0);
    AddMark(d, "　【印刷原点】N:3", 0, std::numeric_limits<double>::infinity());
    const auto findings = Check(d);
    ASSERT_EQ(findings.size(), 2u);
    for (const auto& f : findings) {
        EXPECT_EQ(f.kind, FindingKind::MarkIgnored);
        EXPECT_EQ(SjisToUtf8Lossy(f.message), "印刷原点の文字の位置が数値ではないため一覧に入りません。");
        EXPECT_FALSE(Placed(f));
    }
}

// A drawing read in part is checked on what was read, and the first finding
// says where reading stopped.
TEST(Check, ADrawingReadInPart) {
    TJwwData whole;
    Sheets(whole, {"【印刷原点】N:1", "【印刷原点】N:2"});
    Bytes bytes = Saved(whole, 600);
    bytes.resize(bytes.size() - 20);  // into the last line's record
    TJwwData d;
    ASSERT_FALSE(Load(d, bytes));
    ASSERT_TRUE(d.LoadFailure.has_value());
    const auto findings = Check(d);
    ASSERT_FALSE(findings.empty());
    const Finding& first = findings[0];
    EXPECT_EQ(FindingName(first.kind), "read-in-part");
    EXPECT_TRUE(first.sheets.empty());
    EXPECT_FALSE(Placed(first));
    EXPECT_EQ(SjisToUtf8Lossy(first.message), "図面ファイルは途中までしか読めていません（" +
                                                  std::to_string(d.LoadFailure->Offset) + " バイト目の「" +
                                                  d.LoadFailure->What + ": " + d.LoadFailure->Reason +
                                                  "」が読めません）。読めたところまでを点検しました。");
    for (size_t i = 1; i < findings.size(); ++i) EXPECT_NE(findings[i].kind, FindingKind::ReadInPart);

    // Read whole, nothing is said of reading.
    for (const auto& f : Check(whole)) EXPECT_NE(f.kind, FindingKind::ReadInPart);
}

}  // namespace
