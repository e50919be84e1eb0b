// Printing without Jw_cad through the real window: the way chosen with its
// radio button, the system's print dialog and the question accepted with
// Enter, one GDI job sent by Wine to the test printer that keeps its jobs as
// files (MulsheetFile, see wine-env), and the PDF button writing one file
// through a printer named in the settings. The pages of the job are held
// against the PDF export on the Linux side (printed_pages_check.py). The
// job's name is read back from the spooler while the job is open.
#include "tests/win32/window_harness.h"

#include <winspool.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "toolkit/win32/gdi_page_sink.h"
#include "toolkit/win32/page_printer.h"

namespace {

const wchar_t kFilePrinter[] = L"MulsheetFile";
const wchar_t kDone[] = L"[完了] 印刷データをプリンタへ送りました";
const wchar_t kStopped[] = L"[ESC]印刷を中断しました。この印刷はプリンタへ送っていません";

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The jobs the file printer has kept (job-N.out).
std::vector<std::filesystem::path> KeptJobs() {
    std::vector<std::filesystem::path> jobs;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(BuiltFile("MULSHEET_PRINTED"), ignored))
        if (entry.path().extension() == L".out") jobs.push_back(entry.path());
    return jobs;
}

// The document name of a job in the printer's queue, read back from the
// spooler while the job is open (it leaves the queue at EndDoc).
std::optional<std::wstring> QueuedName(const wchar_t* printerName, DWORD id) {
    std::wstring name = printerName;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return std::nullopt;
    std::optional<std::wstring> document;
    DWORD needed = 0;
    GetJobW(printer, id, 1, nullptr, 0, &needed);
    std::vector<BYTE> info(std::max<DWORD>(needed, sizeof(JOB_INFO_1W)));
    if (GetJobW(printer, id, 1, info.data(), static_cast<DWORD>(info.size()), &needed)) {
        const auto* job = reinterpret_cast<const JOB_INFO_1W*>(info.data());
        document = job->pDocument ? job->pDocument : L"";
    }
    ClosePrinter(printer);
    return document;
}

// The names of the jobs open in the printer's queue. Wine's EnumJobsW lists
// none, so the queue is asked number by number: Wine counts a process's
// jobs up from 1, and no test starts anywhere near this many.
std::vector<std::wstring> QueuedNames(const wchar_t* printerName) {
    std::vector<std::wstring> names;
    for (DWORD id = 1; id <= 200; ++id)
        if (auto name = QueuedName(printerName, id)) names.push_back(*name);
    return names;
}

class DirectPrint : public Win32Fixture {
protected:
    void SetUp() override {
        Win32Fixture::SetUp();
        // The file printer is the default while these tests run: the
        // print dialog proposes it, and the window frames on its paper.
        ASSERT_TRUE(SetDefaultPrinterW(kFilePrinter));
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(BuiltFile("MULSHEET_PRINTED"), ignored))
            if (entry.path().filename().wstring().starts_with(L"job-")) std::filesystem::remove(entry.path(), ignored);
    }
    void TearDown() override {
        SetDefaultPrinterW(L"MulsheetA4");
        Win32Fixture::TearDown();
    }

    // The window with the sample opened from a folder of a Japanese name,
    // its three sheets selected, the direct way chosen by its button.
    void OpenSample(LiveWindow& w) {
        w.Show();
        std::filesystem::create_directories(DrawingsFolder());
        std::filesystem::copy_file(BuiltFile("MULSHEET_SAMPLE"), drawing,
                                   std::filesystem::copy_options::overwrite_existing);
        w.Open(drawing);
        ASSERT_EQ(w.Lines().size(), 3u);
        SendMessageW(w[w.form.DirectWayButton], BM_CLICK, 0, 0);
        ASSERT_TRUE(w.form.DirectWayButton.Checked());
        EXPECT_FALSE(w.form.JwCadWayButton.Checked());
        EXPECT_FALSE(IsWindowEnabled(w[w.form.PrefixEdit]));
        w.Click(w.form.SelectAllButton);
    }

    // 表 and ソ end in 0x5C, the byte of "\" in Shift_JIS.
    std::filesystem::path drawing = DrawingsFolder() / L"見本 表ソ.jww";
};

}  // namespace

