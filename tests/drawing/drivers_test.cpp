// The load and save drivers: signatures, failures, and replacing files.
#include <gtest/gtest.h>

#include "tests/drawing/test_files.h"

namespace {

// The verdict rests on the first eight bytes, compared exactly and with case. No version needs to
// follow them, as the bare signature passes.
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
    // A path that cannot be read as a file gives false, not an exception.
    EXPECT_FALSE(TJwwData().IsJwwFile(dir / "missing.jww"));
    EXPECT_FALSE(TJwwData().IsJwwFile(dir.path()));  // a folder
}

TEST(Drivers, MissingFileFailsWithAnEmptyObject) {
    TempDir dir;
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    // A value other than the default, so that the check after the failed load can tell a cleared
    // object from an untouched one.
    d.Header.PaperSize = 2;
    EXPECT_FALSE(d.LoadFromFile(dir / "missing.jww"));
    EXPECT_EQ(d.Header.PaperSize, 0);  // cleared first
    EXPECT_TRUE(d.Layers.empty());
    ASSERT_TRUE(d.LoadFailure);
    EXPECT_EQ(d.LoadFailure->Offset, 0u);
    EXPECT_EQ(d.LoadFailure->What, "file");
}

// A version-700 drawing with one value of every kind the reader can fail
// on, and the offset where each begins.
struct RichDrawing {
    Bytes bytes;
    // Each offset is the length of the output just before the value is written, so it is the
    // position a failed read of that value must report.
    size_t printBlock, entityCount, lineTag, line, text, textString, insert, defCount, def, defName, nestedLine,
        imageCount, imageName, imageSize, imageData;
};

// Takes the header from the real writer and adds the entities, definition and image by hand,
// recording offsets on the way. The header values set here differ from the defaults, so a test can
// see whether their block was read.
RichDrawing MakeRichDrawing() {
    RichDrawing r{};
    TJwwData d;
    MakeEmptyDrawing(d, 700);
    d.Header.PaperSize = 4;
    d.Header.PrintOriginX = 12.5;
    d.Header.GridSpacingX = 3.0;
    d.Header.ViewScale = 2.0;
    Bytes header = Saved(d, 700);
    // The eight bytes are a two-byte entity count, a two-byte definition count and a four-byte
    // image count, all zero.
    header.resize(header.size() - 8);  // without the empty entity section
    // Signature, version, empty memo, paper size, write layer group, 16
    // layer groups with their layers, reserved bytes, dimension settings.
    r.printBlock = 8 + 4 + 1 + 4 + 4 + 16 * 148 + 56 + 28;

    ByteWriter w;
    auto at = [&w] { return w.bytes().size(); };
    w.Raw(header);
    r.entityCount = at();
    // One line, one text and one placement follow. The count must match them, or the reader would
    // take the definition count for an object tag or the other way round.
    w.U16(3);
    r.lineTag = at();
    // Classes and objects share one running number: this class is 1 and its line is 2, which makes
    // the next new class 3.
    w.NewClass("CDataSen", 700);
    r.line = at();
    w.Line(700, 1, 2, 3, 4);
    w.NewClass("CDataMoji", 700);  // class 3
    r.text = at();
    w.U32(0).U8(1).U16(9).U16(0).U16(0).U16(0).U16(0);
    for (int i = 0; i < 4; ++i) w.F64(i);
    w.U32(1).F64(2.5).F64(2.5).F64(0).F64(0);
    w.Str("");
    r.textString = at();
    w.Str("\x81\x79\x88\xf3\x8d\xfc\x8c\xb4\x93\x5f\x81\x7a N:1");  // 【印刷原点】 N:1
    w.NewClass("CDataBlock", 700);                                  // class 5
    r.insert = at();
    // The record is 15 bytes of attributes, five doubles and the block number, 59 bytes in all.
    // The number 7 is the one the definition below carries.
    w.U32(0).U8(1).U16(1).U16(0).U16(0).U16(0).U16(0).F64(10).F64(20).F64(1).F64(1).F64(0).U32(7);
    r.defCount = at();
    w.U16(1).NewClass("CDataList", 700);
    r.def = at();
    w.U32(0).U8(0).U16(0).U16(0).U16(0).U16(0).U16(0).U32(7).U32(0).I32(0);
    r.defName = at();
    // After the name come the nested entity count and a tag with the high bit set, which refers
    // back to class 1, CDataSen, instead of naming it again. Adding a class before the first line
    // would break this reference.
    w.Str("\x95\x94\x95\x69").U16(1).U16(0x8001);  // 部品
    r.nestedLine = at();
    w.Line(700, 5, 6, 7, 8);
    r.imageCount = at();
    w.I32(1);
    r.imageName = at();
    w.Str("plan.bmp");
    r.imageSize = at();
    w.I32(100);
    r.imageData = at();
    w.Raw(Bytes(100, 0x42));
    // Copied out last, once every offset has been taken from the same writer.
    r.bytes = w.bytes();
    return r;
}

