// Expansion of placed blocks into the block tree, and the numbering of the
// block definitions in use.
#include <algorithm>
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
    for (size_t i = 0; i < d.BlockDefs.size(); ++i) first.try_emplace(d.BlockDefs[i].Number, static_cast<int32_t>(i));
    return first;
}

// One placed block, resolved once: the definition it places and its own
// matrix. The tree repeats a definition's placements many times; their
// lookups and angles are worked out only once.
struct Placement {
    int32_t defIndex;
    Matrix local;
};

struct Placements {
    std::vector<Placement> all;  // the definitions' placements, definition after definition
    std::vector<size_t> begin;   // where definition i's placements begin in all; one past the last
};

Placements ResolvePlacements(const TJwwData& d, const std::unordered_map<uint32_t, int32_t>& first) {
    auto defOf = [&](uint32_t number) {
        const auto found = first.find(number);
        return found == first.end() ? -1 : found->second;
    };
    Placements p;
    p.begin.reserve(d.BlockDefs.size() + 1);
    for (const auto& def : d.BlockDefs) {
        p.begin.push_back(p.all.size());
        for (const auto& q : def.BlockInserts) p.all.push_back({defOf(q.BlockNumber), LocalMatrix(q)});
    }
    p.begin.push_back(p.all.size());
    return p;
}

// Number of tree entries the expansion below makes, at most limit: counted
// level by level per definition, without building anything, so that the
// tree is allocated once.
size_t TreeSize(const std::vector<int32_t>& roots, const Placements& placements, size_t limit) {
    const size_t defs = placements.begin.size() - 1;
    size_t total = roots.size();
    std::vector<uint64_t> level(defs), next(defs);
    for (const int32_t def : roots)
        if (def >= 0) ++level[static_cast<size_t>(def)];
    for (int32_t depth = 0; depth < kMaxBlockDepth && total < limit; ++depth) {
        bool any = false;
        std::fill(next.begin(), next.end(), 0);
        for (size_t i = 0; i < defs && total < limit; ++i) {
            if (level[i] == 0) continue;
            for (size_t j = placements.begin[i]; j < placements.begin[i + 1]; ++j) {
                total = static_cast<size_t>(std::min<uint64_t>(total + level[i], limit));
                const int32_t def = placements.all[j].defIndex;
                if (def < 0) continue;
                auto& count = next[static_cast<size_t>(def)];
                count = std::min<uint64_t>(count + level[i], limit);
                any = true;
            }
        }
        if (!any) break;
        level.swap(next);
    }
    return std::min(total, limit);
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
    std::vector<int32_t> roots;
    roots.reserve(BlockInserts.size());
    for (const auto& b : BlockInserts) {
        const auto found = first.find(uint32_t{b.BlockNumber});  // a copy: the field is packed
        roots.push_back(found == first.end() ? -1 : found->second);
    }
    const Placements placements = ResolvePlacements(*this, first);
    auto named = [&](TEntJwwBlockTree& entry, int32_t defIndex) {
        if (defIndex < 0) return;
        entry.DefIndex = defIndex;
        entry.Name = BlockDefs[static_cast<size_t>(defIndex)].Name;
    };

    // Level order: each entry's nested placements are appended at the end.
    const size_t limit = BlockInserts.size() + kMaxNestedBlockEntries;
    BlockTree.reserve(TreeSize(roots, placements, limit));
    for (size_t i = 0; i < BlockInserts.size(); ++i) {
        const auto& b = BlockInserts[i];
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
        named(entry, roots[i]);
        BlockTree.push_back(std::move(entry));
    }

    for (size_t k = 0; k < BlockTree.size() && BlockTree.size() < limit; ++k) {
        if (BlockTree[k].DefIndex < 0 || BlockTree[k].Depth >= kMaxBlockDepth) continue;
        // The parent's place, without its name: the tree grows below.
        struct Parent {
            int32_t DefIndex, Depth;
            double OriginX, OriginY, M11, M12, M21, M22;
        };
        const auto& at = BlockTree[k];
        const Parent p{at.DefIndex, at.Depth, at.OriginX, at.OriginY, at.M11, at.M12, at.M21, at.M22};
        const auto& def = BlockDefs[static_cast<size_t>(p.DefIndex)];
        const size_t from = placements.begin[static_cast<size_t>(p.DefIndex)];
        for (size_t j = 0; j < def.BlockInserts.size(); ++j) {
            if (BlockTree.size() >= limit) break;
            const auto& q = def.BlockInserts[j];
            const auto& resolved = placements.all[from + j];
            const auto& l = resolved.local;
            TEntJwwBlockTree entry;
            entry.Attr = def.Attr;
            entry.Depth = p.Depth + 1;
            entry.Parent = static_cast<int32_t>(k);
            entry.BlockNumber = static_cast<int32_t>(q.BlockNumber);
            entry.OriginX = p.OriginX + p.M11 * q.X + p.M12 * q.Y;
            entry.OriginY = p.OriginY + p.M21 * q.X + p.M22 * q.Y;
            entry.M11 = p.M11 * l.m11 + p.M12 * l.m21;
            entry.M12 = p.M11 * l.m12 + p.M12 * l.m22;
            entry.M21 = p.M21 * l.m11 + p.M22 * l.m21;
            entry.M22 = p.M21 * l.m12 + p.M22 * l.m22;
            named(entry, resolved.defIndex);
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
