#include "toolkit/win32/gdi_backend.h"
#include "toolkit/win32/gdi_fonts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using render::Point;

// Fonts are made at this height (pixels of the cell) and scaled by the
// world transform: texts are stretched to the run the drawing gives.
constexpr int kNominalHeight = kNominalFontHeight;
// GDI's coordinates must stay well inside 27 bits; lines are cut at a box
// this far around the picture, which keeps every point small.
constexpr double kFarOut = 1 << 20;
constexpr double kTiny = 1e-9;
// An image's name is written this high, as a share of the box's height.
constexpr double kImageNameHeight = 0.12;

COLORREF Colour(uint32_t rgb) { return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }

// Cairo's pixel i spans i..i+1: a point at x lands in pixel floor(x).
POINT Pixel(Point p) {
    return {static_cast<LONG>(std::floor(std::clamp(p.x, -kFarOut, kFarOut))),
            static_cast<LONG>(std::floor(std::clamp(p.y, -kFarOut, kFarOut)))};
}

bool Near(Point p) { return std::abs(p.x) <= kFarOut && std::abs(p.y) <= kFarOut; }

// The part of the segment a..b inside the square of kFarOut; false when
// none is.
bool ClipSegment(Point& a, Point& b) {
    return render::ClipSegment(a, b, render::Box{-kFarOut, -kFarOut, kFarOut, kFarOut});
}

}  // namespace

GdiBackend::GdiBackend(HDC dc, const sheets::Affine& toDevice, GdiPictures* pictures)
    : dc_(dc), savedDc_(SaveDC(dc)), toDevice_(toDevice), scale_(toDevice.LengthScale()), pictures_(pictures) {
    SetGraphicsMode(dc_, GM_ADVANCED);
    SetBkMode(dc_, TRANSPARENT);
    SetPolyFillMode(dc_, WINDING);
    SetTextAlign(dc_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
}

GdiBackend::~GdiBackend() {
    RestoreDC(dc_, savedDc_);
    if (pen_) DeleteObject(pen_);
    if (brush_) DeleteObject(brush_);
    for (auto& [name, font] : fonts_)
        if (font) DeleteObject(font);
}

render::DeviceStyle GdiBackend::OnDevice(const render::DeviceStyle& style) const {
    render::DeviceStyle device = style;
    device.width *= scale_;
    for (double& d : device.dash) d *= scale_;
    return device;
}

void GdiBackend::UsePen(const render::DeviceStyle& style) {
    if (pen_ && penStyle_.rgb == style.rgb && penStyle_.width == style.width && penStyle_.dash == style.dash) {
        SelectObject(dc_, pen_);
        return;
    }
    const LOGBRUSH brush{BS_SOLID, Colour(style.rgb), 0};
    const DWORD width = static_cast<DWORD>(std::max(1.0, std::round(style.width)));
    std::vector<DWORD> dashes;
    for (const double d : style.dash) dashes.push_back(static_cast<DWORD>(std::max(1.0, std::round(d))));
    // A user style takes an even count of at most 16 lengths.
    if (dashes.size() % 2) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
    if (dashes.size() > 16) dashes.resize(16);
    const DWORD type = PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND | (dashes.empty() ? PS_SOLID : PS_USERSTYLE);
    HPEN pen =
        ExtCreatePen(type, width, &brush, static_cast<DWORD>(dashes.size()), dashes.empty() ? nullptr : dashes.data());
    if (!pen) pen = CreatePen(PS_SOLID, static_cast<int>(width), Colour(style.rgb));
    SelectObject(dc_, pen);
    if (pen_) DeleteObject(pen_);
    pen_ = pen;
    penStyle_ = style;
}

void GdiBackend::UseBrush(uint32_t rgb) {
    if (!brush_ || brushRgb_ != rgb) {
        HBRUSH brush = CreateSolidBrush(Colour(rgb));
        SelectObject(dc_, brush);
        if (brush_) DeleteObject(brush_);
        brush_ = brush;
        brushRgb_ = rgb;
    }
    SelectObject(dc_, brush_);
}

void GdiBackend::StrokePolyline(std::span<const Point> points, bool closed, const render::DeviceStyle& style) {
    if (points.size() < 2) return;
    std::vector<Point> device;
    device.reserve(points.size());
    for (const Point p : points) device.push_back(toDevice_.Map(p));
    StrokeOnDevice(device, closed, OnDevice(style));
}

void GdiBackend::StrokeOnDevice(std::span<const Point> points, bool closed, const render::DeviceStyle& style) {
    if (points.size() < 2) return;
    UsePen(style);
    const bool inRange = std::all_of(points.begin(), points.end(), Near);
    if (inRange) {
        std::vector<POINT> pixels;
        pixels.reserve(points.size() + 1);
        for (const Point p : points) pixels.push_back(Pixel(p));
        if (closed) pixels.push_back(pixels.front());
        Polyline(dc_, pixels.data(), static_cast<int>(pixels.size()));
        return;
    }
    // Far out (zoomed deep into a long line): each segment cut to what
    // GDI can take.
    const size_t segments = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        Point a = points[i], b = points[(i + 1) % points.size()];
        if (!ClipSegment(a, b)) continue;
        const POINT line[2] = {Pixel(a), Pixel(b)};
        Polyline(dc_, line, 2);
    }
}

