// Printing in order on Windows: the real check box, Jw_cad (the stand-in,
// made to take its time) started through ShellExecuteExW and waited for while
// the window keeps answering, ESC read from the keyboard while waiting, a
// Jw_cad that never ends left behind after the limit, the run log beside the
// program, and the retry button printing exactly what failed.
#include "tests/win32/window_harness.h"

#include <algorithm>
#include <fstream>
#include <sstream>

class PrintInOrder : public Win32Fixture {};

namespace {

const wchar_t kDone[] = L"[完了] Jw_cadが起動され印刷されるのをお待ち下さい";
const wchar_t kStopped[] = L"[ESC]印刷を中断しました。中断するまでの Jw_cad起動＆印刷されるのをお待ち下さい";
const wchar_t kStillRunning[] = L"[注意] Jw_cadが時間内に終了しないため次へ進みます：";
const wchar_t kLogHeader[] = L"日時\t図面\t用紙\t印刷用図面\t結果\t待ち時間(秒)\t備考";
constexpr unsigned long long kTicksPerSecond = 10'000'000;  // of the stand-in's times

// Three sheets, not in key order in the drawing: the list sorts them.
const std::vector<Mark> kThreeSheets{{"【印刷原点】N:3", 900}, {"【印刷原点】N:1"}, {"【印刷原点】N:2", 450}};

// The key of a line of the list: the text before its ":".
std::wstring KeyOf(const std::wstring& line) { return line.substr(0, line.find(L':')); }

// The copy a stand-in was started on: the last quoted argument's file name.
std::wstring CopyOf(const StandinStart& start) {
    const size_t close = start.CommandLine.rfind(L'"');
    const size_t open = close == std::wstring::npos ? close : start.CommandLine.rfind(L'"', close - 1);
    if (open == std::wstring::npos) return {};
    return std::filesystem::path(start.CommandLine.substr(open + 1, close - open - 1)).filename().wstring();
}

// Mulsheet.log beside the program: its lines, each split at its tabs.
std::vector<std::vector<std::wstring>> RunLog() {
    std::ifstream in(ExeFolder() / "Mulsheet.log", std::ios::binary);
    std::vector<std::vector<std::wstring>> rows;
    std::string line;
    for (bool first = true; std::getline(in, line); first = false) {
        if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);  // the byte order mark
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::wstring> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(W(field));
        if (line.empty() || line.back() == '\t') fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

struct LogRow {
    std::wstring key, copy, outcome;
};

// Checks the log's rows after the header against the expected ones (key,
// copy name, outcome), all of one run of the loaded drawing; gives the
// seconds each row says were waited.
std::vector<double> ExpectLogRows(const std::vector<std::vector<std::wstring>>& rows, size_t from,
                                  const std::filesystem::path& drawing, const std::vector<LogRow>& expected) {
    std::vector<double> waited;
    if (rows.size() != from + expected.size()) {
        ADD_FAILURE() << "the log has " << rows.size() << " lines, expected " << from + expected.size();
        return waited;
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& row = rows[from + i];
        if (row.size() != 6) {
            ADD_FAILURE() << "a line of " << row.size() << " fields";
            continue;
        }
        EXPECT_EQ(row[0], rows[from][0]) << "one run time for the whole run";
        EXPECT_EQ(row[0].size(), 23u) << U8(row[0]);  // YYYY-MM-DD HH:MM:SS.mmm
        EXPECT_EQ(row[1], drawing.wstring());
        EXPECT_EQ(row[2], expected[i].key);
        EXPECT_EQ(row[3], expected[i].copy);
        EXPECT_EQ(row[4], expected[i].outcome);
        waited.push_back(std::stod(U8(row[5])));
    }
    return waited;
}

// Runs act once, from a thread of its own, as soon as the stand-in log shows
// a stand-in that has started and not yet ended: the run is waiting then.
class WhileAStandinRuns {
public:
    WhileAStandinRuns(const StandinLog& log, std::function<void()> act)
        : thread_([this, &log, act = std::move(act)] {
              while (!stop_) {
                  const auto starts = log.Read();
                  if (std::any_of(starts.begin(), starts.end(), [](const StandinStart& s) { return s.Ended == 0; })) {
                      act();
                      return;
                  }
                  Sleep(10);
              }
          }) {}
    ~WhileAStandinRuns() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Does the window answer a message sent from another thread within a second?
bool Answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) != 0;
}

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Ticks the check box with a real click on the control.
void TickInOrder(LiveWindow& w) {
    w.Activate(w.form.SheetList);
    RECT box;
    GetWindowRect(w[w.form.InOrderCheck], &box);
    ClickAt({box.left + 8, (box.top + box.bottom) / 2});
    w.PumpUntil([&] { return w.form.InOrderCheck.Checked(); }, std::chrono::seconds(5));
    ASSERT_TRUE(w.form.InOrderCheck.Checked());
    ASSERT_TRUE(Checked(w[w.form.InOrderCheck]));
}

void PrintConfirmed(LiveWindow& w, const TButton& button) {
    BoxAnswerer yes(IDYES);
    w.Click(button);
    EXPECT_EQ(yes.Seen().size(), 1u);
}

}  // namespace

