// The window as Windows shows it: its controls, texts, tooltips, font, tab
// order, and the printer labels from the CUPS printer.
#include "tests/win32/window_harness.h"

#include <commctrl.h>

#include "app/printer_facts.h"

class Window : public Win32Fixture {};

namespace {

const wchar_t kHint[] =
    L"図面ファイル選択後、印刷する項目を選択して［印刷開始］をクリックして下さい"
    L"（SHIFT/CTRLを押しながらマウスクリックで複数選択）";

LOGFONTW FontOf(HWND control) {
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    EXPECT_NE(handle, nullptr);
    if (handle) GetObjectW(handle, sizeof font, &font);
    return font;
}

bool HasClass(HWND control, const wchar_t* name) { return _wcsicmp(ClassName(control).c_str(), name) == 0; }

}  // namespace

TEST_F(Window, ControlsAsDesigned) {
    LiveWindow w;
    w.Show();
    ASSERT_TRUE(IsWindowVisible(w.hwnd));
    EXPECT_EQ(WindowText(w.hwnd), L"Mulsheet Ver.1.09　-- Sheetrun");
    EXPECT_TRUE(GetWindowLongW(w.hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    auto& f = w.form;
    struct Control {
        const TWidget& widget;
        const wchar_t* className;
        const TWidget* parent;
        const wchar_t* text;
    } controls[] = {
        {f.OpenButton, WC_BUTTONW, &f.DrawingPanel, L"図面ファイル選択(&Z)"},
        {f.DrawingNameLabel, WC_STATICW, &f.DrawingPanel, L"図面ファイル名"},
        {f.PrefixLabel, WC_STATICW, &f.ControlPanel, L"前文字"},
        {f.PrefixEdit, WC_EDITW, &f.ControlPanel, L"ZTEMP"},
        {f.SuffixLabel, WC_STATICW, &f.ControlPanel, L"後文字"},
        {f.SuffixEdit, WC_EDITW, &f.ControlPanel, L""},
        {f.SelectAllButton, WC_BUTTONW, &f.ControlPanel, L"全ON"},
        {f.SelectNoneButton, WC_BUTTONW, &f.ControlPanel, L"全OFF"},
        {f.PrintButton, WC_BUTTONW, &f.ControlPanel, L"印刷開始(&P)"},
        {f.CloseButton, WC_BUTTONW, &f.ControlPanel, L"終了(&X)"},
        {f.SheetList, WC_LISTBOXW, nullptr, L""},
        {f.StatusBar, STATUSCLASSNAMEW, nullptr, nullptr},
    };
    const int dpi = w.backend.Dpi();
    for (const auto& c : controls) {
        SCOPED_TRACE(c.widget.Name);
        HWND control = w[c.widget];
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(HasClass(control, c.className)) << U8(ClassName(control));
        EXPECT_EQ(GetParent(control), c.parent ? w[*c.parent] : w.hwnd);
        EXPECT_TRUE(IsWindowVisible(control));
        if (c.text) {
            EXPECT_EQ(WindowText(control), c.text);
        }
        const LOGFONTW font = FontOf(control);
        EXPECT_STREQ(font.lfFaceName, L"ＭＳ Ｐゴシック");
        EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_EQ(font.lfHeight, -MulDiv(12, dpi, 96));
    }

    // Extended selection (Shift and Ctrl clicks); the model sorts, not the control.
    const LONG list = GetWindowLongW(w[f.SheetList], GWL_STYLE);
    EXPECT_TRUE(list & LBS_EXTENDEDSEL);
    EXPECT_FALSE(list & LBS_MULTIPLESEL);
    EXPECT_FALSE(list & LBS_SORT);

    HWND status = w[f.StatusBar];
    EXPECT_TRUE(SendMessageW(status, SB_ISSIMPLE, 0, 0));
    EXPECT_EQ(w.Status(), L"図面ファイル(JWW形式)を選択して下さい");
}

TEST_F(Window, TooltipsCarryTheHint) {
    LiveWindow w;
    w.Show();
    HWND tips = w.backend.TooltipHandle();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 2);
    for (const TWidget* widget : {static_cast<const TWidget*>(&w.form.SheetList),
                                  static_cast<const TWidget*>(&w.form.PrintButton)}) {
        SCOPED_TRACE(widget->Name);
        HWND control = w[*widget];
        std::wstring text(1024, L'\0');
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = GetParent(control);
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = text.data();
        SendMessageW(tips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
        text.resize(wcslen(text.c_str()));
        EXPECT_EQ(text, kHint);
    }
}

TEST_F(Window, TabOrderAndTheTabKey) {
    LiveWindow w;
    w.Show();
    auto& f = w.form;
    const TWidget* order[] = {&f.PrefixEdit, &f.SuffixEdit, &f.SelectAllButton, &f.SelectNoneButton, &f.PrintButton,
                              &f.CloseButton, &f.SheetList, &f.OpenButton};
    HWND at = w[f.OpenButton];
    for (const TWidget* next : order) {
        at = GetNextDlgTabItem(w.hwnd, at, FALSE);
        EXPECT_EQ(at, w[*next]) << "after " << next->Name << " expected, got " << U8(WindowText(at));
    }

    // The keys themselves, through the window's dialog keys.
    w.Activate(f.PrefixEdit);
    ASSERT_EQ(GetFocus(), w[f.PrefixEdit]);
    PressKeys({VK_TAB});
    EXPECT_TRUE(w.PumpUntil([&] { return GetFocus() == w[f.SuffixEdit]; }, std::chrono::seconds(5)));
    EXPECT_TRUE(f.SuffixEdit.Focused());
    PressKeys({VK_SHIFT, VK_TAB});
    EXPECT_TRUE(w.PumpUntil([&] { return GetFocus() == w[f.PrefixEdit]; }, std::chrono::seconds(5)));
}

TEST_F(Window, PrinterFromCups) {
    LiveWindow w;
    w.Show();
    EXPECT_EQ(w.Text(w.form.PrinterLabel), L"プリンタ：MulsheetA4");
    // 4958 x 7016 dots at 600 dpi: 209.89 x 297.01 mm.
    EXPECT_EQ(w.Text(w.form.PaperLabel), L"用紙サイズ：横210mm，縦297mm");
    EXPECT_EQ(w.form.PaperWidth, 210);
    EXPECT_EQ(w.form.PaperHeight, 297);
    auto& printer = w.backend.Printer;
    EXPECT_DOUBLE_EQ(PaperWidthMM(printer), 209.89);
    EXPECT_DOUBLE_EQ(PaperHeightMM(printer), 297.01);
    EXPECT_DOUBLE_EQ(OffsetXMM(printer), 4.23);
    EXPECT_DOUBLE_EQ(OffsetYMM(printer), 4.23);
    EXPECT_DOUBLE_EQ(PageWidthMM(printer), 201.42);
    EXPECT_DOUBLE_EQ(PageHeightMM(printer), 288.54);
}
