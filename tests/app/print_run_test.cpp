// The print run: refusals, the copies and their print settings, the launches.
#include <gtest/gtest.h>

#include "tests/app/app_harness.h"
#include "tests/app/print_fixtures.h"

#include <regex>
#include <sstream>

using namespace print_tests;

namespace {

// 10 dots per millimetre, so that every size below is exact.
HeadlessPrinterCaps Printer(int paperW, int paperH, int offX, int offY, int pageW, int pageH) {
    HeadlessPrinterCaps caps;
    caps.Name = "test printer";
    caps.DpiX = caps.DpiY = 254;
    caps.PaperWidth = paperW;
    caps.PaperHeight = paperH;
    // The offsets are the left and top margins. The right and bottom margins are what the paper
    // has left over: with paper 2970, offset 100 and page 2820, 50 dots or 5 mm remain on the
    // right.
    caps.OffsetX = offX;
    caps.OffsetY = offY;
    caps.PageWidth = pageW;
    caps.PageHeight = pageH;
    return caps;
}

DrawingSpec TwoSheets() {
    // The two marks differ in place and scale, so a copy made for the wrong sheet shows in its
    // header: sheet 1 prints at 100 %, sheet 2 at 50 %.
    DrawingSpec plan;
    plan.marks = {{"【印刷原点】N:1", 10, 20}, {"【印刷原点】50% N:2", 30, 40}};
    return plan;
}

// Each refusal must come before anything is written or started. Every case gets a window and
// folder of its own, so neither a status nor a file can be left from the case before.
TEST(PrintRun, Refusals) {
    struct Case {
        const char* what;
        std::string prefix, suffix;
        bool emptyList, answer;
        const char* status;
    } cases[] = {
        {"prefix with a dot", "Z.", "", false, true, "前文字にファイル名使用不可文字があります"},
        {"prefix with a backslash", "a\\b", "", false, true, "前文字にファイル名使用不可文字があります"},
        {"suffix with a slash", "Z", "x/", false, true, "後文字にファイル名使用不可文字があります"},
        {"suffix with a colon", "Z", ":", false, true, "後文字にファイル名使用不可文字があります"},
        {"no sheets", "Z", "", true, true, "印刷原点情報がありませんので印刷は出来ません"},
        {"answered No", "Z", "", false, false, "印刷をキャンセルしました"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A drawing without marks gives an empty list. Its prefix and suffix are valid, so the
        // refusal can only come from the missing sheets.
        Loaded run(c.emptyList ? DrawingSpec{} : TwoSheets());
        run.app.form.PrefixEdit.SetText(c.prefix);
        run.app.form.SuffixEdit.SetText(c.suffix);
        run.app.PrintAll(c.answer);
        EXPECT_EQ(run.app.Status(), c.status);
        EXPECT_TRUE(run.app.backend.Shell.Launches.empty());
        // Prefix "Z", key "1" and an empty suffix would make Z1.JWW, the copy that the run
        // answered with No must not leave behind.
        EXPECT_FALSE(std::filesystem::exists(run.app / "Z1.JWW"));
    }
    // A refused prefix also puts the focus into its field, where the user has to correct it.
    Loaded focus(TwoSheets());
    focus.app.form.PrefixEdit.SetText("*");
    focus.app.PrintAll();
    EXPECT_TRUE(focus.app.form.PrefixEdit.Focused());
}

TEST(PrintRun, CopiesAndLaunches) {
    Loaded run(TwoSheets());
    run.app.PrintAll();
    const auto& launches = run.app.backend.Shell.Launches;
    ASSERT_EQ(launches.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        // A copy's name is prefix, key, suffix and ".JWW" in the program's folder. The prefix here
        // is the form's own "ZTEMP", and the keys 1 and 2 come from the N: part of the marks.
        const std::string copy = S((run.app / ("ZTEMP" + std::to_string(k + 1) + ".JWW")).string());
        EXPECT_EQ(launches[k].Verb, "OPEN");
        // This test registers no open command. The program is the one RegisteredOpenCommand also
        // expects for an empty command, and it is quoted even though its path has no blank.
        EXPECT_EQ(launches[k].File, "\"C:\\JWW\\Jw_win.exe\"");
        EXPECT_EQ(launches[k].Parameters, "/p \"" + copy + "\"");
        EXPECT_EQ(launches[k].Show, TShowWindow::Shown);
    }
    EXPECT_EQ(run.Copy("ZTEMP2.JWW")->Header.PrintScale, 0.5);
    EXPECT_EQ(run.Copy("ZTEMP1.JWW")->Header.PrintScale, 1.0);
    EXPECT_EQ(run.app.Status(), "[完了] Jw_cadが起動され印刷されるのをお待ち下さい");
    EXPECT_EQ(run.app.form.LastRunFailures(), 0);
    // The copies go at close; the drawing stays.
    run.app.Close();
    EXPECT_FALSE(std::filesystem::exists(run.app / "ZTEMP1.JWW"));
    EXPECT_FALSE(std::filesystem::exists(run.app / "ZTEMP2.JWW"));
    EXPECT_TRUE(std::filesystem::exists(run.app / "d.jww"));
}

// From version 300 the origin is the mark moved to the frame's centre by half the paper size
// divided by the scale: at 50 % with base point 0, 297 / 2 / 0.5 = 297 across and 210 / 2 / 0.5 =
// 210 up. A turned sheet exchanges the two. Uneven margins add half their difference, (10 - 5) / 2
// = 2.5 across and (3 - 7) / 2 = -2 up, which also change places on a turned sheet: 98 and 202.5.
TEST(PrintRun, PrintOriginAndSettings) {
    // Paper 297 x 210 mm.
    const auto even = Printer(2970, 2100, 50, 50, 2870, 2000);     // margins 5 all round
    const auto uneven = Printer(2970, 2100, 100, 30, 2820, 2000);  // left 10, right 5, top 3, bottom 7
    struct Case {
        const char* what;
        int32_t version, settings;
        const char* mark;
        HeadlessPrinterCaps caps;
        double x, y, scale;
        // The settings keep their hundreds, hold the base point in the tens and get the rotation
        // in the units: 0 none, 1 turned, 2 turned back. So 140 turned back becomes 142. Before
        // version 300 the tens are left out and the old units replaced: 145 turned becomes 101.
        int32_t written;
    } cases[] = {
        {"base point 0 at 50 %", 600, 0, "【印刷原点】50% N:1", even, 100 + 297, 200 + 210, 0.5, 0},
        {"rotated: the half sizes exchange", 600, 0, "【印刷原点】50% 回転 N:1", even, 100 + 210, 200 + 297, 0.5, 1},
        {"base point 8", 600, 80, "【印刷原点】N:1", even, 100 - 148.5, 200 - 105, 1.0, 80},
        {"printable area off centre", 600, 140, "【印刷原点】N:1", uneven, 102.5, 198, 1.0, 140},
        {"off centre and rotated back", 600, 140, "【印刷原点】逆回転 N:1", uneven, 98, 202.5, 1.0, 142},
        {"before 300 the mark is the origin", 230, 145, "【印刷原点】25% 回転 N:1", even, 100, 200, 0.25, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingSpec plan;
        plan.version = c.version;
        plan.printSettings = c.settings;
        plan.marks = {{c.mark, 100, 200}};
        Loaded run(plan, c.caps);
        run.app.PrintAll();
        const auto copy = run.Copy("ZTEMP1.JWW");
        EXPECT_NEAR(copy->Header.PrintOriginX, c.x, 1e-9);
        EXPECT_NEAR(copy->Header.PrintOriginY, c.y, 1e-9);
        // The scales 0.25, 0.5 and 1 are exact in binary, so they are compared exactly; the
        // origins are sums and get a tolerance.
        EXPECT_EQ(copy->Header.PrintScale, c.scale);
        EXPECT_EQ(copy->Header.PrintSettings, c.written);
        // The version has to stay the drawing's own, because it decides what the origin means: the
        // frame's centre from 300 on, the mark itself before.
        EXPECT_EQ(copy->Header.Version, c.version);
    }
}

TEST(PrintRun, EveryBasePoint) {
    // The mark is one of nine points of the paper-sized frame: left, centre,
    // right in each row from the bottom; the origin written is the centre.
    const int dx[] = {1, 0, -1, 1, 0, -1, 1, 0, -1, 0};
    // The tables are indexed by the base point, and each entry is the direction from the mark to
    // the centre. Base point 2, the lower right corner, gives -1 and 1: 100 - 148.5 = -48.5 across
    // and 200 + 105 = 305 up. The tenth entry is for 9, which is none of the nine points and
    // counts as the centre, like 4.
    const int dy[] = {1, 1, 1, 0, 0, 0, -1, -1, -1, 0};
    for (int ref = 0; ref <= 9; ++ref) {
        SCOPED_TRACE(ref);
        DrawingSpec plan;
        plan.printSettings = 300 + ref * 10;
        plan.marks = {{"【印刷原点】N:1", 100, 200}};
        // The margins are equal all round, so no margin shift mixes with the offset of the base
        // point.
        Loaded run(plan, Printer(2970, 2100, 50, 50, 2870, 2000));
        run.app.PrintAll();
        const auto copy = run.Copy("ZTEMP1.JWW");
        EXPECT_NEAR(copy->Header.PrintOriginX, 100 + dx[ref] * 148.5, 1e-9);
        EXPECT_NEAR(copy->Header.PrintOriginY, 200 + dy[ref] * 105, 1e-9);
        // Hundreds kept, the base point kept, no rotation.
        EXPECT_EQ(copy->Header.PrintSettings, 300 + ref * 10);
    }
}

TEST(PrintRun, OnlySelectedSheets) {
    DrawingSpec plan;
    plan.marks = {{"【印刷原点】N:1"}, {"【印刷原点】N:2"}, {"【印刷原点】N:3"}};
    Loaded run(plan);
    // Loading a drawing selects all its sheets, so the selection has to be cleared before a single
    // one is chosen.
    run.app.form.SelectNoneButton.Click();
    run.app.form.SheetList.SetSelected(0, true);
    run.app.PrintAll();
    EXPECT_EQ(run.app.backend.Shell.Launches.size(), 1u);
    // The run's own sheets are counted, and it completes after its last.
    const auto statuses = run.app.Statuses();
    // The status before the last is the progress of the last sheet. It reads 1/1 and not 1/3, as
    // sheets not chosen don't count.
    EXPECT_EQ(statuses.at(statuses.size() - 2), "1/1 " + run.app.Lines()[0]);
    EXPECT_EQ(run.app.Status(), "[完了] Jw_cadが起動され印刷されるのをお待ち下さい");
}

TEST(PrintRun, EscapeHeldStopsBeforeTheNextSheet) {
    Loaded run(TwoSheets());
    // The key is held from the start, so the run must stop at its first sheet.
    run.app.backend.Keyboard.OnEscapeHeld = [] { return true; };
    run.app.PrintAll();
    EXPECT_TRUE(run.app.backend.Shell.Launches.empty());
    EXPECT_FALSE(std::filesystem::exists(run.app / "ZTEMP1.JWW"));
    const auto statuses = run.app.Statuses();
    // Guards the index size() - 2 below, which would wrap around on a shorter list.
    ASSERT_GE(statuses.size(), 2u);
    // The progress is shown before the key is looked at, and the copy is written after. That is
    // why "1/2" appears although neither a copy nor a launch follows.
    EXPECT_EQ(statuses[statuses.size() - 2], "1/2 " + run.app.Lines()[0]);
    EXPECT_EQ(statuses.back(), "[ESC]印刷を中断しました。中断するまでの Jw_cad起動＆印刷されるのをお待ち下さい");
}

// One bad sheet must not end the run. The first key has characters no file name may hold, the
// third finds a folder where its copy would go, and the second between them must still print.
TEST(PrintRun, SheetsThatCannotBePrintedAreReported) {
    DrawingSpec plan;
    plan.marks = {{"【印刷原点】N:..\\x"}, {"【印刷原点】N:2"}, {"【印刷原点】N:3"}};
    Loaded run(plan);
    std::filesystem::create_directory(run.app / "ZTEMP3.JWW");  // cannot be replaced by a file
    run.app.PrintAll();
    const auto& launches = run.app.backend.Shell.Launches;
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_NE(launches[0].Parameters.find("ZTEMP2.JWW"), std::string::npos);
    EXPECT_EQ(run.app.form.LastRunFailures(), 2);
    const auto statuses = run.app.Statuses();
    // Each message is soon replaced by the next status, so it is looked for among all those shown
    // during the run and not only in the last.
    auto shown = [&](const std::string& text) {
        return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    };
    EXPECT_TRUE(shown("[エラー] 図面ファイル名に使用できない文字があります：..\\x"));
    // Something else where the copy would go is never touched.
    EXPECT_TRUE(shown("[エラー] 同じ名前のファイルがあるため印刷用図面ファイルを書き込みません：" +
                      (run.app / "ZTEMP3.JWW").string()));
    // One of the three sheets was printed, so the run still ends with "[完了]" and the count of the
    // others. JwCadThatCannotBeStarted has the ending for a run that printed none.
    EXPECT_EQ(run.app.Status(), "[完了] 印刷できなかった図面が 2 枚あります");
    EXPECT_TRUE(std::filesystem::is_directory(run.app / "ZTEMP3.JWW"));
}

TEST(PrintRun, JwCadThatCannotBeStarted) {
    Loaded run(TwoSheets());
    // With the dry run off, the shell really tries to start the program, and the path registered
    // below names none.
    run.app.backend.Shell.DryRun = false;
    auto key =
        run.app.backend.Registry.OpenKey(TRegistryRoot::ClassesRoot, "Jwwin.Document\\shell\\open\\command", true);
    key->Write({}, {}, TRegistryValue::FromSjis("/no/such/jw_win \"%1\""));
    run.app.PrintAll();
    EXPECT_EQ(run.app.form.LastRunFailures(), 2);
    // The attempt is recorded even though the start failed. The unquoted command was cut at its
    // blank and the path quoted.
    EXPECT_EQ(run.app.backend.Shell.Launches.at(0).File, "\"/no/such/jw_win\"");
    // Nothing printed: no "[完了]", and the program tried is named, in the
    // status and in the log.
    EXPECT_EQ(run.app.Status(),
              "[エラー] 1枚も印刷できませんでした（2 枚）　起動できなかったプログラム：/no/such/jw_win");
    const std::string log = ReadText(run.app / "Mulsheet.log");
    // These are the log's last three columns: the result, the seconds waited (none, as nothing
    // ran) and the program tried as the remark.
    EXPECT_NE(log.find("起動不可\t0.0\t/no/such/jw_win"), std::string::npos) << log;
    // Nothing will read the copies: they went at once.
    EXPECT_FALSE(std::filesystem::exists(run.app / "ZTEMP1.JWW"));
}

// The copy of sheet 1 would have the name of the loaded drawing itself. That sheet must fail
// rather than overwrite the user's file, while sheet 2 prints as usual.
TEST(PrintRun, CopyNamedLikeTheLoadedDrawing) {
    App app;
    app.Show();
    DrawingSpec plan;
    plan.marks = {{"【印刷原点】N:1"}, {"【印刷原点】N:2"}};
    WriteDrawing(app / "ZTEMP1.JWW", plan);
    const Bytes original = ReadBytes(app / "ZTEMP1.JWW");
    app.form.OpenDrawing(S((app / "ZTEMP1.JWW").string()));
    app.PrintAll();
    EXPECT_EQ(ReadBytes(app / "ZTEMP1.JWW"), original);
    EXPECT_EQ(app.backend.Shell.Launches.size(), 1u);
    EXPECT_EQ(app.form.LastRunFailures(), 1);
    app.Close();
    // Compared again after closing, because Close deletes the run's copies: the drawing must not
    // be taken for one of them just because of its name.
    EXPECT_EQ(ReadBytes(app / "ZTEMP1.JWW"), original);
    EXPECT_FALSE(std::filesystem::exists(app / "ZTEMP2.JWW"));
}

TEST(PrintRun, KeysNeverMoveTheSheet) {
    // Second bytes "X" (店, ス) and "Y" (ズ), a "%" and the scale word in the
    // key: the copy carries the same origin, scale and rotation as for "1".
    for (const char* key : {"1", "店舗1F", "スケッチ", "ズ", "5%x", "倍率"}) {
        SCOPED_TRACE(key);
        DrawingSpec plan;
        plan.version = 230;  // the mark itself is the origin
        // The key stands after the scale and the rotation word in the same text, so a key such as
        // "5%x" or "倍率" could be misread as a second scale.
        plan.marks = {{std::string("【印刷原点】50% 回転 N:") + key, 100, 200}};
        Loaded run(plan);
        run.app.PrintAll();
        // The key goes into the copy's name as it is written in the mark.
        const auto copy = run.Copy(std::string("ZTEMP") + key + ".JWW");
        // With the mark itself as the origin nothing is added to it, so the comparison can be
        // exact.
        EXPECT_EQ(copy->Header.PrintOriginX, 100.0);
        EXPECT_EQ(copy->Header.PrintOriginY, 200.0);
        EXPECT_EQ(copy->Header.PrintScale, 0.5);
        EXPECT_EQ(copy->Header.PrintSettings, 1);
    }
}

TEST(PrintRun, RegisteredOpenCommand) {
    // An unquoted path is cut at the first blank before which it names a
    // file: make one with a blank and a Japanese name.
    TempDir dir;
    // The path has blanks in the folder name and in the file name, so the cut has to pass over
    // several blanks where the text before them names no file.
    const auto jw = dir.path() / "Jw cad 図面" / "jw win";
    std::filesystem::create_directories(jw.parent_path());
    // An empty file will do: the path is only looked up, and the dry run starts nothing.
    WriteBytes(jw, {});
    const std::string jwPath = jw.string();
    // The value has a blank in it, which shows that variables are replaced before the path is cut:
    // unquoted, the command ends up as "D:\図面", while in quotes the whole path stays.
    setenv("MULSHEET_TEST_JW", "D:\\図面 cad", 1);
    struct Case {
        std::string command;
        std::string file;
        bool expandable = false;
    } cases[] = {
        {"C:\\JW\\Jw_win.exe \"%1\"", "\"C:\\JW\\Jw_win.exe\""},
        {"C:\\Program Files\\Jw_win.exe %1", "\"C:\\Program\""},
        {"\"C:\\Program Files\\Jw_cad\\Jw_win.exe\" \"%1\"", "\"C:\\Program Files\\Jw_cad\\Jw_win.exe\""},
        {jwPath + " \"%1\"", "\"" + jwPath + "\""},
        {"%MULSHEET_TEST_JW%\\Jw_win.exe \"%1\"", "\"D:\\図面\"", true},
        {"\"%MULSHEET_TEST_JW%\\Jw_win.exe\" \"%1\"", "\"D:\\図面 cad\\Jw_win.exe\"", true},
        {"\"%NOT_SET_HERE%\\Jw_win.exe\" %1", "\"%NOT_SET_HERE%\\Jw_win.exe\"", true},
        {"", "\"C:\\JWW\\Jw_win.exe\""},
    };
    for (const auto& c : cases) {
        Loaded run(TwoSheets());
        auto key =
            run.app.backend.Registry.OpenKey(TRegistryRoot::ClassesRoot, "Jwwin.Document\\shell\\open\\command", true);
        auto value = TRegistryValue::FromSjis(S(c.command));
        // Only the cases marked expandable store this type, the registry's kind of string with
        // %NAME% variables in it. A variable that isn't set stays as written, as the NOT_SET_HERE
        // case expects.
        if (c.expandable) value.Type = TRegistryValue::TypeExpandString;
        key->Write({}, {}, value);
        run.app.PrintAll();
        ASSERT_FALSE(run.app.backend.Shell.Launches.empty());
        // Both sheets are started with the same program, so the first launch is enough to check.
        EXPECT_EQ(run.app.backend.Shell.Launches[0].File, S(c.file)) << c.command;
    }
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that run after this one.
    unsetenv("MULSHEET_TEST_JW");
}

// While it prints, the run lets the window handle its messages, so a click, a drop or a close can
// arrive in the middle of it. The handler below tries each of them from inside the run, and the
// counters and the checks after it show that none took effect.
TEST(PrintRun, NothingElseTakesEffectWhileItRuns) {
    Loaded run(TwoSheets());
    WriteDrawing(run.app / "other.jww", TwoSheets());
    auto& app = run.app;
    int dialogs = 0;
    // The dialog would answer with a drawing that exists, so an opening that got through would
    // change the name label checked below.
    app.backend.Dialogs.OnOpenDialog = [&](const TOpenDialog&) -> std::optional<std::string> {
        ++dialogs;
        return S((app / "other.jww").string());
    };
    int confirmations = 0;
    app.backend.Dialogs.OnConfirm = [&](const std::string&) {
        ++confirmations;
        return true;
    };
    app.backend.Application.OnProcessMessages = [&] {
        EXPECT_FALSE(app.form.OpenButton.Enabled());
        EXPECT_FALSE(app.form.PrintButton.Enabled());
        // The copies' names are fixed for the run.
        EXPECT_FALSE(app.form.PrefixEdit.Enabled());
        EXPECT_FALSE(app.form.SuffixEdit.Enabled());
        // These call the form directly, past the disabled buttons, so the methods themselves have
        // to refuse during a run.
        app.form.OpenChosenDrawing();
        app.form.PrintSelectedSheets();
        app.form.Close();
        app.Drop({S((app / "other.jww").string())});
    };
    app.form.PrintSelectedSheets();
    EXPECT_EQ(dialogs, 0);
    // The one question is the outer run's own; a nested run that got as far as asking would make
    // it two.
    EXPECT_EQ(confirmations, 1);
    EXPECT_FALSE(app.backend.FormPeer.Closed);
    // Still the first drawing: neither the dialog nor the dropped file replaced it.
    EXPECT_EQ(U(app.form.DrawingNameLabel.Caption()), (app / "d.jww").string());
    EXPECT_EQ(app.backend.Shell.Launches.size(), 2u);
    EXPECT_TRUE(app.form.PrintButton.Enabled());
}

TEST(PrintRun, NoPrinter) {
    Loaded run(TwoSheets(), A4Printer());
    App none({}, std::nullopt);
    none.Show();
    EXPECT_EQ(U(none.form.PrinterLabel.Caption()), "プリンタ：<標準プリンタ>");
    EXPECT_EQ(U(none.form.PaperLabel.Caption()), "印刷可能範囲：");
    // A drawing with sheets is loaded, so the refusal is due to the printer and not to an empty
    // list.
    WriteDrawing(none / "d.jww", TwoSheets());
    none.form.OpenDrawing(S((none / "d.jww").string()));
    none.PrintAll();
    EXPECT_EQ(none.Status(), "プリンタがありませんので印刷は出来ません");
    EXPECT_TRUE(none.backend.Shell.Launches.empty());

    // A printer whose device context cannot be made answers 0 to everything:
    // no printer either, rather than sheets printed half a page off.
    HeadlessPrinterCaps dead;
    dead.Name = "offline";
    Loaded zero(TwoSheets(), dead);
    EXPECT_EQ(U(zero.app.form.PaperLabel.Caption()), "印刷可能範囲：");
    zero.app.PrintAll();
    EXPECT_EQ(zero.app.Status(), "プリンタがありませんので印刷は出来ません");
    EXPECT_TRUE(zero.app.backend.Shell.Launches.empty());
}

TEST(PrintRun, ProgramFolderWithoutShiftJisName) {
    // "é" has no Shift_JIS form: the copies would have no name to be given.
    TempDir dir;
    const auto folder = dir.path() / "café";
    std::filesystem::create_directory(folder);
    App app(folder);
    app.Show();
    WriteDrawing(folder / "d.jww", TwoSheets());
    app.form.OpenDrawing(S((dir.path() / "d.jww").string()));
    WriteDrawing(dir.path() / "d.jww", TwoSheets());
    app.form.OpenDrawing(S((dir.path() / "d.jww").string()));
    // The drawing has to be loaded with both sheets, or the refusal below could have another
    // reason than the folder's name.
    ASSERT_EQ(app.form.SheetList.Count(), 2);
    app.PrintAll();
    EXPECT_EQ(app.Status(), "プログラムのフォルダ名に使用できない文字があるため印刷は出来ません");
    EXPECT_TRUE(app.backend.Shell.Launches.empty());
    // A folder whose name can't be written in Shift_JIS is not used for images either: the load
    // options name none, and no TEMP folder appears in it.
    EXPECT_TRUE(app.form.Documents().LoadOptions().ImageFolder.empty());
    app.Close();
    EXPECT_FALSE(std::filesystem::exists(folder / "TEMP"));
}

TEST(PrintRun, NoTwoSheetsShareACopy) {
    // Keys differing only in letter case, a number padded to "01" beside a
    // written "01", and a key behind a full-width blank.
    DrawingSpec plan;
    plan.marks = {{"【印刷原点】N:A"}, {"【印刷原点】N:a"},  {"【印刷原点】N:01"},
                  {"【印刷原点】N:1"}, {"【印刷原点】N:10"}, {"【印刷原点】N:　表"}};
    Loaded run(plan);
    run.app.PrintAll();
    std::vector<std::string> files;
    for (const auto& launch : run.app.backend.Shell.Launches) files.push_back(U(launch.Parameters));
    const std::string folder = run.app.folder.string() + "/";
    // The launches follow the sorted list and not the order of the marks. Windows takes "A" and
    // "a" for the same file name, so the later one gets "_2", as does the second "01". The
    // full-width blank before 表 is not part of the name.
    EXPECT_EQ(files,
              (std::vector<std::string>{"/p \"" + folder + "ZTEMP01.JWW\"", "/p \"" + folder + "ZTEMP01_2.JWW\"",
                                        "/p \"" + folder + "ZTEMP10.JWW\"", "/p \"" + folder + "ZTEMPA.JWW\"",
                                        "/p \"" + folder + "ZTEMPa_2.JWW\"", "/p \"" + folder + "ZTEMP表.JWW\""}));
    const auto statuses = run.app.Statuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                        "[注意] 印刷用図面ファイル名が他の図面と重なるため名前を変えました：ZTEMPa_2.JWW"),
              statuses.end());
    EXPECT_EQ(run.app.form.LastRunFailures(), 0);
    // Every copy written goes at close, the one behind the blank too.
    run.app.Close();
    for (const char* name : {"ZTEMP01.JWW", "ZTEMP01_2.JWW", "ZTEMPA.JWW", "ZTEMPa_2.JWW", "ZTEMP表.JWW"})
        EXPECT_FALSE(std::filesystem::exists(run.app / name)) << name;
}

}  // namespace

