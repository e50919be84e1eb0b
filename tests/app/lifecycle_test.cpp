// Start-up, the four ways a drawing arrives, the settings file, Jw_cad's
// recent-file list, the image folder and the close sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/texts.h"
#include "common/sjis.h"
#include "tests/app/app_harness.h"
#include "mulsheet_version.h"
#include "toolkit/layout.h"

namespace {

// Compared as it stands with app.Status(), so the harness has to hand back status text in the
// encoding of this source file.
const char kPrompt[] = "図面ファイル(JWW形式)を選択して下さい";

// Builds a drawing with a single print-origin mark. The key returns at the start of the sheet's
// list line ("1:" or "2:"), which is how later tests tell which of two drawings is open; give
// drawings different keys when a test must distinguish them.
DrawingSpec OneSheet(const char* key = "1") {
    DrawingSpec plan;
    plan.marks = {{std::string("【印刷原点】N:") + key}};
    return plan;
}

TEST(Texts, AreShiftJisBytes) {
    struct Case {
        std::string_view bytes;
        const char* utf8;
    } cases[] = {
        {Texts::FormCaptionBegin, "Mulsheet Ver."},
        {Texts::FormCaptionEnd, "　-- Sheetrun"},
        {Texts::FontName, "ＭＳ Ｐゴシック"},
        {Texts::LoadedInPart, "図面ファイルはエラー／欠落していましたが読み込みました"},
        {Texts::PrintStopped, "[ESC]印刷を中断しました。中断するまでの Jw_cad起動＆印刷されるのをお待ち下さい"},
        {Texts::PaperSizeMiddle, "mm，縦"},
        {Texts::ListHint,
         "図面ファイル選択後、印刷する項目を選択して［印刷開始］をクリックして下さい（SHIFT/"
         "CTRLを押しながらマウスクリックで複数選択）"},
        {Texts::NoDrawingNotice,
         "［図面ファイル選択(Z)］で図面ファイルを開くか、図面ファイルをこの画面にドラッグしてください"},
        {Texts::NoMarksNotice,
         "印刷原点の文字がありません。用紙の基準点に線色9で【印刷原点】と書いた文字を置いてください。"},
    };
    // The table is written in UTF-8, so the stored bytes are converted first. A text saved in the
    // wrong encoding fails here even if it looks right in an editor.
    for (const auto& c : cases) EXPECT_EQ(SjisToUtf8(c.bytes), std::string(c.utf8));
}

// The designed window: where each control lands at the designed size (the
// client area of the 838 x 560 window) and in a larger window, and its tab
// order; a backend only moves its controls there.
TEST(Window, DesignedPlacesAndTabOrder) {
    App app;
    MainWindow& f = app.form;
    struct Case {
        // A reference, not a copy: the loop below finds the widget by its address in the form's
        // own list.
        const TWidget& widget;
        // Places are relative to the parent, so SheetPreview starts at 0, 0 although its panel
        // starts at 406, 52. The rows fill the client height: 52 + 363 + 88 + 19 = 522 as
        // designed, and 52 + 641 + 88 + 19 = 800 when grown, the middle row taking all the extra
        // height.
        TBounds designed, grown;  // client 822 x 522, then 1200 x 800
        // Counting starts again at 0 inside each parent, so equal numbers in different panels do
        // not clash. Labels, the splitter and the status bar have -1.
        int tabOrder;
    } cases[] = {
        {f.DrawingPanel, {0, 0, 822, 52}, {0, 0, 1200, 52}, 0},
        {f.OpenButton, {0, 0, 129, 25}, {0, 0, 129, 25}, 0},
        {f.DrawingNameLabel, {136, 6, 0, 0}, {136, 6, 0, 0}, -1},
        {f.AddDrawingButton, {0, 27, 89, 25}, {0, 27, 89, 25}, 1},
        {f.RemoveDrawingButton, {96, 27, 97, 25}, {96, 27, 97, 25}, 2},
        {f.MoveUpButton, {200, 27, 57, 25}, {200, 27, 57, 25}, 3},
        {f.MoveDownButton, {264, 27, 57, 25}, {264, 27, 57, 25}, 4},
        {f.OpenSetButton, {328, 27, 129, 25}, {328, 27, 129, 25}, 5},
        {f.SaveSetButton, {464, 27, 129, 25}, {464, 27, 129, 25}, 6},
        // The preview takes its share of the width beside the list (416 at
        // the designed size), the bar lies between them.
        {f.SheetList, {0, 52, 401, 363}, {0, 52, 587, 641}, 2},
        {f.PreviewSplitter, {401, 52, 5, 363}, {587, 52, 5, 641}, -1},
        {f.PreviewPanel, {406, 52, 416, 363}, {592, 52, 608, 641}, 3},
        {f.SheetPreview, {0, 0, 416, 279}, {0, 0, 608, 557}, 0},
        {f.FindingsList, {0, 279, 416, 84}, {0, 557, 608, 84}, 1},
        {f.ControlPanel, {0, 415, 822, 88}, {0, 693, 1200, 88}, 1},
        {f.PrefixEdit, {56, 4, 65, 20}, {56, 4, 65, 20}, 0},
        {f.SuffixEdit, {176, 4, 65, 20}, {176, 4, 65, 20}, 1},
        {f.SelectAllButton, {248, 4, 57, 20}, {248, 4, 57, 20}, 2},
        {f.SelectNoneButton, {312, 4, 57, 20}, {312, 4, 57, 20}, 3},
        {f.PrintButton, {8, 28, 97, 25}, {8, 28, 97, 25}, 4},
        {f.CloseButton, {112, 28, 65, 25}, {112, 28, 65, 25}, 5},
        {f.StatusBar, {0, 503, 822, 19}, {0, 781, 1200, 19}, -1},
        {f.InOrderCheck, {8, 60, 97, 20}, {8, 60, 97, 20}, 6},
        {f.ReprintFailedButton, {112, 58, 121, 25}, {112, 58, 121, 25}, 7},
        {f.PaperLabel, {184, 44, 0, 0}, {184, 44, 0, 0}, -1},
        {f.WayPanel, {376, 3, 230, 20}, {376, 3, 230, 20}, 8},
        {f.JwCadWayButton, {0, 1, 116, 18}, {0, 1, 116, 18}, 0},
        {f.DirectWayButton, {122, 1, 104, 18}, {122, 1, 104, 18}, 1},
        {f.SavePdfButton, {240, 58, 105, 25}, {240, 58, 105, 25}, 9},
        {f.PrinterSettingsButton, {352, 58, 121, 25}, {352, 58, 121, 25}, 10},
        {f.SavePdfsButton, {480, 58, 113, 25}, {480, 58, 113, 25}, 11},
    };
    // Pure calculation from the widgets' design data and a client size. The expected preview
    // widths match the default share of 0.509 applied to the width less the 5-pixel bar: 817 x
    // 0.509 gives 416, and 1195 x 0.509 gives 608.
    const auto designed = ArrangeWidgets(f.Widgets(), {822, 522});
    const auto grown = ArrangeWidgets(f.Widgets(), {1200, 800});
    // The table lists 31 of these widgets. The count makes a newly added control fail here, so
    // that its place and tab order get considered as well.
    ASSERT_EQ(designed.size(), 34u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget.Name);
        // The results stand in the order of Widgets(), so the position found there also indexes
        // both arrangements. A widget used in the table must therefore belong to that list.
        const auto at = std::find(f.Widgets().begin(), f.Widgets().end(), &c.widget) - f.Widgets().begin();
        EXPECT_EQ(designed[at].Bounds, c.designed);
        EXPECT_EQ(grown[at].Bounds, c.grown);
        EXPECT_EQ(c.widget.TabOrder, c.tabOrder);
    }
    EXPECT_EQ(f.PrintButton.Hint, f.SheetList.Hint);
    EXPECT_TRUE(f.PrintButton.ShowHint && f.SheetList.ShowHint);
    EXPECT_FALSE(f.OpenButton.ShowHint);
}

