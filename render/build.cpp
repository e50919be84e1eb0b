// The display list of a loaded drawing: every entity the print shows, at its
// final place, with its resolved style.
#include "render/build.h"

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "drawing/jwwunit.h"
#include "render/image_reference.h"
#include "render/same_items.h"
#include "render/style_table.h"

namespace render {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
constexpr std::string_view kPrintOriginWord = "\x88\xF3\x8D\xFC\x8C\xB4\x93\x5F";  // "印刷原点"
// An image whose reference gives no size is drawn this much taller than a
// text of the same record would be, so that its name stays readable.
constexpr double kUnsizedImageHeights = 4.0;
// Solids of this line type are filled circles and arcs, not quadrilaterals.
constexpr uint8_t kArcSolidStyle = 101;
constexpr double kSectorMode = 100.0;
constexpr int kSolidArcSegments = 72;  // per full turn

// Where building forwards first refused an item past the block limit: the
// entity (a placed block), the tree entry (by its place in byRoot_) and the
// entity of that entry's definition, and how many items that entity had
// added.
struct BlockCut {
    size_t entity = 0;
    uint32_t entry = 0;
    size_t unit = 0;
    size_t items = 0;
};

bool Finite(const Box& b) {
    return std::isfinite(b.x1) && std::isfinite(b.y1) && std::isfinite(b.x2) && std::isfinite(b.y2);
}

double Length(Point v) { return std::hypot(v.x, v.y); }

// The most items a definition's own entities can become (a dimension at most
// eight, anything else one).
size_t MostItems(const TEntJwwBlockDef& def) { return def.EntityOrder.size() + 7 * def.Dimensions.size(); }

uint64_t NextPatternId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// A parallelogram's box.
Box ParallelogramBounds(Point origin, Point u, Point v) {
    Box b;
    b.Include(origin);
    b.Include(origin + u);
    b.Include(origin + v);
    b.Include(origin + u + v);
    return b;
}

class Builder {
public:
    Builder(const TJwwData& d, const BuildOptions& o, DisplayList& list)
        : d_(d), options_(o), list_(list), styles_(d) {}

    // With a piece consumer the list is handed over and emptied whenever
    // it holds pieceItems items, between two entities or, inside a placed
    // block, between two entities of its definitions.
    void Run(size_t pieceItems = 0, const std::function<void(const DisplayList&)>* piece = nullptr, size_t first = 0,
             size_t last = SIZE_MAX) {
        const auto& order = d_.EntityOrder;
        GroupTreeByRoot();
        MakePatterns();
        blockItems_ = patternItems_;
        if (!piece) Reserve();
        piece_ = piece;
        pieceItems_ = pieceItems;
        for (size_t i = first; i < std::min(last, order.size()) && !(stopAtCut_ && cut_); ++i) {
            source_ = static_cast<uint32_t>(i);
            Entity(d_, order[i], /*topLevel=*/true);
            HandOverWhenFull();
        }
        if (piece) {
            // The last piece, and the word that the limit cut the list when
            // it did so right after a full piece went: nothing else says it.
            if (!list_.items.empty() || (list_.truncated && !truncationHandedOver_)) HandOver(*piece);
            return;
        }
        list_.styles = styles_.TakeStyles();
        if (list_.styles.empty()) list_.styles.push_back({});
        list_.patterns = std::move(patterns_);
    }

    // Where building forwards first refuses an item past the block limit;
    // nothing when it never does.
    std::optional<BlockCut> FindCut(size_t pieceItems) {
        const std::function<void(const DisplayList&)> discard = [](const DisplayList&) {};
        stopAtCut_ = true;
        Run(pieceItems, &discard);
        return cut_;
    }

