// The direct way's sheet printer in a print run, on a page printer that
// records what it is asked.
#include <gtest/gtest.h>

#include "app/direct_sheet_printer.h"
#include "app/print_run.h"
#include "app/texts.h"
#include "tests/app/app_harness.h"

namespace {

std::string T(std::string_view text) { return std::string(text); }

class NullBackend : public render::RenderBackend {
public:
    void StrokePolyline(std::span<const render::Point>, bool, const render::DeviceStyle&) override {}
    void FillPolygon(std::span<const render::Point>, const render::DeviceStyle&) override {}
    void StrokeEllipseArc(const render::EllipseArc&, const render::DeviceStyle&) override {}
    void DrawText(const render::TextRun&, std::string_view, std::string_view, const render::DeviceStyle&) override {}
    void FillDot(render::Point, double, const render::DeviceStyle&) override {}
    void DrawImageBox(const render::ImageBox&, std::string_view, const render::DeviceStyle&) override {}
    void PushClip(const render::Box&) override {}
    void PopClip() override {}
};

// Records every call, in order, into the printer's list.
class RecordingPrinter : public IPagePrinter {
public:
    std::vector<std::string> Calls;
    std::vector<sheets::PageSize> Pages;
    TPageJobSettings Job;
    TPrinterChoice Choice = TPrinterChoice::Chosen;
    int ChosenCopies = 0;                    // 0: keeps the copies asked for
    std::optional<std::string> StartError;   // StartJob fails with it
    std::optional<std::string> FinishError;  // Finish fails with it
    // A3 landscape, 5 mm all round: not the window's A4 printer.
    sheets::PaperFacts PaperGiven{420, 297, 5, 5, 410, 287};

