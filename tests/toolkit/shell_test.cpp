/*
 * Runs real child processes to check how HeadlessShell turns a program, a parameter string and a
 * folder into a launch. WriteRecorder makes a script that logs what it was given, Execute starts
 * it, and WaitAll has to come before the log is read, since the child writes it in its own time.
 * Lines then splits the log for comparison. Launches keeps a record of refused and dry launches
 * too, so those are checked without a child. The last test is a table for LooksLikeWindowsProgram
 * and starts nothing.
 */
#include "toolkit/headless/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

// A stand-in program: a script that writes its working folder, what it reads
// from standard input, and then its arguments, one per line, into log.
std::filesystem::path WriteRecorder(const std::filesystem::path& script, const std::filesystem::path& log,
                                    int status = 0) {
    // The log's path stands between single quotes in the script, so it must not contain one. The
    // pwd line truncates the log and the others append: a second run replaces the record of the
    // first.
    WriteFile(script,
              "#!/bin/sh\n"
              "out='" +
                  log.string() +
                  "'\n"
                  "pwd > \"$out\"\n"
                  "if read line; then echo \"stdin:$line\"; else echo stdin:eof; fi >> \"$out\"\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                  "exit " +
                  std::to_string(status) + "\n");
    // WriteFile sets no execute permission, and Execute refuses a program without it.
    chmod(script.c_str(), 0755);
    return script;
}

// A newline ends a line and does not open another: "a\nb\n" gives a and b. Blank lines in between
// are kept, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // Without a further newline end is npos, and substr cuts the huge count down to the rest
        // of the text.
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Standard input replaced by a pipe holding a line, for the test's length:
// a child that inherited it would read the line.
class StdinWithData {
public:
    StdinWithData() {
        int fds[2];
        // On failure saved_ stays -1, so the destructor leaves standard input alone.
        if (pipe(fds) != 0) return;
        [[maybe_unused]] auto n = write(fds[1], "leaked\n", 7);
        // With the writing end closed, a reader gets the one line and then end of file instead of
        // blocking.
        close(fds[1]);
        // Saved first, because dup2 closes the old descriptor 0.
        saved_ = dup(0);
        dup2(fds[0], 0);
        close(fds[0]);
    }
    ~StdinWithData() {
        if (saved_ >= 0) {
            dup2(saved_, 0);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

}  // namespace

// The print run's launch: quoted program, "/p" and a quoted path with blanks,
// Japanese and shell characters. Every argument arrives as it was meant,
// nothing is interpreted by a shell, and standard input is empty.
TEST(HeadlessShell, StartsProgramWithSeparateArguments) {
    TempFolder dir;
    const auto log = dir / "argv.txt";
    const auto program = WriteRecorder(dir / "jw win", log);
    std::filesystem::create_directory(dir / "work");

    // 表 ends in byte 0x5C in Shift_JIS; the copy's name holds shell characters.
    const std::string copySjis = dir.Path().string() + "/\x95\x5c $(touch pwned);*.JWW";
    // What the child must receive: the Shift_JIS bytes 95 5C are U+8868, written here in UTF-8.
    const std::string copyUtf8 = dir.Path().string() + "/\u8868 $(touch pwned);*.JWW";
    HeadlessShell shell;
    {
        // Has to live across Execute, as a child takes its descriptors when it is started.
        StdinWithData input;
        ASSERT_TRUE(shell.Execute(nullptr, "OPEN", "\"" + program.string() + "\"", "/p \"" + copySjis + "\"",
                                  (dir / "work").string(), TShowWindow::Shown));
    }
    EXPECT_TRUE(shell.WaitAll());
    EXPECT_EQ(Lines(ReadFile(log)), (std::vector<std::string>{(dir / "work").string(), "stdin:eof", "/p", copyUtf8}));
    // A shell expanding $(touch pwned) would leave this file in the folder it ran in.
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "work" / "pwned"));

