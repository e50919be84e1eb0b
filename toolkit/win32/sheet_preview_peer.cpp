// The preview pane: the drawing and its sheets' frames painted with GDI
// from the model (toolkit/sheet_preview.h), double buffered; the mouse
// zooms, pans, fits and clicks frames through the model. The frames' labels
// and the model's notice are written in the window's font at its size,
// whatever the zoom: a label only where its frame has room for it.
#include "toolkit/win32/control_peers.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "render/frame_overlay.h"
#include "render/replay.h"
#include "toolkit/sheet_preview.h"
#include "toolkit/win32/dpi.h"
#include "toolkit/win32/gdi_backend.h"

namespace {

constexpr wchar_t kPreviewClass[] = L"MulsheetSheetPreview";
constexpr double kZoomPerNotch = 1.25;
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kNoticeText = RGB(0x20, 0x20, 0x20);
constexpr COLORREF kNoticeBackground = RGB(0xFF, 0xFB, 0xE6);
constexpr COLORREF kNoticeBorder = RGB(0xC8, 0xB4, 0x6E);

class SheetPreviewPeer : public Win32ControlPeer {
public:
    explicit SheetPreviewPeer(TSheetPreview& preview) : Win32ControlPeer(preview), preview_(preview) {}
    ~SheetPreviewPeer() override {
        if (layer_.bitmap) DeleteObject(layer_.bitmap);
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    ControlClass Class() const override { return {kPreviewClass, 0, 0}; }
    void Created() override {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        Resized();
    }
    // Every change of the model shows at the next paint.
    void Mirror() override { InvalidateRect(hwnd_, nullptr, FALSE); }
    // Labels and notices are written in the window's font.
    void FontChanged() override { InvalidateRect(hwnd_, nullptr, FALSE); }

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Resized();
    // The picture of the whole pane into `target`, through a bitmap of the
    // pane's size: the window never shows a half-drawn picture.
    void Paint(HDC target);
    void Draw(HDC dc, int width, int height);
    // The drawing alone, kept as a bitmap: drawn again only for another
    // drawing, view or size, not when a frame turns or a label changes (a
    // large drawing takes seconds).
    void DrawDrawing(HDC dc, int width, int height, const render::View& view);
    void DrawLabels(HDC dc, const render::View& view);
    void DrawNotice(HDC dc, int width, int height);

    TSheetPreview& preview_;
    POINT pressed_{};  // where the left button went down
    POINT last_{};     // where the drag last moved the drawing to
    bool pressing_ = false;
    bool dragging_ = false;
    std::optional<POINT> lastClick_;  // the last press that was a click
    struct DrawingLayer {
        HBITMAP bitmap = nullptr;
        int width = 0, height = 0;
        render::Box area;
        std::weak_ptr<const render::DisplayList> drawing;
        bool hadDrawing = false;  // `drawing` was one (it may have gone since)
        bool drawn = false;       // the bitmap holds a picture
    } layer_;
};

LRESULT CALLBACK SheetPreviewPeer::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* peer = reinterpret_cast<SheetPreviewPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (peer && peer->hwnd_ == hwnd) return peer->Handle(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void SheetPreviewPeer::Resized() {
    RECT r{};
    GetClientRect(hwnd_, &r);
    preview_.SetViewSize(r.right - r.left, r.bottom - r.top);
}

void SheetPreviewPeer::Draw(HDC dc, int width, int height) {
    const render::View view = render::RasterView(preview_.ViewArea(), width, height);
    DrawDrawing(dc, width, height, view);
    {
        GdiBackend backend(dc);
        // The outlines in drawing units; the labels below in pixels.
        std::vector<render::OverlayFrame> frames;
        for (const TSheetPreview::Frame& f : preview_.Frames())
            frames.push_back({f.Paper, f.Printable, {}, f.Flagged, f.Selected});
        render::Replay(render::BuildFrameOverlay(frames), backend, view);
    }
    DrawLabels(dc, view);
    DrawNotice(dc, width, height);
}

void SheetPreviewPeer::DrawDrawing(HDC dc, int width, int height, const render::View& view) {
    const auto& drawing = preview_.SharedDrawing();
    const render::Box& area = preview_.ViewArea();
    auto same = [](const render::Box& a, const render::Box& b) {
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    };
    const bool sameDrawing = layer_.hadDrawing ? drawing && layer_.drawing.lock() == drawing : !drawing;
    const bool kept =
        layer_.drawn && sameDrawing && layer_.width == width && layer_.height == height && same(layer_.area, area);
    HDC layerDc = CreateCompatibleDC(dc);
    if (!layerDc) return;
    if (!kept) {
        if (layer_.bitmap) DeleteObject(layer_.bitmap);
        layer_ = {};
        layer_.bitmap = CreateCompatibleBitmap(dc, width, height);
    }
    if (!layer_.bitmap) {
        DeleteDC(layerDc);
        return;
    }
    HGDIOBJ old = SelectObject(layerDc, layer_.bitmap);
    if (!kept) {
        const RECT all{0, 0, width, height};
        SetBkColor(layerDc, kBackground);
        ExtTextOutW(layerDc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
        if (drawing) {
            GdiBackend backend(layerDc);
            render::Replay(*drawing, backend, view);
        }
        layer_.width = width;
        layer_.height = height;
        layer_.area = area;
        layer_.drawing = drawing;
        layer_.hadDrawing = static_cast<bool>(drawing);
        layer_.drawn = true;
    }
    BitBlt(dc, 0, 0, width, height, layerDc, 0, 0, SRCCOPY);
    SelectObject(layerDc, old);
    DeleteDC(layerDc);
}

// Each label inside its printable area's top left corner, on white: the
// key and scale, or the key alone where that is too wide, or nothing.
void SheetPreviewPeer::DrawLabels(HDC dc, const render::View& view) {
    if (preview_.Frames().empty()) return;
    const int saved = SaveDC(dc);
    if (Font()) SelectObject(dc, Font());
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, kBackground);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const int pad = std::max(2, WindowDpi(hwnd_) / 48);
    for (const TSheetPreview::Frame& f : preview_.Frames()) {
        const render::Box inner = view.map.MapBox(f.Printable.Empty() ? f.Paper : f.Printable);
        // Only corners near the pane (far ones are out of view, and out of
        // GDI's range).
        if (!(inner.x2 > 0 && inner.y2 > 0 && std::abs(inner.x1) < 1e6 && std::abs(inner.y1) < 1e6)) continue;
        const int room = static_cast<int>(inner.Width()) - 2 * pad;
        for (const std::string& label : {f.Label, f.Key}) {
            const std::wstring text = SjisToWideLossy(label);
            SIZE size{};
            if (text.empty() || !GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size))
                continue;
            if (size.cx > room || size.cy + 2 * pad > inner.Height()) continue;
            const uint32_t rgb = f.Flagged ? render::kWarningLabelColour : render::kLabelColour;
            SetTextColor(dc, RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
            const int x = static_cast<int>(std::floor(inner.x1)) + pad;
            const int y = static_cast<int>(std::floor(inner.y1)) + pad;
            const RECT box{x - 1, y, x + size.cx + 1, y + size.cy};
            ExtTextOutW(dc, x, y, ETO_OPAQUE, &box, text.c_str(), static_cast<UINT>(text.size()), nullptr);
            break;
        }
    }
    RestoreDC(dc, saved);
}

// The notice in a box across the pane: in the middle of an empty pane, at
// the top over a drawing.
void SheetPreviewPeer::DrawNotice(HDC dc, int width, int height) {
    const std::wstring text = SjisToWideLossy(preview_.Notice());
    if (text.empty()) return;
    const int saved = SaveDC(dc);
    if (Font()) SelectObject(dc, Font());
    const int margin = std::max(6, WindowDpi(hwnd_) / 12);
    RECT area{0, 0, std::max(width - 4 * margin, 1), 0};
    const UINT format = DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_EDITCONTROL;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format | DT_CALCRECT);
    const int textWidth = std::min<int>(area.right, width - 4 * margin), textHeight = area.bottom;
    const int left = (width - textWidth) / 2;
    const int top = preview_.Drawing() ? margin : std::max(margin, (height - textHeight) / 2 - margin);
    RECT box{left - margin, top, left + textWidth + margin, top + textHeight + 2 * margin};
    HBRUSH fill = CreateSolidBrush(kNoticeBackground);
    HPEN border = CreatePen(PS_SOLID, 1, kNoticeBorder);
    SelectObject(dc, fill);
    SelectObject(dc, border);
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kNoticeText);
    RECT inside{left, top + margin, left + textWidth, top + margin + textHeight};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inside, format);
    RestoreDC(dc, saved);
    DeleteObject(fill);
    DeleteObject(border);
}

