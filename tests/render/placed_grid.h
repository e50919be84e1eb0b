// A drawing stamps are made for: one definition of many items of every
// kind, placed on a grid, every placement turned and scaled alike.
#pragma once

#include <random>
#include <string>

#include "drawing/jwwunit.h"
#include "tests/drawing/test_files.h"

namespace render_tests {

struct Grid {
    int columns = 4, rows = 3;
    double step = 300.0;  // apart: a placement (at most 1.5 x 100 turned) never meets another
    double turn = 0.4, scale = 1.5;
    int lines = 300;
    double jitter = 0.37;  // placements off the grid by a fraction, so that places are not whole numbers
};

// The definition: first solids (so that no item of it lies under a later
// fill), then lines solid, dashed and thick, arcs, texts, points and a
// dimension, all within 0..100.
inline void PlacedOnAGrid(TJwwData& d, const Grid& grid = {}) {
    MakeEmptyDrawing(d, 700);
    for (auto& g : d.LayerGroups) g.State = 2;
    for (auto& l : d.Layers) l.State = 2;
    d.Header.ColorPrint = 1;
    d.Pens[2] = {0, 1, 0x0000FF, 35, 0.5};                          // red, 0.35 mm
    d.Pens[3] = {0, 1, 0xFF0000, 1, 0.3};                           // blue, thinnest
    d.Pens[4] = {0, 1, 0x008000, 150, 1.0};                         // green, 1.5 mm
    d.LineTypes[0] = {static_cast<int32_t>(0xFF00FF00), 1, 1, 10};  // type 2: dashed
    std::mt19937 random(17);
    std::uniform_real_distribution<double> at(0, 100), near(-15, 15);
    TEntJwwBlockDef def;
    def.Number = 1;
    for (int i = 0; i < 4; ++i) {
        const double x = 20.0 * i, y = 80;
        AddEntity(
            def, def.Solids, def.SolidCount, KindSolid,
            TEntJwwSolid{PenAttr(static_cast<uint16_t>(2 + i % 3)), x, y, x + 15, y, x + 15, y + 15, x, y + 15, 0});
    }
    for (int i = 0; i < grid.lines; ++i) {
        const double x = at(random), y = at(random);
        const auto pen = static_cast<uint16_t>(2 + i % 3);
        AddEntity(def, def.Lines, def.LineCount, KindLine,
                  TEntJwwLine{PenAttr(pen, i % 5 == 0 ? 2 : 1), x, y, x + near(random), y + near(random)});
    }
    for (int i = 0; i < 20; ++i) {
        TEntJwwArc a{};
        a.Attr = PenAttr(static_cast<uint16_t>(2 + i % 3));
        a.CenterX = at(random), a.CenterY = at(random), a.Radius = 3 + i % 7, a.Flatness = 0.6;
        a.StartAngle = 0.3 * i, a.ArcAngle = 2.5, a.TiltAngle = 0.2;
        AddEntity(def, def.Arcs, def.ArcCount, KindArc, a);
    }
    for (int i = 0; i < 4; ++i) {
        TEntJwwText t{};
        t.Attr = PenAttr(2);
        t.StartX = 5, t.StartY = 10.0 + 20 * i, t.EndX = 45, t.EndY = t.StartY;
        t.SizeX = t.SizeY = 6;
        t.Text = "A" + std::to_string(i) + "B";
        AddEntity(def, def.Texts, def.TextCount, KindText, t);
    }
    for (int i = 0; i < 10; ++i) {
        TEntJwwPoint p{};
        p.Attr = PenAttr(static_cast<uint16_t>(2 + i % 3));
        p.X = at(random), p.Y = at(random);
        AddEntity(def, def.Points, def.PointCount, KindPoint, p);
    }
    TEntJwwDimension dim{};
    dim.Attr = PenAttr(2);
    dim.Line = {PenAttr(2), 0, -5, 100, -5};
    dim.Label.Attr = PenAttr(2);
    dim.Label.StartX = 45, dim.Label.StartY = -4, dim.Label.EndX = 55, dim.Label.EndY = -4;
    dim.Label.SizeX = dim.Label.SizeY = 4;
    dim.Label.Text = "100";
    AddEntity(def, def.Dimensions, def.DimensionCount, KindDimension, dim);
    d.BlockDefs = {def};
    d.BlockDefCount = 1;
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c)
            AddEntity(d, d.BlockInserts, d.BlockInsertCount, KindBlockInsert,
                      TEntJwwBlockInsert{PenAttr(2), c * grid.step + grid.jitter * r, r * grid.step + grid.jitter * c,
                                         grid.scale, grid.scale, grid.turn, 1});
    d.BuildBlockTree();
}

}  // namespace render_tests
