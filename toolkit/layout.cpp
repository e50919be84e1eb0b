#include "toolkit/layout.h"

#include <algorithm>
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

TBounds Take(Area& area, TAlign align, const TBounds& designed, int dpi) {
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
            const int width = std::min(ScaleToDpi(designed.Width, dpi), area.Width());
            const TBounds r{area.Left, area.Top, std::max(width, 0), area.Height()};
            area.Left += r.Width;
            return r;
        }
        case TAlign::Right: {
            const int width = std::min(ScaleToDpi(designed.Width, dpi), area.Width());
            const TBounds r{area.Right - std::max(width, 0), area.Top, std::max(width, 0), area.Height()};
            area.Right = r.Left;
            return r;
        }
        case TAlign::Client:
            return {area.Left, area.Top, area.Width(), area.Height()};
        case TAlign::None:
            return {ScaleToDpi(designed.Left, dpi), ScaleToDpi(designed.Top, dpi),
                    std::max(ScaleToDpi(designed.Width, dpi), 0), std::max(ScaleToDpi(designed.Height, dpi), 0)};
    }
    throw std::invalid_argument("unknown alignment");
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
        for (const TAlign pass : {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right, TAlign::Client,
                                  TAlign::None}) {
            for (size_t i = 0; i < widgets.size(); ++i) {
                const TWidget& w = *widgets[i];
                if (w.Parent != parent || w.Align != pass) continue;
                out[i].Bounds = Take(area, pass, w.Bounds, dpi);
                out[i].SizedByContent = pass == TAlign::None && (w.Bounds.Width == 0 || w.Bounds.Height == 0);
            }
        }
    }
    return out;
}
