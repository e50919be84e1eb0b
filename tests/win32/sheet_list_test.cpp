// The sheet list as the user sees it in the list box, and the user's
// selection (messages, buttons, real clicks) reaching the model.
#include "tests/win32/window_harness.h"

class SheetList : public Win32Fixture {};

namespace {

struct Loaded {
    Loaded() {
        w.Show();
        const auto drawing = DrawingsFolder() / L"シート.jww";
        WriteDrawing(drawing,
                     {{"【印刷原点】50% N:2", 1200, -350.5}, {"【印刷原点】N:1"}, {"【印刷原点】逆回転 N:10"}});
        w.Open(drawing);
    }
    LiveWindow w;
};

// The selection shown by the control, and the model's, line by line.
#define EXPECT_SELECTION(w, ...)                                     \
    do {                                                             \
        const std::vector<bool> expected{__VA_ARGS__};               \
        EXPECT_EQ((w).Selection(), expected) << "in the control";    \
        EXPECT_EQ((w).ModelSelection(), expected) << "in the model"; \
    } while (0)

}  // namespace

TEST_F(SheetList, LinesAsShown) {
    Loaded l;
    const std::vector<std::wstring> expected{
        L"01:倍率100% X0.0000000000 Y0.0000000000 ",
        L"02:倍率50% X1200.0000000000 Y-350.5000000000 ",
        L"10:倍率100% [-90°回転] X0.0000000000 Y0.0000000000 ",
    };
    EXPECT_EQ(l.w.Lines(), expected);
    EXPECT_SELECTION(l.w, true, true, true);
    EXPECT_EQ(l.w.Status(), L"【印刷原点文字数】3  (非表示レイヤ印刷原点文字数：0)");
}

TEST_F(SheetList, SelectionFromButtonsAndMessages) {
    Loaded l;
    auto& w = l.w;
    w.Click(w.form.SelectNoneButton);
    EXPECT_SELECTION(w, false, false, false);
    w.Click(w.form.SelectAllButton);
    EXPECT_SELECTION(w, true, true, true);

    // The control changed as by the user, with its notification.
    HWND list = w[w.form.SheetList];
    SendMessageW(list, LB_SETSEL, FALSE, 1);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    EXPECT_SELECTION(w, true, false, true);
}

TEST_F(SheetList, SelectionFromRealClicks) {
    Loaded l;
    auto& w = l.w;
    w.Activate(w.form.SheetList);
    HWND list = w[w.form.SheetList];
    auto line = [&](int index) {
        RECT r{};
        SendMessageW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        return p;
    };
    ClickAt(line(0));  // a plain click selects that line alone
    EXPECT_TRUE(w.PumpUntil([&] { return w.ModelSelection() == std::vector<bool>{true, false, false}; }));
    EXPECT_SELECTION(w, true, false, false);

    KeyDown(VK_CONTROL);  // Ctrl adds a line
    ClickAt(line(2));
    KeyUp(VK_CONTROL);
    EXPECT_TRUE(w.PumpUntil([&] { return w.ModelSelection() == std::vector<bool>{true, false, true}; }));
    EXPECT_SELECTION(w, true, false, true);

    KeyDown(VK_SHIFT);  // Shift takes the range from the last click
    ClickAt(line(1));
    KeyUp(VK_SHIFT);
    EXPECT_TRUE(w.PumpUntil([&] { return w.ModelSelection() == std::vector<bool>{false, true, true}; }));
    EXPECT_SELECTION(w, false, true, true);
}
