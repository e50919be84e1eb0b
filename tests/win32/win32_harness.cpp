/*
 * Lets tests drive and observe real windows and processes. It converts text between UTF-16, UTF-8
 * and Shift_JIS, finds and empties the executable's folder, and sends keyboard and mouse input.
 * Waiting rests on PumpUntil, through which StandinLog rereads a log file until enough records are
 * in it. The log's path and the wait time reach started programs through environment variables, so
 * a StandinLog has to exist before they start. BoxAnswerer works on a second thread, because a
 * modal box holds up the thread that opened it; a mutex guards the list of boxes it has seen.
 */
#include "tests/win32/win32_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "common/sjis.h"

// The first call measures, the second fills: the three UTF-8 bytes of "あ" give n = 1. Empty text
// returns early because the API treats a length of 0 as an error.
std::wstring W(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string U8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// MB_ERR_INVALID_CHARS makes malformed bytes fail with 0 instead of being replaced. The test is
// then marked as failed, and the clamp to 0 makes the result an empty string.
std::wstring WFromSjis(std::string_view sjis) {
    if (sjis.empty()) return {};
    const int n =
        MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sjis.data(), static_cast<int>(sjis.size()), nullptr, 0);
    EXPECT_GT(n, 0) << "not Shift_JIS";
    std::wstring out(static_cast<size_t>(std::max(n, 0)), L'\0');
    MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sjis.data(), static_cast<int>(sjis.size()), out.data(), n);
    return out;
}

// Text without a Shift_JIS form fails the running test, yet the caller goes on with an empty
// string.
std::string S(std::string_view utf8) {
    const auto sjis = Utf8ToSjis(utf8);
    EXPECT_TRUE(sjis.has_value()) << utf8;
    return sjis.value_or(std::string());
}

std::string SPath(const std::filesystem::path& path) { return S(U8(path.wstring())); }

std::filesystem::path ExePath() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        // A path that does not fit is cut and n equals the buffer size, so only a smaller n means
        // the whole path. Otherwise the buffer doubles, from 260 to 520 characters and so on.
        if (n < name.size()) {
            name.resize(n);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

std::filesystem::path ExeFolder() { return ExePath().parent_path(); }

std::filesystem::path BuiltFile(const char* variable) {
    const char* unix = std::getenv(variable);
    EXPECT_NE(unix, nullptr) << variable << " is not set (run through ctest)";
    // "/src/a.jww" becomes "Z:\src\a.jww". An unset variable has already failed the test and
    // leaves just "Z:".
    std::wstring path = L"Z:" + W(unix ? unix : "");
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

void CleanExeFolder() {
    const auto self = ExePath().filename();
    for (const auto& entry : std::filesystem::directory_iterator(ExeFolder())) {
        // Windows does not delete the file of a running program, so the test program itself has to
        // be skipped.
        if (entry.path().filename() == self) continue;
        // With an error code instead of an exception, an entry that cannot be removed is reported
        // and the loop still gets to the others.
        std::error_code error;
        std::filesystem::remove_all(entry.path(), error);
        EXPECT_FALSE(error) << "cannot remove " << entry.path().string();
    }
}

std::wstring WindowText(HWND window) {
    // The extra character is room for the terminating zero; resizing to the number of characters
    // copied drops it again.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256];
    const int n = GetClassNameW(window, name, 256);
    return std::wstring(name, static_cast<size_t>(std::max(n, 0)));
}

// Each round handles messages, then asks done(), then looks at the clock. So done() is asked at
// least once even with a timeout of 0, and a condition met by the last messages still counts.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               const std::function<void()>& process) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (process) {
            process();
        } else {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        // Wakes for a new message or after 10 ms, so a condition that no message announces, such
        // as a growing log file, is still checked regularly.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpFor(std::chrono::milliseconds time, const std::function<void()>& process) {
    PumpUntil([] { return false; }, time, process);
}

StandinLog::StandinLog(std::filesystem::path file, std::wstring waitMs) : file_(std::move(file)) {
    std::error_code ignored;
    // Records of an earlier log under this name would be counted as new starts. A file that is not
    // there is no error.
    std::filesystem::remove(file_, ignored);
    SetEnvironmentVariableW(L"MULSHEET_STANDIN_LOG", file_.wstring().c_str());
    // nullptr removes the variable, so an empty waitMs does not leave an older value in force.
    SetEnvironmentVariableW(L"MULSHEET_STANDIN_WAIT_MS", waitMs.empty() ? nullptr : waitMs.c_str());
}

StandinLog::~StandinLog() {
    KillRunning();
    SetEnvironmentVariableW(L"MULSHEET_STANDIN_LOG", nullptr);
    SetEnvironmentVariableW(L"MULSHEET_STANDIN_WAIT_MS", nullptr);
}

// Parses the whole file anew on each call; without a file the list is empty. A start line holds
// command line, folder, process id and time, separated by tabs: an id of 1234 and a time of 500
// give Process 1234, Started 500 and Ended 0.
std::vector<StandinStart> StandinLog::Read() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<StandinStart> starts;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        if (fields.size() < 2) continue;
        // The leading "0" turns an empty field into 0, where std::stoull would throw; a field that
        // is absent also counts as 0.
        const auto number = [&](size_t i) { return i < fields.size() ? std::stoull("0" + fields[i]) : 0ull; };
        if (fields[0].empty()) {  // an end: <empty> end <process> <time>
            // An end belongs to the start with the same process id that has no end yet, so an id
            // used again later does not change a start that has already ended.
            for (auto& start : starts)
                if (start.Process == number(2) && start.Ended == 0) {
                    start.Ended = number(3);
                    start.ReadItsFile = fields.size() > 4 && fields[4] == "read";
                }
            continue;
        }
        starts.push_back({W(fields[0]), W(fields[1]), static_cast<DWORD>(number(2)), number(3), 0});
    }
    return starts;
}

