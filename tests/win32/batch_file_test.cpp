// Mulsheet.bat as Jw_cad runs it (その他 → 外部変形): Jw_cad has written its
// exchange file into the batch file's folder (REM #cd) with the drawing it
// shows as a file= line (REM #hf), then runs the batch file through cmd.
// The batch file must end at once, and the program must open that drawing.
#include "tests/win32/window_harness.h"

#include <cstdlib>
#include <fstream>

class BatchFile : public Win32Fixture {};

namespace {

struct Found {
    std::wstring text;
    HWND window = nullptr;
};

BOOL CALLBACK HasChildText(HWND child, LPARAM data) {
    auto& found = *reinterpret_cast<Found*>(data);
    if (WindowText(child) != found.text) return TRUE;
    found.window = GetAncestor(child, GA_ROOT);
    return FALSE;
}

BOOL CALLBACK FindProgramWindow(HWND window, LPARAM data) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() || ClassName(window) != L"MulsheetForm") return TRUE;
    EnumChildWindows(window, HasChildText, data);
    return reinterpret_cast<Found*>(data)->window == nullptr;
}

}  // namespace

TEST_F(BatchFile, StartsTheProgramOnTheDrawingJwCadShows) {
    const std::filesystem::path folder = ExeFolder() / L"Mulsheet 配布";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(BuiltFile("MULSHEET_EXE"), folder / L"Mulsheet.exe");
    std::filesystem::copy_file(BuiltFile("MULSHEET_BAT"), folder / L"Mulsheet.bat");
    const std::filesystem::path drawing = DrawingsFolder() / L"図面 外部変形.jww";
    WriteDrawing(drawing, {{"【印刷原点】N:1"}, {"【印刷原点】N:2"}});
    std::ofstream(folder / L"JWC_TEMP.TXT", std::ios::binary) << "file=" << SPath(drawing) << "\r\n";

    // Jw_cad's own folder is the current one, not the batch file's.
    std::wstring command = L"cmd.exe /c \"" + (folder / L"Mulsheet.bat").wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION batch{};
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, L"C:\\JWW", &startup, &batch));
    // It does not wait for the program.
    EXPECT_EQ(WaitForSingleObject(batch.hProcess, 20000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(batch.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(batch.hThread);
    CloseHandle(batch.hProcess);

    // The window shows the drawing's path and its two sheets.
    Found found{drawing.wstring()};
    EXPECT_TRUE(PumpUntil(
        [&] {
            EnumWindows(FindProgramWindow, reinterpret_cast<LPARAM>(&found));
            return found.window != nullptr;
        },
        std::chrono::seconds(30)));
    ASSERT_NE(found.window, nullptr) << "no Mulsheet window shows " << U8(drawing.wstring());
    HWND list = FindWindowExW(found.window, nullptr, L"ListBox", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);

    DWORD process = 0;
    GetWindowThreadProcessId(found.window, &process);
    HANDLE program = OpenProcess(SYNCHRONIZE, FALSE, process);
    ASSERT_NE(program, nullptr);
    PostMessageW(found.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(program, 20000), WAIT_OBJECT_0);
    CloseHandle(program);
}