    // From the last entity back, a piece of about pieceItems items at a
    // time. A placed block is taken an entity of its definitions at a time
    // (a "unit"), so that no piece grows with the size of one block. With
    // `cut`, what building forwards would hold is built: everything before
    // the cut, of the unit at the cut the items before it, after it no
    // block's items.
    void RunBackwards(size_t pieceItems, const std::function<bool(const DisplayList&)>& piece,
                      const std::optional<BlockCut>& cut) {
        const auto& order = d_.EntityOrder;
        GroupTreeByRoot();
        MakePatterns();
        std::vector<Unit> units;  // last first
        size_t estimate = 0;
        auto handOver = [&] {
            for (size_t k = units.size(); k-- > 0;) Build(units[k], cut);
            units.clear();
            estimate = 0;
            bool goOn = true;
            HandOver([&](const DisplayList& list) { goOn = piece(list); });
            return goOn;
        };
        auto add = [&](const Unit& unit, const TEntJwwOrderItem& item) {
            units.push_back(unit);
            estimate += item.Kind == KindDimension ? 8 : 1;
            return estimate < pieceItems || handOver();
        };
        const TEntJwwOrderItem oneItem{KindLine, 0};  // what a stamp adds
        for (size_t i = order.size(); i-- > 0;) {
            size_t insert = 0;
            if (!PlacesBlock(order[i], insert)) {
                if (!add({i, kNoEntry, 0}, order[i])) return;
                continue;
            }
            if (cut && i > cut->entity) {
                // Past the cut nothing of a block is built; the forward list
                // was cut short, and says so.
                list_.truncated = true;
                continue;
            }
            for (uint32_t n = rootStart_[insert + 1]; n-- > rootStart_[insert];) {
                const auto* def = Definition(n);
                if (!def) continue;
                const bool stamp = StampOf(n) != nullptr;  // one unit, the whole entry
                size_t end = stamp ? 1 : def->EntityOrder.size();
                if (cut && i == cut->entity) {
                    if (n > cut->entry) continue;
                    if (n == cut->entry) end = std::min(end, cut->unit + 1);
                }
                for (size_t u = end; u-- > 0;)
                    if (!add({i, n, u}, stamp ? oneItem : def->EntityOrder[u])) return;
            }
        }
        if (!units.empty()) handOver();
    }

private:
    static constexpr uint32_t kNoEntry = UINT32_MAX;

    // One entity of the drawing, or one entity of the definition a tree
    // entry places.
    struct Unit {
        size_t entity;
        uint32_t entry;  // in byRoot_, or kNoEntry
        size_t unit;     // in the definition's EntityOrder
    };

    void Build(const Unit& u, const std::optional<BlockCut>& cut) {
        source_ = static_cast<uint32_t>(u.entity);
        if (u.entry == kNoEntry) {
            Entity(d_, d_.EntityOrder[u.entity], /*topLevel=*/true);
            return;
        }
        const auto& entry = d_.BlockTree[byRoot_[u.entry]];
        const bool atCut = cut && u.entity == cut->entity && u.entry == cut->entry && u.unit == cut->unit;
        blockItems_ = 0;
        blockLimit_ = atCut ? cut->items : SIZE_MAX;
        if (StampOf(u.entry)) {
            inBlock_ = true;
            PlaceStamp(u.entry);
            inBlock_ = false;
            return;
        }
        inBlock_ = true;
        map_ = Affine{entry.M11, entry.M21, entry.M12, entry.M22, entry.OriginX, entry.OriginY};
        Entity(d_.BlockDefs[entry.DefIndex], d_.BlockDefs[entry.DefIndex].EntityOrder[u.unit], /*topLevel=*/false);
        map_ = Affine{};
        inBlock_ = false;
    }

    // A drawing's own placed block that is expanded, and which it is.
    bool PlacesBlock(const TEntJwwOrderItem& item, size_t& insert) const {
        if (item.Kind != KindBlockInsert || item.Index < 0) return false;
        insert = static_cast<size_t>(item.Index);
        return insert < d_.BlockInserts.size() && Shown(d_.BlockInserts[insert].Attr) && insert + 1 < rootStart_.size();
    }

    // The definition a tree entry (by its place in byRoot_) places.
    const TEntJwwBlockDef* Definition(uint32_t n) const {
        const auto& entry = d_.BlockTree[byRoot_[n]];
        if (entry.DefIndex < 0 || static_cast<size_t>(entry.DefIndex) >= d_.BlockDefs.size()) return nullptr;
        return &d_.BlockDefs[entry.DefIndex];
    }

    void HandOverWhenFull() {
        if (piece_ && list_.items.size() >= pieceItems_) HandOver(*piece_);
    }