// The program's folder named with a character whose second byte is that of
// "\\" (表): the files kept there are named inside it, not beside it.
TEST(StartUp, AFolderNamedWithTheByteOfABackslash) {
    TempDir work;
    // In Shift_JIS 表 is the bytes 95 5C, and 5C alone is the backslash. It has to be the last
    // character of the name to matter here, because that is where code looks for a closing
    // separator.
    const auto folder = work / "図面表";
    std::filesystem::create_directory(folder);
    App app(folder);
    app.Show();
    EXPECT_EQ(app.form.RunLogName(), S((folder / "Mulsheet.log").string()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "TEMP"));
    // This is the name that results when the final 5C byte is mistaken for a separator and none is
    // added before TEMP.
    EXPECT_FALSE(std::filesystem::exists(work / "図面表TEMP"));
    app.Close();
}

TEST(StartUp, NothingToOpen) {
    App app;
    app.Show();
    EXPECT_EQ(app.form.SheetList.Count(), 0);
    EXPECT_EQ(U(app.form.DrawingNameLabel.Caption()), "図面ファイル名");
    // The caption carries the version the build sets, as --version does.
    EXPECT_EQ(U(app.form.Caption()), std::string("Mulsheet Ver.") + MULSHEET_VERSION_STRING + "　-- Sheetrun");
    EXPECT_EQ(app.Status(), kPrompt);
    EXPECT_EQ(U(app.form.PrinterLabel.Caption()), "プリンタ：Mulsheet default printer");
    EXPECT_EQ(U(app.form.PaperLabel.Caption()), "用紙サイズ：横210mm，縦297mm");
    // No settings file exists in this fresh folder, so the prefix is the built-in default.
    EXPECT_EQ(app.form.PrefixEdit.Text(), "ZTEMP");
    EXPECT_TRUE(std::filesystem::is_directory(app / "TEMP"));
    EXPECT_TRUE(app.backend.FormPeer.AcceptsDroppedFiles);
}

