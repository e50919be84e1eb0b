// Images stored in drawings: extraction on read, embedding on write.
#include <gtest/gtest.h>

#include "tests/drawing/test_files.h"

namespace {

Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// Each test extracts into a folder of its own.
class Images : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder()); }
    std::filesystem::path folder() const { return dir_ / "TEMP"; }
    TJwwLoadOptions options() const { return {folder(), false}; }
    TempDir dir_;
};

TEST_F(Images, ExtractedByteForByteAndOnlyInsideTheFolder) {
    const Bytes big = Pattern(5000, 1), exact = Pattern(2048, 2), tiny = Pattern(1, 3);
    ByteWriter w;
    w.Raw(HeaderBytes(700)).U16(0).U16(0).I32(7);
    w.Str("big.bmp").I32(5000).Raw(big);
    w.Str("exact.bmp").I32(2048).Raw(exact);
    w.Str("empty.bmp").I32(0);
    w.Str("..\\up.bmp").I32(1).Raw(tiny);
    w.Str("sub/x.bmp").I32(1).Raw(tiny);
    w.Str("..").I32(1).Raw(tiny);
    w.Str("\x95\x5c.bmp").I32(1).Raw(tiny);  // 表: its second byte is 0x5C
    TJwwData d;
    ASSERT_TRUE(Load(d, w.bytes(), options()));
    ASSERT_EQ(d.Images.Entries.size(), 7u);
    EXPECT_EQ(d.Images.Entries[0].Size, 5000);
    EXPECT_EQ(ReadBytes(folder() / "big.bmp"), big);
    EXPECT_EQ(ReadBytes(folder() / "exact.bmp"), exact);
    EXPECT_FALSE(std::filesystem::exists(folder() / "empty.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "up.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder() / "sub"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder())) ++files;
    EXPECT_EQ(files, 3u);  // big, exact and the double-byte name

    // Deleting touches only the plain names inside the folder.
    WriteBytes(dir_ / "keep.bmp", tiny);
    d.Images.Entries.push_back({"..\\keep.bmp", 1, false});
    d.Images.DeleteFiles();
    EXPECT_TRUE(std::filesystem::is_empty(folder()));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "keep.bmp"));
}

TEST_F(Images, BelongToTheirDrawing) {
    // A drawing older than 700 carries none, whatever was loaded before it;
    // another drawing's load leaves this one's table and files alone.
    const Bytes one = ByteWriter().Raw(HeaderBytes(700)).U16(0).U16(0).I32(1).Str("a.bmp").I32(1).U8(7).bytes();
    TJwwData d, other;
    ASSERT_TRUE(Load(d, one, options()));
    ASSERT_TRUE(Load(other, ByteWriter().Raw(HeaderBytes(700)).U16(0).U16(0).I32(0).bytes(), options()));
    EXPECT_EQ(d.Images.Entries.size(), 1u);
    EXPECT_EQ(d.Images.CarriedFile("a.bmp"), folder() / "a.bmp");
    ASSERT_TRUE(Load(d, ByteWriter().Raw(HeaderBytes(600)).U16(0).U16(0).bytes(), options()));
    EXPECT_TRUE(d.Images.Entries.empty());
    // Without a folder nothing is extracted.
    std::filesystem::remove(folder() / "a.bmp");
    ASSERT_TRUE(Load(d, one));
    EXPECT_EQ(d.Images.Entries.size(), 1u);
    EXPECT_TRUE(d.Images.CarriedFile("a.bmp").empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder()));
}

