// The main window on the Win32 backend: a real window with real controls,
// the program's folder being the test program's own folder (wine-env runs
// each test program from a fresh one), the real registry of the Wine prefix.
#pragma once

#include "tests/win32/win32_harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "toolkit/win32/backend.h"

struct Mark {
    std::string text;  // UTF-8
    double x = 0, y = 0;
};

// Writes a drawing whose texts are these marks (colour 9, every layer shown).
void WriteDrawing(const std::filesystem::path& file, const std::vector<Mark>& marks);

// Where the tests keep their drawings: a folder with a Japanese name and a
// blank in the program's folder.
std::filesystem::path DrawingsFolder();

// A drop handle as the shell makes it: DROPFILES with wide names.
HGLOBAL MakeDrop(const std::vector<std::wstring>& names);

// Registry keys the program reads and writes.
constexpr wchar_t kRecentFilesKey[] = L"SOFTWARE\\Jw_cad\\jw_win\\Recent File List";
constexpr wchar_t kOpenCommandKey[] = L"Jwwin.Document\\shell\\open\\command";

class LiveWindow {
public:
    // commandLine: the whole command line the program sees; nullopt keeps
    // the test program's own (GetCommandLineW).
    explicit LiveWindow(std::optional<std::wstring> commandLine = L"\"Mulsheet.exe\"");
    ~LiveWindow();

    // Creates and shows the window: StartUp runs.
    void Show();
    // Closes through WM_CLOSE and the backend's message loop; true when the
    // window is gone.
    bool Close();
    bool IsOpen() const { return hwnd && IsWindow(hwnd); }

    HWND operator[](const TWidget& widget) const { return backend.Handle(widget); }
    std::wstring Text(const TWidget& widget) const { return WindowText(backend.Handle(widget)); }
    // The status bar's simple text.
    std::wstring Status() const;
    // The list box's lines and selection as the control holds them.
    std::vector<std::wstring> Lines() const;
    std::vector<bool> Selection() const;
    // The model's selection.
    std::vector<bool> ModelSelection() const;

    // Handles messages as the program's loop does (dialog keys included).
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void PumpFor(std::chrono::milliseconds time);

    void Open(const std::filesystem::path& drawing);
    // A click as BM_CLICK on the button's control.
    void Click(const TButton& button);
    // Makes the window the active one with the input focus on the control,
    // for keys and clicks through SendInput.
    void Activate(const TWidget& focus);

    Win32Backend backend;  // before the form, which it outlives
    MainWindow form;
    HWND hwnd = nullptr;
};

// A shown window with a drawing of these marks opened, and the stand-in
// Jw_cad's log (standin.log in the program's folder); waitMs as StandinLog
// takes it.
struct LoadedWindow {
    explicit LoadedWindow(const std::vector<Mark>& marks, std::wstring waitMs = {});
    // The copy of that name in the program's folder, as read back.
    std::unique_ptr<TJwwData> Copy(const std::string& name);
    std::filesystem::path drawing = DrawingsFolder() / L"図面 印刷.jww";
    LiveWindow w;
    StandinLog log;
};

// Every status text (the simple text or the first part) the status bar is
// given while the watch lives (seen through a hook on the messages sent to
// it); onText runs as each arrives.
class StatusWatch {
public:
    explicit StatusWatch(const LiveWindow& window, std::function<void(const std::wstring&)> onText = {});
    ~StatusWatch();
    std::vector<std::wstring> Texts;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    HWND bar_;
    std::function<void(const std::wstring&)> onText_;
    HHOOK hook_;
};

// Every test starts and ends with an empty program folder and without the
// registry entries of Jw_cad.
class Win32Fixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

void DeleteRegistryTree(HKEY root, const wchar_t* path);
// A registry value's type and bytes; nullopt when missing.
struct RawValue {
    DWORD type = 0;
    std::string bytes;
    bool operator==(const RawValue&) const = default;
};
std::optional<RawValue> ReadValue(HKEY root, const wchar_t* key, const wchar_t* name);
void WriteValue(HKEY root, const wchar_t* key, const wchar_t* name, const RawValue& value);
RawValue Sz(std::wstring_view text);  // REG_SZ with its terminating zero
