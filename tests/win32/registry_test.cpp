// What the program keeps outside itself on Windows: Jw_cad's recent-file
// list in the real registry, and the settings file beside the program with
// the window's place and size and the typed prefix.
#include "tests/win32/window_harness.h"

#include <fstream>

class Registry : public Win32Fixture {};
class Settings : public Win32Fixture {};

TEST_F(Registry, RecentFilesComeBackAsTheyWere) {
    const RawValue unterminated{REG_SZ, std::string("x\0y\0", 4)};
    const RawValue expandable{REG_EXPAND_SZ, Sz(L"%USERPROFILE%\\c.jww").bytes};
    const std::pair<const wchar_t*, RawValue> before[] = {
        {L"File1", Sz(L"C:\\図面\\a.jww")},
        {L"File2", Sz(L"C:\\한국\\b.jww")},  // no Shift_JIS form
        {L"File3", unterminated},
        {L"File5", expandable},
    };
    for (const auto& [name, value] : before) WriteValue(HKEY_CURRENT_USER, kRecentFilesKey, name, value);

    LiveWindow w;
    w.Show();
    // Jw_cad changes its list meanwhile.
    WriteValue(HKEY_CURRENT_USER, kRecentFilesKey, L"File1", Sz(L"other.jww"));
    WriteValue(HKEY_CURRENT_USER, kRecentFilesKey, L"File4", Sz(L"new.jww"));
    WriteValue(HKEY_CURRENT_USER, kRecentFilesKey, L"File2", Sz(L""));
    ASSERT_TRUE(w.Close());

    for (const auto& [name, value] : before) {
        SCOPED_TRACE(U8(name));
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRecentFilesKey, name), value);
    }
    // Entries missing at start stay as Jw_cad left them.
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRecentFilesKey, L"File4"), Sz(L"new.jww"));
    for (const wchar_t* name : {L"File6", L"File10"}) {
        SCOPED_TRACE(U8(name));
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRecentFilesKey, name), std::nullopt);
    }
}

TEST_F(Registry, MissingKeyIsNotMade) {
    LiveWindow w;
    w.Show();
    ASSERT_TRUE(w.Close());
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Jw_cad", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    if (key) RegCloseKey(key);
}

TEST_F(Settings, WindowAndPrefixWrittenAtClose) {
    const auto file = std::filesystem::path(ExePath()).replace_extension(".dat");
    // A file of today's nine lines: its size is the user's, kept as it is
    // (an older file's would grow to make room for the preview).
    std::ofstream(file, std::ios::binary) << S("40\r\n30\r\n700\r\n400\r\nC:\\図面\\\r\nP \r\nS\r\n0\r\n120\r\n");
    LiveWindow w;
    w.Show();
    const auto scaled = [&](int v) { return MulDiv(v, w.backend.Dpi(), 96); };
    RECT r{};
    GetWindowRect(w.hwnd, &r);
    EXPECT_EQ(r.left, scaled(40));
    EXPECT_EQ(r.top, scaled(30));
    EXPECT_EQ(r.right - r.left, scaled(700));
    EXPECT_EQ(r.bottom - r.top, scaled(400));
    EXPECT_EQ(w.Text(w.form.PrefixEdit), L"P ");
    EXPECT_EQ(w.Text(w.form.SuffixEdit), L"S");

    // The user moves and sizes the window and types a new prefix; a
    // character without a Shift_JIS form is refused.
    SetWindowPos(w.hwnd, nullptr, scaled(60), scaled(50), scaled(720), scaled(410), SWP_NOZORDER);
    w.Activate(w.form.PrefixEdit);
    SendMessageW(w[w.form.PrefixEdit], EM_SETSEL, 0, -1);
    PressKeys({'A'});
    PressKeys({'B'});
    for (const wchar_t c : {L'ア', L'한'}) {
        INPUT input[2]{};
        for (auto& i : input) {
            i.type = INPUT_KEYBOARD;
            i.ki.wScan = c;
            i.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(2, input, sizeof(INPUT));
    }
    EXPECT_TRUE(w.PumpUntil([&] { return w.form.PrefixEdit.Text() == S("abア"); })) << U8(w.Text(w.form.PrefixEdit));
    w.PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(w.Text(w.form.PrefixEdit), L"abア");
    ASSERT_TRUE(w.Close());

    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    // Line 10: the preview's share of the width beside the list, by default
    // 509 thousandths; line 11 the way of printing (0: through Jw_cad),
    // line 12 the printer that writes PDF files, line 13 the print set file
    // used last (none).
    EXPECT_EQ(written, S("60\r\n50\r\n720\r\n410\r\nC:\\図面\\\r\nabア\r\nS\r\n0\r\n120\r\n509\r\n0\r\n"
                         "Microsoft Print to PDF\r\n\r\n"));
}
