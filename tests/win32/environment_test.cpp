// The world the other tests rely on: the virtual printer seen through Wine,
// and the stand-in Jw_cad started through the shell. A failure here points
// at the environment (wine-env), not at the program.
#include "tests/win32/win32_harness.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <winspool.h>
#include <vector>

namespace {

TEST(Environment, DefaultPrinterIsTheVirtualA4) {
    wchar_t name[256];
    DWORD size = 256;
    ASSERT_TRUE(GetDefaultPrinterW(name, &size)) << "no default printer: is cupsd running?";
    EXPECT_STREQ(name, L"MulsheetA4");
    HDC dc = CreateDCW(L"WINSPOOL", name, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    // A4 at 600 dpi with 12 pt margins: 595 x 842 pt is 4958 x 7016 dots.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4958);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 7016);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 100);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 100);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4758);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 6816);
    DeleteDC(dc);
}

TEST(Environment, ShellStartsTheStandinJwCad) {
    CleanExeFolder();
    StandinLog log(ExeFolder() / "standin.log");
    const std::wstring copy = (ExeFolder() / L"図面 1.JWW").wstring();
    const std::wstring parameters = L"/p \"" + copy + L"\"";
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"OPEN", L"\"C:\\JWW\\Jw_win.exe\"", parameters.c_str(), L"C:\\JWW\\", SW_SHOW));
    ASSERT_GT(started, 32) << "ShellExecuteW failed";
    const auto starts = log.WaitFor(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].CommandLine.find(parameters), std::wstring::npos) << U8(starts[0].CommandLine);
    EXPECT_EQ(_wcsicmp(starts[0].Folder.c_str(), L"C:\\JWW"), 0) << U8(starts[0].Folder);
    CleanExeFolder();
}

// Japanese glyphs come from fontconfig's IPA fonts; the window's designed
// font is not there, as on a Windows without it.
TEST(Environment, JapaneseFontsFromFontconfigAndNoDesignedFont) {
    struct Case {
        const wchar_t* face;
        bool installed;
    } cases[] = {{L"IPAPGothic", true}, {L"IPAGothic", true}, {L"ＭＳ Ｐゴシック", false}};
    HDC dc = GetDC(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.face));
        LOGFONTW query{};
        query.lfCharSet = SHIFTJIS_CHARSET;
        wcscpy(query.lfFaceName, c.face);
        bool found = false;
        EnumFontFamiliesExW(
            dc, &query,
            [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM f) -> int {
                *reinterpret_cast<bool*>(f) = true;
                return 0;
            },
            reinterpret_cast<LPARAM>(&found), 0);
        EXPECT_EQ(found, c.installed) << (c.installed ? "fonts-ipafont-gothic missing?" : "a font substitute is set");
    }
    ReleaseDC(nullptr, dc);
}

}  // namespace
