// Expansion of placed blocks into the block tree, and the numbering of the
// block definitions in use.
#include <cmath>
#include <unordered_map>

#include "drawing/jwwunit.h"

namespace {

struct Matrix {
    double m11, m12, m21, m22;
};

Matrix LocalMatrix(const TEntJwwBlockInsert& b) {
    const double a = b.Angle, sx = b.ScaleX, sy = b.ScaleY;
    const double c = std::cos(a), s = std::sin(a);
    return {c * sx, -s * sy, s * sx, c * sy};
}

// Index of the first definition of each block number.
std::unordered_map<uint32_t, int32_t> FirstDefinitions(const TJwwData& d) {
    std::unordered_map<uint32_t, int32_t> first;
    first.reserve(d.BlockDefs.size());
    for (size_t i = 0; i < d.BlockDefs.size(); ++i)
        first.try_emplace(d.BlockDefs[i].Number, static_cast<int32_t>(i));
    return first;
}

}  // namespace

void TJwwData::BuildBlockTree() {
    BlockTree.clear();
    BlockTreeCount = 0;
    UsedBlockDefCount = 0;
    for (auto& def : BlockDefs) {
        def.InUse = false;
        def.OutputNumber = -1;
    }
    if (BlockInsertCount == 0) return;

    const auto first = FirstDefinitions(*this);
    auto lookup = [&](TEntJwwBlockTree& entry) {
        const auto found = first.find(static_cast<uint32_t>(entry.BlockNumber));
        if (found == first.end()) return;
        entry.DefIndex = found->second;
        entry.Name = BlockDefs[found->second].Name;
    };

    BlockTree.reserve(BlockInserts.size());
    for (const auto& b : BlockInserts) {
        TEntJwwBlockTree entry;
        entry.Attr = b.Attr;
        entry.Depth = 0;
        entry.Parent = -1;
        entry.BlockNumber = static_cast<int32_t>(b.BlockNumber);
        entry.OriginX = b.X;
        entry.OriginY = b.Y;
        const auto m = LocalMatrix(b);
        entry.M11 = m.m11;
        entry.M12 = m.m12;
        entry.M21 = m.m21;
        entry.M22 = m.m22;
        lookup(entry);
        BlockTree.push_back(std::move(entry));
    }

    // Level order: each entry's nested placements are appended at the end.
    const size_t limit = BlockTree.size() + kMaxNestedBlockEntries;
    for (size_t k = 0; k < BlockTree.size() && BlockTree.size() < limit; ++k) {
        const auto p = BlockTree[k];
        if (p.DefIndex < 0 || p.Depth >= kMaxBlockDepth) continue;
        const auto& def = BlockDefs[p.DefIndex];
        for (const auto& q : def.BlockInserts) {
            if (BlockTree.size() >= limit) break;
            TEntJwwBlockTree entry;
            entry.Attr = def.Attr;
            entry.Depth = p.Depth + 1;
            entry.Parent = static_cast<int32_t>(k);
            entry.BlockNumber = static_cast<int32_t>(q.BlockNumber);
            entry.OriginX = p.OriginX + p.M11 * q.X + p.M12 * q.Y;
            entry.OriginY = p.OriginY + p.M21 * q.X + p.M22 * q.Y;
            const auto l = LocalMatrix(q);
            entry.M11 = p.M11 * l.m11 + p.M12 * l.m21;
            entry.M12 = p.M11 * l.m12 + p.M12 * l.m22;
            entry.M21 = p.M21 * l.m11 + p.M22 * l.m21;
            entry.M22 = p.M21 * l.m12 + p.M22 * l.m22;
            lookup(entry);
            BlockTree.push_back(std::move(entry));
        }
    }
    BlockTreeCount = static_cast<int32_t>(BlockTree.size());

    // In use: every definition reached from the drawing's placed blocks,
    // directly or through definitions in use. Walked over the definitions
    // rather than the tree, so the tree's limits cannot change it.
    std::vector<int32_t> pending;
    auto reach = [&](uint32_t number) {
        const auto found = first.find(number);
        if (found == first.end() || BlockDefs[found->second].InUse) return;
        BlockDefs[found->second].InUse = true;
        pending.push_back(found->second);
    };
    for (const auto& b : BlockInserts) reach(b.BlockNumber);
    while (!pending.empty()) {
        const int32_t index = pending.back();
        pending.pop_back();
        for (const auto& q : BlockDefs[index].BlockInserts) reach(q.BlockNumber);
    }
    for (auto& def : BlockDefs)
        if (def.InUse) def.OutputNumber = UsedBlockDefCount++;
}
