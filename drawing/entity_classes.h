// Class names of the object stream and the numbering state shared by its
// reader and writer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "drawing/jwwtype.h"

// Index = kind number; 0 is unused. The block definition class comes last.
inline constexpr std::array<std::string_view, 9> kClassNames = {
    "", "CDataSen", "CDataEnko", "CDataTen", "CDataMoji", "CDataSunpou", "CDataSolid", "CDataBlock", "CDataList"};
inline constexpr int kBlockDefClass = 8;

// Class tags: a new class, a long class reference, or a short reference
// (0x8000 + class index).
inline constexpr uint16_t kNewClassTag = 0xFFFF;
inline constexpr uint16_t kLongClassTag = 0x7FFF;
inline constexpr uint32_t kShortClassBase = 0x8000;
inline constexpr uint32_t kLongClassFlag = 0x80000000u;
// Counts at or above this value take the long form.
inline constexpr uint16_t kLongCount = 0xFFFF;
// Class names longer than this are refused as a read failure.
inline constexpr size_t kMaxClassNameLength = 2048;
// Image data moves through a buffer of this size.
inline constexpr size_t kImageBlockSize = 2048;