TEST_F(PrintInOrder, OneJwCadAtATimeInListOrder) {
    LoadedWindow l(kThreeSheets, L"400");
    TickInOrder(l.w);
    auto& f = l.w.form;
    std::atomic<bool> answered{false};
    std::vector<std::string> enabledWhileWaiting;
    {
        WhileAStandinRuns probe(l.log, [&] {
            answered = Answers(l.w.hwnd);
            for (const TWidget* c :
                 std::initializer_list<const TWidget*>{&f.OpenButton, &f.PrintButton, &f.CloseButton, &f.InOrderCheck,
                                                       &f.ReprintFailedButton, &f.PrefixEdit, &f.SuffixEdit})
                if (IsWindowEnabled(l.w[*c])) enabledWhileWaiting.push_back(c->Name);
        });
        PrintConfirmed(l.w, f.PrintButton);
    }
    EXPECT_TRUE(answered) << "the window did not answer while it waited";
    EXPECT_EQ(enabledWhileWaiting, std::vector<std::string>()) << "controls open to commands while it waited";
    EXPECT_EQ(l.w.Status(), kDone);

    // The click returns when the run is over: every stand-in has ended by then.
    const auto starts = l.log.Read();
    ASSERT_EQ(starts.size(), 3u);
    const auto lines = l.w.Lines();
    std::vector<LogRow> rows;
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const std::wstring copy = L"ZTEMP" + KeyOf(lines[k]) + L".JWW";
        EXPECT_EQ(CopyOf(starts[k]), copy) << U8(starts[k].CommandLine);
        EXPECT_NE(starts[k].Started, 0u);
        EXPECT_NE(starts[k].Ended, 0u) << "the run went on before this Jw_cad ended";
        if (k > 0) {
            EXPECT_GE(starts[k].Started, starts[k - 1].Ended) << "two ran at once";
        }
        rows.push_back({KeyOf(lines[k]), copy, L"起動"});
    }
    const auto waited = ExpectLogRows(RunLog(), 1, l.drawing, rows);
    for (const double seconds : waited) EXPECT_GE(seconds, 0.3);
    EXPECT_EQ(RunLog().at(0),
              std::vector<std::wstring>({L"日時", L"図面", L"用紙", L"印刷用図面", L"結果", L"待ち時間(秒)", L"備考"}));
    EXPECT_FALSE(IsWindowEnabled(l.w[l.w.form.ReprintFailedButton])) << "nothing failed";

    // The choice is kept in the settings file for the next start.
    EXPECT_TRUE(l.w.Close());
    LiveWindow again;
    again.Show();
    EXPECT_TRUE(Checked(again[again.form.InOrderCheck]));
}