    // ---- the drawing's list and the definitions' lists ----

    void Entity(const TEntJwwEntityList& l, const TEntJwwOrderItem& item, bool topLevel) {
        if (item.Index < 0) return;
        const auto at = static_cast<size_t>(item.Index);
        switch (item.Kind) {
            case KindLine:
                if (at < l.Lines.size() && Shown(l.Lines[at].Attr)) Line(l.Lines[at]);
                break;
            case KindArc:
                if (at < l.Arcs.size() && Shown(l.Arcs[at].Attr)) Arc(l.Arcs[at]);
                break;
            case KindPoint:
                if (at < l.Points.size() && Shown(l.Points[at].Attr)) PointEntity(l.Points[at]);
                break;
            case KindText:
                if (at < l.Texts.size() && Shown(l.Texts[at].Attr)) Text(l.Texts[at]);
                break;
            case KindDimension:
                if (at < l.Dimensions.size() && Shown(l.Dimensions[at].Attr)) Dimension(l.Dimensions[at]);
                break;
            case KindSolid:
                if (at < l.Solids.size() && Shown(l.Solids[at].Attr)) Solid(l.Solids[at]);
                break;
            case KindBlockInsert:
                // Placements inside definitions are entries of the block tree
                // of their own; only the drawing's own are expanded here.
                if (topLevel && at < l.BlockInserts.size() && Shown(l.BlockInserts[at].Attr)) Block(at);
                break;
            default: break;
        }
    }

    // Hidden groups and layers are not printed. A placed block shows or
    // hides as a whole, by its own layer; what its definition holds keeps
    // its pens but not its own layers' states.
    bool Shown(const TEntJwwAttr& a) const {
        if (inBlock_) return true;
        const unsigned g = a.LayerGroup, l = a.Layer;
        if (g > 15 || l > 15) return true;
        if (g >= d_.LayerGroups.size() || g * 16 + l >= d_.Layers.size()) return true;
        return d_.LayerGroups[g].State != 0 && d_.Layers[g * 16 + l].State != 0;
    }

    void HandOver(const std::function<void(const DisplayList&)>& piece) {
        list_.styles = styles_.Styles();
        if (list_.styles.empty()) list_.styles.push_back({});
        list_.patterns = patterns_;
        piece(list_);
        const bool truncated = list_.truncated;
        truncationHandedOver_ = truncated;
        list_.items.clear();
        list_.points.clear();
        list_.paths.clear();
        list_.arcs.clear();
        list_.texts.clear();
        list_.marks.clear();
        list_.images.clear();
        list_.stamps.clear();
        list_.pool.clear();
        list_.bounds = Box{};
        list_.truncated = truncated;
    }

    // Room for what the entities will add, so that the arrays grow once:
    // a large drawing's list is built in the time a few copies of it take.
    void Reserve() {
        auto ofList = [](const TEntJwwEntityList& l, size_t times) {
            struct {
                size_t items, points, texts, arcs, marks;
            } n{};
            n.arcs = times * l.Arcs.size();
            n.marks = times * (l.Points.size() + 4 * l.Dimensions.size());
            n.items = times * (l.Lines.size() + l.Arcs.size() + l.Points.size() + l.Texts.size() +
                               8 * l.Dimensions.size() + l.Solids.size());
            n.points = times * (2 * l.Lines.size() + 4 * l.Solids.size() + 6 * l.Dimensions.size());
            n.texts = times * (l.Texts.size() + l.Dimensions.size());
            return n;
        };
        auto total = ofList(d_, 1);
        size_t fromBlocks = 0;
        for (size_t k = 0; k < d_.BlockTree.size(); ++k) {
            const auto& entry = d_.BlockTree[k];
            if (entry.DefIndex < 0 || static_cast<size_t>(entry.DefIndex) >= d_.BlockDefs.size()) continue;
            if (stampOf_[k] != 0) {
                ++total.items;
                continue;
            }
            const auto n = ofList(d_.BlockDefs[entry.DefIndex], 1);
            if (fromBlocks + n.items > options_.maxBlockItems) break;
            fromBlocks += n.items;
            total.items += n.items, total.points += n.points, total.texts += n.texts;
            total.arcs += n.arcs, total.marks += n.marks;
        }
        list_.items.reserve(total.items);
        list_.paths.reserve(total.items);
        list_.points.reserve(total.points);
        list_.texts.reserve(total.texts);
        list_.arcs.reserve(total.arcs);
        list_.marks.reserve(total.marks);
        list_.pool.reserve(total.texts * 16);
    }

