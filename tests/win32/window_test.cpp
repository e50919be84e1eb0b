// The window as Windows shows it: its controls, texts, tooltips, font, tab
// order, and the printer labels from the CUPS printer.
#include "tests/win32/window_harness.h"

#include <commctrl.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "app/printer_facts.h"
#include "mulsheet_version.h"
#include "toolkit/layout.h"
#include "toolkit/win32/font_choice.h"

class Window : public Win32Fixture {};

namespace {

const wchar_t kWayHint[] =
    L"Jw_cadで印刷：用紙ごとにJw_cadを起動して印刷します。直接印刷：Jw_cadを使わず、選んだ用紙を1つの印刷ジョブで"
    L"プリンタへ送ります";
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

// True when the font draws these characters (no missing-glyph boxes).
bool DrawsAll(HFONT font, const std::wstring& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return std::find(glyphs.begin(), glyphs.end(), 0xFFFF) == glyphs.end();
}

bool HasClass(HWND control, const wchar_t* name) { return _wcsicmp(ClassName(control).c_str(), name) == 0; }

// A control's rectangle in its parent's client area.
TBounds PlaceOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// A form with one widget of each kind, and optionally one of a kind no
// backend knows.
struct Gauge : TWidget {
    using TWidget::TWidget;
    TWidgetKind Kind() const override { return static_cast<TWidgetKind>(99); }
};
struct EveryKind : TForm {
    EveryKind(TServices services, bool withGauge) : TForm(services) {
        SetBounds({100, 100, 400, 300});
        if (withGauge) gauge = std::make_unique<Gauge>(*this, "Gauge", TPlace{.Bounds = {0, 0, 50, 10}});
    }
    TPanel panel{*this, "Panel", {.Bounds = {0, 0, 0, 40}, .Align = TAlign::Top}};
    TLabel label{*this, "Label", {.Parent = &panel, .Bounds = {4, 4, 0, 0}}, "label"};
    TButton button{*this, "Button", {.Parent = &panel, .Bounds = {60, 4, 60, 24}, .TabOrder = 1}, "button"};
    TCheckBox check{*this, "Check", {.Parent = &panel, .Bounds = {130, 4, 120, 24}, .TabOrder = 0}, "check"};
    TEdit edit{*this, "Edit", {.Parent = &panel, .Bounds = {260, 4, 60, 24}}};
    TStatusBar status{*this, "Status", {.Bounds = {0, 0, 0, 19}, .Align = TAlign::Bottom}};
    TListBox list{*this, "List", {.Bounds = {0, 0, 150, 0}, .Align = TAlign::Right}};
    std::unique_ptr<Gauge> gauge;
};

}  // namespace

