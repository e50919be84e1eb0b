// The object stream: counts, class tags, object numbering, and files that
// end early or were made to hurt.
#include <gtest/gtest.h>

#include "tests/drawing/test_files.h"

namespace {

struct Loaded {
    bool ok;
    std::unique_ptr<TJwwData> d;
};

// Loads a version-600 drawing whose entity section is the given bytes.
Loaded LoadSection(const Bytes& section, int32_t version = 600) {
    Bytes file = HeaderBytes(version);
    file.insert(file.end(), section.begin(), section.end());
    auto d = std::make_unique<TJwwData>();
    const bool ok = Load(*d, file);
    return {ok, std::move(d)};
}

TEST(ObjectStream, NewClassThenShortReference) {
    const auto r = LoadSection(ByteWriter()
                                   .U16(2)
                                   .NewClass("CDataSen")
                                   .Line(600, 1, 2, 3, 4)
                                   .U16(0x8001)
                                   .Line(600, 5, 6, 7, 8)
                                   .U16(0)
                                   .bytes());
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.d->LineCount, 2);
    EXPECT_EQ(r.d->Lines[1].EndY, 8.0);
    EXPECT_EQ(r.d->Header.EntityCount, 2);
    ASSERT_EQ(r.d->EntityOrder.size(), 2u);
    EXPECT_EQ(r.d->EntityOrder[1].Kind, KindLine);
    EXPECT_EQ(r.d->EntityOrder[1].Index, 1);
}

TEST(ObjectStream, UnknownClassTakesAnObjectNumber) {
    // The unknown class takes number 1, so the line class is 2 and the
    // second line refers to it as 0x8002.
    const auto r = LoadSection(ByteWriter()
                                   .U16(2)
                                   .NewClass("CDataOther")
                                   .NewClass("CDataSen")
                                   .Line(600, 1, 1, 1, 1)
                                   .U16(0x8002)
                                   .Line(600, 2, 2, 2, 2)
                                   .U16(0)
                                   .bytes());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.d->LineCount, 2);
}

TEST(ObjectStream, ClassesResolveAcrossBlockDefinitions) {
    // Object numbers: line class 1, line 2, placed-block class 3, placed
    // block 4, definition class 5, definition 6, arc class 7 (introduced
    // inside the definition), arc 8, line 9 (class from the entity list),
    // arc 10 (class from inside the definition).
    ByteWriter w;
    w.U16(2).NewClass("CDataSen").Line(600, 1, 1, 2, 2);
    w.NewClass("CDataBlock").U32(0).U8(0).U16(0).U16(0).U16(0).U16(0).U16(0).F64(0).F64(0).F64(1).F64(1).F64(0).U32(5);
    w.U16(1).NewClass("CDataList").U32(0).U8(0).U16(0).U16(0).U16(0).U16(0).U16(0).U32(5).U32(0).I32(0).Str("B").U16(3);
    w.NewClass("CDataEnko")
        .U32(0)
        .U8(1)
        .U16(1)
        .U16(0)
        .U16(0)
        .U16(0)
        .U16(0)
        .F64(0)
        .F64(0)
        .F64(3)
        .F64(0)
        .F64(1)
        .F64(0)
        .F64(1)
        .U32(0);
    w.U16(0x8001).Line(600, 9, 9, 9, 9);
    w.U16(0x8007).U32(0).U8(1).U16(1).U16(0).U16(0).U16(0).U16(0).F64(0).F64(0).F64(4).F64(0).F64(1).F64(0).F64(1).U32(
        1);
    const auto r = LoadSection(w.bytes());
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.d->BlockDefCount, 1);
    const auto& def = r.d->BlockDefs[0];
    EXPECT_EQ(def.ItemCount, 3);
    EXPECT_EQ(def.ArcCount, 2);
    EXPECT_EQ(def.LineCount, 1);
    EXPECT_EQ(def.Arcs[1].Radius, 4.0);
    EXPECT_EQ(def.EntityOrder[1].Kind, KindLine);
    EXPECT_TRUE(def.InUse);
    EXPECT_EQ(r.d->UsedBlockDefCount, 1);
}