namespace {

// The log's lines after its header, as fields (UTF-8).
std::vector<std::vector<std::string>> LogRows(const App& app) {
    // Checks the byte order mark, the column titles and each line's ending on the way, so every
    // test that reads the log checks its form too.
    std::vector<std::vector<std::string>> rows;
    const std::string text = ReadText(app / "Mulsheet.log");
    // For Excel on a Japanese Windows: a byte order mark and CR LF lines.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    // Skips the three bytes of the byte order mark. The min matters for an empty or missing log:
    // substr throws when its start lies past the end, and this way the expectations fail instead.
    std::istringstream in(text.substr(std::min<size_t>(3, text.size())));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "日時\t図面\t用紙\t印刷用図面\t結果\t待ち時間(秒)\t備考\r");
    while (std::getline(in, line)) {
        // getline takes off only the LF, so the CR is still there to be checked and then removed
        // before the split.
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        std::vector<std::string> fields;
        std::istringstream cells(line);
        // Splitting this way yields no field after a final tab, so a row with an empty remark has
        // six fields although the title line names seven columns.
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

}  // namespace

// Sheets of two drawings in one run through Jw_cad: each copy is made from
// its own drawing, with its sheet's scale; the two sheets "1" get names of
// their own; the log says whose sheet each was.
TEST(PrintRun, SheetsOfTwoDrawingsEachCopiedFromItsOwn) {
    App app;
    app.Show();
    DrawingSpec plan, elevation;
    plan.marks = {{"【印刷原点】N:1"}, {"平面"}};
    elevation.marks = {{"【印刷原点】50% N:1"}, {"立面"}};
    WriteDrawing(app / "平面図.jww", plan);
    WriteDrawing(app / "立面図.jww", elevation);
    app.form.OpenDrawing(S((app / "平面図.jww").string()));
    const auto first = app.form.Documents().Current();
    // Add puts the second drawing beside the first without replacing it, so the sheets of both can
    // go into one request.
    const auto second = app.form.Documents().Add(S((app / "立面図.jww").string()), app / "立面図.jww",
                                                 app.form.FramingPaper(TWayKind::JwCad));
    // The form fills in the rest of the request, such as the way of printing and the names; only
    // the sheets and the choice are replaced.
    TPrintRequest request = app.form.PrintRequest();
    request.Sheets = SheetsOf(first);
    for (auto& sheet : SheetsOf(second)) request.Sheets.push_back(sheet);
    // These are positions in request.Sheets: 0 is the only sheet of the first drawing, 1 that of
    // the second. The texts 平面 and 立面 are no marks and make no sheets.
    request.Chosen = {0, 1};
    app.backend.Dialogs.OnConfirm = [](const std::string&) { return true; };
    app.form.PrintSheets(request);

    EXPECT_EQ(app.form.LastRunFailures(), 0);
    // Returns a copy's texts together with its scale, so a copy with the right header but the
    // other drawing's content would be noticed as well.
    auto texts = [&](const char* copy) {
        TJwwData d;
        EXPECT_TRUE(d.LoadFromFile(app / copy)) << copy;
        std::vector<std::string> all;
        for (const auto& text : d.Texts) all.push_back(U(text.Text));
        return std::make_pair(all, d.Header.PrintScale);
    };
    EXPECT_EQ(texts("ZTEMP1.JWW"), std::make_pair(std::vector<std::string>{"【印刷原点】N:1", "平面"}, 1.0));
    EXPECT_EQ(texts("ZTEMP1_2.JWW"), std::make_pair(std::vector<std::string>{"【印刷原点】50% N:1", "立面"}, 0.5));
    const auto rows = LogRows(app);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ((std::vector<std::string>{rows[0][1], rows[0][2], rows[0][3]}),
              (std::vector<std::string>{(app / "平面図.jww").string(), "1", "ZTEMP1.JWW"}));
    EXPECT_EQ((std::vector<std::string>{rows[1][1], rows[1][2], rows[1][3]}),
              (std::vector<std::string>{(app / "立面図.jww").string(), "1", "ZTEMP1_2.JWW"}));
}

TEST(PrintInOrder, OneJwCadAtATimeInListOrder) {
    Loaded run(ThreeSheets());
    auto& shell = run.app.backend.Shell;
    // Each stand-in ends after 300 ms of waiting; no other may start before.
    std::vector<std::string> waitedFor;
    shell.DryRunEnded = [&](const HeadlessLaunch& launch, int waitedMs) {
        // The Jw_cad being waited for has to be the newest one. If the next had been started
        // early, the last launch would be another.
        EXPECT_EQ(&launch, &shell.Launches.back());
        waitedFor.push_back(launch.Parameters);
        return waitedMs >= 300;
    };
    int messages = 0;
    run.app.backend.Application.OnProcessMessages = [&] { ++messages; };
    run.app.form.InOrderCheck.Click();
    run.app.PrintAll();
    ASSERT_EQ(shell.Launches.size(), 3u);
    EXPECT_EQ(waitedFor.size(), 9u);
    EXPECT_GE(messages, 6);  // the window is served while it waits
    for (int k = 0; k < 3; ++k)
        EXPECT_NE(shell.Launches[k].Parameters.find("ZTEMP" + std::to_string(k + 1) + ".JWW"), std::string::npos);
    EXPECT_EQ(run.app.Status(), "[完了] Jw_cadが起動され印刷されるのをお待ち下さい");
    const auto rows = LogRows(run.app);
    ASSERT_EQ(rows.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // Six and not seven, because the remark is empty; see the split in LogRows.
        ASSERT_EQ(rows[k].size(), 6u);
        EXPECT_TRUE(std::regex_match(rows[k][0], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})")));
        // The time is the start of the run and not of the sheet, so the rows of one run can be
        // told from those of another.
        EXPECT_EQ(rows[k][0], rows[0][0]);  // one run
        EXPECT_EQ(rows[k][1], (run.app / "d.jww").string());
        EXPECT_EQ(rows[k][2], std::to_string(k + 1));
        EXPECT_EQ(rows[k][3], "ZTEMP" + std::to_string(k + 1) + ".JWW");
        EXPECT_EQ(rows[k][4], "起動");
    }
}

TEST(PrintInOrder, EscapeWhileWaitingAndTheWaitLimit) {
    {
        SCOPED_TRACE("ESC held while the first Jw_cad runs");
        Loaded run(ThreeSheets());
        auto& app = run.app;
        app.backend.Shell.DryRunEnded = [](const HeadlessLaunch&, int) { return false; };
        // The key counts as held only once something was launched, so the first sheet gets through
        // and the stop falls into the wait for its Jw_cad.
        app.backend.Keyboard.OnEscapeHeld = [&] { return !app.backend.Shell.Launches.empty(); };
        app.form.InOrderCheck.SetChecked(true);
        app.PrintAll();
        EXPECT_EQ(app.backend.Shell.Launches.size(), 1u);
        EXPECT_EQ(app.Status(), "[ESC]印刷を中断しました。中断するまでの Jw_cad起動＆印刷されるのをお待ち下さい");
        const auto rows = LogRows(app);
        ASSERT_EQ(rows.size(), 3u);
        // The first Jw_cad was started and goes on printing, so its sheet is not among the failed.
        // The two never started are, and can be printed again.
        EXPECT_EQ(rows[0][4], "起動");
        EXPECT_EQ(rows[1][4], "中断");
        EXPECT_EQ(rows[2][4], "中断");
        EXPECT_EQ(app.form.LastRunFailedKeys(), (std::set<std::string>{"2", "3"}));
    }
    {
        SCOPED_TRACE("a Jw_cad that never ends is left after the limit");
        Loaded run(ThreeSheets());
        auto& app = run.app;
        app.backend.Shell.DryRunEnded = [](const HeadlessLaunch&, int) { return false; };
        app.form.InOrderCheck.SetChecked(true);
        // With a limit of 0 seconds the run gives up each wait without holding up the test.
        app.form.WaitLimitSeconds = 0;
        app.PrintAll();
        EXPECT_EQ(app.backend.Shell.Launches.size(), 3u);
        const auto statuses = app.Statuses();
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), "[注意] Jw_cadが時間内に終了しないため次へ進みます：1"),
                  statuses.end());
        for (const auto& row : LogRows(app)) EXPECT_EQ(row[4], "終了待ち時間切れ");
        // A wait that ran out is no failure: that Jw_cad was started and may still print, and
        // printing the sheet again could give it twice.
        EXPECT_TRUE(app.form.LastRunFailedKeys().empty());
        EXPECT_EQ(app.form.LastRunFailures(), 0);
    }
}