TEST_F(Window, ControlsAsDesigned) {
    LiveWindow w;
    w.Show();
    ASSERT_TRUE(IsWindowVisible(w.hwnd));
    EXPECT_EQ(WindowText(w.hwnd), L"Mulsheet Ver." MULSHEET_VERSION_STRING L"　-- Sheetrun");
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
        // The designed "ＭＳ Ｐゴシック" is not installed here: the first
        // installed Japanese UI font stands in, at the designed size.
        const LOGFONTW font = FontOf(control);
        EXPECT_STREQ(font.lfFaceName, L"IPAPGothic");
        EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_EQ(font.lfHeight, -MulDiv(12, dpi, 96));
        const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        EXPECT_TRUE(DrawsAll(handle, L"図面ファイル選択印刷開始終了前文字後文字倍率回転"));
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

// The controls stand where the portable layout puts them, also after the
// window was made larger.
TEST_F(Window, ControlsFollowTheLayout) {
    LiveWindow w;
    w.Show();
    for (const SIZE grow : {SIZE{0, 0}, SIZE{300, 200}}) {
        RECT window;
        GetWindowRect(w.hwnd, &window);
        SetWindowPos(w.hwnd, nullptr, 0, 0, window.right - window.left + grow.cx, window.bottom - window.top + grow.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        w.PumpFor(std::chrono::milliseconds(50));
        RECT client;
        GetClientRect(w.hwnd, &client);
        SCOPED_TRACE(client.right);
        const auto placements = ArrangeWidgets(w.form.Widgets(), {client.right, client.bottom}, w.backend.Dpi());
        for (const TPlacement& p : placements) {
            SCOPED_TRACE(p.Widget->Name);
            const TBounds actual = PlaceOf(w[*p.Widget]);
            EXPECT_EQ(actual.Left, p.Bounds.Left);
            EXPECT_EQ(actual.Top, p.Bounds.Top);
            if (p.SizedByContent) {
                EXPECT_GT(actual.Width, 0);  // measured from the caption
            } else {
                EXPECT_EQ(actual, p.Bounds);
            }
        }
    }
}

// One control per kind of widget; a kind without a control is refused
// before any window is made.
TEST_F(Window, EveryKindHasItsControl) {
    Win32Backend backend(GetModuleHandleW(nullptr));
    {
        EveryKind unknown(backend.Services(), true);
        EXPECT_THROW(backend.CreateFormWindow(unknown, SW_SHOW), std::invalid_argument);
        EXPECT_EQ(backend.FormHandle(), nullptr);
    }
    EveryKind f(backend.Services(), false);
    int clicks = 0;
    f.check.OnClick = [&] { ++clicks; };
    ASSERT_NE(backend.CreateFormWindow(f, SW_SHOW), nullptr);
    const struct {
        const TWidget& widget;
        const wchar_t* className;
        LONG style;  // within BS_TYPEMASK for buttons
    } kinds[] = {
        {f.label, WC_STATICW, -1}, {f.button, WC_BUTTONW, BS_PUSHBUTTON}, {f.check, WC_BUTTONW, BS_AUTOCHECKBOX},
        {f.edit, WC_EDITW, -1},    {f.status, STATUSCLASSNAMEW, -1},      {f.list, WC_LISTBOXW, -1},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.widget.Name);
        HWND control = backend.Handle(k.widget);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(HasClass(control, k.className)) << U8(ClassName(control));
        if (k.style >= 0) {
            EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK, k.style);
        }
    }
    EXPECT_EQ(GetParent(backend.Handle(f.check)), backend.Handle(f.panel));
    // The list aligned right keeps its width beside the free client area.
    RECT client;
    GetClientRect(backend.FormHandle(), &client);
    EXPECT_EQ(PlaceOf(backend.Handle(f.list)), (TBounds{client.right - 150, 40, 150, client.bottom - 40 - 19}));
    // Tab order within the panel: the check box (0) before the button (1).
    EXPECT_EQ(GetNextDlgTabItem(backend.FormHandle(), backend.Handle(f.check), FALSE), backend.Handle(f.button));

    // The check box both ways: the user's click reaches the model and its
    // event, the program's change reaches the control.
    HWND check = backend.Handle(f.check);
    EXPECT_EQ(WindowText(check), L"check");
    SendMessageW(check, BM_CLICK, 0, 0);
    EXPECT_TRUE(f.check.Checked());
    EXPECT_EQ(clicks, 1);
    f.check.SetChecked(false);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(clicks, 1);
    f.check.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(check));
    DestroyWindow(backend.FormHandle());
    backend.Run();
}

// The designed face when it is installed; else the first installed of the
// Japanese UI fonts (those of Windows are not here, fontconfig's IPA fonts
// are); a face nothing stands in for is asked for as it is.
TEST_F(Window, FontChoice) {
    EXPECT_EQ(ChooseFontFace(L"IPAGothic"), L"IPAGothic");
    EXPECT_EQ(ChooseFontFace(L"ＭＳ Ｐゴシック"), L"IPAPGothic");
    const wchar_t* const onlyMissing[] = {L"Meiryo UI", L"No Such Font"};
    EXPECT_EQ(ChooseFontFace(L"ＭＳ Ｐゴシック", onlyMissing), L"ＭＳ Ｐゴシック");
    EXPECT_FALSE(ShiftJisFontInstalled(L""));
    // A font without Japanese does not count as a Japanese one.
    EXPECT_FALSE(ShiftJisFontInstalled(L"Tahoma"));
}

TEST_F(Window, TooltipsCarryTheHint) {
    LiveWindow w;
    w.Show();
    HWND tips = w.backend.TooltipHandle();
    ASSERT_NE(tips, nullptr);
    const std::wstring moveHint = L"プレビューに出ている図面を一覧の中で上・下へ動かします（印刷の順番になります）";
    const std::pair<const TWidget*, std::wstring> hinted[] = {
        {&w.form.SheetList, kHint},
        {&w.form.PrintButton, kHint},
        {&w.form.JwCadWayButton, kWayHint},
        {&w.form.DirectWayButton, kWayHint},
        {&w.form.AddDrawingButton, L"図面を一覧に追加します（複数の図面を選べます）"},
        {&w.form.RemoveDrawingButton, L"プレビューに出ている図面を一覧から外します（図面ファイルは消しません）"},
        {&w.form.MoveUpButton, moveHint},
        {&w.form.MoveDownButton, moveHint},
        {&w.form.OpenSetButton, L"保存しておいた図面・用紙・印刷のしかたを開きます"},
        {&w.form.SaveSetButton, L"一覧の図面・選んだ用紙・印刷のしかたをファイルに保存します"},
    };
    EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), static_cast<LRESULT>(std::size(hinted)));
    for (const auto& [widget, hint] : hinted) {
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
        EXPECT_EQ(text, hint);
    }
}