TEST(StartUp, FirstArgument) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;  // names in the work folder
        // When set, JWC_TEMP.TXT names a good drawing. Together with an argument this shows that a
        // refused argument ends the search: d.txt is refused although the exchange file could have
        // been opened.
        bool exchangeNamesDrawing;
        bool opened;
    } cases[] = {
        {"a drawing", {"d.jww"}, false, true},
        {"capital extension", {"D.JWW"}, false, true},
        {"the second argument is ignored", {"d.jww", "e.jww"}, false, true},
        {"not a drawing file", {"fake.jww"}, false, false},
        {"another extension does not fall back to the exchange file", {"d.txt"}, true, false},
        {"a name without a Shift_JIS form", {"한국.jww"}, false, false},
        {"no argument: the exchange file", {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir work;
        // d.jww and D.JWW may be one file or two, depending on the file system. Both get the same
        // contents, so the cases hold either way.
        WriteDrawing(work / "d.jww", OneSheet());
        WriteDrawing(work / "D.JWW", OneSheet());
        // A real drawing under the wrong extension, so the refusal can only come from the name.
        // The next file is the opposite: the right extension with contents that are no drawing.
        WriteDrawing(work / "d.txt", OneSheet());
        WriteText(work / "fake.jww", "not a drawing");
        if (c.exchangeNamesDrawing)
            WriteText(work / "JWC_TEMP.TXT", "[JWC]\r\nfile=" + S((work / "d.jww").string()) + "\r\n");
        std::vector<std::string> arguments;
        // Full paths are passed. e.jww and the Korean name are never written: the first must be
        // ignored, and the second is expected to fail on its name, with its own message.
        for (const auto& a : c.arguments) arguments.push_back((work / a).string());
        App app(work.path(), arguments);
        app.Show();
        EXPECT_EQ(app.form.SheetList.Count(), c.opened ? 1 : 0);
        // A drawing opened at start-up keeps the status of its load; one
        // that is refused says why.
        if (c.opened)
            EXPECT_EQ(app.Status(), "【印刷原点文字数】1  (非表示レイヤ印刷原点文字数：0)");
        else if (std::string(c.what).find("Shift_JIS") != std::string::npos)
            EXPECT_EQ(app.Status(), "ファイル名に使用できない文字があるため開けません");
        else
            EXPECT_EQ(app.Status(), "図面ファイル(JWW形式)ではないため開けません：" + arguments[0]);
        // The exchange-file case has no argument to compare the label with. It is also the one
        // case with an empty list, and it opens, so the refusal branch above can read
        // arguments[0].
        if (c.opened && !arguments.empty()) {
            EXPECT_EQ(U(app.form.DrawingNameLabel.Caption()), arguments[0]);
        }
        if (c.opened) {
            const auto statuses = app.Statuses();
            // Exactly two messages, the load result and then the mark count. The prompt to choose
            // a file must not appear when a drawing opens at start-up.
            ASSERT_EQ(statuses.size(), 2u);
            EXPECT_EQ(statuses[0], "図面ファイルを正常に読み込みました");
        }
    }
}

// The name is looked for in the first ten lines, and the line must begin with exactly "file=": a
// leading blank or capitals make it an ordinary line.
TEST(StartUp, ExchangeFileLines) {
    struct Case {
        const char* what;
        int line;  // 1-based place of the file= line
        std::string prefix;
        bool opened;
    } cases[] = {
        {"tenth line", 10, "file=", true},
        {"eleventh line", 11, "file=", false},
        {"leading blank", 1, " file=", false},
        {"other case", 1, "FILE=", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir work;
        WriteDrawing(work / "d.jww", OneSheet());
        std::string text;
        for (int i = 1; i < c.line; ++i) text += "x=" + std::to_string(i) + "\r\n";
        text += c.prefix + S((work / "d.jww").string()) + "\r\n";
        WriteText(work / "JWC_TEMP.TXT", text);
        App app(work.path());
        app.Show();
        EXPECT_EQ(app.form.SheetList.Count(), c.opened ? 1 : 0);
        EXPECT_EQ(ReadText(work / "JWC_TEMP.TXT"), text);  // never changed
    }
}

TEST(OpenDrawing, Dialog) {
    App app;
    app.Show();
    WriteDrawing(app / "a.jww", OneSheet("1"));
    WriteDrawing(app / "b.jww", OneSheet("2"));
    std::vector<TOpenDialog> shown;
    // The dialog handler captures this by reference, so assigning a new value changes what the
    // next click on the button returns. An empty optional stands for Cancel.
    std::optional<std::string> answer = S((app / "a.jww").string());
    app.backend.Dialogs.OnOpenDialog = [&](const TOpenDialog& dialog) {
        shown.push_back(dialog);
        return answer;
    };
    app.form.OpenButton.Click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].FileName, "");
    EXPECT_EQ(U(shown[0].Filter), "Jw_cadデータ(*.jww)|*.jww");
    EXPECT_EQ(shown[0].DefaultExt, ".jww");
    EXPECT_EQ(app.Lines().at(0).substr(0, 2), "1:");

    // A chosen file that is no drawing is refused, and the status says why.
    WriteText(app / "fake.jww", "not a drawing");
    // fake.jww has the extension but not the contents; a.txt is not even written. After each
    // refusal the list must still show drawing 1, so a failed choice does not close what is open.
    for (const char* name : {"fake.jww", "a.txt"}) {
        answer = S((app / name).string());
        app.form.OpenButton.Click();
        EXPECT_EQ(app.Status(), "図面ファイル(JWW形式)ではないため開けません：" + (app / name).string());
        EXPECT_EQ(app.Lines().at(0).substr(0, 2), "1:");
    }
    // Restarts the record, so that below shown[0] is the reopening of a.jww and shown[1] is the
    // cancelled dialog.
    shown.clear();
    answer = S((app / "a.jww").string());
    app.form.OpenButton.Click();

    // The dialog then starts in the drawing's folder, proposing it.
    app.PrintAll();
    EXPECT_TRUE(std::filesystem::exists(app / "ZTEMP1.JWW"));
    answer = std::nullopt;  // cancelled: nothing changes
    app.form.OpenButton.Click();
    // Joining an empty name gives the folder path its closing separator, which the expected
    // InitialDir includes.
    EXPECT_EQ(U(shown[1].InitialDir), (app.folder / "").string());
    EXPECT_EQ(shown[1].FileName, "a.jww");
    // The copy made for printing must outlive a cancelled dialog; it goes only once another
    // drawing is really chosen.
    EXPECT_TRUE(std::filesystem::exists(app / "ZTEMP1.JWW"));

    // Another drawing: the copies of the Jw_cads that have ended go.
    app.backend.Shell.DryRunEnded = [](const HeadlessLaunch&, int) { return true; };
    answer = S((app / "b.jww").string());
    app.form.OpenButton.Click();
    EXPECT_FALSE(std::filesystem::exists(app / "ZTEMP1.JWW"));
    EXPECT_EQ(app.Lines().at(0).substr(0, 2), "2:");
}

