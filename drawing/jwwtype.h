// Records of the drawing file: header tables, entity records, block
// definitions and the block tree.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "entity records are read straight into memory as little-endian images");

// ---- header tables ---------------------------------------------------------

struct TEntJwwLayerGroup {
    int32_t State = 0;  // 0 = hidden
    int32_t WriteLayer = 0;
    double Scale = 0.0;
    int32_t Protect = 0;
    std::string Name;
};

struct TEntJwwLayer {
    int32_t State = 0;  // 0 = hidden
    int32_t Protect = 0;
    std::string Name;
};

struct TEntJwwPen {
    int32_t ScreenColor = 0;
    int32_t ScreenWidth = 0;
    int32_t PrinterColor = 0;
    int32_t PrinterWidth = 0;
    double PrinterPointRadius = 0.0;
};

struct TEntJwwLineType {
    int32_t Pattern = 0;
    int32_t UnitDots = 0;
    int32_t Pitch = 0;
    int32_t PrinterPitch = 0;
};

struct TEntJwwRandomLine {
    int32_t Pattern = 0;
    int32_t Amplitude = 0;
    int32_t Pitch = 0;
    int32_t PrinterAmplitude = 0;
    int32_t PrinterPitch = 0;
};

struct TEntJwwColorExNo {
    int32_t ScreenColor = 0;
    int32_t ScreenWidth = 0;
    std::string Name;
    int32_t PrinterColor = 0;
    int32_t PrinterWidth = 0;
    double PrinterPointRadius = 0.0;
};

struct TEntJwwLineTypeExNo {
    int32_t Pattern = 0;
    int32_t UnitDots = 0;
    int32_t Pitch = 0;
    int32_t PrinterPitch = 0;
    std::string Name;
    int32_t SegmentCount = 0;
    std::array<double, 10> SegmentPitch{};  // element i holds pitch i + 1
};

struct TEntJwwTextKind {
    double Width = 0.0;
    double Height = 0.0;
    double Spacing = 0.0;
    int32_t Color = 0;
};

// ---- entity records ----------------------------------------------------------
// The fixed part of each record is a packed image of its file form (from
// version 351), so it is read and written with one copy.

enum TEntJwwKind : int32_t {
    KindNone = 0,
    KindLine = 1,
    KindArc = 2,
    KindPoint = 3,
    KindText = 4,
    KindDimension = 5,
    KindSolid = 6,
    KindBlockInsert = 7,
};

#pragma pack(push, 1)
struct TEntJwwAttr {
    uint32_t Group;
    uint8_t PenStyle;
    uint16_t PenColor;
    uint16_t PenWidth;  // in the file only from version 351
    uint16_t Layer;
    uint16_t LayerGroup;
    uint16_t Flags;
};

struct TEntJwwLine {
    TEntJwwAttr Attr;
    double StartX, StartY, EndX, EndY;
};

struct TEntJwwArc {
    TEntJwwAttr Attr;
    double CenterX, CenterY, Radius, StartAngle, ArcAngle, TiltAngle, Flatness;
    uint32_t FullCircle;
};

struct TEntJwwPoint {
    TEntJwwAttr Attr;
    double X, Y;
    uint32_t Temporary;
    // In the file only when Attr.PenStyle is 100.
    uint32_t Code;
    double Angle, Scale;
};

struct TEntJwwTextFixed {
    TEntJwwAttr Attr;
    double StartX, StartY, EndX, EndY;
    uint32_t TextKind;
    double SizeX, SizeY, Spacing, Angle;
};

struct TEntJwwSolid {
    TEntJwwAttr Attr;
    double X1, Y1, X2, Y2, X3, Y3, X4, Y4;
    uint32_t Color;  // in the file only when Attr.PenColor is 10
};

struct TEntJwwBlockInsert {
    TEntJwwAttr Attr;
    double X, Y, ScaleX, ScaleY, Angle;
    uint32_t BlockNumber;
};
#pragma pack(pop)

constexpr size_t kAttrFileSize = 15;  // 13 before version 351
constexpr size_t kLineFileSize = 47;
constexpr size_t kArcFileSize = 75;
constexpr size_t kPointFileSize = 35;  // + 20 when PenStyle is 100
constexpr size_t kTextFixedFileSize = 83;
constexpr size_t kSolidFileSize = 79;  // + 4 when PenColor is 10
constexpr size_t kBlockInsertFileSize = 59;
constexpr size_t kPointExtraSize = 20;

static_assert(sizeof(TEntJwwAttr) == kAttrFileSize);
static_assert(sizeof(TEntJwwLine) == kLineFileSize);
static_assert(sizeof(TEntJwwArc) == kArcFileSize);
static_assert(sizeof(TEntJwwPoint) == kPointFileSize + kPointExtraSize);
static_assert(sizeof(TEntJwwTextFixed) == kTextFixedFileSize);
static_assert(sizeof(TEntJwwSolid) == kSolidFileSize + 4);
static_assert(sizeof(TEntJwwBlockInsert) == kBlockInsertFileSize);

// Texts keep at most this many bytes of each of their two strings.
constexpr size_t kTextStringCapacity = 255;

struct TEntJwwText : TEntJwwTextFixed {
    std::string FontName;
    std::string Text;
};

struct TEntJwwDimension {
    TEntJwwAttr Attr;
    TEntJwwLine Line;
    TEntJwwText Label;
    // In the file from version 420.
    uint16_t ExtFlag;
    TEntJwwLine ExtLine1, ExtLine2;
    TEntJwwPoint ExtPoint1, ExtPoint2, ExtPoint3, ExtPoint4;
};

struct TEntJwwOrderItem {
    int32_t Kind = KindNone;  // 1..7; anything else is skipped by every user
    int32_t Index = 0;        // index in the array of that kind
};

// One entity list: the drawing's own, or the nested list of a block definition.
struct TEntJwwEntityList {
    std::vector<TEntJwwOrderItem> EntityOrder;
    std::vector<TEntJwwLine> Lines;
    int32_t LineCount = 0;
    std::vector<TEntJwwArc> Arcs;
    int32_t ArcCount = 0;
    std::vector<TEntJwwPoint> Points;
    int32_t PointCount = 0;
    std::vector<TEntJwwText> Texts;
    int32_t TextCount = 0;
    std::vector<TEntJwwDimension> Dimensions;
    int32_t DimensionCount = 0;
    std::vector<TEntJwwSolid> Solids;
    int32_t SolidCount = 0;
    std::vector<TEntJwwBlockInsert> BlockInserts;
    int32_t BlockInsertCount = 0;

    // Empties the order table and the seven arrays.
    void ClearEntities();
    // Sum of the seven counts.
    int64_t TotalEntityCount() const;
};

// ---- blocks ------------------------------------------------------------------

struct TEntJwwBlockDef : TEntJwwEntityList {
    TEntJwwAttr Attr{};
    uint32_t Number = 0;
    uint32_t Referenced = 0;
    int32_t TimeStamp = 0;
    std::string Name;
    int32_t ItemCount = 0;  // nested count as stored in the file
    bool InUse = false;
    int32_t OutputNumber = -1;
};

struct TEntJwwBlockTree {
    TEntJwwAttr Attr{};
    int32_t Depth = 0;
    int32_t Parent = -1;
    int32_t BlockNumber = 0;
    int32_t DefIndex = -1;
    std::string Name;
    double OriginX = 0.0, OriginY = 0.0;
    double M11 = 1.0, M12 = 0.0, M21 = 0.0, M22 = 1.0;
};
