// The entity section as read: the object stream with its class tags and
// object numbering, the entity records, the block definitions and the images.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "common/number_text.h"
#include "common/replace_file.h"
#include "common/text_filters.h"
#include "drawing/entity_classes.h"
#include "drawing/jwwstream.h"
#include "drawing/jwwunit.h"

namespace {

// What a failure inside a record of each kind is reported as.
constexpr const char* kRecordNames[] = {"record",      "line record",      "arc record",   "point record",
                                        "text record", "dimension record", "solid record", "placed block record"};

constexpr int32_t kPenWidthVersion = 351;
constexpr int32_t kDimensionExtVersion = 420;
constexpr int32_t kImageVersion = 700;
// The smallest object a list can hold: a short tag and a point without
// PenWidth. Used to bound what a stored count may make us reserve.
constexpr uint64_t kMinObjectBytes = 2 + kPointFileSize - 2;
// A block definition: a short tag, its fixed part, an empty name and count.
constexpr uint64_t kMinBlockDefBytes = 2 + 25 + 1 + 2;
// An image entry: an empty name and its size.
constexpr uint64_t kMinImageBytes = 1 + 4;

// Reads a record's fixed part. Before PenWidth existed the file form is the
// record without those two bytes, which stay 0.
template <class R>
void ReadFixed(TJwwStream& file, int32_t version, R& record, size_t fileSize) {
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    if (version >= kPenWidthVersion) {
        file.Read(bytes, fileSize);
        return;
    }
    constexpr size_t kBefore = offsetof(TEntJwwAttr, PenWidth);
    constexpr size_t kWidth = sizeof(TEntJwwAttr::PenWidth);
    unsigned char buffer[kTextFixedFileSize];
    file.Read(buffer, fileSize - kWidth);
    std::memcpy(bytes, buffer, kBefore);
    std::memset(bytes + kBefore, 0, kWidth);
    std::memcpy(bytes + kBefore + kWidth, buffer + kBefore, fileSize - kBefore - kWidth);
}

class SectionReader {
public:
    SectionReader(TJwwData& drawing, TJwwStream& file, bool keepExistingImageFiles)
        : d_(drawing), f_(file), version_(drawing.Header.Version), keepExisting_(keepExistingImageFiles) {
        classIndex_.fill(kUnset);
    }

    void Read() {
        ReadList(d_, d_.Header.EntityCount);
        ReadBlockDefs();
        if (version_ >= kImageVersion) ReadImages();
    }

private:
    static constexpr int64_t kUnset = -1;

    uint32_t ReadCount(const char* what) {
        TJwwStream::Reading reading(f_, what);
        const auto shortCount = f_.ReadValue<uint16_t>();
        return shortCount == kLongCount ? f_.ReadValue<uint32_t>() : shortCount;
    }

    // Reads a new-class tag's schema and name; returns the name.
    std::string_view ReadClassName() {
        f_.ReadValue<uint16_t>();  // schema number, not used
        const auto length = f_.ReadValue<uint16_t>();
        if (length > kMaxClassNameLength)
            f_.Fail("class name of " + std::to_string(length) + " bytes, longer than 2048");
        f_.Read(className_, length);
        return {className_, length};
    }

    // Reads one tag and returns the kind it names, or KindNone.
    int ReadTag() {
        TJwwStream::Reading reading(f_, "object tag");
        const auto tag = f_.ReadValue<uint16_t>();
        int64_t classIndex;
        if (tag == kNewClassTag) {
            const auto name = ReadClassName();
            int kind = KindNone;
            for (int k = KindLine; k <= KindBlockInsert; ++k) {
                if (name == kClassNames[k]) {
                    classIndex_[k] = objectIndex_;
                    kind = k;
                }
            }
            ++objectIndex_;
            return kind;
        }
        if (tag == kLongClassTag) {
            classIndex = f_.ReadValue<uint32_t>() & ~kLongClassFlag;
        } else {
            classIndex = int64_t{tag} - kShortClassBase;
        }
        for (int k = KindLine; k <= KindBlockInsert; ++k)
            if (classIndex_[k] == classIndex) return k;
        return KindNone;
    }