void GdiBackend::FillPolygon(std::span<const Point> points, const render::DeviceStyle& style) {
    if (points.size() < 3) return;
    UseBrush(style.rgb);
    SelectObject(dc_, GetStockObject(NULL_PEN));
    std::vector<POINT> pixels;
    pixels.reserve(points.size());
    for (const Point p : points) pixels.push_back(Pixel(toDevice_.Map(p)));
    Polygon(dc_, pixels.data(), static_cast<int>(pixels.size()));
}

void GdiBackend::StrokeEllipseArc(const render::EllipseArc& given, const render::DeviceStyle& style) {
    render::EllipseArc arc = given;
    arc.centre = toDevice_.Map(given.centre);
    arc.u = toDevice_.MapVector(given.u);
    arc.v = toDevice_.MapVector(given.v);
    // Flattened: segments of about two pixels, at least 8 and at most 4096
    // for the whole sweep.
    const double reach = std::hypot(arc.u.x, arc.u.y) + std::hypot(arc.v.x, arc.v.y);
    const double length = reach * std::abs(arc.sweep);
    if (!std::isfinite(length)) return;
    const int count = static_cast<int>(std::clamp(length / 2.0, 8.0, 4096.0));
    std::vector<Point> points;
    points.reserve(static_cast<size_t>(count) + 1);
    for (int k = 0; k <= count; ++k) {
        const double t = arc.start + arc.sweep * k / count;
        points.push_back(render::ArcPoint(arc, t));
    }
    StrokeOnDevice(points, false, OnDevice(style));
}

HFONT GdiBackend::Font(std::string_view sjisFont, bool bold) {
    // Bold faces are kept under the name with a byte no font name holds.
    const std::string key = bold ? std::string(sjisFont) + '\0' : std::string(sjisFont);
    if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    const LOGFONTW lf = DrawingFont(sjisFont, bold);
    HFONT font = CreateFontIndirectW(&lf);
    fonts_.emplace(key, font);
    return font;
}

bool GdiBackend::Measure(const std::wstring& text, HFONT face, SIZE& extent, TEXTMETRICW& metrics) {
    HGDIOBJ old = SelectObject(dc_, face);
    const bool measured = GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &extent) &&
                          GetTextMetricsW(dc_, &metrics);
    SelectObject(dc_, old);
    return measured && extent.cx > 0;
}

double GdiBackend::TextAdvance(std::string_view sjis, std::string_view font) {
    const std::wstring text = SjisToWideLossy(sjis);
    HFONT face = Font(font, false);
    SIZE extent{};
    TEXTMETRICW metrics{};
    if (text.empty() || !face || !Measure(text, face, extent, metrics)) return 0.0;
    const double cell =
        metrics.tmAscent + metrics.tmDescent > 0 ? metrics.tmAscent + metrics.tmDescent : kNominalHeight;
    return extent.cx / cell;
}

void GdiBackend::TransformedText(const std::wstring& text, HFONT font, Point base, Point along, Point up,
                                 uint32_t rgb) {
    const double det = along.x * -up.y - -up.x * along.y;
    if (!(std::abs(det) > kTiny) || !Near(base)) return;
    const XFORM m{static_cast<FLOAT>(along.x), static_cast<FLOAT>(along.y), static_cast<FLOAT>(-up.x),
                  static_cast<FLOAT>(-up.y),   static_cast<FLOAT>(base.x),  static_cast<FLOAT>(base.y)};
    HGDIOBJ old = SelectObject(dc_, font);
    SetTextColor(dc_, Colour(rgb));
    if (SetWorldTransform(dc_, &m)) {
        TextOutW(dc_, 0, 0, text.c_str(), static_cast<int>(text.size()));
        ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
    }
    SelectObject(dc_, old);
}

