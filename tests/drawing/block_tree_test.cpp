// Block definitions: the tree of placements, definitions in use, and how
// they are numbered when written.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/drawing/test_files.h"

namespace {

// Builds a placement of the definition with the given number. By default it sits at the origin,
// unscaled and unrotated. The angle is in radians, and fields not set here are zero from the
// braces.
TEntJwwBlockInsert Placed(uint32_t number, double x = 0, double y = 0, double sx = 1, double sy = 1, double angle = 0) {
    TEntJwwBlockInsert b{};
    b.X = x;
    b.Y = y;
    b.ScaleX = sx;
    b.ScaleY = sy;
    b.Angle = angle;
    b.BlockNumber = number;
    return b;
}

// Takes the drawing itself or a definition, so placements can be nested. The order entry holds the
// index of the insert just added, which is the count before it is raised. This holds only while
// BlockInsertCount matches the list's size.
void Place(TEntJwwEntityList& l, const TEntJwwBlockInsert& b) {
    l.BlockInserts.push_back(b);
    l.EntityOrder.push_back({KindBlockInsert, l.BlockInsertCount++});
}

// The returned reference points into d.BlockDefs. Each test fills and finishes a definition before
// the next Define, so no reference is used after the container has grown.
TEntJwwBlockDef& Define(TJwwData& d, uint32_t number, const std::string& name) {
    auto& def = d.BlockDefs.emplace_back();
    def.Number = number;
    def.Name = name;
    d.BlockDefCount = static_cast<int32_t>(d.BlockDefs.size());
    d.Header.BlockDefFileCount = d.BlockDefCount;
    return def;
}

// Call it after the last Place on the definition, since the item count is taken from the order
// list as it stands.
void Finish(TEntJwwBlockDef& def) { def.ItemCount = static_cast<int32_t>(def.EntityOrder.size()); }

TEST(BlockTree, ComposedTransforms) {
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    Place(d, Placed(1, 100, 50, 2, 3, std::numbers::pi / 2));
    auto& outer = Define(d, 1, "outer");
    Place(outer, Placed(2, 1, 0));
    Finish(outer);
    Finish(Define(d, 2, "inner"));
    d.BuildBlockTree();
    ASSERT_EQ(d.BlockTreeCount, 2);
    const auto& top = d.BlockTree[0];
    // The matrix is rotation times scale. With scales 2 and 3 at a quarter turn, M12 is -3 * sin =
    // -3 and M21 is 2 * sin = 2. The cosine terms are only nearly zero in floating point, hence
    // the tolerance.
    EXPECT_NEAR(top.M11, 0, 1e-12);
    EXPECT_NEAR(top.M12, -3, 1e-12);
    EXPECT_NEAR(top.M21, 2, 1e-12);
    EXPECT_NEAR(top.M22, 0, 1e-12);
    EXPECT_EQ(top.DefIndex, 0);
    EXPECT_EQ(top.Name, "outer");
    const auto& nested = d.BlockTree[1];
    EXPECT_EQ(nested.Depth, 1);
    EXPECT_EQ(nested.Parent, 0);
    // The inner offset (1, 0) goes through the outer matrix first: x = 100 + 0 * 1 and y = 50 + 2
    // * 1 = 52.
    EXPECT_NEAR(nested.OriginX, 100, 1e-12);
    EXPECT_NEAR(nested.OriginY, 52, 1e-12);
    EXPECT_NEAR(nested.M12, -3, 1e-12);
    EXPECT_NEAR(nested.M21, 2, 1e-12);
    EXPECT_EQ(nested.Name, "inner");
}

TEST(BlockTree, DefinitionsInUseAndTheirNumbers) {
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    Place(d, Placed(30));
    Place(d, Placed(77));  // no such definition
    Finish(Define(d, 10, "placed only by an unused definition"));
    auto& unused = Define(d, 20, "unused");
    Place(unused, Placed(10));
    Finish(unused);
    auto& used = Define(d, 30, "used");
    Place(used, Placed(40));
    Finish(used);
    Finish(Define(d, 30, "same number, never used"));
    Finish(Define(d, 40, "used through another"));
    d.BuildBlockTree();
    std::vector<bool> inUse;
    std::vector<int32_t> numbers;
    for (const auto& def : d.BlockDefs) {
        inUse.push_back(def.InUse);
        numbers.push_back(def.OutputNumber);
    }
    // Use is counted from the drawing's own placements. 10 is placed only by the unreached 20, and
    // of the two definitions numbered 30 the first one is matched.
    EXPECT_EQ(inUse, (std::vector<bool>{false, false, true, false, true}));
    EXPECT_EQ(numbers, (std::vector<int32_t>{-1, -1, 0, -1, 1}));
    EXPECT_EQ(d.UsedBlockDefCount, 2);
    // Entry 1 is the placement of 77, so top-level placements come before nested ones in the tree.
    // The nested 40 follows them.
    EXPECT_EQ(d.BlockTree[1].DefIndex, -1);

    // Written: only the two in use, renumbered, with placements following.
    TJwwData back;
    SaveAndLoad(d, 600, back);
    ASSERT_EQ(back.BlockDefCount, 2);
    EXPECT_EQ(back.BlockDefs[0].Name, "used");
    EXPECT_EQ(back.BlockDefs[0].Number, 0u);
    EXPECT_EQ(back.BlockDefs[0].BlockInserts[0].BlockNumber, 1u);
    EXPECT_EQ(back.BlockDefs[1].Number, 1u);
    EXPECT_EQ(back.BlockInserts[0].BlockNumber, 0u);
    EXPECT_EQ(back.BlockInserts[1].BlockNumber, 0u);  // matched no definition
    EXPECT_EQ(back.UsedBlockDefCount, 2);
}

TEST(BlockTree, NoPlacementsNoDefinitionsWritten) {
    TJwwData d, back;
    MakeEmptyDrawing(d, 600);
    Finish(Define(d, 1, "a"));
    d.BuildBlockTree();
    EXPECT_EQ(d.BlockTreeCount, 0);
    EXPECT_EQ(d.UsedBlockDefCount, 0);
    SaveAndLoad(d, 600, back);
    EXPECT_EQ(back.BlockDefCount, 0);
}

TEST(BlockTree, SelfPlacingDefinitionsStopAtTheLimits) {
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    Place(d, Placed(1));
    auto& a = Define(d, 1, "a places itself and b");
    Place(a, Placed(1));
    Place(a, Placed(2));
    Finish(a);
    auto& b = Define(d, 2, "b places a twice");
    Place(b, Placed(1));
    Place(b, Placed(1));
    Finish(b);
    Finish(Define(d, 3, "unused"));
    d.BuildBlockTree();
    // Each of the two definitions places two more, so the levels would grow 1, 2, 4, 8 without
    // end. The single top-level entry is not part of the nested limit, hence the 1 added.
    EXPECT_LE(d.BlockTreeCount, 1 + kMaxNestedBlockEntries);
    int32_t deepest = 0;
    for (const auto& e : d.BlockTree) deepest = std::max(deepest, e.Depth);
    EXPECT_LE(deepest, kMaxBlockDepth);
    EXPECT_TRUE(d.BlockDefs[0].InUse);
    EXPECT_TRUE(d.BlockDefs[1].InUse);
    EXPECT_FALSE(d.BlockDefs[2].InUse);
    EXPECT_EQ(d.UsedBlockDefCount, 2);
}

}  // namespace