    // ---- placed blocks ----

    // Tree entries by the drawing's placed block they descend from, in tree
    // order (level by level).
    void GroupTreeByRoot() {
        const auto& tree = d_.BlockTree;
        const size_t roots = d_.BlockInserts.size();
        std::vector<uint32_t> root(tree.size());
        rootStart_.assign(roots + 1, 0);
        for (size_t k = 0; k < tree.size(); ++k) {
            const int32_t parent = tree[k].Parent;
            root[k] = parent < 0 || static_cast<size_t>(parent) >= k ? static_cast<uint32_t>(k) : root[parent];
            if (root[k] < roots) ++rootStart_[root[k] + 1];
        }
        for (size_t r = 0; r < roots; ++r) rootStart_[r + 1] += rootStart_[r];
        byRoot_.resize(rootStart_[roots]);
        std::vector<uint32_t> next(rootStart_.begin(), rootStart_.end() - 1);
        for (size_t k = 0; k < tree.size(); ++k)
            if (root[k] < roots) byRoot_[next[root[k]]++] = static_cast<uint32_t>(k);
    }

    void Block(size_t insert) {
        if (insert + 1 >= rootStart_.size()) return;
        for (uint32_t n = rootStart_[insert]; n < rootStart_[insert + 1] && !list_.truncated; ++n) {
            const auto* def = Definition(n);
            if (!def) continue;
            if (StampOf(n)) {
                entry_ = n;
                unit_ = 0;
                unitItems_ = 0;
                inBlock_ = true;
                PlaceStamp(n);
                inBlock_ = false;
                HandOverWhenFull();
                continue;
            }
            const auto& entry = d_.BlockTree[byRoot_[n]];
            for (size_t u = 0; u < def->EntityOrder.size() && !list_.truncated; ++u) {
                entry_ = n;
                unit_ = u;
                unitItems_ = 0;
                inBlock_ = true;
                map_ = Affine{entry.M11, entry.M21, entry.M12, entry.M22, entry.OriginX, entry.OriginY};
                Entity(*def, def->EntityOrder[u], /*topLevel=*/false);
                map_ = Affine{};
                inBlock_ = false;
                HandOverWhenFull();
            }
        }
    }

    // ---- stamps ----

    // The pattern a tree entry (by its place in byRoot_) is drawn from, if any.
    const StampPattern* StampOf(uint32_t n) const {
        const uint32_t p = stampOf_[byRoot_[n]];
        return p ? patterns_[p - 1].get() : nullptr;
    }

    // Finds the tree entries of the drawing's shown placed blocks whose
    // definition gives many items and which share definition and linear
    // part with another, and makes one pattern for each such group. Made
    // before any item, in the drawing's order, and counted against the
    // block limit first, so that building forwards, backwards or a piece at
    // a time makes the same stamps. A pattern that would pass the limit is
    // not made: its entries expand item by item.
    void MakePatterns() {
        stampOf_.assign(d_.BlockTree.size(), 0);
        patterns_.clear();
        patternItems_ = 0;
        if (!options_.stamps) return;
        using Key = std::array<uint64_t, 5>;  // definition and linear part, to the bit
        std::map<Key, size_t> byKey;
        std::vector<std::vector<uint32_t>> alike;  // tree entries, by first seen
        for (const auto& item : d_.EntityOrder) {
            size_t insert = 0;
            if (!PlacesBlock(item, insert)) continue;
            for (uint32_t n = rootStart_[insert]; n < rootStart_[insert + 1]; ++n) {
                const auto* def = Definition(n);
                if (!def ||
                    def->EntityOrder.size() - std::min(def->EntityOrder.size(), def->BlockInserts.size()) < kStampItems)
                    continue;
                const auto& e = d_.BlockTree[byRoot_[n]];
                const Key key{static_cast<uint64_t>(e.DefIndex), std::bit_cast<uint64_t>(e.M11),
                              std::bit_cast<uint64_t>(e.M12), std::bit_cast<uint64_t>(e.M21),
                              std::bit_cast<uint64_t>(e.M22)};
                const auto [at, added] = byKey.try_emplace(key, alike.size());
                if (added) alike.emplace_back();
                alike[at->second].push_back(byRoot_[n]);
            }
        }
        for (const auto& entries : alike) {
            if (entries.size() < 2) continue;
            const auto& e = d_.BlockTree[entries.front()];
            const auto& def = d_.BlockDefs[e.DefIndex];
            if (patternItems_ + MostItems(def) > options_.maxBlockItems) continue;
            patterns_.push_back(MakePattern(def, Affine{e.M11, e.M21, e.M12, e.M22, 0.0, 0.0}));
            patternItems_ += patterns_.back()->list.items.size();
            for (const uint32_t k : entries) stampOf_[k] = static_cast<uint32_t>(patterns_.size());
        }
    }

