// The smaller services: application, dropped files, keyboard, dialogs, form
// peer, status echo, and the backend that holds them.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "temp_folder.h"
#include "toolkit/headless/backend.h"
#include "toolkit/headless/dropped_files.h"

using namespace std::string_literals;

// Arguments go in as UTF-8 and come out as Shift_JIS. One without a Shift_JIS form becomes nullopt
// but keeps its place, so the later ones do not move up; an empty argument stays an empty string
// and is not mixed up with that.
TEST(HeadlessApplication, ProgramPathAndArguments) {
    TempFolder dir;
    HeadlessApplication app(dir.Path(), {"a b.jww", "\u8868.jww", "\U0001F600.jww", ""});
    // The path is put together from the folder and a fixed name; the test puts no such program
    // there.
    EXPECT_EQ(app.ExeName(), dir / "mulsheet");
    EXPECT_TRUE(app.ExeName().is_absolute());
    const std::vector<std::optional<std::string>> expected = {"a b.jww", "\x95\x5c.jww", std::nullopt, ""};
    EXPECT_EQ(app.Arguments(), expected);

    // A relative folder is resolved against the current directory.
    HeadlessApplication relative("some/folder", {});
    EXPECT_EQ(relative.ExeName(), std::filesystem::current_path() / "some/folder/mulsheet");

    int clicks = 0;
    app.ProcessMessages();  // nothing set: nothing happens
    app.OnProcessMessages = [&] { ++clicks; };
    app.ProcessMessages();
    EXPECT_EQ(clicks, 1);
    // Both calls count, also the one made before a handler was set.
    EXPECT_EQ(app.ProcessMessagesCalls, 2);
}

// The limit is in bytes, with no room taken for a terminator: 8 is enough for the 8 bytes of
// "C:\a.jww". Cutting keeps whole characters, so 3 bytes of two double-byte characters give one
// character and 1 byte gives an empty name.
TEST(HeadlessDroppedFiles, NamesCutAtMaxBytes) {
    const std::string table = "\x95\x5c";  // 表
    HeadlessDroppedFiles drop({"C:\\a.jww", table + table + ".jww", std::nullopt, ""});
    // The file whose name has no Shift_JIS form is still counted.
    EXPECT_EQ(drop.Count(), 4);
    const struct {
        int index;
        size_t maxBytes;
        std::optional<std::string> name;
    } cases[] = {
        {0, 512, "C:\\a.jww"},
        {0, 8, "C:\\a.jww"},
        {0, 4, "C:\\a"},
        {0, 0, ""},
        {1, 512, table + table + ".jww"},
        {1, 4, table + table},
        {1, 3, table},  // never half a character
        {1, 1, ""},
        {2, 512, std::nullopt},
        {3, 512, ""},
        {4, 512, std::nullopt},
        {-1, 512, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.maxBytes);
        // An index out of range at either end answers nullopt, just like the nameless file at
        // index 2; a limit of 0 gives an empty name instead.
        EXPECT_EQ(drop.Name(c.index, c.maxBytes), c.name);
    }
    EXPECT_FALSE(drop.Finished());
    drop.Finish();
    EXPECT_TRUE(drop.Finished());
    EXPECT_EQ(drop.FinishCalls, 1);
}

namespace {
// The type that C and C++ allow a signal handler to write; volatile makes the test read it again
// after each raise.
volatile std::sig_atomic_t previousHandlerRan = 0;
extern "C" void PreviousHandler(int) { previousHandlerRan = 1; }
}  // namespace

// Sends real SIGINT signals to the test process. A handler of the test's own goes in first: it
// shows when the keyboard has given the signal back, and without it the default action would end
// the process at the first raise outside an armed stretch.
TEST(HeadlessKeyboard, InterruptWhileArmedIsEscape) {
    struct sigaction mine {
    }, saved{};
    mine.sa_handler = PreviousHandler;
    sigemptyset(&mine.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &mine, &saved), 0);
    {
        HeadlessKeyboard keyboard;
        EXPECT_FALSE(keyboard.EscapeHeld());
        ASSERT_TRUE(keyboard.Arm());
        EXPECT_FALSE(keyboard.EscapeHeld());
        HeadlessKeyboard other;
        EXPECT_FALSE(other.Arm());  // one armed keyboard per process

        // raise returns only after the handler has run, so the checks below need no waiting.
        raise(SIGINT);
        EXPECT_TRUE(keyboard.EscapeHeld());
        EXPECT_TRUE(keyboard.EscapeHeld());  // stays held
        EXPECT_EQ(previousHandlerRan, 0);

        keyboard.Disarm();
        EXPECT_FALSE(keyboard.EscapeHeld());
        raise(SIGINT);  // the previous handler is back
        EXPECT_EQ(previousHandlerRan, 1);
        EXPECT_FALSE(keyboard.EscapeHeld());

        // Cleared so that the raise after this block has to set it again.
        previousHandlerRan = 0;
        ASSERT_TRUE(keyboard.Arm());  // armed anew: the old interrupt is forgotten
        EXPECT_FALSE(keyboard.EscapeHeld());
    }  // destruction disarms
    // The keyboard was still armed when the block ended. That the test's handler runs now shows
    // that destruction put it back.
    raise(SIGINT);
    EXPECT_EQ(previousHandlerRan, 1);
    // Puts back the handling found at the start, for the tests that run later in this process.
    sigaction(SIGINT, &saved, nullptr);
}