    void ReadAttrRecord(TEntJwwLine& r) { ReadFixed(f_, version_, r, kLineFileSize); }
    void ReadAttrRecord(TEntJwwArc& r) { ReadFixed(f_, version_, r, kArcFileSize); }
    void ReadAttrRecord(TEntJwwBlockInsert& r) { ReadFixed(f_, version_, r, kBlockInsertFileSize); }
    void ReadAttrRecord(TEntJwwPoint& r) {
        ReadFixed(f_, version_, r, kPointFileSize);
        if (r.Attr.PenStyle == 100) {
            r.Code = f_.ReadValue<uint32_t>();
            r.Angle = f_.ReadValue<double>();
            r.Scale = f_.ReadValue<double>();
        } else {
            r.Code = 0;
            r.Angle = 0.0;
            r.Scale = 0.0;
        }
    }
    void ReadAttrRecord(TEntJwwSolid& r) {
        ReadFixed(f_, version_, r, kSolidFileSize);
        r.Color = r.Attr.PenColor == 10 ? f_.ReadValue<uint32_t>() : 0;
    }
    void ReadAttrRecord(TEntJwwText& r) {
        ReadFixed(f_, version_, static_cast<TEntJwwTextFixed&>(r), kTextFixedFileSize);
        r.FontName = d_.ReadString(f_);
        r.Text = d_.ReadString(f_);
        if (r.FontName.size() > kTextStringCapacity) r.FontName.resize(kTextStringCapacity);
        if (r.Text.size() > kTextStringCapacity) r.Text.resize(kTextStringCapacity);
    }
    void ReadAttrRecord(TEntJwwDimension& r) {
        d_.ReadEntityAttr(f_, r.Attr);
        ReadAttrRecord(r.Line);
        ReadAttrRecord(r.Label);
        if (version_ >= kDimensionExtVersion) {
            r.ExtFlag = f_.ReadValue<uint16_t>();
            ReadAttrRecord(r.ExtLine1);
            ReadAttrRecord(r.ExtLine2);
            ReadAttrRecord(r.ExtPoint1);
            ReadAttrRecord(r.ExtPoint2);
            ReadAttrRecord(r.ExtPoint3);
            ReadAttrRecord(r.ExtPoint4);
            return;
        }
        // Older files stop after the label: the extended part takes the
        // dimension's attributes and zero geometry.
        r.ExtFlag = 0;
        for (TEntJwwLine* line : {&r.ExtLine1, &r.ExtLine2}) {
            *line = TEntJwwLine{};
            TJwwData::CopyEntityAttr(r.Attr, line->Attr);
        }
        for (TEntJwwPoint* point : {&r.ExtPoint1, &r.ExtPoint2, &r.ExtPoint3, &r.ExtPoint4}) {
            *point = TEntJwwPoint{};
            TJwwData::CopyEntityAttr(r.Attr, point->Attr);
            point->Attr.PenStyle = 0;
        }
    }

    // Reads one record into a new element. A record the file cannot supply
    // (cut by its end, or a string longer than the rest of the file) is
    // dropped and ends the read: the bytes after a string that runs past the
    // end are not the next object.
    template <class R>
    void ReadElement(std::vector<R>& array, int32_t& count, TEntJwwEntityList& list, int kind) {
        R record{};
        {
            TJwwStream::Reading reading(f_, kRecordNames[kind]);
            ReadAttrRecord(record);
        }
        Grow(array);
        array.push_back(std::move(record));
        list.EntityOrder.push_back({kind, count});
        ++count;
    }

    // A full array grows to the share of the list its kind has had so far,
    // once enough records are read to tell: a drawing's lines are read
    // with an allocation or two where doubling copies them a dozen times,
    // each time into memory not touched before when many drawings are held.
    // The records still to come are bounded by the bytes left to read them.
    template <class R>
    void Grow(std::vector<R>& array) const {
        constexpr uint64_t kSample = 64;
        const uint64_t have = array.size();
        if (have < array.capacity() || listTaken_ < kSample) return;
        const uint64_t left = std::min<uint64_t>(listCount_ - listTaken_, f_.Remaining() / kMinObjectBytes);
        const uint64_t expected = have + (left * have + listTaken_ - 1) / listTaken_;
        array.reserve(std::max(expected + expected / 32 + 16, have + have / 2 + 16));
    }

    // What Grow took beyond a doubling's spare room is given back when a
    // kind came early and then stopped.
    template <class R>
    static void Trim(std::vector<R>& array) {
        if (array.capacity() > 2 * array.size() + 64) array.shrink_to_fit();
    }