    std::shared_ptr<const StampPattern> MakePattern(const TEntJwwBlockDef& def, const Affine& linear) {
        auto pattern = std::make_shared<StampPattern>();
        pattern->id = NextPatternId();
        DisplayList& list = pattern->list;
        out_ = &list;
        inBlock_ = inPattern_ = true;
        map_ = linear;
        const uint32_t source = source_;
        source_ = 0;
        for (const auto& item : def.EntityOrder) Entity(def, item, /*topLevel=*/false);
        source_ = source;
        map_ = Affine{};
        inBlock_ = inPattern_ = false;
        out_ = &list_;
        // An item a later one of the same look draws over is left out, as
        // the walk of what shows leaves it out of a block expanded item by
        // item.
        SameItems same(list);
        std::vector<Item> kept;
        for (size_t i = list.items.size(); i-- > 0;) {
            const uint64_t key = SameItems::Key(list, list.items[i]);
            if (same.Has(key, list, list.items[i])) continue;
            same.Add(key, static_cast<uint32_t>(i));
            kept.push_back(list.items[i]);
        }
        std::reverse(kept.begin(), kept.end());
        list.items = std::move(kept);
        const auto& styles = styles_.Styles();
        double widest = -1.0;
        for (const Item& item : list.items) {
            if (item.style < styles.size() && styles[item.style].widthMM > widest) {
                widest = styles[item.style].widthMM;
                pattern->widestStyle = item.style;
            }
            if (item.kind == ItemKind::PointMark)
                pattern->largestDotMM = std::max(pattern->largestDotMM, list.marks[item.data].radiusMM);
        }
        return pattern;
    }

    // Tree entry n placed as one stamp item.
    void PlaceStamp(uint32_t n) {
        const uint32_t p = stampOf_[byRoot_[n]];
        const StampPattern& pattern = *patterns_[p - 1];
        const auto& entry = d_.BlockTree[byRoot_[n]];
        const Point offset{entry.OriginX, entry.OriginY};
        const Box& b = pattern.list.bounds;
        // Adding the offset rounds monotonically: every point of the moved
        // items lies in the moved box.
        const Box moved{b.x1 + offset.x, b.y1 + offset.y, b.x2 + offset.x, b.y2 + offset.y};
        const auto data = static_cast<uint32_t>(list_.stamps.size());
        list_.stamps.push_back({p - 1, offset});
        if (!Add(ItemKind::Stamp, pattern.widestStyle, data, moved)) list_.stamps.pop_back();
    }

    // ---- items ----

    bool Add(ItemKind kind, uint16_t style, uint32_t data, const Box& bounds, uint8_t flags = 0) {
        if (!Finite(bounds) || bounds.Empty()) return false;
        if (inBlock_) {
            // A pattern's items were counted before any item was made.
            if (!inPattern_) {
                if (blockItems_ >= blockLimit_) {
                    if (!list_.truncated) cut_ = BlockCut{source_, entry_, unit_, unitItems_};
                    list_.truncated = true;
                    return false;
                }
                ++blockItems_;
                ++unitItems_;
            }
            flags |= kFromBlock;
        }
        out_->items.push_back({kind, flags, style, source_, data, ItemBounds::Around(bounds)});
        out_->bounds.Include(bounds);
        return true;
    }