TEST_F(Images, CarriedFileOfAReference) {
    TJwwImages images;
    images.Folder = folder();
    images.Entries = {{"PLAN.BMP", 1}, {"plan.bmp.gz", 1}, {"taken.bmp", 1}, {"\x83\x41.bmp", 1}};
    images.Entries[2].NameTaken = true;
    const struct {
        const char* reference;
        std::filesystem::path file;
    } cases[] = {
        {"plan.bmp", folder() / "PLAN.BMP"},  // the first listed match, case aside
        {"plan.bmp.g", folder() / "plan.bmp.gz"},
        {"taken.bmp", {}},     // another file holds its name
        {"\x83\x61.bmp", {}},  // no letter inside a double-byte character
        {"", {}},
        {"none.bmp", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(images.CarriedFile(c.reference), c.file) << c.reference;
}

void AddText(TEntJwwEntityList& l, const std::string& text) {
    TEntJwwText t{};
    t.Attr.PenStyle = 1;
    t.Text = text;
    l.Texts.push_back(t);
    l.EntityOrder.push_back({KindText, l.TextCount++});
}

TEST_F(Images, EmbeddedWhenATextRefersToThem) {
    struct Case {
        const char* what;
        std::vector<std::string> listed;
        std::vector<std::string> texts;
        std::vector<std::string> stored;
    } cases[] = {
        {"case does not matter", {"PLAN.BMP"}, {"^@BM%temp%plan.bmp,1,2"}, {"PLAN.BMP"}},
        {"nor full-width, Greek or Cyrillic case",  // ＰＬＡＮ-Ω-Я.bmp referred to as ｐｌａｎ-ω-я.BMP
         {"\x82\x6f\x82\x6b\x82\x60\x82\x6d-\x83\xb6-\x84\x60.bmp"},
         {"^@BM%temp%\x82\x90\x82\x8c\x82\x81\x82\x8e-\x83\xd6-\x84\x91.BMP,1"},
         {"\x82\x6f\x82\x6b\x82\x60\x82\x6d-\x83\xb6-\x84\x60.bmp"}},
        {"no letter inside a double-byte character",  // ヂ.bmp is not ア.bmp
         {"\x83\x41.bmp"},
         {"^@BM%temp%\x83\x61.bmp,1"},
         {}},
        {"the listed name only has to begin with the reference",
         {"plan.bmp.gz"},
         {"^@BM%temp%plan.bmp,1"},
         {"plan.bmp.gz"}},
        {"the first listed match wins", {"A.BMP", "A.BMP.GZ"}, {"^@BM%temp%a.bmp,1"}, {"A.BMP"}},
        {"no comma, no reference", {"a.bmp"}, {"^@BM%temp%a.bmp"}, {}},
        {"another folder", {"a.bmp"}, {"^@BMC:\\pics\\a.bmp,1"}, {}},
        {"empty reference", {"a.bmp"}, {"^@BM%temp%,1"}, {}},
        {"stored once, in list order",
         {"b.bmp", "a.bmp", "c.bmp"},
         {"^@BM%temp%a.bmp,1", "^@BM%temp%b.bmp,1", "^@BM%temp%A.BMP,2"},
         {"b.bmp", "a.bmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TJwwData d;
        MakeEmptyDrawing(d, 700);
        d.Images.Folder = folder();
        for (const auto& name : c.listed) {
            WriteBytes(d.Images.FilePath(name), Pattern(10, 5));  // the name as a file name
            d.Images.Entries.push_back({name, 10, false});
        }
        for (const auto& text : c.texts) AddText(d, text);
        const Bytes copy = Saved(d, 700);
        // Reading the copy extracts what it carries.
        for (const auto& name : c.listed) std::filesystem::remove(d.Images.FilePath(name));
        TJwwData back;
        ASSERT_TRUE(Load(back, copy, options()));
        std::vector<std::string> stored;
        for (const auto& image : back.Images.Entries) {
            stored.push_back(image.Name);
            EXPECT_EQ(ReadBytes(back.Images.FilePath(image.Name)), Pattern(10, 5));
        }
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(Images, EmbeddingEdgeCases) {
    // A missing file is left out; an empty one is stored without data; a
    // reference from a definition not in use still counts.
    WriteBytes(folder() / "empty.bmp", {});
    WriteBytes(folder() / "fromdef.bmp", Pattern(2049, 1));
    TJwwData d;
    MakeEmptyDrawing(d, 700);
    d.Images.Folder = folder();
    d.Images.Entries = {{"gone.bmp", 5, false}, {"empty.bmp", 0, false}, {"fromdef.bmp", 2049, false}};
    AddText(d, "^@BM%temp%gone.bmp,1");
    AddText(d, "^@BM%temp%empty.bmp,1");
    auto& def = d.BlockDefs.emplace_back();
    AddText(def, "^@BM%temp%fromdef.bmp,1");
    def.ItemCount = 1;
    d.BlockDefCount = 1;
    d.Header.BlockDefFileCount = 1;
    d.BuildBlockTree();
    const Bytes file = Saved(d, 700);
    EXPECT_FALSE(d.Images.Entries[0].EmbedMark);
    EXPECT_TRUE(d.Images.Entries[1].EmbedMark);
    EXPECT_TRUE(d.Images.Entries[2].EmbedMark);
    const Bytes tail =
        ByteWriter().I32(2).Str("empty.bmp").I32(0).Str("fromdef.bmp").I32(2049).Raw(Pattern(2049, 1)).bytes();
    ASSERT_GE(file.size(), tail.size());
    EXPECT_EQ(Bytes(file.end() - static_cast<long>(tail.size()), file.end()), tail);
    // Below 700 there is no image section at all.
    EXPECT_EQ(Saved(d, 699).size(), file.size() - tail.size());
}

}  // namespace
