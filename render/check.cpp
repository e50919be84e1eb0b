#include "render/check.h"

#include <algorithm>
#include <limits>
#include <map>
#include <thread>

#include "common/text_filters.h"
#include "drawing/jwwunit.h"
#include "render/build.h"
#include "render/check_texts.h"
#include "render/shape.h"

namespace render {

namespace {

// Items looked at a piece at a time: small enough to stay in the caches.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// The fuzz build's inputs (64 KiB at most, a line some 50 bytes) hold a
// thousand entities or so: its pieces are 512 items, and drawings go onto
// a second thread from 128 entities (and the check onto four from 512), so
// that inputs of a few KiB reach every way the work is split.
constexpr size_t kPieceItems = 1 << 9;
// Drawings of this many entities are checked on two threads, and of four
// times as many on four.
constexpr size_t kHalvesFrom = 1 << 7;
#else
constexpr size_t kPieceItems = 1 << 14;
// Drawings of this many entities are checked on two threads, and of four
// times as many on four.
constexpr size_t kHalvesFrom = 1 << 15;
#endif

std::string IgnoredMessage(const TJwwData& d, const sheets::IgnoredMark& m) {
    using namespace CheckTexts;
    switch (m.why) {
        case sheets::IgnoredWhy::Colour: return FillIn(IgnoredColour, std::to_string(m.colour));
        case sheets::IgnoredWhy::LayerNumber: return std::string(IgnoredLayerNumber);
        case sheets::IgnoredWhy::HiddenLayer: return std::string(IgnoredHiddenLayer);
        case sheets::IgnoredWhy::HiddenGroup: return std::string(IgnoredHiddenGroup);
        case sheets::IgnoredWhy::InsideBlock: {
            const bool known = m.blockDef >= 0 && static_cast<size_t>(m.blockDef) < d.BlockDefs.size();
            return FillIn(IgnoredInsideBlock, known ? std::string_view(d.BlockDefs[m.blockDef].Name) : "");
        }
        case sheets::IgnoredWhy::NotAtStart: return std::string(IgnoredNotAtStart);
        case sheets::IgnoredWhy::PlaceNotANumber: return std::string(IgnoredPlaceNotANumber);
    }
    return {};
}

// Where reading stopped, as `mulsheet info` tells it.
void ReadInPart(const TJwwData& d, std::vector<Finding>& out) {
    if (!d.LoadFailure) return;
    const auto& failure = *d.LoadFailure;
    const double nowhere = std::numeric_limits<double>::quiet_NaN();
    out.push_back({FindingKind::ReadInPart,
                   {},
                   1,
                   {nowhere, nowhere},
                   CheckTexts::FillIn(CheckTexts::ReadInPart, std::to_string(failure.Offset),
                                      failure.What + ": " + failure.Reason)});
}

// A copy is named prefix + key + suffix + ".JWW": a key Windows cannot hold
// in a file name fails at print time, or is passed over for path characters.
void KeysNotFileNames(const sheets::SheetScan& scan, std::vector<Finding>& out) {
    for (const auto& sheet : scan.sheets) {
        if (FitsInWindowsFileName(sheet.key)) continue;
        out.push_back({FindingKind::KeyNotAFileName,
                       {sheet.key},
                       1,
                       sheet.at,
                       CheckTexts::FillIn(CheckTexts::KeyNotAFileName, sheet.key)});
    }
}

void CopyNameCollisions(const sheets::SheetScan& scan, std::vector<Finding>& out) {
    // Windows does not tell letters' cases apart in file names.
    std::map<std::string, size_t> first;
    size_t found = 0;
    const auto& sheets = scan.sheets;
    for (size_t i = 0; i < sheets.size() && found < kMaxPairFindings; ++i) {
        const auto [at, added] = first.emplace(UpperCaseSjis(sheets[i].key), i);
        if (added) continue;
        const auto& a = sheets[at->second];
        const auto& b = sheets[i];
        out.push_back({FindingKind::CopyNameCollision,
                       {a.key, b.key},
                       1,
                       b.at,
                       CheckTexts::FillIn(CheckTexts::CopyNameCollision, a.key, b.key)});
        ++found;
    }
}

void FrameOverlaps(const sheets::SheetScan& scan, const std::vector<sheets::SheetFrame>& frames,
                   std::vector<Finding>& out) {
    const auto& sheets = scan.sheets;
    for (const auto& [a, b] : sheets::OverlappingFrames(frames, kMaxPairFindings)) {
        const Point at = frames[a].paper.Intersection(frames[b].paper).Centre();
        out.push_back({FindingKind::FramesOverlap,
                       {sheets[a].key, sheets[b].key},
                       1,
                       at,
                       CheckTexts::FillIn(CheckTexts::FramesOverlap, sheets[a].key, sheets[b].key)});
    }
}

// Entity by entity (the items of one entity follow each other in the list;
// a placed block's may go on into the next piece): which sheets cut it,
// which print something, and what no sheet prints. Close() ends the last.
class CoverageTally {
public:
    explicit CoverageTally(const std::vector<sheets::SheetFrame>& frames)
        : frames_(frames),
          cut_(frames.size(), 0),
          cutAt_(frames.size()),
          printsSomething_(frames.size(), false),
          state_(frames.size()),
          across_(frames.size()) {
        for (const auto& frame : frames) areas_.push_back(frame.printable);
    }

