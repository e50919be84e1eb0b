/*
 * Reads the product version from the running program's own version resource and writes it out when
 * the command line asks for it. A version that cannot be read still gives an answer, with a
 * placeholder text.
 */
#include "toolkit/win32/version.h"

#include <shellapi.h>

#include <vector>

std::optional<std::wstring> ProgramVersion() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off.
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) return std::nullopt;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data())) return std::nullopt;
    struct Translation {
        WORD Language, CodePage;
    }* translations = nullptr;
    UINT bytes = 0;
    // The pointer returned leads into `data`, so it is not freed and is valid only while `data`
    // lives.
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &bytes) ||
        bytes < sizeof(Translation))
        return std::nullopt;
    wchar_t key[64];
    // The strings are filed under language and code page in hex: 0x0409 and 0x04B0 give
    // "040904b0". Only the first translation is tried.
    swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\ProductVersion", translations[0].Language,
             translations[0].CodePage);
    wchar_t* text = nullptr;
    UINT chars = 0;
    if (!VerQueryValueW(data.data(), key, reinterpret_cast<void**>(&text), &chars) || chars == 0) return std::nullopt;
    // Copied because `data` ends with the function; the count can include the terminating zero,
    // which is stripped.
    std::wstring version(text, chars);
    while (!version.empty() && version.back() == L'\0') version.pop_back();
    return version;
}

bool AnswerVersionQuery(const wchar_t* commandLine) {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(commandLine, &count);
    if (!argv) return false;
    // Only the first argument counts, matched exactly and with case.
    const bool asked = count >= 2 && (wcscmp(argv[1], L"--version") == 0 || wcscmp(argv[1], L"-V") == 0);
    LocalFree(argv);
    if (!asked) return false;

    // A program of the Windows subsystem has no console of its own: write
    // where it was started from.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    // An output handle that already exists, such as a redirection to a file, is kept; the parent's
    // console is attached only without one.
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        if (AttachConsole(ATTACH_PARENT_PROCESS)) out = GetStdHandle(STD_OUTPUT_HANDLE);
    }
    const std::string line = "Mulsheet " + WideToSjisLossy(ProgramVersion().value_or(L"(unknown)")) + "\r\n";
    DWORD written = 0;
    if (out && out != INVALID_HANDLE_VALUE)
        WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return true;
}
