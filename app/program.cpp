/*
 * Ties the loaded drawings, the printing and the files beside the program together. Start must run
 * first: it sets the names that the copies, the run log and Close work with.
 */
#include "app/program.h"

#include <system_error>

#include "app/file_names.h"
#include "app/texts.h"
#include "common/sjis.h"

TProgram::TProgram(IFileLocks& locks) : printing_(locks) {
    // The callback holds this, so a TProgram must stay where it was built.
    printing_.Copies().Protected = [this](const std::string& name) { return documents_.Holds(name); };
}

void TProgram::Start(const std::filesystem::path& exe) {
    folder_.clear();
    settingsFile_.clear();
    if (const auto folder = PathToSjis(exe.parent_path())) {
        folder_ = folder->empty() ? std::string(1, PathSeparator()) : WithTrailingSeparator(*folder);
    }
    // Converted apart from the folder: a program file name without a Shift_JIS form leaves just
    // the settings unnamed.
    if (const auto settings = PathToSjis(std::filesystem::path(exe).replace_extension(".dat")))
        settingsFile_ = *settings;
    documents_.SetImageFolder({});
    if (!folder_.empty()) {
        if (const auto images = ToPath(folder_ + "TEMP" + PathSeparator())) {
            documents_.SetImageFolder(*images);
            // The error code keeps a folder that cannot be made from throwing and ending the
            // start-up.
            std::error_code ignored;
            std::filesystem::create_directory(*images, ignored);
        }
    }
    printing_.Copies().SetFolder(folder_);
    printing_.SetLogName(RunLogName());
}

std::string TProgram::RunLogName() const { return folder_.empty() ? std::string() : folder_ + "Mulsheet.log"; }

std::optional<std::string> TProgram::LeaveCopies(const std::function<bool()>& stop) {
    const auto kept = printing_.Copies().Close(kCloseGraceMs, stop);
    if (kept.empty()) return std::nullopt;
    return std::string(Texts::CopiesKeptBegin) + std::to_string(kept.size()) + std::string(Texts::CopiesKeptEnd);
}

void TProgram::Close(const TSettings& settings) {
    documents_.Close();
    // The name is tested as well as its conversion, so an empty one writes nothing.
    if (const auto path = ToPath(settingsFile_); path && !settingsFile_.empty()) WriteSettings(*path, settings);
}
