// The direct way's sheet printer in a print run, on a page printer that
// records what it is asked.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/direct_sheet_printer.h"
#include "app/print_run.h"
#include "app/texts.h"
#include "tests/app/app_harness.h"

namespace {

std::string T(std::string_view text) { return std::string(text); }

// Draws nothing; keeps the texts it is asked to draw.
class NullBackend : public render::RenderBackend {
public:
    std::vector<std::string> Texts;
    void StrokePolyline(std::span<const render::Point>, bool, const render::DeviceStyle&) override {}
    void FillPolygon(std::span<const render::Point>, const render::DeviceStyle&) override {}
    void StrokeEllipseArc(const render::EllipseArc&, const render::DeviceStyle&) override {}
    void DrawText(const render::TextRun&, std::string_view sjis, std::string_view, const render::DeviceStyle&) override {
        Texts.emplace_back(sjis);
    }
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
    std::vector<std::vector<std::string>> PageTexts;  // the texts drawn on each page
    std::vector<std::pair<std::string, std::string>> Labels;  // each page's names: drawing, key
    TPageJobSettings Job;
    TPrinterChoice Choice = TPrinterChoice::Chosen;
    int ChosenCopies = 0;                    // 0: keeps the copies asked for
    std::optional<std::string> StartError;   // StartJob fails with it
    std::optional<std::string> FinishError;  // Finish fails with it
    std::function<void()> OnPage;            // called as each page begins
    // A3 landscape, 5 mm all round: not the window's A4 printer.
    sheets::PaperFacts PaperGiven{420, 297, 5, 5, 410, 287};