// Files cut anywhere: the load fails, keeps what came before the cut, builds
// the block tree on it, and names the value the cut fell in and where that
// value began.
TEST(Drivers, CutFilesReportWhereAndWhat) {
    const RichDrawing r = MakeRichDrawing();
    {
        TJwwData whole;
        // The uncut file must load first. Only then can the failures below be put down to the cut
        // and not to a mistake in the handmade bytes.
        ASSERT_TRUE(Load(whole, r.bytes));
        EXPECT_FALSE(whole.LoadFailure);
        ASSERT_EQ(whole.TextCount, 1);
        ASSERT_EQ(whole.BlockDefCount, 1);
        ASSERT_EQ(whole.Images.Entries.size(), 1u);
    }
    // A cut string whose length bytes are followed by two zero bytes: read
    // on from there they would pass for an empty block-definition list and
    // the cut file for a whole version-600 drawing without its mark.
    const size_t markString = HeaderBytes(600).size() + 2 + 2 + 2 + 2 + 9 + 83 + 1;
    const Bytes cutMark = ByteWriter()
                              .Raw(HeaderBytes(600))
                              .U16(1)
                              .NewClass("CDataMoji")
                              .U32(0)
                              .U8(1)
                              .U16(9)
                              .U16(0)
                              .U16(0)
                              .U16(0)
                              .U16(0)
                              .Raw(Bytes(68, 0))
                              .Str("")
                              .U8(16)
                              .U16(0)
                              .bytes();
    // Checks the sum above against the bytes as built: past the start of the string lie its length
    // byte, 16, and the two zero bytes.
    ASSERT_EQ(cutMark.size(), markString + 3);

    struct Kept {
        // What the object must still hold after the failed load. An entity counts only once its
        // whole record, strings included, has been read. A definition stays although its nested
        // line is cut, and an image stays once its name and size are known.
        int32_t lines, texts, inserts, defs, images;
    };
    struct Case {
        const char* what;
        // A reference, not a copy, because the loop tells the two files apart by address.
        const Bytes& file;
        // The number of bytes left in the file. The offset after it is where the value that was
        // cut begins, not where the bytes run out.
        size_t kept;
        size_t offset;
        const char* kind;
        Kept counts;
    } cases[] = {
        {"empty file", r.bytes, 0, 0, "signature", {}},
        {"inside the version", r.bytes, 10, 8, "version", {}},
        {"before the memo", r.bytes, 12, 12, "string", {}},
        {"inside a header block", r.bytes, r.printBlock + 40, r.printBlock, "print and grid settings", {}},
        {"inside the entity count", r.bytes, r.entityCount + 1, r.entityCount, "entity count", {}},
        {"inside a new-class tag", r.bytes, r.lineTag + 5, r.lineTag, "object tag", {}},
        {"inside a line", r.bytes, r.line + 20, r.line, "line record", {}},
        {"inside a text's fixed part", r.bytes, r.text + 50, r.text, "text record", {1, 0, 0, 0, 0}},
        {"inside a text's string", r.bytes, r.textString + 6, r.textString, "string", {1, 0, 0, 0, 0}},
        {"cut string read on as tags", cutMark, cutMark.size(), markString, "string", {}},
        {"inside the last entity", r.bytes, r.insert + 58, r.insert, "placed block record", {1, 1, 0, 0, 0}},
        {"inside the definition count", r.bytes, r.defCount + 1, r.defCount, "block definition count", {1, 1, 1, 0, 0}},
        {"inside a definition", r.bytes, r.def + 10, r.def, "block definition", {1, 1, 1, 0, 0}},
        {"inside a definition's name", r.bytes, r.defName + 3, r.defName, "string", {1, 1, 1, 0, 0}},
        {"inside a nested entity", r.bytes, r.nestedLine + 46, r.nestedLine, "line record", {1, 1, 1, 1, 0}},
        {"inside the image count", r.bytes, r.imageCount + 2, r.imageCount, "image count", {1, 1, 1, 1, 0}},
        {"inside an image name", r.bytes, r.imageName + 4, r.imageName, "string", {1, 1, 1, 1, 0}},
        {"inside an image size", r.bytes, r.imageSize + 1, r.imageSize, "image size", {1, 1, 1, 1, 0}},
        {"inside image data", r.bytes, r.imageData + 30, r.imageData, "image data", {1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TJwwData d;
        EXPECT_FALSE(Load(d, Bytes(c.file.begin(), c.file.begin() + static_cast<long>(c.kept))));
        ASSERT_TRUE(d.LoadFailure);
        EXPECT_EQ(d.LoadFailure->Offset, c.offset);
        EXPECT_EQ(d.LoadFailure->What, c.kind);
        EXPECT_FALSE(d.LoadFailure->Reason.empty());
        EXPECT_EQ(d.LineCount, c.counts.lines);
        EXPECT_EQ(d.TextCount, c.counts.texts);
        EXPECT_EQ(d.BlockInsertCount, c.counts.inserts);
        // The tree has one entry for the placement even when its definition was lost to the cut.
        // The definition holds only a line, so it adds no nested entries.
        EXPECT_EQ(d.BlockTreeCount, c.counts.inserts);  // the tree covers what was read
        EXPECT_EQ(d.BlockDefCount, c.counts.defs);
        EXPECT_EQ(d.Images.Entries.size(), static_cast<size_t>(c.counts.images));
        if (c.kept >= 8) {
            EXPECT_EQ(d.Header.Signature, "JwwData.");
        }
        // The count takes two bytes, so it is known only when both were kept. It stays at 3 even
        // if fewer entities could be read.
        if (&c.file == &r.bytes && c.kept > r.entityCount + 1) {
            EXPECT_EQ(d.Header.EntityCount, 3);  // the count as stored
        }
        if (c.kept > r.printBlock && &c.file == &r.bytes) {
            EXPECT_EQ(d.Header.PaperSize, 4);  // read before the cut
            // The block is 72 bytes long and is taken whole or not at all. The cut at 40 bytes
            // therefore leaves even the fields that lie before it at their defaults.
            if (c.kept < r.printBlock + 72) {
                EXPECT_EQ(d.Header.PrintOriginX, 0.0);  // the cut block keeps its defaults
                EXPECT_EQ(d.Header.GridSpacingX, 1.0);
            } else {
                EXPECT_EQ(d.Header.PrintOriginX, 12.5);
            }
        }
    }
}

TEST(Drivers, SaveIntoMissingFolderFailsAndCreatesNothing) {
    TempDir dir;
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    EXPECT_FALSE(d.SaveToFile(dir / "no" / "such" / "x.jww", 600));
    // Saving does not create parent folders, so not even the first missing one may appear.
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
    // The path is fine and the data is at fault here, so the save fails while producing its output
    // and not for want of a place to put it.
    d.Header.Memo = std::string(70000, 'm');  // longer than a string can be stored
    EXPECT_FALSE(d.SaveToFile(dir / "x.jww", 600));
    EXPECT_EQ(ReadBytes(dir / "x.jww"), previous);
    size_t files = 0;
    // Only the number of directory entries matters, so a leftover under whatever name would be
    // noticed.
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
    // Works only if the load has let go of the file and the object holds all it needs in memory.
    ASSERT_TRUE(back.SaveToFile(dir / "x.jww", 600));
    // Loads into the object that still holds "first", so the check also shows that a load replaces
    // the old contents.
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
    // The order entry needs the text's index, so the count is read before it is raised. An entity
    // missing from the order list would leave the lists and the order out of step.
    d.EntityOrder.push_back({KindText, d.TextCount++});
    ASSERT_TRUE(d.SaveToFile(dir / "x.jww", 700));
    const Bytes file = ReadBytes(dir / "x.jww");
    // Ties the two ways of saving together byte for byte, so a difference in either one shows up
    // here.
    EXPECT_EQ(Saved(d, 700), file);

    TJwwData fromFile, fromMemory;
    ASSERT_TRUE(fromFile.LoadFromFile(dir / "x.jww"));
    ASSERT_TRUE(Load(fromMemory, file));
    EXPECT_EQ(fromMemory.Header.Memo, fromFile.Header.Memo);
    ASSERT_EQ(fromMemory.TextCount, 1);
    EXPECT_EQ(fromMemory.Texts[0].Text, t.Text);
    // Loading and saving again must give the same bytes, which also covers fields not compared one
    // by one above.
    EXPECT_EQ(Saved(fromMemory, 700), file);

    // A save that fails leaves the caller's bytes as they were.
    std::string bytes = "previous";
    d.Header.Memo = std::string(70000, 'm');
    EXPECT_FALSE(d.SaveToMemory(bytes, 700));
    EXPECT_EQ(bytes, "previous");
    // An empty buffer is a failed load like any other, even with a null pointer.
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
    // A definition has entity lists of its own, so the clearing has to reach more than the
    // drawing's top level.
    d.BlockDefs.emplace_back().Texts.push_back(t);
    d.BlockDefCount = 1;
    d.ClearAll();
    EXPECT_TRUE(d.Layers.empty());
    EXPECT_TRUE(d.Texts.empty());
    EXPECT_TRUE(d.BlockDefs.empty());
    EXPECT_EQ(d.TextCount, 0);
    // Some defaults are not zero: -1 for a jump's layer group, 1.0 for scales and grid spacing.
    // Zeroing the header would not be enough.
    EXPECT_EQ(d.Header.JumpLayerGroup[2], -1);
    EXPECT_EQ(d.Header.JumpScale[7], 1.0);
    EXPECT_EQ(d.Header.GridSpacingY, 1.0);
    EXPECT_EQ(d.Header.Version, 0);
}

}  // namespace
