// The pictures a drawing names, decoded once with the Windows Imaging
// Component (BMP, PNG, JPEG, GIF and whatever else Windows reads) and kept
// as pixels GDI can stretch onto any device context, printers included.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file that holds the picture of an image a drawing names (Shift_JIS);
// an empty path when there is none (the same shape as the Cairo backend's
// finder, so one lambda serves both).
using PictureFileFinder = std::function<std::filesystem::path(std::string_view sjisName)>;

// Opaque pixels, rows from the top, each pixel 0x00RRGGBB (a 32-bit BI_RGB
// DIB's layout). Transparent parts are laid on white: printer drivers do
// not all take blending, and paper is white.
struct GdiPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// The first frame of a picture file; nullopt with `problem` set when
// Windows cannot read it.
std::optional<GdiPicture> DecodePictureFile(const std::filesystem::path& file, std::string& problem);

// Pictures by the name the drawing gives them, each looked up and decoded
// at most once (a print job draws the same picture on many pages).
class GdiPictures {
public:
    explicit GdiPictures(PictureFileFinder finder) : finder_(std::move(finder)) {}
    // Null when the drawing does not carry the picture or it cannot be read.
    const GdiPicture* Find(std::string_view sjisName);
    // Pictures that could not be read (by Shift_JIS name), with the reason.
    const std::map<std::string, std::string, std::less<>>& Problems() const { return problems_; }

private:
    PictureFileFinder finder_;
    std::map<std::string, std::optional<GdiPicture>, std::less<>> pictures_;
    std::map<std::string, std::string, std::less<>> problems_;
};
