/*
 * Drives one print run from a request to a report, and works out what a retry has to print.
 * RunPrint hands the chosen sheets one by one to the printer between its Begin and End, and notes
 * each outcome twice: in the report, which RetryRequest can read later, and with the observer, for
 * the log. End can still change what became of sheets sent into the printer's job, so the failure
 * count and the last status are settled only after it.
 */
#include "app/print_run.h"

#include <algorithm>

#include "app/file_names.h"
#include "app/sheet_printer.h"
#include "app/texts.h"

bool ReadInPart(const TPrintRequest& request) {
    for (const auto& sheet : request.Sheets)
        if (!sheet.Drawing->Loaded.ReadWhole) return true;
    return false;
}

std::string PrintQuestion(const TPrintRequest& request, int findings) {
    std::string question = std::to_string(request.Chosen.size()) + std::string(Texts::ConfirmSheetCount);
    if (findings > 0)
        question += std::string(Texts::ConfirmFindingsBegin) + std::to_string(findings) +
                    std::string(Texts::ConfirmFindingsEnd);
    question += "\r\n" + std::string(request.Way.Texts().Question);
    if (ReadInPart(request)) question = std::string(Texts::ConfirmReadInPart) + question;
    return question;
}

TRunReport RunPrint(const TPrintRequest& request, ISheetPrinter& printer, IRunObserver& observer) {
    const TWayTexts texts = request.Way.Texts();
    const std::string runTime = RunTimeNow();
    TRunReport report;
    int started = 0;                          // sheets that went out (or may still)
    std::optional<std::string> programTried;  // the program that could not be started
    std::vector<TRunLogEntry> sent;           // sheets whose page went into the printer's job
    // Report and log are filled together here, so they agree sheet by sheet. Sent entries are also
    // kept aside, because End may have to log them again with another outcome.
    auto ended = [&](const TRunSheet& sheet, const TSheetPrinted& printed) {
        const std::string& drawing = sheet.Sheet.DrawingPath();
        report.Sheets.push_back({sheet.Key(), printed.Outcome, drawing});
        const TRunLogEntry entry{
            runTime,     drawing, sheet.Key(), ExtractFileName(printed.Copy), printed.Outcome, printed.SecondsWaited,
            printed.Note};
        if (printed.Outcome == TSheetOutcome::Sent) sent.push_back(entry);
        observer.SheetEnded(entry);
    };

    printer.Begin(request);
    // Sheets of several drawings are told apart by their drawing's name, as
    // the list shows them.
    const bool severalDrawings = std::any_of(request.Sheets.begin(), request.Sheets.end(), [&](const auto& sheet) {
        // With no sheets the lambda is not called, so front() is never asked of an empty list.
        return sheet.Drawing != request.Sheets.front().Drawing;
    });
    const int total = static_cast<int>(request.Chosen.size());
    int done = 0;
    bool stopAsked = false;
    for (const int i : request.Chosen) {
        // An index outside the list is passed over before it is counted or logged.
        if (i < 0 || i >= static_cast<int>(request.Sheets.size())) continue;
        ++done;
        const TRunSheet sheet{i, request.Sheets[i]};
        if (report.Stopped) {
            // Every sheet the run did not reach is logged, so it can be retried.
            ended(sheet, {.Outcome = TSheetOutcome::Stopped});
            continue;
        }
        observer.Progress(done, total,
                          severalDrawings ? "[" + DrawingShortName(*sheet.Sheet.Drawing) + "] " + sheet.Sheet.Line()
                                          : sheet.Sheet.Line());
        // stopAsked comes from the sheet printed before. That sheet keeps its own outcome, and the
        // stop takes effect here, at the next one.
        if (stopAsked || observer.StopAsked()) {
            observer.Status(texts.Stopped);
            report.Stopped = true;
            ended(sheet, {.Outcome = TSheetOutcome::Stopped});
            continue;
        }
        const auto printed = printer.PrintSheet(sheet, observer);
        if (!printed) continue;  // not a sheet line: passed over
        switch (printed->Outcome) {
            // Falls through so that a program that did not start also counts as a failure. When
            // several sheets fail this way, the last note is the one shown.
            case TSheetOutcome::NotStarted: programTried = printed->Note; [[fallthrough]];
            case TSheetOutcome::NotWritten:
            case TSheetOutcome::Refused: ++report.Failures; break;
            case TSheetOutcome::Started:
            case TSheetOutcome::TimedOut:
            case TSheetOutcome::Sent: ++started; break;
            case TSheetOutcome::Stopped: break;
        }
        stopAsked = printed->StopAsked;
        ended(sheet, *printed);
        observer.Serve();
    }
    // End is told of a stop asked during the last sheet too, which no later pass of the loop could
    // turn into report.Stopped.
    const TRunEnded end = printer.End(report.Stopped || stopAsked);
    if (end.SentBecame && !sent.empty()) {
        // The job did not go out: its sheets are logged again with what
        // became of them, so that a retry prints them.
        for (auto& result : report.Sheets)
            if (result.Outcome == TSheetOutcome::Sent) result.Outcome = *end.SentBecame;
        for (auto entry : sent) {
            entry.Outcome = *end.SentBecame;
            entry.Note = end.Reason;
            observer.SheetEnded(entry);
        }
        if (*end.SentBecame != TSheetOutcome::Stopped) {
            // The sent sheets were counted as started and now move to the failures: with 1 failure
            // and 3 sent sheets, Failures becomes 4 and started drops from 3 to 0, which leads to
            // the "nothing printed" status below. A stopped job moves nothing, since stopped
            // sheets are not failures.
            report.Failures += static_cast<int>(sent.size());
            started -= static_cast<int>(sent.size());
        }
    }
    if (end.SentBecame == TSheetOutcome::Stopped && !report.Stopped) {
        // Stopped while its last sheet printed, and the job dropped.
        report.Stopped = true;
        observer.Status(texts.Stopped);
    }
    if (report.Stopped) return report;
    if (end.SentBecame == TSheetOutcome::Refused) {
        observer.Status(std::string(Texts::JobRefused) + end.Reason);
        return report;
    }
    if (report.Failures == 0) {
        observer.Status(texts.Done);
    } else if (started == 0) {
        // Nothing printed: no "[完了]", and the program that was tried.
        std::string text = std::string(Texts::NothingPrintedBegin) + std::to_string(report.Failures) +
                           std::string(Texts::NothingPrintedEnd);
        if (programTried) text += std::string(texts.ProgramTried) + *programTried;
        observer.Status(text);
    } else {
        observer.Status(std::string(Texts::SheetsFailedBegin) + std::to_string(report.Failures) +
                        std::string(Texts::SheetsFailedEnd));
    }
    return report;
}

std::vector<int> SheetsWithKeys(const std::vector<TPrintSheet>& sheets, const std::set<std::string>& keys) {
    std::vector<int> chosen;
    for (int i = 0; i < static_cast<int>(sheets.size()); ++i)
        if (keys.count(sheets[i].Key()) > 0) chosen.push_back(i);
    return chosen;
}

// Takes the request by value, so the caller's own choice of sheets stays as it was. Drawing and
// key are matched as a pair, because two drawings may hold sheets with the same key.
std::optional<TPrintRequest> RetryRequest(TPrintRequest base, const std::vector<TSheetResult>& lastRun) {
    std::set<std::pair<std::string, std::string>> failed;  // drawing, key
    for (const auto& result : lastRun)
        if (OutcomeFailed(result.Outcome)) failed.emplace(result.Drawing, result.Key);
    if (failed.empty()) return std::nullopt;
    base.Chosen.clear();
    for (int i = 0; i < static_cast<int>(base.Sheets.size()); ++i)
        if (failed.count({base.Sheets[i].DrawingPath(), base.Sheets[i].Key()}) > 0) base.Chosen.push_back(i);
    return base;
}
