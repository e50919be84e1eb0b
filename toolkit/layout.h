// Where the widgets of a form land: a pure function of the client area's
// size, the widgets' designed bounds and alignment, and the dots per inch.
// A backend only moves its controls to the results; tests read them.
//
// Within each parent (the form, then every widget that has children), the
// aligned widgets take their edge in passes, as the designed toolkit aligns:
// Top, Bottom, Left, Right, then Client, each pass in the widgets' order.
// A Top or Bottom widget takes the full width of what is left and its
// designed height; a Left or Right one the full height of what is left and
// its designed width; a Client one fills what remains (so a pane aligned
// Right beside a list aligned Client keeps its width while the list grows).
// A pane that a splitter sizes (TSplitter) takes its share of the width its
// parent has left after the top and bottom edges and the other side widgets.
// A widget that is not aligned keeps its designed bounds, scaled; one with
// no designed width or height keeps its place and is sized by its content
// (a label by its caption), which only the backend can measure.
#pragma once

#include <vector>

#include "toolkit/widgets.h"

struct TSize {
    int Width = 0, Height = 0;
    bool operator==(const TSize&) const = default;
};

struct TPlacement {
    TWidget* Widget = nullptr;
    // In the parent's client area, in pixels at the dpi asked for. Always
    // within that area for aligned widgets; never negative in size.
    TBounds Bounds;
    // Bounds gives the place only: the backend sizes the widget to its content.
    bool SizedByContent = false;
    bool operator==(const TPlacement&) const = default;
};

// A designed length (96 dots per inch) at dpi, rounded to the nearest pixel.
int ScaleToDpi(int length, int dpi);

// One placement per widget, in the order of widgets, which must hold every
// parent before its children (TForm::Widgets does). client is the size of
// the form's client area in pixels at dpi; a panel's client area is its own
// placement's size.
std::vector<TPlacement> ArrangeWidgets(const std::vector<TWidget*>& widgets, TSize client, int dpi = 96);

// The least size in pixels at dpi in which every widget keeps its MinWidth
// and MinHeight, a bar along an edge its designed height, a side widget its
// designed width (a pane sized by a splitter its minimum), and a widget
// placed where it was designed its place and size (with a small margin).
// Labels sized by their content count for nothing.
TSize MinimumClientSize(const std::vector<TWidget*>& widgets, int dpi = 96);
TSize MinimumSize(const std::vector<TWidget*>& widgets, const TWidget& widget, int dpi = 96);