TEST_F(DirectPrint, TheSampleAsOneJob) {
    LiveWindow w;
    OpenSample(w);
    // The job is named after the drawing, as the queue holds it while the
    // pages are drawn.
    std::vector<std::wstring> queued;
    {
        StatusWatch status(w, [&](const std::wstring& text) {
            if (text.rfind(L"2/3 ", 0) == 0) queued = QueuedNames(kFilePrinter);
        });
        BoxAnswerer enter(BoxAnswerer::kEnterKey);
        w.Click(w.form.PrintButton);
        // The print dialog, then the question.
        EXPECT_EQ(enter.Seen().size(), 2u);
    }
    EXPECT_EQ(queued, std::vector<std::wstring>{L"見本 表ソ.jww"});
    EXPECT_EQ(w.Status(), kDone);
    ASSERT_TRUE(PumpUntil([] { return !KeptJobs().empty(); }, std::chrono::seconds(30)))
        << "no job reached the printer";
    w.PumpFor(std::chrono::milliseconds(500));
    const auto jobs = KeptJobs();
    ASSERT_EQ(jobs.size(), 1u);
    const std::string job = ReadAll(jobs[0]);
    EXPECT_EQ(Count(job, "%%Page:"), 3u) << "one page per sheet";
    // Every sheet logged as sent, in list order.
    const std::string log = ReadAll(ExeFolder() / "Mulsheet.log");
    EXPECT_EQ(Count(log, "送信"), 3u);
    // The Linux side rasterizes this copy against the export. The copy of a
    // run before is removed first: over it, copy_file's overwrite fails
    // ("File exists") under mingw and Wine, whose test of whether the two
    // are one file does not tell apart a copy of the same size there.
    const auto kept = BuiltFile("MULSHEET_PRINTED") / L"sample-job.ps";
    std::filesystem::remove(kept);
    std::filesystem::copy_file(jobs[0], kept);

    // The way is kept in the settings file.
    ASSERT_TRUE(w.Close());
    LiveWindow again;
    again.Show();
    EXPECT_TRUE(again.form.DirectWayButton.Checked());
    EXPECT_TRUE(again.Close());
}

