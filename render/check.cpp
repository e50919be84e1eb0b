#include "render/check.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "common/text_filters.h"
#include "drawing/jwwunit.h"
#include "render/check_texts.h"
#include "render/shape.h"

namespace render {

namespace {

std::string IgnoredMessage(const TJwwData& d, const IgnoredMark& m) {
    using namespace CheckTexts;
    switch (m.why) {
        case IgnoredWhy::Colour: return FillIn(IgnoredColour, std::to_string(m.colour));
        case IgnoredWhy::LayerNumber: return std::string(IgnoredLayerNumber);
        case IgnoredWhy::HiddenLayer: return std::string(IgnoredHiddenLayer);
        case IgnoredWhy::HiddenGroup: return std::string(IgnoredHiddenGroup);
        case IgnoredWhy::InsideBlock: {
            const bool known = m.blockDef >= 0 && static_cast<size_t>(m.blockDef) < d.BlockDefs.size();
            return FillIn(IgnoredInsideBlock, known ? std::string_view(d.BlockDefs[m.blockDef].Name) : "");
        }
        case IgnoredWhy::BehindBlank: return std::string(IgnoredBehindBlank);
        case IgnoredWhy::NotAtStart: return std::string(IgnoredNotAtStart);
    }
    return {};
}

void CopyNameCollisions(const CheckInput& in, std::vector<Finding>& out) {
    // Windows does not tell letters' cases apart in file names.
    std::map<std::string, size_t> first;
    size_t found = 0;
    const auto& sheets = in.scan.sheets;
    for (size_t i = 0; i < sheets.size() && found < kMaxPairFindings; ++i) {
        const auto [at, added] = first.emplace(UpperCaseSjis(sheets[i].key), i);
        if (added) continue;
        const auto& a = sheets[at->second];
        const auto& b = sheets[i];
        out.push_back({FindingKind::CopyNameCollision, {a.key, b.key}, 1, b.at,
                       CheckTexts::FillIn(CheckTexts::CopyNameCollision, a.key, b.key)});
        ++found;
    }
}

void FrameOverlaps(const CheckInput& in, std::vector<Finding>& out) {
    const auto& frames = in.frames;
    const auto& sheets = in.scan.sheets;
    for (const auto& [a, b] : OverlappingFrames(frames, kMaxPairFindings)) {
        const Point at = frames[a].paper.Intersection(frames[b].paper).Centre();
        out.push_back({FindingKind::FramesOverlap, {sheets[a].key, sheets[b].key}, 1, at,
                       CheckTexts::FillIn(CheckTexts::FramesOverlap, sheets[a].key, sheets[b].key)});
    }
}

// Entity by entity (the items of one entity follow each other in the list):
// which sheets cut it, which print something, and what no sheet prints.
void Coverage(const CheckInput& in, std::vector<Finding>& out) {
    const auto& items = in.list.items;
    const auto& frames = in.frames;
    const size_t n = frames.size();
    std::vector<int64_t> cut(n, 0);
    std::vector<Point> cutAt(n);
    std::vector<bool> printsSomething(n, false);
    int64_t outside = 0;
    Point outsideAt;
    // Per sheet, for the entity at hand: something inside, outside, across.
    std::vector<uint8_t> state(n);
    std::vector<Point> across(n);
    constexpr uint8_t kIn = 1, kOut = 2, kAcross = 4;

    for (size_t i = 0; i < items.size();) {
        size_t j = i;
        const uint32_t source = items[i].source;
        std::fill(state.begin(), state.end(), 0);
        bool counted = false;
        for (; j < items.size() && items[j].source == source; ++j) {
            const Item& item = items[j];
            if (item.flags & kPrintOriginMark) continue;
            counted = true;
            for (size_t s = 0; s < n; ++s) {
                Point at;
                switch (PlaceItem(in.list, item, frames[s].printable, at)) {
                    case Placement::Inside: state[s] |= kIn; break;
                    case Placement::Outside: state[s] |= kOut; break;
                    case Placement::Across:
                        if (!(state[s] & kAcross)) across[s] = at;
                        state[s] |= kAcross;
                        break;
                }
            }
        }
        if (counted) {
            bool printed = false;
            for (size_t s = 0; s < n; ++s) {
                const bool isCut = (state[s] & kAcross) || ((state[s] & kIn) && (state[s] & kOut));
                if (state[s] & (kIn | kAcross)) {
                    printed = true;
                    printsSomething[s] = true;
                }
                if (isCut && cut[s]++ == 0) {
                    if (state[s] & kAcross) {
                        cutAt[s] = across[s];
                    } else {
                        cutAt[s] = items[i].bounds.Centre();
                    }
                }
            }
            if (!printed && outside++ == 0) outsideAt = items[i].bounds.Centre();
        }
        i = j;
    }

    const auto& sheets = in.scan.sheets;
    for (size_t s = 0; s < n; ++s) {
        if (cut[s] == 0) continue;
        out.push_back({FindingKind::CutByFrame, {sheets[s].key}, cut[s], cutAt[s],
                       CheckTexts::FillIn(CheckTexts::CutByFrame, sheets[s].key, std::to_string(cut[s]))});
    }
    for (size_t s = 0; s < n; ++s) {
        if (printsSomething[s]) continue;
        out.push_back({FindingKind::EmptySheet, {sheets[s].key}, 0, frames[s].paper.Centre(),
                       CheckTexts::FillIn(CheckTexts::EmptySheet, sheets[s].key)});
    }
    if (outside > 0) {
        out.push_back({FindingKind::OutsideEveryFrame, {}, outside, outsideAt,
                       CheckTexts::FillIn(CheckTexts::OutsideEveryFrame, std::to_string(outside))});
    }
}

}  // namespace

std::vector<std::pair<size_t, size_t>> OverlappingFrames(const std::vector<SheetFrame>& frames, size_t most) {
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a].paper.x1 < frames[b].paper.x1; });
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 0; i < order.size() && pairs.size() < most; ++i) {
        for (size_t j = i + 1; j < order.size() && pairs.size() < most; ++j) {
            const Box& a = frames[order[i]].paper;
            const Box& b = frames[order[j]].paper;
            if (b.x1 >= a.x2) break;
            if (a.Overlaps(b)) pairs.emplace_back(std::min(order[i], order[j]), std::max(order[i], order[j]));
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

std::string_view FindingName(FindingKind kind) {
    switch (kind) {
        case FindingKind::DuplicateKey: return "duplicate-key";
        case FindingKind::MarkIgnored: return "mark-ignored";
        case FindingKind::CopyNameCollision: return "copy-name-collision";
        case FindingKind::FramesOverlap: return "frames-overlap";
        case FindingKind::CutByFrame: return "cut-by-frame";
        case FindingKind::EmptySheet: return "empty-sheet";
        case FindingKind::OutsideEveryFrame: return "outside-every-frame";
    }
    return {};
}

std::vector<Finding> CheckSheets(const CheckInput& in) {
    std::vector<Finding> out;
    for (const auto& sheet : in.scan.sheets) {
        if (!sheet.renumbered) continue;
        out.push_back({FindingKind::DuplicateKey, {sheet.key}, 1, sheet.at,
                       CheckTexts::FillIn(CheckTexts::DuplicateKey, sheet.writtenKey, sheet.key)});
    }
    for (const auto& mark : in.scan.ignored)
        out.push_back({FindingKind::MarkIgnored, {}, 1, mark.at, IgnoredMessage(in.drawing, mark)});
    CopyNameCollisions(in, out);
    FrameOverlaps(in, out);
    Coverage(in, out);
    return out;
}

}  // namespace render
