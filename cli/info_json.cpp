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
#define FIELD(name) W.Field(#name, R.name)
#define TEXT(name)                  \
    do {                            \
        W.Key(#name);               \
        WriteSjisString(W, R.name); \
    } while (0)

void WriteSjisString(JsonWriter& W, std::string_view Sjis) {
    // Plain ASCII reads the same in code page 932 and UTF-8: skip the converter
    // for the common case of names and numbers.
    const bool Ascii =
        std::all_of(Sjis.begin(), Sjis.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
    if (Ascii)
        W.String(Sjis);
    else
        W.String(SjisToUtf8Lossy(Sjis));
}

void WriteLoadFailureJson(JsonWriter& W, const std::optional<TJwwLoadFailure>& Failure) {
    W.Key("loadFailure");
    if (!Failure) {
        W.Null();
        return;
    }
    W.BeginObject();
    W.Field("offset", Failure->Offset);
    W.StringField("what", Failure->What);
    W.StringField("reason", Failure->Reason);
    W.EndObject();
}

std::string LoadFailureText(const std::optional<TJwwLoadFailure>& Failure) {
    if (!Failure) return "read with errors";
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(Failure->Offset));
    return "read stopped at offset " + std::to_string(Failure->Offset) + " (" + hex + "): " + Failure->What + " (" +
           Failure->Reason + ")";
}

namespace {

// Number of leading elements of Items to write: Count, bounded by the array.
template <class T>
std::size_t Bounded(const std::vector<T>& Items, int32_t Count) {
    return Count <= 0 ? 0 : std::min(Items.size(), static_cast<std::size_t>(Count));
}

// Writes the fields of one record (the header, or one table row) as the
// header's description lists them, in file order. The walk takes in every
// field of every version; fields of other records are passed over.
class JsonFields {
public:
    JsonFields(JsonWriter& W, const void* Record, std::size_t Size)
        : W_(W), Begin_(reinterpret_cast<std::uintptr_t>(Record)), End_(Begin_ + Size) {}

    int32_t Version() const { return INT32_MAX; }
    bool Readable() const { return true; }
    template <class Body>
    void Block(const char*, Body B) {
        B(*this);
    }
    template <class Body>
    void Values(const char*, Body B) {
        B(*this);
    }

    template <class T>
    const T& Row(const std::vector<T>& Table, std::size_t I) {
        static const T kZeroRow{};
        return I < Table.size() ? Table[I] : kZeroRow;
    }
    template <class T, class... Written>
    void Field(const T& V, const char* Name, Written&&...) {
        if (Mine(&V)) W_.Field(Name, V);
    }
    // A header array is written whole, where its first element comes.
    template <class A>
    void Element(const A& Array, std::size_t I, const char* Name) {
        if (I == 0 && Mine(&Array)) W_.Field(Name, Array);
    }
    template <class Written>
    void Split(const int32_t& Low, const int32_t& High, const char* LowName, const char* HighName, Written&&) {
        if (!Mine(&Low)) return;
        W_.Field(LowName, Low);
        W_.Field(HighName, High);
    }
    void Chars(const std::string& Text, std::size_t, const char* Name) { String(Text, Name, {}); }
    void Reserved(std::size_t) {}
    template <class... Written>
    void String(const std::string& Text, const char* Name, header_blocks::StringKind, Written&&...) {
        if (!Mine(&Text)) return;
        W_.Key(Name);
        WriteSjisString(W_, Text);
    }

private:
    bool Mine(const void* Field) const {
        const auto At = reinterpret_cast<std::uintptr_t>(Field);
        return At >= Begin_ && At < End_;
    }

    JsonWriter& W_;
    std::uintptr_t Begin_, End_;
};

template <class R>
void WriteRecordFields(JsonWriter& W, const TJwwData& Drawing, const R& Record) {
    JsonFields Fields(W, &Record, sizeof Record);
    header_blocks::Walk(Fields, Drawing);
}

void WriteHeader(JsonWriter& W, const TJwwData& Drawing) {
    const TEntJwwHeader& R = Drawing.Header;
    W.Key("Header");
    W.BeginObject();
    WriteRecordFields(W, Drawing, R);
    // Stored in the entity section, after the header.
    FIELD(EntityCount);
    FIELD(BlockDefFileCount);
    W.EndObject();
}

// ---- header tables -------------------------------------------------------------

template <class T>
void WriteTable(JsonWriter& W, const TJwwData& Drawing, std::string_view Name, const std::vector<T>& Table) {
    W.Key(Name);
    W.BeginArray();
    for (const T& R : Table) {
        W.BeginObject();
        WriteRecordFields(W, Drawing, R);
        W.EndObject();
    }
    W.EndArray();
}

// ---- entity records ------------------------------------------------------------

void WriteAttr(JsonWriter& W, const TEntJwwAttr& R) {
    W.Key("Attr");
    W.BeginObject();
    FIELD(Group);
    FIELD(PenStyle);
    FIELD(PenColor);
    FIELD(PenWidth);
    FIELD(Layer);
    FIELD(LayerGroup);
    FIELD(Flags);
    W.EndObject();
}

void WriteFields(JsonWriter& W, const TEntJwwLine& R) {
    WriteAttr(W, R.Attr);
    FIELD(StartX);
    FIELD(StartY);
    FIELD(EndX);
    FIELD(EndY);
}

void WriteFields(JsonWriter& W, const TEntJwwArc& R) {
    WriteAttr(W, R.Attr);
    FIELD(CenterX);
    FIELD(CenterY);
    FIELD(Radius);
    FIELD(StartAngle);
    FIELD(ArcAngle);
    FIELD(TiltAngle);
    FIELD(Flatness);
    FIELD(FullCircle);
}

void WriteFields(JsonWriter& W, const TEntJwwPoint& R) {
    WriteAttr(W, R.Attr);
    FIELD(X);
    FIELD(Y);
    FIELD(Temporary);
    FIELD(Code);
    FIELD(Angle);
    FIELD(Scale);
}

void WriteFields(JsonWriter& W, const TEntJwwText& R) {
    WriteAttr(W, R.Attr);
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
void WriteNested(JsonWriter& W, std::string_view Name, const T& R) {
    W.Key(Name);
    W.BeginObject();
    WriteFields(W, R);
    W.EndObject();
}

void WriteFields(JsonWriter& W, const TEntJwwDimension& R) {
    WriteAttr(W, R.Attr);
    WriteNested(W, "Line", R.Line);
    WriteNested(W, "Label", R.Label);
    FIELD(ExtFlag);
    WriteNested(W, "ExtLine1", R.ExtLine1);
    WriteNested(W, "ExtLine2", R.ExtLine2);
    WriteNested(W, "ExtPoint1", R.ExtPoint1);
    WriteNested(W, "ExtPoint2", R.ExtPoint2);
    WriteNested(W, "ExtPoint3", R.ExtPoint3);
    WriteNested(W, "ExtPoint4", R.ExtPoint4);
}

void WriteFields(JsonWriter& W, const TEntJwwSolid& R) {
    WriteAttr(W, R.Attr);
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

void WriteFields(JsonWriter& W, const TEntJwwBlockInsert& R) {
    WriteAttr(W, R.Attr);
    FIELD(X);
    FIELD(Y);
    FIELD(ScaleX);
    FIELD(ScaleY);
    FIELD(Angle);
    FIELD(BlockNumber);
}

// Writes entry R of Items as an entity object; nothing when Index is outside the array.
template <class T>
void WriteEntity(JsonWriter& W, const TEntJwwOrderItem& R, const std::vector<T>& Items) {
    if (R.Index < 0 || static_cast<std::size_t>(R.Index) >= Items.size()) return;
    W.BeginObject();
    FIELD(Kind);
    FIELD(Index);
    WriteFields(W, Items[static_cast<std::size_t>(R.Index)]);
    W.EndObject();
}

// The entities of one list in file order; unfilled or broken order entries are left out.
void WriteEntities(JsonWriter& W, const TEntJwwEntityList& List) {
    W.Key("entities");
    W.BeginArray();
    for (const TEntJwwOrderItem& Item : List.EntityOrder) {
        switch (Item.Kind) {
            case KindLine: WriteEntity(W, Item, List.Lines); break;
            case KindArc: WriteEntity(W, Item, List.Arcs); break;
            case KindPoint: WriteEntity(W, Item, List.Points); break;
            case KindText: WriteEntity(W, Item, List.Texts); break;
            case KindDimension: WriteEntity(W, Item, List.Dimensions); break;
            case KindSolid: WriteEntity(W, Item, List.Solids); break;
            case KindBlockInsert: WriteEntity(W, Item, List.BlockInserts); break;
            default: break;
        }
    }
    W.EndArray();
}

// ---- blocks --------------------------------------------------------------------

void WriteBlockDefs(JsonWriter& W, const TJwwData& Drawing) {
    W.Key("BlockDefs");
    W.BeginArray();
    const std::size_t Count = Bounded(Drawing.BlockDefs, Drawing.BlockDefCount);
    for (std::size_t I = 0; I < Count; ++I) {
        const TEntJwwBlockDef& R = Drawing.BlockDefs[I];
        W.BeginObject();
        WriteAttr(W, R.Attr);
        FIELD(Number);
        FIELD(Referenced);
        FIELD(TimeStamp);
        TEXT(Name);
        FIELD(ItemCount);
        FIELD(InUse);
        FIELD(OutputNumber);
        WriteEntities(W, R);
        W.EndObject();
    }
    W.EndArray();
}

void WriteBlockTree(JsonWriter& W, const TJwwData& Drawing) {
    W.Key("BlockTree");
    W.BeginArray();
    const std::size_t Count = Bounded(Drawing.BlockTree, Drawing.BlockTreeCount);
    for (std::size_t I = 0; I < Count; ++I) {
        const TEntJwwBlockTree& R = Drawing.BlockTree[I];
        W.BeginObject();
        WriteAttr(W, R.Attr);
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
        W.EndObject();
    }
    W.EndArray();
}

void WriteBoundImages(JsonWriter& W, const TJwwImages& Images) {
    W.Key("BoundImages");
    W.BeginArray();
    for (const TBindImageType& R : Images.Entries) {
        W.BeginObject();
        TEXT(Name);
        FIELD(Size);
        W.EndObject();
    }
    W.EndArray();
}

}  // namespace

void WriteDrawingJson(JsonWriter& W, const TJwwData& Drawing, bool Entities) {
    WriteHeader(W, Drawing);
    WriteTable(W, Drawing, "LayerGroups", Drawing.LayerGroups);
    WriteTable(W, Drawing, "Layers", Drawing.Layers);
    WriteTable(W, Drawing, "Pens", Drawing.Pens);
    WriteTable(W, Drawing, "LineTypes", Drawing.LineTypes);
    WriteTable(W, Drawing, "RandomLines", Drawing.RandomLines);
    WriteTable(W, Drawing, "DoubleLineTypes", Drawing.DoubleLineTypes);
    WriteTable(W, Drawing, "ColorsEx", Drawing.ColorsEx);
    WriteTable(W, Drawing, "LineTypesEx", Drawing.LineTypesEx);
    WriteTable(W, Drawing, "TextKinds", Drawing.TextKinds);

    const TJwwData& R = Drawing;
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

    WriteBoundImages(W, Drawing.Images);

    if (Entities) {
        WriteEntities(W, Drawing);
        WriteBlockDefs(W, Drawing);
        WriteBlockTree(W, Drawing);
    }
}
