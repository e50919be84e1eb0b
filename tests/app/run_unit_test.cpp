// The print run on its own: a fake sheet printer and an observer that
// records what the run tells.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/print_run.h"
#include "app/sheet_printer.h"
#include "app/texts.h"
#include "drawing/jwwunit.h"
#include "sheets/sheet_line.h"

namespace {

// Makes a string of a text constant, so that the parts of a message can be joined with +.
std::string T(std::string_view text) { return std::string(text); }

// Prints each sheet as its key says; a key without an entry prints.
class FakePrinter : public ISheetPrinter {
public:
    // Three answers are possible: no entry prints the sheet, an entry with a value gives that
    // result, and an entry without a value stands for a line that is no sheet.
    std::map<std::string, std::optional<TSheetPrinted>> Results;
    // The order of calls, with the key standing for each sheet printed. Prepare and Abandon leave
    // no trace here.
    std::vector<std::string> Calls;

    std::optional<std::string> Prepare() override { return std::nullopt; }
    void Abandon() override {}
    void Begin(const TPrintRequest&) override { Calls.push_back("begin"); }
    std::optional<TSheetPrinted> PrintSheet(const TRunSheet& sheet, IRunObserver&) override {
        Calls.push_back(sheet.Key());
        const auto found = Results.find(sheet.Key());
        if (found != Results.end()) return found->second;
        // The outcome is left at its default, which the tests expect to be Started. The copy has a
        // folder in its path so that the log entry can be seen to drop it.
        return TSheetPrinted{.Copy = "/work/Z" + sheet.Key() + ".JWW"};
    }
    TRunEnded End(bool) override {
        Calls.push_back("end");
        return {};
    }
};

class Recorder : public IRunObserver {
public:
    std::vector<std::string> Statuses, Steps;  // status texts; progress as "done/total line"
    std::vector<TRunLogEntry> Ended;
    // Asked before each sheet: the number of the ask, from 1.
    std::function<bool(int)> Stop = [](int) { return false; };
    // Raised before the question is passed on, so the first ask is number 1. A test can thus stop
    // the run at a chosen point.
    int asks = 0;

    // Copied into a string, since the view need not outlive the call.
    void Status(std::string_view text) override { Statuses.emplace_back(text); }
    void Progress(int done, int total, const std::string& line) override {
        Steps.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + line);
    }
    bool StopAsked() override { return Stop(++asks); }
    void Serve() override {}
    void SheetEnded(const TRunLogEntry& entry) override { Ended.push_back(entry); }

    // Reduces the entries to key and outcome, the two things most tests compare; the time of a run
    // cannot be known beforehand.
    std::vector<std::pair<std::string, TSheetOutcome>> Outcomes() const {
        std::vector<std::pair<std::string, TSheetOutcome>> outcomes;
        for (const auto& e : Ended) outcomes.emplace_back(e.Key, e.Outcome);
        return outcomes;
    }
};

const std::string kDrawing = "/drawings/d.jww";

// A sheet of the drawing as its list line reads.
TPrintSheet SheetOf(const std::shared_ptr<TDocument>& drawing, const std::string& line) {
    // Builds the sheet as a scan would, from its list line alone: "1:100%" has the key "1". The
    // line must be a valid one, as the parse result is used unchecked.
    sheets::ScannedSheet scanned;
    scanned.sheet = *sheets::ParseSheetLine(line);
    scanned.key = sheets::SheetKeyOf(line);
    return {drawing, scanned};
}

TPrintRequest ThreeSheets(std::vector<int> chosen) {
    // Static, so requests from separate calls share one document.
    static const auto drawing = [] {
        auto document = std::make_shared<TDocument>();
        document->Loaded.Path = kDrawing;
        return document;
    }();
    TPrintRequest request;
    // All three sheets are listed whatever is chosen. The choice holds positions in this list from
    // 0, so {0, 2} means the keys 1 and 3.
    for (const char* line : {"1:100%", "2:100%", "3:100%"}) request.Sheets.push_back(SheetOf(drawing, line));
    request.Chosen = std::move(chosen);
    return request;
}

