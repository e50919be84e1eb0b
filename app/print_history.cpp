/*
 * Remembers how the last print run went, so that a retry can pick its failed sheets.
 */
#include "app/print_history.h"

#include "app/print_run.h"

void TPrintHistory::Began(TWayKind way) {
    way_ = way;
    sheets_.clear();
    failures_ = 0;
    retryOffered_ = false;
    // A report changes this only when the run was stopped.
    outcome_ = TOutcome::Finished;
}

void TPrintHistory::Ended(const TRunReport& report) {
    sheets_ = report.Sheets;
    failures_ = report.Failures;
    retryOffered_ = true;
    if (report.Stopped) outcome_ = TOutcome::Stopped;
}

std::set<std::string> TPrintHistory::FailedKeys() const {
    return retryOffered_ ? ::FailedKeys(sheets_) : std::set<std::string>{};
}
