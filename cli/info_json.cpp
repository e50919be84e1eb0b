/*
 * Writes a loaded drawing as members of a JSON object: header, header tables, counts, image list
 * and, on request, entities and blocks. Header and table rows share one description,
 * header_blocks::Walk, which JsonFields filters by memory address so that each record picks out
 * its own fields. Entities and blocks are listed by hand through the FIELD and TEXT macros, which
 * need a JsonWriter named w and a record named r in scope. The functions write into an object or
 * array that is already open, so the order of calls is the order of the output.
 */
#include "cli/info_json.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/sjis.h"
#include "drawing/header_blocks.h"
#include "drawing/jwwtype.h"

// Every member is written under its own name; the macros keep name and member
// from drifting apart. R is the record being written.
#define FIELD(name) w.Field(#name, r.name)
// For members holding Shift_JIS text, which FIELD would pass on unconverted. The do/while makes
// key and value one statement, so the two stay together under an if.
#define TEXT(name)                  \
    do {                            \
        w.Key(#name);               \
        WriteSjisString(w, r.name); \
    } while (0)

// The cast to unsigned char matters: where char is signed, a byte such as 0x83 is negative and
// would pass as below 0x80. An empty string counts as ASCII.
void WriteSjisString(JsonWriter& w, std::string_view sjis) {
    // Plain ASCII reads the same in code page 932 and UTF-8: skip the converter
    // for the common case of names and numbers.
    const bool ascii =
        std::all_of(sjis.begin(), sjis.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        w.String(sjis);
    else
        w.String(SjisToUtf8Lossy(sjis));
}

// The key is written either way, with null when there is no failure, so a reader of the JSON can
// count on it.
void WriteLoadFailureJson(JsonWriter& w, const std::optional<TJwwLoadFailure>& failure) {
    w.Key("loadFailure");
    if (!failure) {
        w.Null();
        return;
    }
    w.BeginObject();
    w.Field("offset", failure->Offset);
    w.StringField("what", failure->What);
    w.StringField("reason", failure->Reason);
    w.EndObject();
}

// The offset is given in decimal and hexadecimal: 4660 reads "read stopped at offset 4660
// (0x1234)", followed by what was being read and the reason.
std::string LoadFailureText(const std::optional<TJwwLoadFailure>& failure) {
    if (!failure) return "read with errors";
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(failure->Offset));
    return "read stopped at offset " + std::to_string(failure->Offset) + " (" + hex + "): " + failure->What + " (" +
           failure->Reason + ")";
}

namespace {

// Number of leading elements of Items to write: Count, bounded by the array.
template <class T>
std::size_t Bounded(const std::vector<T>& items, int32_t count) {
    // The sign is tested before the cast, which would turn -1 into a huge count. With 5 items, a
    // count of 3 gives 3, 9 gives 5 and -1 gives 0.
    return count <= 0 ? 0 : std::min(items.size(), static_cast<std::size_t>(count));
}

// Writes the fields of one record (the header, or one table row) as the
// header's description lists them, in file order. The walk takes in every
// field of every version; fields of other records are passed over.
class JsonFields {
public:
    // Only the address range of the record is kept, so the record must stay where it is while the
    // walk runs.
    JsonFields(JsonWriter& w, const void* record, std::size_t size)
        : w_(w), begin_(reinterpret_cast<std::uintptr_t>(record)), end_(begin_ + size) {}

    // The largest possible value, so that a test for "version N or later" holds whatever N is.
    int32_t Version() const { return INT32_MAX; }
    bool Readable() const { return true; }
    template <class Body>
    void Block(const char*, Body b) {
        // The name is dropped and the body runs on this same object, so grouping in the
        // description adds no nesting to the JSON.
        b(*this);
    }
    template <class Body>
    void Values(const char*, Body b) {
        b(*this);
    }

    template <class T>
    const T& Row(const std::vector<T>& table, std::size_t i) {
        static const T kZeroRow{};
        return i < table.size() ? table[i] : kZeroRow;
    }
    template <class T, class... Written>
    void Field(const T& v, const char* name, Written&&...) {
        // The further arguments are ignored: the JSON shows the member as it is held in memory.
        if (Mine(&v)) w_.Field(name, v);
    }
    // A header array is written whole, where its first element comes.
    template <class A>
    void Element(const A& array, std::size_t i, const char* name) {
        // An array and its first element share an address, so testing the array is enough; later
        // indexes are passed over to avoid repeating the key.
        if (i == 0 && Mine(&array)) w_.Field(name, array);
    }
    template <class Written>
    void Split(const int32_t& low, const int32_t& high, const char* lowName, const char* highName, Written&&) {
        // One test on low decides for both values, so the two must be members of the same record.
        if (!Mine(&low)) return;
        w_.Field(lowName, low);
        w_.Field(highName, high);
    }
    void Chars(const std::string& text, std::size_t, const char* name) { String(text, name, {}); }
    void Reserved(std::size_t) {}
    template <class... Written>
    void String(const std::string& text, const char* name, header_blocks::StringKind, Written&&...) {
        // This is the address of the string object inside the record, not of its characters, which
        // may lie elsewhere on the heap.
        if (!Mine(&text)) return;
        w_.Key(name);
        WriteSjisString(w_, text);
    }

private:
    // Compared as integers, since ordering pointers to unrelated objects has no specified result.
    // The end is exclusive: a 40-byte row at 1000 takes 1000 to 1039, and 1040 already belongs to
    // the next row of the vector.
    bool Mine(const void* Field) const {
        const auto at = reinterpret_cast<std::uintptr_t>(Field);
        return at >= begin_ && at < end_;
    }

    JsonWriter& w_;
    std::uintptr_t begin_, end_;
};

// The record must be the drawing's own, not a copy: the walk hands out the drawing's members, and
// a copy's address range would match none of them. Each call makes a full walk, so a table of 16
// rows is walked 16 times.
template <class TRecord>
void WriteRecordFields(JsonWriter& w, const TJwwData& drawing, const TRecord& record) {
    JsonFields fields(w, &record, sizeof record);
    header_blocks::Walk(fields, drawing);
}

void WriteHeader(JsonWriter& w, const TJwwData& drawing) {
    const TEntJwwHeader& r = drawing.Header;
    w.Key("Header");
    w.BeginObject();
    WriteRecordFields(w, drawing, r);
    // Stored in the entity section, after the header.
    FIELD(EntityCount);
    FIELD(BlockDefFileCount);
    w.EndObject();
}

// ---- header tables -------------------------------------------------------------

template <class T>
void WriteTable(JsonWriter& w, const TJwwData& drawing, std::string_view name, const std::vector<T>& table) {
    w.Key(name);
    w.BeginArray();
    // Taken by reference for the address test in JsonFields; by value, each row would come out as
    // an empty object.
    for (const T& r : table) {
        w.BeginObject();
        WriteRecordFields(w, drawing, r);
        w.EndObject();
    }
    w.EndArray();
}

// ---- entity records ------------------------------------------------------------

void WriteAttr(JsonWriter& w, const TEntJwwAttr& r) {
    // Attributes go into an object of their own, so their names cannot clash with the members of
    // the entity around them.
    w.Key("Attr");
    w.BeginObject();
    FIELD(Group);
    FIELD(PenStyle);
    FIELD(PenColor);
    FIELD(PenWidth);
    FIELD(Layer);
    FIELD(LayerGroup);
    FIELD(Flags);
    w.EndObject();
}

// The WriteFields overloads write members only; the caller opens and closes the object. That lets
// the same overload serve an entity in a list and a record nested in a dimension.
void WriteFields(JsonWriter& w, const TEntJwwLine& r) {
    WriteAttr(w, r.Attr);
    FIELD(StartX);
    FIELD(StartY);
    FIELD(EndX);
    FIELD(EndY);
}

void WriteFields(JsonWriter& w, const TEntJwwArc& r) {
    WriteAttr(w, r.Attr);
    FIELD(CenterX);
    FIELD(CenterY);
    FIELD(Radius);
    FIELD(StartAngle);
    FIELD(ArcAngle);
    FIELD(TiltAngle);
    FIELD(Flatness);
    FIELD(FullCircle);
}

void WriteFields(JsonWriter& w, const TEntJwwPoint& r) {
    WriteAttr(w, r.Attr);
    FIELD(X);
    FIELD(Y);
    FIELD(Temporary);
    FIELD(Code);
    FIELD(Angle);
    FIELD(Scale);
}

void WriteFields(JsonWriter& w, const TEntJwwText& r) {
    WriteAttr(w, r.Attr);
    FIELD(StartX);
    FIELD(StartY);
    FIELD(EndX);
    FIELD(EndY);
    FIELD(TextKind);
    FIELD(SizeX);
    FIELD(SizeY);
    FIELD(Spacing);
    FIELD(Angle);
    TEXT(FontName);
    TEXT(Text);
}

// A record nested in another, as {fields}.
template <class T>
void WriteNested(JsonWriter& w, std::string_view name, const T& r) {
    // The overloads for nested records stand above this template because ordinary name lookup sees
    // only what is declared before it.
    w.Key(name);
    w.BeginObject();
    WriteFields(w, r);
    w.EndObject();
}

void WriteFields(JsonWriter& w, const TEntJwwDimension& r) {
    WriteAttr(w, r.Attr);
    // Each nested part goes through the overload for its type and so carries an Attr object of its
    // own besides the dimension's.
    WriteNested(w, "Line", r.Line);
    WriteNested(w, "Label", r.Label);
    FIELD(ExtFlag);
    WriteNested(w, "ExtLine1", r.ExtLine1);
    WriteNested(w, "ExtLine2", r.ExtLine2);
    WriteNested(w, "ExtPoint1", r.ExtPoint1);
    WriteNested(w, "ExtPoint2", r.ExtPoint2);
    WriteNested(w, "ExtPoint3", r.ExtPoint3);
    WriteNested(w, "ExtPoint4", r.ExtPoint4);
}

void WriteFields(JsonWriter& w, const TEntJwwSolid& r) {
    WriteAttr(w, r.Attr);
    FIELD(X1);
    FIELD(Y1);
    FIELD(X2);
    FIELD(Y2);
    FIELD(X3);
    FIELD(Y3);
    FIELD(X4);
    FIELD(Y4);
    FIELD(Color);
}

void WriteFields(JsonWriter& w, const TEntJwwBlockInsert& r) {
    WriteAttr(w, r.Attr);
    FIELD(X);
    FIELD(Y);
    FIELD(ScaleX);
    FIELD(ScaleY);
    FIELD(Angle);
    FIELD(BlockNumber);
}

// Writes entry R of Items as an entity object; nothing when Index is outside the array.
template <class T>
void WriteEntity(JsonWriter& w, const TEntJwwOrderItem& r, const std::vector<T>& items) {
    // Checked before the object is opened, so a broken entry leaves no empty object behind. The
    // negative test comes first because the cast would wrap.
    if (r.Index < 0 || static_cast<std::size_t>(r.Index) >= items.size()) return;
    w.BeginObject();
    FIELD(Kind);
    FIELD(Index);
    // Kind and Index come from the order entry, the rest from the item it points to: a line entry
    // with Index 2 continues with the fields of Lines[2].
    WriteFields(w, items[static_cast<std::size_t>(r.Index)]);
    w.EndObject();
}

// The entities of one list in file order; unfilled or broken order entries are left out.
void WriteEntities(JsonWriter& w, const TEntJwwEntityList& list) {
    w.Key("entities");
    w.BeginArray();
    for (const TEntJwwOrderItem& item : list.EntityOrder) {
        // Index counts within the array that Kind selects, so index 0 of a line and index 0 of an
        // arc are different entities. A new kind needs a case here and a WriteFields overload, or
        // it is silently left out.
        switch (item.Kind) {
            case KindLine: WriteEntity(w, item, list.Lines); break;
            case KindArc: WriteEntity(w, item, list.Arcs); break;
            case KindPoint: WriteEntity(w, item, list.Points); break;
            case KindText: WriteEntity(w, item, list.Texts); break;
            case KindDimension: WriteEntity(w, item, list.Dimensions); break;
            case KindSolid: WriteEntity(w, item, list.Solids); break;
            case KindBlockInsert: WriteEntity(w, item, list.BlockInserts); break;
            default: break;
        }
    }
    w.EndArray();
}

// ---- blocks --------------------------------------------------------------------

void WriteBlockDefs(JsonWriter& w, const TJwwData& drawing) {
    w.Key("BlockDefs");
    w.BeginArray();
    // The stored count and the array size may differ; the smaller one sets the limit, which keeps
    // the index below in range.
    const std::size_t count = Bounded(drawing.BlockDefs, drawing.BlockDefCount);
    for (std::size_t i = 0; i < count; ++i) {
        const TEntJwwBlockDef& r = drawing.BlockDefs[i];
        w.BeginObject();
        WriteAttr(w, r.Attr);
        FIELD(Number);
        FIELD(Referenced);
        FIELD(TimeStamp);
        TEXT(Name);
        FIELD(ItemCount);
        FIELD(InUse);
        FIELD(OutputNumber);
        // The definition is itself an entity list, so its order entries index its own arrays, not
        // the drawing's.
        WriteEntities(w, r);
        w.EndObject();
    }
    w.EndArray();
}

void WriteBlockTree(JsonWriter& w, const TJwwData& drawing) {
    w.Key("BlockTree");
    w.BeginArray();
    // The tree is written as a flat array in stored order, not as nested objects; Depth and Parent
    // are given as they stand.
    const std::size_t count = Bounded(drawing.BlockTree, drawing.BlockTreeCount);
    for (std::size_t i = 0; i < count; ++i) {
        const TEntJwwBlockTree& r = drawing.BlockTree[i];
        w.BeginObject();
        WriteAttr(w, r.Attr);
        FIELD(Depth);
        FIELD(Parent);
        FIELD(BlockNumber);
        FIELD(DefIndex);
        TEXT(Name);
        FIELD(OriginX);
        FIELD(OriginY);
        FIELD(M11);
        FIELD(M12);
        FIELD(M21);
        FIELD(M22);
        w.EndObject();
    }
    w.EndArray();
}

void WriteBoundImages(JsonWriter& w, const TJwwImages& images) {
    w.Key("BoundImages");
    w.BeginArray();
    // Only name and size are listed; the image data itself is not written.
    for (const TBindImageType& r : images.Entries) {
        w.BeginObject();
        TEXT(Name);
        FIELD(Size);
        w.EndObject();
    }
    w.EndArray();
}

}  // namespace

// Opens no object of its own: the caller must have one open and close it afterwards.
void WriteDrawingJson(JsonWriter& w, const TJwwData& drawing, bool entities) {
    WriteHeader(w, drawing);
    WriteTable(w, drawing, "LayerGroups", drawing.LayerGroups);
    WriteTable(w, drawing, "Layers", drawing.Layers);
    WriteTable(w, drawing, "Pens", drawing.Pens);
    WriteTable(w, drawing, "LineTypes", drawing.LineTypes);
    WriteTable(w, drawing, "RandomLines", drawing.RandomLines);
    WriteTable(w, drawing, "DoubleLineTypes", drawing.DoubleLineTypes);
    WriteTable(w, drawing, "ColorsEx", drawing.ColorsEx);
    WriteTable(w, drawing, "LineTypesEx", drawing.LineTypesEx);
    WriteTable(w, drawing, "TextKinds", drawing.TextKinds);

    // The drawing under the name that FIELD expects.
    const TJwwData& r = drawing;
    FIELD(LineCount);
    FIELD(ArcCount);
    FIELD(PointCount);
    FIELD(TextCount);
    FIELD(DimensionCount);
    FIELD(SolidCount);
    FIELD(BlockInsertCount);
    FIELD(BlockDefCount);
    FIELD(BlockTreeCount);
    FIELD(UsedBlockDefCount);

    WriteBoundImages(w, drawing.Images);

    // Without entities the three keys are absent rather than empty arrays, while the counts above
    // are still written.
    if (entities) {
        // The drawing is passed as an entity list too, giving its top-level entities; those inside
        // blocks follow under BlockDefs.
        WriteEntities(w, drawing);
        WriteBlockDefs(w, drawing);
        WriteBlockTree(w, drawing);
    }
}
