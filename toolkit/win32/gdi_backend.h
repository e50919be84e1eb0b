// The display list drawn with GDI on a device context: the preview pane's
// memory bitmap, a printer's page (gdi_page_sink.h). Replay hands it its own
// units, y down, which `toDevice` maps onto the device's pixels (the
// identity for the pane, which replays in pixels); pixel (i, j) covers
// i..i+1, j..j+1 as in a Cairo image, so the two pictures of one view agree.
// Line widths, dashes and dots are scaled with the map.
#pragma once

#include "toolkit/win32/wide_text.h"

#include <map>
#include <string>

#include "render/backend.h"
#include "sheets/geometry.h"
#include "toolkit/win32/gdi_pictures.h"

class GdiBackend : public render::RenderBackend {
public:
    // `pictures`, when given, must outlive the backend; without it (or for a
    // picture it cannot read) an image is drawn as its outlined box and name.
    explicit GdiBackend(HDC dc, const sheets::Affine& toDevice = {}, GdiPictures* pictures = nullptr);
    ~GdiBackend() override;
    GdiBackend(const GdiBackend&) = delete;
    GdiBackend& operator=(const GdiBackend&) = delete;

    void StrokePolyline(std::span<const render::Point> points, bool closed, const render::DeviceStyle& style) override;
    void FillPolygon(std::span<const render::Point> points, const render::DeviceStyle& style) override;
    void StrokeEllipseArc(const render::EllipseArc& arc, const render::DeviceStyle& style) override;
    void DrawText(const render::TextRun& run, std::string_view sjis, std::string_view font,
                  const render::DeviceStyle& style) override;
    double TextAdvance(std::string_view sjis, std::string_view font) override;
    void FillDot(render::Point at, double radius, const render::DeviceStyle& style) override;
    void DrawImageBox(const render::ImageBox& box, std::string_view name, const render::DeviceStyle& style) override;
    void PushClip(const render::Box& box) override;
    void PopClip() override;

private:
    // The style's widths and dashes on the device.
    render::DeviceStyle OnDevice(const render::DeviceStyle& style) const;
    void StrokeOnDevice(std::span<const render::Point> points, bool closed, const render::DeviceStyle& style);
    void DrawPicture(const GdiPicture& picture, const render::ImageBox& box);
    void UsePen(const render::DeviceStyle& style);
    void UseBrush(uint32_t rgb);
    // The face for a font name as the drawing stores it, made at kNominalHeight.
    HFONT Font(std::string_view sjisFont, bool bold);
    // The text's extent and the face's metrics at the nominal size; false
    // when it has no width.
    bool Measure(const std::wstring& text, HFONT face, SIZE& extent, TEXTMETRICW& metrics);
    // Wide text drawn with its baseline's start at `base`, glyph x along
    // `along` and glyph y (down) against `up`, both per font unit.
    void TransformedText(const std::wstring& text, HFONT font, render::Point base, render::Point along,
                         render::Point up, uint32_t rgb);

    HDC dc_;
    int savedDc_;
    sheets::Affine toDevice_;
    double scale_;  // how much toDevice_ stretches lengths
    GdiPictures* pictures_;
    HPEN pen_ = nullptr;
    render::DeviceStyle penStyle_;
    HBRUSH brush_ = nullptr;
    uint32_t brushRgb_ = 0;
    std::map<std::string, HFONT, std::less<>> fonts_;
};