    void Feed(const DisplayList& list) {
        const auto& items = list.items;
        const size_t n = frames_.size();
        for (size_t i = 0; i < items.size();) {
            size_t j = i;
            const uint32_t source = items[i].source;
            if (!open_ || source != source_) {
                Close();
                open_ = true;
                source_ = source;
                centre_ = items[i].bounds.ToBox().Centre();
                std::fill(state_.begin(), state_.end(), 0);
            }
            for (; j < items.size() && items[j].source == source; ++j) {
                const Item& item = items[j];
                if (item.flags & kPrintOriginMark) continue;
                counted_ = true;
                const Box bounds = item.bounds.ToBox();
                for (size_t s = 0; s < n; ++s) {
                    const Box& area = areas_[s];
                    // Most items lie wholly inside or outside a sheet: only
                    // those across an edge are followed along their outline.
                    if (!bounds.Meets(area)) {
                        state_[s] |= kOut;
                        continue;
                    }
                    if (area.Contains(bounds)) {
                        state_[s] |= kIn;
                        continue;
                    }
                    Point at;
                    switch (PlaceItem(list, item, area, at)) {
                        case Placement::Inside: state_[s] |= kIn; break;
                        case Placement::Outside: state_[s] |= kOut; break;
                        case Placement::Across:
                            if (!(state_[s] & kAcross)) across_[s] = at;
                            state_[s] |= kAcross;
                            break;
                    }
                }
            }
            i = j;
        }
    }

    // Ends the entity at hand.
    void Close() {
        if (open_ && counted_) Tally(centre_);
        open_ = counted_ = false;
    }

    // Adds what a tally of the entities after this one's found.
    void Append(const CoverageTally& later) {
        for (size_t s = 0; s < frames_.size(); ++s) {
            if (cut_[s] == 0) cutAt_[s] = later.cutAt_[s];
            cut_[s] += later.cut_[s];
            printsSomething_[s] = printsSomething_[s] || later.printsSomething_[s];
        }
        if (outside_ == 0) outsideAt_ = later.outsideAt_;
        outside_ += later.outside_;
    }

    void Finish(const sheets::SheetScan& scan, std::vector<Finding>& out) const {
        const auto& sheets = scan.sheets;
        for (size_t s = 0; s < frames_.size(); ++s) {
            if (cut_[s] == 0) continue;
            out.push_back({FindingKind::CutByFrame,
                           {sheets[s].key},
                           cut_[s],
                           cutAt_[s],
                           CheckTexts::FillIn(CheckTexts::CutByFrame, sheets[s].key, std::to_string(cut_[s]))});
        }
        for (size_t s = 0; s < frames_.size(); ++s) {
            if (printsSomething_[s]) continue;
            out.push_back({FindingKind::EmptySheet,
                           {sheets[s].key},
                           0,
                           frames_[s].paper.Centre(),
                           CheckTexts::FillIn(CheckTexts::EmptySheet, sheets[s].key)});
        }
        if (outside_ > 0) {
            out.push_back({FindingKind::OutsideEveryFrame,
                           {},
                           outside_,
                           outsideAt_,
                           CheckTexts::FillIn(CheckTexts::OutsideEveryFrame, std::to_string(outside_))});
        }
    }

private:
    static constexpr uint8_t kIn = 1, kOut = 2, kAcross = 4;

