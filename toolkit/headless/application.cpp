/*
 * Serves the program's path, arguments and message processing from values given at construction.
 */
#include "toolkit/headless/application.h"

#include "common/sjis.h"

// Made absolute here, so a later change of the current directory does not move the folder.
HeadlessApplication::HeadlessApplication(std::filesystem::path workFolder, std::vector<std::string> arguments)
    : workFolder_(std::filesystem::absolute(workFolder).lexically_normal()), arguments_(std::move(arguments)) {}

std::filesystem::path HeadlessApplication::ExeName() const { return workFolder_ / "mulsheet"; }

std::vector<std::optional<std::string>> HeadlessApplication::Arguments() const {
    // An argument without a Shift_JIS form stays as nullopt, keeping the others' positions.
    std::vector<std::optional<std::string>> out;
    out.reserve(arguments_.size());
    for (const auto& argument : arguments_) out.push_back(Utf8ToSjis(argument));
    return out;
}

void HeadlessApplication::ProcessMessages() {
    ++ProcessMessagesCalls;
    if (OnProcessMessages) OnProcessMessages();
}