    ASSERT_EQ(shell.Launches.size(), 1u);
    const HeadlessLaunch& launch = shell.Launches[0];
    EXPECT_TRUE(launch.Started);
    EXPECT_GT(launch.Pid, 0);
    EXPECT_EQ(launch.Verb, "OPEN");
    // File and Parameters are recorded as passed, quotes and Shift_JIS bytes included; Argv below
    // holds the unquoted, converted form.
    EXPECT_EQ(launch.File, "\"" + program.string() + "\"");
    EXPECT_EQ(launch.Parameters, "/p \"" + copySjis + "\"");
    EXPECT_EQ(launch.Show, TShowWindow::Shown);
    EXPECT_EQ(launch.Argv, (std::vector<std::string>{program.string(), "/p", copyUtf8}));
    EXPECT_EQ(launch.WorkingFolder, dir / "work");
}

TEST(HeadlessShell, WorkingFolderFallsBackToCurrent) {
    TempFolder dir;
    const auto program = WriteRecorder(dir / "jw", dir / "argv.txt");
    // A child started without a folder of its own inherits this one.
    const std::string current = std::filesystem::current_path().string();
    // The print run passes the quoted program path as the folder.
    for (const std::string& folder : {std::string(), "\"" + program.string() + "\"", (dir / "missing").string()}) {
        SCOPED_TRACE(folder);
        HeadlessShell shell;
        ASSERT_TRUE(shell.Execute(nullptr, "open", program.string(), "x", folder, TShowWindow::Shown));
        EXPECT_TRUE(shell.WaitAll());
        EXPECT_EQ(Lines(ReadFile(dir / "argv.txt")).at(0), current);
        // An empty WorkingFolder records that the folder asked for was not used.
        EXPECT_TRUE(shell.Launches.at(0).WorkingFolder.empty());
    }
    // Quotes around an existing folder are taken off and the folder is used. The empty verb is
    // accepted like "open".
    HeadlessShell quoted;
    ASSERT_TRUE(
        quoted.Execute(nullptr, "", program.string(), "", "\"" + dir.Path().string() + "\"", TShowWindow::Shown));
    EXPECT_TRUE(quoted.WaitAll());
    EXPECT_EQ(Lines(ReadFile(dir / "argv.txt")).at(0), dir.Path().string());
}