    uint32_t Pool(std::string_view bytes) {
        const auto at = static_cast<uint32_t>(out_->pool.size());
        out_->pool.append(bytes);
        return at;
    }

    void Path(ItemKind kind, uint16_t style, std::initializer_list<Point> points, bool closed) {
        const auto first = static_cast<uint32_t>(out_->points.size());
        Box b;
        for (const Point p : points) {
            const Point q = map_.Map(p);
            out_->points.push_back(q);
            b.Include(q);
        }
        const auto data = static_cast<uint32_t>(out_->paths.size());
        out_->paths.push_back({first, static_cast<uint32_t>(points.size()), closed});
        if (!Add(kind, style, data, b)) {
            out_->paths.pop_back();
            out_->points.resize(first);
        }
    }

    void Line(const TEntJwwLine& l) {
        Path(ItemKind::Polyline, styles_.Stroke(l.Attr), {{l.StartX, l.StartY}, {l.EndX, l.EndY}}, false);
    }

    void Solid(const TEntJwwSolid& s) {
        if (s.Attr.PenStyle == kArcSolidStyle) return ArcSolid(s);
        Path(ItemKind::FilledPolygon, styles_.Fill(s), {{s.X1, s.Y1}, {s.X2, s.Y2}, {s.X3, s.Y3}, {s.X4, s.Y4}}, true);
    }

    // A solid of line type 101 is a filled circle or arc: centre (X1, Y1),
    // radius X2, flatness Y2, start angle X3, tilt Y3, swept angle X4. A mode
    // Y4 of 100 fills the sector from the centre (a whole disc when the arc
    // goes all round); any other mode the segment between arc and chord.
    void ArcSolid(const TEntJwwSolid& s) {
        const double r = s.X2;
        double k = s.Y2;
        if (!(r > 0.0) || !std::isfinite(r)) return;
        if (!(k > 0.0) || !std::isfinite(k)) k = 1.0;
        const double sweep = std::clamp(double{s.X4}, -kTurn, kTurn);
        if (sweep == 0.0 || !std::isfinite(sweep) || !std::isfinite(s.X3) || !std::isfinite(s.Y3)) return;
        const double c = std::cos(s.Y3), n = std::sin(s.Y3);
        const EllipseArc e{{s.X1, s.Y1}, {r * c, r * n}, {-r * k * n, r * k * c}, std::fmod(s.X3, kTurn), sweep};
        const bool sector = s.Y4 == kSectorMode && std::abs(sweep) < kTurn;
        const int segments = std::max(8, static_cast<int>(std::abs(sweep) / kTurn * kSolidArcSegments));
        const auto first = static_cast<uint32_t>(out_->points.size());
        Box b;
        auto add = [&](Point p) {
            const Point q = map_.Map(p);
            out_->points.push_back(q);
            b.Include(q);
        };
        if (sector) add(e.centre);
        for (int i = 0; i <= segments; ++i) add(ArcPoint(e, e.start + e.sweep * i / segments));
        const auto data = static_cast<uint32_t>(out_->paths.size());
        out_->paths.push_back({first, static_cast<uint32_t>(out_->points.size() - first), true});
        if (!Add(ItemKind::FilledPolygon, styles_.Fill(s), data, b)) {
            out_->paths.pop_back();
            out_->points.resize(first);
        }
    }

