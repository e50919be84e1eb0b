// The drawing object: the in-memory form of one drawing file and every
// operation that reads or writes it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/bound_images.h"
#include "drawing/jwwtype.h"

class TJwwStream;

struct TEntJwwHeader {
    std::string Signature;  // at most 8 bytes
    int32_t Version = 0;
    std::string Memo;
    int32_t PaperSize = 0;
    int32_t WriteLayerGroup = 0;
    int32_t DimensionSetting1 = 0, DimensionSetting2 = 0, DimensionSetting3 = 0, DimensionSetting4 = 0,
            DimensionSetting5 = 0;
    int32_t MaxLineWidth = 0;
    double PrintOriginX = 0.0, PrintOriginY = 0.0;
    double PrintScale = 1.0;
    int32_t PrintSettings = 0;  // units digit: rotation; tens digit: base point
    int32_t GridMode = 0;
    double GridMinDots = 1.0;
    double GridSpacingX = 1.0, GridSpacingY = 1.0;
    double GridOriginX = 0.0, GridOriginY = 0.0;
    double ShadowLevel = 0.0;
    double ShadowLatitude = 0.0;
    int32_t ShadowTimeRange = 0;
    double WallShadowLevel = 0.0;
    double SkyChartLevel = 0.0, SkyChartRadius = 0.0;
    int32_t Units3D = 0;
    double ViewScale = 1.0;
    double ViewOriginX = 0.0, ViewOriginY = 0.0;
    double RangeScale = 1.0;
    double RangeOriginX = 0.0, RangeOriginY = 0.0;
    // Element n - 1 holds mark jump n.
    std::array<double, 8> JumpScale{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<double, 8> JumpOriginX{};
    std::array<double, 8> JumpOriginY{};
    std::array<int32_t, 8> JumpLayerGroup{-1, -1, -1, -1, -1, -1, -1, -1};
    double TextDrawState1 = 0.0, TextDrawState2 = 0.0, TextDrawState3 = 0.0;
    int32_t TextDrawState4 = 0;
    double TextDrawState5 = 0.0, TextDrawState6 = 0.0, TextDrawState7 = 0.0;
    int32_t TextDrawState8 = 0;
    std::array<double, 10> MultiLineSpacing{};
    double BothSidesLineEnd = 0.0;
    int32_t PointRadiusOnScreen = 0, PointRadiusOnPrinter = 0, ImagesFirst = 0, ReverseDraw = 0, ReverseSearch = 0,
            ColorPrint = 0, PrintByLayer = 0, PrintByColor = 0, PrintContinuous = 0, PrintSharedGray = 0;
    int32_t PrintHiddenLow = 0, PrintHiddenHigh = 0;
    int32_t DrawingTime = 0;
    int32_t EyeInitialized = 0, EyeAngleH1 = 0, EyeAngleH2 = 0, EyeAngleH3 = 0;
    double EyeHeight1 = 0.0, EyeDistance1 = 0.0, EyeHeight2 = 0.0, EyeDistance2 = 0.0, EyeAngleV3 = 0.0;
    double LastLineLength = 0.0, LastBoxWidth = 0.0, LastBoxHeight = 0.0, LastCircleRadius = 0.0;
    int32_t SolidAnyColor = 0, SolidColor = 0;
    double TextWidth = 0.0, TextHeight = 0.0, TextSpacing = 0.0;
    int32_t TextColor = 0, CurrentTextKind = 0;
    double TextArrangePitch = 0.0, TextArrangeCount = 0.0;
    int32_t TextBaseShiftOn = 0;
    std::array<double, 3> TextBaseShiftX{};  // left, centre, right
    std::array<double, 3> TextBaseShiftY{};  // bottom, middle, top
    int32_t EntityCount = 0;                 // entity count as stored in the file
    int32_t BlockDefFileCount = 0;           // block-definition count as stored in the file
};

// Drawings older than this carry only the signature and the version.
constexpr int32_t kMinReadableVersion = 220;

// The block tree stops growing at these limits, so that a definition that
// places itself, directly or through others, cannot make it grow without end:
// no entry deeper than kMaxBlockDepth, and at most kMaxNestedBlockEntries
// entries beyond the drawing's own placed blocks. Which definitions are in use
// does not depend on them.
constexpr int32_t kMaxBlockDepth = 64;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// The fuzz build stops the tree sooner: the same limit is reached by the same
// code, at a size that costs milliseconds, not a second, under the sanitizers.
constexpr int32_t kMaxNestedBlockEntries = 1 << 10;
#else
constexpr int32_t kMaxNestedBlockEntries = 1 << 18;
#endif

// Where a load stopped: the first value that could not be read.
struct TJwwLoadFailure {
    uint64_t Offset = 0;  // byte offset where that value began
    std::string What;     // its kind: "string", "line record", "image data", "entity count", ...
    std::string Reason;   // why it could not be read
};

class TJwwData : public TEntJwwEntityList {
public:
    TEntJwwHeader Header;
    std::vector<TEntJwwLayerGroup> LayerGroups;    // 16
    std::vector<TEntJwwLayer> Layers;              // 256: group * 16 + layer
    std::vector<TEntJwwPen> Pens;                  // 10
    std::vector<TEntJwwLineType> LineTypes;        // 8: types 2..9
    std::vector<TEntJwwRandomLine> RandomLines;    // 5: 11..15
    std::vector<TEntJwwLineType> DoubleLineTypes;  // 4: 16..19
    std::vector<TEntJwwColorExNo> ColorsEx;        // 257
    std::vector<TEntJwwLineTypeExNo> LineTypesEx;  // 33
    std::vector<TEntJwwTextKind> TextKinds;        // 10: kinds 1..10
    // EntityOrder and the seven entity arrays come from TEntJwwEntityList.
    std::vector<TEntJwwBlockDef> BlockDefs;
    int32_t BlockDefCount = 0;
    std::vector<TEntJwwBlockTree> BlockTree;
    int32_t BlockTreeCount = 0;
    int32_t UsedBlockDefCount = 0;
    // The images the drawing carries (from version 700) and their files.
    TJwwImages Images;
    // Set when the last load returned false.
    std::optional<TJwwLoadFailure> LoadFailure;