TEST_F(PrintInOrder, OffTheRunDoesNotWait) {
    LoadedWindow l(kThreeSheets, L"5000");
    ASSERT_FALSE(Checked(l.w[l.w.form.InOrderCheck])) << "on by default";
    PrintConfirmed(l.w, l.w.form.PrintButton);
    EXPECT_EQ(l.w.Status(), kDone);
    for (const auto& start : l.log.Read()) EXPECT_EQ(start.Ended, 0u) << "the run waited for a Jw_cad";

    // All three run side by side: the last started before the first ended.
    const auto starts = l.log.WaitForEnds(3);
    ASSERT_EQ(starts.size(), 3u);
    const auto first = std::min_element(starts.begin(), starts.end(),
                                        [](const auto& a, const auto& b) { return a.Started < b.Started; });
    for (const auto& start : starts) EXPECT_LT(start.Started, first->Ended);
    const auto lines = l.w.Lines();
    std::vector<LogRow> rows;
    for (const auto& line : lines) rows.push_back({KeyOf(line), L"ZTEMP" + KeyOf(line) + L".JWW", L"起動"});
    for (const double seconds : ExpectLogRows(RunLog(), 1, l.drawing, rows)) EXPECT_EQ(seconds, 0.0);
}

TEST_F(PrintInOrder, EscapeWhileWaitingStopsBeforeTheNextSheet) {
    LoadedWindow l(kThreeSheets, L"never");
    TickInOrder(l.w);
    StatusWatch status(l.w);
    {
        // ESC goes down (and stays down) while the run waits for the first
        // Jw_cad, after the confirmation box has gone.
        WhileAStandinRuns escape(l.log, [] { KeyDown(VK_ESCAPE); });
        PrintConfirmed(l.w, l.w.form.PrintButton);
    }
    KeyUp(VK_ESCAPE);
    const auto lines = l.w.Lines();
    const std::vector<std::wstring> expected{L"1/3 " + lines[0], L"2/3 " + lines[1], kStopped};
    EXPECT_EQ(status.Texts, expected);
    EXPECT_TRUE(std::filesystem::exists(ExeFolder() / ("ZTEMP" + U8(KeyOf(lines[0])) + ".JWW")));
    EXPECT_FALSE(std::filesystem::exists(ExeFolder() / ("ZTEMP" + U8(KeyOf(lines[1])) + ".JWW")));
    l.w.PumpFor(std::chrono::milliseconds(300));
    ASSERT_EQ(l.log.Read().size(), 1u);

    const auto waited = ExpectLogRows(RunLog(), 1, l.drawing,
                                      {{KeyOf(lines[0]), L"ZTEMP" + KeyOf(lines[0]) + L".JWW", L"起動"},
                                       {KeyOf(lines[1]), L"", L"中断"},
                                       {KeyOf(lines[2]), L"", L"中断"}});
    if (!waited.empty()) {
        EXPECT_LT(waited[0], 10.0) << "ESC was not seen while waiting";
    }
    EXPECT_TRUE(IsWindowEnabled(l.w[l.w.form.ReprintFailedButton])) << "the stopped sheets can be retried";
    // Stopping the run leaves that Jw_cad alone.
    EXPECT_EQ(l.log.KillRunning(), 1);
}

TEST_F(PrintInOrder, JwCadThatNeverEndsIsLeftAfterTheLimit) {
    LoadedWindow l({{"【印刷原点】N:1"}, {"【印刷原点】N:2", 450}}, L"never");
    TickInOrder(l.w);
    l.w.form.WaitLimitSeconds = 1;
    StatusWatch status(l.w);
    PrintConfirmed(l.w, l.w.form.PrintButton);

    const auto starts = l.log.Read();
    ASSERT_EQ(starts.size(), 2u) << "the run did not go on";
    EXPECT_GE(starts[1].Started - starts[0].Started, kTicksPerSecond * 9 / 10) << "the limit was not waited";
    const auto lines = l.w.Lines();
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(CopyOf(starts[k]), L"ZTEMP" + KeyOf(lines[k]) + L".JWW");
        EXPECT_NE(std::find(status.Texts.begin(), status.Texts.end(), kStillRunning + KeyOf(lines[k])),
                  status.Texts.end())
            << k;
    }
    const auto waited = ExpectLogRows(RunLog(), 1, l.drawing,
                                      {{KeyOf(lines[0]), L"ZTEMP" + KeyOf(lines[0]) + L".JWW", L"終了待ち時間切れ"},
                                       {KeyOf(lines[1]), L"ZTEMP" + KeyOf(lines[1]) + L".JWW", L"終了待ち時間切れ"}});
    for (const double seconds : waited) {
        EXPECT_GE(seconds, 1.0);
        EXPECT_LT(seconds, 5.0);
    }
    // Left running, and not a failure to retry: Jw_cad may still print.
    EXPECT_FALSE(IsWindowEnabled(l.w[l.w.form.ReprintFailedButton]));
    EXPECT_EQ(l.log.KillRunning(), 2) << "a Jw_cad left behind had ended";
}