// The name the job is given on its way to the spooler, from the drawing's
// Shift_JIS name.
TEST_F(DirectPrint, TheJobsNameInTheQueue) {
    HDC dc = CreateDCW(L"WINSPOOL", kFilePrinter, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    {
        GdiPrintJob job(dc, "\x8C\xA9\x96\x7B \x95\x5C\x83\x5C.jww");  // 見本 表ソ.jww
        ASSERT_TRUE(job.Started());
        EXPECT_EQ(QueuedName(kFilePrinter, job.Id()), L"見本 表ソ.jww");
    }
    DeleteDC(dc);
}

// A job of the page printer as CUPS receives it: its name, and two copies
// asked of the printer once while each page is drawn once.
TEST_F(DirectPrint, TheJobAsCupsReceivesIt) {
    Win32PagePrinter printer;
    ASSERT_EQ(printer.ChooseNamed("MulsheetFile", false), TPrinterChoice::Chosen);
    std::string error;
    // Wine (8.0) converts the name for CUPS into room for three bytes more
    // than its count of UTF-16 units and the terminating zero: a longer
    // UTF-8 name (the sample's needs eight more) arrives cut and followed by
    // whatever memory lies after it, and CUPS names the job "Untitled" when
    // that is not UTF-8. CUPS is held only to a name that fits.
    auto job = printer.StartJob({.Title = "\x90\x7D" "1.jww", .Copies = 2}, error);  // 図1.jww
    ASSERT_TRUE(job) << error;
    ASSERT_NE(job->BeginPage({.widthMM = 210, .heightMM = 297}), nullptr);
    ASSERT_TRUE(job->EndPage());
    ASSERT_TRUE(job->Finish(error)) << error;
    job.reset();
    ASSERT_TRUE(PumpUntil([] { return !KeptJobs().empty(); }, std::chrono::seconds(30)))
        << "no job reached the printer";
    const auto jobs = KeptJobs();
    ASSERT_EQ(jobs.size(), 1u);
    auto side = jobs[0];
    EXPECT_EQ(ReadAll(side.replace_extension(L".title")), "図1.jww\n");
    EXPECT_EQ(ReadAll(side.replace_extension(L".copies")), "2\n");
    // The copies are CUPS's alone: the document is each page once, without a
    // copy count of the printer's (which a printer would multiply by CUPS's).
    const std::string ps = ReadAll(jobs[0]);
    EXPECT_EQ(Count(ps, "%%Page:"), 1u);
    EXPECT_EQ(Count(ps, "NumCopies"), 0u);
    EXPECT_EQ(Count(ps, "#copies"), 0u);
}

TEST_F(DirectPrint, EscapeDropsTheJob) {
    LiveWindow w;
    OpenSample(w);
    {
        StatusWatch status(w, [](const std::wstring& text) {
            if (text.rfind(L"2/3 ", 0) == 0) KeyDown(VK_ESCAPE);
        });
        BoxAnswerer enter(BoxAnswerer::kEnterKey);
        w.Click(w.form.PrintButton);
    }
    KeyUp(VK_ESCAPE);
    EXPECT_EQ(w.Status(), kStopped);
    w.PumpFor(std::chrono::seconds(3));
    EXPECT_TRUE(KeptJobs().empty()) << "a stopped job reached the printer";
    const std::string log = ReadAll(ExeFolder() / "Mulsheet.log");
    EXPECT_GE(Count(log, "中断"), 2u);

    // The retry prints the stopped sheets the same way, though the buttons
    // now show the Jw_cad way: one job of the three pages.
    SendMessageW(w[w.form.JwCadWayButton], BM_CLICK, 0, 0);
    ASSERT_TRUE(IsWindowEnabled(w[w.form.ReprintFailedButton]));
    {
        BoxAnswerer enter(BoxAnswerer::kEnterKey);
        w.Click(w.form.ReprintFailedButton);
        EXPECT_EQ(enter.Seen().size(), 2u);  // the print dialog, the question
    }
    EXPECT_EQ(w.Status(), kDone);
    ASSERT_TRUE(PumpUntil([] { return !KeptJobs().empty(); }, std::chrono::seconds(30)));
    w.PumpFor(std::chrono::milliseconds(500));
    EXPECT_EQ(Count(ReadAll(KeptJobs().at(0)), "%%Page:"), 3u);
}

TEST_F(DirectPrint, ThePdfButton) {
    LiveWindow w;
    OpenSample(w);
    const auto pdf = DrawingsFolder() / L"見本 表ソ.pdf";
    std::filesystem::remove(pdf);
    // Wine has no "Microsoft Print to PDF": said plainly before any file
    // name is asked, whole in a note and shortly in the status bar (whole,
    // it was cut at the window's width); nothing written.
    {
        BoxAnswerer enter(BoxAnswerer::kEnterKey);
        w.Click(w.form.SavePdfButton);
        const auto seen = enter.Seen();
        ASSERT_EQ(seen.size(), 1u);  // the note, no save dialog
        std::wstring texts;
        for (const auto& text : seen[0].Texts) texts += text;
        EXPECT_NE(texts.find(L"設定ファイルの12行目にPDFを作るプリンタの名前を書いて下さい"), std::wstring::npos);
    }
    EXPECT_EQ(w.Status(), L"[エラー] PDFを作るプリンタ「Microsoft Print to PDF」がありません");
    EXPECT_FALSE(std::filesystem::exists(pdf));

    // With the test printer named as the PDF printer (its paper frames the
    // sheets), the program writes the file itself, whole once the run says
    // so: a page per sheet, each a bookmark labelled with its key, the
    // texts drawn and searchable; nothing goes to the printer.
    w.form.PdfPrinterName = "MulsheetFile";
    {
        BoxAnswerer enter(BoxAnswerer::kEnterKey);
        w.Click(w.form.SavePdfButton);
        EXPECT_EQ(enter.Seen().size(), 1u);
    }
    EXPECT_EQ(w.Status(), L"[完了] PDFファイルを保存しました");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string written = ReadAll(pdf);
    EXPECT_EQ(written.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(Count(written, "/Type/Page/"), 3u);
    // The document's title, the drawing's bookmark and one per sheet.
    EXPECT_EQ(Count(written, "/Title"), 5u);
    EXPECT_NE(written.find("/PageLabels"), std::string::npos);
    EXPECT_NE(written.find("/ToUnicode"), std::string::npos);
    EXPECT_NE(written.find("/Subtype/Form"), std::string::npos) << "no glyph drawn";
    EXPECT_EQ(written.substr(written.size() - 6), "%%EOF\n");
    w.PumpFor(std::chrono::milliseconds(500));
    EXPECT_TRUE(KeptJobs().empty()) << "the file went to the printer as well";
}

// A set of drawings through the real window: a folder dropped adds its
// drawings by name, a drawing moved up, the sheets of both drawings printed
// as one job in list order, and the set saved through the save dialog and
// opened again through the open dialog after the program has restarted.
TEST_F(DirectPrint, ASetOfDrawingsAsOneJobKeptAsASet) {
    const auto folder = DrawingsFolder() / L"一式 表";
    std::filesystem::create_directories(folder);
    WriteDrawing(folder / L"平面図.jww", {{"【印刷原点】N:1"}, {"【印刷原点】N:2", 500, 0}});
    WriteDrawing(folder / L"立面図.jww", {{"【印刷原点】N:1"}});
    std::ofstream(folder / L"メモ.txt") << "not a drawing";
    const auto setFile = folder / L"立面図.txt";
    std::filesystem::remove(setFile);
    {
        LiveWindow w;
        w.Show();
        HGLOBAL drop = MakeDrop({folder.wstring()});
        SendMessageW(w.hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        auto lines = w.Lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].rfind(L"[平面図.jww] 1:倍率100% X0.0000000000", 0), 0u);
        EXPECT_EQ(lines[1].rfind(L"[平面図.jww] 2:倍率100% X500.0000000000", 0), 0u);
        EXPECT_EQ(lines[2].rfind(L"[立面図.jww] 1:", 0), 0u);
        EXPECT_EQ(w.Status().rfind(L"図面ファイルを追加しました：2 個  【図面数】2  【印刷原点文字数】3", 0), 0u)
            << U8(w.Status());

        // 立面図's sheet chosen alone shows 立面図; up it goes, its sheet
        // still chosen.
        w.Click(w.form.SelectNoneButton);
        SendMessageW(w[w.form.SheetList], LB_SETSEL, TRUE, 2);
        SendMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w[w.form.SheetList]), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(w[w.form.SheetList]));
        ASSERT_EQ(w.ModelSelection(), (std::vector<bool>{false, false, true}));
        EXPECT_NE(w.Text(w.form.DrawingNameLabel).find(L"立面図.jww"), std::wstring::npos);
        ASSERT_TRUE(IsWindowEnabled(w[w.form.MoveUpButton]));
        w.Click(w.form.MoveUpButton);
        lines = w.Lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].rfind(L"[立面図.jww] 1:", 0), 0u);
        EXPECT_EQ(w.Selection(), (std::vector<bool>{true, false, false}));

        // Every sheet of both drawings in one job, in the list's order.
        SendMessageW(w[w.form.DirectWayButton], BM_CLICK, 0, 0);
        w.Click(w.form.SelectAllButton);
        {
            BoxAnswerer enter(BoxAnswerer::kEnterKey);
            w.Click(w.form.PrintButton);
            EXPECT_EQ(enter.Seen().size(), 2u);  // the print dialog, the question
        }
        EXPECT_EQ(w.Status(), kDone);
        ASSERT_TRUE(PumpUntil([] { return !KeptJobs().empty(); }, std::chrono::seconds(30)));
        w.PumpFor(std::chrono::milliseconds(500));
        const auto jobs = KeptJobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(Count(ReadAll(jobs[0]), "%%Page:"), 3u);
        const std::string log = ReadAll(ExeFolder() / "Mulsheet.log");
        EXPECT_EQ(Count(log, "送信"), 3u);
        EXPECT_EQ(Count(log, U8((folder / L"立面図.jww").wstring())), 1u);
        EXPECT_EQ(Count(log, U8((folder / L"平面図.jww").wstring())), 2u);

        // The same sheets as one PDF, saved where the dialog proposes: a
        // bookmark per drawing in the set's order, each sheet's under it.
        w.form.PdfPrinterName = "MulsheetFile";
        {
            BoxAnswerer enter(BoxAnswerer::kEnterKey);
            w.Click(w.form.SavePdfButton);
            EXPECT_EQ(enter.Seen().size(), 1u);  // the save dialog
        }
        EXPECT_EQ(w.Status(), L"[完了] PDFファイルを保存しました");
        std::vector<std::filesystem::path> pdfs;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == L".pdf") pdfs.push_back(entry.path());
        ASSERT_EQ(pdfs.size(), 1u);
        const std::string pdf = ReadAll(pdfs[0]);
        EXPECT_EQ(Count(pdf, "/Type/Page/"), 3u);
        // The title, two drawings and three sheets.
        EXPECT_EQ(Count(pdf, "/Title"), 6u);
        const size_t elevation = pdf.find("/Title<FEFF7ACB9762"), plan = pdf.find("/Title<FEFF5E739762");
        ASSERT_NE(elevation, std::string::npos);
        ASSERT_NE(plan, std::string::npos);
        EXPECT_LT(elevation, plan);
        std::filesystem::remove(pdfs[0]);

        // Saved beside the first drawing, under its name, as the dialog proposes.
        w.Click(w.form.SelectNoneButton);
        SendMessageW(w[w.form.SheetList], LB_SETSEL, TRUE, 2);
        SendMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w[w.form.SheetList]), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(w[w.form.SheetList]));
        {
            BoxAnswerer enter(BoxAnswerer::kEnterKey);
            w.Click(w.form.SaveSetButton);
            EXPECT_EQ(enter.Seen().size(), 1u);
        }
        EXPECT_EQ(w.Status().rfind(L"[完了] 印刷セットを保存しました：", 0), 0u) << U8(w.Status());
        EXPECT_TRUE(std::filesystem::is_regular_file(setFile));
        ASSERT_TRUE(w.Close());
    }
    // After a restart the open dialog proposes the set kept in the settings.
    LiveWindow again;
    again.Show();
    {
        BoxAnswerer enter(BoxAnswerer::kEnterKey);
        again.Click(again.form.OpenSetButton);
        EXPECT_EQ(enter.Seen().size(), 1u);
    }
    const auto lines = again.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind(L"[立面図.jww] 1:", 0), 0u);
    EXPECT_EQ(lines[2].rfind(L"[平面図.jww] 2:", 0), 0u);
    EXPECT_EQ(again.Selection(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(again.form.DirectWayButton.Checked());
    EXPECT_EQ(again.Status().rfind(L"印刷セットを開きました：", 0), 0u) << U8(again.Status());
    EXPECT_TRUE(again.Close());
}