    std::function<void()> OnChoose;          // called as the print dialog would show
    TPrinterChoice Choose(const TForm*, int& copies) override {
        Calls.push_back("choose " + std::to_string(copies));
        if (OnChoose) OnChoose();
        if (ChosenCopies) copies = ChosenCopies;
        return Choice;
    }
    TPrinterChoice ChooseSettings(const TForm*) override {
        Calls.push_back("settings");
        return Choice;
    }
    TPrinterChoice ChooseNamed(const std::string& name, bool chosenPaper) override {
        Calls.push_back("choose named " + name + (chosenPaper ? " on the chosen paper" : ""));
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
        if (printer_.OnPage) printer_.OnPage();
        backend_.Texts.clear();
        return &backend_;
    }
    bool EndPage() override {
        printer_.PageTexts.push_back(backend_.Texts);
        return true;
    }
    void LabelNextPage(const render::PageLabel& label) override {
        printer_.Labels.emplace_back(label.outline, label.key);
    }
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
        request.Way = TPrinterJobWay{};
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

// A run over the sheets of two drawings, each with a sheet "1": every page
// is drawn from its own drawing, the log says whose sheet each was, and the
// retry tells the two sheets "1" apart.
TEST(DirectPrinter, SheetsOfTwoDrawingsInOneRun) {
    TempDir dir;
    DrawingSpec plan, elevation;
    plan.marks = {{"【印刷原点】N:1", 0, 0}, {"【印刷原点】N:2", 1000, 0}, {"平面", 10, 10, 1, 0, 0, 5}};
    elevation.marks = {{"【印刷原点】50% N:1", 0, 0}, {"立面", 10, 10, 1, 0, 0, 5}};
    WriteDrawing(dir.path() / "平面図.jww", plan);
    WriteDrawing(dir.path() / "立面図.jww", elevation);
    const std::string planName = S((dir.path() / "平面図.jww").string());
    const std::string elevationName = S((dir.path() / "立面図.jww").string());
    TDocuments documents;
    const sheets::PaperFacts a4{210, 297, 0, 0, 210, 297};
    const auto first = documents.Add(planName, dir.path() / "平面図.jww", a4);
    const auto second = documents.Add(elevationName, dir.path() / "立面図.jww", a4);
    ASSERT_EQ(documents.All().size(), 2u);

    TPrintRequest request;
    request.Way = TPrinterJobWay{};
    request.Sheets = SheetsOf(first);
    for (auto& sheet : SheetsOf(second)) request.Sheets.push_back(sheet);
    request.Chosen = {0, 1, 2};
    RecordingPrinter printer;
    TDirectSheetPrinter sheets({printer, nullptr, 1});
    ASSERT_FALSE(sheets.Prepare());
    Observer seen;
    const TRunReport report = RunPrint(request, sheets, seen);

    EXPECT_EQ(printer.Job.Title, S("平面図.jww"));
    ASSERT_EQ(printer.PageTexts.size(), 3u);
    auto drew = [&](size_t page, const char* text) {
        const auto& texts = printer.PageTexts[page];
        return std::find(texts.begin(), texts.end(), S(text)) != texts.end();
    };
    EXPECT_TRUE(drew(0, "平面") && !drew(0, "立面"));
    EXPECT_TRUE(drew(2, "立面") && !drew(2, "平面"));
    // A PDF of the job shows each sheet's key under its drawing's name.
    EXPECT_EQ(printer.Labels, (std::vector<std::pair<std::string, std::string>>{
                                  {S("平面図.jww"), "1"}, {S("平面図.jww"), "2"}, {S("立面図.jww"), "1"}}));
    EXPECT_EQ(report.Sheets, (std::vector<TSheetResult>{
                                 {"1", O::Sent, planName}, {"2", O::Sent, planName}, {"1", O::Sent, elevationName}}));
    const auto retry = RetryRequest(
        request, {{"1", O::Sent, planName}, {"2", O::Sent, planName}, {"1", O::Refused, elevationName}});
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->Chosen, (std::vector<int>{2}));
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
    drawing.request.Way = TPdfFileWay{};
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

// The window on a page printer of the test's, its default printer A3
// portrait with 5 mm margins, and a drawing of two sheets 250 mm apart: on
// A3 their frames overlap, on A4 they do not.
struct WindowOnA3 {
    WindowOnA3() {
        printer.PaperGiven = {210, 297, 4.2, 4.2, 201.6, 288.6};  // A4 portrait, as a dialog may choose
        app.Show();
        DrawingSpec plan;
        plan.marks = {{"【印刷原点】N:1", 0, 0}, {"【印刷原点】N:2", 250, 0}};
        WriteDrawing(app / "図面.jww", plan);
        app.form.OpenDrawing(S((app / "図面.jww").string()));
    }
    std::string PaperLabel() const { return U(app.form.PaperLabel.Caption()); }
    double FramedWidth() const { return app.form.SheetPreview.Frames().at(0).Paper.Width(); }
    RecordingPrinter printer;
    App app{printer, CapsFromHundredthsMM("既定のA3", 29700, 42000, 500, 500, 500, 500)};
};

// The direct way frames the sheets on the printer and paper chosen for it,
// before anything prints (the settings button) and in the print dialog; the
// Jw_cad way keeps the default printer's.
TEST(DirectPrinter, TheWindowShowsThePaperChosen) {
    WindowOnA3 w;
    MainWindow& f = w.app.form;
    EXPECT_EQ(w.PaperLabel(), "用紙サイズ：横297mm，縦420mm");
    EXPECT_DOUBLE_EQ(w.FramedWidth(), 297);
    const int onA3 = f.FindingsList.Count();
    EXPECT_FALSE(f.PrinterSettingsButton.Enabled()) << "the Jw_cad way prints on the default printer";

    f.DirectWayButton.Click();
    ASSERT_TRUE(f.PrinterSettingsButton.Enabled());
    EXPECT_EQ(w.PaperLabel(), "用紙サイズ：横297mm，縦420mm") << "nothing chosen yet: the default printer";
    f.PrinterSettingsButton.Click();
    EXPECT_EQ(w.printer.Calls.back(), "paper");
    EXPECT_EQ(U(f.PrinterLabel.Caption()), "プリンタ：recording");
    EXPECT_EQ(w.PaperLabel(), "用紙サイズ：横210mm，縦297mm");
    EXPECT_DOUBLE_EQ(w.FramedWidth(), 210);
    EXPECT_EQ(f.FindingsList.Count(), onA3 - 1) << "the frames no longer overlap";
    EXPECT_EQ(f.SheetList.Count(), 2);
    EXPECT_TRUE(f.SheetList.Selected(0) && f.SheetList.Selected(1)) << "the selection stays";

    // Back to the Jw_cad way: its paper, its findings.
    f.JwCadWayButton.Click();
    EXPECT_EQ(U(f.PrinterLabel.Caption()), "プリンタ：既定のA3");
    EXPECT_EQ(w.PaperLabel(), "用紙サイズ：横297mm，縦420mm");
    EXPECT_EQ(f.FindingsList.Count(), onA3);

    // A3 landscape chosen in the print dialog itself: the question counts
    // the findings on that paper, and the pages are framed on it.
    f.DirectWayButton.Click();
    w.printer.PaperGiven = {420, 297, 5, 5, 410, 287};
    std::string question;
    w.app.backend.Dialogs.OnConfirm = [&](const std::string& text) {
        question = U(text);
        return true;
    };
    f.PrintButton.Click();
    EXPECT_EQ(w.PaperLabel(), "用紙サイズ：横420mm，縦297mm");
    EXPECT_DOUBLE_EQ(w.FramedWidth(), 420);
    EXPECT_EQ(f.FindingsList.Count(), onA3);
    EXPECT_NE(question.find(std::to_string(onA3)), std::string::npos) << question;
    ASSERT_EQ(w.printer.Pages.size(), 2u);
    EXPECT_NEAR(w.printer.Pages[0].widthMM, 420, 0.01);
}

// No button of the window stays clickable from the print dialog to the end
// of the run, the retry of a stopped run among them; a cancelled dialog or
// question gives them back.
TEST(DirectPrinter, NoButtonFromTheDialogToTheEnd) {
    WindowOnA3 w;
    MainWindow& f = w.app.form;
    f.DirectWayButton.Click();
    std::vector<std::string> enabled;
    const auto look = [&](const std::string& when) {
        for (const TWidget* b : f.Widgets())
            if (b->Kind() == TWidgetKind::Button && b->Enabled()) enabled.push_back(when + " " + b->Name);
    };
    bool yes = true;
    w.app.backend.Dialogs.OnConfirm = [&](const std::string&) {
        look("question");
        return yes;
    };
    w.printer.OnChoose = [&] { look("dialog"); };
    w.printer.OnPage = [&] { look("page"); };
    // A run stopped at its first sheet leaves the retry enabled.
    w.app.backend.Keyboard.OnEscapeHeld = [] { return true; };
    f.PrintButton.Click();
    w.app.backend.Keyboard.OnEscapeHeld = nullptr;
    ASSERT_TRUE(f.ReprintFailedButton.Enabled());
    enabled.clear();
    f.PrintButton.Click();
    EXPECT_EQ(w.printer.Pages.size(), 2u);
    EXPECT_EQ(enabled, std::vector<std::string>());
    yes = false;
    f.PrintButton.Click();
    EXPECT_EQ(enabled, std::vector<std::string>());
    EXPECT_TRUE(f.PrintButton.Enabled() && f.PrinterSettingsButton.Enabled());
}

// The window's PDF button: the PDF printer is looked for first; the save
// dialog proposes the drawing's name in its folder and confirms a
// replacement itself; no second question; a cancelled dialog or a missing
// PDF printer writes nothing and says so.
TEST(DirectPrinter, ThePdfButton) {
    WindowOnA3 w;
    App& app = w.app;
    std::optional<TOpenDialog> shown;
    std::optional<std::string> answer;
    app.backend.Dialogs.OnSaveDialog = [&](const TOpenDialog& dialog) {
        shown = dialog;
        return answer;
    };
    app.form.SavePdfButton.Click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(U(shown->FileName), "図面.pdf");
    EXPECT_EQ(shown->InitialDir, S((app / "").string()));
    EXPECT_TRUE(shown->Options.OverwritePrompt);
    EXPECT_FALSE(shown->Options.FileMustExist);
    EXPECT_EQ(app.Status(), U(Texts::PrintCancelled));
    EXPECT_EQ(w.printer.Calls.back(), "choose named Microsoft Print to PDF");

    answer = S((app / "out.pdf").string());
    app.form.SavePdfButton.Click();
    EXPECT_EQ(w.printer.Job.OutputFile, app / "out.pdf");
    EXPECT_TRUE(app.backend.Dialogs.Questions.empty());
    // In the direct way with a paper chosen, the file is framed as the window shows.
    app.form.DirectWayButton.Click();
    app.form.PrinterSettingsButton.Click();
    app.form.SavePdfButton.Click();
    EXPECT_TRUE(std::count(w.printer.Calls.begin(), w.printer.Calls.end(),
                           "choose named Microsoft Print to PDF on the chosen paper"));

    // No PDF printer: said before any file name is asked, shortly in the
    // status bar and whole in a note.
    w.printer.Choice = TPrinterChoice::NoPrinter;
    shown.reset();
    app.form.SavePdfButton.Click();
    EXPECT_FALSE(shown);
    EXPECT_EQ(app.Status(), "[エラー] PDFを作るプリンタ「Microsoft Print to PDF」がありません");
    ASSERT_EQ(app.backend.Dialogs.Notes.size(), 1u);
    EXPECT_EQ(U(app.backend.Dialogs.Notes[0]),
              U(T(Texts::NoPdfPrinterBegin)) + "Microsoft Print to PDF" + U(T(Texts::NoPdfPrinterEnd)));
    EXPECT_EQ(app.form.LastRunOutcome(), MainWindow::TPrintOutcome::Refused);
}

// A PDF per sheet: the folder asked, a job per sheet into its own file named
// by the pattern, each with its bookmark; files already there are named in
// one question first, and nothing is written without a yes.
TEST(DirectPrinter, APdfPerSheet) {
    WindowOnA3 w;
    App& app = w.app;
    // 表 ends in the byte of "\\": the folder still needs its separator.
    const auto folder = app / "出力表";
    std::filesystem::create_directory(folder);
    std::optional<std::string> proposed;
    std::optional<std::string> answer;
    app.backend.Dialogs.OnFolderDialog = [&](const std::string& start) {
        proposed = start;
        return answer;
    };
    app.form.SavePdfsButton.Click();
    ASSERT_TRUE(proposed);
    EXPECT_EQ(*proposed, S((app / "").string()));  // the drawing's folder
    EXPECT_EQ(app.Status(), U(Texts::PrintCancelled));
    auto starts = [&] { return std::count(w.printer.Calls.begin(), w.printer.Calls.end(), "start"); };
    EXPECT_EQ(starts(), 0);

    answer = S(folder.string());
    app.form.SavePdfsButton.Click();
    EXPECT_EQ(starts(), 2);
    EXPECT_EQ(std::count(w.printer.Calls.begin(), w.printer.Calls.end(), "finish"), 2);
    EXPECT_EQ(w.printer.Job.OutputFile, folder / "図面_2.pdf");
    EXPECT_EQ(w.printer.Labels, (std::vector<std::pair<std::string, std::string>>{{S("図面.jww"), "1"},
                                                                               {S("図面.jww"), "2"}}));
    EXPECT_TRUE(app.backend.Dialogs.Questions.empty());
    EXPECT_EQ(app.Status(), "[完了] 用紙ごとのPDFファイルを保存しました");
    EXPECT_EQ(app.form.LastRun().size(), 2u);
    EXPECT_EQ(U(app.form.LastRun()[1].Key), "2");

    // The folder chosen is proposed again; a file in the way is asked about.
    WriteText(folder / "図面_1.pdf", "earlier");
    bool yes = false;
    app.backend.Dialogs.OnConfirm = [&](const std::string&) { return yes; };
    app.form.SavePdfsButton.Click();
    EXPECT_EQ(*proposed, S(folder.string()));
    ASSERT_EQ(app.backend.Dialogs.Questions.size(), 1u);
    EXPECT_EQ(U(app.backend.Dialogs.Questions[0]), "次のファイルはすでにあります。置き換えますか？\r\n図面_1.pdf\r\n");
    EXPECT_EQ(starts(), 2);
    EXPECT_EQ(ReadText(folder / "図面_1.pdf"), "earlier");
    yes = true;
    app.form.SavePdfsButton.Click();
    EXPECT_EQ(starts(), 4);
}

}  // namespace