TEST_F(PrintInOrder, RetryPrintsExactlyTheFailedSheets) {
    LoadedWindow l(kThreeSheets, L"100");
    auto& f = l.w.form;
    TickInOrder(l.w);
    // Copies named in Japanese; the second sheet's copy cannot be written: a
    // folder has its name.
    SetWindowTextW(l.w[f.PrefixEdit], L"図");
    ASSERT_EQ(f.PrefixEdit.Text(), S("図"));
    const auto lines = l.w.Lines();
    const auto copy = [&](size_t k) { return L"図" + KeyOf(lines[k]) + L".JWW"; };
    std::filesystem::create_directory(ExeFolder() / copy(1));
    EXPECT_FALSE(IsWindowEnabled(l.w[f.ReprintFailedButton]));

    PrintConfirmed(l.w, f.PrintButton);
    EXPECT_EQ(l.w.Status(), L"[完了] 印刷できなかった図面が 1 枚あります");
    ASSERT_EQ(l.log.Read().size(), 2u);
    ExpectLogRows(RunLog(), 1, l.drawing,
                  {{KeyOf(lines[0]), copy(0), L"起動"},
                   {KeyOf(lines[1]), copy(1), L"書込不可"},
                   {KeyOf(lines[2]), copy(2), L"起動"}});
    EXPECT_TRUE(IsWindowEnabled(l.w[f.ReprintFailedButton]));

    // Mended, then retried through the button's access key: only that sheet.
    std::filesystem::remove(ExeFolder() / copy(1));
    {
        BoxAnswerer yes(IDYES);
        l.w.Activate(f.SheetList);
        PressKeys({VK_MENU, 'R'});
        EXPECT_TRUE(l.w.PumpUntil([&] { return l.log.Read().size() == 3u && !f.Printing(); }));
        EXPECT_EQ(yes.Seen().size(), 1u);
    }
    EXPECT_EQ(l.w.Selection(), std::vector<bool>({false, true, false}));
    EXPECT_EQ(l.w.ModelSelection(), std::vector<bool>({false, true, false}));
    const auto starts = l.log.Read();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(CopyOf(starts[2]), copy(1));
    ExpectLogRows(RunLog(), 4, l.drawing, {{KeyOf(lines[1]), copy(1), L"起動"}});
    EXPECT_FALSE(IsWindowEnabled(l.w[f.ReprintFailedButton])) << "nothing left to retry";
}

// The run's sheets are fixed when it starts: "全OFF", the list and the retry
// button are disabled while it waits for a Jw_cad, and the progress counts
// the run's own sheets, completing after its last.
TEST_F(PrintInOrder, TheRunsSheetsCannotBeChangedWhileItRuns) {
    LoadedWindow l(kThreeSheets, L"700");
    TickInOrder(l.w);
    // Only the first two lines print.
    l.w.form.SheetList.SetSelected(2, false);
    StatusWatch status(l.w);
    std::atomic<bool> disabled{false};
    {
        WhileAStandinRuns check(l.log, [&] {
            disabled = !IsWindowEnabled(l.w[l.w.form.SelectNoneButton]) && !IsWindowEnabled(l.w[l.w.form.SheetList]) &&
                       !IsWindowEnabled(l.w[l.w.form.SelectAllButton]) &&
                       !IsWindowEnabled(l.w[l.w.form.ReprintFailedButton]);
            // A click that reaches the button all the same changes nothing.
            PostMessageW(l.w[l.w.form.SelectNoneButton], BM_CLICK, 0, 0);
        });
        PrintConfirmed(l.w, l.w.form.PrintButton);
    }
    EXPECT_TRUE(disabled);
    const auto lines = l.w.Lines();
    const std::vector<std::wstring> expected{L"1/2 " + lines[0], L"2/2 " + lines[1], kDone};
    EXPECT_EQ(status.Texts, expected);
    EXPECT_EQ(l.log.WaitForEnds(2).size(), 2u);
    EXPECT_TRUE(IsWindowEnabled(l.w[l.w.form.SheetList]));
}
