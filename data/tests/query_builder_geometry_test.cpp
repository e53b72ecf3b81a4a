// Where links end and what they hit, and how the grid's columns fill its width.

#include <gtest/gtest.h>

#include <vector>

#include "data/query_builder_geometry.h"

namespace {

TEST(QueryGeometry, LinksHitWithinSixPixelsOfTheirSegment) {
    const std::vector<TwynLinkEnds> links = {
        {{100, 50}, {300, 50}},   // horizontal
        {{100, 200}, {100, 400}}, // vertical
        {{0, 0}, {400, 300}},     // slanted, length 500
    };
    struct Case {
        TPoint point;
        int link;
    };
    const Case cases[] = {
        {{200, 56}, 0},                  // 6 pixels below: hit
        {{200, 57}, -1},                 // 7 pixels: miss
        {{200, 44}, 0},   {{94, 50}, 0}, // 6 beyond an end still counts
        {{93, 50}, -1},                  // beyond that misses, although on the line
        {{306, 50}, 0},   {{307, 50}, -1}, {{106, 300}, 1},
        {{107, 300}, -1}, {{200, 150}, 2}, // on the slanted line
        {{197, 154}, 2},                   // 5 pixels off along its normal: hit
        {{194, 158}, -1},                  // 10 pixels off: miss
        {{500, 375}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wynLinkAtPoint(links, c.point), c.link) << c.point.X << "," << c.point.Y;
    // The first link hit wins where two cross.
    EXPECT_EQ(wynLinkAtPoint({{{0, 0}, {100, 0}}, {{50, -50}, {50, 50}}}, {50, 0}), 0);
    EXPECT_EQ(wynLinkAtPoint({}, {0, 0}), -1);
    // Far-apart points do not overflow.
    EXPECT_EQ(wynLinkAtPoint({{{0, 0}, {60000, 60000}}}, {30000, 30000}), 0);
}

TEST(QueryGeometry, SidesFollowThePanelCentres) {
    EXPECT_TRUE(wynSourceOnRight(10, 150, 300, 150));
    EXPECT_FALSE(wynSourceOnRight(300, 150, 10, 150));
    // Equal centres: the source's left side.
    EXPECT_FALSE(wynSourceOnRight(10, 150, 10, 150));
    // Centres by integer halves: 10 + 75 < 11 + 75.
    EXPECT_TRUE(wynSourceOnRight(10, 151, 11, 150));
}

TEST(QueryGeometry, FieldPointsEndAtThePanelsEdgeWhenScrolledAway) {
    struct Case {
        TRect item;
        int y;
    };
    // Frame 2, caption 19, client height 150.
    const Case cases[] = {
        {{0, 0, 100, 13}, 27}, // 21 + 13/2
        {{0, 13, 100, 26}, 40},    {{0, 14, 100, 27}, 41},
        {{0, 116, 100, 129}, 143}, // bottom 150: still inside
        {{0, 117, 100, 130}, 150}, // bottom 151: below the client area
        {{0, -21, 100, -8}, 6},    // top 0 after the shift: inside
        {{0, -22, 100, -9}, 0},    // above
    };
    for (const Case& c : cases)
        EXPECT_EQ(wynFieldPointY(c.item, 2, 19, 150), c.y) << c.item.Top;
}

TEST(QueryGeometry, ColumnsFillTheGridWidthLessFour) {
    struct Case {
        std::vector<int> widths;
        int gridWidth;
        std::vector<int> fitted;
    };
    const Case cases[] = {
        {{64, 64, 64, 64, 64, 64}, 404, {67, 67, 67, 67, 67, 65}},
        {{100, 50}, 154, {100, 50}},
        {{1, 1, 2}, 24, {5, 5, 10}},
        {{1, 3}, 14, {2, 8}},  // 2.5 rounds to even 2, the last takes the rest
        {{0, 0}, 14, {0, 10}}, // no widths at all: the last column takes everything
        {{}, 300, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wynFitColumns(c.widths, c.gridWidth), c.fitted) << c.gridWidth;
}

} // namespace
