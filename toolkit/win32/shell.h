// Starting a program through the shell.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <functional>
#include <string>

#include "toolkit/services.h"

class Win32Shell : public IShell {
public:
    // ShellExecuteW(owner's window, verb, file, parameters, folder, show command);
    // every text converted from code page 932. True when the result is > 32.
    bool Execute(const TForm* owner, const std::string& verb, const std::string& file, const std::string& parameters,
                 const std::string& folder, TShowWindow show) override;
    // ExpandEnvironmentStringsW; the text as it is when the result has no
    // code page 932 form.
    std::string ExpandEnvironment(const std::string& text) override;
    // ShellExecuteExW keeping the process handle; waiting wakes for window
    // messages (MsgWaitForMultipleObjects) so the window stays responsive.
    std::unique_ptr<IStartedProgram> Start(const TForm* owner, const std::string& verb, const std::string& file,
                                           const std::string& parameters, const std::string& folder,
                                           TShowWindow show) override;

    // The window of a form (set by the backend); nullptr for an unknown form.
    std::function<HWND(const TForm*)> WindowOf;
};
