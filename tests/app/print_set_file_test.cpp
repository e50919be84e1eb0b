// The print set file: written and read back, read as a person edits it,
// malformed lines and limits, and what the writer refuses.
#include "app/print_set_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "common/sjis.h"
#include "tests/app/app_harness.h"

namespace fs = std::filesystem;

namespace {

// Normalising first lets a fixture path equal what the reader resolves: "x/../plan.jww" and
// "plan.jww" give the same string. value() demands a result, so each path handed in must have a
// Shift_JIS form.
std::string Sjis(const fs::path& path) { return PathToSjis(path.lexically_normal()).value(); }

// Local clock seconds of a date and time.
std::int64_t LocalSeconds(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    // The days since 1970 times 86400 plus the time of day, with no time zone applied: 1970-01-02
    // 00:01:05 gives 86400 + 60 + 5 = 86465. Dates before 1970 come out negative, and the LL
    // factor keeps the product in 64 bits.
    return sys_days(year_month_day{year(y), month(mo), day(d)}).time_since_epoch().count() * 86400LL + h * 3600 +
           mi * 60 + s;
}

const std::string kHeader = "Mulsheet印刷セット 1\r\n";

// The second argument is the folder that relative drawing paths start from: "d1000.jww" comes back
// as "/sets/weekly/d1000.jww".
TSetRead Parse(const std::string& body) { return ParsePrintSet(kHeader + body, "/sets/weekly"); }

// Drops each carriage return, so that expected lines can be written with a plain line feed
// although the file holds CR LF.
std::string Lines(const std::string& bytes) {
    std::string lines;
    for (char c : bytes)
        if (c != '\r') lines += c;
    return lines;
}

}  // namespace

