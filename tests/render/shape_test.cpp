// Items placed against a sheet's printable box: inside, outside or across.
#include <gtest/gtest.h>

#include <numbers>

#include "render/build.h"
#include "render/shape.h"

namespace {

using namespace render;

constexpr double kPi = std::numbers::pi;

// The box (0,0)-(100,50) against arcs of every sort; `across` must lie on
// the box's edge and on the arc.
TEST(Shape, ArcsAgainstABox) {
    const Box box{0, 0, 100, 50};
    struct Case {
        const char* what;
        EllipseArc arc;
        Placement expected;
    } cases[] = {
        {"small circle inside", {{50, 25}, {10, 0}, {0, 10}, 0, 2 * kPi}, Placement::Inside},
        {"circle around the box", {{50, 25}, {200, 0}, {0, 200}, 0, 2 * kPi}, Placement::Outside},
        {"circle far away", {{500, 25}, {10, 0}, {0, 10}, 0, 2 * kPi}, Placement::Outside},
        {"circle over the right side", {{100, 25}, {10, 0}, {0, 10}, 0, 2 * kPi}, Placement::Across},
        // Centred on the right side: the left half lies inside, the right
        // half outside; only the half that crosses the top or bottom
        // counts as across.
        {"left half of a circle on the side", {{100, 25}, {0, 10}, {-10, 0}, 0.1, kPi - 0.2}, Placement::Inside},
        {"right half of a circle on the side", {{100, 25}, {0, -10}, {10, 0}, 0.1, kPi - 0.2}, Placement::Outside},
        {"the same, swept the other way", {{100, 25}, {0, 10}, {-10, 0}, -0.1, -(kPi - 0.2)}, Placement::Outside},
        {"arc crossing the top, swept back", {{50, 50}, {10, 0}, {0, 10}, kPi / 2, -kPi}, Placement::Across},
        // A flat ellipse turned 90 degrees: 2 wide, 60 high, over the top.
        {"tilted flat ellipse", {{50, 25}, {0, 30}, {-1, 0}, 0, 2 * kPi}, Placement::Across},
        {"the same ellipse lying flat", {{50, 25}, {30, 0}, {0, 1}, 0, 2 * kPi}, Placement::Inside},
        {"arc just touching the top from outside", {{50, 60}, {10, 0}, {0, 10}, kPi, kPi}, Placement::Across},
    };
    for (const auto& c : cases) {
        DisplayList list;
        list.arcs.push_back(c.arc);
        Item item;
        item.kind = ItemKind::EllipseArc;
        item.bounds = ItemBounds::Around(ArcBounds(c.arc));
        Point at;
        EXPECT_EQ(PlaceItem(list, item, box, at), c.expected) << c.what;
        if (c.expected != Placement::Across) continue;
        const bool onEdge = std::abs(at.x - box.x1) < 1e-9 || std::abs(at.x - box.x2) < 1e-9 ||
                            std::abs(at.y - box.y1) < 1e-9 || std::abs(at.y - box.y2) < 1e-9;
        EXPECT_TRUE(onEdge && box.Grown(1e-9).Contains(at)) << c.what << ": " << at.x << "," << at.y;
    }
}

}  // namespace
