// The entity section as written: entity list, block definitions in use and,
// from version 700, the images.
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "common/number_text.h"
#include "common/text_filters.h"
#include "drawing/entity_classes.h"
#include "drawing/jwwstream.h"
#include "drawing/jwwunit.h"

namespace {

// Below this version the pen width is left out of the attributes, so a record cannot go out as one
// packed image and WriteFixed has to split it.
constexpr int32_t kPenWidthVersion = 351;
constexpr int32_t kExtendedVersion = 420;
constexpr int32_t kImageVersion = 700;

// Rules for the common attributes, by what the attributes belong to.
enum AttributeRule {
    RuleLine = 1,
    RuleArc = 2,
    RulePoint = 3,
    RuleText = 4,
    RuleDimension = 5,
    RuleSolid = 6,
    RuleBlockInsert = 7,
    RuleBlockDef = 8,
};

// Extended line types 31..45 and colours 101..116 in formats without them.
constexpr uint8_t kBasicLineType[15] = {1, 4, 3, 6, 8, 8, 2, 5, 7, 6, 6, 8, 8, 17, 17};
constexpr uint16_t kBasicColor[16] = {2, 8, 3, 6, 4, 5, 1, 2, 5, 8, 4, 3, 6, 5, 2, 2};

bool In(unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; }

// Works on a copy, so the drawing keeps its own values. Old versions first get extended styles and
// colours mapped to basic ones, then the range checks replace whatever is still out of range. The
// mapping has to come first because the range checks accept extended values whatever the version.
TEntJwwAttr CheckedAttr(TEntJwwAttr a, int rule, int32_t version) {
    const bool lineLike = rule == RuleLine || rule == RuleArc;
    if (version < kExtendedVersion) {
        if (lineLike) {
            // Style 31 takes entry 0 and becomes 1, style 45 takes entry 14 and becomes 17; 46 to
            // 62 have no counterpart and become 0.
            if (In(a.PenStyle, 31, 45))
                a.PenStyle = kBasicLineType[a.PenStyle - 31];
            else if (In(a.PenStyle, 46, 62))
                a.PenStyle = 0;
        }
        if (rule >= RuleLine && rule <= RuleSolid) {
            if (In(a.PenColor, 101, 116))
                a.PenColor = kBasicColor[a.PenColor - 101];
            else if (In(a.PenColor, 117, 356))
                a.PenColor = 0;
        }
    }
    if (lineLike) {
        if (!In(a.PenStyle, 1, 9) && !In(a.PenStyle, 11, 19) && !In(a.PenStyle, 31, 62)) a.PenStyle = 0;
    } else if (rule == RulePoint) {
        // Style 100 must survive the check, since WriteRecord for points appends code, angle and
        // scale only when it sees it.
        if (a.PenStyle != 1 && a.PenStyle != 100) a.PenStyle = 1;
    } else if (rule == RuleText) {
        if (!In(a.PenStyle, 1, 9)) a.PenStyle = 1;
    }
    if (rule >= RuleLine && rule <= RuleDimension) {
        if (!In(a.PenColor, 1, 9) && !In(a.PenColor, 101, 356)) a.PenColor = 0;
    } else if (rule == RuleSolid) {
        // Solids may also have colour 10, which makes WriteRecord append the solid's own Color
        // value.
        if (!In(a.PenColor, 1, 10) && !In(a.PenColor, 101, 356)) a.PenColor = 0;
    }
    if (a.Layer > 15) a.Layer = 0;
    if (a.LayerGroup > 15) a.LayerGroup = 0;
    if (a.PenWidth > 30000) a.PenWidth = 0;
    return a;
}

// Writes one section in a single pass. Entities and block definitions share one running object
// number and one table of classes already written, so the order of the writes decides the numbers
// in the file. An instance is good for one Write call.
class SectionWriter {
public:
    SectionWriter(TJwwData& drawing, TJwwStream& file, int32_t version) : d_(drawing), f_(file), version_(version) {
        // try_emplace keeps the first definition when a number occurs twice. The map holds array
        // positions, so BlockDefs must not change while this object is in use.
        for (size_t i = 0; i < d_.BlockDefs.size(); ++i)
            firstDef_.try_emplace(d_.BlockDefs[i].Number, static_cast<int32_t>(i));
    }

