// The direct way's printer and paper as a user chooses them, on a vendor's
// description of an A3 office printer set to A3 as the default printer
// (LP9100A3, see wine-env): A4 chosen in the printer settings moves the
// frames, the labels and the findings before anything prints, the print
// dialog starts from that choice, and the Jw_cad way keeps the default
// printer's paper.
#include "tests/win32/window_harness.h"

#include <dlgs.h>
#include <winspool.h>

namespace {

const wchar_t kA3Printer[] = L"LP9100A3";
const wchar_t kOverlapOnA3[] = L"用紙「2」と「3」の用紙枠が重なっています";
const wchar_t kCutOnA4[] = L"用紙「3」の印刷範囲の端で";

// Sets the printer's own default paper (Wine keeps the paper last chosen
// in a print dialog as the printer's default; Windows does not).
bool SetPrinterPaper(const wchar_t* name, short paper) {
    HANDLE printer = nullptr;
    std::wstring device = name;
    if (!OpenPrinterW(device.data(), &printer, nullptr)) return false;
    bool done = false;
    const LONG size = DocumentPropertiesW(nullptr, printer, device.data(), nullptr, nullptr, 0);
    if (size >= static_cast<LONG>(sizeof(DEVMODEW))) {
        std::vector<BYTE> bytes(size);
        auto* mode = reinterpret_cast<DEVMODEW*>(bytes.data());
        if (DocumentPropertiesW(nullptr, printer, device.data(), mode, nullptr, DM_OUT_BUFFER) == IDOK) {
            mode->dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
            mode->dmPaperSize = paper;
            mode->dmOrientation = DMORIENT_PORTRAIT;
            if (DocumentPropertiesW(nullptr, printer, device.data(), mode, mode, DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK) {
                PRINTER_INFO_9W info{mode};
                done = SetPrinterW(printer, 9, reinterpret_cast<BYTE*>(&info), 0) != FALSE;
            }
        }
    }
    ClosePrinter(printer);
    return done;
}

class PrinterChoice : public Win32Fixture {
protected:
    void SetUp() override {
        Win32Fixture::SetUp();
        ASSERT_TRUE(SetDefaultPrinterW(kA3Printer)) << "no vendor A3 printer in this Wine (wine-env)";
        ASSERT_TRUE(SetPrinterPaper(kA3Printer, DMPAPER_A3));
    }
    void TearDown() override {
        SetDefaultPrinterW(L"MulsheetA4");
        Win32Fixture::TearDown();
    }
};

// Picks a paper by its name in the list of the print dialogs (setup and
// print alike), as a click in the list would.
void ChoosePaper(HWND box, const wchar_t* paper) {
    HWND list = GetDlgItem(box, cmb2);
    if (!list) return;  // not the dialog with the paper (the question)
    const LRESULT at = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(paper));
    ASSERT_NE(at, CB_ERR) << "no such paper in the list";
    SendMessageW(list, CB_SETCURSEL, at, 0);
    SendMessageW(box, WM_COMMAND, MAKEWPARAM(cmb2, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::wstring Findings(const LiveWindow& w) {
    std::wstring all;
    for (const auto& line : w.form.FindingsList.Items()) all += WFromSjis(line) + L"\n";
    return all;
}

bool Holds(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

double FramedPaperWidth(const LiveWindow& w) { return w.form.SheetPreview.Frames().at(0).Paper.Width(); }

// The window with the sample opened from a folder of a Japanese name.
void OpenSample(LiveWindow& w) {
    w.Show();
    std::filesystem::create_directories(DrawingsFolder());
    const auto drawing = DrawingsFolder() / L"見本 表ソ.jww";
    std::filesystem::copy_file(BuiltFile("MULSHEET_SAMPLE"), drawing, std::filesystem::copy_options::overwrite_existing);
    w.Open(drawing);
}

TEST_F(PrinterChoice, ThePaperChosenIsShownBeforePrinting) {
    LiveWindow w;
    OpenSample(w);
    ASSERT_EQ(w.Lines().size(), 3u);
    // The default printer's A3, as Jw_cad would print.
    EXPECT_EQ(w.Text(w.form.PrinterLabel), L"プリンタ：LP9100A3");
    EXPECT_EQ(w.Text(w.form.PaperLabel), L"用紙サイズ：横297mm，縦420mm");
    EXPECT_NEAR(FramedPaperWidth(w), 297, 0.01);
    EXPECT_TRUE(Holds(Findings(w), kOverlapOnA3)) << Findings(w);
    EXPECT_FALSE(IsWindowEnabled(w[w.form.PrinterSettingsButton])) << "Jw_cad prints on the default printer";

    SendMessageW(w[w.form.DirectWayButton], BM_CLICK, 0, 0);
    ASSERT_TRUE(IsWindowEnabled(w[w.form.PrinterSettingsButton]));
    {
        BoxAnswerer ok(BoxAnswerer::kEnterKey, [](HWND box) { ChoosePaper(box, L"A4"); });
        w.Click(w.form.PrinterSettingsButton);
        EXPECT_EQ(ok.Seen().size(), 1u);  // the printer settings
    }
    EXPECT_EQ(w.Text(w.form.PrinterLabel), L"プリンタ：LP9100A3");
    EXPECT_EQ(w.Text(w.form.PaperLabel), L"用紙サイズ：横210mm，縦297mm");
    EXPECT_NEAR(FramedPaperWidth(w), 210, 0.01);
    const std::wstring onA4 = Findings(w);
    EXPECT_FALSE(Holds(onA4, kOverlapOnA3)) << onA4;
    EXPECT_TRUE(Holds(onA4, kCutOnA4)) << onA4;
    EXPECT_EQ(w.Lines().size(), 3u);

    // The print dialog starts on A4 and is accepted as it stands; the
    // question counts A4's findings and is answered No: nothing prints.
    {
        BoxAnswerer answer(IDNO, [](HWND box) {
            if (!GetDlgItem(box, IDNO))
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
        });
        w.Click(w.form.PrintButton);
        const auto seen = answer.Seen();
        ASSERT_EQ(seen.size(), 2u);  // the print dialog, the question
        std::wstring texts;
        for (const auto& text : seen[1].Texts) texts += text;
        EXPECT_TRUE(Holds(texts, (L"確認事項が" + std::to_wstring(w.form.FindingsList.Count()) + L"件").c_str())) << texts;
    }
    EXPECT_EQ(w.Text(w.form.PaperLabel), L"用紙サイズ：横210mm，縦297mm");
    EXPECT_EQ(Findings(w), onA4);

    // The Jw_cad way: the default printer's own paper again (A3 on
    // Windows; Wine has made the dialog's A4 the printer's default, so it
    // is set back here as a user would in the printer's preferences).
    ASSERT_TRUE(SetPrinterPaper(kA3Printer, DMPAPER_A3));
    SendMessageW(w[w.form.JwCadWayButton], BM_CLICK, 0, 0);
    EXPECT_EQ(w.Text(w.form.PaperLabel), L"用紙サイズ：横297mm，縦420mm");
    EXPECT_NEAR(FramedPaperWidth(w), 297, 0.01);
    EXPECT_TRUE(Holds(Findings(w), kOverlapOnA3));
    // Back in the direct way, the choice made stays the window's.
    SendMessageW(w[w.form.DirectWayButton], BM_CLICK, 0, 0);
    EXPECT_EQ(w.Text(w.form.PaperLabel), L"用紙サイズ：横210mm，縦297mm");
    EXPECT_EQ(Findings(w), onA4);
    EXPECT_TRUE(w.Close());
}

// While a direct job is drawn, no button of the window can be pressed, the
// retry of a run stopped before among them.
TEST_F(PrinterChoice, NoButtonWhilePrinting) {
    LiveWindow w;
    OpenSample(w);
    SendMessageW(w[w.form.DirectWayButton], BM_CLICK, 0, 0);
    const auto print = [&](bool stop) {
        std::vector<std::wstring> enabled;
        StatusWatch status(w, [&](const std::wstring& text) {
            if (text.rfind(L"2/3 ", 0) != 0) return;
            for (const TWidget* widget : w.form.Widgets())
                if (widget->Kind() == TWidgetKind::Button && IsWindowEnabled(w[*widget]))
                    enabled.push_back(WFromSjis(widget->Name));
            if (stop) KeyDown(VK_ESCAPE);
        });
        BoxAnswerer enter(BoxAnswerer::kEnterKey);
        w.Click(w.form.PrintButton);
        KeyUp(VK_ESCAPE);
        return enabled;
    };
    EXPECT_EQ(print(true), std::vector<std::wstring>());
    ASSERT_TRUE(IsWindowEnabled(w[w.form.ReprintFailedButton])) << "the stopped sheets can be printed again";
    EXPECT_EQ(print(false), std::vector<std::wstring>());
    EXPECT_TRUE(w.Close());
}

}  // namespace
