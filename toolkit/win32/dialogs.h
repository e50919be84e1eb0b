// The confirmation box and the common open dialog.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <commctrl.h>

#include <functional>
#include <string>

#include "toolkit/services.h"

class Win32Dialogs : public IDialogs {
public:
    explicit Win32Dialogs(IApplication& application) : application_(application) {}

    // A task dialog over the owner's window: the application title, the
    // question icon, the text, Yes (the default) and No. ESC and the close
    // box cancel it, read as No, as is a dialog that cannot be shown (it
    // needs Common Controls 6, which the manifest asks for). True for Yes.
    bool ConfirmYesNo(const TForm* owner, const std::string& text) override;
    // A task dialog with the information icon and OK.
    void Inform(const TForm* owner, const std::string& text) override;
    // GetOpenFileNameW with the dialog's filter ("a|b|c|d" becomes
    // "a\0b\0c\0d\0\0"), default extension without its dot, initial folder,
    // proposed name and the options as OFN_ flags (always OFN_EXPLORER).
    bool ExecuteOpenDialog(const TForm* owner, TOpenDialog& dialog) override;
    // GetSaveFileNameW with the same settings (OFN_OVERWRITEPROMPT when asked).
    bool ExecuteSaveDialog(const TForm* owner, TOpenDialog& dialog) override;
    // SHBrowseForFolderW for folders of the file system (the new dialog
    // style, which can make a folder), starting at the folder proposed.
    bool ExecuteFolderDialog(const TForm* owner, const std::string& title, std::string& folder,
                             bool& notShiftJis) override;

    // The window of a form (set by the backend); nullptr for an unknown form.
    std::function<HWND(const TForm*)> WindowOf;

    // The filter in the dialog's form: pairs separated by zeros, two zeros at
    // the end.
    static std::wstring FilterText(const std::string& filter);

private:
    // A task dialog over the owner with these buttons and icon; the button
    // pressed (IDCANCEL when cancelled or when it could not be shown).
    int ShowTaskDialog(const TForm* owner, const std::string& text, TASKDIALOG_COMMON_BUTTON_FLAGS buttons,
                       LPCWSTR icon, int defaultButton);
    bool ExecuteFileDialog(const TForm* owner, TOpenDialog& dialog, bool save);
    IApplication& application_;
};
