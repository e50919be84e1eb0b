// How a drawing arrives on Windows: the command line (as CommandLineToArgvW
// splits it, and as a started program really gets it), Jw_cad's exchange
// file, and files dropped on the window through a real drop handle.
#include "tests/win32/window_harness.h"

#include <fstream>

class StartUp : public Win32Fixture {};
class Drop : public Win32Fixture {};

namespace {

std::wstring Quoted(const std::filesystem::path& path) { return L"\"" + path.wstring() + L"\""; }

// Two drawings told apart by their sheets: "a" has one, "b" two.
struct Drawings {
    Drawings() {
        WriteDrawing(a, {{"【印刷原点】N:1"}});
        WriteDrawing(b, {{"【印刷原点】N:1"}, {"【印刷原点】N:2"}});
    }
    std::filesystem::path a = DrawingsFolder() / L"図面 a.jww";
    std::filesystem::path b = DrawingsFolder() / L"図面 b.JWW";
};

void WriteExchangeFile(const std::filesystem::path& drawing) {
    std::ofstream(ExeFolder() / "JWC_TEMP.TXT", std::ios::binary) << "[JWC]\r\nfile=" << SPath(drawing) << "\r\n";
}

}  // namespace

TEST_F(StartUp, CommandLineAndExchangeFile) {
    Drawings d;
    const auto korean = DrawingsFolder() / L"한국.jww";  // no Shift_JIS form
    std::filesystem::copy_file(d.a, korean);
    struct Case {
        const char* what;
        std::wstring arguments;
        bool exchangeFile;  // names drawing b
        const std::filesystem::path* opened;
    } cases[] = {
        {"a quoted path with blanks", L" " + Quoted(d.a), true, &d.a},
        {"only the first argument counts", L" " + Quoted(d.b) + L" " + Quoted(d.a), false, &d.b},
        {"a name without a Shift_JIS form opens nothing", L" " + Quoted(korean), true, nullptr},
        {"no argument: the exchange file", L"", true, &d.b},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(ExeFolder() / "JWC_TEMP.TXT");
        if (c.exchangeFile) WriteExchangeFile(d.b);
        LiveWindow w(L"\"C:\\Program Files\\Mulsheet\\Mulsheet.exe\"" + c.arguments);
        w.Show();
        EXPECT_EQ(w.Text(w.form.DrawingNameLabel), c.opened ? c.opened->wstring() : L"図面ファイル名");
        EXPECT_EQ(w.Lines().size(), c.opened == &d.b ? 2u : c.opened ? 1u : 0u);
        // The status of the load, as after the open dialog; or why nothing opened.
        if (c.opened)
            EXPECT_EQ(w.Status(), std::wstring(L"【印刷原点文字数】") + (c.opened == &d.b ? L"2" : L"1") +
                                      L"  (非表示レイヤ印刷原点文字数：0)");
        else
            EXPECT_EQ(w.Status(), L"ファイル名に使用できない文字があるため開けません");
        EXPECT_TRUE(w.Close());
    }
}

// The child side of the next test: a window on the program's real command
// line, reporting what it opened.
TEST(ChildProcess, DISABLED_ReportsItsStartUpDrawing) {
    LiveWindow w(std::nullopt);
    w.Show();
    std::ofstream(ExeFolder() / "child-report.txt", std::ios::binary) << w.Lines().size() << "\n"
                                                                      << U8(w.Text(w.form.DrawingNameLabel));
    EXPECT_TRUE(w.Close());
}

TEST_F(StartUp, RealCommandLineOfAStartedProgram) {
    Drawings d;
    std::wstring commandLine = Quoted(ExePath()) + L" " + Quoted(d.b) +
                               L" --gtest_filter=ChildProcess.DISABLED_ReportsItsStartUpDrawing"
                               L" --gtest_also_run_disabled_tests";
    // The child's own test output goes to a file, shown when it fails.
    const auto outputFile = ExeFolder() / "child-output.txt";
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE output = CreateFileW(outputFile.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = startup.hStdError = output;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        ExeFolder().wstring().c_str(), &startup, &process);
    CloseHandle(output);
    ASSERT_TRUE(started);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream childOutput(outputFile, std::ios::binary);
    EXPECT_EQ(exitCode, 0u) << std::string((std::istreambuf_iterator<char>(childOutput)), {});
    std::ifstream report(ExeFolder() / "child-report.txt", std::ios::binary);
    std::string lines, label;
    std::getline(report, lines);
    std::getline(report, label);
    EXPECT_EQ(lines, "2");
    EXPECT_EQ(W(label), d.b.wstring());
}