TEST(PrintRun, ReprintSelectsExactlyTheFailedSheets) {
    Loaded run(ThreeSheets());
    auto& app = run.app;
    std::filesystem::create_directory(app / "ZTEMP2.JWW");  // cannot be written
    app.PrintAll();
    EXPECT_EQ(app.form.LastRunFailedKeys(), (std::set<std::string>{"2"}));
    EXPECT_TRUE(app.form.ReprintFailedButton.Enabled());
    EXPECT_EQ(LogRows(app).at(1).at(4), "書込不可");

    // Clears the way for the copy, so that printing the sheet again can succeed.
    std::filesystem::remove(app / "ZTEMP2.JWW");
    app.backend.Dialogs.OnConfirm = [](const std::string&) { return true; };
    app.form.ReprintFailedButton.Click();
    // Two launches from the first run and one from the second: the sheets already printed are not
    // started again.
    EXPECT_EQ(app.backend.Shell.Launches.size(), 3u);
    EXPECT_NE(app.backend.Shell.Launches.back().Parameters.find("ZTEMP2.JWW"), std::string::npos);
    // The button works through the list's selection, which afterwards shows exactly the sheet that
    // had failed.
    EXPECT_EQ((std::vector<bool>{app.form.SheetList.Selected(0), app.form.SheetList.Selected(1),
                                 app.form.SheetList.Selected(2)}),
              (std::vector<bool>{false, true, false}));
    // The second run's result replaces the first's. With nothing failed any more, the button has
    // nothing to do and is disabled.
    EXPECT_TRUE(app.form.LastRunFailedKeys().empty());
    EXPECT_FALSE(app.form.ReprintFailedButton.Enabled());
}

