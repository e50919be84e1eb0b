// Where an item of the display list lies against a box: wholly inside, wholly
// outside, or across its edge. Lines, text runs and image boxes (their
// parallelograms) and filled polygons are taken by their outlines, arcs by
// where they meet the box's sides; a dot is a point; a stamp by its items
// (across when some lie inside and some outside).
#pragma once

#include "render/display_list.h"

namespace render {

enum class Placement { Inside, Outside, Across };

// `across` receives a point of the edge where the item crosses it.
Placement PlaceItem(const DisplayList& list, const Item& item, const Box& box, Point& across);

}  // namespace render