TEST_F(Drop, SeveralFilesThroughADropHandle) {
    Drawings d;
    const auto folder = DrawingsFolder();
    std::ofstream(folder / "notes.txt") << "text";
    const auto korean = folder / L"한국.jww";
    std::filesystem::copy_file(d.a, korean);
    LiveWindow w;
    w.Show();

    // The one existing drawing among others opens alone; names without a
    // Shift_JIS form are passed over.
    HGLOBAL drop = MakeDrop(
        {(folder / "notes.txt").wstring(), (folder / "missing.jww").wstring(), korean.wstring(), d.b.wstring()});
    SendMessageW(w.hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_EQ(w.Text(w.form.DrawingNameLabel), d.b.wstring());
    EXPECT_EQ(w.Lines().size(), 2u);
    EXPECT_EQ(w.Status(), L"【印刷原点文字数】2  (非表示レイヤ印刷原点文字数：0)");
    EXPECT_EQ(GlobalFlags(drop), GMEM_INVALID_HANDLE) << "the drop handle was not released";

    // Two drawings make a set, in the order dropped; the one there already
    // is not listed twice, and the pane shows the one added.
    drop = MakeDrop({(folder / "notes.txt").wstring(), d.b.wstring(), d.a.wstring()});
    SendMessageW(w.hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    ASSERT_EQ(w.Lines().size(), 3u);
    EXPECT_EQ(w.Lines()[0].rfind(L"[図面 b.JWW] 1:", 0), 0u);
    EXPECT_EQ(w.Lines()[2].rfind(L"[図面 a.jww] 1:", 0), 0u);
    EXPECT_EQ(w.Text(w.form.DrawingNameLabel), L"(2/2) " + d.a.wstring());
    EXPECT_EQ(GlobalFlags(drop), GMEM_INVALID_HANDLE);

    // Only a name the program cannot hold: said so, the drawing stays.
    drop = MakeDrop({korean.wstring()});
    SendMessageW(w.hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_EQ(w.Status(), L"ファイル名に使用できない文字があるため開けません");
    EXPECT_EQ(w.Text(w.form.DrawingNameLabel), L"(2/2) " + d.a.wstring());
    EXPECT_EQ(w.Lines().size(), 3u);
    EXPECT_EQ(GlobalFlags(drop), GMEM_INVALID_HANDLE);
}

// Several drawings chosen at once in the real open dialog (the names typed
// quoted into its file name box, as the dialog takes them) join the set;
// the one open already is not listed twice.
TEST_F(Drop, SeveralChosenInTheOpenDialog) {
    Drawings d;
    LiveWindow w;
    w.Show();
    w.Open(d.a);  // the dialog starts in the drawings' folder
    ASSERT_EQ(w.Lines().size(), 1u);
    {
        BoxAnswerer enter(BoxAnswerer::kEnterKey, [](HWND box) {
            const wchar_t* names = L"\"図面 a.jww\" \"図面 b.JWW\"";
            SetDlgItemTextW(box, 0x47c, names);  // cmb13, the file name box
            SetDlgItemTextW(box, 0x480, names);  // edt1, where a dialog has it as an edit
        });
        w.Click(w.form.OpenButton);
        EXPECT_EQ(enter.Seen().size(), 1u);
    }
    const auto lines = w.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind(L"[図面 a.jww] 1:", 0), 0u);
    EXPECT_EQ(lines[1].rfind(L"[図面 b.JWW] 1:", 0), 0u);
    EXPECT_EQ(lines[2].rfind(L"[図面 b.JWW] 2:", 0), 0u);
    EXPECT_EQ(w.form.Documents().Count(), 2u);
}
