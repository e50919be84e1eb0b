// Plane geometry of the renderer: the sheets' points, boxes and affine maps
// (sheets/geometry.h), named in the renderer's namespace.
#pragma once

#include "sheets/geometry.h"

namespace render {

using sheets::Affine;
using sheets::Box;
using sheets::FitInto;
using sheets::Point;

}  // namespace render
