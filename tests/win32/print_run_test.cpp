// The print run on Windows: started by the real button and its access key,
// confirmed in a real message box, the copies placed by the CUPS printer's
// paper and margins, Jw_cad started through ShellExecuteW, ESC read from the
// keyboard, and the window refusing other commands while it runs.
#include "tests/win32/window_harness.h"

#include <algorithm>

class PrintRun : public Win32Fixture {};

namespace {

const wchar_t kConfirm[] = L"連続で Jw_cadを起動し印刷を開始します。よろしいですか？";
const wchar_t kDone[] = L"[完了] Jw_cadが起動され印刷されるのをお待ち下さい";
const wchar_t kStopped[] = L"[ESC]印刷を中断しました。中断するまでの Jw_cad起動＆印刷されるのをお待ち下さい";

// Stand-in starts in the order of their copies (they run side by side).
std::vector<StandinStart> Sorted(std::vector<StandinStart> starts) {
    std::sort(starts.begin(), starts.end(),
              [](const StandinStart& a, const StandinStart& b) { return a.CommandLine < b.CommandLine; });
    return starts;
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& start) {
    return text.size() >= start.size() && _wcsnicmp(text.c_str(), start.c_str(), start.size()) == 0;
}

}  // namespace

TEST_F(PrintRun, ClickedThroughTheButton) {
    // The stand-ins run until killed: their copies stay to be read back.
    LoadedWindow l({{"【印刷原点】N:1", 100, 200}, {"【印刷原点】50% 回転 N:2", -50, 30}}, L"never");
    {
        BoxAnswerer yes(IDYES);
        l.w.Click(l.w.form.PrintButton);
        const auto boxes = yes.Seen();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Caption, L"Sheetrun");
        // How many sheets and what the check found, then the question itself.
        EXPECT_TRUE(std::any_of(boxes[0].Texts.begin(), boxes[0].Texts.end(), [](const std::wstring& text) {
            return text.starts_with(L"2枚を印刷します。確認事項が") && EndsWith(text, kConfirm);
        }));
        for (const int button : {IDYES, IDNO})
            EXPECT_NE(std::find(boxes[0].Buttons.begin(), boxes[0].Buttons.end(), button), boxes[0].Buttons.end());
    }
    EXPECT_EQ(l.w.Status(), kDone);

    // The printer: A4 of 210 x 297 mm, printable from 4.23 mm left and top,
    // 201.42 x 288.54 mm; so the printable area's centre lies 0.06 mm left
    // of the paper's. Base point 0: the origin is the frame's centre.
    const auto first = l.Copy("ZTEMP1.JWW");
    EXPECT_NEAR(first->Header.PrintOriginX, 100 + 105 - 0.06, 1e-9);
    EXPECT_NEAR(first->Header.PrintOriginY, 200 + 148.5, 1e-9);
    EXPECT_EQ(first->Header.PrintScale, 1.0);
    EXPECT_EQ(first->Header.PrintSettings, 0);
    // Rotated at 50 %: the half sizes and the offsets exchange, then double.
    const auto second = l.Copy("ZTEMP2.JWW");
    EXPECT_NEAR(second->Header.PrintOriginX, -50 + 297, 1e-9);
    EXPECT_NEAR(second->Header.PrintOriginY, 30 + 210 - 0.12, 1e-9);
    EXPECT_EQ(second->Header.PrintScale, 0.5);
    EXPECT_EQ(second->Header.PrintSettings, 1);

    // No open command registered: Jw_cad's default place, started in its folder.
    const auto starts = Sorted(l.log.WaitFor(2));
    ASSERT_EQ(starts.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const std::wstring copy = (ExeFolder() / ("ZTEMP" + std::to_string(k + 1) + ".JWW")).wstring();
        EXPECT_TRUE(StartsWithNoCase(starts[k].CommandLine, L"\"C:\\JWW\\Jw_win.exe\" ")) << U8(starts[k].CommandLine);
        EXPECT_TRUE(EndsWith(starts[k].CommandLine, L" /p \"" + copy + L"\"")) << U8(starts[k].CommandLine);
        EXPECT_EQ(_wcsicmp(starts[k].Folder.c_str(), L"C:\\JWW"), 0) << U8(starts[k].Folder);
    }

    // Once their Jw_cads have ended, closing deletes the copies.
    EXPECT_EQ(l.log.KillRunning(), 2);
    EXPECT_TRUE(l.w.Close());
    EXPECT_FALSE(std::filesystem::exists(ExeFolder() / "ZTEMP1.JWW"));
    EXPECT_FALSE(std::filesystem::exists(ExeFolder() / "ZTEMP2.JWW"));
    EXPECT_TRUE(std::filesystem::exists(l.drawing));
}

