// The log of print runs beside the program (Mulsheet.log): one line per
// sheet of every run, UTF-8, tab-separated, under a header line. It is
// capped at about a megabyte, oldest lines going first, and a log that
// cannot be written never stops a run. A person may have opened and saved it
// in an editor: it is read whatever its line ends, with or without its
// header, and a record never joins a last line left without its line end.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

enum class TSheetOutcome {
    Started,     // Jw_cad was started on the copy (and, printing in order, ended)
    NotWritten,  // no copy could be written, so nothing was started
    NotStarted,  // the copy was written, Jw_cad could not be started
    Stopped,     // ESC stopped the run before this sheet
    TimedOut,    // printing in order: Jw_cad had not ended within the limit and was left running
    Sent,        // printing directly: the sheet's page went to the printer in the run's job
    Refused,     // printing directly: the printer refused the job, or the page could not be drawn
};

// One sheet of a run. Texts are Shift_JIS; the log holds them in UTF-8.
struct TRunLogEntry {
    std::string RunTime;  // when the run started, "YYYY-MM-DD HH:MM:SS.mmm", local time
    std::string Drawing;  // full path of the drawing
    std::string Key;      // the sheet's key
    std::string Copy;     // the copy's file name, without its folder; may be empty
    TSheetOutcome Outcome = TSheetOutcome::Started;
    double SecondsWaited = 0.0;
    // What else the log should say of this sheet, such as the program that
    // could not be started; a seventh column, written only when not empty.
    std::string Note{};
};

// How one sheet of a run ended. A sheet is its drawing's and its key.
struct TSheetResult {
    std::string Key;  // Shift_JIS
    TSheetOutcome Outcome = TSheetOutcome::Started;
    std::string Drawing{};  // the drawing's path as it was opened (Shift_JIS)
    bool operator==(const TSheetResult&) const = default;
};

// The word the log writes for an outcome.
std::string_view OutcomeWord(TSheetOutcome outcome);
// Did the sheet fail to print (so that a retry should print it again)? A
// Jw_cad left running after the wait limit was started and may still print:
// not a failure; a page sent to the printer is printed, a refused one not.
bool OutcomeFailed(TSheetOutcome outcome);

// The local time now, as RunTime holds it.
std::string RunTimeNow();

constexpr uintmax_t kRunLogCapBytes = 1024 * 1024;

// Appends one line; false when the log could not be written.
bool AppendRunLog(const std::filesystem::path& log, const TRunLogEntry& entry, uintmax_t capBytes = kRunLogCapBytes);

// The keys of the sheets that failed among these.
std::set<std::string> FailedKeys(const std::vector<TSheetResult>& sheets);

// The sheets of the last run of that drawing that the log holds, in the
// log's order; empty when there is none. Lines whose outcome the log does not
// know are left out.
std::vector<TSheetResult> LastRunOfDrawing(const std::filesystem::path& log, const std::string& drawing);
// The keys (Shift_JIS) that failed in the last run of that drawing that the
// log holds; empty when there is none or nothing failed.
std::set<std::string> FailedKeysOfLastRun(const std::filesystem::path& log, const std::string& drawing);