TEST(HeadlessShell, WaitAllReportsFailedChildren) {
    TempFolder dir;
    const auto good = WriteRecorder(dir / "good", dir / "good.txt", 0);
    const auto bad = WriteRecorder(dir / "bad", dir / "bad.txt", 3);
    HeadlessShell shell;
    EXPECT_TRUE(shell.WaitAll());  // none started
    ASSERT_TRUE(shell.Execute(nullptr, "OPEN", good.string(), "1", "", TShowWindow::Shown));
    ASSERT_TRUE(shell.Execute(nullptr, "OPEN", bad.string(), "2", "", TShowWindow::Shown));
    ASSERT_TRUE(shell.Execute(nullptr, "OPEN", good.string(), "3", "", TShowWindow::Shown));
    // One exit status of 3 makes the whole wait false, though the children before and after it
    // return 0.
    EXPECT_FALSE(shell.WaitAll());
    EXPECT_TRUE(std::filesystem::exists(dir / "good.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "bad.txt"));
    EXPECT_TRUE(shell.WaitAll());  // forgotten after waiting
}

TEST(HeadlessShell, RefusedLaunchesAreRecorded) {
    TempFolder dir;
    const auto program = WriteRecorder(dir / "jw", dir / "argv.txt");
    WriteFile(dir / "not-executable", "#!/bin/sh\n");
    HeadlessShell shell;
    // Without a Wine path the Windows row below is refused even on a machine that has wine
    // installed.
    shell.Wine.reset();
    const struct {
        const char* name;
        std::string verb, file;
    } cases[] = {
        {"missing program", "OPEN", (dir / "missing").string()},
        {"not executable", "OPEN", (dir / "not-executable").string()},
        {"not on PATH", "OPEN", "mulsheet-no-such-program"},
        {"Windows program without wine", "OPEN", "\"C:\\JWW\\Jw_win.exe\""},
        {"other verb", "print", program.string()},
        {"empty program", "OPEN", "\"\""},
        {"program without Unicode form", "OPEN", "\x81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(shell.Execute(nullptr, c.verb, c.file, "/p x", "", TShowWindow::Shown));
        // A refusal still appends its record, so back() belongs to this case.
        EXPECT_FALSE(shell.Launches.back().Started);
        EXPECT_EQ(shell.Launches.back().File, c.file);
    }
    EXPECT_EQ(shell.Launches.size(), std::size(cases));
    // Index 3 is the Windows row, so it moves with the table. The command line is built although
    // nothing starts, with the bare name "wine" in front.
    EXPECT_EQ(shell.Launches[3].Argv, (std::vector<std::string>{"wine", "C:\\JWW\\Jw_win.exe", "/p", "x"}));
    // The "other verb" row names a working recorder; its missing log shows that it never ran.
    EXPECT_FALSE(std::filesystem::exists(dir / "argv.txt"));
}

TEST(HeadlessShell, WindowsProgramGoesThroughWine) {
    TempFolder dir;
    HeadlessShell shell;
    shell.Wine = WriteRecorder(dir / "wine", dir / "argv.txt");
    ASSERT_TRUE(
        shell.Execute(nullptr, "OPEN", "\"C:\\JWW\\Jw_win.exe\"", "/p \"Z:\\tmp\\a b.JWW\"", "", TShowWindow::Shown));
    EXPECT_TRUE(shell.WaitAll());
    const auto lines = Lines(ReadFile(dir / "argv.txt"));
    // Skips the recorder's folder and standard input lines; the arguments start at the third.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{"C:\\JWW\\Jw_win.exe", "/p", "Z:\\tmp\\a b.JWW"}));
}

TEST(HeadlessShell, DryRunStartsNothing) {
    TempFolder dir;
    const auto program = WriteRecorder(dir / "jw", dir / "argv.txt");
    HeadlessShell shell;
    shell.DryRun = true;
    // A dry run reports success for a launch it would have made, while Started stays false.
    EXPECT_TRUE(shell.Execute(nullptr, "OPEN", program.string(), "/p \"a b\"", "", TShowWindow::Shown));
    // The program is still looked up, so a missing one fails here too.
    EXPECT_FALSE(shell.Execute(nullptr, "OPEN", (dir / "missing").string(), "", "", TShowWindow::Shown));
    EXPECT_TRUE(shell.WaitAll());
    EXPECT_FALSE(std::filesystem::exists(dir / "argv.txt"));
    EXPECT_FALSE(shell.Launches[0].Started);
    EXPECT_EQ(shell.Launches[0].Argv, (std::vector<std::string>{program.string(), "/p", "a b"}));
}

TEST(HeadlessShell, WhatCountsAsWindowsProgram) {
    TempFolder dir;
    WriteFile(dir / "script.exe", "#!/bin/sh\n");
    // Windows executables begin with the bytes MZ. For the two files that exist, this content
    // decides and not the shared .exe ending.
    WriteFile(dir / "real.exe", "MZ\x90");
    // A drive letter needs a slash after its colon: "D:\\" counts, "C:" does not. Endings match in
    // any case, as "run.Bat" shows, and "exe" without a dot is no ending.
    const struct {
        std::string program;
        bool windows;
    } cases[] = {
        {"C:\\JWW\\Jw_win.exe", true},
        {"c:/jww/jw_win", true},
        {"D:\\", true},
        {"JW_WIN.EXE", true},
        {"run.Bat", true},
        {(dir / "real.exe").string(), true},
        {(dir / "script.exe").string(), false},  // a stand-in named like the real one
        {"/usr/bin/jw_win", false},
        {"jw_win", false},
        {"C:", false},
        {"exe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(LooksLikeWindowsProgram(c.program), c.windows);
    }
}