TEST_F(PrintRun, RegisteredOpenCommand) {
    // The forms Jw_cad's installers register: a plain path, a quoted path
    // with blanks, the same unquoted, and an expandable text.
    struct Case {
        const wchar_t* folder;
        const wchar_t* command;
        DWORD type;
    } cases[] = {
        {L"C:\\Jw_cad", L"C:\\Jw_cad\\Jw_win.exe \"%1\"", REG_SZ},
        {L"C:\\Program Files\\Jw_cad", L"\"C:\\Program Files\\Jw_cad\\Jw_win.exe\" \"%1\"", REG_SZ},
        {L"C:\\Program Files\\Jw_cad", L"C:\\Program Files\\Jw_cad\\Jw_win.exe \"%1\"", REG_SZ},
        {L"C:\\Program Files\\Jw_cad", L"%ProgramFiles%\\Jw_cad\\Jw_win.exe \"%1\"", REG_EXPAND_SZ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.command));
        const std::filesystem::path jwcad = c.folder;
        std::filesystem::create_directories(jwcad);
        std::filesystem::copy_file(L"C:\\JWW\\Jw_win.exe", jwcad / L"Jw_win.exe",
                                   std::filesystem::copy_options::overwrite_existing);
        RawValue value = Sz(c.command);
        value.type = c.type;
        WriteValue(HKEY_CLASSES_ROOT, kOpenCommandKey, nullptr, value);
        {
            LoadedWindow l({{"【印刷原点】N:7"}});
            {
                BoxAnswerer yes(IDYES);
                l.w.Click(l.w.form.PrintButton);
            }
            const auto starts = l.log.WaitFor(1);
            ASSERT_EQ(starts.size(), 1u);
            const std::wstring program = L"\"" + (jwcad / L"Jw_win.exe").wstring() + L"\" ";
            EXPECT_TRUE(StartsWithNoCase(starts[0].CommandLine, program)) << U8(starts[0].CommandLine);
            EXPECT_TRUE(EndsWith(starts[0].CommandLine, L" /p \"" + (ExeFolder() / "ZTEMP7.JWW").wstring() + L"\""));
            EXPECT_EQ(_wcsicmp(starts[0].Folder.c_str(), c.folder), 0) << U8(starts[0].Folder);
            EXPECT_TRUE(l.w.Close());
        }
        std::filesystem::remove_all(jwcad);
    }
}

TEST_F(PrintRun, AccessKeyAnsweredNo) {
    LoadedWindow l({{"【印刷原点】N:1"}});
    BoxAnswerer no(IDNO);
    l.w.Activate(l.w.form.SheetList);
    PressKeys({VK_MENU, 'P'});
    EXPECT_TRUE(l.w.PumpUntil([&] { return l.w.Status() == L"印刷をキャンセルしました"; }));
    EXPECT_EQ(no.Seen().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(ExeFolder() / "ZTEMP1.JWW"));
    l.w.PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(l.log.Read().empty());
}

TEST_F(PrintRun, EscapeInTheConfirmationAnswersNo) {
    LoadedWindow l({{"【印刷原点】N:1"}});
    {
        BoxAnswerer escape(BoxAnswerer::kEscapeKey);
        l.w.Click(l.w.form.PrintButton);
        const auto boxes = escape.Seen();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(std::any_of(boxes[0].Texts.begin(), boxes[0].Texts.end(),
                                [](const std::wstring& text) { return EndsWith(text, kConfirm); }));
    }
    EXPECT_EQ(l.w.Status(), L"印刷をキャンセルしました");
    EXPECT_FALSE(std::filesystem::exists(ExeFolder() / "ZTEMP1.JWW"));
    l.w.PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(l.log.Read().empty());
}

