// A stand-in for Jw_cad: appends how it was started to the log file named by
// the environment variable MULSHEET_STANDIN_LOG, waits as long as
// MULSHEET_STANDIN_WAIT_MS says (milliseconds; "never": until it is killed;
// unset: not at all), opens the file its last argument names, as Jw_cad
// opens the drawing it prints, appends that it ends, then exits. Records are
// lines of UTF-8, tab-separated:
//   start: <command line as GetCommandLineW gives it> TAB <working folder>
//          TAB <process id> TAB <time>
//   end:   (empty) TAB end TAB <process id> TAB <time> TAB read|missing
// Times are the system time in 100 ns units (one clock for every process).
// A command line is never empty, so an end record cannot pass for a start.
// Several copies may run at once: each waits for the file to itself.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00  // GetSystemTimePreciseAsFileTime
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Environment(const wchar_t* name) {
    const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), n));
    return value;
}

std::wstring CurrentFolder() {
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(n, L'\0');
    folder.resize(GetCurrentDirectoryW(n, folder.data()));
    return folder;
}

std::string Now() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return std::to_string((static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

// Appends one record; false when the file could not be written.
bool Append(const std::wstring& log, const std::string& record) {
    // Exclusive access: retry while another copy holds the file (up to 10 s).
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        file = CreateFileW(log.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) break;
        Sleep(10);
    }
    if (file == INVALID_HANDLE_VALUE) return false;
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == record.size();
}

// Could the file of the last argument be opened for reading?
bool ReadsItsFile() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return false;
    bool read = false;
    if (count > 1) {
        const HANDLE file = CreateFileW(arguments[count - 1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            read = true;
            CloseHandle(file);
        }
    }
    LocalFree(arguments);
    return read;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring log = Environment(L"MULSHEET_STANDIN_LOG");
    if (log.empty()) return 2;
    const std::string id = std::to_string(GetCurrentProcessId());
    if (!Append(log, ToUtf8(GetCommandLineW()) + "\t" + ToUtf8(CurrentFolder()) + "\t" + id + "\t" + Now() + "\n"))
        return 1;

    const std::wstring wait = Environment(L"MULSHEET_STANDIN_WAIT_MS");
    if (wait == L"never") {
        for (;;) Sleep(INFINITE);
    }
    if (!wait.empty()) Sleep(static_cast<DWORD>(std::wcstoul(wait.c_str(), nullptr, 10)));
    const char* file = ReadsItsFile() ? "read" : "missing";
    return Append(log, "\tend\t" + id + "\t" + Now() + "\t" + file + "\n") ? 0 : 1;
}
