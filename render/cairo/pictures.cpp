/*
 * Decodes a picture file into a Cairo image surface. ReadPicture loads the whole file into memory,
 * lets LoaderFor choose the decoder from its first bytes, and feeds the bytes to a gdk-pixbuf
 * loader. While that runs, CheckSize is called back with the picture's dimensions and reports
 * through a flag on ReadPicture's stack. The decoded pixels are then copied, so the surface
 * outlives the loader.
 */
#include "render/cairo/pictures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace render {

namespace {

// The loader for a file's first bytes; nullptr for any other kind.
const char* LoaderFor(const std::array<unsigned char, 8>& head, size_t got) {
    auto starts = [&](std::initializer_list<unsigned char> magic) {
        // The caller pads a short file's head with zeros; checking the real count keeps padding
        // from matching.
        if (got < magic.size()) return false;
        size_t i = 0;
        for (const unsigned char m : magic)
            if (head[i++] != m) return false;
        return true;
    };
    if (starts({'B', 'M'})) return "bmp";
    if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return "png";
    if (starts({0xFF, 0xD8, 0xFF})) return "jpeg";
    if (starts({'G', 'I', 'F', '8'})) return "gif";
    return nullptr;
}

// Closing comes before the last reference is dropped, also on early returns; closing a loader
// twice does no harm.
struct LoaderDeleter {
    void operator()(GdkPixbufLoader* l) const {
        gdk_pixbuf_loader_close(l, nullptr);
        g_object_unref(l);
    }
};

// Refuses pictures too large to hold before they are decoded.
void CheckSize(GdkPixbufLoader* loader, int width, int height, gpointer tooLarge) {
    // Widened before multiplying, since 65536 x 65536 would overflow an int. 8192 x 8192 is
    // exactly the limit and passes.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPicturePixels) {
        *static_cast<bool*>(tooLarge) = true;
        gdk_pixbuf_loader_set_size(loader, 1, 1);  // decode nothing of that size
    }
}

}  // namespace

cairo_surface_t* ReadPicture(const std::filesystem::path& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "the extracted file is missing";
        return nullptr;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::array<unsigned char, 8> head{};
    const size_t got = std::min(bytes.size(), head.size());
    for (size_t i = 0; i < got; ++i) head[i] = static_cast<unsigned char>(bytes[i]);
    const char* type = LoaderFor(head, got);
    if (!type) {
        problem = "not a BMP, PNG, JPEG or GIF file";
        return nullptr;
    }
    GError* error = nullptr;
    std::unique_ptr<GdkPixbufLoader, LoaderDeleter> loader(gdk_pixbuf_loader_new_with_type(type, &error));
    if (!loader) {
        problem = error ? error->message : "no decoder";
        g_clear_error(&error);
        return nullptr;
    }
    bool tooLarge = false;
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(CheckSize), &tooLarge);
    // Closing finishes the decoding, so a file that is cut short may show its error only there.
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error) &&
        gdk_pixbuf_loader_close(loader.get(), &error);
    // The flag is tested too, because a picture shrunk to 1 x 1 may decode without error.
    if (!written || tooLarge) {
        problem = tooLarge ? "the picture is too large" : (error ? error->message : "cannot be decoded");
        g_clear_error(&error);
        return nullptr;
    }
    // The loader owns the pixbuf: it is not released here and must not be used after the loader is
    // gone.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!pixbuf || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
        problem = "cannot be decoded";
        return nullptr;
    }
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    cairo_surface_t* surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    // Cairo returns an error surface, not null. Its sides stop at 32767, so 40000 x 10 passes
    // CheckSize yet fails here.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        problem = "the picture is too large";
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* out = cairo_image_surface_get_data(surface);
    const int outStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // Rows may be padded on either side, so each is found by its own stride.
        const guchar* p = pixels + static_cast<size_t>(y) * stride;
        auto* q = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outStride);
        for (int x = 0; x < w; ++x, p += channels) {
            const uint32_t a = alpha ? p[3] : 255;
            // Cairo keeps colours multiplied by their alpha.
            const uint32_t r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
            // One native-endian word per pixel: red 200 at alpha 128 is stored as 200 * 128 / 255
            // = 100.
            q[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace render
