/*
 * Answers the program's dialogs without a window. Each confirmation is recorded in Questions, then
 * Mode decides whether a callback, a fixed Yes or a line from the input stream answers it. File
 * and folder dialogs are answered by callbacks in Scripted mode; in other cases they report a
 * cancel and leave the caller's choice unchanged.
 */
#include "toolkit/headless/dialogs.h"

#include <iostream>

#include "common/sjis.h"

HeadlessDialogs::HeadlessDialogs(HeadlessDialogMode mode) : HeadlessDialogs(mode, std::cin, std::cerr) {}

HeadlessDialogs::HeadlessDialogs(HeadlessDialogMode mode, std::istream& in, std::ostream& out)
    : Mode(mode), in_(in), out_(out) {}

void HeadlessDialogs::Inform(const TForm*, const std::string& text) { Notes.push_back(text); }

bool HeadlessDialogs::ConfirmYesNo(const TForm*, const std::string& text) {
    Questions.push_back(text);
    switch (Mode) {
        // An unset callback means No; calling an empty std::function would throw.
        case HeadlessDialogMode::Scripted: return OnConfirm && OnConfirm(text);
        case HeadlessDialogMode::AlwaysYes: return true;
        case HeadlessDialogMode::Terminal: break;
    }
    out_ << SjisToUtf8Lossy(text) << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(in_, answer)) return false;
    // Also strips the carriage return of a CRLF line: " YES\r" becomes "YES" here and "yes" below.
    // A blank line ends up empty, which is No.
    const auto first = answer.find_first_not_of(" \t\r");
    const auto last = answer.find_last_not_of(" \t\r");
    answer = first == std::string::npos ? std::string() : answer.substr(first, last - first + 1);
    for (char& c : answer)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return answer == "y" || answer == "yes";
}

namespace {
bool Scripted(HeadlessDialogMode mode, const std::function<std::optional<std::string>(const TOpenDialog&)>& script,
              TOpenDialog& dialog) {
    if (mode != HeadlessDialogMode::Scripted || !script) return false;
    auto chosen = script(dialog);
    if (!chosen) return false;
    dialog.FileName = std::move(*chosen);
    // Files is set along with FileName, so readers of either see the same choice.
    dialog.Files = {dialog.FileName};
    return true;
}
}  // namespace

bool HeadlessDialogs::ExecuteOpenDialog(const TForm*, TOpenDialog& dialog) {
    if (Mode == HeadlessDialogMode::Scripted && OnOpenFiles && dialog.Options.AllowMultiSelect) {
        auto chosen = OnOpenFiles(dialog);
        // This answer is final: nullopt or an empty list cancels without asking OnOpenDialog, and
        // front() below needs at least one file.
        if (!chosen || chosen->empty()) return false;
        dialog.Files = std::move(*chosen);
        dialog.FileName = dialog.Files.front();
        return true;
    }
    return Scripted(Mode, OnOpenDialog, dialog);
}

bool HeadlessDialogs::ExecuteFolderDialog(const TForm*, const std::string&, std::string& folder, bool& notShiftJis) {
    // Cleared before any return, so a cancel leaves no stale flag.
    notShiftJis = false;
    if (Mode != HeadlessDialogMode::Scripted || !OnFolderDialog) return false;
    auto chosen = OnFolderDialog(folder);
    if (!chosen) return false;
    folder = std::move(*chosen);
    return true;
}

bool HeadlessDialogs::ExecuteSaveDialog(const TForm*, TOpenDialog& dialog) {
    return Scripted(Mode, OnSaveDialog, dialog);
}
