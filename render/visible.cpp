#include "render/visible.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "drawing/jwwunit.h"

namespace render {

namespace {

// Items built or looked at a time: they stay in the caches.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// The fuzz build's inputs (64 KiB at most, a line some 50 bytes) hold a
// thousand entities or so: its pieces are 512 items, and drawings go onto
// a second thread from 128 entities, so that inputs of a few KiB reach
// every way the work is split.
constexpr size_t kPieceItems = 1 << 9;
// Drawings of this many entities are measured on two threads.
constexpr size_t kHalvesFrom = 1 << 7;
#else
constexpr size_t kPieceItems = 1 << 14;
// Drawings of this many entities are measured on two threads.
constexpr size_t kHalvesFrom = 1 << 15;
#endif

// Copies an item and what it draws from one list to another.
void CopyItem(const DisplayList& from, Item item, DisplayList& to) {
    auto pool = [&](uint32_t offset, uint32_t size) {
        const auto at = static_cast<uint32_t>(to.pool.size());
        to.pool.append(from.Bytes(offset, size));
        return at;
    };
    const uint32_t at = item.data;
    switch (item.kind) {
        case ItemKind::Polyline:
        case ItemKind::FilledPolygon: {
            Path path = from.paths[at];
            const auto first = from.points.begin() + path.first;
            path.first = static_cast<uint32_t>(to.points.size());
            to.points.insert(to.points.end(), first, first + path.count);
            item.data = static_cast<uint32_t>(to.paths.size());
            to.paths.push_back(path);
            break;
        }
        case ItemKind::EllipseArc:
            item.data = static_cast<uint32_t>(to.arcs.size());
            to.arcs.push_back(from.arcs[at]);
            break;
        case ItemKind::TextRun: {
            TextRun t = from.texts[at];
            t.text = pool(t.text, t.textSize);
            t.font = pool(t.font, t.fontSize);
            item.data = static_cast<uint32_t>(to.texts.size());
            to.texts.push_back(t);
            break;
        }
        case ItemKind::PointMark:
            item.data = static_cast<uint32_t>(to.marks.size());
            to.marks.push_back(from.marks[at]);
            break;
        case ItemKind::ImageBox: {
            ImageBox b = from.images[at];
            b.name = pool(b.name, b.nameSize);
            item.data = static_cast<uint32_t>(to.images.size());
            to.images.push_back(b);
            break;
        }
        case ItemKind::Stamp:
            // The pieces of one build share their patterns, all made first.
            if (to.patterns.size() < from.patterns.size()) to.patterns = from.patterns;
            item.data = static_cast<uint32_t>(to.stamps.size());
            to.stamps.push_back(from.stamps[at]);
            break;
    }
    to.items.push_back(item);
    to.bounds.Include(item.bounds.ToBox());
}

}  // namespace

VisibleItems::VisibleItems(const View& view, const Box& cull, DisplayList* into)
    : view_(view), cull_(cull), coverage_(cull), into_(into) {
    if (into_) same_.emplace(*into_);
}

double VisibleItems::DeviceWidth(const DisplayList& list, uint16_t style) {
    if (widths_.size() != list.styles.size()) {
        widths_.clear();
        for (const StrokeStyle& s : list.styles) widths_.push_back(DeviceLineWidth(s, view_));
    }
    if (widths_.empty()) return view_.minLineWidth;
    return widths_[style < widths_.size() ? style : 0];
}

Box VisibleItems::DeviceBounds(const DisplayList& list, const Item& item) {
    return ItemDeviceBox(list, item, view_, DeviceWidth(list, item.style));
}

void VisibleItems::WalkBack(const DisplayList& list, const std::function<void(uint32_t)>& keep,
                            const std::vector<uint32_t>* only) {
    if (!same_) same_.emplace(list);
    const auto& items = list.items;
    // While items reach the table of those of the same look, the next
    // one's key is made ahead and its slots fetched while this one is
    // looked at: a large table is not in the caches.
    bool keyAhead = false, reached = false;
    uint64_t ahead = 0;
    for (size_t n = only ? only->size() : items.size(); n-- > 0 && !coverage_.Full();) {
        const size_t i = only ? (*only)[n] : n;
        const Item& item = items[i];
        const bool keyed = keyAhead;
        const uint64_t known = ahead;
        keyAhead = reached && n > 0;
        if (keyAhead) {
            ahead = SameItems::Key(list, items[only ? (*only)[n - 1] : n - 1]);
            same_->Prefetch(ahead);
        }
        reached = false;
        const Box bounds = DeviceBounds(list, item);
        if (!bounds.Meets(cull_) || coverage_.Hides(bounds)) continue;
        const bool path = item.kind == ItemKind::Polyline || item.kind == ItemKind::FilledPolygon;
        if (path) {
            const Path& p = list.paths[item.data];
            points_.clear();
            for (uint32_t k = 0; k < p.count; ++k) points_.push_back(view_.map.Map(list.points[p.first + k]));
            const bool closed = p.closed || item.kind == ItemKind::FilledPolygon;
            if (coverage_.PathHides(points_, closed, DeviceWidth(list, item.style) / 2 + 1, bounds)) continue;
        }
        reached = true;
        const uint64_t key = keyed ? known : SameItems::Key(list, item);
        if (same_->Has(key, list, item)) continue;
        if (into_) {
            CopyItem(list, item, *into_);
            same_->Add(key, static_cast<uint32_t>(into_->items.size() - 1));
        } else {
            same_->Add(key, static_cast<uint32_t>(i));
        }
        if (keep) keep(static_cast<uint32_t>(i));
        if (item.kind == ItemKind::FilledPolygon) coverage_.Add(points_, bounds);
    }
}

// Pieces built backwards on a second thread while the caller's thread
// looks at them: a few pieces ahead at most, their memory used again.
class PiecesAhead {
public:
    PiecesAhead(const TJwwData& drawing, const BuildOptions& options)
        : builder_([this, &drawing, &options] {
              BuildDisplayListBackwards(drawing, options, kPieceItems, [this](const DisplayList& piece) {
                  std::unique_lock lock(mutex_);
                  changed_.wait(lock, [&] { return ready_.size() < kAhead || stopped_; });
                  if (stopped_) return false;
                  DisplayList slot;
                  if (!spare_.empty()) {
                      slot = std::move(spare_.back());
                      spare_.pop_back();
                  }
                  lock.unlock();
                  slot = piece;  // into memory the slot already holds
                  lock.lock();
                  ready_.push_back(std::move(slot));
                  changed_.notify_all();
                  return true;
              });
              std::lock_guard lock(mutex_);
              finished_ = true;
              changed_.notify_all();
          }) {}