void GdiBackend::DrawText(const render::TextRun& run, std::string_view sjis, std::string_view font,
                          const render::DeviceStyle& style) {
    const std::wstring text = SjisToWideLossy(sjis);
    const double height = std::hypot(run.up.x, run.up.y);
    if (text.empty() || !(height > 0.0)) return;
    HFONT face = Font(font, style.bold);
    if (!face) return;
    // Measured at the nominal size: the advance is fitted to the run, the
    // character cell (ascent and descent) to the height.
    SIZE extent{};
    TEXTMETRICW metrics{};
    if (!Measure(text, face, extent, metrics)) return;
    const double cell =
        metrics.tmAscent + metrics.tmDescent > 0 ? metrics.tmAscent + metrics.tmDescent : kNominalHeight;
    const Point up = toDevice_.MapVector(run.up) * (1.0 / cell);
    const Point baseline = toDevice_.Map(run.base) + up * metrics.tmDescent;
    TransformedText(text, face, baseline, toDevice_.MapVector(run.run) * (1.0 / extent.cx), up, style.rgb);
}

void GdiBackend::FillDot(Point given, double radius, const render::DeviceStyle& style) {
    const Point at = toDevice_.Map(given);
    radius *= scale_;
    if (!Near(at)) return;
    UseBrush(style.rgb);
    SelectObject(dc_, GetStockObject(NULL_PEN));
    const double r = std::max(radius, 0.5);
    Ellipse(dc_, static_cast<int>(std::floor(at.x - r)), static_cast<int>(std::floor(at.y - r)),
            static_cast<int>(std::ceil(at.x + r)) + 1, static_cast<int>(std::ceil(at.y + r)) + 1);
}

void GdiBackend::DrawPicture(const GdiPicture& picture, const render::ImageBox& box) {
    // Pixel rows run down from the box's top edge (origin + v); the world
    // transform stretches the picture's pixel grid onto the box, so GDI (or
    // the printer) scales it at the device's own resolution.
    const double w = picture.width, h = picture.height;
    const Point top = box.origin + box.v;
    const double det = box.u.x * -box.v.y - -box.v.x * box.u.y;
    if (!(std::abs(det) > kTiny) || !Near(top) || !Near(top + box.u - box.v)) return;
    const XFORM m{static_cast<FLOAT>(box.u.x / w),  static_cast<FLOAT>(box.u.y / w), static_cast<FLOAT>(-box.v.x / h),
                  static_cast<FLOAT>(-box.v.y / h), static_cast<FLOAT>(top.x),       static_cast<FLOAT>(top.y)};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int oldMode = SetStretchBltMode(dc_, HALFTONE);
    SetBrushOrgEx(dc_, 0, 0, nullptr);
    if (SetWorldTransform(dc_, &m)) {
        StretchDIBits(dc_, 0, 0, picture.width, picture.height, 0, 0, picture.width, picture.height,
                      picture.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
    }
    SetStretchBltMode(dc_, oldMode);
}

void GdiBackend::DrawImageBox(const render::ImageBox& given, std::string_view name, const render::DeviceStyle& style) {
    render::ImageBox box = given;
    box.origin = toDevice_.Map(given.origin);
    box.u = toDevice_.MapVector(given.u);
    box.v = toDevice_.MapVector(given.v);
    if (box.picture && pictures_) {
        if (const GdiPicture* picture = pictures_->Find(name)) DrawPicture(*picture, box);
    }
    // Where a picture goes and which it is: over the picture, or alone
    // when there is none to draw (the window's pane draws no pictures).
    const Point o = box.origin;
    const Point corners[4] = {o, o + box.u, o + box.u + box.v, o + box.v};
    render::DeviceStyle solid = OnDevice(style);
    solid.dash.clear();
    StrokeOnDevice(corners, true, solid);
    const double ul = std::hypot(box.u.x, box.u.y), vl = std::hypot(box.v.x, box.v.y);
    const std::wstring text = SjisToWideLossy(name);
    if (!(ul > 0 && vl > 0) || text.empty()) return;
    HFONT face = Font({}, false);
    if (!face) return;
    const Point along = box.u * (1.0 / ul), upUnit = box.v * (1.0 / vl);
    const double height = vl * kImageNameHeight;
    // One font unit of the nominal em is height / kNominalHeight.
    const double unit = height / kNominalHeight;
    TransformedText(text, face, o + along * (height * 0.4) + upUnit * (height * 0.4), along * unit, upUnit * unit,
                    style.rgb);
}

void GdiBackend::PushClip(const render::Box& given) {
    // Upright boxes stay upright under the maps a page takes (scaled,
    // moved, turned a quarter).
    const render::Box box = toDevice_.MapBox(given);
    SaveDC(dc_);
    const POINT a = Pixel({box.x1, box.y1});
    const POINT b = Pixel({std::ceil(box.x2), std::ceil(box.y2)});
    IntersectClipRect(dc_, a.x, a.y, b.x, b.y);
}

void GdiBackend::PopClip() {
    RestoreDC(dc_, -1);
    // RestoreDC put back the objects selected before the clip.
    if (pen_) SelectObject(dc_, pen_);
    if (brush_) SelectObject(dc_, brush_);
}
