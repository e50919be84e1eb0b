// The load and save drivers: signatures, failures, and replacing files.
#include <gtest/gtest.h>

#include "tests/drawing/test_files.h"

namespace {

TEST(Drivers, Signature) {
    struct Case {
        const char* what;
        std::string bytes;
        bool drawing;
    } cases[] = {
        {"exact", "JwwData.\x58\x02\x00\x00", true},
        {"signature alone", "JwwData.", true},
        {"zero inside", std::string("JwwData\0", 8) + "xxxx", false},
        {"other case", "jwwdata.\x58\x02\x00\x00", false},
        {"too short", "JwwData", false},
        {"empty", "", false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteBytes(dir / "f.jww", Bytes(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(TJwwData().IsJwwFile(dir / "f.jww"), c.drawing) << c.what;
    }
    EXPECT_FALSE(TJwwData().IsJwwFile(dir / "missing.jww"));
    EXPECT_FALSE(TJwwData().IsJwwFile(dir.path()));  // a folder
}

TEST(Drivers, LoadFailuresLeaveAnUsableObject) {
    TempDir dir;
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    d.Header.PaperSize = 2;
    EXPECT_FALSE(d.LoadFromFile(dir / "missing.jww"));
    EXPECT_EQ(d.Header.PaperSize, 0);  // cleared first
    EXPECT_TRUE(d.Layers.empty());

    WriteBytes(dir / "empty.jww", {});
    EXPECT_FALSE(d.LoadFromFile(dir / "empty.jww"));
    EXPECT_EQ(d.Header.Version, 0);

    WriteBytes(dir / "short.jww", ByteWriter().Raw("JwwData.").U16(0x258).bytes());
    EXPECT_FALSE(d.LoadFromFile(dir / "short.jww"));
    EXPECT_EQ(d.Header.Signature, "JwwData.");
}

TEST(Drivers, TruncatedEntityListKeepsWhatWasRead) {
    TempDir dir;
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    for (int i = 0; i < 10; ++i) {
        TEntJwwBlockInsert b{};
        b.Attr.PenStyle = 1;
        b.ScaleX = b.ScaleY = 1;
        b.X = i;
        d.BlockInserts.push_back(b);
        d.EntityOrder.push_back({KindBlockInsert, d.BlockInsertCount++});
    }
    ASSERT_TRUE(d.SaveToFile(dir / "full.jww", 600));
    Bytes bytes = ReadBytes(dir / "full.jww");
    bytes.resize(bytes.size() - 2 - 2 * 61);  // drop the last placement and a half
    WriteBytes(dir / "cut.jww", bytes);
    TJwwData back;
    EXPECT_FALSE(back.LoadFromFile(dir / "cut.jww"));
    EXPECT_EQ(back.BlockInsertCount, 8);
    EXPECT_EQ(back.BlockInserts[7].X, 7.0);
    EXPECT_EQ(back.BlockTreeCount, 8);  // the tree covers what was read
}

TEST(Drivers, SaveIntoMissingFolderFailsAndCreatesNothing) {
    TempDir dir;
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    EXPECT_FALSE(d.SaveToFile(dir / "no" / "such" / "x.jww", 600));
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    EXPECT_EQ(d.Header.Version, 600);  // the object keeps its own version
    EXPECT_EQ(d.Header.Signature, "JwwData.");
}

TEST(Drivers, FailedSaveKeepsThePreviousFile) {
    TempDir dir;
    const Bytes previous = ByteWriter().Raw("previous contents").bytes();
    WriteBytes(dir / "x.jww", previous);
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    d.Header.Memo = std::string(70000, 'm');  // longer than a string can be stored
    EXPECT_FALSE(d.SaveToFile(dir / "x.jww", 600));
    EXPECT_EQ(ReadBytes(dir / "x.jww"), previous);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);  // no partial file left beside it
}

TEST(Drivers, SaveOverTheFileItWasLoadedFrom) {
    TempDir dir;
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    d.Header.Memo = "first";
    ASSERT_TRUE(d.SaveToFile(dir / "x.jww", 600));
    TJwwData back;
    ASSERT_TRUE(back.LoadFromFile(dir / "x.jww"));
    back.Header.Memo = "second";
    ASSERT_TRUE(back.SaveToFile(dir / "x.jww", 600));
    ASSERT_TRUE(d.LoadFromFile(dir / "x.jww"));
    EXPECT_EQ(d.Header.Memo, "second");
}

// The same reader and writer run on a file and on bytes in memory.
TEST(Drivers, MemoryAndFileGiveTheSameDrawing) {
    TempDir dir;
    TJwwData d;
    MakeEmptyDrawing(d, 700);
    d.Header.Memo = "\x90\x7d\x96\xca";  // 図面
    TEntJwwText t{};
    t.Attr.PenColor = 9;
    t.Text = "\x81\x79\x88\xf3\x8d\xfc\x8c\xb4\x93\x5f\x81\x7a N:1";  // 【印刷原点】
    d.Texts.push_back(t);
    d.EntityOrder.push_back({KindText, d.TextCount++});
    ASSERT_TRUE(d.SaveToFile(dir / "x.jww", 700));
    const Bytes file = ReadBytes(dir / "x.jww");
    EXPECT_EQ(Saved(d, 700), file);

    TJwwData fromFile, fromMemory;
    ASSERT_TRUE(fromFile.LoadFromFile(dir / "x.jww"));
    ASSERT_TRUE(Load(fromMemory, file));
    EXPECT_EQ(fromMemory.Header.Memo, fromFile.Header.Memo);
    ASSERT_EQ(fromMemory.TextCount, 1);
    EXPECT_EQ(fromMemory.Texts[0].Text, t.Text);
    EXPECT_EQ(Saved(fromMemory, 700), file);

    // A save that fails leaves the caller's bytes as they were.
    std::string bytes = "previous";
    d.Header.Memo = std::string(70000, 'm');
    EXPECT_FALSE(d.SaveToMemory(bytes, 700));
    EXPECT_EQ(bytes, "previous");
    EXPECT_FALSE(TJwwData().LoadFromMemory(nullptr, 0));
}

TEST(Drivers, ClearRestoresTheDefaults) {
    TempDir dir;
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    d.Layers[3].Name = "layer";
    d.Header.JumpLayerGroup[2] = 5;
    TEntJwwText t{};
    t.Text = "text";
    d.Texts.push_back(t);
    d.EntityOrder.push_back({KindText, d.TextCount++});
    d.BlockDefs.emplace_back().Texts.push_back(t);
    d.BlockDefCount = 1;
    d.ClearAll();
    EXPECT_TRUE(d.Layers.empty());
    EXPECT_TRUE(d.Texts.empty());
    EXPECT_TRUE(d.BlockDefs.empty());
    EXPECT_EQ(d.TextCount, 0);
    EXPECT_EQ(d.Header.JumpLayerGroup[2], -1);
    EXPECT_EQ(d.Header.JumpScale[7], 1.0);
    EXPECT_EQ(d.Header.GridSpacingY, 1.0);
    EXPECT_EQ(d.Header.Version, 0);
}

}  // namespace