    TJwwData();
    virtual ~TJwwData();
    TJwwData(const TJwwData&) = delete;
    TJwwData& operator=(const TJwwData&) = delete;

    void Clear();
    void ClearAll();

    bool IsJwwFile(const std::filesystem::path& FileName) const;
    // Options say where the embedded images are extracted (by default
    // nowhere); the drawing remembers that folder for its saves.
    bool LoadFromFile(const std::filesystem::path& FileName, const TJwwLoadOptions& Options = {});
    // Writes the drawing in the given format version, embedding the images
    // that a text refers to from Images.Folder. The file is replaced
    // only once the new one is complete: a failed save leaves an existing file
    // of that name as it was and no partial file.
    bool SaveToFile(const std::filesystem::path& FileName, int32_t Version);
    // The same load and save on bytes in memory: a drawing read from a
    // buffer, and one written into Bytes (replaced only by a complete
    // drawing; left as it was when the save fails).
    bool LoadFromMemory(const void* Data, size_t Size, const TJwwLoadOptions& Options = {});
    bool SaveToMemory(std::string& Bytes, int32_t Version);

    void ReadHeader(TJwwStream& File);
    void WriteHeader(TJwwStream& File, int32_t Version);

    std::string ReadRawString(TJwwStream& File);
    std::string ReadString(TJwwStream& File);
    void WriteString(TJwwStream& File, std::string_view S);
    // The writing filter (CleanName), then WriteString.
    void WriteCleanString(TJwwStream& File, const std::string& S);

    // Extracts the images into Images.Folder.
    void ReadEntitySection(TJwwStream& File, bool KeepExistingImageFiles = false);
    // Reads the common attributes in the layout of Header.Version.
    void ReadEntityAttr(TJwwStream& File, TEntJwwAttr& Attr);
    static void CopyEntityAttr(const TEntJwwAttr& Source, TEntJwwAttr& Target);
    void BuildBlockTree();
    void WriteEntitySection(TJwwStream& File, int32_t Version);
    // Stores again every extracted image that a text still refers to.
    void WriteBoundImages(TJwwStream& File);

private:
    bool Load(TJwwStream& File, const TJwwLoadOptions& Options);
    void Save(TJwwStream& File, int32_t Version);
};
