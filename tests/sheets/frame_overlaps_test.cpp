// Which sheets' frames overlap, found in one sweep, against every pair
// compared one by one.
#include <gtest/gtest.h>

#include <random>

#include "sheets/frame_overlaps.h"

namespace {

using namespace sheets;

// Only the paper box is set, since both sides of the comparison are meant to work from it; a
// frame's index here is the number used in the pairs.
std::vector<SheetFrame> Frames(const std::vector<Box>& papers) {
    std::vector<SheetFrame> frames(papers.size());
    for (size_t i = 0; i < papers.size(); ++i) frames[i].paper = papers[i];
    return frames;
}

// The reference answer: a < b keeps out self-pairs and mirrored ones, and the nested ascending
// loops yield the pairs already sorted, which the binary search below depends on.
std::vector<std::pair<size_t, size_t>> EveryPair(const std::vector<SheetFrame>& frames) {
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t a = 0; a < frames.size(); ++a)
        for (size_t b = a + 1; b < frames.size(); ++b)
            if (frames[a].paper.Overlaps(frames[b].paper)) pairs.emplace_back(a, b);
    return pairs;
}

TEST(FrameOverlaps, SameAsEveryPairCompared) {
    // A fixed seed gives the same boxes on every run, so a failure can be repeated.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> at(0, 1000), size(0, 300);
    std::vector<Box> scattered;
    for (int i = 0; i < 300; ++i) {
        const double x = at(random), y = at(random);
        // Every fifth box has its height divided by 50, so it is at most 6 high against a width of
        // up to 300.
        scattered.push_back(Box::Of(x, y, x + size(random), y + size(random) / (i % 5 == 0 ? 50 : 1)));
    }
    std::vector<Box> column, onePoint, grid;
    for (int i = 0; i < 200; ++i) column.push_back(Box{0, 400.0 * i, 210, 400.0 * i + 297});
    for (int i = 0; i < 50; ++i) onePoint.push_back(Box{-105, -148.5, 105, 148.5});
    for (int i = 0; i < 100; ++i)
        grid.push_back(Box{210.0 * (i % 10), 297.0 * (i / 10), 210.0 * (i % 10 + 1), 297.0 * (i / 10 + 1)});
    // Spans columns 4 to 6 (x 840 to 1470) and rows 3 and 4 (y 891 to 1485); its former cell,
    // column 7 of row 3, stays empty.
    grid[37] = Box{1000, 1000, 1300, 1300};  // over four of the others
    const struct {
        const char* what;
        std::vector<Box> papers;
    } cases[] = {
        {"scattered, some flat", scattered},
        {"a column, apart", column},
        {"stacked on one point", onePoint},
        {"edge to edge, one across", grid},
        {"a shared edge or corner does not count",
         {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 10, 20, 20}, {0, 10, 10, 20}}},
        {"of no width or height, inside another and on its edge",
         {{0, 0, 10, 10}, {5, 2, 5, 8}, {0, 3, 0, 6}, {2, 5, 8, 5}, {5, 2, 5, 8}, {10, 0, 10, 10}}},
        {"no paper", {{0, 0, 10, 10}, Box{}, {1, 1, 2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto frames = Frames(c.papers);
        const auto expected = EveryPair(frames);
        // SIZE_MAX lifts the limit, and comparing whole vectors checks the order of the pairs too.
        EXPECT_EQ(OverlappingFrames(frames, SIZE_MAX), expected);
        std::vector<bool> flags(frames.size(), false);
        // A frame is flagged once it appears on either side of at least one pair.
        for (const auto& [a, b] : expected) flags[a] = flags[b] = true;
        EXPECT_EQ(OverlapFlags(frames), flags);

        // At most `most` pairs, each of them overlapping, in order.
        const auto few = OverlappingFrames(frames, 7);
        // The minimum covers cases with fewer than 7 pairs, such as the column, which has none.
        EXPECT_EQ(few.size(), std::min<size_t>(7, expected.size()));
        EXPECT_TRUE(std::is_sorted(few.begin(), few.end()));
        for (const auto& pair : few) EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), pair));
    }
}

// Thousands of sheets stacked on one point: every one flagged, the pairs
// stop where asked.
TEST(FrameOverlaps, ThousandsStacked) {
    // Comparing one by one would mean 20000 * 19999 / 2 = 199,990,000 pairs, so the expected
    // results are written as plain counts.
    const auto frames = Frames(std::vector<Box>(20000, Box{0, 0, 210, 297}));
    const auto flags = OverlapFlags(frames);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 20000);
    EXPECT_EQ(OverlappingFrames(frames, 1000).size(), 1000u);
}

}  // namespace
