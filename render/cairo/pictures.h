// Pictures of images read with gdk-pixbuf (Debian's libgdk-pixbuf-2.0):
// BMP, PNG, JPEG and GIF files only, told by their first bytes, so that no
// other decoder ever sees a file taken from a drawing.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

namespace render {

// Largest picture read, in pixels.
inline constexpr long long kMaxPicturePixels = 64LL << 20;

// The picture as a Cairo image surface (the caller destroys it), or nullptr
// with the reason in `problem`.
cairo_surface_t* ReadPicture(const std::filesystem::path& file, std::string& problem);

}  // namespace render
