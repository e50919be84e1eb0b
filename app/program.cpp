#include "app/program.h"

#include <system_error>

#include "app/file_names.h"
#include "common/sjis.h"

TProgram::TProgram(IFileLocks& locks) : printing_(locks) {
    printing_.Copies().Protected = [this](const std::string& name) { return documents_.Holds(name); };
}

void TProgram::Start(const std::filesystem::path& exe) {
    folder_.clear();
    settingsFile_.clear();
    if (const auto folder = PathToSjis(exe.parent_path())) {
        folder_ = *folder;
        if (folder_.empty() || (folder_.back() != '\\' && folder_.back() != '/')) folder_ += PathSeparator();
    }
    if (const auto settings = PathToSjis(std::filesystem::path(exe).replace_extension(".dat")))
        settingsFile_ = *settings;
    documents_.SetImageFolder({});
    if (!folder_.empty()) {
        if (const auto images = ToPath(folder_ + "TEMP" + PathSeparator())) {
            documents_.SetImageFolder(*images);
            std::error_code ignored;
            std::filesystem::create_directory(*images, ignored);
        }
    }
    printing_.Copies().SetFolder(folder_);
    printing_.SetLogName(RunLogName());
}

std::string TProgram::RunLogName() const { return folder_.empty() ? std::string() : folder_ + "Mulsheet.log"; }

std::vector<std::string> TProgram::LeaveCopies(int graceMs, const std::function<bool()>& stop) {
    return printing_.Copies().Close(graceMs, stop);
}

void TProgram::Close(const TSettings& settings) {
    documents_.Close();
    if (const auto path = ToPath(settingsFile_); path && !settingsFile_.empty()) WriteSettings(*path, settings);
}