    void Write() {
        WriteList(d_, d_.EntityOrder.size());
        uint32_t used = 0;
        for (const auto& def : d_.BlockDefs) used += def.InUse ? 1 : 0;
        // Counts just the definitions in use, the same test the loop below applies, so count and
        // definitions agree.
        WriteCount(used);
        for (const auto& def : d_.BlockDefs)
            if (def.InUse) WriteBlockDef(def);
        if (version_ >= kImageVersion) d_.WriteBoundImages(f_);
    }

private:
    // By value: record fields are packed, and a reference to one would be misaligned.
    template <class T>
    void Put(T v) {
        f_.WriteValue(v);
    }

    void WriteCount(uint32_t count) {
        // A count equal to kLongCount must take the long form too, because that value in the short
        // field marks that the full count follows.
        if (count < kLongCount) {
            Put(static_cast<uint16_t>(count));
        } else {
            Put(kLongCount);
            Put(count);
        }
    }

    void WriteClassRef(uint32_t classIndex) {
        if (classIndex < kLongClassTag) {
            Put(static_cast<uint16_t>(kShortClassBase + classIndex));
        } else {
            Put(kLongClassTag);
            Put(kLongClassFlag + classIndex);
        }
    }

    void WriteTag(int cls) {
        if (classIndex_[cls] != 0) {
            WriteClassRef(classIndex_[cls]);
            return;
        }
        const auto name = kClassNames[cls];
        Put(kNewClassTag);
        Put(static_cast<uint16_t>(version_ & 0xFFFF));
        Put(static_cast<uint16_t>(name.size()));
        f_.Write(name.data(), name.size());
        // The class uses up an object number of its own, before the object it introduces gets one.
        classIndex_[cls] = objectIndex_++;
    }

    // Writes the attributes after the checks; returns what was written.
    TEntJwwAttr WriteEntityBase(int rule, const TEntJwwAttr& attr) {
        const TEntJwwAttr a = CheckedAttr(attr, rule, version_);
        Put(a.Group);
        Put(a.PenStyle);
        Put(a.PenColor);
        if (version_ >= kPenWidthVersion) Put(a.PenWidth);
        Put(a.Layer);
        Put(a.LayerGroup);
        Put(a.Flags);
        return a;
    }

    // Attributes, then the rest of the record's fixed part as it stands.
    template <class R>
    TEntJwwAttr WriteFixed(int rule, const R& r, size_t fileSize) {
        // Raw copying needs a trivially copyable record, and the attributes must sit at offset 0
        // because both paths below treat the first bytes as the attributes.
        static_assert(std::is_trivially_copyable_v<R> && offsetof(R, Attr) == 0);
        if (version_ < kPenWidthVersion) {
            const auto a = WriteEntityBase(rule, r.Attr);
            f_.Write(reinterpret_cast<const char*>(&r) + sizeof(TEntJwwAttr), fileSize - sizeof(TEntJwwAttr));
            return a;
        }
        // The fixed part is the record's packed image: written in one piece
        // with its attributes checked, not field by field.
        char image[sizeof(R)];
        std::memcpy(image, &r, fileSize);
        const TEntJwwAttr a = CheckedAttr(r.Attr, rule, version_);
        // Overwrites the copied attributes with the checked ones; the record itself stays
        // unchanged.
        std::memcpy(image, &a, sizeof a);
        f_.Write(image, fileSize);
        return a;
    }

    void WriteRecord(const TEntJwwLine& r) { WriteFixed(RuleLine, r, kLineFileSize); }
    void WriteRecord(const TEntJwwArc& r) { WriteFixed(RuleArc, r, kArcFileSize); }
    void WriteRecord(const TEntJwwPoint& r) {
        if (WriteFixed(RulePoint, r, kPointFileSize).PenStyle == 100) {
            Put(r.Code);
            Put(r.Angle);
            Put(r.Scale);
        }
    }
    void WriteRecord(const TEntJwwText& r) {
        // Only the fixed base part can be copied as bytes; the two strings follow it one by one.
        WriteFixed(RuleText, static_cast<const TEntJwwTextFixed&>(r), kTextFixedFileSize);
        d_.WriteCleanString(f_, r.FontName);
        d_.WriteCleanString(f_, r.Text);
    }
    void WriteRecord(const TEntJwwDimension& r) {
        WriteEntityBase(RuleDimension, r.Attr);
        // The parts of a dimension are written without class tags and take no object numbers; only
        // the dimension as a whole is counted, by WriteEntry.
        WriteRecord(r.Line);
        WriteRecord(r.Label);
        if (version_ < kExtendedVersion) return;
        Put(r.ExtFlag);
        WriteRecord(r.ExtLine1);
        WriteRecord(r.ExtLine2);
        WriteRecord(r.ExtPoint1);
        WriteRecord(r.ExtPoint2);
        WriteRecord(r.ExtPoint3);
        WriteRecord(r.ExtPoint4);
    }
    void WriteRecord(const TEntJwwSolid& r) {
        if (WriteFixed(RuleSolid, r, kSolidFileSize).PenColor == 10) Put(r.Color);
    }
    void WriteRecord(const TEntJwwBlockInsert& r) {
        // The block number is held back from the raw image and written separately, since the file
        // needs the mapped number.
        WriteFixed(RuleBlockInsert, r, kBlockInsertFileSize - sizeof(r.BlockNumber));
        Put(MapBlockNumber(r.BlockNumber));
    }

