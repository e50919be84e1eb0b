#include "toolkit/win32/dialogs.h"

#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <cwchar>
#include <vector>

#include "toolkit/widgets.h"

namespace {

// ESC reaches a dialog as the command IDCANCEL. A task dialog without a
// Cancel button may drop it (Wine's does, whatever TDF_ALLOW_DIALOG_CANCELLATION
// says); closing the dialog instead cancels it in every implementation.
LRESULT CALLBACK CancelOnEscape(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, CancelOnEscape, 0);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

HRESULT CALLBACK OnTaskDialogEvent(HWND hwnd, UINT notification, WPARAM, LPARAM, LONG_PTR) {
    if (notification == TDN_CREATED) SetWindowSubclass(hwnd, CancelOnEscape, 0, 0);
    return S_OK;
}

}  // namespace

int Win32Dialogs::ShowTaskDialog(const TForm* owner, const std::string& text, TASKDIALOG_COMMON_BUTTON_FLAGS buttons,
                                 LPCWSTR icon, int defaultButton) {
    const std::wstring wideText = SjisToWideLossy(text);
    const std::wstring caption = SjisToWideLossy(application_.Title());
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.hwndParent = WindowOf ? WindowOf(owner) : nullptr;
    // ESC and the close box cancel.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_USE_HICON_MAIN | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.dwCommonButtons = buttons;
    config.pszWindowTitle = caption.c_str();
    config.hMainIcon = LoadIconW(nullptr, icon);
    config.pszContent = wideText.c_str();
    config.nDefaultButton = defaultButton;
    config.pfCallback = OnTaskDialogEvent;
    int pressed = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return IDCANCEL;
    return pressed;
}

bool Win32Dialogs::ConfirmYesNo(const TForm* owner, const std::string& text) {
    // Cancelling answers No.
    return ShowTaskDialog(owner, text, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, IDI_QUESTION, IDYES) == IDYES;
}

void Win32Dialogs::Inform(const TForm* owner, const std::string& text) {
    ShowTaskDialog(owner, text, TDCBF_OK_BUTTON, IDI_INFORMATION, IDOK);
}

std::wstring Win32Dialogs::FilterText(const std::string& filter) {
    std::wstring text = SjisToWideLossy(filter);
    for (wchar_t& c : text)
        if (c == L'|') c = L'\0';
    text += L'\0';  // the closing pair of zeros (with the string's own)
    return text;
}

bool Win32Dialogs::ExecuteOpenDialog(const TForm* owner, TOpenDialog& dialog) {
    return ExecuteFileDialog(owner, dialog, false);
}

namespace {
// The dialog starts at the folder proposed, once it has made its controls.
int CALLBACK StartAtFolder(HWND hwnd, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED && data) SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}
}  // namespace

bool Win32Dialogs::ExecuteFolderDialog(const TForm* owner, const std::string& title, std::string& folder,
                                       bool& notShiftJis) {
    notShiftJis = false;
    // The new dialog style needs COM on this thread; one initialisation per
    // call, undone at its end.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring caption = SjisToWideLossy(title);
    const std::wstring start = SjisToWideLossy(folder);
    BROWSEINFOW info{};
    info.hwndOwner = WindowOf ? WindowOf(owner) : nullptr;
    info.lpszTitle = caption.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = StartAtFolder;
    info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    bool ok = false;
    if (chosen) {
        std::vector<wchar_t> path(32768, L'\0');
        if (SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT)) {
            if (const auto sjis = WideToSjis(path.data())) {
                folder = *sjis;
                ok = true;
            } else {
                notShiftJis = true;
            }
        }
        CoTaskMemFree(chosen);
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return ok;
}

bool Win32Dialogs::ExecuteSaveDialog(const TForm* owner, TOpenDialog& dialog) {
    return ExecuteFileDialog(owner, dialog, true);
}

bool Win32Dialogs::ExecuteFileDialog(const TForm* owner, TOpenDialog& dialog, bool save) {
    dialog.ChosenNameNotShiftJis = false;
    const std::wstring filter = FilterText(dialog.Filter);
    std::wstring defaultExt = SjisToWideLossy(dialog.DefaultExt);
    if (!defaultExt.empty() && defaultExt.front() == L'.') defaultExt.erase(0, 1);
    const std::wstring initialDir = SjisToWideLossy(dialog.InitialDir);
    // Room for a long path; the proposed name goes in first.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring proposed = SjisToWideLossy(dialog.FileName);
    if (proposed.size() < file.size()) proposed.copy(file.data(), proposed.size());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = WindowOf ? WindowOf(owner) : nullptr;
    ofn.lpstrFilter = filter.size() > 1 ? filter.c_str() : nullptr;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    // The program's current folder stays where it was: the chosen folder
    // must not be held (nor relative names change meaning) after the dialog.
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (dialog.Options.HideReadOnly) ofn.Flags |= OFN_HIDEREADONLY;
    if (dialog.Options.PathMustExist) ofn.Flags |= OFN_PATHMUSTEXIST;
    if (dialog.Options.FileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
    if (dialog.Options.EnableSizing) ofn.Flags |= OFN_ENABLESIZING;
    if (dialog.Options.OverwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
    const bool several = !save && dialog.Options.AllowMultiSelect;
    if (several) ofn.Flags |= OFN_ALLOWMULTISELECT;
    if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return false;

    // Several files come as the folder, then each name, each ended by a
    // NUL and the whole by a second one; one file comes as its full path.
    std::vector<std::wstring> names;
    const wchar_t* at = file.data();
    const wchar_t* const end = file.data() + file.size();
    const std::wstring first(at);
    names.push_back(first);
    // A second string after the first: the first is the folder.
    if (several && first.size() + 1 < file.size() && file[first.size() + 1] != L'\0') {
        names.clear();
        for (at += first.size() + 1; at < end && *at; at += std::wcslen(at) + 1) {
            std::wstring path = first;
            if (!path.empty() && path.back() != L'\\') path += L'\\';
            names.push_back(path + at);
        }
        if (names.empty()) names.push_back(first);
    }
    dialog.Files.clear();
    for (const auto& name : names) {
        const auto chosen = WideToSjis(name.c_str());
        if (!chosen) {
            dialog.ChosenNameNotShiftJis = true;
            return false;
        }
        dialog.Files.push_back(*chosen);
    }
    dialog.FileName = dialog.Files.front();
    return true;
}