    TPrinterChoice Choose(const TForm*, int& copies) override {
        Calls.push_back("choose " + std::to_string(copies));
        if (ChosenCopies) copies = ChosenCopies;
        return Choice;
    }
    TPrinterChoice ChooseNamed(const std::string& name) override {
        Calls.push_back("choose named " + name);
        return Choice;
    }
    std::string PrinterName() override { return "recording"; }
    sheets::PaperFacts Paper() override {
        Calls.push_back("paper");
        return PaperGiven;
    }
    std::unique_ptr<IPageJob> StartJob(const TPageJobSettings& settings, std::string& error) override;
};

class RecordingJob : public IPageJob {
public:
    explicit RecordingJob(RecordingPrinter& printer) : printer_(printer) {}
    render::RenderBackend* BeginPage(const sheets::PageSize& size) override {
        printer_.Calls.push_back("page");
        printer_.Pages.push_back(size);
        return &backend_;
    }
    bool EndPage() override { return true; }
    bool Finish(std::string& error) override {
        printer_.Calls.push_back("finish");
        if (printer_.FinishError) error = *printer_.FinishError;
        return !printer_.FinishError;
    }
    void Abort() override { printer_.Calls.push_back("abort"); }

private:
    RecordingPrinter& printer_;
    NullBackend backend_;
};

std::unique_ptr<IPageJob> RecordingPrinter::StartJob(const TPageJobSettings& settings, std::string& error) {
    Calls.push_back("start");
    Job = settings;
    if (StartError) {
        error = *StartError;
        return nullptr;
    }
    return std::make_unique<RecordingJob>(*this);
}

class Observer : public IRunObserver {
public:
    std::vector<std::string> Statuses;
    std::vector<std::pair<std::string, TSheetOutcome>> Logged;
    size_t StopAfterLogged = SIZE_MAX;  // a stop is asked once so many sheets are logged
    void Status(std::string_view text) override { Statuses.emplace_back(text); }
    void Progress(int, int, const std::string&) override {}
    bool StopAsked() override { return Logged.size() >= StopAfterLogged; }
    void Serve() override {}
    void SheetEnded(const TRunLogEntry& entry) override { Logged.emplace_back(entry.Key, entry.Outcome); }
};

// The window with a drawing of two sheets (the second at 50 %) loaded.
struct TwoSheets {
    TwoSheets() {
        app.Show();
        DrawingSpec plan;
        plan.marks = {{"【印刷原点】N:1", 10, 20}, {"【印刷原点】50% N:2", 30, 40}};
        WriteDrawing(app / "d.jww", plan);
        app.form.OpenDrawing(S((app / "d.jww").string()));
        request = app.form.PrintRequest();
        request.Way = TPrintWay::Direct;
        request.Chosen = {0, 1};
    }
    // Prepares and runs; nullopt when Prepare refused.
    std::optional<TRunReport> Run(RecordingPrinter& printer, Observer& seen, int copies = 1,
                                  const std::string& pdfPrinter = {}, const std::string& pdfFile = {}) {
        TDirectSheetPrinter sheets({printer, &app.form, copies, pdfPrinter, pdfFile});
        if (auto refusal = sheets.Prepare()) {
            seen.Statuses.push_back(*refusal);
            return std::nullopt;
        }
        return RunPrint(request, sheets, seen);
    }
    App app;
    TPrintRequest request;
};

using O = TSheetOutcome;
using Outcomes = std::vector<std::pair<std::string, O>>;

TEST(DirectPrinter, OneJobOnePagePerSheetOnTheChosenPrintersPaper) {
    TwoSheets drawing;
    RecordingPrinter printer;
    printer.ChosenCopies = 3;  // as a print dialog may answer
    Observer seen;
    const auto report = drawing.Run(printer, seen, 2);
    ASSERT_TRUE(report);

    EXPECT_EQ(printer.Calls, (std::vector<std::string>{"choose 2", "paper", "start", "page", "page", "finish"}));
    EXPECT_EQ(printer.Job.Title, "d.jww");
    EXPECT_EQ(printer.Job.Copies, 3);
    // Each page is the page printer's paper (A3 landscape), not the window's A4.
    ASSERT_EQ(printer.Pages.size(), 2u);
    for (const auto& page : printer.Pages) {
        EXPECT_EQ(page.widthMM, 420);
        EXPECT_EQ(page.heightMM, 297);
    }
    EXPECT_EQ(seen.Logged, (Outcomes{{"1", O::Sent}, {"2", O::Sent}}));
    EXPECT_EQ(report->Failures, 0);
    EXPECT_EQ(seen.Statuses.back(), T(Texts::PrintDoneDirect));
}

TEST(DirectPrinter, WhatThePrinterRefuses) {
    struct Case {
        const char* what;
        TPrinterChoice choice;
        std::optional<std::string> startError, finishError;
        std::vector<std::string> calls;
        Outcomes logged;
        std::string status;
    } cases[] = {
        {"no printer", TPrinterChoice::NoPrinter, {}, {}, {"choose 1"}, {}, T(Texts::NoPrinter)},
        {"the dialog cancelled", TPrinterChoice::Cancelled, {}, {}, {"choose 1"}, {}, T(Texts::PrintCancelled)},
        {"not in this build", TPrinterChoice::NotAvailable, {}, {}, {"choose 1"}, {}, T(Texts::DirectNotAvailable)},
        {"the job not started",
         TPrinterChoice::Chosen,
         "queue rejects jobs",
         {},
         {"choose 1", "paper", "start"},
         {{"1", O::Refused}, {"2", O::Refused}},
         T(Texts::NothingPrintedBegin) + "2" + T(Texts::NothingPrintedEnd)},
        // The pages went into the job, which then did not go out: logged
        // again as refused, so that a retry prints them.
        {"the job refused when sent",
         TPrinterChoice::Chosen,
         {},
         "server gone",
         {"choose 1", "paper", "start", "page", "page", "finish"},
         {{"1", O::Sent}, {"2", O::Sent}, {"1", O::Refused}, {"2", O::Refused}},
         T(Texts::JobRefused) + "server gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TwoSheets drawing;
        RecordingPrinter printer;
        printer.Choice = c.choice;
        printer.StartError = c.startError;
        printer.FinishError = c.finishError;
        Observer seen;
        const auto report = drawing.Run(printer, seen);
        EXPECT_EQ(printer.Calls, c.calls);
        EXPECT_EQ(seen.Logged, c.logged);
        ASSERT_FALSE(seen.Statuses.empty());
        EXPECT_EQ(seen.Statuses.back(), c.status);
        if (report) {
            EXPECT_EQ(report->Failures, 2);
            EXPECT_EQ(FailedKeys(report->Sheets), (std::set<std::string>{"1", "2"}));
        }
    }
}

TEST(DirectPrinter, AStopDropsTheJob) {
    TwoSheets drawing;
    RecordingPrinter printer;
    Observer seen;
    seen.StopAfterLogged = 1;  // ESC held once sheet 1 is done
    const auto report = drawing.Run(printer, seen);
    ASSERT_TRUE(report);
    EXPECT_EQ(printer.Calls, (std::vector<std::string>{"choose 1", "paper", "start", "page", "abort"}));
    EXPECT_TRUE(report->Stopped);
    // Sheet 1's page went into the job, which was dropped: stopped, to be retried.
    EXPECT_EQ(seen.Logged, (Outcomes{{"1", O::Sent}, {"2", O::Stopped}, {"1", O::Stopped}}));
    EXPECT_EQ(FailedKeys(report->Sheets), (std::set<std::string>{"1", "2"}));
    EXPECT_EQ(seen.Statuses.back(), T(Texts::PrintStoppedDirect));
}

// Into a file: the named printer without a dialog, one copy, the file given
// to the job; a printer of that name missing is said with its name.
TEST(DirectPrinter, IntoAFileThroughTheNamedPrinter) {
    TwoSheets drawing;
    const std::string file = S((drawing.app / "図面.pdf").string());
    RecordingPrinter printer;
    Observer seen;
    drawing.request.Way = TPrintWay::PdfFile;
    ASSERT_TRUE(drawing.Run(printer, seen, 3, S("ＰＤＦ作成"), file));
    EXPECT_EQ(printer.Calls, (std::vector<std::string>{"choose named " + S("ＰＤＦ作成"), "paper", "start", "page",
                                                       "page", "finish"}));
    EXPECT_EQ(printer.Job.Copies, 1);
    EXPECT_EQ(printer.Job.OutputFile, drawing.app / "図面.pdf");
    EXPECT_EQ(seen.Statuses.back(), T(Texts::PdfSaved));

    RecordingPrinter missing;
    missing.Choice = TPrinterChoice::NoPrinter;
    Observer refused;
    EXPECT_FALSE(drawing.Run(missing, refused, 1, S("ＰＤＦ作成"), file));
    EXPECT_EQ(refused.Statuses.back(), T(Texts::NoPdfPrinterBegin) + S("ＰＤＦ作成") + T(Texts::NoPdfPrinterEnd));
    EXPECT_EQ(missing.Calls.size(), 1u);
}

// The window's PDF button: the save dialog proposes the drawing's name in
// its folder and confirms a replacement itself; no second question; a
// cancelled dialog or a missing PDF printer writes nothing and says so.
TEST(DirectPrinter, ThePdfButton) {
    TwoSheets drawing;
    App& app = drawing.app;
    app.form.SelectAllSheets();
    std::optional<TOpenDialog> shown;
    std::optional<std::string> answer;
    app.backend.Dialogs.OnSaveDialog = [&](const TOpenDialog& dialog) {
        shown = dialog;
        return answer;
    };
    app.form.SavePdfButton.Click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->FileName, "d.pdf");
    EXPECT_EQ(shown->InitialDir, S((app / "").string()));
    EXPECT_TRUE(shown->Options.OverwritePrompt);
    EXPECT_FALSE(shown->Options.FileMustExist);
    EXPECT_EQ(app.Status(), U(Texts::PrintCancelled));

    // The headless backend here has no printer of the PDF printer's name.
    answer = S((app / "out.pdf").string());
    app.form.SavePdfButton.Click();
    EXPECT_EQ(app.Status(), U(T(Texts::NoPdfPrinterBegin)) + "Microsoft Print to PDF" + U(T(Texts::NoPdfPrinterEnd)));
    EXPECT_FALSE(std::filesystem::exists(app / "out.pdf"));
    EXPECT_TRUE(app.backend.Dialogs.Questions.empty());
}

}  // namespace
