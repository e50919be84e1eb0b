// The display list drawn with Cairo: PNG, SVG and PDF from one backend.
//
// Lines of one style that follow each other are stroked as one path (a large
// drawing has hundreds of thousands of them), on pixels only as long as the
// run stays short; fills, texts and pictures end such a run so that
// painter's order holds. Fonts come through fontconfig
// (font_table.h chooses the family), texts stay text in PDF and SVG.
//
// Stamps shown at two places or more are kept: on pixels as a small picture
// of the stamp drawn at each quarter-pixel phase it is asked at, painted at
// whole pixels (a place is off by an eighth of a pixel at most); in a PDF or
// SVG as one recording that the file holds once (a form) and shows at every
// place. Cairo (1.16) measures every stroke of such a recording again at
// each place it is shown, which for a block of a thousand lines placed
// thousands of times takes seconds, but takes a fill's extents as they
// are: where a stamp's items times its places are many, its solid straight
// lines are recorded as the outlines of their strokes (round ends and
// joins, as stroked), filled.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "render/backend.h"
#include "render/cairo/hairlines.h"

namespace render {

// The file that holds the picture of an image a drawing names (Shift_JIS);
// an empty path when there is none.
using ImageFileFinder = std::function<std::filesystem::path(std::string_view sjisName)>;

class CairoBackend : public RenderBackend {
public:
    // Draws on cr, which stays the caller's. Call Finish() before using what
    // was drawn (the destructor does too).
    explicit CairoBackend(cairo_t* cr, ImageFileFinder images = {});
    ~CairoBackend() override;
    CairoBackend(const CairoBackend&) = delete;
    CairoBackend& operator=(const CairoBackend&) = delete;

    void StrokePolyline(std::span<const Point> points, bool closed, const DeviceStyle& style) override;
    void FillPolygon(std::span<const Point> points, const DeviceStyle& style) override;
    void StrokeEllipseArc(const EllipseArc& arc, const DeviceStyle& style) override;
    void DrawText(const TextRun& run, std::string_view sjis, std::string_view font, const DeviceStyle& style) override;
    double TextAdvance(std::string_view sjis, std::string_view font) override;
    void FillDot(Point at, double radius, const DeviceStyle& style) override;
    void DrawImageBox(const ImageBox& box, std::string_view name, const DeviceStyle& style) override;
    void PushClip(const Box& box) override;
    void PopClip() override;
    bool DrawStamp(uint64_t id, Point offset) override;
    bool BeginStamp(const StampRequest& stamp, Point& shift) override;
    void EndStamp() override;

    // Draws what is still pending.
    void Finish();
    // Pictures that could not be read (by name, UTF-8), for a message.
    const std::map<std::string, std::string>& PictureProblems() const { return pictureProblems_; }

private:
    // Outlines: solid straight lines as the filled outlines of their strokes.
    enum class Pending { None, Stroke, Dots, Outlines };
    // `length`: how far on the device what is added runs; `straight`: it is
    // straight lines, which on pixels may be painted by hand.
    void Begin(Pending kind, const DeviceStyle& style, double length, bool straight = false);
    void Flush();
    void Outline(Point a, Point b, double half);
    void SetColour(uint32_t rgb);
    cairo_font_face_t* Face(std::string_view sjisFont, bool bold);
    // A text's advance and its font's cell (ascent + descent) and descent,
    // for a font size of one.
    struct Measure {
        double advance = 0, cell = 1, descent = 0;
    };
    Measure Measured(cairo_font_face_t* face, const std::string& utf8);
    cairo_surface_t* Picture(std::string_view sjisName);
    // Text at its natural width along `along` (unit vector), `up` one
    // character height, from `base`.
    void Label(std::string_view utf8, Point base, Point along, Point up);

    // A stamp as kept: on pixels for one phase, its picture's top left
    // pixel (x, y) where the stamp was drawn moved by `whole` pixels; in a
    // vector file a recording of the stamp drawn moved by `whole` device
    // units.
    struct KeptStamp {
        cairo_surface_t* surface = nullptr;
        Point whole;
        double x = 0, y = 0;
    };
    // Stamps on pixels by id and phase (quarters of a pixel across and
    // down); in vector files by id with phase 0.
    using StampKey = std::tuple<uint64_t, int, int>;
    // The key and the whole-pixel part of an offset; false where it cannot
    // be kept (an offset too large, a transformation off the pixel grid).
    bool StampPlace(uint64_t id, Point offset, StampKey& key, Point& whole) const;

    cairo_t* cr_;
    ImageFileFinder images_;
    Pending pending_ = Pending::None;
    DeviceStyle pendingCopy_;
    size_t pendingSegments_ = 0;
    double pendingLength_ = 0.0;
    bool raster_ = false;  // drawing on pixels, not into a PDF or SVG
    // The pending run is of thin solid lines on pixels, painted by hand
    // (hairlines.h) from hairSegments_ rather than stroked by Cairo.
    bool hairlines_ = false;
    std::vector<Segment> hairSegments_;
    // The clip on the device at each PushClip depth (the caller's first);
    // nothing where it is not known to be one rectangle.
    std::vector<std::optional<Box>> clips_;
    std::map<std::string, cairo_font_face_t*, std::less<>> faces_;
    std::map<std::string, cairo_surface_t*, std::less<>> pictures_;
    std::map<std::string, std::string> pictureProblems_;
    std::map<StampKey, KeptStamp> stamps_;
    size_t stampPixels_ = 0;  // kept on pixels, for a bound on memory
    // While a stamp is drawn: the context and clips drawn on before, and
    // whether solid straight lines go in as outlines (a recording's).
    cairo_t* outer_ = nullptr;
    bool outlines_ = false;
    std::vector<std::optional<Box>> outerClips_;
};

}  // namespace render
