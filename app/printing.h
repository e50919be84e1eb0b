// Printing as the program does it, apart from any window: a request checked,
// its way's printer prepared, the user asked, the run made and logged, and
// what it leaves kept (the last run's outcomes for the retry; the copies and
// the Jw_cads started on them until those end). The window and the command
// line each show and ask through a view of their own.
#pragma once

#include <string>
#include <string_view>

#include "app/print_copies.h"
#include "app/print_history.h"
#include "app/print_run.h"
#include "app/print_way.h"

// What a print shows and asks. Texts are Shift_JIS.
class IPrintView {
public:
    virtual ~IPrintView() = default;
    virtual void Status(std::string_view text) = 0;
    // The status of the sheet that is next, shown at once (not at the next
    // moment the view is served).
    virtual void Progress(std::string_view text) = 0;
    // Does the user ask the run to stop (ESC held)?
    virtual bool StopAsked() = 0;
    // The user's input is served meanwhile.
    virtual void Serve() = 0;
    // The option the user must mend is shown to them.
    virtual void FocusOption(TWayOption option) = 0;
    // The controls that start a run or change what it prints, usable or not
    // (not from the print dialog to the run's end).
    virtual void EnableControls(bool enabled) = 0;
    // The print dialog chose the printer and paper: what is shown follows.
    virtual void PrinterChosen() = 0;
    // What the check found on the paper shown, counted.
    virtual int Findings() = 0;
    virtual bool Confirm(const std::string& question) = 0;
};

class TPrinting {
public:
    explicit TPrinting(IFileLocks& locks) : copies_(locks) {}

    // The log of runs (Shift_JIS; empty: runs are not logged).
    void SetLogName(std::string name) { logName_ = std::move(name); }
    const std::string& LogName() const { return logName_; }

    TPrintCopies& Copies() { return copies_; }
    const TPrintCopies& Copies() const { return copies_; }
    TPrintHistory& History() { return history_; }
    const TPrintHistory& History() const { return history_; }
    // A run goes on.
    bool Busy() const { return busy_; }

    // Checks the request, prepares its way's printer (the print dialog, for
    // a printer), asks, and runs it. True when it ran.
    bool Print(const TPrintRequest& request, const TPrintingServices& services, IPrintView& view);

private:
    class TReporter;
    TPrintCopies copies_;
    TPrintHistory history_;
    std::string logName_;
    bool busy_ = false;
};