TEST_F(PrintRun, EscapeHeldStopsTheRun) {
    LoadedWindow l({{"【印刷原点】N:1"}, {"【印刷原点】N:2"}, {"【印刷原点】N:3"}});
    // ESC goes down while the second sheet's progress is shown, and stays
    // down. (Pressed earlier it would answer the box; and the box's focus
    // change makes Wine take the keys' state from X again.)
    StatusWatch status(l.w, [](const std::wstring& text) {
        if (text.rfind(L"2/3 ", 0) == 0) KeyDown(VK_ESCAPE);
    });
    {
        BoxAnswerer yes(IDYES);
        l.w.Click(l.w.form.PrintButton);
        EXPECT_EQ(yes.Seen().size(), 1u);
    }
    KeyUp(VK_ESCAPE);
    const auto lines = l.w.Lines();
    const std::vector<std::wstring> expected{L"1/3 " + lines[0], L"2/3 " + lines[1], kStopped};
    EXPECT_EQ(status.Texts, expected);
    EXPECT_EQ(l.w.Status(), kStopped);
    EXPECT_TRUE(std::filesystem::exists(ExeFolder() / "ZTEMP1.JWW"));
    EXPECT_FALSE(std::filesystem::exists(ExeFolder() / "ZTEMP2.JWW"));
    EXPECT_EQ(l.log.WaitFor(1).size(), 1u);
    l.w.PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(l.log.Read().size(), 1u);
}

TEST_F(PrintRun, OtherCommandsRefusedWhileItRuns) {
    LoadedWindow l({{"【印刷原点】N:1"}, {"【印刷原点】N:2"}});
    const auto other = DrawingsFolder() / L"other.jww";
    WriteDrawing(other, {{"【印刷原点】N:5"}});
    auto& w = l.w;
    auto& f = w.form;
    l.w.Activate(f.SheetList);
    std::vector<bool> enabledDuringRun;
    BoxAnswerer yes(IDYES);
    StatusWatch status(w, [&](const std::wstring& text) {
        if (text.rfind(L"1/2 ", 0) != 0) return;
        // The first sheet goes out: these arrive while the run lets the
        // window handle its messages.
        for (const TWidget* b : {&f.OpenButton, &f.PrintButton, &f.CloseButton})
            enabledDuringRun.push_back(IsWindowEnabled(w[*b]) != FALSE);
        PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
        PostMessageW(w[f.PrintButton], BM_CLICK, 0, 0);
        PostMessageW(w.hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({other.wstring()})), 0);
        PressKeys({VK_MENU, 'X'});
    });
    w.Click(f.PrintButton);
    w.PumpFor(std::chrono::milliseconds(200));

    EXPECT_EQ(enabledDuringRun, std::vector<bool>({false, false, false}));
    EXPECT_TRUE(w.IsOpen());
    EXPECT_EQ(yes.Seen().size(), 1u) << "a second run was started";
    EXPECT_EQ(w.Text(f.DrawingNameLabel), l.drawing.wstring());
    EXPECT_EQ(l.log.WaitFor(2).size(), 2u);
    EXPECT_EQ(w.Status(), kDone);
    for (const TWidget* b : {&f.OpenButton, &f.PrintButton, &f.CloseButton}) EXPECT_TRUE(IsWindowEnabled(w[*b]));
    EXPECT_TRUE(w.Close());
}