TEST(ObjectStream, LongCountAndLongClassReference) {
    // 70000 lines need the long count; the class is referenced in the long
    // form (0x7FFF, then the index with its top bit set).
    ByteWriter w;
    w.U16(0xFFFF).U32(70000).NewClass("CDataSen").Line(600, 0, 0, 0, 0);
    for (int i = 1; i < 70000; ++i) w.U16(0x7FFF).U32(0x80000001u).Line(600, i, 0, 0, 0);
    w.U16(0);
    const auto r = LoadSection(w.bytes());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.d->LineCount, 70000);
    EXPECT_EQ(r.d->Header.EntityCount, 70000);
    EXPECT_EQ(r.d->Lines[69999].StartX, 69999.0);
}

TEST(ObjectStream, RecordsBeforeVersion351HaveNoPenWidth) {
    ByteWriter w;
    w.U16(1).NewClass("CDataSen", 350).Line(350, 1, 2, 3, 4, 5, 6).U16(0);
    const auto r = LoadSection(w.bytes(), 350);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.d->LineCount, 1);
    EXPECT_EQ(r.d->Lines[0].Attr.PenStyle, 5);
    EXPECT_EQ(r.d->Lines[0].Attr.PenColor, 6);
    EXPECT_EQ(r.d->Lines[0].Attr.PenWidth, 0);
    EXPECT_EQ(r.d->Lines[0].EndY, 4.0);
}

// Files made to exhaust memory or time must fail quickly instead.
TEST(ObjectStream, HostileCountsFailWithoutHugeAllocations) {
    const Bytes cases[] = {
        // 4 billion entities in a few bytes
        ByteWriter().U16(0xFFFF).U32(0xFFFFFFFFu).NewClass("CDataSen").bytes(),
        // 4 billion block definitions
        ByteWriter().U16(0).U16(0xFFFF).U32(0xFFFFFFF0u).U16(0x1234).bytes(),
        // a definition claiming 4 billion nested entities
        ByteWriter()
            .U16(0)
            .U16(1)
            .NewClass("CDataList")
            .U32(0)
            .U8(0)
            .U16(0)
            .U16(0)
            .U16(0)
            .U16(0)
            .U16(0)
            .U32(1)
            .U32(0)
            .I32(0)
            .Str("B")
            .U16(0xFFFF)
            .U32(0xFFFFFFFFu)
            .bytes(),
        // tags that name nothing, then the end
        ByteWriter().U16(0xFFFF).U32(0x7FFFFFFFu).U16(0x1234).U16(0x8005).U16(0x7FFF).U32(0).bytes(),
    };
    for (const auto& section : cases) {
        const auto r = LoadSection(section);
        EXPECT_FALSE(r.ok);
        EXPECT_LT(r.d->EntityOrder.capacity(), 1000u);
        EXPECT_LT(r.d->BlockDefs.capacity(), 1000u);
    }
}

TEST(ObjectStream, HugeImageCountAndSizeFail) {
    const Bytes cases[] = {
        ByteWriter().U16(0).U16(0).I32(0x7FFFFFFF).Str("a.bmp").I32(10).Raw("0123456789").bytes(),
        ByteWriter().U16(0).U16(0).I32(1).Str("a.bmp").I32(0x7FFFFFFF).Raw("abc").bytes(),
    };
    for (const auto& section : cases) {
        const auto r = LoadSection(section, 700);
        EXPECT_FALSE(r.ok);
    }
}

TEST(ObjectStream, ClassNameLongerThan2048BytesIsAReadFailure) {
    const std::string longName(2049, 'C');
    const auto refused = LoadSection(ByteWriter().U16(1).NewClass(longName).Raw(Bytes(3000)).bytes());
    EXPECT_FALSE(refused.ok);
    // 2048 bytes are still a name (of an unknown class).
    const auto accepted = LoadSection(
        ByteWriter().U16(1).NewClass(std::string(2048, 'C')).NewClass("CDataSen").Line(600, 1, 1, 1, 1).U16(0).bytes());
    EXPECT_TRUE(accepted.ok);
    EXPECT_EQ(accepted.d->LineCount, 1);
}

}  // namespace
