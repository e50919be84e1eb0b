// The main window run headless for one command: the drawing given as the
// program's first argument, the work folder standing in for the program's
// folder, and the close sequence at the end.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/main_window.h"
#include "toolkit/headless/backend.h"

struct SessionOptions {
    std::string DrawingArg;                 // as given (UTF-8)
    std::optional<std::string> WorkDirArg;  // --work-dir
    std::optional<HeadlessPrinterCaps> Printer;
    HeadlessDialogMode Dialogs = HeadlessDialogMode::Terminal;
    // The printer of the direct way (print --direct): a CUPS destination
    // (UTF-8; empty: the default one) and the copies.
    std::string PageDestination;
    int PageCopies = 1;
    // Jw_cad's open command for this run only (Shift_JIS), instead of the
    // registry's.
    std::optional<std::string> OpenCommand;
};

// The folder a command works in: --work-dir, else $XDG_STATE_HOME/mulsheet,
// else ~/.local/state/mulsheet; created when missing.
std::filesystem::path WorkFolder(const std::optional<std::string>& arg);

// Ends the command with exit status 2 when the argument names no drawing the
// window would open: missing, another extension, not a drawing file.
void RequireOpenableDrawing(const std::string& arg);

struct ParsedArgs;
// The session of a command taking FILE and --work-dir; the drawing is
// checked with RequireOpenableDrawing.
SessionOptions SessionOptionsFrom(const ParsedArgs& parsed);

class AppSession {
public:
    explicit AppSession(const SessionOptions& options);
    ~AppSession();

    // Start-up as the window is shown; false when no drawing was opened.
    bool Start();
    // True when the drawing was read whole.
    bool ReadWhole() const;
    // Runs the close sequence and saves the registry file.
    void Close();

    HeadlessBackend& Backend() { return *backend_; }
    MainWindow& Form() { return *form_; }

private:
    class OpenCommandOverride;
    std::unique_ptr<HeadlessBackend> backend_;
    std::unique_ptr<OpenCommandOverride> registry_;
    std::unique_ptr<MainWindow> form_;
    bool closed_ = false;
};