TEST(PrintRun, TheRunsSheetsAreFixedWhenItStarts) {
    Loaded run(ThreeSheets());
    auto& app = run.app;
    // Printing in order makes the run wait for each Jw_cad, and while it waits the window's
    // messages are handled, which is when the button is pressed.
    app.form.InOrderCheck.SetChecked(true);
    // "全OFF" pressed while the first Jw_cad runs changes nothing: the
    // list and the buttons are disabled.
    app.backend.Application.OnProcessMessages = [&] {
        EXPECT_FALSE(app.form.SheetList.Enabled());
        EXPECT_FALSE(app.form.SelectNoneButton.Enabled());
        EXPECT_FALSE(app.form.ReprintFailedButton.Enabled());
        app.form.SelectNoneButton.Click();
    };
    app.PrintAll();
    // The handler expects a disabled list, which holds only during the run, so it is taken off
    // before the window is used again.
    app.backend.Application.OnProcessMessages = nullptr;
    EXPECT_EQ(app.backend.Shell.Launches.size(), 3u);
    EXPECT_TRUE(app.form.SheetList.Enabled());
}

TEST(PrintRun, ADrawingReadInPartIsSaidBeforePrinting) {
    App app;
    app.Show();
    WriteCutDrawing(app / "d.jww", ThreeSheets());
    app.form.OpenDrawing(S((app / "d.jww").string()));
    EXPECT_EQ(app.Status().rfind("図面ファイルはエラー／欠落していましたが読み込みました  【印刷原点文字数】", 0), 0u);
    std::string asked;
    app.backend.Dialogs.OnConfirm = [&](const std::string& text) {
        asked = U(text);
        // Answering No ends it here; only the wording of the question is tested.
        return false;
    };
    app.form.PrintSelectedSheets();
    EXPECT_EQ(
        asked.rfind("図面ファイルはエラー／欠落していましたが読み込みました。読めなかった部分は印刷されません。", 0),
        0u)
        << asked;
    // A PDF file is asked about for this alone (its save dialog asks the rest).
    TPrintRequest pdf = app.form.PrintRequest();
    // Only the way of printing is changed, so both questions are about the same partly read
    // drawing.
    pdf.Way = TPdfFileWay{};
    const std::string question = U(PrintQuestion(pdf, 0));
    EXPECT_EQ(question.rfind("図面ファイルはエラー／欠落していましたが読み込みました。", 0), 0u) << question;
    EXPECT_TRUE(question.ends_with("PDFファイルに保存します。よろしいですか？")) << question;
}

