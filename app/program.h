// The program apart from any window: its folder and what it keeps there
// (the settings file, the run log, the image folder, the print copies), the
// drawings it has loaded and its printing. The window and the command line
// each start one, show and drive it, and close it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/printing.h"
#include "app/settings.h"

class TProgram {
public:
    explicit TProgram(IFileLocks& locks);
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // Start-up, from the program's own file: names its folder and the files
    // there, makes the image folder, and takes the copies' folder. A folder
    // without a Shift_JIS name leaves every name empty, and nothing is read
    // or written beside the program.
    void Start(const std::filesystem::path& exe);

    // The program's folder (Shift_JIS, with its trailing separator), the
    // settings file beside the program, and the log of print runs in the
    // folder; empty when the folder has no Shift_JIS name.
    const std::string& Folder() const { return folder_; }
    const std::string& SettingsFileName() const { return settingsFile_; }
    std::string RunLogName() const;

    TDocuments& Documents() { return documents_; }
    const TDocuments& Documents() const { return documents_; }
    TPrinting& Printing() { return printing_; }
    const TPrinting& Printing() const { return printing_; }

    // How long closing waits for Jw_cads still running before it leaves
    // them, with their copies, to a later start-up.
    static constexpr int kCloseGraceMs = 1000;
    // Closing: Jw_cads still running keep their copies, recorded, for a later
    // start-up; closing waits kCloseGraceMs at most (less when `stop` says
    // so). The note that says how many were left, when any were.
    std::optional<std::string> LeaveCopies(const std::function<bool()>& stop);
    // The images extracted for the drawings go, and the settings are written.
    void Close(const TSettings& settings);

private:
    std::string folder_;
    std::string settingsFile_;
    // Declared before printing: a copy of the loaded drawing is never deleted.
    TDocuments documents_;
    TPrinting printing_;
};
