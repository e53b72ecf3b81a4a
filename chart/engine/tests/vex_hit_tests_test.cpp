// Hit tests of lines, polygons, triangles and ellipses.

#include <gtest/gtest.h>

#include "chart/engine/vex_hit_tests.h"

TEST(VexHitTests, DistanceToASegment) {
    EXPECT_DOUBLE_EQ(PointToSegmentDistance({3, 4}, {0, 0}, {0, 0}), 5);
    EXPECT_DOUBLE_EQ(PointToSegmentDistance({5, 3}, {0, 0}, {10, 0}), 3);
    EXPECT_DOUBLE_EQ(PointToSegmentDistance({-3, 4}, {0, 0}, {10, 0}), 5); // before A
    EXPECT_DOUBLE_EQ(PointToSegmentDistance({13, 4}, {0, 0}, {10, 0}), 5); // past B
}

TEST(VexHitTests, PointInLineAllowsOnePixelBeyondTheTolerance) {
    struct Case {
        TPoint p;
        int tolerance;
        bool hit;
    };
    const TPoint a{0, 0}, b{10, 10};
    const Case cases[] = {
        {{5, 5}, 0, true},    {{5, 6}, 0, true},    // 0.71 from the line
        {{5, 7}, 0, false},                         // 1.41
        {{11, 11}, 0, false}, {{11, 10}, 0, true},  // 1 past B
        {{5, 8}, 2, true},    {{5, 10}, 2, false},  // 2.12 and 3.54 against 3
        {{0, 0}, -5, true},   {{10, 10}, -5, true}, // the ends always hit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointInLine(c.p, a, b, c.tolerance), c.hit) << c.p.X << "," << c.p.Y;
        EXPECT_EQ(PointInLine(c.p, 0, 0, 10, 10, c.tolerance), c.hit);
    }
    EXPECT_TRUE(PointInLine({4, 1}, {0, 0}, {10, 0}));
    EXPECT_FALSE(PointInLine({4, 2}, {0, 0}, {10, 0}));
    // A segment of one point is a point with a one-pixel margin.
    EXPECT_TRUE(PointInLine({1, 0}, {0, 0}, {0, 0}));
}

TEST(VexHitTests, PolygonsByTheEvenOddRule) {
    const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(PointInPolygon({5, 5}, square, 3));
    EXPECT_TRUE(PointInPolygon({0, 0}, square, 3));   // top-left corner counts
    EXPECT_FALSE(PointInPolygon({10, 5}, square, 3)); // right edge does not
    EXPECT_FALSE(PointInPolygon({5, 10}, square, 3)); // nor the bottom one
    EXPECT_FALSE(PointInPolygon({5, 5}, square, -1));
    EXPECT_FALSE(PointInPolygon({5, 5}, square, 0)); // one point holds nothing
    // A self-crossing star leaves its middle out.
    const TPoint star[] = {{50, 0}, {80, 100}, {0, 35}, {100, 35}, {20, 100}};
    EXPECT_FALSE(PointInPolygon({50, 50}, star, 4));
    EXPECT_TRUE(PointInPolygon({50, 10}, star, 4));
}

TEST(VexHitTests, Triangles) {
    // Apex up at y 0, base from (0, 20) to (20, 20).
    EXPECT_TRUE(PointInTriangle({10, 5}, 0, 20, 0, 20));
    EXPECT_FALSE(PointInTriangle({2, 5}, 0, 20, 0, 20));
    EXPECT_FALSE(PointInTriangle({10, 21}, 0, 20, 0, 20));
    // Apex left at x 0, base from (20, 0) to (20, 20).
    EXPECT_TRUE(PointInHorizTriangle({15, 10}, 0, 20, 0, 20));
    EXPECT_FALSE(PointInHorizTriangle({5, 1}, 0, 20, 0, 20));
}

TEST(VexHitTests, Ellipses) {
    const TRect box{0, 0, 20, 10};
    EXPECT_TRUE(PointInEllipse({10, 5}, box));
    EXPECT_TRUE(PointInEllipse({0, 5}, box));  // on the rim
    EXPECT_FALSE(PointInEllipse({1, 1}, box)); // a corner lies outside
    // A box one pixel high (or wide) has a zero half axis: nothing is inside.
    for (int x = -1; x <= 21; ++x)
        for (int y = -1; y <= 2; ++y)
            EXPECT_FALSE(PointInEllipse({x, y}, TRect{0, 0, 20, 1}));
    EXPECT_FALSE(PointInEllipse({0, 5}, TRect{0, 0, 1, 10}));
    EXPECT_FALSE(PointInEllipse({0, 0}, TRect{0, 0, 0, 0}));
}