TEST(OpenDrawing, Drops) {
    App app;
    app.Show();
    WriteDrawing(app / "a.jww", OneSheet("1"));
    WriteDrawing(app / "b.JWW", OneSheet("2"));
    WriteText(app / "notes.txt", "text");
    WriteText(app / "fake.JWW", "not a drawing");
    // Yields an optional because a dropped name may have no Shift_JIS form; the last drop in this
    // test passes such an empty entry.
    const auto name = [&](const char* n) { return std::optional(S((app / n).string())); };

    // Only drawings that are there are taken: one of them opens alone.
    app.Drop({name("notes.txt"), name("missing.jww"), name("b.JWW")});
    // The text file and the missing file are passed over without a message. With one drawing left
    // the line carries no file name in brackets, unlike the lines of a set.
    EXPECT_EQ(app.Lines(), (std::vector<std::string>{"2:倍率100% X0.0000000000 Y0.0000000000 "}));
    // Two of them make a set, in the order dropped.
    app.Drop({name("notes.txt"), name("b.JWW"), name("a.jww")});
    ASSERT_EQ(app.Lines().size(), 2u);
    EXPECT_EQ(app.Lines()[0].substr(0, 10), "[b.JWW] 2:");
    EXPECT_EQ(app.Lines()[1].substr(0, 10), "[a.jww] 1:");

    app.PrintAll();
    ASSERT_TRUE(std::filesystem::exists(app / "ZTEMP2.JWW"));
    app.backend.Shell.DryRunEnded = [](const HeadlessLaunch&, int) { return true; };
    // A file named .JWW that is no drawing is refused by name; the copies of
    // the Jw_cads that have ended go, and the set stays.
    app.Drop({name("fake.JWW"), name("a.jww")});
    EXPECT_FALSE(std::filesystem::exists(app / "ZTEMP2.JWW"));
    // One bad drawing refuses the whole drop. Had a.jww been opened alone, one line would be left
    // instead of the two of the earlier set.
    EXPECT_EQ(app.Lines().size(), 2u);
    EXPECT_EQ(app.Status(), "図面ファイル(JWW形式)ではないため開けません：" + (app / "fake.JWW").string());

    app.Drop({std::nullopt});
    EXPECT_EQ(app.Status(), "ファイル名に使用できない文字があるため開けません");
}

