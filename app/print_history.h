// The last print run, kept once: how each of its sheets ended, how many
// failed, how the click that started it ended and the way it printed. The
// retry takes its sheets from here.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/print_way.h"
#include "app/run_log.h"

struct TRunReport;

class TPrintHistory {
public:
    // How the last click of a print button ended.
    enum class TOutcome { NotRun, Refused, Cancelled, Stopped, Finished };

    // A click ended before a run: refused (a check or the printer said why)
    // or cancelled by the user.
    void Ended(TOutcome outcome) { outcome_ = outcome; }
    // A run begins: the last one is forgotten.
    void Began(TWayKind way);
    void Ended(const TRunReport& report);
    // Another drawing was opened: a retry belongs to the drawing whose run
    // failed, so none is offered.
    void DrawingChanged() { retryOffered_ = false; }

    TOutcome Outcome() const { return outcome_; }
    TWayKind Way() const { return way_; }
    // How each sheet of the last run ended, in the run's order.
    const std::vector<TSheetResult>& Sheets() const { return sheets_; }
    // Sheets of the last run that could not be written or started, or that
    // the printer refused.
    int Failures() const { return failures_; }
    // Keys of the sheets of the last run that did not print (not written,
    // not started, refused, or stopped before their turn), while a retry is
    // offered.
    std::set<std::string> FailedKeys() const;
    bool OffersRetry() const { return !FailedKeys().empty(); }

private:
    TOutcome outcome_ = TOutcome::NotRun;
    TWayKind way_ = TWayKind::JwCad;
    std::vector<TSheetResult> sheets_;
    int failures_ = 0;
    bool retryOffered_ = false;
};
