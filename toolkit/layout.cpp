#include "toolkit/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

int ScaleToDpi(int length, int dpi) {
    // Half away from zero, as MulDiv rounds.
    const int64_t product = static_cast<int64_t>(length) * dpi;
    const int64_t half = product >= 0 ? 48 : -48;
    return static_cast<int>((product + half) / 96);
}

namespace {

// What is left of a parent's client area while its aligned children take
// their edges.
struct Area {
    int Left, Top, Right, Bottom;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// widthPixels: the width of a Left or Right widget in pixels, set by a
// splitter; -1: its designed width.
TBounds Take(Area& area, TAlign align, const TBounds& designed, int dpi, int widthPixels = -1) {
    switch (align) {
        case TAlign::Top: {
            const int height = std::min(ScaleToDpi(designed.Height, dpi), area.Height());
            const TBounds r{area.Left, area.Top, area.Width(), std::max(height, 0)};
            area.Top += r.Height;
            return r;
        }
        case TAlign::Bottom: {
            const int height = std::min(ScaleToDpi(designed.Height, dpi), area.Height());
            const TBounds r{area.Left, area.Bottom - std::max(height, 0), area.Width(), std::max(height, 0)};
            area.Bottom = r.Top;
            return r;
        }
        case TAlign::Left: {
            const int width = std::min(widthPixels >= 0 ? widthPixels : ScaleToDpi(designed.Width, dpi), area.Width());
            const TBounds r{area.Left, area.Top, std::max(width, 0), area.Height()};
            area.Left += r.Width;
            return r;
        }
        case TAlign::Right: {
            const int width = std::min(widthPixels >= 0 ? widthPixels : ScaleToDpi(designed.Width, dpi), area.Width());
            const TBounds r{area.Right - std::max(width, 0), area.Top, std::max(width, 0), area.Height()};
            area.Right = r.Left;
            return r;
        }
        case TAlign::Client: return {area.Left, area.Top, area.Width(), area.Height()};
        case TAlign::None:
            return {ScaleToDpi(designed.Left, dpi), ScaleToDpi(designed.Top, dpi),
                    std::max(ScaleToDpi(designed.Width, dpi), 0), std::max(ScaleToDpi(designed.Height, dpi), 0)};
    }
    throw std::invalid_argument("unknown alignment");
}

bool Sideways(TAlign align) { return align == TAlign::Left || align == TAlign::Right; }

// The splitter that sizes this widget, if any.
const TSplitter* SplitterOf(const std::vector<TWidget*>& widgets, const TWidget& pane) {
    for (const TWidget* w : widgets)
        if (w->Kind() == TWidgetKind::Splitter) {
            const auto& splitter = static_cast<const TSplitter&>(*w);
            if (&splitter.Pane == &pane && splitter.Parent == pane.Parent && Sideways(pane.Align)) return &splitter;
        }
    return nullptr;
}

// The pane's width in a parent whose area (after the top and bottom edges)
// is `width` wide: its share of the room left by the other side widgets,
// the rest kept at least its minimum first, then the pane its own.
int PaneWidth(const std::vector<TWidget*>& widgets, const TSplitter& splitter, int width, int dpi) {
    int room = width;
    for (const TWidget* w : widgets)
        if (w->Parent == splitter.Parent && Sideways(w->Align) && w != &splitter.Pane)
            room -= ScaleToDpi(w->Bounds.Width, dpi);
    room = std::max(room, 0);
    int pane = static_cast<int>(std::lround(splitter.Share() * room));
    pane = std::max(pane, ScaleToDpi(splitter.Pane.MinWidth, dpi));
    pane = std::min(pane, room - ScaleToDpi(splitter.Rest.MinWidth, dpi));
    return std::clamp(pane, 0, room);
}

}  // namespace

std::vector<TPlacement> ArrangeWidgets(const std::vector<TWidget*>& widgets, TSize client, int dpi) {
    std::vector<TPlacement> out(widgets.size());
    for (size_t i = 0; i < widgets.size(); ++i) out[i].Widget = widgets[i];

    // The form first, then each widget with children in list order: a
    // parent's own placement is known before its children are arranged.
    std::vector<const TWidget*> parents{nullptr};
    for (const TWidget* w : widgets)
        if (w->Parent && std::find(parents.begin(), parents.end(), w->Parent) == parents.end())
            parents.push_back(w->Parent);
    auto indexOf = [&](const TWidget* w) {
        const auto at = std::find(widgets.begin(), widgets.end(), w);
        if (at == widgets.end()) throw std::invalid_argument("a parent that is not among the widgets");
        return static_cast<size_t>(at - widgets.begin());
    };
    std::stable_sort(parents.begin() + 1, parents.end(),
                     [&](const TWidget* a, const TWidget* b) { return indexOf(a) < indexOf(b); });

    for (const TWidget* parent : parents) {
        Area area{0, 0, std::max(client.Width, 0), std::max(client.Height, 0)};
        if (parent) {
            const TBounds& own = out[indexOf(parent)].Bounds;
            area = {0, 0, own.Width, own.Height};
        }
        // Panes sized by a splitter: their share of what the top and bottom
        // edges leave, known when the side passes begin.
        std::vector<int> paneWidths(widgets.size(), -1);
        for (const TAlign pass :
             {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right, TAlign::Client, TAlign::None}) {
            if (pass == TAlign::Left) {
                for (size_t i = 0; i < widgets.size(); ++i)
                    if (widgets[i]->Parent == parent)
                        if (const TSplitter* splitter = SplitterOf(widgets, *widgets[i]))
                            paneWidths[i] = PaneWidth(widgets, *splitter, area.Width(), dpi);
            }
            for (size_t i = 0; i < widgets.size(); ++i) {
                const TWidget& w = *widgets[i];
                if (w.Parent != parent || w.Align != pass) continue;
                out[i].Bounds = Take(area, pass, w.Bounds, dpi, Sideways(pass) ? paneWidths[i] : -1);
                out[i].SizedByContent = pass == TAlign::None && (w.Bounds.Width == 0 || w.Bounds.Height == 0);
            }
        }
    }
    return out;
}

namespace {

// The least client area of `parent` (nullptr: the form) in pixels.
TSize MinimumOf(const std::vector<TWidget*>& widgets, const TWidget* parent, int dpi) {
    // Room kept right of widgets placed where they were designed.
    constexpr int kMargin = 8;
    int edgesHeight = 0, widest = 0;      // Top and Bottom widgets
    int sidesWidth = 0, sidesHeight = 0;  // Left, Right and Client widgets
    for (const TWidget* w : widgets) {
        if (w->Parent != parent) continue;
        const TSize own = MinimumSize(widgets, *w, dpi);
        switch (w->Align) {
            case TAlign::Top:
            case TAlign::Bottom:
                edgesHeight += ScaleToDpi(w->Bounds.Height, dpi);
                widest = std::max(widest, own.Width);
                break;
            case TAlign::Left:
            case TAlign::Right:
                sidesWidth += SplitterOf(widgets, *w) ? own.Width : ScaleToDpi(w->Bounds.Width, dpi);
                sidesHeight = std::max(sidesHeight, own.Height);
                break;
            case TAlign::Client:
                sidesWidth += own.Width;
                sidesHeight = std::max(sidesHeight, own.Height);
                break;
            case TAlign::None:
                if (w->Bounds.Width > 0)
                    widest = std::max(widest, ScaleToDpi(w->Bounds.Left + w->Bounds.Width + kMargin, dpi));
                if (w->Bounds.Height > 0)
                    sidesHeight = std::max(sidesHeight, ScaleToDpi(w->Bounds.Top + w->Bounds.Height, dpi));
                break;
        }
    }
    return {std::max(widest, sidesWidth), edgesHeight + sidesHeight};
}

}  // namespace

TSize MinimumSize(const std::vector<TWidget*>& widgets, const TWidget& widget, int dpi) {
    const TSize children = MinimumOf(widgets, &widget, dpi);
    return {std::max(ScaleToDpi(widget.MinWidth, dpi), children.Width),
            std::max(ScaleToDpi(widget.MinHeight, dpi), children.Height)};
}

TSize MinimumClientSize(const std::vector<TWidget*>& widgets, int dpi) { return MinimumOf(widgets, nullptr, dpi); }
