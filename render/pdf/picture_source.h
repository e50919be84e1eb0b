// The pictures a drawing places, as pixels for a PDF file's images.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace render {

// Opaque pixels, rows from the top, each 0x00RRGGBB (the layout of the
// Windows program's decoded pictures). The pixels are read before the call
// that asked for them returns.
struct PicturePixels {
    int width = 0, height = 0;
    std::span<const uint32_t> pixels;  // width * height
};

// The picture of an image the drawing names (Shift_JIS); nullopt when the
// drawing does not carry it or it cannot be read. Asked once per name and
// file.
using PictureSource = std::function<std::optional<PicturePixels>(std::string_view sjisName)>;

}  // namespace render
