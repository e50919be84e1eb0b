// Printing without Jw_cad through the real window: the way chosen with its
// radio button, the system's print dialog and the question accepted with
// Enter, one GDI job sent by Wine to the test printer that keeps its jobs as
// files (MulsheetFile, see wine-env), and the PDF button writing one file
// through a printer named in the settings. The pages of the job are held
// against the PDF export on the Linux side (printed_pages_check.py).
#include "tests/win32/window_harness.h"

#include <winspool.h>

#include <fstream>
#include <sstream>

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
    {
        BoxAnswerer enter(BoxAnswerer::kEnterKey);
        w.Click(w.form.PrintButton);
        // The print dialog, then the question.
        EXPECT_EQ(enter.Seen().size(), 2u);
    }
    EXPECT_EQ(w.Status(), kDone);
    ASSERT_TRUE(PumpUntil([] { return !KeptJobs().empty(); }, std::chrono::seconds(30)))
        << "no job reached the printer";
    w.PumpFor(std::chrono::milliseconds(500));
    const auto jobs = KeptJobs();
    ASSERT_EQ(jobs.size(), 1u);
    const std::string job = ReadAll(jobs[0]);
    EXPECT_EQ(Count(job, "%%Page:"), 3u) << "one page per sheet";
    auto side = jobs[0];
    // The job is named after the drawing (Wine's spooler leaves out the extension).
    EXPECT_TRUE(ReadAll(side.replace_extension(L".title")).starts_with("見本 表ソ"));
    // Every sheet logged as sent, in list order.
    const std::string log = ReadAll(ExeFolder() / "Mulsheet.log");
    EXPECT_EQ(Count(log, "送信"), 3u);
    // The Linux side rasterizes this copy against the export.
    std::filesystem::copy_file(jobs[0], BuiltFile("MULSHEET_PRINTED") / L"sample-job.ps",
                               std::filesystem::copy_options::overwrite_existing);

    // The way is kept in the settings file.
    ASSERT_TRUE(w.Close());
    LiveWindow again;
    again.Show();
    EXPECT_TRUE(again.form.DirectWayButton.Checked());
    EXPECT_TRUE(again.Close());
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

    // Through the test printer named as the PDF printer: its file is the
    // one the dialog named (PostScript here, as Wine's printers write).
    w.form.PdfPrinterName = "MulsheetFile";
    {
        BoxAnswerer enter(BoxAnswerer::kEnterKey);
        w.Click(w.form.SavePdfButton);
        EXPECT_EQ(enter.Seen().size(), 1u);
    }
    EXPECT_EQ(w.Status(), L"[完了] PDFファイルを保存しました");
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0; },
                          std::chrono::seconds(20)));
    w.PumpFor(std::chrono::milliseconds(500));
    EXPECT_EQ(Count(ReadAll(pdf), "%%Page:"), 3u);
    EXPECT_TRUE(KeptJobs().empty()) << "the file went to the printer as well";
}