// When the time is up this returns what was read last, which can be fewer than count, so callers
// have to check the size.
std::vector<StandinStart> StandinLog::WaitFor(size_t count, std::chrono::milliseconds timeout) {
    std::vector<StandinStart> starts;
    PumpUntil(
        [&] {
            starts = Read();
            return starts.size() >= count;
        },
        timeout);
    return starts;
}

// Starts beyond count must have ended too. As in WaitFor, a timeout shows only in the records
// returned.
std::vector<StandinStart> StandinLog::WaitForEnds(size_t count, std::chrono::milliseconds timeout) {
    std::vector<StandinStart> starts;
    PumpUntil(
        [&] {
            starts = Read();
            return starts.size() >= count &&
                   std::all_of(starts.begin(), starts.end(), [](const StandinStart& s) { return s.Ended != 0; });
        },
        timeout);
    return starts;
}

int StandinLog::KillRunning() const {
    int killed = 0;
    for (const auto& start : Read()) {
        if (start.Ended != 0 || start.Process == 0) continue;
        // SYNCHRONIZE is needed for the waits below, PROCESS_TERMINATE for the kill.
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, start.Process);
        if (!process) continue;
        // A wait of 0 ms that times out means the process is still running. TerminateProcess only
        // begins the end, hence the second wait, of up to 5 seconds.
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT && TerminateProcess(process, 3)) {
            WaitForSingleObject(process, 5000);
            ++killed;
        }
        CloseHandle(process);
    }
    return killed;
}

namespace {

struct FindBoxes {
    DWORD process;
    std::vector<HWND> boxes;
};

// EnumWindows passes the top-level windows of all programs, so the process id is compared;
// "#32770" is the window class of standard dialogs. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectBox(HWND window, LPARAM data) {
    auto& find = *reinterpret_cast<FindBoxes*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == find.process && IsWindowVisible(window) && ClassName(window) == L"#32770")
        find.boxes.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectControl(HWND control, LPARAM data) {
    auto& box = *reinterpret_cast<SeenBox*>(data);
    const std::wstring kind = ClassName(control);
    if (_wcsicmp(kind.c_str(), L"Static") == 0) {
        const std::wstring text = WindowText(control);
        if (!text.empty()) box.Texts.push_back(text);
    } else if (_wcsicmp(kind.c_str(), L"Button") == 0) {
        box.Buttons.push_back(GetDlgCtrlID(control));
    }
    return TRUE;
}

}  // namespace

