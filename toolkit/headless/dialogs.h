// The dialogs of the headless backend: scripted answers for tests, a question
// on the terminal, or Yes to every question.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/services.h"
#include "toolkit/widgets.h"

enum class HeadlessDialogMode {
    Scripted,   // OnConfirm and OnOpenDialog answer; without them: No, cancelled
    Terminal,   // the question on the error stream, the answer from the input stream
    AlwaysYes,  // every question answered Yes, no dialog shown
};

class HeadlessDialogs : public IDialogs {
public:
    explicit HeadlessDialogs(HeadlessDialogMode mode = HeadlessDialogMode::Scripted);
    // Terminal mode on other streams than standard input and error.
    HeadlessDialogs(HeadlessDialogMode mode, std::istream& in, std::ostream& out);

    // Terminal: writes the text in UTF-8 and " [y/N] ", reads one line: "y" or
    // "yes" in any case is Yes; anything else and end of input are No.
    bool ConfirmYesNo(const TForm* owner, const std::string& text) override;
    // Kept in Notes; nothing is written, as the window's status texts that
    // say the same already go to the error stream.
    void Inform(const TForm* owner, const std::string& text) override;
    // Scripted: OnOpenDialog's file, when it gives one, becomes dialog.FileName.
    // The other modes show no dialog: cancelled.
    bool ExecuteOpenDialog(const TForm* owner, TOpenDialog& dialog) override;
    // Scripted: OnSaveDialog's file, as for opening.
    bool ExecuteSaveDialog(const TForm* owner, TOpenDialog& dialog) override;
    // Scripted: OnFolderDialog's folder, when it gives one.
    bool ExecuteFolderDialog(const TForm* owner, const std::string& title, std::string& folder,
                             bool& notShiftJis) override;

    HeadlessDialogMode Mode;
    std::function<bool(const std::string& text)> OnConfirm;
    std::function<std::optional<std::string>(const TOpenDialog& dialog)> OnOpenDialog;
    std::function<std::optional<std::string>(const TOpenDialog& dialog)> OnSaveDialog;
    // Scripted, where the dialog takes several files: the files chosen
    // (before OnOpenDialog, which then is not asked).
    std::function<std::optional<std::vector<std::string>>(const TOpenDialog& dialog)> OnOpenFiles;
    // Scripted: the folder chosen, given the one proposed.
    std::function<std::optional<std::string>(const std::string& proposed)> OnFolderDialog;
    // Every confirmation text asked, Shift_JIS.
    std::vector<std::string> Questions;
    // Every note shown, Shift_JIS.
    std::vector<std::string> Notes;

private:
    std::istream& in_;
    std::ostream& out_;
};