TEST_F(Window, TabOrderAndTheTabKey) {
    LiveWindow w;
    w.Show();
    auto& f = w.form;
    // The way's radio buttons are one stop: the chosen one.
    // The buttons that take a drawing out or move it wait for a set.
    const TWidget* order[] = {&f.AddDrawingButton, &f.OpenSetButton,  &f.SaveSetButton,   &f.PrefixEdit,
                              &f.SuffixEdit,       &f.SelectAllButton, &f.SelectNoneButton, &f.PrintButton,
                              &f.CloseButton,      &f.InOrderCheck,   &f.JwCadWayButton,  &f.SavePdfButton,
                              &f.SavePdfsButton,   &f.SheetList,      &f.FindingsList,    &f.OpenButton};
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

    // With the other way chosen, the tab key stops at it instead; the arrow
    // keys move within the group.
    SendMessageW(w[f.DirectWayButton], BM_CLICK, 0, 0);
    EXPECT_TRUE(f.DirectWayButton.Checked());
    EXPECT_EQ(GetNextDlgTabItem(w.hwnd, w[f.InOrderCheck], FALSE), w[f.DirectWayButton]);
    // The direct way's printer settings come after the PDF button.
    EXPECT_EQ(GetNextDlgTabItem(w.hwnd, w[f.SavePdfButton], FALSE), w[f.PrinterSettingsButton]);
    EXPECT_EQ(GetNextDlgTabItem(w.hwnd, w[f.PrintButton], FALSE), w[f.CloseButton]);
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

namespace {

void Mouse(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
    EXPECT_EQ(SendInput(1, &input, sizeof(input)), 1u);
}

int WidthOf(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return r.right - r.left;
}

}  // namespace

// The bar between the list and the preview: the east-west cursor, a real
// drag shares the width anew, the window growing grows both, and the share
// comes back with the next start from line 10 of the settings file.
TEST_F(Window, SplitterSharesTheWidthAndIsKept) {
    const auto file = std::filesystem::path(ExePath()).replace_extension(".dat");
    int share = 0;
    {
        LiveWindow w;
        w.Show();
        SetWindowPos(w.hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        w.PumpFor(std::chrono::milliseconds(50));
        auto& f = w.form;
        HWND bar = w[f.PreviewSplitter], list = w[f.SheetList], pane = w[f.PreviewPanel];
        EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(bar, GCLP_HCURSOR)),
                  LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEWE)));
        EXPECT_EQ(WidthOf(bar), MulDiv(5, w.backend.Dpi(), 96));
        const int listBefore = WidthOf(list), paneBefore = WidthOf(pane);

        RECT r{};
        GetWindowRect(bar, &r);
        const POINT from{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        Mouse(from, 0);
        w.PumpFor(std::chrono::milliseconds(50));
        Mouse(from, MOUSEEVENTF_LEFTDOWN);
        for (int step = 1; step <= 4; ++step) {
            Mouse({from.x - 25 * step, from.y}, 0);
            w.PumpFor(std::chrono::milliseconds(30));
        }
        Mouse({from.x - 100, from.y}, MOUSEEVENTF_LEFTUP);
        EXPECT_TRUE(w.PumpUntil([&] { return WidthOf(pane) == paneBefore + 100; }));
        EXPECT_EQ(WidthOf(pane), paneBefore + 100);
        EXPECT_EQ(WidthOf(list), listBefore - 100);
        const int room = listBefore + paneBefore;
        EXPECT_NEAR(f.PreviewSplitter.Share(), (paneBefore + 100.0) / room, 1e-9);
        // The preview's picture follows its new size.
        EXPECT_EQ(f.SheetPreview.ViewWidth(), WidthOf(w[f.SheetPreview]));

        // A wider window widens both, each by its share.
        GetWindowRect(w.hwnd, &r);
        SetWindowPos(w.hwnd, nullptr, 0, 0, r.right - r.left + 150, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        w.PumpFor(std::chrono::milliseconds(50));
        EXPECT_NEAR(WidthOf(pane), (room + 150) * f.PreviewSplitter.Share(), 1.0);
        EXPECT_NEAR(WidthOf(list), (room + 150) * (1 - f.PreviewSplitter.Share()), 1.0);
        share = static_cast<int>(std::lround(f.PreviewSplitter.Share() * 1000));
        ASSERT_TRUE(w.Close());
    }
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int n = 0; n < 10; ++n) std::getline(in, line);
    EXPECT_EQ(line, std::to_string(share) + "\r");
    in.close();

    LiveWindow again;
    again.Show();
    EXPECT_DOUBLE_EQ(again.form.PreviewSplitter.Share(), share / 1000.0);
}

