#include "cli/info_json.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "common/sjis.h"
#include "drawing/jwwtype.h"

// Every member is written under its own name; the macros keep name and member
// from drifting apart. R is the record being written.
#define FIELD(name) W.Field(#name, R.name)
#define TEXT(name)              \
    do {                        \
        W.Key(#name);           \
        WriteSjisString(W, R.name); \
    } while (0)

void WriteSjisString(JsonWriter& W, std::string_view Sjis) {
    // Plain ASCII reads the same in code page 932 and UTF-8: skip the converter
    // for the common case of names and numbers.
    const bool Ascii = std::all_of(Sjis.begin(), Sjis.end(),
                                   [](char C) { return static_cast<unsigned char>(C) < 0x80; });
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
    return "read stopped at offset " + std::to_string(Failure->Offset) + " (" + hex +
           "): " + Failure->What + " (" + Failure->Reason + ")";
}

namespace {

// Number of leading elements of Items to write: Count, bounded by the array.
template <class T>
std::size_t Bounded(const std::vector<T>& Items, int32_t Count) {
    return Count <= 0 ? 0 : std::min(Items.size(), static_cast<std::size_t>(Count));
}

void WriteHeader(JsonWriter& W, const TEntJwwHeader& R) {
    W.Key("Header");
    W.BeginObject();
    TEXT(Signature);
    FIELD(Version);
    TEXT(Memo);
    FIELD(PaperSize);
    FIELD(WriteLayerGroup);
    FIELD(DimensionSetting1);
    FIELD(DimensionSetting2);
    FIELD(DimensionSetting3);
    FIELD(DimensionSetting4);
    FIELD(DimensionSetting5);
    FIELD(MaxLineWidth);
    FIELD(PrintOriginX);
    FIELD(PrintOriginY);
    FIELD(PrintScale);
    FIELD(PrintSettings);
    FIELD(GridMode);
    FIELD(GridMinDots);
    FIELD(GridSpacingX);
    FIELD(GridSpacingY);
    FIELD(GridOriginX);
    FIELD(GridOriginY);
    FIELD(ShadowLevel);
    FIELD(ShadowLatitude);
    FIELD(ShadowTimeRange);
    FIELD(WallShadowLevel);
    FIELD(SkyChartLevel);
    FIELD(SkyChartRadius);
    FIELD(Units3D);
    FIELD(ViewScale);
    FIELD(ViewOriginX);
    FIELD(ViewOriginY);
    FIELD(RangeScale);
    FIELD(RangeOriginX);
    FIELD(RangeOriginY);
    FIELD(JumpScale);
    FIELD(JumpOriginX);
    FIELD(JumpOriginY);
    FIELD(JumpLayerGroup);
    FIELD(TextDrawState1);
    FIELD(TextDrawState2);
    FIELD(TextDrawState3);
    FIELD(TextDrawState4);
    FIELD(TextDrawState5);
    FIELD(TextDrawState6);
    FIELD(TextDrawState7);
    FIELD(TextDrawState8);
    FIELD(MultiLineSpacing);
    FIELD(BothSidesLineEnd);
    FIELD(PointRadiusOnScreen);
    FIELD(PointRadiusOnPrinter);
    FIELD(ImagesFirst);
    FIELD(ReverseDraw);
    FIELD(ReverseSearch);
    FIELD(ColorPrint);
    FIELD(PrintByLayer);
    FIELD(PrintByColor);
    FIELD(PrintContinuous);
    FIELD(PrintSharedGray);
    FIELD(PrintHiddenLow);
    FIELD(PrintHiddenHigh);
    FIELD(DrawingTime);
    FIELD(EyeInitialized);
    FIELD(EyeAngleH1);
    FIELD(EyeAngleH2);
    FIELD(EyeAngleH3);
    FIELD(EyeHeight1);
    FIELD(EyeDistance1);
    FIELD(EyeHeight2);
    FIELD(EyeDistance2);
    FIELD(EyeAngleV3);
    FIELD(LastLineLength);
    FIELD(LastBoxWidth);
    FIELD(LastBoxHeight);
    FIELD(LastCircleRadius);
    FIELD(SolidAnyColor);
    FIELD(SolidColor);
    FIELD(TextWidth);
    FIELD(TextHeight);
    FIELD(TextSpacing);
    FIELD(TextColor);
    FIELD(CurrentTextKind);
    FIELD(TextArrangePitch);
    FIELD(TextArrangeCount);
    FIELD(TextBaseShiftOn);
    FIELD(TextBaseShiftX);
    FIELD(TextBaseShiftY);
    FIELD(EntityCount);
    FIELD(BlockDefFileCount);
    W.EndObject();
}

// ---- header tables -------------------------------------------------------------

void WriteRecord(JsonWriter& W, const TEntJwwLayerGroup& R) {
    FIELD(State);
    FIELD(WriteLayer);
    FIELD(Scale);
    FIELD(Protect);
    TEXT(Name);
}

void WriteRecord(JsonWriter& W, const TEntJwwLayer& R) {
    FIELD(State);
    FIELD(Protect);
    TEXT(Name);
}

void WriteRecord(JsonWriter& W, const TEntJwwPen& R) {
    FIELD(ScreenColor);
    FIELD(ScreenWidth);
    FIELD(PrinterColor);
    FIELD(PrinterWidth);
    FIELD(PrinterPointRadius);
}

void WriteRecord(JsonWriter& W, const TEntJwwLineType& R) {
    FIELD(Pattern);
    FIELD(UnitDots);
    FIELD(Pitch);
    FIELD(PrinterPitch);
}

void WriteRecord(JsonWriter& W, const TEntJwwRandomLine& R) {
    FIELD(Pattern);
    FIELD(Amplitude);
    FIELD(Pitch);
    FIELD(PrinterAmplitude);
    FIELD(PrinterPitch);
}

void WriteRecord(JsonWriter& W, const TEntJwwColorExNo& R) {
    FIELD(ScreenColor);
    FIELD(ScreenWidth);
    TEXT(Name);
    FIELD(PrinterColor);
    FIELD(PrinterWidth);
    FIELD(PrinterPointRadius);
}

void WriteRecord(JsonWriter& W, const TEntJwwLineTypeExNo& R) {
    FIELD(Pattern);
    FIELD(UnitDots);
    FIELD(Pitch);
    FIELD(PrinterPitch);
    TEXT(Name);
    FIELD(SegmentCount);
    FIELD(SegmentPitch);
}

void WriteRecord(JsonWriter& W, const TEntJwwTextKind& R) {
    FIELD(Width);
    FIELD(Height);
    FIELD(Spacing);
    FIELD(Color);
}

template <class T>
void WriteTable(JsonWriter& W, std::string_view Name, const std::vector<T>& Table) {
    W.Key(Name);
    W.BeginArray();
    for (const T& R : Table) {
        W.BeginObject();
        WriteRecord(W, R);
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
    WriteHeader(W, Drawing.Header);
    WriteTable(W, "LayerGroups", Drawing.LayerGroups);
    WriteTable(W, "Layers", Drawing.Layers);
    WriteTable(W, "Pens", Drawing.Pens);
    WriteTable(W, "LineTypes", Drawing.LineTypes);
    WriteTable(W, "RandomLines", Drawing.RandomLines);
    WriteTable(W, "DoubleLineTypes", Drawing.DoubleLineTypes);
    WriteTable(W, "ColorsEx", Drawing.ColorsEx);
    WriteTable(W, "LineTypesEx", Drawing.LineTypesEx);
    WriteTable(W, "TextKinds", Drawing.TextKinds);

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