    void ReadRecord(TEntJwwEntityList& list, int kind) {
        switch (kind) {
            case KindLine: ReadElement(list.Lines, list.LineCount, list, kind); break;
            case KindArc: ReadElement(list.Arcs, list.ArcCount, list, kind); break;
            case KindPoint: ReadElement(list.Points, list.PointCount, list, kind); break;
            case KindText: ReadElement(list.Texts, list.TextCount, list, kind); break;
            case KindDimension: ReadElement(list.Dimensions, list.DimensionCount, list, kind); break;
            case KindSolid: ReadElement(list.Solids, list.SolidCount, list, kind); break;
            case KindBlockInsert: ReadElement(list.BlockInserts, list.BlockInsertCount, list, kind); break;
            default: break;
        }
    }

    // Reads one entity list: its count, then that many objects.
    void ReadList(TEntJwwEntityList& list, int32_t& storedCount) {
        const uint32_t count = ReadCount("entity count");
        storedCount = static_cast<int32_t>(count);
        ReadListBody(list, count);
    }

    void ReadBlockDefs() {
        d_.Header.BlockDefFileCount = 0;
        d_.BlockDefCount = 0;
        const uint32_t count = ReadCount("block definition count");
        if (count == 0) return;
        d_.Header.BlockDefFileCount = static_cast<int32_t>(count);
        d_.BlockDefs.reserve(std::min<uint64_t>(count, f_.Remaining() / kMinBlockDefBytes));
        // BlockDefs holds only definitions actually read, also when the file
        // ends inside the list.
        struct CountKeeper {
            TJwwData& d;
            ~CountKeeper() { d.BlockDefCount = static_cast<int32_t>(d.BlockDefs.size()); }
        } keeper{d_};
        for (uint32_t k = 1; k <= count; ++k) {
            SkipBlockDefTag();
            TEntJwwBlockDef def;
            ReadBlockDefFixed(def, k);
            def.Name = d_.ReadString(f_);
            const uint32_t nested = ReadCount("nested entity count");
            def.ItemCount = static_cast<int32_t>(nested);
            ++objectIndex_;
            auto& stored = d_.BlockDefs.emplace_back(std::move(def));
            d_.BlockDefCount = static_cast<int32_t>(d_.BlockDefs.size());
            ReadListBody(stored, nested);
        }
    }

    // A definition's tag is read but not resolved: every element of the
    // list is taken to be a block definition.
    void SkipBlockDefTag() {
        TJwwStream::Reading reading(f_, "object tag");
        const auto tag = f_.ReadValue<uint16_t>();
        if (tag == kNewClassTag) {
            ReadClassName();
            ++objectIndex_;
        } else if (tag == kLongClassTag) {
            f_.ReadValue<uint32_t>();
        }
    }

    // The definition's attributes, number, reference flag and time stamp;
    // k is its 1-based place in the list.
    void ReadBlockDefFixed(TEntJwwBlockDef& def, uint32_t k) {
        TJwwStream::Reading reading(f_, "block definition");
        const size_t fixedSize = kAttrFileSize + 12;
        unsigned char fixed[kAttrFileSize + 12];
        if (version_ >= kPenWidthVersion) {
            f_.Read(fixed, fixedSize);
        } else {
            // Spread around the missing PenWidth, as for entities.
            constexpr size_t kBefore = offsetof(TEntJwwAttr, PenWidth);
            unsigned char shorter[kAttrFileSize + 10];
            f_.Read(shorter, sizeof shorter);
            std::memcpy(fixed, shorter, kBefore);
            std::memset(fixed + kBefore, 0, 2);
            std::memcpy(fixed + kBefore + 2, shorter + kBefore, sizeof shorter - kBefore);
        }
        std::memcpy(&def.Attr, fixed, kAttrFileSize);
        std::memcpy(&def.Number, fixed + kAttrFileSize, 4);
        std::memcpy(&def.Referenced, fixed + kAttrFileSize + 4, 4);
        std::memcpy(&def.TimeStamp, fixed + kAttrFileSize + 8, 4);
        if (static_cast<uint32_t>(def.TimeStamp) & 0x80000000u) {
            char extended[8];
            f_.Read(extended, sizeof extended);
            def.TimeStamp = static_cast<int32_t>(k);
        }
    }

    // Reads the objects of a list whose count was already read. The order
    // table holds one entry per record read, so it never grows beyond what
    // the file backs. Tags that name no known class are consumed and ignored.
    void ReadListBody(TEntJwwEntityList& list, uint32_t count) {
        list.EntityOrder.reserve(std::min<uint64_t>(count, f_.Remaining() / kMinObjectBytes));
        listCount_ = count;
        listTaken_ = 0;
        while (listTaken_ < count) {
            const int kind = ReadTag();
            if (kind == KindNone) continue;
            ReadRecord(list, kind);
            ++listTaken_;
            ++objectIndex_;
        }
        Trim(list.Lines), Trim(list.Arcs), Trim(list.Points), Trim(list.Texts);
        Trim(list.Dimensions), Trim(list.Solids), Trim(list.BlockInserts);
    }

