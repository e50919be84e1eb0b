// Which parts of a device area opaque fills already cover, in a grid of
// cells. Every item of a display list is opaque, so walking a list from the
// last item back and leaving out what later fills cover draws the same
// picture with less work: a drawing with many large solids would otherwise
// be painted over and over.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/geometry.h"

namespace render {

class Coverage {
public:
    explicit Coverage(const Box& area);

    // Every cell covered: nothing more can show.
    bool Full() const { return fullRows_ == kCells; }

    // True when every cell the box meets inside the area is covered (and
    // when the box misses the area).
    bool Hides(const Box& b) const;
    // The same for a path through `points` (a filled polygon when `closed`)
    // with lines `reach` wide on either side: only the cells the path
    // passes over count, not all those of its box.
    bool Hides(std::span<const Point> points, bool closed, double reach, const Box& bounds) const;
    // The same once Hides(bounds) has been asked and was false.
    bool PathHides(std::span<const Point> points, bool closed, double reach, const Box& bounds) const;

    // Covers the cells that lie wholly inside a filled polygon: convex
    // polygons, and quadrilaterals of any shape (split into triangles).
    void Add(std::span<const Point> polygon, const Box& bounds);

private:
    // Fine enough that a fill a few dozen pixels wide in an overview covers
    // cells, coarse enough that a row is a few words.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // The fuzz build's grid has a sixteenth of the cells (its rows still of
    // several words): 8 KiB to make instead of 128 KiB, and a quarter of
    // the rows to ask about a box. The grid decides only how much of what
    // lies under fills is left out, never the picture.
    static constexpr int kCells = 256;
#else
    static constexpr int kCells = 1024;
#endif
    static constexpr int kWords = kCells / 64;
    static_assert(kWords <= 16, "a row's full words are kept in 16 bits");

    // The bits of cells c0..c1 in word w of a row.
    static uint64_t WordMask(int w, int c0, int c1);
    static int Whole(double cells);
    bool RowCovers(int r, int c0, int c1) const;
    // Every cell c0..c1 of rows r0..r1 covered.
    bool BoxCovers(int r0, int r1, int c0, int c1) const;
    void CoverCells(int r, int c0, int c1);
    bool Cells(const Box& b, int& c0, int& c1, int& r0, int& r1) const;
    int Column(double x) const;
    int RowOf(double y) const;
    void AddConvex(std::span<const Point> polygon, const Box& bounds);

    Box area_;
    double cw_ = 0, ch_ = 0;
    // Word w of row r at [w * kCells + r]: the words of a column of rows
    // lie together, so that a box is asked about in a few runs of words
    // read straight through. Made with the first fill (a list without
    // fills, or a small page of an export, never needs them).
    std::vector<uint64_t> words_;
    // Per row, a bit for each of its words whose cells are all covered: a
    // span of a row is then asked about in its two end words and one mask,
    // however wide it is.
    std::vector<uint16_t> fullWords_;
    int fullRows_ = 0;
};

}  // namespace render