    // The number under which a block is written: definitions in use are
    // numbered 0, 1, ... in array order.
    uint32_t MapBlockNumber(uint32_t number) const {
        const auto found = firstDef_.find(number);
        // A number without a definition is written as 0, while one whose definition is not in use
        // is written unchanged.
        if (found == firstDef_.end()) return 0;
        const auto& def = d_.BlockDefs[found->second];
        return def.InUse ? static_cast<uint32_t>(def.OutputNumber) : number;
    }

    template <class R>
    static const R* Element(const std::vector<R>& array, int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < array.size() ? &array[index] : nullptr;
    }

    // Writes the element an order entry names; false for an entry that names
    // none (it writes nothing and takes no object number).
    bool WriteEntry(const TEntJwwEntityList& list, const TEntJwwOrderItem& item, bool dryRun) {
        auto one = [&](const auto* element) {
            if (!element) return false;
            if (!dryRun) {
                WriteTag(item.Kind);
                WriteRecord(*element);
                ++objectIndex_;
            }
            return true;
        };
        switch (item.Kind) {
            case KindLine: return one(Element(list.Lines, item.Index));
            case KindArc: return one(Element(list.Arcs, item.Index));
            case KindPoint: return one(Element(list.Points, item.Index));
            case KindText: return one(Element(list.Texts, item.Index));
            case KindDimension: return one(Element(list.Dimensions, item.Index));
            case KindSolid: return one(Element(list.Solids, item.Index));
            case KindBlockInsert: return one(Element(list.BlockInserts, item.Index));
            default: return false;
        }
    }

    // The count written is the number of objects that follow, so the count
    // and the objects always agree.
    uint32_t CountEntries(const TEntJwwEntityList& list, size_t entries) {
        uint32_t count = 0;
        // Each true adds 1. The caller must keep entries within EntityOrder, as the index is not
        // checked here.
        for (size_t i = 0; i < entries; ++i) count += WriteEntry(list, list.EntityOrder[i], true);
        return count;
    }

    void WriteEntries(const TEntJwwEntityList& list, size_t entries) {
        for (size_t i = 0; i < entries; ++i) WriteEntry(list, list.EntityOrder[i], false);
    }

    void WriteList(const TEntJwwEntityList& list, size_t entries) {
        WriteCount(CountEntries(list, entries));
        WriteEntries(list, entries);
    }

    void WriteBlockDef(const TEntJwwBlockDef& def) {
        WriteTag(kBlockDefClass);
        WriteEntityBase(RuleBlockDef, def.Attr);
        Put(MapBlockNumber(def.Number));
        Put(def.Referenced);
        Put(def.TimeStamp);
        d_.WriteCleanString(f_, def.Name);
        // Entries beyond the stored count are not part of the definition.
        const size_t entries =
            std::min<size_t>(def.EntityOrder.size(), static_cast<size_t>(std::max(0, def.ItemCount)));
        // With 10 order entries, an ItemCount of 12 gives 10 entries and one of -1 gives none.
        WriteCount(CountEntries(def, entries));
        // The definition must take its number before its entries are written, because their tags
        // and objects continue the same numbering.
        ++objectIndex_;
        WriteEntries(def, entries);
    }

    TJwwData& d_;
    TJwwStream& f_;
    const int32_t version_;
    // Starts at 1 so that 0 in classIndex_ can mean a class not yet written.
    uint32_t objectIndex_ = 1;
    std::array<uint32_t, 9> classIndex_{};  // 0: class not written yet
    std::unordered_map<uint32_t, int32_t> firstDef_;
};

}  // namespace

// A fresh writer for each call restarts the object numbers and the class table.
void TJwwData::WriteEntitySection(TJwwStream& File, int32_t Version) { SectionWriter(*this, File, Version).Write(); }