using O = TSheetOutcome;

// A sheet that could not be written does not end the run. It is logged and counted like the
// others, and the last status tells the number of failures.
TEST(PrintRunUnit, EachChosenSheetInTurnCountedAndLogged) {
    FakePrinter printer;
    printer.Results["3"] = TSheetPrinted{.Outcome = O::NotWritten, .Copy = "/work/Z3.JWW"};
    Recorder seen;
    const auto request = ThreeSheets({0, 2});
    const TRunReport report = RunPrint(request, printer, seen);

    EXPECT_EQ(printer.Calls, (std::vector<std::string>{"begin", "1", "3", "end"}));
    // Progress counts the chosen sheets and not the listed ones: the third sheet is 2 of 2.
    EXPECT_EQ(seen.Steps,
              (std::vector<std::string>{"1/2 " + request.Sheets[0].Line(), "2/2 " + request.Sheets[2].Line()}));
    EXPECT_EQ(seen.Outcomes(), (std::vector<std::pair<std::string, O>>{{"1", O::Started}, {"3", O::NotWritten}}));
    // One run: one time; the drawing's path; the copy's name without its folder.
    ASSERT_EQ(seen.Ended.size(), 2u);
    // One time for both records is what lets the log tell which records form a run.
    EXPECT_EQ(seen.Ended[0].RunTime, seen.Ended[1].RunTime);
    EXPECT_EQ(seen.Ended[0].Drawing, "/drawings/d.jww");
    EXPECT_EQ(seen.Ended[1].Copy, "Z3.JWW");
    EXPECT_FALSE(report.Stopped);
    EXPECT_EQ(report.Failures, 1);
    EXPECT_EQ(report.Sheets,
              (std::vector<TSheetResult>{{"1", O::Started, kDrawing}, {"3", O::NotWritten, kDrawing}}));
    EXPECT_EQ(seen.Statuses.back(), T(Texts::SheetsFailedBegin) + "1" + T(Texts::SheetsFailedEnd));
}