    void ReadImages();
    void CopyImage(TBindImageType& image);

    TJwwData& d_;
    TJwwStream& f_;
    const int32_t version_;
    const bool keepExisting_;  // never replace a file in the image folder
    uint32_t objectIndex_ = 1;
    uint64_t listCount_ = 0;  // objects the list being read says it holds
    uint64_t listTaken_ = 0;  // of them read so far
    std::array<int64_t, 8> classIndex_{};
    char className_[kMaxClassNameLength];
};

void SectionReader::ReadImages() {
    auto& images = d_.Images.Entries;
    images.clear();
    int32_t count;
    {
        TJwwStream::Reading reading(f_, "image count");
        count = f_.ReadValue<int32_t>();
    }
    if (count <= 0) return;
    images.reserve(std::min<uint64_t>(static_cast<uint64_t>(count), f_.Remaining() / kMinImageBytes));
    for (int32_t i = 0; i < count; ++i) {
        TBindImageType image;
        image.Name = d_.ReadString(f_);
        {
            TJwwStream::Reading reading(f_, "image size");
            image.Size = f_.ReadValue<int32_t>();
        }
        images.push_back(image);
        if (image.Name.empty() || image.Size <= 0) continue;
        CopyImage(images.back());
    }
}

// Copies one image's data into its file in the image folder, or reads past it
// when the name may not become a file. A file that cannot be written is
// removed and its data skipped. Data cut short by the end of the drawing is
// kept as far as it goes, and the read fails. With keepExisting_ a
// file already there is compared with the data instead of replaced.
void SectionReader::CopyImage(TBindImageType& image) {
    TJwwStream::Reading reading(f_, "image data");
    const auto path = d_.Images.FilePath(image.Name);
    std::unique_ptr<TJwwStream> out;
    std::unique_ptr<std::ifstream> existing;
    bool same = true;  // so far, the existing file holds the data
    if (!path.empty()) {
        // The folder is made for the first image that goes into it.
        std::error_code ignored;
        std::filesystem::create_directory(path.parent_path(), ignored);
        errno = 0;
        if (keepExisting_ && !CreateNewFile(path)) {
            if (errno == EEXIST) existing = std::make_unique<std::ifstream>(path, std::ios::binary);
        } else {
            try {
                out = std::make_unique<TJwwStream>(path, TJwwStream::Mode::Write);
            } catch (const EJwwIOError&) {}
        }
    }
    auto dropOutput = [&] {
        out->Abandon();
        out.reset();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    };
    char block[kImageBlockSize];
    uint64_t left = static_cast<uint32_t>(image.Size);
    bool cut = false;
    while (left > 0) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(left, sizeof block));
        const size_t got = f_.ReadSome(block, want);
        if (existing && same) {
            char held[kImageBlockSize];
            same = existing->read(held, static_cast<std::streamsize>(got)) && std::memcmp(held, block, got) == 0;
        }
        if (out) {
            try {
                out->Write(block, got);
            } catch (const EJwwIOError&) {
                dropOutput();
            }
        }
        left -= got;
        if (got < want) {
            cut = true;
            break;
        }
    }
    if (out) {
        try {
            out->Close();
        } catch (const EJwwIOError&) {
            dropOutput();
        }
    }
    if (existing) image.NameTaken = !(same && existing->peek() == std::char_traits<char>::eof());
    if (cut) {
        f_.Fail(std::to_string(image.Size) + " bytes stated, " +
                std::to_string(static_cast<uint32_t>(image.Size) - left) + " present");
    }
}

}  // namespace

void TJwwData::ReadEntityAttr(TJwwStream& File, TEntJwwAttr& Attr) {
    Attr = TEntJwwAttr{};
    ReadFixed(File, Header.Version, Attr, kAttrFileSize);
}

void TJwwData::CopyEntityAttr(const TEntJwwAttr& Source, TEntJwwAttr& Target) { Target = Source; }

void TJwwData::ReadEntitySection(TJwwStream& File, bool KeepExistingImageFiles) {
    SectionReader(*this, File, KeepExistingImageFiles).Read();
}
