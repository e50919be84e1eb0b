// The drawing and its sheets shown in a pane beside the sheet list. The
// widget is the model of what the pane shows: the drawing's display list,
// each sheet's frame with its state, and the part of the drawing in view.
// A backend draws it and turns the mouse into the calls below; the headless
// backend has nothing more than this model, which the tests read.
//
// Pixel positions are in the pane's client area, y down; the part in view is
// in drawing coordinates, y up, always of the pane's proportions.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/display_list.h"
#include "toolkit/widgets.h"

class TSheetPreview : public TWidget {
public:
    using TWidget::TWidget;
    TWidgetKind Kind() const override { return TWidgetKind::SheetPreview; }

    struct Frame {
        std::string Key;        // the sheet's key (Shift_JIS)
        std::string Label;      // what is written at the frame (Shift_JIS)
        render::Box Paper;      // the paper's outline
        render::Box Printable;  // the printable area inside it
        bool Selected = false;  // its line is selected in the list
        bool Flagged = false;   // the check found something about it
    };

    // A new drawing: its display list (nullptr: none) and its frames; the
    // view then shows all of it.
    void SetScene(std::shared_ptr<const render::DisplayList> drawing, std::vector<Frame> frames);
    const render::DisplayList* Drawing() const { return drawing_.get(); }
    // The same, for a backend that keeps what it drew of it.
    const std::shared_ptr<const render::DisplayList>& SharedDrawing() const { return drawing_; }
    const std::vector<Frame>& Frames() const { return frames_; }
    void SetFrameSelected(size_t frame, bool selected);
    // Every frame's state at once (frames beyond `selected` are not
    // selected): one change however many frames turn.
    void SetFramesSelected(const std::vector<bool>& selected);
    // Which frames are flagged, once the check has looked at them.
    void SetFramesFlagged(const std::vector<bool>& flagged);

    // A sentence that says what to do (no drawing, no sheets), shown over
    // the pane; empty: none (Shift_JIS).
    const std::string& Notice() const { return notice_; }
    void SetNotice(std::string notice);

    // The pane's size in pixels, as the backend lays it out. A view that
    // shows everything (FitAll) is fitted again; one the user zoomed or
    // panned keeps its scale and centre.
    void SetViewSize(int width, int height);
    int ViewWidth() const { return width_; }
    int ViewHeight() const { return height_; }
    // The part of the drawing in view.
    const render::Box& ViewArea() const { return view_; }
    // The whole drawing and every frame, with a margin.
    render::Box Extent() const;

    // What the user does: the wheel zooms about the pointer (factor above 1
    // zooms in), dragging pans by pixels, a double click shows everything,
    // a click inside frames reports the topmost (the last drawn) one.
    void ZoomAt(double x, double y, double factor);
    void PanBy(double dx, double dy);
    void FitAll();
    // True from FitAll (or a new scene) until the user zooms or pans.
    bool Fitted() const { return fitted_; }
    void ClickAt(double x, double y);
    std::function<void(size_t frame)> OnFrameClicked;

    // The drawing point under a pixel, and the frame there (nullopt: none).
    render::Point ToDrawing(double x, double y) const;
    std::optional<size_t> FrameAt(double x, double y) const;

private:
    // The view of at least `area`, widened to the pane's proportions.
    void Show(const render::Box& area);

    std::shared_ptr<const render::DisplayList> drawing_;
    std::vector<Frame> frames_;
    render::Box view_;
    int width_ = 0, height_ = 0;
    bool fitted_ = true;
    std::string notice_;
};