    void Arc(const TEntJwwArc& a) {
        const double r = a.Radius;
        if (!(r > 0.0) || !std::isfinite(r)) return;
        double k = a.Flatness;
        if (!(k > 0.0) || !std::isfinite(k)) k = 1.0;
        const double c = std::cos(a.TiltAngle), s = std::sin(a.TiltAngle);
        EllipseArc e;
        e.centre = map_.Map({a.CenterX, a.CenterY});
        e.u = map_.MapVector({r * c, r * s});
        e.v = map_.MapVector({-r * k * s, r * k * c});
        if (a.FullCircle != 0) {
            e.start = 0.0;
            e.sweep = kTurn;
        } else {
            e.start = a.StartAngle;
            e.sweep = std::clamp(double{a.ArcAngle}, -kTurn, kTurn);
            if (e.sweep == 0.0 || !std::isfinite(e.start) || !std::isfinite(e.sweep)) return;
            e.start = std::fmod(e.start, kTurn);
        }
        const auto data = static_cast<uint32_t>(out_->arcs.size());
        out_->arcs.push_back(e);
        if (!Add(ItemKind::EllipseArc, styles_.Stroke(a.Attr), data, ArcBounds(e))) out_->arcs.pop_back();
    }

    void PointEntity(const TEntJwwPoint& p) {
        if (p.Temporary != 0) return;  // construction points are not printed
        Dot({p.X, p.Y}, p.Attr);
    }

    void Dot(Point at, const TEntJwwAttr& attr) {
        const Point q = map_.Map(at);
        const auto data = static_cast<uint32_t>(out_->marks.size());
        out_->marks.push_back({q, styles_.PointRadiusMM(attr)});
        Box b;
        b.Include(q);
        if (!Add(ItemKind::PointMark, styles_.Text(attr), data, b)) out_->marks.pop_back();
    }

    void Text(const TEntJwwText& t) {
        const std::string_view text = t.Text;
        if (text.empty()) return;
        if (IsImageText(text)) return Image(t);
        const double height = t.SizeY;
        if (!(height > 0.0) || !std::isfinite(height)) return;
        Point run{t.EndX - t.StartX, t.EndY - t.StartY};
        double length = Length(run);
        if (!(length > 0.0) || !std::isfinite(length)) {
            // No end point: as long as the characters at their stored width.
            const double angle = t.Angle * std::numbers::pi / 180.0;
            length = text.size() * t.SizeX / 2 + t.Spacing * (text.size() / 2.0);
            if (!(length > 0.0) || !std::isfinite(length)) length = text.size() * height / 2;
            run = Point{std::cos(angle), std::sin(angle)} * length;
        }
        const Point up = Point{-run.y, run.x} * (height / length);
        TextRun r;
        r.base = map_.Map({t.StartX, t.StartY});
        r.run = map_.MapVector(run);
        r.up = map_.MapVector(up);
        r.charWidth = t.SizeX;
        r.spacing = t.Spacing;
        // The text as it prints; its place stays the record's.
        const auto printed = options_.print ? ReplacePrintTimeCode(text, *options_.print) : std::nullopt;
        const std::string_view shown = printed ? std::string_view(*printed) : text;
        r.text = Pool(shown);
        r.textSize = static_cast<uint32_t>(shown.size());
        r.font = Pool(t.FontName);
        r.fontSize = static_cast<uint32_t>(t.FontName.size());
        const uint8_t flags = text.find(kPrintOriginWord) != std::string_view::npos ? kPrintOriginMark : 0;
        const auto data = static_cast<uint32_t>(out_->texts.size());
        out_->texts.push_back(r);
        if (!Add(ItemKind::TextRun, styles_.Text(t.Attr), data, ParallelogramBounds(r.base, r.run, r.up), flags)) {
            out_->texts.pop_back();
            out_->pool.resize(r.text);
        }
    }

    // The box lies along the text's run; its height follows the picture's
    // proportions when the reference gives them.
    void Image(const TEntJwwText& t) {
        const ImageReference ref = ReadImageReference(t.Text);
        Point run{t.EndX - t.StartX, t.EndY - t.StartY};
        double length = Length(run);
        const double angle = t.Angle * std::numbers::pi / 180.0;
        const Point along{std::cos(angle), std::sin(angle)};
        if (!(length > 0.0) || !std::isfinite(length)) {
            length = ref.proportioned ? ref.width : 0.0;
            run = along * length;
        }
        if (!(length > 0.0) || !std::isfinite(length)) return;
        double height = ref.proportioned ? length * ref.height / ref.width : t.SizeY * kUnsizedImageHeights;
        if (!(height > 0.0) || !std::isfinite(height)) height = length * 0.75;
        const Point up = Point{-run.y, run.x} * (height / length);
        ImageBox box;
        box.origin = map_.Map({t.StartX, t.StartY});
        box.u = map_.MapVector(run);
        box.v = map_.MapVector(up);
        box.name = Pool(ref.name);
        box.nameSize = static_cast<uint32_t>(ref.name.size());
        box.picture = ref.carried && ref.sized;
        const auto data = static_cast<uint32_t>(out_->images.size());
        out_->images.push_back(box);
        if (!Add(ItemKind::ImageBox, styles_.Stroke(t.Attr), data, ParallelogramBounds(box.origin, box.u, box.v))) {
            out_->images.pop_back();
            out_->pool.resize(box.name);
        }
    }

