// What `list` and `print` run on: the program as the window runs it, without
// the window.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/jwcad_registry.h"
#include "app/print_run.h"
#include "app/program.h"
#include "app/settings.h"
#include "toolkit/headless/backend.h"

struct SessionOptions {
    std::string DrawingArg;  // as given (UTF-8)
    // Further drawings of the set, after the first (as given).
    std::vector<std::string> MoreDrawingArgs;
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
// The session of a command taking FILE... and --work-dir; each drawing is
// checked with RequireOpenableDrawing.
SessionOptions SessionOptionsFrom(const ParsedArgs& parsed);

// The program run for one command without its window: the headless
// services, the work folder standing in for the program's folder, its
// settings, the drawing given as the program's first argument opened as the
// window opens it (its statuses on standard error), and the close sequence
// at the end.
class AppSession {
public:
    explicit AppSession(const SessionOptions& options);
    ~AppSession();

    // Start-up as the window starts; false when no drawing was opened.
    bool Start();
    // True when every drawing was read whole.
    bool ReadWhole() const;
    // The close sequence as the window closes, and the registry file saved.
    void Close();

    HeadlessBackend& Backend() { return *backend_; }
    TProgram& Program() { return *program_; }
    // The drawing opened first; null when none was.
    const std::shared_ptr<TDocument>& Drawing() const { return program_->Documents().Current(); }
    // Every drawing opened, in the order given.
    const TDocuments& Drawings() const { return program_->Documents(); }
    // The request the window makes of its settings and the drawings opened,
    // every sheet chosen.
    TPrintRequest PrintRequest() const;
    // Checks, asks and runs the request as the window does.
    void Print(const TPrintRequest& request);

private:
    class OpenCommandOverride;
    class PrintView;
    void Status(std::string_view text) const;
    TServices Services();
    std::unique_ptr<HeadlessBackend> backend_;
    std::unique_ptr<OpenCommandOverride> registry_;
    std::unique_ptr<TProgram> program_;
    TSettings settings_;
    TRecentFiles recentFiles_{};
    std::vector<std::string> moreDrawings_;
    bool closed_ = false;
};