TEST(OpenDrawing, OldVersionReadsInPart) {
    App app;
    app.Show();
    // The file begins with the drawing signature and a version number, followed by filler bytes
    // that make no sense as drawing data. That beginning sets it apart from the plain text files
    // refused elsewhere: it is accepted and read as far as possible.
    WriteBytes(app / "old.jww", ByteWriter().Raw("JwwData.").I32(200).Raw(std::string(100, 'x')).bytes());
    app.form.OpenDrawing(S((app / "old.jww").string()));
    const auto statuses = app.Statuses();
    ASSERT_GE(statuses.size(), 2u);
    // The partial-load message is expected twice: first alone, then in front of the mark count, so
    // that the warning is still visible when loading has finished.
    EXPECT_EQ(statuses[statuses.size() - 2], "図面ファイルはエラー／欠落していましたが読み込みました");
    // The mark count follows; what was said stays.
    EXPECT_EQ(
        statuses.back(),
        "図面ファイルはエラー／欠落していましたが読み込みました  【印刷原点文字数】0  (非表示レイヤ印刷原点文字数：0)");
}

// The lines have fixed positions: left, top, width, height, folder, prefix, suffix, in-order flag,
// wait limit, preview share, way, PDF printer, last print set. A new setting belongs at the end,
// otherwise the shorter files in these cases would be read wrongly.
TEST(Settings, FileLines) {
    struct Case {
        const char* what;
        std::string file;
        TBounds bounds;
        std::string folder, prefix, suffix;
        // The values from here on are the defaults a case expects when its file is too short or
        // the line is unusable. A wait limit of -5 gives 120, and shares of 1001 and -1 give 509,
        // while 1000 is still accepted.
        bool inOrder = false;
        int waitLimit = 120;
        int previewShare = 509;  // thousandths
        bool direct = false;
        std::string pdfPrinter = "Microsoft Print to PDF";
        std::string lastSet{};
    } cases[] = {
        {"thirteen lines: the print set used last",
         "10\r\n20\r\n300\r\n400\r\nF\r\nP\r\nS\r\n1\r\n30\r\n250\r\n1\r\nPDF\r\n" + S("C:\\図面\\表.mset") +
             "\r\n",
         {10, 20, 300, 400},
         "F",
         "P",
         "S",
         true,
         30,
         250,
         true,
         "PDF",
         S("C:\\図面\\表.mset")},
        {"twelve lines: printing directly, another PDF printer",
         "10\r\n20\r\n300\r\n400\r\nF\r\nP\r\nS\r\n1\r\n30\r\n250\r\n1\r\n" + S("ＰＤＦ作成") + "\r\n",
         {10, 20, 300, 400},
         "F",
         "P",
         "S",
         true,
         30,
         250,
         true,
         S("ＰＤＦ作成")},
        {"eleven lines: the Jw_cad way, no PDF printer named",
         "10\r\n20\r\n300\r\n400\r\nF\r\nP\r\nS\r\n1\r\n30\r\n250\r\n0\r\n",
         {10, 20, 300, 400},
         "F",
         "P",
         "S",
         true,
         30,
         250},
        {"ten lines",
         "10\r\n20\r\n300\r\n400\r\nF\r\nP\r\nS\r\n1\r\n30\r\n250\r\n",
         {10, 20, 300, 400},
         "F",
         "P",
         "S",
         true,
         30,
         250},
        {"the preview's whole width",
         "1\r\n2\r\n3\r\n4\r\nF\r\nP\r\nS\r\n0\r\n9\r\n1000\r\n",
         {1, 2, 3, 4},
         "F",
         "P",
         "S",
         false,
         9,
         1000},
        {"no share but a number from 0 to 1000",
         "1\r\n2\r\n3\r\n4\r\nF\r\nP\r\nS\r\n0\r\n9\r\n1001\r\n",
         {1, 2, 3, 4},
         "F",
         "P",
         "S",
         false,
         9},
        {"a share that is no number",
         "1\r\n2\r\n3\r\n4\r\nF\r\nP\r\nS\r\n0\r\n9\r\n-1\r\n",
         {1, 2, 3, 4},
         "F",
         "P",
         "S",
         false,
         9},
        {"nine lines",
         "10\r\n20\r\n300\r\n400\r\nF\r\nP\r\nS\r\n1\r\n30\r\n",
         {10, 20, 300, 400},
         "F",
         "P",
         "S",
         true,
         30},
        {"no wait limit", "1\r\n2\r\n3\r\n4\r\nF\r\nP\r\nS\r\n0\r\n-5\r\n", {1, 2, 3, 4}, "F", "P", "S"},
        // Files of the first design keep their place; the window keeps room
        // for the preview.
        {"seven lines", "10\r\n20\r\n300\r\n400\r\nC:\\d\\\r\nP \r\n S\r\n", {10, 20, 838, 560}, "C:\\d\\", "P ", " S"},
        {"six lines", "1\r\n2\r\n3\r\n4\r\nF\r\nP\r\n", {1, 2, 838, 560}, "F", "P", ""},
        {"five lines", "1\r\n2\r\n3\r\n4\r\nF\r\n", {1, 2, 838, 560}, "F", "ZTEMP", ""},
        {"bad numbers", "abc\r\n2 \r\n$10\r\n-4\r\n\r\n", {0, 0, 838, 560}, "", "ZTEMP", ""},
        {"a larger window stays", "5\r\n6\r\n900\r\n700\r\nF\r\nP\r\nS\r\n", {5, 6, 900, 700}, "F", "P", "S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir work;
        WriteText(work / "mulsheet.dat", c.file);
        App app(work.path());
        app.Show();
        // File length matters as well as the numbers: 300 x 400 from nine lines is kept, but from
        // seven lines it becomes 838 x 560, while 900 x 700 stays. Text that is not a clean
        // number, such as "abc" or "2 " with its blank, reads as 0.
        EXPECT_EQ(app.form.Bounds(), c.bounds);
        EXPECT_EQ(app.form.DrawingFolder, c.folder);
        EXPECT_EQ(app.form.PrefixEdit.Text(), c.prefix);
        EXPECT_EQ(app.form.SuffixEdit.Text(), c.suffix);
        EXPECT_EQ(app.form.InOrderCheck.Checked(), c.inOrder);
        EXPECT_EQ(app.form.WaitLimitSeconds, c.waitLimit);
        EXPECT_DOUBLE_EQ(app.form.PreviewSplitter.Share(), c.previewShare / 1000.0);
        EXPECT_EQ(app.form.DirectWayButton.Checked(), c.direct);
        // The two ways exclude each other, so one button must be off whenever the other is on.
        EXPECT_NE(app.form.JwCadWayButton.Checked(), c.direct);
        // What only the Jw_cad way uses follows the way.
        EXPECT_NE(app.form.PrefixEdit.Enabled(), c.direct);
        EXPECT_EQ(app.form.PdfPrinterName, c.pdfPrinter);
        EXPECT_EQ(app.form.LastPrintSetName, c.lastSet);
        // Closing is what writes the settings, so the file can be compared only after this call.
        app.Close();
        // Written back as read (a missing line comes back as an empty one).
        const std::string expected = std::to_string(c.bounds.Left) + "\r\n" + std::to_string(c.bounds.Top) + "\r\n" +
                                     std::to_string(c.bounds.Width) + "\r\n" + std::to_string(c.bounds.Height) +
                                     "\r\n" + c.folder + "\r\n" + c.prefix + "\r\n" + c.suffix + "\r\n" +
                                     (c.inOrder ? "1" : "0") + "\r\n" + std::to_string(c.waitLimit) + "\r\n" +
                                     std::to_string(c.previewShare) + "\r\n" + (c.direct ? "1" : "0") + "\r\n" +
                                     c.pdfPrinter + "\r\n" + c.lastSet + "\r\n";
        // All thirteen lines are written, however few were read. The five-line file comes back
        // with 838 x 560, ZTEMP, an empty suffix, 0, 120, 509, 0, the default PDF printer and an
        // empty last line.
        EXPECT_EQ(ReadText(work / "mulsheet.dat"), expected);
    }
}

TEST(Settings, DefaultsAndFailedWrite) {
    App app;
    app.Show();
    EXPECT_EQ(app.form.Bounds(), (TBounds{192, 107, 838, 560}));
    // A folder under the settings file's name makes the write fail. Closing must cope with that,
    // leave the folder alone and, as the loop below checks, leave no temporary file behind.
    std::filesystem::create_directory(app / "mulsheet.dat");  // cannot be replaced
    app.Close();
    EXPECT_TRUE(std::filesystem::is_directory(app / "mulsheet.dat"));
    for (const auto& entry : std::filesystem::directory_iterator(app.folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
}

// Jw_cad's list goes back only where it was read from: entries present at
// start come back byte for byte over Jw_cad's changes meanwhile, entries
// missing at start stay as Jw_cad left them, and a missing key is never made.
TEST(Registry, RecentFilesComeBackAsTheyWere) {
    const std::string jwcad = "HKEY_CURRENT_USER\\SOFTWARE\\Jw_cad";
    const std::string list = jwcad + "\\jw_win\\Recent File List";
    using Values = std::vector<std::pair<std::string, TRegistryValue>>;
    TRegistryValue outside;  // "😀.jww" in UTF-16LE: no Shift_JIS form
    // The length is given because the text contains zero bytes that would otherwise end it early:
    // four bytes for the surrogate pair, eight for ".jww" and two for the terminator make 14.
    // Restoring this through a Shift_JIS string would lose the first character.
    outside.Data = std::string("\x3d\xd8\x00\xde.\0j\0w\0w\0\0\0", 14);
    TRegistryValue unterminated;
    // Two characters with no terminator. The value must come back with these same four bytes, not
    // with a terminator added.
    unterminated.Data = std::string("x\0y\0", 4);
    // The type has to survive too: restored as a plain string, %HOME% would no longer be marked
    // for expansion.
    TRegistryValue expandable{TRegistryValue::TypeExpandString, TRegistryValue::FromSjis("%HOME%\\c.jww").Data};
    const auto text = [](const char* utf8) { return TRegistryValue::FromSjis(S(utf8)); };
    struct Case {
        const char* name;
        std::optional<std::string> key;  // made at start, with the entries below
        Values before;
    } cases[] = {
        {"no key", std::nullopt, {}},
        {"key without the list", "HKEY_CURRENT_USER\\SOFTWARE\\Jw_cad\\jw_win", {}},
        {"some entries",
         list,
         {{"File1", text("C:\\図面\\a.jww")},
          {"File2", outside},
          {"File3", unterminated},
          {"File5", expandable},
          {"File7", text("")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        const auto file = work / "registry.reg";
        {
            HeadlessRegistry registry(file);
            // Setting the key's default value is what creates the key, so the second case has
            // jw_win but no list beneath it.
            if (c.key) registry.Set(*c.key, "", text("kept"));
            for (const auto& [name, value] : c.before) registry.Set(list, name, value);
            ASSERT_TRUE(registry.Save());
        }
        Values meanwhile;
        {
            App app(work.path());
            app.Show();
            // Without the key at start nothing plays Jw_cad's part, so a key found afterwards
            // could only come from the program itself.
            if (c.key) {
                // Jw_cad changes its list meanwhile: one entry that was there,
                // one that was missing.
                meanwhile = {{"File1", text("other.jww")}, {"File4", text("new.jww")}};
                for (const auto& [name, value] : meanwhile) app.backend.Registry.Set(list, name, value);
            }
            app.Close();
            // The backend's registry is saved so that a separate object can read the result from
            // the file, independent of the state in memory.
            ASSERT_TRUE(app.backend.Registry.Save());
        }
        HeadlessRegistry after(file);
        ASSERT_TRUE(after.Load());
        EXPECT_EQ(after.KeyExists(jwcad), c.key.has_value());
        // Goes past the entries used above, so an entry written by mistake, such as an empty
        // File6, is noticed too.
        for (int n = 1; n <= 10; ++n) {
            const std::string name = "File" + std::to_string(n);
            SCOPED_TRACE(name);
            std::optional<TRegistryValue> expected;
            for (const auto& [m, value] : meanwhile)
                if (m == name) expected = value;
            // Runs after the loop over the meanwhile changes so that the starting value wins. In
            // the third case File1 returns to a.jww, File4 keeps new.jww and File6 stays absent;
            // File7 was present but empty, and must come back as an entry, not vanish.
            for (const auto& [b, value] : c.before)
                if (b == name) expected = value;
            EXPECT_EQ(after.Get(list, name), expected);
        }
    }
}

TEST(ImageFolder, Life) {
    App app;
    app.Show();
    DrawingSpec withImages = OneSheet();
    // Embedded images need at least this version; old.jww keeps the helper's older default and
    // therefore carries none.
    withImages.version = 700;
    withImages.images = {{"a.bmp", "AAAA"}, {"b.bmp", "BBBBBB"}};
    WriteDrawing(app / "images.jww", withImages);
    WriteDrawing(app / "old.jww", OneSheet());
    // The folder is the program's own: a file left there is replaced.
    WriteText(app / "TEMP" / "b.bmp", "left from before");
    app.form.OpenDrawing(S((app / "images.jww").string()));
    // Opening the drawing unpacks its images into TEMP, replacing the leftover of the same name.
    EXPECT_EQ(ReadText(app / "TEMP" / "b.bmp"), "BBBBBB");

    // A print copy carries the images again.
    app.PrintAll();
    TJwwData copy;
    ASSERT_TRUE(copy.LoadFromFile(app / "ZTEMP1.JWW"));
    EXPECT_EQ(copy.Images.Entries.size(), 2u);

    app.form.OpenDrawing(S((app / "old.jww").string()));  // older than 700
    // Opening another drawing removes the previous one's unpacked images, even when the new one
    // brings none of its own.
    EXPECT_FALSE(std::filesystem::exists(app / "TEMP" / "a.bmp"));
    EXPECT_TRUE(app.form.Documents().Current()->Data->Images.Entries.empty());

    app.form.OpenDrawing(S((app / "images.jww").string()));
    // A file that no drawing put there. Closing deletes the unpacked images but not this file, so
    // the folder has to stay.
    WriteText(app / "TEMP" / "foreign.txt", "kept");
    app.Close();
    EXPECT_FALSE(std::filesystem::exists(app / "TEMP" / "a.bmp"));
    EXPECT_TRUE(std::filesystem::exists(app / "TEMP" / "foreign.txt"));
    // Cleared away so that the second run can show the other outcome: with nothing foreign inside,
    // closing removes the TEMP folder itself.
    std::filesystem::remove(app / "TEMP" / "foreign.txt");

    App again(app.folder);
    again.Show();
    again.form.OpenDrawing(S((app / "images.jww").string()));
    again.Close();
    EXPECT_FALSE(std::filesystem::exists(app / "TEMP"));
}

}  // namespace
