// The preview beside the list, on the model the headless backend keeps:
// frames per sheet, their selection and warnings, the view, the findings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/app/app_harness.h"

namespace {

struct Previewed {
    explicit Previewed(const DrawingSpec& plan) {
        app.Show();
        WriteDrawing(app / "d.jww", plan);
        app.form.OpenDrawing(S((app / "d.jww").string()));
        app.form.SheetPreview.SetViewSize(400, 300);
    }
    App app;
    TSheetPreview& pane() { return app.form.SheetPreview; }
};

// Two A4 sheets side by side (the printer is A4 portrait at 600 dpi), and a
// third laid over the second.
DrawingSpec Sheets() {
    DrawingSpec plan;
    plan.printSettings = 40;  // the mark is the frame's centre
    plan.marks = {{"【印刷原点】N:1", 0, 0}, {"【印刷原点】N:2", 300, 0}, {"【印刷原点】N:3", 350, 0}};
    return plan;
}

TEST(Preview, FramesFollowTheListAndClicksTurnLines) {
    Previewed p(Sheets());
    auto& pane = p.pane();
    ASSERT_EQ(pane.Frames().size(), 3u);
    EXPECT_EQ(pane.Frames()[0].Key, "1");
    EXPECT_EQ(pane.Frames()[0].Label, "1 100%");
    EXPECT_NEAR(pane.Frames()[1].Paper.x1, 300 - 105, 1e-9);
    EXPECT_NEAR(pane.Frames()[1].Paper.y2, 148.5, 1e-9);
    ASSERT_NE(pane.Drawing(), nullptr);
    for (const auto& f : pane.Frames()) EXPECT_TRUE(f.Selected);

    p.app.form.SelectNoneButton.Click();
    p.app.form.SheetList.SetSelected(1, true);
    EXPECT_FALSE(pane.Frames()[0].Selected);
    EXPECT_TRUE(pane.Frames()[1].Selected);

    // A click inside the first sheet's paper turns its line on, again off.
    pane.FitAll();
    auto pixelOf = [&](double x, double y) {
        const auto& v = pane.ViewArea();
        return std::pair{(x - v.x1) / v.Width() * 400, (v.y2 - y) / v.Height() * 300};
    };
    const auto [cx, cy] = pixelOf(-50, 100);
    pane.ClickAt(cx, cy);
    EXPECT_TRUE(p.app.form.SheetList.Selected(0));
    EXPECT_TRUE(pane.Frames()[0].Selected);
    pane.ClickAt(cx, cy);
    EXPECT_FALSE(p.app.form.SheetList.Selected(0));
    // Outside every frame nothing happens.
    const auto [ox, oy] = pixelOf(-120, 100);
    pane.ClickAt(ox, oy);
    EXPECT_FALSE(p.app.form.SheetList.Selected(0));
}

TEST(Preview, CheckFindingsFlagFramesAndAreCounted) {
    Previewed p(Sheets());
    const auto& frames = p.pane().Frames();
    // 2 and 3 overlap; every sheet is empty but for its mark.
    EXPECT_TRUE(frames[1].Flagged);
    EXPECT_TRUE(frames[2].Flagged);
    EXPECT_GT(p.app.form.FindingsList.Count(), 0);
    EXPECT_EQ(U(p.app.form.StatusBar.SideText()),
              "確認事項：" + std::to_string(p.app.form.FindingsList.Count()) + " 件");
    // The messages are the check's own sentences.
    bool overlap = false;
    for (const auto& line : p.app.form.FindingsList.Items())
        overlap = overlap || U(line).find("重な") != std::string::npos;
    EXPECT_TRUE(overlap);
    // The status line itself stays the count of marks.
    EXPECT_EQ(p.app.Statuses().back(), "【印刷原点文字数】3  (非表示レイヤ印刷原点文字数：0)");
}

// The check is told that the drawing was read in part: its findings list
// says so first, and counts it.
TEST(Preview, ADrawingReadInPartIsAFinding) {
    App app;
    app.Show();
    WriteCutDrawing(app / "d.jww", Sheets());
    app.form.OpenDrawing(S((app / "d.jww").string()));
    ASSERT_TRUE(app.form.Documents().Current()->Data->LoadFailure.has_value());
    const auto& findings = app.form.FindingsList.Items();
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(U(findings[0])
                  .rfind("図面ファイルは途中までしか読めていません（" +
                             std::to_string(app.form.Documents().Current()->Data->LoadFailure->Offset) + " バイト目の「",
                         0),
              0u)
        << U(findings[0]);
    EXPECT_EQ(U(app.form.StatusBar.SideText()), "確認事項：" + std::to_string(findings.size()) + " 件");

    // Read whole again, nothing is said of reading.
    WriteDrawing(app / "d.jww", Sheets());
    app.form.OpenDrawing(S((app / "d.jww").string()));
    for (const auto& line : app.form.FindingsList.Items()) EXPECT_EQ(U(line).find("途中まで"), std::string::npos);
}

TEST(Preview, ZoomPanAndFit) {
    Previewed p(Sheets());
    auto& pane = p.pane();
    const render::Box all = pane.ViewArea();
    EXPECT_NEAR(all.Width() / all.Height(), 400.0 / 300.0, 1e-9);  // the pane's proportions
    for (const auto& f : pane.Frames()) EXPECT_TRUE(all.Contains(f.Paper));

    // The point under the pointer stays there while zooming.
    const render::Point before = pane.ToDrawing(100, 50);
    pane.ZoomAt(100, 50, 2.0);
    const render::Point after = pane.ToDrawing(100, 50);
    EXPECT_NEAR(before.x, after.x, 1e-9);
    EXPECT_NEAR(before.y, after.y, 1e-9);
    EXPECT_NEAR(pane.ViewArea().Width(), all.Width() / 2, 1e-9);

    // Dragging right and down moves the drawing with the pointer.
    const render::Point grabbed = pane.ToDrawing(200, 150);
    pane.PanBy(40, 30);
    const render::Point now = pane.ToDrawing(240, 180);
    EXPECT_NEAR(grabbed.x, now.x, 1e-9);
    EXPECT_NEAR(grabbed.y, now.y, 1e-9);

    pane.FitAll();
    EXPECT_NEAR(pane.ViewArea().x1, all.x1, 1e-9);
    EXPECT_NEAR(pane.ViewArea().y2, all.y2, 1e-9);
}

// Resizing the pane fits the drawing again, unless the user has zoomed or
// panned: then the scale and the centre stay.
TEST(Preview, ResizeRefitsUnlessZoomedOrPanned) {
    Previewed p(Sheets());
    auto& pane = p.pane();
    ASSERT_TRUE(pane.Fitted());
    pane.SetViewSize(800, 300);
    EXPECT_TRUE(pane.Fitted());
    const render::Box wide = pane.ViewArea();
    pane.FitAll();
    EXPECT_NEAR(pane.ViewArea().x1, wide.x1, 1e-9);
    EXPECT_NEAR(pane.ViewArea().y2, wide.y2, 1e-9);

    const std::function<void()> moves[] = {[&] { pane.ZoomAt(10, 10, 1.25); }, [&] { pane.PanBy(7, -3); }};
    for (const auto& move : moves) {
        pane.SetViewSize(400, 300);
        pane.FitAll();
        move();
        EXPECT_FALSE(pane.Fitted());
        const render::Box before = pane.ViewArea();
        pane.SetViewSize(600, 200);
        EXPECT_NEAR(pane.ViewArea().Width() / 600, before.Width() / 400, 1e-9);  // units per pixel
        EXPECT_NEAR(pane.ViewArea().Height() / 200, before.Width() / 400, 1e-9);
        EXPECT_NEAR(pane.ViewArea().Centre().x, before.Centre().x, 1e-9);
        EXPECT_NEAR(pane.ViewArea().Centre().y, before.Centre().y, 1e-9);
        pane.FitAll();
        EXPECT_TRUE(pane.Fitted());
    }
}

// What to do is said where the user looks: in the empty window the pane
// says how to open a drawing; for a drawing without marks the pane and the
// first finding say how to mark a sheet.
TEST(Preview, EmptyWindowAndDrawingWithoutMarks) {
    const std::string marksNotice =
        "印刷原点の文字がありません。用紙の基準点に線色9で【印刷原点】と書いた文字を置いてください。";
    App app;
    app.Show();
    EXPECT_TRUE(app.form.SheetPreview.Frames().empty());
    EXPECT_EQ(app.form.StatusBar.SideText(), "");
    EXPECT_EQ(U(app.form.SheetPreview.Notice()),
              "［図面ファイル選択(Z)］で図面ファイルを開くか、図面ファイルをこの画面にドラッグしてください");
    DrawingSpec none;
    WriteDrawing(app / "d.jww", none);
    app.form.OpenDrawing(S((app / "d.jww").string()));
    EXPECT_TRUE(app.form.SheetPreview.Frames().empty());
    EXPECT_NE(app.form.SheetPreview.Drawing(), nullptr);
    EXPECT_FALSE(app.form.SheetPreview.ViewArea().Empty());
    EXPECT_EQ(U(app.form.SheetPreview.Notice()), marksNotice);
    ASSERT_GE(app.form.FindingsList.Count(), 1);
    EXPECT_EQ(U(app.form.FindingsList.Item(0)), marksNotice);
    EXPECT_EQ(U(app.form.StatusBar.SideText()), "確認事項：" + std::to_string(app.form.FindingsList.Count()) + " 件");

    // A drawing with a sheet says nothing of the kind.
    WriteDrawing(app / "d.jww", Sheets());
    app.form.OpenDrawing(S((app / "d.jww").string()));
    EXPECT_EQ(app.form.SheetPreview.Notice(), "");
    for (const auto& line : app.form.FindingsList.Items()) EXPECT_NE(U(line), marksNotice);
}

// The pane draws texts as they print: the loaded drawing's name and its
// file's date where a text holds one code.
TEST(Preview, TextsShowTheDrawingsNameAndDate) {
    DrawingSpec plan = Sheets();
    plan.marks.push_back({"図面：&f", 10, 10, 2, 0, 0, 3});
    plan.marks.push_back({"=f", 10, 20, 2, 0, 0, 3});
    plan.marks.push_back({"&f =f", 10, 30, 2, 0, 0, 3});
    Previewed p(plan);
    const render::DisplayList* list = p.pane().Drawing();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> texts;
    for (const auto& t : list->texts) texts.push_back(U(list->Text(t)));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "図面：d"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "&f =f"), texts.end());
    const bool dated = std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.size() == 10 && t[4] == '/' && t[7] == '/' && t.substr(0, 2) == "20";
    });
    EXPECT_TRUE(dated);
}

}  // namespace
