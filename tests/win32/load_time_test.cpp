// How long the window takes to show a drawing of many sheets: the sheet
// list, the findings and the preview filled and the window painted, with
// the wait cursor meanwhile.
//
// The bounds are generous on purpose (a busy machine, Wine): they are there
// to catch the window going back to costing per line what it should cost
// once per drawing. Told line by line, the list boxes took 24 ms a line
// under Wine (300 sheets: 12 s, 3,000: 48 s); filled at once, 300 sheets
// open and paint in 0.25 to 0.45 s and 3,000 in 1 to 1.5 s.
#include "tests/win32/window_harness.h"

#include <cstdio>

class LoadTime : public Win32Fixture {};

namespace {

// count marks in a grid of sheets (A4 frames at 1:1, none overlapping):
// every sheet is empty, so the findings list gets a line per sheet too.
std::vector<Mark> Grid(int count) {
    std::vector<Mark> marks;
    for (int i = 0; i < count; ++i)
        marks.push_back({"【印刷原点】N:" + std::to_string(i + 1), (i % 20) * 300.0, (i / 20) * 400.0});
    return marks;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

HCURSOR WaitCursor() { return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)); }

}  // namespace

TEST_F(LoadTime, ManySheetsOpenQuicklyUnderTheWaitCursor) {
    const struct {
        int sheets;
        double boundSeconds;
    } cases[] = {{300, 3.0}, {3000, 15.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheets);
        LiveWindow w;
        w.Show();
        const auto drawing = DrawingsFolder() / (std::to_wstring(c.sheets) + L"枚.jww");
        WriteDrawing(drawing, Grid(c.sheets));
        // The cursor whenever the load sets a status text.
        std::vector<HCURSOR> cursors;
        std::optional<StatusWatch> watch(std::in_place, w,
                                         [&](const std::wstring&) { cursors.push_back(GetCursor()); });

        const auto start = std::chrono::steady_clock::now();
        w.Open(drawing);
        RedrawWindow(w.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const double seconds = SecondsSince(start);
        watch.reset();
        std::printf("%d sheets opened and painted in %.3f s\n", c.sheets, seconds);
        EXPECT_LT(seconds, c.boundSeconds);
        EXPECT_EQ(w.form.SheetList.Count(), c.sheets);
        EXPECT_EQ(w.Lines().size(), static_cast<size_t>(c.sheets));
        EXPECT_EQ(SendMessageW(w[w.form.FindingsList], LB_GETCOUNT, 0, 0), w.form.FindingsList.Count());
        ASSERT_FALSE(cursors.empty());
        for (const HCURSOR cursor : cursors) EXPECT_EQ(cursor, WaitCursor());
        EXPECT_NE(GetCursor(), WaitCursor());

        // The selection of every line at once, and by the user, as quick.
        const auto selecting = std::chrono::steady_clock::now();
        w.Click(w.form.SelectNoneButton);
        HWND list = w[w.form.SheetList];
        SendMessageW(list, LB_SETSEL, TRUE, -1);
        SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        UpdateWindow(w.hwnd);
        const double selectSeconds = SecondsSince(selecting);
        std::printf("%d sheets selected none, then all, in %.3f s\n", c.sheets, selectSeconds);
        EXPECT_LT(selectSeconds, c.boundSeconds);
        EXPECT_EQ(w.form.SheetList.SelectedCount(), c.sheets);
        EXPECT_TRUE(w.form.SheetPreview.Frames().back().Selected);
    }
}
