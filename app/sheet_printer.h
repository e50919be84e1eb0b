// One way of printing, as the print run sees it: the run decides which sheet
// comes when, the sheet printer does the work of one sheet and says how it
// ended. One implementation per way (TPrintWay makes it).
#pragma once

#include <optional>
#include <string>

#include "app/print_sheet.h"
#include "app/run_log.h"

struct TPrintRequest;
class IRunObserver;

// A sheet of the run.
struct TRunSheet {
    int Index = 0;  // its place in the request's Sheets
    const TPrintSheet& Sheet;
    const std::string& Key() const { return Sheet.Key(); }
};

// How one sheet ended.
struct TSheetPrinted {
    TSheetOutcome Outcome = TSheetOutcome::Started;
    std::string Copy{};  // the file the sheet was printed from (full path); empty when none
    double SecondsWaited = 0.0;
    std::string Note{};      // for the log; for a sheet not started, the program tried
    bool StopAsked = false;  // a stop was asked while it printed: no further sheet
};

// What became of the sheets reported sent once the run has ended.
struct TRunEnded {
    // Set when they did not reach paper after all: Refused (the printer
    // refused the job; Reason says why) or Stopped (the job was dropped).
    std::optional<TSheetOutcome> SentBecame{};
    std::string Reason{};
};

class ISheetPrinter {
public:
    virtual ~ISheetPrinter() = default;
    // Before the user is asked: takes what a run needs. The status text that
    // says why this way cannot print now, or nullopt.
    virtual std::optional<std::string> Prepare() = 0;
    // The user said no: lets go of what Prepare took.
    virtual void Abandon() = 0;
    // A run begins; the request lives until End.
    virtual void Begin(const TPrintRequest& request) = 0;
    // One sheet; nullopt when it is passed over, unlogged.
    virtual std::optional<TSheetPrinted> PrintSheet(const TRunSheet& sheet, IRunObserver& observer) = 0;
    // The run has ended, `stopped` before its last sheet: what it printed
    // goes out (or is dropped), and what it changed only for the run (the
    // copies' texts) is put back.
    virtual TRunEnded End(bool stopped) = 0;
};