// The window gets no smaller than the size at which the list, the preview
// with its findings, and every button keep their room.
TEST_F(Window, MinimumSize) {
    LiveWindow w;
    w.Show();
    SetWindowPos(w.hwnd, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    w.PumpFor(std::chrono::milliseconds(50));
    RECT client{};
    GetClientRect(w.hwnd, &client);
    const int dpi = w.backend.Dpi();
    const TSize least = MinimumClientSize(w.form.Widgets(), dpi);
    EXPECT_EQ(client.right, least.Width);
    EXPECT_EQ(client.bottom, least.Height);
    auto& f = w.form;
    EXPECT_GE(WidthOf(w[f.SheetList]), MulDiv(120, dpi, 96));
    EXPECT_GE(WidthOf(w[f.PreviewPanel]), MulDiv(200, dpi, 96));
    RECT preview{};
    GetClientRect(w[f.SheetPreview], &preview);
    EXPECT_GE(preview.bottom, MulDiv(100, dpi, 96));
    // Every control whole inside its parent.
    for (const TWidget* widget : f.Widgets()) {
        SCOPED_TRACE(widget->Name);
        HWND control = w[*widget];
        RECT r{}, parent{};
        GetWindowRect(control, &r);
        GetWindowRect(GetParent(control), &parent);
        if (GetParent(control) == w.hwnd) {
            GetClientRect(w.hwnd, &parent);
            MapWindowPoints(w.hwnd, nullptr, reinterpret_cast<POINT*>(&parent), 2);
        }
        EXPECT_LE(r.right, parent.right);
        EXPECT_LE(r.bottom, parent.bottom);
    }
}

// A finding longer than the list is reached with the horizontal scroll
// bar: the list's extent is its widest line in its own font.
TEST_F(Window, LongLinesScrollSideways) {
    LiveWindow w;
    w.Show();
    HWND findings = w[w.form.FindingsList];
    const std::wstring longest =
        L"図面「1」の番号にファイル名に使えない文字（\\ / : * ? \" < > | "
        L"や制御文字）があるため、この図面は印刷できません。";
    w.form.FindingsList.SetItems({S("短い"), S(U8(longest))});
    HDC dc = GetDC(findings);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(findings, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, longest.c_str(), static_cast<int>(longest.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(findings, dc);
    const auto extent = SendMessageW(findings, LB_GETHORIZONTALEXTENT, 0, 0);
    EXPECT_GE(extent, size.cx);
    EXPECT_LE(extent, size.cx + 20);
    RECT client{};
    GetClientRect(findings, &client);
    EXPECT_GT(extent, client.right);  // wider than the list: the bar shows
    EXPECT_TRUE(GetWindowLongW(findings, GWL_STYLE) & WS_HSCROLL);
    // Short lines again: nothing to scroll.
    w.form.FindingsList.SetItems({S("短い")});
    EXPECT_LT(SendMessageW(findings, LB_GETHORIZONTALEXTENT, 0, 0), client.right);
}

// A finding the list cuts shows whole in a tooltip while the mouse rests on
// it; one that fits shows none.
TEST_F(Window, CutFindingsShowWholeInATooltip) {
    LiveWindow w;
    w.Show();
    SetWindowPos(w.hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND findings = w[w.form.FindingsList];
    const std::wstring longest =
        L"図面「1」の番号にファイル名に使えない文字（\\ / : * ? \" < > | "
        L"や制御文字）があるため、この図面は印刷できません。";
    w.form.FindingsList.SetItems({S("短い"), S(U8(longest))});
    w.PumpFor(std::chrono::milliseconds(50));
    // The list's own tooltip: owned by the window, not the form's hints.
    struct Search {
        HWND owner, hints, found = nullptr;
    } search{w.hwnd, w.backend.TooltipHandle()};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) {
            auto& s = *reinterpret_cast<Search*>(p);
            if (_wcsicmp(ClassName(h).c_str(), TOOLTIPS_CLASSW) == 0 && h != s.hints &&
                GetWindow(h, GW_OWNER) == s.owner)
                s.found = h;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    ASSERT_NE(search.found, nullptr);
    auto tipOver = [&](int line) {
        RECT r{};
        SendMessageW(findings, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&r));
        POINT p{r.left + 10, (r.top + r.bottom) / 2};
        ClientToScreen(findings, &p);
        SetCursorPos(p.x, p.y);
        w.PumpFor(std::chrono::milliseconds(20));
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = search.found;
        info.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(findings, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        return std::wstring(info.lpszText ? info.lpszText : L"");
    };
    EXPECT_EQ(tipOver(1), longest);
    EXPECT_EQ(tipOver(0), L"");
}
