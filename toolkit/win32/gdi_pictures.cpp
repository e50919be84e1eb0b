/*
 * Finds, decodes and keeps the pictures of a drawing as opaque 32-bit pixels. Find looks in its
 * cache first, then asks the finder for a file and has DecodePictureFile read it through the
 * Windows Imaging Component. Failures are cached like successes, with their reason kept apart, so
 * a bad picture costs one attempt.
 */
#include "toolkit/win32/gdi_pictures.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <climits>

namespace {

// COM for this thread while a picture is decoded. A thread that already
// runs COM in the other apartment model keeps it: the imaging factory
// works in either.
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        // Each successful CoInitializeEx, S_FALSE included, needs its own CoUninitialize; a failed
        // one must not be balanced.
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// Releases a COM interface at the end of its scope.
template <class T>
struct Held {
    T* p = nullptr;
    ~Held() {
        if (p) p->Release();
    }
    // Lets a Held stand where COM expects an out-parameter. The old pointer is not released, so
    // each Held should be filled only once.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// Pictures larger than this many pixels are refused rather than held.
constexpr unsigned kMostPixels = 1u << 27;

}  // namespace

std::optional<GdiPicture> DecodePictureFile(const std::filesystem::path& file, std::string& problem) {
    // Declared before the interfaces so that it is destroyed after them: they must be released
    // while COM is still running.
    const ComScope com;
    if (!com.Usable()) {
        problem = "COM could not be started";
        return std::nullopt;
    }
    Held<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory)))) {
        problem = "the Windows Imaging Component is missing";
        return std::nullopt;
    }
    Held<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  &decoder))) {
        problem = "not a picture Windows can read";
        return std::nullopt;
    }
    Held<IWICBitmapFrameDecode> frame;
    Held<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height))) {
        problem = "the picture cannot be decoded";
        return std::nullopt;
    }
    // Dividing instead of multiplying avoids overflow: a width of 16384 allows a height up to
    // 8192. Within these limits the row length and the total byte count below both fit a UINT.
    if (width == 0 || height == 0 || width > INT_MAX / 4 || height > kMostPixels / width) {
        problem = "the picture is empty or too large";
        return std::nullopt;
    }
    GdiPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.resize(static_cast<size_t>(width) * height);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture.pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(picture.pixels.data())))) {
        problem = "the picture cannot be decoded";
        return std::nullopt;
    }
    // Premultiplied BGRA laid on white: each channel gains what the
    // picture's alpha leaves of the white.
    for (uint32_t& px : picture.pixels) {
        // Half-transparent red 0x80800000 leaves a rest of 127, giving red 255, green 127 and blue
        // 127; a fully transparent pixel becomes white.
        const uint32_t rest = 255 - (px >> 24);
        const uint32_t b = std::min<uint32_t>(255, (px & 0xFF) + rest);
        const uint32_t g = std::min<uint32_t>(255, (px >> 8 & 0xFF) + rest);
        const uint32_t r = std::min<uint32_t>(255, (px >> 16 & 0xFF) + rest);
        px = r << 16 | g << 8 | b;
    }
    return picture;
}

const GdiPicture* GdiPictures::Find(std::string_view sjisName) {
    if (const auto found = pictures_.find(sjisName); found != pictures_.end())
        return found->second ? &*found->second : nullptr;
    std::optional<GdiPicture> picture;
    std::string problem = "no image folder";
    if (finder_) {
        const std::filesystem::path file = finder_(sjisName);
        // Stands for an empty path; a failed decode overwrites it, and after a successful one the
        // text is dropped.
        problem = "the drawing does not carry it";
        if (!file.empty()) picture = DecodePictureFile(file, problem);
    }
    if (!picture) problems_[std::string(sjisName)] = problem;
    // Map entries stay in place as others are added and none is erased here, so the returned
    // pointer holds as long as this object.
    const auto placed = pictures_.emplace(std::string(sjisName), std::move(picture)).first;
    return placed->second ? &*placed->second : nullptr;
}
