// One PDF page's content: the RenderBackend a PdfFile hands out. It draws
// in points, y down from the page's top left (the content starts by turning
// PDF's y-up space over), and keeps the content in memory until the page
// ends. Lines of one style that follow each other go into one path, dots of
// one colour into one fill; colour, width and dash are written only when
// they change.
//
// Texts are drawn as their glyphs' outlines (PdfResources) and laid over
// with the same text in an invisible font (text render mode 3), stretched
// to the run, so that readers can select and find them. Characters the
// glyph source lacks, or all of them without a source, are only invisible
// text.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "render/backend.h"
#include "render/pdf/pdf_resources.h"

namespace render {

class PdfPage : public RenderBackend {
public:
    PdfPage(PdfResources& resources, double heightPoints);

    void StrokePolyline(std::span<const Point> points, bool closed, const DeviceStyle& style) override;
    void FillPolygon(std::span<const Point> points, const DeviceStyle& style) override;
    void StrokeEllipseArc(const EllipseArc& arc, const DeviceStyle& style) override;
    void DrawText(const TextRun& run, std::string_view sjis, std::string_view font, const DeviceStyle& style) override;
    double TextAdvance(std::string_view sjis, std::string_view font) override;
    void FillDot(Point at, double radius, const DeviceStyle& style) override;
    void DrawImageBox(const ImageBox& box, std::string_view name, const DeviceStyle& style) override;
    void PushClip(const Box& box) override;
    void PopClip() override;

    // The content stream, whole (open clips closed); call once drawing ends.
    std::string TakeContent();
    // The page's /Resources dictionary.
    std::string Resources() const;

private:
    // What the content has set so far (PDF's initial state at first).
    struct State {
        uint32_t fill = 0, stroke = 0;
        double width = 1.0;
        std::vector<double> dash;
        bool textFont = false;  // the invisible font and render mode set
    };
    enum class Pending { None, Stroke, Fill };
    void Begin(Pending kind, const DeviceStyle& style);
    void Flush();
    void SetFill(uint32_t rgb);
    void Num(double v, int decimals = 2);
    void Pt(Point p);
    void Op(const char* op);
    void Arc(const EllipseArc& arc, bool moveTo);
    void Text(const TextRun& run, std::u16string_view text, std::string_view font, bool bold);
    void InvisibleText(const TextRun& run, std::u16string_view text);
    bool Matrix(Point a, Point b, Point origin);  // "a b c d e f" when usable

    PdfResources& resources_;
    std::string content_;
    std::vector<State> states_;  // the current one last; one per open clip before
    Pending pending_ = Pending::None;
    std::set<int> objects_;  // XObjects placed (glyphs and pictures), named /X and their number
    bool font_ = false;      // the invisible font used
};

}  // namespace render
