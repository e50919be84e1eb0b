// Files and drawings for the drawing library's tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing/jwwunit.h"

using Bytes = std::vector<uint8_t>;

// A private folder removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes);
Bytes ReadBytes(const std::filesystem::path& file);

// Little-endian byte builder for hand-made files.
class ByteWriter {
public:
    ByteWriter& U8(uint8_t v);
    ByteWriter& U16(uint16_t v);
    ByteWriter& U32(uint32_t v);
    ByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    ByteWriter& F64(double v);
    ByteWriter& Raw(const std::string& s);
    ByteWriter& Raw(const Bytes& b);
    ByteWriter& Str(const std::string& s);  // length-prefixed string
    ByteWriter& NewClass(const std::string& name, uint16_t schema = 600);
    // A line record; attributes 13 or 15 bytes by version.
    ByteWriter& Line(int32_t version, double x1, double y1, double x2, double y2, uint8_t penStyle = 1,
                     uint16_t penColor = 1);
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// The header section of an empty drawing of the given version, as the
// writer produces it; hand-made entity sections are appended to it.
Bytes HeaderBytes(int32_t version);

// An empty drawing with its header tables sized, ready to be filled.
void MakeEmptyDrawing(TJwwData& d, int32_t version);

// An entity attribute drawn with the given pen colour and line type, on
// the given layer.
TEntJwwAttr PenAttr(uint16_t color, uint8_t style = 1, uint16_t layer = 0);

// Appends a record to one of the list's arrays (its count in `count`) and
// its place to the drawing order.
template <class R>
void AddEntity(TEntJwwEntityList& l, std::vector<R>& array, int32_t& count, TEntJwwKind kind, R record) {
    l.EntityOrder.push_back({kind, count++});
    array.push_back(std::move(record));
}

// A drawing saved into memory; fails the test when the save fails.
Bytes Saved(TJwwData& d, int32_t version);
// Loads a drawing from bytes in memory.
bool Load(TJwwData& d, const Bytes& bytes, const TJwwLoadOptions& options = {});

// Saves and loads back; fails the test when either fails.
void SaveAndLoad(TJwwData& from, int32_t version, TJwwData& to);
