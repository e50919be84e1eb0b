/*
 * Keeps the part of a drawing shown in a pane as a box in drawing units and turns pixel positions,
 * wheel steps and drags into changes of that box. A new scene, a fit and a resize of a fitted view
 * go through Show, which gives the box the pane's proportions. Zooming and panning scale or shift
 * the present box instead and clear fitted_, which decides whether the next SetViewSize fits again
 * or keeps the scale. Each new view ends in Changed(), so an attached peer hears of it.
 */
#include "toolkit/sheet_preview.h"

#include <algorithm>

namespace {
constexpr double kMargin = 0.03;       // of the extent, on each side
constexpr double kMinViewSize = 1e-6;  // drawing units: zooming in stops here
constexpr double kMaxViewSize = 1e12;  // and zooming out here
}  // namespace

void TSheetPreview::SetScene(std::shared_ptr<const render::DisplayList> drawing, std::vector<Frame> frames) {
    drawing_ = std::move(drawing);
    frames_ = std::move(frames);
    FitAll();
}

void TSheetPreview::SetFrameSelected(size_t frame, bool selected) {
    if (frame >= frames_.size() || frames_[frame].Selected == selected) return;
    frames_[frame].Selected = selected;
    Changed();
}

void TSheetPreview::SetFramesFlagged(const std::vector<bool>& flagged) {
    bool changed = false;
    for (size_t i = 0; i < frames_.size(); ++i) {
        const bool on = i < flagged.size() && flagged[i];
        // Only the comparison is skipped once a difference is found; the assignment stays a
        // statement of its own so that later frames are still updated.
        changed = changed || frames_[i].Flagged != on;
        frames_[i].Flagged = on;
    }
    if (changed) Changed();
}

void TSheetPreview::SetNotice(std::string notice) {
    if (notice == notice_) return;
    notice_ = std::move(notice);
    Changed();
}

void TSheetPreview::SetFramesSelected(const std::vector<bool>& selected) {
    bool changed = false;
    for (size_t i = 0; i < frames_.size(); ++i) {
        const bool on = i < selected.size() && selected[i];
        changed = changed || frames_[i].Selected != on;
        frames_[i].Selected = on;
    }
    if (changed) Changed();
}

void TSheetPreview::SetViewSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_) return;
    const int oldWidth = width_;
    width_ = width;
    height_ = height;
    if (fitted_ || view_.Empty() || oldWidth <= 0 || width_ <= 0) return Show(Extent());
    // The same drawing units per pixel about the same centre.
    const double perPixel = view_.Width() / oldWidth;
    const render::Point c = view_.Centre();
    // Half sizes: 400 units across 800 pixels is 0.5 per pixel, so a pane of 1000 by 600 gets w =
    // 250 and h = 150, a view of 500 by 300.
    const double w = perPixel * width_ / 2, h = perPixel * height_ / 2;
    view_ = render::Box::Of(c.x - w, c.y - h, c.x + w, c.y + h);
    Changed();
}

render::Box TSheetPreview::Extent() const {
    render::Box all;
    if (drawing_) all.Include(drawing_->bounds);
    for (const Frame& f : frames_) all.Include(f.Paper);
    if (all.Empty()) return render::Box::Of(0, 0, 297, 210);  // an empty A4 sheet
    // The floor of 1.0 keeps a margin of 0.03 around a tiny extent; one of 400 by 200 gets 12 on
    // each side.
    const double m = std::max({all.Width(), all.Height(), 1.0}) * kMargin;
    return render::Box::Of(all.x1 - m, all.y1 - m, all.x2 + m, all.y2 + m);
}

void TSheetPreview::Show(const render::Box& area) {
    render::Box v = area.Empty() ? Extent() : area;
    if (width_ > 0 && height_ > 0) {
        // Widen the short side so that the view has the pane's proportions.
        const double aspect = static_cast<double>(width_) / height_;
        const render::Point c = v.Centre();
        double w = std::max(v.Width(), kMinViewSize), h = std::max(v.Height(), kMinViewSize);
        // A 300 by 100 area in an 800 by 400 pane has w / h = 3 against an aspect of 2, so h grows
        // to 150. Only growing a side keeps the whole area in view.
        if (w / h < aspect)
            w = h * aspect;
        else
            h = w / aspect;
        v = render::Box::Of(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2);
    }
    view_ = v;
    Changed();
}

void TSheetPreview::FitAll() {
    fitted_ = true;
    Show(Extent());
}

render::Point TSheetPreview::ToDrawing(double x, double y) const {
    if (width_ <= 0 || height_ <= 0 || view_.Empty()) return view_.Centre();
    return {view_.x1 + x / width_ * view_.Width(), view_.y2 - y / height_ * view_.Height()};
}

void TSheetPreview::ZoomAt(double x, double y, double factor) {
    // Written as a negation so that a NaN factor is refused too.
    if (!(factor > 0) || view_.Empty()) return;
    const double w = view_.Width() / factor, h = view_.Height() / factor;
    if (std::max(w, h) < kMinViewSize || std::max(w, h) > kMaxViewSize) return;
    // The point under the pointer stays under it.
    const render::Point p = ToDrawing(x, y);
    const double fx = width_ > 0 ? x / width_ : 0.5, fy = height_ > 0 ? y / height_ : 0.5;
    // With 0..200 in view, the pointer a quarter across and factor 2, w is 100, p.x is 50 and x1
    // is 25: in 25..125 the point 50 is again a quarter across.
    const double x1 = p.x - fx * w, y2 = p.y + fy * h;
    view_ = render::Box::Of(x1, y2 - h, x1 + w, y2);
    fitted_ = false;
    Changed();
}

void TSheetPreview::PanBy(double dx, double dy) {
    if (width_ <= 0 || height_ <= 0 || view_.Empty()) return;
    // Dragging moves the drawing with the pointer.
    const double sx = dx / width_ * view_.Width(), sy = dy / height_ * view_.Height();
    // The signs differ because pixel y runs down: 80 pixels to the right in an 800 pixel pane
    // showing 200 units moves the view 20 units left.
    view_ = render::Box::Of(view_.x1 - sx, view_.y1 + sy, view_.x2 - sx, view_.y2 + sy);
    fitted_ = false;
    Changed();
}

std::optional<size_t> TSheetPreview::FrameAt(double x, double y) const {
    const render::Point p = ToDrawing(x, y);
    // Goes backwards to find the topmost frame first; testing before the decrement ends the
    // unsigned index at 0 without wrapping.
    for (size_t i = frames_.size(); i-- > 0;)
        if (frames_[i].Paper.Contains(p)) return i;
    return std::nullopt;
}

void TSheetPreview::ClickAt(double x, double y) {
    if (!Enabled()) return;
    if (const auto frame = FrameAt(x, y); frame && OnFrameClicked) OnFrameClicked(*frame);
}