// An empty callback has to stay empty: wrapped in the lambda it would look set to Run(), and
// calling it would throw.
BoxAnswerer::BoxAnswerer(int button, std::function<void()> beforeAnswer)
    : BoxAnswerer(button, beforeAnswer ? std::function<void(HWND)>([f = std::move(beforeAnswer)](HWND) { f(); })
                                       : std::function<void(HWND)>()) {}

// The thread starts in the initializer list. thread_ is declared last in the class, so the other
// members are ready before Run() uses them; keep it last.
BoxAnswerer::BoxAnswerer(int button, std::function<void(HWND box)> beforeAnswer)
    : button_(button), beforeAnswer_(std::move(beforeAnswer)), thread_([this] { Run(); }) {}

// Run() sees the flag at its next round, and the join keeps the members alive until the thread is
// done with them.
BoxAnswerer::~BoxAnswerer() {
    stop_ = true;
    thread_.join();
}

std::vector<SeenBox> BoxAnswerer::Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
}

// Looks for new boxes about every 20 ms and answers each window handle once, so a box that is slow
// to close is not pressed again. The box is recorded before it is answered, so Seen() already
// holds it when the call that showed the box returns.
void BoxAnswerer::Run() {
    std::set<HWND> answered;
    while (!stop_) {
        FindBoxes find{GetCurrentProcessId(), {}};
        EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&find));
        for (HWND box : find.boxes) {
            if (answered.count(box)) continue;
            answered.insert(box);
            SeenBox seen;
            seen.Caption = WindowText(box);
            EnumChildWindows(box, CollectControl, reinterpret_cast<LPARAM>(&seen));
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(seen);
            }
            if (beforeAnswer_) beforeAnswer_(box);
            if (button_ == kEscapeKey || button_ == kEnterKey) {
                // The key itself, to the box in front with the keyboard focus.
                SetForegroundWindow(box);
                // SendInput goes to whatever window is in front, so this waits up to 100 times 20
                // ms, 2 seconds, for the box to get there.
                for (int i = 0; i < 100 && GetForegroundWindow() != box; ++i) Sleep(20);
                PressKeys({static_cast<WORD>(button_ == kEscapeKey ? VK_ESCAPE : VK_RETURN)});
            } else if (HWND b = GetDlgItem(box, button_)) {
                // A click on the button, as the box's own dialog sees it.
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), reinterpret_cast<LPARAM>(b));
            }
        }
        Sleep(20);
    }
}

namespace {
void SendKey(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    EXPECT_EQ(SendInput(1, &input, sizeof input), 1u);
}
}  // namespace

void KeyDown(WORD key) { SendKey(key, false); }
void KeyUp(WORD key) { SendKey(key, true); }

void PressKeys(std::initializer_list<WORD> chord) {
    for (const WORD key : chord) KeyDown(key);
    // Releasing in reverse keeps modifiers down around the key: Ctrl and O go Ctrl down, O down, O
    // up, Ctrl up.
    for (auto key = std::rbegin(chord); key != std::rend(chord); ++key) KeyUp(*key);
}

void ClickAt(POINT screen) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input[3]{};
    for (auto& i : input) {
        i.type = INPUT_MOUSE;
        // Absolute mouse positions run from 0 to 65535 across the screen whatever its resolution:
        // with a width of 1920, x = 1919 becomes 65535.
        i.mi.dx = MulDiv(screen.x, 65535, width - 1);
        i.mi.dy = MulDiv(screen.y, 65535, height - 1);
        i.mi.dwFlags = MOUSEEVENTF_ABSOLUTE;
    }
    input[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
    input[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    input[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    // Move, press and release go in one call, so no other input can come between them.
    EXPECT_EQ(SendInput(3, input, sizeof(INPUT)), 3u);
}
