// The print copies: each lives until its Jw_cad has ended, closing leaves
// those still in use to the next start-up, one run at a time per folder.
#include <gtest/gtest.h>

#include "tests/app/app_harness.h"
#include "tests/app/print_fixtures.h"

using namespace print_tests;

namespace {

bool Exists(const App& app, const char* name) { return std::filesystem::exists(app / name); }

}  // namespace

TEST(PrintCopies, LiveUntilTheirJwCadEndsThenGoAtOnce) {
    Loaded run(ThreeSheets());
    Standins jwcad(run.app);
    run.app.PrintAll();
    for (const char* name : {"ZTEMP1.JWW", "ZTEMP2.JWW", "ZTEMP3.JWW"}) EXPECT_TRUE(Exists(run.app, name)) << name;
    // The window looks again from time to time, and stops once none is left.
    EXPECT_GT(run.app.backend.FormPeer.TimerMs, 0);
    run.app.form.Timer();
    EXPECT_TRUE(Exists(run.app, "ZTEMP1.JWW"));
    jwcad.running = false;
    run.app.form.Timer();
    for (const char* name : {"ZTEMP1.JWW", "ZTEMP2.JWW", "ZTEMP3.JWW"}) EXPECT_FALSE(Exists(run.app, name)) << name;
    EXPECT_EQ(run.app.backend.FormPeer.TimerMs, 0);
    EXPECT_FALSE(Exists(run.app, "Mulsheet.copies"));  // the record goes with the last copy
}

TEST(PrintCopies, ClosingLeavesThemToTheNextStartUp) {
    TempDir work;
    {
        App first(work.path());
        Standins jwcad(first);
        first.Show();
        WriteDrawing(first / "d.jww", ThreeSheets());
        first.form.OpenDrawing(S((first / "d.jww").string()));
        first.PrintAll();
        // Another drawing: a Jw_cad still running keeps its copy.
        WriteDrawing(first / "e.jww", ThreeSheets());
        first.form.OpenDrawing(S((first / "e.jww").string()));
        EXPECT_TRUE(Exists(first, "ZTEMP1.JWW"));
        first.Close();
        EXPECT_EQ(first.Status(),
                  "[注意] Jw_cadが使用中の印刷用図面ファイル 3 個を残しました（次回の起動時に削除します）");
        // The window is closing: the note is shown where it is read.
        ASSERT_EQ(first.backend.Dialogs.Notes.size(), 1u);
        EXPECT_EQ(U(first.backend.Dialogs.Notes[0]), first.Status());
        EXPECT_TRUE(Exists(first, "ZTEMP1.JWW"));
    }
    // A copy changed since it was written is not ours any more.
    WriteText(work / "ZTEMP2.JWW", "changed by somebody");
    App next(work.path());
    next.Show();
    EXPECT_FALSE(std::filesystem::exists(work / "ZTEMP1.JWW"));
    EXPECT_EQ(ReadText(work / "ZTEMP2.JWW"), "changed by somebody");
    EXPECT_FALSE(std::filesystem::exists(work / "ZTEMP3.JWW"));
}

TEST(PrintCopies, OneRunAtATimePerFolder) {
    TempDir work;
    App first(work.path()), second(work.path());
    Standins jwcad(first);
    for (App* app : {&first, &second}) {
        app->Show();
        WriteDrawing(work / "d.jww", ThreeSheets());
        app->form.OpenDrawing(S((work / "d.jww").string()));
    }
    first.PrintAll();
    const std::string copy = ReadText(work / "ZTEMP1.JWW");
    // While the first window's Jw_cads run, the second window cannot print.
    second.PrintAll();
    EXPECT_EQ(second.Status(),
              "[エラー] 同じフォルダで別の Mulsheet が印刷中です。その印刷が終わってからもう一度お試し下さい");
    EXPECT_TRUE(second.backend.Shell.Launches.empty());
    EXPECT_EQ(ReadText(work / "ZTEMP1.JWW"), copy);
    // Once they have ended, it can.
    jwcad.running = false;
    first.form.Timer();
    second.PrintAll();
    EXPECT_EQ(second.backend.Shell.Launches.size(), 3u);
    EXPECT_EQ(second.Status(), "[完了] Jw_cadが起動され印刷されるのをお待ち下さい");
}
