// Several drawings in the window as one set: added through the open dialog
// and by dropping, ordered, taken out, listed, shown in the pane and printed.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/print_sheet.h"
#include "tests/app/app_harness.h"

namespace {

DrawingSpec Marks(std::vector<std::string> marks, std::string text) {
    DrawingSpec plan;
    for (auto& mark : marks) plan.marks.push_back({std::move(mark)});
    plan.marks.push_back({std::move(text)});
    return plan;
}

// A window with three drawings written beside it: 平面図 (sheets 1 and 2),
// 立面図 (sheet 1) and 詳細図 (sheet 5).
struct ThreeDrawings {
    App app;
    ThreeDrawings() {
        app.Show();
        WriteDrawing(app / "平面図.jww", Marks({"【印刷原点】N:1", "【印刷原点】N:2"}, "平面"));
        WriteDrawing(app / "立面図.jww", Marks({"【印刷原点】50% N:1"}, "立面"));
        WriteDrawing(app / "詳細図.jww", Marks({"【印刷原点】N:5"}, "詳細"));
    }
    std::string Name(const char* utf8) const { return S((app / utf8).string()); }
    // The open dialog answers with these files.
    void Choose(std::vector<std::string> files) {
        app.backend.Dialogs.OnOpenFiles = [files](const TOpenDialog& dialog) {
            EXPECT_TRUE(dialog.Options.AllowMultiSelect);
            return std::optional<std::vector<std::string>>(files);
        };
    }
    std::vector<std::string> Drawings() const {
        std::vector<std::string> names;
        for (const auto& d : app.form.Documents().All()) names.push_back(U(DrawingShortName(*d)));
        return names;
    }
    std::string Shown() const { return U(DrawingShortName(*app.form.Documents().Current())); }
    std::vector<int> Selected() const {
        std::vector<int> lines;
        for (int i = 0; i < app.form.SheetList.Count(); ++i)
            if (app.form.SheetList.Selected(i)) lines.push_back(i);
        return lines;
    }
};

TEST(DrawingSet, SeveralChosenInTheDialogAreListedDrawingByDrawing) {
    ThreeDrawings set;
    set.Choose({set.Name("平面図.jww"), set.Name("立面図.jww"), set.Name("詳細図.jww")});
    set.app.form.OpenChosenDrawing();
    EXPECT_EQ(set.Drawings(), (std::vector<std::string>{"平面図.jww", "立面図.jww", "詳細図.jww"}));
    const auto lines = set.app.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("[平面図.jww] 1:倍率100% X", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("[平面図.jww] 2:倍率100% X", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("[立面図.jww] 1:倍率50% X", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("[詳細図.jww] 5:倍率100% X", 0), 0u) << lines[3];
    EXPECT_EQ(set.Selected(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_NE(set.app.Status().find("【図面数】3  【印刷原点文字数】4"), std::string::npos) << set.app.Status();
    // The pane shows the first drawing added, and it alone is drawn.
    EXPECT_EQ(set.Shown(), "平面図.jww");
    const auto& all = set.app.form.Documents().All();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& d) { return d->List != nullptr; }), 1);

    // Given again (also among new ones), a drawing is not listed twice.
    set.Choose({set.Name("立面図.jww")});
    set.app.form.AddChosenDrawings();
    EXPECT_EQ(set.app.form.Documents().Count(), 3u);
    EXPECT_EQ(set.app.Status(), "この図面ファイルはすでに一覧にあります：" + (set.app / "立面図.jww").string());
    EXPECT_EQ(set.app.Lines().size(), 4u);

    // One drawing chosen in the dialog opens alone, as ever.
    set.Choose({set.Name("詳細図.jww")});
    set.app.form.OpenChosenDrawing();
    EXPECT_EQ(set.Drawings(), (std::vector<std::string>{"詳細図.jww"}));
    ASSERT_EQ(set.app.Lines().size(), 1u);
    EXPECT_EQ(set.app.Lines()[0].rfind("5:倍率100% X", 0), 0u) << set.app.Lines()[0];
    EXPECT_EQ(set.app.Status(), "【印刷原点文字数】1  (非表示レイヤ印刷原点文字数：0)");
}

TEST(DrawingSet, AFolderDroppedAddsItsDrawingsByName) {
    ThreeDrawings set;
    const auto folder = set.app / "図面一式";
    std::filesystem::create_directory(folder);
    for (const char* name : {"平面図.jww", "立面図.jww", "詳細図.jww"})
        std::filesystem::copy_file(set.app / name, folder / name);
    WriteText(folder / "メモ.txt", "not a drawing");
    // One drawing dropped starts a set of one; the folder then adds its own.
    set.app.Drop({set.Name("平面図.jww")});
    EXPECT_EQ(set.Drawings(), (std::vector<std::string>{"平面図.jww"}));
    set.app.Drop({S(folder.string())});
    // Sorted by name as Shift_JIS bytes: 詳細 (0x8F) before 平面 (0x95), 立面 (0x97).
    EXPECT_EQ(set.Drawings(), (std::vector<std::string>{"平面図.jww", "詳細図.jww", "平面図.jww", "立面図.jww"}));
    EXPECT_EQ(set.app.Lines().size(), 2u + 1u + 2u + 1u);
    // The same folder again adds nothing and says so.
    set.app.Drop({S(folder.string())});
    EXPECT_EQ(set.app.form.Documents().Count(), 4u);
    EXPECT_EQ(set.app.Status().rfind("この図面ファイルはすでに一覧にあります：", 0), 0u) << set.app.Status();
}

TEST(DrawingSet, MovedAndTakenOutTheSelectionStaysWithItsSheets) {
    ThreeDrawings set;
    set.Choose({set.Name("平面図.jww"), set.Name("立面図.jww"), set.Name("詳細図.jww")});
    set.app.form.OpenChosenDrawing();
    auto& form = set.app.form;
    form.SelectNoSheets();
    // Choosing 立面図's sheet shows 立面図 in the pane.
    form.SheetList.SetSelected(2, true);
    EXPECT_EQ(set.Shown(), "立面図.jww");
    EXPECT_TRUE(form.MoveUpButton.Enabled());
    form.MoveUpButton.Click();
    EXPECT_EQ(set.Drawings(), (std::vector<std::string>{"立面図.jww", "平面図.jww", "詳細図.jww"}));
    EXPECT_EQ(set.app.Lines()[0].rfind("[立面図.jww] 1:倍率50%", 0), 0u) << set.app.Lines()[0];
    EXPECT_EQ(set.Selected(), (std::vector<int>{0}));
    EXPECT_FALSE(form.MoveUpButton.Enabled());  // first in the set
    form.MoveDownButton.Click();
    form.MoveDownButton.Click();
    EXPECT_EQ(set.Drawings(), (std::vector<std::string>{"平面図.jww", "詳細図.jww", "立面図.jww"}));
    EXPECT_EQ(set.Selected(), (std::vector<int>{3}));
    EXPECT_FALSE(form.MoveDownButton.Enabled());

    // A click on a line chosen already, which leaves it chosen alone, shows
    // its drawing too.
    form.SelectAllSheets();
    EXPECT_EQ(set.Shown(), "立面図.jww");
    std::vector<bool> alone(4, false);
    alone[0] = true;  // 平面図 1
    form.SheetList.SetSelection(alone);
    EXPECT_EQ(set.Shown(), "平面図.jww");
    alone = {false, false, false, true};  // back to 立面図 1
    form.SheetList.SetSelection(alone);
    EXPECT_EQ(set.Shown(), "立面図.jww");

    // A click on a frame in the pane turns that drawing's own line.
    form.SheetPreview.OnFrameClicked(0);
    EXPECT_EQ(set.Selected(), (std::vector<int>{}));

    form.RemoveDrawingButton.Click();
    EXPECT_EQ(set.Drawings(), (std::vector<std::string>{"平面図.jww", "詳細図.jww"}));
    EXPECT_EQ(set.Shown(), "詳細図.jww");  // the one before it, as it was last
    EXPECT_EQ(set.app.Lines().size(), 3u);
    form.RemoveDrawingButton.Click();
    form.RemoveDrawingButton.Click();
    EXPECT_EQ(form.Documents().Count(), 0u);
    EXPECT_TRUE(set.app.Lines().empty());
    EXPECT_FALSE(form.RemoveDrawingButton.Enabled());
    EXPECT_EQ(set.app.Status(), "図面ファイル(JWW形式)を選択して下さい");
}

TEST(DrawingSet, PrintedThroughJwCadInTheSetsOrderEachFromItsOwnDrawing) {
    ThreeDrawings set;
    set.Choose({set.Name("平面図.jww"), set.Name("立面図.jww"), set.Name("詳細図.jww")});
    set.app.form.OpenChosenDrawing();
    set.app.form.SelectNoSheets();
    set.app.form.SheetList.SetSelected(2, true);  // 立面図 shown
    set.app.form.MoveUpButton.Click();
    set.app.form.SelectAllSheets();
    set.app.PrintAll();
    // The question counts the findings of every drawing, the ones the
    // timer had not come to yet among them.
    ASSERT_FALSE(set.app.backend.Dialogs.Questions.empty());
    const size_t findings = SetFindingMessages(set.app.form.Documents()).size();
    ASSERT_GT(findings, 0u);
    EXPECT_NE(U(set.app.backend.Dialogs.Questions.back()).find("確認事項が" + std::to_string(findings) + "件"),
              std::string::npos)
        << U(set.app.backend.Dialogs.Questions.back());
    const auto& launches = set.app.backend.Shell.Launches;
    ASSERT_EQ(launches.size(), 4u);
    // 立面図 1, 平面図 1 and 2, 詳細図 5; the second "1" gets its own copy.
    const char* copies[] = {"ZTEMP1.JWW", "ZTEMP1_2.JWW", "ZTEMP2.JWW", "ZTEMP5.JWW"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NE(launches[i].Parameters.find(copies[i]), std::string::npos) << launches[i].Parameters;
    EXPECT_EQ(set.app.form.LastRunFailures(), 0);
    // The set's buttons come back with the others once the run is over.
    EXPECT_TRUE(set.app.form.AddDrawingButton.Enabled());
    EXPECT_TRUE(set.app.form.RemoveDrawingButton.Enabled());
    const auto& run = set.app.form.LastRun();
    ASSERT_EQ(run.size(), 4u);
    EXPECT_EQ(U(run[0].Drawing), (set.app / "立面図.jww").string());
    EXPECT_EQ(U(run[1].Drawing), (set.app / "平面図.jww").string());
}

TEST(DrawingSet, AMissingDrawingAndOneReadInPartStayWithTheirReasons) {
    ThreeDrawings set;
    WriteCutDrawing(set.app / "断面図.jww", Marks({"【印刷原点】N:1"}, "断面"));
    // 平面図's sheets apart (frames that overlap are flagged at once).
    DrawingSpec plan;
    plan.marks = {{"【印刷原点】N:1"}, {"【印刷原点】N:2", 500, 0}, {"平面", 100, 100, 9, 0, 0, 3.0}};
    WriteDrawing(set.app / "平面図.jww", plan);
    TDocuments& documents = set.app.form.Documents();
    const sheets::PaperFacts paper = set.app.form.FramingPaper(TWayKind::JwCad);
    documents.Load(set.Name("平面図.jww"), set.app / "平面図.jww", paper);
    documents.Add(set.Name("断面図.jww"), set.app / "断面図.jww", paper);
    const auto gone = documents.Add(set.Name("消えた図.jww"), set.app / "消えた図.jww", paper);
    EXPECT_TRUE(gone->Loaded.Missing);
    EXPECT_FALSE(gone->Loaded.ReadWhole);
    EXPECT_TRUE(gone->Sheets.scan.sheets.empty());
    set.app.form.BuildSheetList();
    EXPECT_EQ(documents.Count(), 3u);
    EXPECT_NE(set.app.Status().find("(エラー／欠落：1)  (見つからない図面：1)"), std::string::npos) << set.app.Status();
    // Listed at once; the drawings not shown are checked afterwards, from
    // the timer, and their findings join the list as they come.
    // The pane's frames are flagged once its drawing is checked.
    EXPECT_EQ(U(set.app.form.StatusBar.SideText()), "図面を確認中：1/3");
    EXPECT_FALSE(documents.All()[1]->Checked());
    const auto flagged = [&] {
        const auto& frames = set.app.form.SheetPreview.Frames();
        return std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.Flagged; });
    };
    EXPECT_EQ(flagged(), 0);
    for (int tick = 0; tick < 10 && set.app.backend.FormPeer.TimerMs > 0; ++tick) set.app.form.Timer();
    EXPECT_EQ(set.app.backend.FormPeer.TimerMs, 0);
    EXPECT_EQ(flagged(), 2) << "平面図's sheet 1 cuts an element at its edge, its sheet 2 is empty";
    EXPECT_EQ(U(set.app.form.StatusBar.SideText()).rfind("確認事項：", 0), 0u);
    const auto& findings = set.app.form.FindingsList.Items();
    auto said = [&](const std::string& start) {
        return std::any_of(findings.begin(), findings.end(), [&](const auto& f) { return U(f).rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(said("[断面図.jww] 図面ファイルは途中までしか読めていません"));
    EXPECT_TRUE(said("[消えた図.jww] [エラー] 図面ファイルが見つかりません：" + (set.app / "消えた図.jww").string()));
}

// A set saved to a file and opened again after other work: the drawings in
// their order, the sheets chosen and the way; what changed since is said.
TEST(DrawingSet, SavedAndOpenedAgain) {
    ThreeDrawings set;
    auto& form = set.app.form;
    set.Choose({set.Name("平面図.jww"), set.Name("立面図.jww"), set.Name("詳細図.jww")});
    form.OpenChosenDrawing();
    form.SelectNoSheets();
    form.SheetList.SetSelected(1, true);  // 平面図 2
    form.SheetList.SetSelected(3, true);  // 詳細図 5
    form.DirectWayButton.Click();
    form.PrefixEdit.SetText("P");
    const auto file = set.app / "セット" / "一式.txt";
    std::filesystem::create_directory(set.app / "セット");
    std::optional<TOpenDialog> shown;
    set.app.backend.Dialogs.OnSaveDialog = [&](const TOpenDialog& dialog) {
        shown = dialog;
        return std::optional<std::string>(S(file.string()));
    };
    form.SaveSetButton.Click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(U(shown->FileName), "平面図.txt");  // beside the first drawing, named after it
    EXPECT_TRUE(shown->Options.OverwritePrompt);
    EXPECT_EQ(set.app.Status(), "[完了] 印刷セットを保存しました：" + file.string());
    const std::string saved = ReadText(file);
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBFMulsheet印刷セット 1\r\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("印刷方法=直接印刷\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("図面=../立面図.jww\r\n"), std::string::npos) << saved;

    // Another drawing alone, the Jw_cad way; then the set again.
    set.app.Drop({set.Name("立面図.jww")});
    form.JwCadWayButton.Click();
    set.app.backend.Dialogs.OnOpenDialog = [&](const TOpenDialog&) {
        return std::optional<std::string>(S(file.string()));
    };
    form.OpenSetButton.Click();
    EXPECT_EQ(set.Drawings(), (std::vector<std::string>{"平面図.jww", "立面図.jww", "詳細図.jww"}));
    EXPECT_EQ(set.Selected(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(form.DirectWayButton.Checked());
    EXPECT_EQ(form.PrefixEdit.Text(), "P");
    EXPECT_EQ(set.app.Status().rfind("印刷セットを開きました：" + file.string(), 0), 0u) << set.app.Status();
    EXPECT_EQ(form.LastPrintSetName, S(file.string()));

    // A drawing gone, one changed so that its chosen sheet is gone too.
    std::filesystem::remove(set.app / "立面図.jww");
    WriteDrawing(set.app / "詳細図.jww", Marks({"【印刷原点】N:6", "【印刷原点】N:7"}, "詳細の改訂"));
    form.OpenSetButton.Click();
    EXPECT_EQ(form.Documents().Count(), 3u);
    const auto& findings = form.FindingsList.Items();
    auto said = [&](const std::string& text) {
        return std::any_of(findings.begin(), findings.end(), [&](const auto& f) { return U(f) == text; });
    };
    EXPECT_TRUE(said("[詳細図.jww] [注意] 図面ファイルは印刷セットの保存後に変更されています：" +
                     (set.app / "詳細図.jww").string()));
    EXPECT_TRUE(said("[詳細図.jww] [注意] 印刷セットの用紙「5」はこの図面にありません"));
    EXPECT_TRUE(said("[立面図.jww] [エラー] 図面ファイルが見つかりません：" + (set.app / "立面図.jww").string()));
    EXPECT_EQ(set.Selected(), (std::vector<int>{1}));  // 平面図 2; nothing guessed for 詳細図

    // A file that is no set changes nothing.
    WriteText(set.app / "メモ.txt", "just a note\r\n");
    set.app.backend.Dialogs.OnOpenDialog = [&](const TOpenDialog&) {
        return std::optional<std::string>(S((set.app / "メモ.txt").string()));
    };
    form.OpenSetButton.Click();
    EXPECT_EQ(form.Documents().Count(), 3u);
    EXPECT_EQ(set.app.Status().rfind("[エラー] 印刷セットを読み込めませんでした：", 0), 0u) << set.app.Status();
}

}  // namespace