// One set is written to two folders and must come back equal from both. The paths in the set are
// whole ones; what the file holds depends on where it stands.
TEST(PrintSetFile, WrittenAndReadBack) {
    TempDir root;
    const fs::path folder = root / "セット";
    // Four levels below root, so a drawing in root would need "../../../../" in front of its name.
    // The loop writes the same set here and in the folder one level down.
    const fs::path deep = root / "a" / "b" / "c" / "d";
    TPrintSet set;
    // Values a plain key=value line could lose: blanks at both ends, an equals sign inside, a lone
    // quotation mark, and names outside ASCII.
    set.Way = {TSetWayKind::PdfPerSheet, S(" Z=1 "),        "\"", true, 600, 3, Sjis(folder / "図面一式.pdf"),
               Sjis(folder / "PDF"),     S("{図面}_{用紙}")};
    // The drawings differ in what may be absent: keys with a stamp, keys without one, and a stamp
    // without keys. The year 1601 makes the stamp's seconds negative, and its size of 0 is still a
    // valid one.
    set.Drawings = {
        {Sjis(folder / "平面図.jww"),
         {"1", "A-2", S("表"), S(" A=B "), "\"q\""},
         TFileStamp{48213, LocalSeconds(2026, 12, 18, 10, 0, 0)}},
        {Sjis(folder / "下" / "表.jww"), {S("能")}, std::nullopt},  // 0x5C and 0x5C as second bytes
        {Sjis(root / "立面図" / "立面図.jww"), {"1"}, std::nullopt},
        {Sjis(root / "遠い.jww"), {}, TFileStamp{0, LocalSeconds(1601, 1, 1, 0, 0, 0)}},
    };
    for (const fs::path& where : {folder, deep}) {
        SCOPED_TRACE(where.string());
        fs::create_directories(where);
        const fs::path file = where / "週次.mset";
        std::string error;
        ASSERT_TRUE(WritePrintSet(file, set, error)) << error;
        const std::string bytes = ReadText(file);
        // The file begins with the UTF-8 byte order mark, although the set in memory holds
        // Shift_JIS.
        EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
        // The first line feed must sit directly behind the first carriage return. If the header
        // ended in a bare line feed and a later line in CR LF, the two positions would differ.
        EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
        const TSetRead read = ReadPrintSet(file);
        EXPECT_TRUE(read.Read);
        EXPECT_TRUE(read.Problems.empty());
        EXPECT_EQ(read.Set, set);
        // Formatting the set just read gives the same bytes, so opening and saving an unchanged
        // set does not alter the file.
        EXPECT_EQ(FormatPrintSet(read.Set, where, error), bytes);
    }
    // Beside the drawings: relative paths, with this system's separator;
    // texts that need it in quotes; a stamp as the local clock reads.
    const std::string text = Lines(ReadText(folder / "週次.mset"));
    // preferred_separator is a wide character on Windows. The cast is enough because both possible
    // separators are ASCII.
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    // Each expected text has a line feed at both ends, so only a whole line can match. Quotes are
    // added where reading would otherwise lose something: blanks at the ends, or quotes that
    // already surround the value, which is why "q" is written with two pairs. The lone quotation
    // mark of the suffix needs none.
    for (const std::string& line :
         std::vector<std::string>{"\nPDFファイル=図面一式.pdf\n", "\nPDFフォルダ=PDF\n", "\n図面=平面図.jww\n",
                                  "\n更新=2026-12-18 10:00:00 48213\n", "\n図面=下" + sep + "表.jww\n",
                                  "\n図面=.." + sep + "立面図" + sep + "立面図.jww\n", "\n図面=.." + sep + "遠い.jww\n",
                                  "\n接頭辞=\" Z=1 \"\n", "\n接尾辞=\"\n", "\n用紙=\" A=B \"\n", "\n用紙=\"\"q\"\"\n",
                                  "\n印刷方法=用紙ごとにPDF\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Four folders up: the whole path.
    EXPECT_NE(Lines(ReadText(deep / "週次.mset")).find("\n図面=" + (root / "遠い.jww").string() + "\n"),
              std::string::npos);
}

// Reading forgives what an editor or a person does: no byte order mark, bare line feeds, blanks
// around keys and values, and empty or comment lines even before the header.
TEST(PrintSetFile, EditedByHand) {
    // A sheet or stamp line belongs to the drawing line last read above it, and the comment
    // between the two sheets does not end that drawing. The stamp may follow the sheets, and runs
    // of blanks between its parts count as one.
    const std::string file =
        "# a set of the project\n"
        "\n"
        "  Mulsheet印刷セット   1  \n"
        "; the way\n"
        "印刷方法 = 直接印刷\n"
        "\t部数=\t2\n"
        "図面 = ..\\立面図\\立面図.jww   \n"
        "用紙= 1 \n"
        "  # a comment between sheets\n"
        "用紙=A-2\n"
        "更新 = 2026-01-02   03:04:05   7\n"
        "図面=/plans/平面図.jww\n"
        "図面=sub/./x/../表.jww\n";
    // From /sets/weekly the first drawing goes one folder up, to /sets/立面図, with backslashes read
    // as separators on any system. The second path is already whole and ignores the folder. In the
    // third, "./x/.." cancels out.
    const TSetRead read = ParsePrintSet(file, "/sets/weekly");
    ASSERT_TRUE(read.Read);
    // The message after << is evaluated only when the check fails, that is, when there is a
    // problem to show. front() is therefore never called on an empty list here.
    EXPECT_TRUE(read.Problems.empty()) << SetProblemMessage(read.Problems.front());
    TPrintSet expected;
    expected.Way.Kind = TSetWayKind::PrinterJob;
    expected.Way.Copies = 2;
    expected.Drawings = {{S("/sets/立面図/立面図.jww"), {"1", "A-2"}, TFileStamp{7, LocalSeconds(2026, 1, 2, 3, 4, 5)}},
                         {S("/plans/平面図.jww"), {}, std::nullopt},
                         {S("/sets/weekly/sub/表.jww"), {}, std::nullopt}};
    // Comparing whole sets also proves that the options the file does not name keep their
    // defaults.
    EXPECT_EQ(read.Set, expected);
}

// One malformed line after the header: its problem and line, and the
// reading goes on to the good line after it.
TEST(PrintSetFile, MalformedLines) {
    // Each body holds one fault. Some go on with a sheet line after a refused drawing: that sheet
    // must not raise a second problem, such as OutsideDrawing, since its drawing was named and
    // only refused. Bytes or characters that Shift_JIS cannot hold, and control characters, are
    // shown as "?".
    const struct {
        const char* what;
        std::string body;
        TSetProblemKind kind;
        int line;
        // Converted with S() before comparing, since the reader reports in Shift_JIS. A line that
        // is too long is reported by its start only, cut to 120 Shift_JIS bytes: 5 for "用紙=" and
        // 115 letters.
        std::string text;  // UTF-8
    } cases[] = {
        {"unknown key", "色=赤\n", TSetProblemKind::UnknownKey, 2, "色"},
        {"no equals sign", "図面\n", TSetProblemKind::NoEquals, 2, "図面"},
        {"no copies", "部数=0\n", TSetProblemKind::BadValue, 2, "0"},
        {"too many copies", "部数=1000\n", TSetProblemKind::BadValue, 2, "1000"},
        {"a wait that is no number", "待ち時間=2分\n", TSetProblemKind::BadValue, 2, "2分"},
        {"a wait too long", "待ち時間=86401\n", TSetProblemKind::BadValue, 2, "86401"},
        {"in order neither 0 nor 1", "1枚ずつ印刷=2\n", TSetProblemKind::BadValue, 2, "2"},
        {"unknown way", "印刷方法=FAX\n", TSetProblemKind::BadValue, 2, "FAX"},
        {"an option twice", "部数=2\n部数=3\n", TSetProblemKind::RepeatedSetting, 3, "3"},
        {"a sheet before any drawing", "用紙=1\n", TSetProblemKind::OutsideDrawing, 2, "1"},
        {"a stamp before any drawing", "更新=2026-01-01 00:00:00 1\n", TSetProblemKind::OutsideDrawing, 2,
         "2026-01-01 00:00:00 1"},
        {"a day that does not exist", "図面=a.jww\n更新=2026-02-30 10:00:00 5\n", TSetProblemKind::BadValue, 3,
         "2026-02-30 10:00:00 5"},
        {"a stamp without size", "図面=a.jww\n更新=2026-02-03 10:00:00\n", TSetProblemKind::BadValue, 3,
         "2026-02-03 10:00:00"},
        {"a stamp twice", "図面=a.jww\n更新=2026-02-03 10:00:00 1\n更新=2026-02-03 10:00:00 1\n",
         TSetProblemKind::RepeatedSetting, 4, "2026-02-03 10:00:00 1"},
        {"the same drawing again", "図面=a.jww\n図面=x/../a.jww\n用紙=1\n", TSetProblemKind::RepeatedDrawing, 3,
         "x/../a.jww"},
        {"the same key again", "図面=a.jww\n用紙=1\n用紙=1\n", TSetProblemKind::RepeatedSheet, 4, "1"},
        {"an empty key", "図面=a.jww\n用紙=\n", TSetProblemKind::BadValue, 3, ""},
        {"a path naming a folder", "図面=sub/\n用紙=1\n", TSetProblemKind::BadPath, 2, "sub/"},
        {"a path going up to a folder", "図面=sub/..\n", TSetProblemKind::BadPath, 2, "sub/.."},
        {"a character without Shift_JIS", "接頭辞=𠮷\n", TSetProblemKind::NotShiftJis, 2, "?"},
        {"bytes that are no UTF-8", "接頭辞=\xFF\xFE\n", TSetProblemKind::NotShiftJis, 2, "??"},
        {"a carriage return inside a value", "接頭辞=a\rb\n", TSetProblemKind::ControlCharacter, 2, "a?b"},
        {"a drawing whose name has no Shift_JIS", "図面=𠮷.jww\n用紙=1\n", TSetProblemKind::NotShiftJis, 2, "?.jww"},
        {"a line too long", "図面=a.jww\n用紙=" + std::string(4092, 'k') + "\n", TSetProblemKind::LongLine, 3,
         "用紙=" + std::string(115, 'k')},
        {"a drawing line too long", "図面=" + std::string(4090, 'd') + ".jww\n用紙=1\n", TSetProblemKind::LongLine, 2,
         "図面=" + std::string(115, 'd')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TSetRead read = Parse(c.body + "接尾辞=ok\n");
        ASSERT_TRUE(read.Read);
        ASSERT_EQ(read.Problems.size(), 1u) << SetProblemMessage(read.Problems[1]);
        EXPECT_EQ(read.Problems[0], (TSetProblem{c.line, c.kind, S(c.text)})) << SetProblemMessage(read.Problems[0]);
        // The suffix comes from the line added after the fault, so it is set only if the reader
        // took up again at the next line.
        EXPECT_EQ(read.Set.Way.Suffix, "ok");
        // No drawing keeps the lines of one that could not be read.
        for (const auto& drawing : read.Set.Drawings) EXPECT_LE(drawing.Keys.size(), 1u);
    }
}

// A wrong first line refuses the file, while a wrong version only adds a problem. The name must
// stand apart from the version: with no blank between them the line is not taken as a header.
TEST(PrintSetFile, HeaderAndWholeFile) {
    const struct {
        const char* what;
        std::string file;
        bool read;
        TSetProblem problem;
    } cases[] = {
        {"empty", "", false, {0, TSetProblemKind::NotASetFile, ""}},
        {"comments only", "\xEF\xBB\xBF# a\n\n", false, {0, TSetProblemKind::NotASetFile, ""}},
        {"another kind of file", "[Settings]\n図面=a.jww\n", false, {1, TSetProblemKind::NotASetFile, "[Settings]"}},
        {"a name run on", "Mulsheet印刷セット1\n", false, {1, TSetProblemKind::NotASetFile, S("Mulsheet印刷セット1")}},
        {"a later version", "Mulsheet印刷セット 2\r\n部数=3\r\n", true, {1, TSetProblemKind::UnknownVersion, "2"}},
        {"no version", "Mulsheet印刷セット\n", true, {1, TSetProblemKind::UnknownVersion, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TSetRead read = ParsePrintSet(c.file, "/sets");
        EXPECT_EQ(read.Read, c.read);
        ASSERT_EQ(read.Problems.size(), 1u);
        EXPECT_EQ(read.Problems[0], c.problem);
        // Only a refused file must leave the set at its defaults. One with an unknown version is
        // still read and may fill it.
        if (!read.Read) {
            EXPECT_EQ(read.Set, TPrintSet{});
        }
    }
    // The line after an unknown version is still applied: the copies are 3.
    EXPECT_EQ(ParsePrintSet("Mulsheet印刷セット 2\r\n部数=3\r\n", "/sets").Set.Way.Copies, 3);
}

TEST(PrintSetFile, Limits) {
    TempDir dir;
    // A file over 1 MiB is refused whole, whatever it holds.
    WriteText(dir / "large.mset", kHeader + std::string(2 * 1024 * 1024, '#'));
    // The size is checked before the content. Here the content is one valid header and one long
    // comment line, 2 MiB in all.
    TSetRead read = ReadPrintSet(dir / "large.mset");
    EXPECT_FALSE(read.Read);
    EXPECT_EQ(read.Problems, (std::vector<TSetProblem>{{0, TSetProblemKind::TooLarge, ""}}));
    // A file that cannot be opened has a problem kind of its own, so the user is not told it is
    // too large.
    read = ReadPrintSet(dir / "missing.mset");
    EXPECT_FALSE(read.Read);
    EXPECT_EQ(read.Problems, (std::vector<TSetProblem>{{0, TSetProblemKind::Unreadable, ""}}));

    // 1,001 drawings: the last and its sheet are reported once, not kept.
    std::string body;
    for (int i = 1; i <= 1001; ++i) body += "図面=d" + std::to_string(i) + ".jww\n用紙=1\n";
    read = Parse(body);
    ASSERT_EQ(read.Set.Drawings.size(), 1000u);
    EXPECT_EQ(read.Set.Drawings.back().Path, "/sets/weekly/d1000.jww");
    EXPECT_EQ(read.Problems, (std::vector<TSetProblem>{{2002, TSetProblemKind::TooManyDrawings, "d1001.jww"}}));

    // 10,001 keys in all: the rest is reported once.
    body = "図面=a.jww\n";
    for (int i = 1; i <= 9000; ++i) body += "用紙=" + std::to_string(i) + "\n";
    body += "図面=b.jww\n";
    for (int i = 1; i <= 1002; ++i) body += "用紙=" + std::to_string(i) + "\n";
    read = Parse(body);
    ASSERT_EQ(read.Set.Drawings.size(), 2u);
    EXPECT_EQ(read.Set.Drawings[1].Keys.size(), 1000u);
    EXPECT_EQ(read.Problems, (std::vector<TSetProblem>{{10004, TSetProblemKind::TooManySheets, "1001"}}));

    // Problems are kept up to a limit, then said to be too many.
    body.clear();
    for (int i = 0; i < 300; ++i) body += "?\n";
    read = Parse(body);
    ASSERT_EQ(read.Problems.size(), kMaxPrintSetProblems + 1);
    EXPECT_EQ(read.Problems.back(), (TSetProblem{202, TSetProblemKind::TooManyProblems, ""}));
}

// What would not read back the same is refused, and the file stays as it was.
TEST(PrintSetFile, WriterRefuses) {
    TempDir dir;
    const fs::path file = dir / "set.mset";
    // Known content under the target name, so that any write by a refused call shows.
    WriteText(file, "before");
    // A drawing the writer accepts, so that each case fails for its own reason and not for this
    // one.
    const TSetDrawing plan{Sjis(dir / "plan.jww"), {"1"}, std::nullopt};
    // Each set would change or fail on the way back. The key with a line end would be read as two
    // sheets. The prefix \x95 is the first half of a two-byte character. One second after
    // 9999-12-31 23:59:59 needs a fifth digit for the year. The drawing through "x/.." has the
    // same normalised path as the first.
    const struct {
        const char* what;
        TPrintSet set;
    } cases[] = {
        {"a key with a line end", {{{plan.Path, {"1\r\n用紙=2"}, std::nullopt}}, {}}},
        {"a prefix with a line feed", {{plan}, {TSetWayKind::JwCad, "a\nb"}}},
        {"an empty key", {{{plan.Path, {""}, std::nullopt}}, {}}},
        {"a key twice", {{{plan.Path, {"1", "1"}, std::nullopt}}, {}}},
        {"a drawing twice", {{plan, {Sjis(dir / "x" / ".." / "plan.jww"), {"2"}, std::nullopt}}, {}}},
        {"a drawing without a path", {{{"", {"1"}, std::nullopt}}, {}}},
        {"a path naming a folder", {{{Sjis(dir.path()) + "/", {"1"}, std::nullopt}}, {}}},
        {"a torn Shift_JIS character", {{plan}, {TSetWayKind::JwCad, "\x95"}}},
        {"no copies", {{plan}, {TSetWayKind::PrinterJob, "", "", false, 120, 0}}},
        {"no wait", {{plan}, {TSetWayKind::JwCad, "", "", true, 0}}},
        {"a stamp past year 9999",
         {{{plan.Path, {"1"}, TFileStamp{1, LocalSeconds(9999, 12, 31, 23, 59, 59) + 1}}}, {}}},
        {"a negative size", {{{plan.Path, {"1"}, TFileStamp{-1, 0}}}, {}}},
        {"a key longer than a line", {{{plan.Path, {std::string(4096, 'k')}, std::nullopt}}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(WritePrintSet(file, c.set, error));
        EXPECT_FALSE(error.empty());
        // The refusal has to come before the old file is touched, so a user who cannot save keeps
        // the last good set.
        EXPECT_EQ(ReadText(file), "before");
    }
    // The folder still holds the one file: a refused write leaves no half-written file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    // A file that cannot be replaced: the reason is given.
    fs::create_directory(dir / "folder.mset");
    // A folder already has the target name here, so the set itself is valid and the failure comes
    // from the file system.
    std::string error;
    EXPECT_FALSE(WritePrintSet(dir / "folder.mset", {{plan}, {}}, error));
    // Position 0 means that the message starts with this text; the cause may follow it.
    EXPECT_EQ(error.find(S("印刷セットのファイルを書けません")), 0u) << error;
}

TEST(PrintSetFile, ProblemMessagesAndStamps) {
    EXPECT_EQ(SetProblemMessage({3, TSetProblemKind::UnknownKey, S("色")}), S("3行目：知らない項目です「色」"));
    EXPECT_EQ(SetProblemMessage({0, TSetProblemKind::TooLarge, ""}),
              S("印刷セットのファイルが大きすぎます（1MBまで）"));

    TempDir dir;
    // Neither a missing file nor a folder has a stamp. The result is empty, not a stamp of zeros.
    EXPECT_FALSE(StampOf(dir / "missing.jww"));
    EXPECT_FALSE(StampOf(dir.path()));
    WriteText(dir / "a.jww", "12345");
    // More than a year back, so a stamp taken from the present time instead of the file's own
    // could not pass the comparison below.
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(dir / "a.jww", when);
    const auto stamp = StampOf(dir / "a.jww");
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->Size, 5);
    // Reading an untouched file again gives an equal stamp; otherwise every drawing would look
    // changed.
    EXPECT_EQ(StampOf(dir / "a.jww"), stamp);
    // The local clock differs from UTC by less than a day.
    const auto utc =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(when).time_since_epoch())
            .count();
    // The stamp counts the local wall clock as LocalSeconds does, so it is off from UTC by the
    // zone's offset. The check works in any time zone the test is run in.
    EXPECT_LT(std::abs(stamp->ModifiedSeconds - utc), 86400);
    // The size stays at 5 bytes, so the time alone must make the stamps differ. The step is larger
    // than the whole second in which a stamp counts.
    fs::last_write_time(dir / "a.jww", when + std::chrono::seconds(2));
    EXPECT_NE(StampOf(dir / "a.jww"), stamp);
}