// The hook answers without the keyboard being armed. The question is counted before the hook runs:
// it sees 1 and says no, then 2 and says yes.
TEST(HeadlessKeyboard, TestHookAnswers) {
    HeadlessKeyboard keyboard;
    keyboard.OnEscapeHeld = [&] { return keyboard.EscapeQuestions >= 2; };
    EXPECT_FALSE(keyboard.EscapeHeld());
    EXPECT_TRUE(keyboard.EscapeHeld());
    EXPECT_EQ(keyboard.EscapeQuestions, 2);
}

// Only "y" and "yes" agree, in any case and with blanks or a carriage return around them.
// Everything else is No, including an empty line and the end of input. A last line without a line
// break still counts, so "y" alone is Yes.
TEST(HeadlessDialogs, TerminalAnswers) {
    const std::string question =
        "\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81\x48";  // よろしいですか？
    const struct {
        std::string input;
        bool yes;
    } cases[] = {
        {"y\n", true}, {"Y\n", true}, {"yes\n", true},   {" YES \r\n", true}, {"y", true},    {"n\n", false},
        {"\n", false}, {"", false},   {"yess\n", false}, {"no\n", false},     {"j\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        std::ostringstream out;
        HeadlessDialogs dialogs(HeadlessDialogMode::Terminal, in, out);
        EXPECT_EQ(dialogs.ConfirmYesNo(nullptr, question), c.yes);
        // The question arrives in Shift_JIS and is shown in UTF-8. No line break follows the
        // prompt, so the answer is typed on the same line.
        EXPECT_EQ(out.str(), "\u3088\u308d\u3057\u3044\u3067\u3059\u304b\uff1f [y/N] ");
    }
    // One line per question.
    std::istringstream in("y\nn\n");
    std::ostringstream out;
    HeadlessDialogs dialogs(HeadlessDialogMode::Terminal, in, out);
    EXPECT_TRUE(dialogs.ConfirmYesNo(nullptr, "a"));
    EXPECT_FALSE(dialogs.ConfirmYesNo(nullptr, "b"));
    // The input is used up after two lines: the third question gets No instead of an earlier
    // answer, and is still recorded.
    EXPECT_FALSE(dialogs.ConfirmYesNo(nullptr, "c"));
    EXPECT_EQ(dialogs.Questions, (std::vector<std::string>{"a", "b", "c"}));
}

// Questions are recorded whether or not a script answers them, so a test can check what was asked.
TEST(HeadlessDialogs, ScriptedAndAlwaysYes) {
    HeadlessDialogs scripted;
    EXPECT_FALSE(scripted.ConfirmYesNo(nullptr, "q1"));  // no script: No
    scripted.OnConfirm = [](const std::string& text) { return text == "q2"; };
    EXPECT_TRUE(scripted.ConfirmYesNo(nullptr, "q2"));
    EXPECT_FALSE(scripted.ConfirmYesNo(nullptr, "q3"));
    EXPECT_EQ(scripted.Questions, (std::vector<std::string>{"q1", "q2", "q3"}));

    HeadlessDialogs yes(HeadlessDialogMode::AlwaysYes);
    EXPECT_TRUE(yes.ConfirmYesNo(nullptr, "q"));
    TOpenDialog dialog;
    // AlwaysYes covers yes/no questions only; the open dialog still comes back as cancelled.
    EXPECT_FALSE(yes.ExecuteOpenDialog(nullptr, dialog));
}

// The script sees the dialog as the caller filled it in and returns the chosen name, or nullopt to
// cancel. A chosen name is stored in FileName, so the second call shows the script "/d/b.jww",
// which it answers with nullopt.
TEST(HeadlessDialogs, ScriptedOpenDialog) {
    HeadlessDialogs dialogs;
    TOpenDialog dialog;
    dialog.InitialDir = "/d/";
    dialog.FileName = "a.jww";
    EXPECT_FALSE(dialogs.ExecuteOpenDialog(nullptr, dialog));  // no script: cancelled

    std::string seenDir, seenName;
    dialogs.OnOpenDialog = [&](const TOpenDialog& d) -> std::optional<std::string> {
        seenDir = d.InitialDir;
        seenName = d.FileName;
        return d.FileName == "a.jww" ? std::optional<std::string>("/d/b.jww") : std::nullopt;
    };
    EXPECT_TRUE(dialogs.ExecuteOpenDialog(nullptr, dialog));
    EXPECT_EQ(seenDir, "/d/");
    EXPECT_EQ(seenName, "a.jww");
    EXPECT_EQ(dialog.FileName, "/d/b.jww");
    EXPECT_FALSE(dialogs.ExecuteOpenDialog(nullptr, dialog));  // cancelled: unchanged
    EXPECT_EQ(dialog.FileName, "/d/b.jww");
}

namespace {

// CloseQuery gives the form's consent and ShutDown counts the actual closings, so a refused
// request can be told from a completed one.
class ClosingForm : public TForm {
public:
    using TForm::TForm;
    bool CloseQuery() override { return mayClose; }
    void ShutDown() override { ++closes; }
    bool mayClose = false;
    int closes = 0;
};

}  // namespace

TEST(HeadlessBackend, FormClosesOnlyWhenItAgrees) {
    TempFolder dir;
    // Without the CUPS query the test does not depend on the printers of the machine.
    HeadlessBackend backend({.WorkFolder = dir.Path(), .AskCups = false, .StatusOut = nullptr});
    ClosingForm form(backend.Services());
    TStatusBar status("StatusBar");
    backend.Attach(form, status);

    form.Close();
    EXPECT_FALSE(backend.FormPeer.Closed);
    EXPECT_EQ(form.closes, 0);
    form.mayClose = true;
    form.Close();
    form.Close();
    EXPECT_TRUE(backend.FormPeer.Closed);
    EXPECT_EQ(form.closes, 1);
    // All three requests are counted: the refused one, the one that closed the form, and the one
    // after it, which did not run ShutDown again.
    EXPECT_EQ(backend.FormPeer.CloseRequests, 3);
}

TEST(HeadlessBackend, StatusTextsEchoedInUtf8) {
    std::ostringstream out;
    HeadlessStatusEcho echo(&out);
    TStatusBar status("StatusBar");
    std::vector<std::string> earlier;
    // Set before Attach, so that the last check can show that the echo passes texts on to a
    // handler already there and does not replace it.
    status.OnText = [&](const std::string& text) { earlier.push_back(text); };
    echo.Attach(status);

    const std::string done = "[\x8a\xae\x97\xb9]";  // [完了]
    status.SetSimpleText(done);
    status.SetSimpleText(done);  // each text counts, also a repeated one
    status.SetSimpleText("1/3 \xfc\x4b \xff");
    // Each text ends with a line break. The pair 0xFC 0x4B has a Unicode form, while the single
    // byte 0xFF has none and becomes U+FFFD.
    EXPECT_EQ(out.str(), "[\u5b8c\u4e86]\n[\u5b8c\u4e86]\n1/3 \u9ed1 \ufffd\n");
    // The record keeps the original bytes; only the stream gets UTF-8.
    EXPECT_EQ(echo.Texts, (std::vector<std::string>{done, done, "1/3 \xfc\x4b \xff"}));
    EXPECT_EQ(earlier, echo.Texts);
}

TEST(HeadlessBackend, ServicesFromOptions) {
    TempFolder dir;
    // Written before the backend is built, because the key is found below without any call to
    // Load.
    WriteFile(dir / kRegistryFileName,
              "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\Jwwin.Document\\shell\\open\\command]\n@=\"jw %1\"\n");
    const HeadlessPrinterCaps caps{"P", 600, 600, 10, 20, 0, 0, 10, 20};
    HeadlessBackend backend({.WorkFolder = dir.Path(),
                             .Arguments = {"x.jww"},
                             .Printer = caps,
                             .Dialogs = HeadlessDialogMode::AlwaysYes,
                             .StatusOut = nullptr});
    // The services refer to the backend's own objects: a value written through services.Registry
    // is what backend.Registry saves further down.
    TServices services = backend.Services();
    EXPECT_EQ(services.Application.ExeName(), dir / "mulsheet");
    EXPECT_EQ(services.Application.Arguments().at(0), "x.jww");
    EXPECT_EQ(services.Printer.DeviceCaps(CapPhysicalHeight), 20);
    EXPECT_TRUE(services.Dialogs.ConfirmYesNo(nullptr, "?"));
    auto key = services.Registry.OpenKey(TRegistryRoot::ClassesRoot, "Jwwin.Document\\shell\\open\\command", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->Read("", "")->AsSjis(), "jw %1");

    // Written back only when asked.
    key->Write("", "", TRegistryValue::FromSjis("jw2 %1"));
    // The old text still stands in the file. "jw2 %1" does not contain "jw %1", so this search
    // cannot match the new value by accident.
    EXPECT_NE(ReadFile(dir / kRegistryFileName).find("jw %1"), std::string::npos);
    ASSERT_TRUE(backend.Registry.Save());
    EXPECT_NE(ReadFile(dir / kRegistryFileName).find("@=\"jw2 %1\""), std::string::npos);

    HeadlessBackend memory({.WorkFolder = dir.Path(), .AskCups = false, .RegistryFile = "", .StatusOut = nullptr});
    // The folder's file holds this key, so its absence shows that this backend did not load that
    // file.
    EXPECT_FALSE(memory.Registry.KeyExists("HKEY_CLASSES_ROOT\\Jwwin.Document"));
    // With no caps given and CUPS not asked, the default printer is what remains.
    EXPECT_EQ(memory.Printer.From(), HeadlessPrinter::Source::Default);

    // NoPrinter leaves the backend without even the default printer.
    HeadlessBackend none({.WorkFolder = dir.Path(), .NoPrinter = true, .StatusOut = nullptr});
    EXPECT_FALSE(none.Printer.HasPrinter());
}