    ~PiecesAhead() {
        Stop();
        builder_.join();
    }

    // Gives each piece in turn to `take` until there are no more or it
    // returns false.
    void Each(const std::function<bool(const DisplayList&)>& take) {
        for (;;) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !ready_.empty() || finished_; });
            if (ready_.empty()) return;
            DisplayList piece = std::move(ready_.front());
            ready_.pop_front();
            changed_.notify_all();
            lock.unlock();
            const bool goOn = take(piece);
            lock.lock();
            spare_.push_back(std::move(piece));
            if (!goOn) return;
        }
    }

    void Stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    static constexpr size_t kAhead = 2;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<DisplayList> ready_;
    std::vector<DisplayList> spare_;
    bool stopped_ = false, finished_ = false;
    std::thread builder_;  // last: starts once the rest is ready
};

DisplayList BuildVisibleList(const TJwwData& drawing, const View& view, const BuildOptions& options,
                             const std::function<bool(double)>& progress) {
    DisplayList kept;
    VisibleItems visible(view, view.viewport, &kept);
    const double entities = static_cast<double>(drawing.EntityOrder.size());
    auto take = [&](const DisplayList& piece) {
        visible.WalkBack(piece);
        kept.styles = piece.styles;
        kept.truncated = kept.truncated || piece.truncated;
        if (progress && !piece.items.empty() && !progress(1.0 - piece.items.front().source / entities)) return false;
        return !visible.AllCovered();
    };
    if (drawing.EntityOrder.size() >= kHalvesFrom || MostBlockItems(drawing) >= kHalvesFrom) {
        PiecesAhead(drawing, options).Each(take);
    } else {
        BuildDisplayListBackwards(drawing, options, kPieceItems, take);
    }
    std::reverse(kept.items.begin(), kept.items.end());
    if (kept.styles.empty()) kept.styles.push_back({});
    return kept;
}

Box DrawingBounds(const TJwwData& drawing, const BuildOptions& options, bool* truncated) {
    Box bounds, later;
    bool cut = false;
    const size_t entities = drawing.EntityOrder.size();
    if (entities >= kHalvesFrom && MostBlockItems(drawing) <= options.maxBlockItems / 2) {
        const size_t middle = entities / 2;
        std::thread second([&] {
            BuildDisplayListInPieces(
                drawing, options, kPieceItems, [&](const DisplayList& p) { later.Include(p.bounds); }, middle,
                entities);
        });
        BuildDisplayListInPieces(
            drawing, options, kPieceItems, [&](const DisplayList& p) { bounds.Include(p.bounds); }, 0, middle);
        second.join();
        bounds.Include(later);
    } else {
        BuildDisplayListInPieces(drawing, options, kPieceItems, [&](const DisplayList& p) {
            bounds.Include(p.bounds);
            cut = cut || p.truncated;
        });
    }
    if (truncated) *truncated = cut;
    return bounds;
}

}  // namespace render
