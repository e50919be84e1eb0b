/*
 * Produces byte input for the drawing tests and wraps saving and loading through memory.
 * ByteWriter's larger writes all end in U8 or Raw, which append to one buffer and return the
 * writer, so chained calls give the bytes in file order. HeaderBytes lets the library save an
 * empty drawing and cuts off the entity section, so hand-made sections can follow a real header.
 * MakeEmptyDrawing has to run before entities are added, because it clears the drawing first.
 */
#include "tests/drawing/test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

TempDir::TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("mulsheet-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // An exception leaving a destructor would end the program, so errors go into a code that is
    // dropped, and a folder that cannot be removed stays behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::filesystem::path& file) {
    // A file that cannot be opened gives an empty result, the same as an empty file.
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

ByteWriter& ByteWriter::U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
}
ByteWriter& ByteWriter::U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
ByteWriter& ByteWriter::U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
ByteWriter& ByteWriter::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
}
ByteWriter& ByteWriter::Raw(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
}
ByteWriter& ByteWriter::Raw(const Bytes& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
}
ByteWriter& ByteWriter::Str(const std::string& s) {
    if (s.size() < 255) {
        U8(static_cast<uint8_t>(s.size()));
    } else {
        U8(0xFF).U16(static_cast<uint16_t>(s.size()));
    }
    return Raw(s);
}
ByteWriter& ByteWriter::NewClass(const std::string& name, uint16_t schema) {
    return U16(0xFFFF).U16(schema).U16(static_cast<uint16_t>(name.size())).Raw(name);
}
ByteWriter& ByteWriter::Line(int32_t version, double x1, double y1, double x2, double y2, uint8_t penStyle,
                             uint16_t penColor) {
    // From 351 the attributes take 4+1+2+2+2+2+2 = 15 bytes, which makes the record 47 with its
    // four doubles; below 351 it is 45.
    U32(0).U8(penStyle).U16(penColor);
    if (version >= 351) U16(0);
    U16(0).U16(0).U16(0);
    return F64(x1).F64(y1).F64(x2).F64(y2);
}

Bytes HeaderBytes(int32_t version) {
    TJwwData d;
    MakeEmptyDrawing(d, version);
    Bytes bytes = Saved(d, version);
    // An empty entity section: two zero counts, and an image count from 700.
    const size_t section = version >= 700 ? 8 : 4;
    bytes.resize(bytes.size() - section);
    return bytes;
}

void MakeEmptyDrawing(TJwwData& d, int32_t version) {
    d.Clear();
    d.Header.Version = version;
    d.LayerGroups.assign(16, {});
    d.Layers.assign(256, {});
    d.Pens.assign(10, {});
    d.LineTypes.assign(8, {});
    d.RandomLines.assign(5, {});
    d.DoubleLineTypes.assign(4, {});
    d.ColorsEx.assign(257, {});
    d.LineTypesEx.assign(33, {});
    d.TextKinds.assign(10, {});
}

Bytes Saved(TJwwData& d, int32_t version) {
    std::string bytes;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(d.SaveToMemory(bytes, version));
    return Bytes(bytes.begin(), bytes.end());
}

bool Load(TJwwData& d, const Bytes& bytes, const TJwwLoadOptions& options) {
    return d.LoadFromMemory(bytes.data(), bytes.size(), options);
}

void SaveAndLoad(TJwwData& from, int32_t version, TJwwData& to) {
    std::string bytes;
    // A failed ASSERT leaves only this function; the calling test still goes on.
    ASSERT_TRUE(from.SaveToMemory(bytes, version));
    ASSERT_TRUE(to.LoadFromMemory(bytes.data(), bytes.size()));
}

TEntJwwAttr PenAttr(uint16_t color, uint8_t style, uint16_t layer) {
    TEntJwwAttr a{};
    a.PenStyle = style;
    a.PenColor = color;
    a.Layer = layer;
    return a;
}