// However the stop is asked for, the printer's End is still called, so it can finish what it
// began.
TEST(PrintRunUnit, AStopEndsTheRunBeforeTheNextSheet) {
    struct Case {
        const char* what;
        std::function<bool(int)> stop;  // the observer's answer to each ask
        bool stopWhilePrintingFirst;    // the first sheet's printer says a stop was asked
        std::vector<std::string> calls;
        // The progress of a sheet is told before the observer is asked. A stop at the second ask
        // therefore leaves "2/3" as the last step, although sheet 2 never reaches the printer.
        std::vector<std::string> progress;
    } cases[] = {
        {"asked before the second sheet",
         [](int ask) { return ask == 2; },
         false,
         {"begin", "1", "end"},
         {"1/3", "2/3"}},
        {"asked while the first was waited for",
         [](int) { return false; },
         true,
         {"begin", "1", "end"},
         {"1/3", "2/3"}},
        {"asked before the first sheet", [](int) { return true; }, false, {"begin", "end"}, {"1/3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrinter printer;
        // The stop comes back with the result of a sheet that did print, so sheet 1 keeps its
        // outcome Started and only those after it are stopped.
        if (c.stopWhilePrintingFirst) printer.Results["1"] = TSheetPrinted{.StopAsked = true};
        Recorder seen;
        seen.Stop = c.stop;
        const TRunReport report = RunPrint(ThreeSheets({0, 1, 2}), printer, seen);
        EXPECT_EQ(printer.Calls, c.calls);
        std::vector<std::string> progress;
        // Keeps the part before the first blank: "1/3" without the sheet's line.
        for (const auto& p : seen.Steps) progress.push_back(p.substr(0, p.find(' ')));
        EXPECT_EQ(progress, c.progress);
        // The sheets not reached are logged as stopped, to be retried.
        const bool first = c.calls.size() == 3;
        // Three calls, begin, 1 and end, mean that the first sheet was printed; with two it was
        // stopped like the rest. Every chosen sheet gets a record either way.
        EXPECT_EQ(seen.Outcomes(), (std::vector<std::pair<std::string, O>>{
                                       {"1", first ? O::Started : O::Stopped}, {"2", O::Stopped}, {"3", O::Stopped}}));
        EXPECT_TRUE(report.Stopped);
        // Stopped sheets are no failures, so the run reports the stop and no count of failed
        // sheets.
        EXPECT_EQ(report.Failures, 0);
        EXPECT_EQ(seen.Statuses, (std::vector<std::string>{T(Texts::PrintStopped)}));
    }
}

// The closing status depends on the outcomes together. A sheet left running past the wait limit
// counts as printed. If no sheet got out, the message gives the number and adds the program path
// from the note.
TEST(PrintRunUnit, TheLastStatusSaysHowItWent) {
    const TSheetPrinted notStarted{.Outcome = O::NotStarted, .Note = "C:\\JWW\\Jw_win.exe"};
    struct Case {
        const char* what;
        std::map<std::string, std::optional<TSheetPrinted>> results;
        std::string status;
        // Records written: a line that is no sheet gets none, so the third case has 2 of 3.
        size_t logged;
    } cases[] = {
        {"every sheet out", {{"2", TSheetPrinted{.Outcome = O::TimedOut}}}, T(Texts::PrintDone), 3},
        {"nothing started: the program tried",
         {{"1", notStarted}, {"2", notStarted}, {"3", TSheetPrinted{.Outcome = O::NotWritten}}},
         T(Texts::NothingPrintedBegin) + "3" + T(Texts::NothingPrintedEnd) + T(Texts::JwCadTried) +
             "C:\\JWW\\Jw_win.exe",
         3},
        {"a line that is no sheet is passed over", {{"2", std::nullopt}}, T(Texts::PrintDone), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrinter printer;
        printer.Results = c.results;
        Recorder seen;
        RunPrint(ThreeSheets({0, 1, 2}), printer, seen);
        EXPECT_EQ(seen.Statuses.back(), c.status);
        EXPECT_EQ(seen.Ended.size(), c.logged);
    }
}

TEST(PrintRunUnit, TheRetryChoosesWhatDidNotPrint) {
    TPrintRequest base = ThreeSheets({0, 1, 2});
    // A fourth sheet at position 3, so that the retry has to pick two that are not neighbours.
    base.Sheets.push_back(SheetOf(base.Sheets[0].Drawing, "4:50%"));
    TJwCadWay way;
    way.Prefix = "P";
    way.InOrder = true;
    base.Way = way;
    // Not written, stopped and not started print again; started and left
    // running past the wait limit do not; a key no longer listed is dropped,
    // and so is a sheet of another drawing.
    const auto retry = RetryRequest(base, {{"1", O::Started, kDrawing},
                                           {"2", O::NotWritten, kDrawing},
                                           {"3", O::TimedOut, kDrawing},
                                           {"4", O::Stopped, kDrawing},
                                           {"9", O::NotStarted, kDrawing},
                                           {"1", O::NotWritten, "/drawings/other.jww"}});
    ASSERT_TRUE(retry);
    // Keys 2 and 4 stand at positions 1 and 3. Position 0 would show up if key 1 of the other
    // drawing were matched by its key alone.
    EXPECT_EQ(retry->Chosen, (std::vector<int>{1, 3}));
    ASSERT_TRUE(retry->Way.As<TJwCadWay>());
    // The retry prints in the same way, options included, and keeps the whole list of sheets; only
    // the choice is new.
    EXPECT_EQ(retry->Way.As<TJwCadWay>()->Prefix, "P");
    EXPECT_TRUE(retry->Way.As<TJwCadWay>()->InOrder);
    EXPECT_EQ(retry->Sheets, base.Sheets);
    // With nothing left to print there is no request at all, not one with an empty choice.
    EXPECT_FALSE(RetryRequest(base, {{"1", O::Started, kDrawing}, {"3", O::TimedOut, kDrawing}}));
    EXPECT_FALSE(RetryRequest(base, {}));
}

}  // namespace