TEST(PrintRun, TheQuestionSaysHowManyAndWhatTheCheckFound) {
    struct Case {
        const char* what;
        std::vector<Mark> marks;
        // With 2 the first two lines are selected and the third is not; with 0 none is.
        int selected;       // the first so many lines
        const char* asked;  // nullptr: not asked
        const char* status;
    } cases[] = {
        // Sheets holding nothing but their marks are findings of the check.
        {"two of three chosen",
         {{"【印刷原点】N:1"}, {"【印刷原点】N:2"}, {"【印刷原点】N:3", 1000}},
         2,
         "2枚を印刷します。確認事項が",
         nullptr},
        {"nothing chosen",
         {{"【印刷原点】N:1"}},
         0,
         nullptr,
         "印刷する用紙が選ばれていません。一覧で用紙を選んで下さい"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingSpec plan;
        plan.marks = c.marks;
        Loaded run(plan);
        for (int i = 0; i < run.app.form.SheetList.Count(); ++i) run.app.form.SheetList.SetSelected(i, i < c.selected);
        std::string asked;
        run.app.backend.Dialogs.OnConfirm = [&](const std::string& text) {
            asked = U(text);
            return false;
        };
        run.app.form.PrintSelectedSheets();
        if (c.asked) {
            EXPECT_EQ(asked.rfind(c.asked, 0), 0u) << asked;
            // The number of findings stands between the beginning checked above and this ending,
            // so the test doesn't depend on how many there are.
            EXPECT_TRUE(asked.ends_with("件あります。\r\n連続で Jw_cadを起動し印刷を開始します。よろしいですか？"));
        } else {
            // Still empty, so the question was never put: the run ended before it, with a status
            // telling the user to choose sheets.
            EXPECT_EQ(asked, "");
        }
        if (c.status) {
            EXPECT_EQ(run.app.Status(), c.status);
        }
    }
}

// The copy gets the name codes filled in from the drawing's own path, as its file is called
// ZTEMP1: "&f" becomes the name without its extension, "%f" the name with it and "&F1" the folder.
// The text "=F" stays as it is, and so does a whole text that contains it, even with "&f" in
// front.
TEST(PrintRun, TheCopyPrintsTheDrawingsOwnNameAndDate) {
    App app;
    app.Show();
    DrawingSpec plan;
    plan.marks = {{"【印刷原点】N:1"}, {"&f", 10, 0, 1}, {"%f", 20, 0, 1},
                  {"&F1", 30, 0, 1},   {"=F", 40, 0, 1}, {"&f =F", 50, 0, 1}};
    std::filesystem::create_directories(app / "案件 表");
    const auto drawing = app / "案件 表" / "A棟 平面図.jww";
    WriteDrawing(drawing, plan);
    // A day back, so the drawing's time can't be mistaken for the time at which the copy was
    // written.
    const auto yesterday = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(drawing, yesterday);
    app.form.OpenDrawing(S(drawing.string()));
    // Keeps the Jw_cads running, so the copies are still in use while they are read below.
    Standins jwcad(app);
    app.PrintAll();

    const auto copy = std::make_unique<TJwwData>();
    ASSERT_TRUE(copy->LoadFromFile(app / "ZTEMP1.JWW"));
    std::vector<std::string> texts;
    for (const auto& text : copy->Texts) texts.push_back(U(text.Text));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"【印刷原点】N:1", "A棟 平面図", "A棟 平面図.jww", "案件 表", "=F", "&f =F"}));
    // Jw_cad's own date codes then print the drawing's date.
    EXPECT_EQ(std::filesystem::last_write_time(app / "ZTEMP1.JWW"), yesterday);
    // The loaded drawing is never changed.
    std::vector<std::string> loaded;
    for (const auto& text : app.form.Documents().Current()->Data->Texts) loaded.push_back(U(text.Text));
    EXPECT_EQ(loaded, (std::vector<std::string>{"【印刷原点】N:1", "&f", "%f", "&F1", "=F", "&f =F"}));
}
