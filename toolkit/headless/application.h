// The application object of the headless backend: a work folder stands in
// for the program's folder, and the arguments come from the command line or
// the test.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/services.h"

class HeadlessApplication : public IApplication {
public:
    // arguments are UTF-8 (as a POSIX command line gives them).
    HeadlessApplication(std::filesystem::path workFolder, std::vector<std::string> arguments);

    void SetTitle(const std::string& title) override { title_ = title; }
    std::string Title() const override { return title_; }
    // work folder / "mulsheet": the settings file is then work folder/mulsheet.dat.
    std::filesystem::path ExeName() const override;
    std::vector<std::optional<std::string>> Arguments() const override;
    // There is no message queue: runs OnProcessMessages, when set.
    void ProcessMessages() override;

    const std::filesystem::path& WorkFolder() const { return workFolder_; }

    // Test hook: what "arrives" while the program processes messages, for
    // example a click during a print run.
    std::function<void()> OnProcessMessages;
    int ProcessMessagesCalls = 0;

private:
    std::filesystem::path workFolder_;
    std::vector<std::string> arguments_;
    std::string title_;
};