    void Dimension(const TEntJwwDimension& dim) {
        Line(dim.Line);
        Text(dim.Label);
        // The extended part (extension lines and end points) exists from
        // version 420 on; a mode word of 0 leaves it empty.
        if (dim.ExtFlag == 0) return;
        for (const TEntJwwLine* l : {&dim.ExtLine1, &dim.ExtLine2})
            if (l->StartX != l->EndX || l->StartY != l->EndY) Line(*l);
        for (const TEntJwwPoint* p : {&dim.ExtPoint1, &dim.ExtPoint2, &dim.ExtPoint3, &dim.ExtPoint4})
            if (p->Temporary == 0) Dot({p->X, p->Y}, p->Attr);
    }

    const TJwwData& d_;
    const BuildOptions& options_;
    DisplayList& list_;
    DisplayList* out_ = &list_;  // where items go: the list, or a pattern being made
    StyleTable styles_;
    uint32_t source_ = 0;
    Affine map_;
    bool inBlock_ = false, inPattern_ = false;
    size_t blockItems_ = 0;
    size_t blockLimit_ = options_.maxBlockItems;
    // Where a forward build is in a placed block, and the first refusal.
    uint32_t entry_ = 0;
    size_t unit_ = 0, unitItems_ = 0;
    std::optional<BlockCut> cut_;
    bool stopAtCut_ = false;
    const std::function<void(const DisplayList&)>* piece_ = nullptr;
    size_t pieceItems_ = 0;
    bool truncationHandedOver_ = false;  // a piece handed over said the list was cut
    std::vector<uint32_t> rootStart_, byRoot_;
    // Per tree entry, the pattern it is stamped from + 1 (0: expanded item
    // by item), and the patterns with the items they hold in all.
    std::vector<uint32_t> stampOf_;
    std::vector<std::shared_ptr<const StampPattern>> patterns_;
    size_t patternItems_ = 0;
};

}  // namespace

void BuildDisplayListBackwards(const TJwwData& drawing, const BuildOptions& options, size_t pieceItems,
                               const std::function<bool(const DisplayList&)>& piece) {
    pieceItems = std::max<size_t>(pieceItems, 1);
    std::optional<BlockCut> cut;
    if (MostBlockItems(drawing) > options.maxBlockItems) {
        // Where the limit cuts the list is known only from building it
        // forwards, a piece at a time, nothing kept.
        DisplayList counted;
        cut = Builder(drawing, options, counted).FindCut(pieceItems);
    }
    DisplayList list;
    Builder(drawing, options, list).RunBackwards(pieceItems, piece, cut);
}

void BuildDisplayListInPieces(const TJwwData& drawing, const BuildOptions& options, size_t pieceItems,
                              const std::function<void(const DisplayList&)>& piece, size_t first, size_t last) {
    DisplayList list;
    Builder(drawing, options, list).Run(std::max<size_t>(pieceItems, 1), &piece, first, last);
}

size_t MostBlockItems(const TJwwData& drawing) {
    size_t most = 0;
    for (const auto& entry : drawing.BlockTree) {
        if (entry.DefIndex < 0 || static_cast<size_t>(entry.DefIndex) >= drawing.BlockDefs.size()) continue;
        most += MostItems(drawing.BlockDefs[entry.DefIndex]);
    }
    return most;
}

DisplayList BuildDisplayList(const TJwwData& drawing, const BuildOptions& options) {
    DisplayList list;
    Builder(drawing, options, list).Run();
    return list;
}

}  // namespace render
