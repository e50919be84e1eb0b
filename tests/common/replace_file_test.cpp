// A file written beside its target replaces the target only when whole, and
// never replaces what is no regular file.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "common/replace_file.h"
#include "tests/drawing/test_files.h"

namespace {

namespace fs = std::filesystem;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Each row sets up something at "out", writes "new" in two parts and then compares what stands
// there with what stood there before.
TEST(ReplacingFile, ReplacesOnlyWhatItMay) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> before;  // makes what stands at "out"
        bool failMidway;
        bool replaced;
        std::string error;  // when not replaced
    } cases[] = {
        {"nothing there", [](const TempDir&) {}, false, true, ""},
        {"a file", [](const TempDir& d) { WriteBytes(d / "out", Of("old")); }, false, true, ""},
        {"a file, writer fails", [](const TempDir& d) { WriteBytes(d / "out", Of("old")); }, true, false, "out of ink"},
        {"a folder", [](const TempDir& d) { fs::create_directory(d / "out"); }, false, false, "not a regular file"},
        {"a link to a file",
         [](const TempDir& d) {
             fs::create_directory(d / "elsewhere");
             WriteBytes(d / "elsewhere" / "real", Of("old"));
             fs::create_symlink(d / "elsewhere" / "real", d / "out");
         },
         false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.before(dir);
        // Both facts are taken before the writer runs. is_symlink looks at the link itself, while
        // status follows it, so the linked file counts as a regular one.
        const bool link = fs::is_symlink(dir / "out");
        const auto kind = fs::status(dir / "out").type();
        {
            ReplacingFile file(dir / "out");
            // Only the folder is refused at opening. The writer that fails midway opens normally,
            // so its error text must not count here.
            EXPECT_EQ(file.IsOpen(), c.error != "not a regular file");
            // Takes just the first two bytes, "ne"; the "w" follows below. In the folder row these
            // calls meet a writer that never opened, and its first error must still be there at
            // the end.
            file.Write("new", 2);
            if (c.failMidway) file.Fail("out of ink");
            // Writing goes on after Fail, yet Commit must refuse and keep "out of ink" as the
            // error.
            file.Write("w", 1);
            EXPECT_EQ(file.Commit(), c.replaced);
            EXPECT_EQ(file.Error(), c.error);
        }
        // A link must remain a link: the new content goes to the file it points to, which is read
        // through it below.
        EXPECT_EQ(fs::is_symlink(dir / "out"), link);
        if (kind == fs::file_type::directory) {
            EXPECT_TRUE(fs::is_directory(dir / "out"));
        } else {
            EXPECT_EQ(ReadBytes(dir / "out"), Of(c.replaced ? "new" : "old"));
        }
        // Nothing left beside the target, wherever it is.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
    }
}

TEST(ReplacingFile, KeepsThePermissionsOfTheFileItReplaces) {
    TempDir dir;
    WriteBytes(dir / "out", Of("old"));
    // Owner-only access is narrower than what a new file usually gets, so a mode that is not
    // carried over would show.
    fs::permissions(dir / "out", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    ASSERT_TRUE(WriteFileReplacing(dir / "out", "new"));
    EXPECT_EQ(ReadBytes(dir / "out"), Of("new"));
    EXPECT_EQ(fs::status(dir / "out").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(CreateNewFile, NeverOpensWhatIsThere) {
    TempDir dir;
    WriteBytes(dir / "file", Of("kept"));
    // The target does not exist, so a call that followed the link would create "nowhere"; the last
    // check looks for that.
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    EXPECT_TRUE(CreateNewFile(dir / "new"));
    EXPECT_TRUE(fs::is_regular_file(dir / "new"));
    // "new" was made just above, so a second call for the same name must fail too.
    for (const char* name : {"file", "dangling", "new"}) {
        SCOPED_TRACE(name);
        // Cleared so that EEXIST can only come from this call and not from an earlier one.
        errno = 0;
        EXPECT_FALSE(CreateNewFile(dir / name));
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(ReadBytes(dir / "file"), Of("kept"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

}  // namespace
