#include "sheets/frame_overlaps.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <queue>

namespace sheets {

namespace {

constexpr double kNone = -std::numeric_limits<double>::infinity();

// The sheets met in order of their left edges; the sheets whose paper
// reaches past the left edge at hand are "open". The open sheets are kept
// by the rank of their bottom edge in a tree of the highest top edge below
// each node, so that those meeting a sheet in y are found without looking
// at the others.
class Sweep {
public:
    explicit Sweep(const std::vector<SheetFrame>& frames) : frames_(frames) {
        for (size_t i = 0; i < frames.size(); ++i)
            if (!frames[i].paper.Empty()) order_.push_back(i);
        // Left edges, then right edges: a sheet of no width comes before a
        // wider one beside it, and is closed when the wider one is met.
        std::sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
            const Box &p = Paper(a), &q = Paper(b);
            return p.x1 != q.x1 ? p.x1 < q.x1 : p.x2 != q.x2 ? p.x2 < q.x2 : a < b;
        });
        byBottom_ = order_;
        std::sort(byBottom_.begin(), byBottom_.end(),
                  [&](size_t a, size_t b) { return Paper(a).y1 != Paper(b).y1 ? Paper(a).y1 < Paper(b).y1 : a < b; });
        rank_.assign(frames.size(), 0);
        for (size_t r = 0; r < byBottom_.size(); ++r) rank_[byBottom_[r]] = r;
        while (leaves_ < byBottom_.size()) leaves_ *= 2;
    }

    const std::vector<size_t>& Order() const { return order_; }
    const Box& Paper(size_t i) const { return frames_[i].paper; }

    // Closes the sheets that end at or before the left edge of `a`: they
    // cannot overlap it or any sheet after it.
    void CloseBefore(size_t a, std::vector<std::vector<double>*> trees) {
        while (!open_.empty() && open_.top().first <= Paper(a).x1) {
            const size_t b = open_.top().second;
            open_.pop();
            for (auto* tree : trees) Set(*tree, b, kNone);
        }
    }

    void Open(size_t a) { open_.push({Paper(a).x2, a}); }

    std::vector<double> NewTree() const { return std::vector<double>(2 * leaves_, kNone); }

    void Set(std::vector<double>& tree, size_t frame, double top) const {
        size_t node = leaves_ + rank_[frame];
        tree[node] = top;
        for (node /= 2; node >= 1; node /= 2) tree[node] = std::max(tree[2 * node], tree[2 * node + 1]);
    }

    // Calls `met` with every sheet in `tree` that meets `a` in y (open
    // interiors), until it returns false; false when it did.
    bool EachMeeting(const std::vector<double>& tree, size_t a, const std::function<bool(size_t)>& met) const {
        return Each(tree, 1, 0, leaves_, Below(Paper(a).y2), Paper(a).y1, met);
    }

    bool AnyMeeting(const std::vector<double>& tree, size_t a) const {
        return !EachMeeting(tree, a, [](size_t) { return false; });
    }

private:
    // The ranks of the sheets whose bottom edge lies below y.
    size_t Below(double y) const {
        return std::partition_point(byBottom_.begin(), byBottom_.end(), [&](size_t i) { return Paper(i).y1 < y; }) -
               byBottom_.begin();
    }

    bool Each(const std::vector<double>& tree, size_t node, size_t lo, size_t hi, size_t end, double above,
              const std::function<bool(size_t)>& met) const {
        if (lo >= end || !(tree[node] > above)) return true;
        if (hi - lo == 1) return met(byBottom_[lo]);
        const size_t mid = (lo + hi) / 2;
        return Each(tree, 2 * node, lo, mid, end, above, met) && Each(tree, 2 * node + 1, mid, hi, end, above, met);
    }

    const std::vector<SheetFrame>& frames_;
    std::vector<size_t> order_, byBottom_, rank_;
    size_t leaves_ = 1;
    std::priority_queue<std::pair<double, size_t>, std::vector<std::pair<double, size_t>>, std::greater<>> open_;
};

}  // namespace

std::vector<std::pair<size_t, size_t>> OverlappingFrames(const std::vector<SheetFrame>& frames, size_t most) {
    std::vector<std::pair<size_t, size_t>> pairs;
    Sweep sweep(frames);
    auto open = sweep.NewTree();
    for (const size_t a : sweep.Order()) {
        if (pairs.size() >= most) break;
        sweep.CloseBefore(a, {&open});
        sweep.EachMeeting(open, a, [&](size_t b) {
            pairs.emplace_back(std::min(a, b), std::max(a, b));
            return pairs.size() < most;
        });
        sweep.Open(a);
        sweep.Set(open, a, sweep.Paper(a).y2);
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

std::vector<bool> OverlapFlags(const std::vector<SheetFrame>& frames) {
    std::vector<bool> flagged(frames.size(), false);
    Sweep sweep(frames);
    // Every open sheet, and those open sheets not yet flagged: each sheet
    // is flagged once, so however many overlap, each is looked at a few times.
    auto open = sweep.NewTree(), unflagged = sweep.NewTree();
    for (const size_t a : sweep.Order()) {
        sweep.CloseBefore(a, {&open, &unflagged});
        sweep.EachMeeting(unflagged, a, [&](size_t b) {
            flagged[a] = flagged[b] = true;
            sweep.Set(unflagged, b, kNone);
            return true;
        });
        if (!flagged[a]) flagged[a] = sweep.AnyMeeting(open, a);
        sweep.Open(a);
        sweep.Set(open, a, sweep.Paper(a).y2);
        if (!flagged[a]) sweep.Set(unflagged, a, sweep.Paper(a).y2);
    }
    return flagged;
}

}  // namespace sheets