    void Tally(Point centre) {
        bool printed = false;
        for (size_t s = 0; s < frames_.size(); ++s) {
            const uint8_t st = state_[s];
            const bool isCut = (st & kAcross) || ((st & kIn) && (st & kOut));
            if (st & (kIn | kAcross)) {
                printed = true;
                printsSomething_[s] = true;
            }
            if (isCut && cut_[s]++ == 0) cutAt_[s] = (st & kAcross) ? across_[s] : centre;
        }
        if (!printed && outside_++ == 0) outsideAt_ = centre;
    }

    const std::vector<sheets::SheetFrame>& frames_;
    std::vector<int64_t> cut_;
    std::vector<Point> cutAt_;
    std::vector<bool> printsSomething_;
    int64_t outside_ = 0;
    Point outsideAt_;
    // The entity at hand: its source, the centre of its first item's box,
    // whether anything of it counts, and per sheet: something inside,
    // outside, across.
    bool open_ = false, counted_ = false;
    uint32_t source_ = 0;
    Point centre_;
    std::vector<uint8_t> state_;
    std::vector<Point> across_;
    std::vector<Box> areas_;  // the frames' printable areas, side by side
};

void Findings(const TJwwData& drawing, const sheets::SheetScan& scan, const std::vector<sheets::SheetFrame>& frames,
              std::vector<Finding>& out) {
    ReadInPart(drawing, out);
    for (const auto& sheet : scan.sheets) {
        if (!sheet.renumbered) continue;
        out.push_back({FindingKind::DuplicateKey,
                       {sheet.key},
                       1,
                       sheet.at,
                       CheckTexts::FillIn(CheckTexts::DuplicateKey, sheet.writtenKey, sheet.key)});
    }
    for (const auto& mark : scan.ignored)
        out.push_back({FindingKind::MarkIgnored, {}, 1, mark.at, IgnoredMessage(drawing, mark)});
    KeysNotFileNames(scan, out);
    CopyNameCollisions(scan, out);
    FrameOverlaps(scan, frames, out);
}

}  // namespace

std::string_view FindingName(FindingKind kind) {
    switch (kind) {
        case FindingKind::ReadInPart: return "read-in-part";
        case FindingKind::DuplicateKey: return "duplicate-key";
        case FindingKind::MarkIgnored: return "mark-ignored";
        case FindingKind::KeyNotAFileName: return "key-not-a-file-name";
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
    Findings(in.drawing, in.scan, in.frames, out);
    CoverageTally tally(in.frames);
    tally.Feed(in.list);
    tally.Close();
    tally.Finish(in.scan, out);
    return out;
}

std::vector<Finding> CheckDrawing(const TJwwData& drawing, const sheets::SheetScan& scan,
                                  const std::vector<sheets::SheetFrame>& frames, const BuildOptions& options) {
    std::vector<Finding> out;
    Findings(drawing, scan, frames, out);
    CoverageTally tally(frames);
    const size_t entities = drawing.EntityOrder.size();
    // A large drawing is looked at in parts side by side (two, or four for
    // a drawing twice as large), where the parts cannot reach the block
    // limit (so they see what one pass would); each part's tally is added
    // to those before it in the drawing's order.
    if (entities >= kHalvesFrom && MostBlockItems(drawing) <= options.maxBlockItems / 2) {
        const size_t parts = entities >= 4 * kHalvesFrom ? 4 : 2;
        std::vector<CoverageTally> later(parts - 1, CoverageTally(frames));
        std::vector<std::thread> others;
        for (size_t k = 1; k < parts; ++k) {
            others.emplace_back([&, k] {
                BuildDisplayListInPieces(
                    drawing, options, kPieceItems, [&](const DisplayList& p) { later[k - 1].Feed(p); },
                    entities * k / parts, entities * (k + 1) / parts);
            });
        }
        BuildDisplayListInPieces(
            drawing, options, kPieceItems, [&](const DisplayList& p) { tally.Feed(p); }, 0, entities / parts);
        for (auto& other : others) other.join();
        tally.Close();
        for (auto& part : later) {
            part.Close();
            tally.Append(part);
        }
    } else {
        BuildDisplayListInPieces(drawing, options, kPieceItems, [&](const DisplayList& p) { tally.Feed(p); });
    }
    tally.Close();
    tally.Finish(scan, out);
    return out;
}

}  // namespace render