// 終了 right after "[完了]", with a Jw_cad that opens its file 4 s after it
// starts: the copy stays for it (a note says so as the window closes), and
// the next start-up deletes it.
TEST_F(PrintRun, ClosingLeavesTheCopyToAJwCadStillRunning) {
    const std::filesystem::path copy = ExeFolder() / "ZTEMP1.JWW";
    {
        LoadedWindow l({{"【印刷原点】N:1"}}, L"4000");
        {
            BoxAnswerer yes(IDYES);
            l.w.Click(l.w.form.PrintButton);
        }
        EXPECT_EQ(l.w.Status(), kDone);
        const auto begin = std::chrono::steady_clock::now();
        {
            BoxAnswerer ok(BoxAnswerer::kEnterKey);
            EXPECT_TRUE(l.w.Close());
            const auto seen = ok.Seen();
            ASSERT_EQ(seen.size(), 1u);
            std::wstring texts;
            for (const auto& text : seen[0].Texts) texts += text;
            EXPECT_NE(texts.find(L"印刷用図面ファイル 1 個を残しました"), std::wstring::npos);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(3500));  // no long wait
        EXPECT_EQ(WFromSjis(l.w.form.StatusBar.SimpleText()),
                  L"[注意] Jw_cadが使用中の印刷用図面ファイル 1 個を残しました（次回の起動時に削除します）");
        const auto starts = l.log.WaitForEnds(1);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_TRUE(starts[0].ReadItsFile);
        EXPECT_TRUE(std::filesystem::exists(copy));
    }
    LiveWindow next;
    next.Show();
    EXPECT_FALSE(std::filesystem::exists(copy));
}

// A copy goes as soon as its Jw_cad has ended, while the window stays open.
TEST_F(PrintRun, ACopyGoesWhenItsJwCadEnds) {
    LoadedWindow l({{"【印刷原点】N:1"}, {"【印刷原点】N:2"}}, L"500");
    {
        BoxAnswerer yes(IDYES);
        l.w.Click(l.w.form.PrintButton);
    }
    const auto starts = l.log.WaitForEnds(2);
    ASSERT_EQ(starts.size(), 2u);
    for (const auto& start : starts) EXPECT_TRUE(start.ReadItsFile);
    EXPECT_TRUE(l.w.PumpUntil([] {
        return !std::filesystem::exists(ExeFolder() / "ZTEMP1.JWW") &&
               !std::filesystem::exists(ExeFolder() / "ZTEMP2.JWW");
    }));
}

// A drawing read in part says so in the status bar, the count after it.
TEST_F(PrintRun, ADrawingReadInPartKeepsSayingSo) {
    const std::filesystem::path drawing = DrawingsFolder() / L"欠けた図面.jww";
    WriteDrawing(drawing, {{"【印刷原点】N:1"}, {"【印刷原点】N:2"}});
    std::filesystem::resize_file(drawing, std::filesystem::file_size(drawing) - 10);
    LiveWindow w(L"\"Mulsheet.exe\" \"" + drawing.wstring() + L"\"");
    w.Show();
    EXPECT_EQ(w.Status().rfind(L"図面ファイルはエラー／欠落していましたが読み込みました  【印刷原点文字数】", 0), 0u)
        << U8(w.Status());
}

// A title block's file-name codes print the loaded drawing's name and folder,
// not the copy's, and its date codes the drawing's date: the copy carries
// the names as plain text and the drawing's modification time.
TEST_F(PrintRun, TheCopyCarriesTheDrawingsNameAndDate) {
    LoadedWindow l({{"【印刷原点】N:1"}, {"&f", 0, 10}, {"&F1", 0, 20}, {"=F", 0, 30}, {"&f =F", 0, 40}}, L"never");
    {
        BoxAnswerer yes(IDYES);
        l.w.Click(l.w.form.PrintButton);
    }
    ASSERT_EQ(l.log.WaitFor(1).size(), 1u);
    const auto copy = l.Copy("ZTEMP1.JWW");
    std::vector<std::wstring> texts;
    for (const auto& text : copy->Texts) texts.push_back(WFromSjis(text.Text));
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"【印刷原点】N:1", L"図面 印刷", L"図面 置き場", L"=F", L"&f =F"}));
    EXPECT_EQ(std::filesystem::last_write_time(ExeFolder() / "ZTEMP1.JWW"),
              std::filesystem::last_write_time(l.drawing));
    EXPECT_EQ(l.log.KillRunning(), 1);
}
