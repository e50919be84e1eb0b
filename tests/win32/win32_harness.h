// Helpers of the Windows tests: text conversions, the program's folder, the
// stand-in Jw_cad's log, answering message boxes from a second thread,
// pumping messages while waiting, and keys pressed through SendInput.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// UTF-16 of a UTF-8 text, and back.
std::wstring W(std::string_view utf8);
std::string U8(std::wstring_view wide);
// UTF-16 of Shift_JIS bytes (code page 932).
std::wstring WFromSjis(std::string_view sjis);
// Shift_JIS of a UTF-8 text, and a path's text in Shift_JIS.
std::string S(std::string_view utf8);
std::string SPath(const std::filesystem::path& path);

// The running test program's file and folder (the program's folder of the
// form under test).
std::filesystem::path ExePath();
std::filesystem::path ExeFolder();
// Removes everything in the program's folder except the program itself.
void CleanExeFolder();
// A file of the build or the source tree named by a variable ctest sets (a
// Unix path, seen through Wine's drive Z:).
std::filesystem::path BuiltFile(const char* variable);

// A window's text, a control's class name.
std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);

// Handles waiting messages until done() or the time is up; true when done.
// process handles the messages waiting now (by default: translated and
// dispatched, without dialog keys).
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20),
               const std::function<void()>& process = {});
void PumpFor(std::chrono::milliseconds time, const std::function<void()>& process = {});

// The stand-in Jw_cad's records of its starts (MULSHEET_STANDIN_LOG is set
// for the programs this process starts from now on), with when each started
// and ended (system time in 100 ns units; 0: no record of it).
struct StandinStart {
    std::wstring CommandLine;
    std::wstring Folder;
    DWORD Process = 0;
    unsigned long long Started = 0, Ended = 0;
    bool ReadItsFile = false;  // when it ended, its file was there to open
};
class StandinLog {
public:
    // waitMs: how long each stand-in started from now on waits before it
    // ends (MULSHEET_STANDIN_WAIT_MS; "never": until killed).
    explicit StandinLog(std::filesystem::path file, std::wstring waitMs = {});
    // Kills the stand-ins that have not ended, so none outlives the test.
    ~StandinLog();
    // Waits (pumping messages) until at least count starts are recorded.
    std::vector<StandinStart> WaitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits (pumping messages) until at least count starts are recorded and
    // every recorded one has ended.
    std::vector<StandinStart> WaitForEnds(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::vector<StandinStart> Read() const;
    // Kills the recorded stand-ins that have not ended; how many were still
    // running.
    int KillRunning() const;
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

// Answers the message boxes this process shows, from a thread of its own:
// records each box's caption and texts, then presses the given button
// (IDYES, IDNO...) as a click on it, or with kEscapeKey (kEnterKey) the ESC
// (Enter) key through SendInput once the box is in front. Dialogs of the
// system (print, save) are answered the same way. Stops with the object.
struct SeenBox {
    std::wstring Caption;
    std::vector<std::wstring> Texts;  // static texts of the box
    std::vector<int> Buttons;         // control ids of its buttons
};
class BoxAnswerer {
public:
    static constexpr int kEscapeKey = -1;
    static constexpr int kEnterKey = -2;  // the box's default button, by the key
    explicit BoxAnswerer(int button, std::function<void()> beforeAnswer = {});
    // `beforeAnswer` is given the box (a dialog of the system: to set its
    // controls before it is answered).
    BoxAnswerer(int button, std::function<void(HWND box)> beforeAnswer);
    ~BoxAnswerer();
    std::vector<SeenBox> Seen();

private:
    void Run();
    int button_;
    std::function<void(HWND)> beforeAnswer_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<SeenBox> seen_;
    std::thread thread_;
};

// Keys through SendInput (virtual-key codes).
void KeyDown(WORD key);
void KeyUp(WORD key);
void PressKeys(std::initializer_list<WORD> chord);  // down in order, up in reverse
// A left click at a point of the screen through SendInput.
void ClickAt(POINT screen);
