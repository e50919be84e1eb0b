// The print run as a unit of its own: a request in (the sheets with their
// drawings, the ones chosen and the way of printing), the sheets handed one
// after the other to the sheet printer of the request's way, and what happened to each
// reported to an observer as it happens. The run reads no widget; the
// window's buttons and `mulsheet print` both build a request.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/print_sheet.h"
#include "app/print_way.h"
#include "app/run_log.h"

class ISheetPrinter;

// What one print run prints, and how; fixed when it starts.
struct TPrintRequest {
    TPrintWay Way;
    // Every sheet of the list, in list order, each with its drawing. A run
    // through Jw_cad sets a drawing's header print fields for each sheet's
    // copy and leaves them at its last sheet's values (its texts' file-name
    // codes are put back when it ends); the direct way changes nothing.
    std::vector<TPrintSheet> Sheets;
    std::vector<int> Chosen;  // the sheets to print (indices into Sheets), in list order
};

// What the run tells while it goes on. Texts are Shift_JIS.
class IRunObserver {
public:
    virtual ~IRunObserver() = default;
    virtual void Status(std::string_view text) = 0;
    // Sheet `done` of `total` (its list line) is next.
    virtual void Progress(int done, int total, const std::string& line) = 0;
    // Does the user ask the run to stop (ESC held)? Asked before each sheet
    // and while a sheet is waited for.
    virtual bool StopAsked() = 0;
    // Between steps and while waiting: the user's input is served meanwhile.
    virtual void Serve() = 0;
    // A sheet has ended (or was stopped before its turn), for the run log.
    virtual void SheetEnded(const TRunLogEntry& entry) = 0;
};

// How a run ended.
struct TRunReport {
    bool Stopped = false;              // stopped before its last sheet
    std::vector<TSheetResult> Sheets;  // every sheet reached or stopped, in the run's order
    int Failures = 0;                  // sheets not written, not started, or refused by the printer
};

// A drawing of the request's sheets was read in part.
bool ReadInPart(const TPrintRequest& request);

// The question asked before the run: how many sheets, how many findings
// the check has, and a drawing read in part said first.
std::string PrintQuestion(const TPrintRequest& request, int findings);

// Runs the request through the printer: each chosen sheet in turn, logged
// through the observer; a stop asked before a sheet ends the run, its sheets
// and the rest logged as stopped. The last status says how it went.
TRunReport RunPrint(const TPrintRequest& request, ISheetPrinter& printer, IRunObserver& observer);

// The sheets whose key is one of `keys`, in list order.
std::vector<int> SheetsWithKeys(const std::vector<TPrintSheet>& sheets, const std::set<std::string>& keys);

// The retry of a run: `base` printing exactly the sheets that did not print
// in `lastRun` (matched by drawing and key); nullopt when every sheet printed.
std::optional<TPrintRequest> RetryRequest(TPrintRequest base, const std::vector<TSheetResult>& lastRun);
