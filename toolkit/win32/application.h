// The application object on Windows: title, program file, command line and
// the processing of pending messages.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/services.h"

class Win32Application : public IApplication {
public:
    void SetTitle(const std::string& title) override { title_ = title; }
    std::string Title() const override { return title_; }
    // GetModuleFileNameW of the running program (or the override).
    std::filesystem::path ExeName() const override;
    // CommandLineToArgvW(GetCommandLineW()) after the program name, each in
    // Shift_JIS; nullopt for an argument without a Shift_JIS form.
    std::vector<std::optional<std::string>> Arguments() const override;
    // PeekMessageW / IsDialogMessageW / TranslateMessage / DispatchMessageW
    // until the queue is empty. A WM_QUIT met here is posted again for the
    // message loop and ends the processing.
    void ProcessMessages() override;

    // Test hooks: stand in for the program's file and its command line (the
    // whole line, program name first, as GetCommandLineW gives it).
    void OverrideExeName(std::filesystem::path exeName) { exeName_ = std::move(exeName); }
    void OverrideCommandLine(std::wstring commandLine) { commandLine_ = std::move(commandLine); }

    // The window whose dialog keys (Tab, access keys) are handled; set by the
    // backend when it creates the form window.
    HWND DialogWindow = nullptr;

private:
    std::string title_;
    std::optional<std::filesystem::path> exeName_;
    std::optional<std::wstring> commandLine_;
};

// One message through the dialog keys of dialogWindow, else translated and
// dispatched.
void DispatchOneMessage(HWND dialogWindow, MSG& msg);
