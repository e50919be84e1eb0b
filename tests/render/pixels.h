// Pictures' pixels, for holding one picture against another.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace render_tests {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
};

// The pixels of an image surface (RGB24 or ARGB32).
inline Pixels PixelsOf(cairo_surface_t* s) {
    Pixels p;
    cairo_surface_flush(s);
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.rgb.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
    return p;
}

inline Pixels ReadPng(const std::filesystem::path& file) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    Pixels p;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) p = PixelsOf(s);
    cairo_surface_destroy(s);
    return p;
}

// Pixels whose colours differ by more than `shade` in any channel.
inline size_t Differing(const Pixels& a, const Pixels& b, int shade = 8) {
    size_t n = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>(a.rgb[i] >> shift & 0xFF) - static_cast<int>(b.rgb[i] >> shift & 0xFF)) >
                shade) {
                ++n;
                break;
            }
    return n;
}

// Pixels not white.
inline size_t Inked(const Pixels& p) {
    size_t n = 0;
    for (const uint32_t c : p.rgb) n += c != 0xFFFFFF;
    return n;
}

}  // namespace render_tests