void SheetPreviewPeer::Paint(HDC target) {
    RECT r{};
    GetClientRect(hwnd_, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return;
    HDC memory = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
    if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        Draw(memory, width, height);
        BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
}

LRESULT SheetPreviewPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: return 1;  // the paint covers every pixel
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (HDC dc = BeginPaint(hwnd_, &ps)) {
                Paint(dc);
                EndPaint(hwnd_, &ps);
            }
            return 0;
        }
        case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
        case WM_SIZE: Resized(); return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(Font());
        case WM_MOUSEWHEEL: {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(hwnd_, &at);
            const double notches = GET_WHEEL_DELTA_WPARAM(wParam) / static_cast<double>(WHEEL_DELTA);
            preview_.ZoomAt(at.x, at.y, std::pow(kZoomPerNotch, notches));
            return 0;
        }
        case WM_LBUTTONDOWN:
            SetFocus(hwnd_);
            SetCapture(hwnd_);
            pressed_ = last_ = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            pressing_ = true;
            dragging_ = false;
            return 0;
        case WM_MOUSEMOVE: {
            if (!pressing_) return 0;
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Moving more than the system's drag distance makes the press a
            // drag; less is still a click.
            if (!dragging_ && (std::abs(at.x - pressed_.x) > GetSystemMetrics(SM_CXDRAG) / 2 ||
                               std::abs(at.y - pressed_.y) > GetSystemMetrics(SM_CYDRAG) / 2))
                dragging_ = true;
            if (dragging_ && (at.x != last_.x || at.y != last_.y)) {
                preview_.PanBy(at.x - last_.x, at.y - last_.y);
                last_ = at;
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            if (!pressing_) return 0;
            pressing_ = false;
            ReleaseCapture();
            if (dragging_) {
                lastClick_.reset();
            } else {
                lastClick_ = pressed_;
                preview_.ClickAt(pressed_.x, pressed_.y);
            }
            return 0;
        }
        case WM_CAPTURECHANGED: pressing_ = false; return 0;
        case WM_LBUTTONDBLCLK:
            // The first press of the double click toggled the frame under it:
            // toggled back, a double click only shows the whole drawing.
            if (lastClick_) preview_.ClickAt(lastClick_->x, lastClick_->y);
            lastClick_.reset();
            preview_.FitAll();
            return 0;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace

void RegisterSheetPreviewClass(HINSTANCE instance) {
    WNDCLASSEXW preview{};
    preview.cbSize = sizeof(preview);
    preview.style = CS_DBLCLKS;
    preview.lpfnWndProc = SheetPreviewPeer::Proc;
    preview.hInstance = instance;
    preview.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    preview.lpszClassName = kPreviewClass;
    RegisterClassExW(&preview);  // fails harmlessly when already registered
}

std::unique_ptr<Win32ControlPeer> MakeSheetPreviewPeer(TSheetPreview& preview) {
    return std::make_unique<SheetPreviewPeer>(preview);
}
