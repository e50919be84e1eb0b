// The run log read and written as a file a person may have opened in an
// editor: without its header, without a last line end, with CR LF lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "app/run_log.h"
#include "tests/app/app_harness.h"
#include "tests/app/print_fixtures.h"

namespace {

// Seven columns parted by tabs, the last one for the note.
const std::string kHeader = "日時\t図面\t用紙\t印刷用図面\t結果\t待ち時間(秒)\t備考";
// An older layout that logs on disk may still have: another name for the third column and no note.
// Records are appended below it as it stands.
const std::string kOldHeader = "日時\t図面\tシート\t印刷用図面\t結果\t待ち時間(秒)";
const std::string kDrawing = "C:\\図面\\d.jww";  // UTF-8, as the log holds it

// A record of the drawing above, without its line end.
std::string Row(const std::string& time, const std::string& key, const std::string& outcome,
                const std::string& note = "") {
    // The time is one digit for the seconds: "2" gives 10:00:02.000. Rows with the same digit
    // belong to one run, since a run writes the same time in all its records.
    std::string row =
        "2026-12-15 10:00:0" + time + ".000\t" + kDrawing + "\t" + key + "\tZTEMP" + key + ".JWW\t" + outcome + "\t0.0";
    // Without a note its tab is left out too, so the record ends after the sixth column.
    return note.empty() ? row : row + "\t" + note;
}

// Writes the text as a log and asks for the failed keys of the one drawing. The question is put in
// Shift_JIS although the log holds UTF-8, so a match also proves the conversion; the keys are
// turned back for comparing.
std::set<std::string> FailedIn(const std::string& logText) {
    TempDir dir;
    WriteText(dir / "Mulsheet.log", logText);
    std::set<std::string> keys;
    for (const auto& key : FailedKeysOfLastRun(dir / "Mulsheet.log", S(kDrawing))) keys.insert(U(key));
    return keys;
}

// The lines of a log, without a byte order mark and line ends.
std::vector<std::string> Lines(std::string text) {
    // The mark is three bytes long and would otherwise stick to the first header name.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline cuts at the line feed and leaves the carriage return behind. It also gives no
        // extra line after a final line end, so the lines returned do not tell whether there was
        // one.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The last run is the newest one that has records of this drawing. Within it a key fails if its
// page was refused, stopped, not written or not started; started, sent and left running past the
// wait limit do not count as failed.
TEST(RunLog, FailedKeysOfTheLastRunWhateverTheFileLooksLike) {
    struct Case {
        const char* what;
        std::string log;
        // Keys to print again. In the old header case the run at second 1 failed for key 1 and the
        // run at second 2 for key 2, so only key 2 is expected.
        std::set<std::string> failed;
    } cases[] = {
        {"header and line ends",
         kHeader + "\n" + Row("1", "1", "起動") + "\n" + Row("1", "2", "書込不可") + "\n",
         {"2"}},
        {"no line end after the last record",
         kHeader + "\n" + Row("1", "1", "起動") + "\n" + Row("1", "2", "書込不可"),
         {"2"}},
        {"no header: the first line is a record",
         Row("1", "1", "起動不可") + "\n" + Row("1", "2", "起動") + "\n",
         {"1"}},
        {"no header and no last line end", Row("1", "1", "中断"), {"1"}},
        {"CR LF lines", kHeader + "\r\n" + Row("1", "1", "中断") + "\r\n" + Row("1", "2", "起動") + "\r\n", {"1"}},
        {"CR LF lines without a header, a note last",
         Row("1", "1", "起動不可", "C:\\JWW\\Jw_win.exe") + "\r\n" + Row("1", "2", "起動不可") + "\r\n",
         {"1", "2"}},
        {"a byte order mark before a first record",
         "\xEF\xBB\xBF" + Row("1", "1", "起動不可") + "\n" + Row("1", "2", "書込不可") + "\n",
         {"1", "2"}},
        {"the old header, and a note column on the newer run's lines",
         kOldHeader + "\n" + Row("1", "1", "書込不可") + "\n" + Row("2", "2", "起動不可", "C:\\JWW\\Jw_win.exe") + "\n",
         {"2"}},
        {"printed directly: a page sent prints, a refused one does not",
         kHeader + "\n" + Row("1", "1", "送信") + "\n" + Row("1", "2", "印刷不可") + "\n",
         {"2"}},
        {"printed directly: a sent page logged again when its job was refused",
         kHeader + "\n" + Row("1", "1", "送信") + "\n" + Row("1", "1", "印刷不可", "stopped") + "\n",
         {"1"}},
        {"only the last run counts",
         kHeader + "\n" + Row("1", "1", "書込不可") + "\n" + Row("2", "1", "起動") + "\n",
         {}},
        {"another drawing's run after it does not hide it",
         kHeader + "\n" + Row("1", "1", "書込不可") +
             "\n2026-12-15 10:00:09.000\tC:\\other.jww\t1\tZTEMP1.JWW\t起動\t0.0\n",
         {"1"}},
        {"a Jw_cad left running after the wait limit did not fail", Row("1", "1", "終了待ち時間切れ"), {}},
        {"lines that are no records are passed over",
         "x\n\n" + kHeader + "\n" + Row("1", "3", "書込不可") + "\n",
         {"3"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FailedIn(c.log), c.failed);
    }
}

TEST(RunLog, EveryRecordOnALineOfItsOwnAndTheProgramNamed) {
    TempDir dir;
    const auto log = dir / "Mulsheet.log";
    // Its time matches Row("2", ...), so it is a later run than the row already in the log. The
    // note is left empty at first.
    TRunLogEntry entry{"2026-12-15 10:00:02.000", S(kDrawing), "2", "ZTEMP2.JWW", TSheetOutcome::Started, 0};
    {
        SCOPED_TRACE("a retry's success after a last line left without its line end");
        // The last line has no line end, as an editor may leave it. Appending straight behind it
        // would join two records into one line, and the retry's success would be lost.
        WriteText(log, kOldHeader + "\n" + Row("1", "2", "書込不可"));
        ASSERT_TRUE(AppendRunLog(log, entry));
        // The old header and the old record stay as they were; only the new record is added.
        EXPECT_EQ(Lines(ReadText(log)),
                  (std::vector<std::string>{kOldHeader, Row("1", "2", "書込不可"), Row("2", "2", "起動")}));
        // Run 1 failed for sheet 2, but run 2 is now the last one and started it, so nothing is
        // left to retry.
        EXPECT_TRUE(FailedKeysOfLastRun(log, S(kDrawing)).empty());
    }
    {
        SCOPED_TRACE("a fresh log; a note only where there is one");
        // With the file gone the next append has to create it and write the current header first.
        std::filesystem::remove(log);
        entry.Outcome = TSheetOutcome::NotStarted;
        // For a sheet whose program did not start, the note holds the path of that program.
        entry.Note = S("C:\\JWW\\Jw_win.exe");
        ASSERT_TRUE(AppendRunLog(log, entry));
        entry.Key = "3";
        entry.Copy = "ZTEMP3.JWW";
        entry.Outcome = TSheetOutcome::Stopped;
        // Cleared because the entry is used again; the record of sheet 3 must end without a note
        // and without a tab for it.
        entry.Note.clear();
        ASSERT_TRUE(AppendRunLog(log, entry));
        const std::string text = ReadText(log);
        // A new log opens cleanly in Excel: a byte order mark, CR LF lines.
        EXPECT_EQ(text.rfind("\xEF\xBB\xBF日時\t", 0), 0u);
        EXPECT_TRUE(text.ends_with("\r\n"));
        // Equal counts of both characters: a bare line feed anywhere, even after the header, would
        // make them differ.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
        EXPECT_EQ(Lines(text), (std::vector<std::string>{kHeader, Row("2", "2", "起動不可", "C:\\JWW\\Jw_win.exe"),
                                                         Row("2", "3", "中断")}));
        // Both records have the same time and so form one run, and both keys come back although
        // their outcomes differ.
        EXPECT_EQ(FailedKeysOfLastRun(log, S(kDrawing)), (std::set<std::string>{"2", "3"}));
    }
}

}  // namespace

// The log gives way in two respects: it drops its oldest records to stay under a size, and it
// gives up its own writing before it disturbs a print run.
TEST(RunLog, CappedAndNeverInTheWay) {
    TempDir dir;
    const auto log = dir.path() / "Mulsheet.log";
    TRunLogEntry entry{
        "2026-12-15 10:00:00.000", S("C:\\図面\\d.jww"), "1", "ZTEMP1.JWW", TSheetOutcome::Started, 0, {}};
    // A record is some 65 bytes, so 200 of them come to about 13,000 bytes, three times the limit,
    // and the log has to be cut several times.
    for (int n = 0; n < 200; ++n) {
        // Only the key changes and the copy's name stays the same. The searches below can
        // therefore find a record by its key alone.
        entry.Key = std::to_string(n);
        ASSERT_TRUE(AppendRunLog(log, entry, 4096));
        // Checked after each append, so the limit holds at all times and not just at the end.
        ASSERT_LE(std::filesystem::file_size(log), 4096u);
    }
    const std::string text = ReadText(log);
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF日時\t", 0), 0u);              // the header stays
    EXPECT_NE(text.find("\t199\tZTEMP1.JWW\t"), std::string::npos);  // the newest stays
    // The tabs on both sides keep a key such as 10 or 190 from matching.
    EXPECT_EQ(text.find("\t0\tZTEMP1.JWW\t"), std::string::npos);    // the oldest went

    // A log that cannot be written does not stop a run.
    print_tests::Loaded run(print_tests::ThreeSheets());
    // A folder with the log's name makes it impossible to open the log for writing.
    std::filesystem::create_directory(run.app / "Mulsheet.log");
    run.app.PrintAll();
    // All three sheets are still launched, and the final status is the one of a run that went
    // well, with no word about the log.
    EXPECT_EQ(run.app.backend.Shell.Launches.size(), 3u);
    EXPECT_EQ(run.app.Status(), "[完了] Jw_cadが起動され印刷されるのをお待ち下さい");
}
