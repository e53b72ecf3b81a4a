// Point, rectangle and colour routines: the cases charts rely on when they fill, hit-test and
// shade.

#include <climits>

#include <gtest/gtest.h>

#include "chart/canvas/vex_utils.h"

TEST(VexGeometry, BoundsOfPoints) {
    const TPoint one[] = {{5, 7}};
    EXPECT_EQ(FillBoundsOfPoints(one, 1), MakeRect(5, 7, 6, 8));
    EXPECT_EQ(PointsBounds(one, 0), MakeRect(5, 7, 5, 7));
    EXPECT_EQ(PointsBounds(one, -1), MakeRect(0, 0, 0, 0));
    EXPECT_EQ(FillBoundsOfPoints(one, 0), MakeRect(0, 0, 0, 0));

    const TPoint many[] = {{3, -2}, {-4, 9}, {10, 1}, {0, 0}};
    EXPECT_EQ(PointsBounds(many, 3), MakeRect(-4, -2, 10, 9));
    EXPECT_EQ(FillBoundsOfPoints(many, 3), MakeRect(-4, -2, 11, 10));
    // Only the points up to the last index count.
    EXPECT_EQ(PointsBounds(many, 1), MakeRect(-4, -2, 3, 9));
}

TEST(VexGeometry, RectanglesIncludeTheirEdges) {
    const TRect r = MakeRect(10, 20, 30, 40);
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{10, 20, true}, {30, 40, true},  {30, 25, true}, {31, 25, false},
                          {9, 25, false}, {20, 41, false}, {20, 19, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(PointInRect(r, c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(PointInRectP(r, MakePoint(c.x, c.y)), c.inside);
    }
}

TEST(VexGeometry, MiddleExtentAndNormalize) {
    struct Case {
        TRect rect;
        int x, y;
    };
    // Halves truncate toward zero, also for negative sums.
    const Case cases[] = {{{-3, 0, 0, 0}, -1, 0}, {{0, 0, 5, 7}, 2, 3}, {{-5, -6, 0, -1}, -2, -3}};
    for (const Case& c : cases) {
        int x = 99, y = 99;
        RectMiddle(c.rect, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    int w, h;
    RectExtent(MakeRect(10, 5, 4, 25), w, h);
    EXPECT_EQ(w, -6);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(NormalizeRect(MakeRect(10, 25, 4, 5)), MakeRect(4, 5, 10, 25));
    EXPECT_EQ(NormalizeRect(MakeRect(1, 2, 3, 4)), MakeRect(1, 2, 3, 4));
}

TEST(VexGeometry, BackFacingIsAClockwiseTurnOnScreen) {
    const TPoint counter[] = {{0, 0}, {0, 10}, {10, 10}};
    const TPoint clockwise[] = {{10, 10}, {0, 10}, {0, 0}};
    EXPECT_NE(BackFacingTriangle(counter), BackFacingTriangle(clockwise));
    // (0-0)*(10-10) - (10-0)*(0-10) = 100: not below 0.
    EXPECT_FALSE(BackFacing({0, 0}, {0, 10}, {10, 10}));
    EXPECT_TRUE(BackFacing({10, 10}, {0, 10}, {0, 0}));
    EXPECT_FALSE(BackFacing({0, 0}, {5, 5}, {10, 10})); // collinear
    // Far-off coordinates do not overflow.
    EXPECT_TRUE(BackFacing({100000, 100000}, {0, 100000}, {0, 0}));
}

// A projected point far off the picture is held at the end of the int range; shapes whose
// corners lie there are still culled, bounded and centred by their true coordinates.
TEST(VexGeometry, CornersAtTheEndsOfTheIntRange) {
    constexpr int kMax = INT_MAX, kMin = INT_MIN;
    const struct {
        TPoint p0, p1, p2;
        bool backFacing;
    } turns[] = {
        {{kMax, 0}, {kMin, 0}, {kMin, 1}, false}, // differences of 2^32 - 1
        {{kMin, 0}, {kMax, 0}, {kMax, 1}, true},
        {{kMax, kMax}, {kMin, kMin}, {kMin, kMax}, false}, // products near 2^64
        {{kMin, kMax}, {kMin, kMin}, {kMax, kMax}, true},
        {{0, 0}, {kMax, kMax}, {kMin, kMin}, false}, // collinear
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(testing::Message() << t.p0.X << "," << t.p0.Y << " " << t.p1.X << ","
                                        << t.p1.Y << " " << t.p2.X << "," << t.p2.Y);
        EXPECT_EQ(BackFacing(t.p0, t.p1, t.p2), t.backFacing);
        const TPoint triangle[] = {t.p0, t.p1, t.p2};
        EXPECT_EQ(BackFacingTriangle(triangle), t.backFacing);
    }

    const TPoint far[] = {{kMax, kMax}, {10, 20}};
    EXPECT_EQ(FillBoundsOfPoints(far, 2), MakeRect(10, 20, kMax, kMax));
    const TPoint low[] = {{kMin, kMin}, {kMax - 1, -5}};
    EXPECT_EQ(FillBoundsOfPoints(low, 2), MakeRect(kMin, kMin, kMax, -4));

    const struct {
        TRect rect;
        int x, y;
    } middles[] = {
        {{kMin, kMin, kMax, kMax}, 0, 0},
        {{kMax - 4, 0, kMax, kMax}, kMax - 2, kMax / 2},
        {{kMin, kMin, kMin + 10, 0}, kMin + 5, kMin / 2},
    };
    for (const auto& m : middles) {
        int x = 99, y = 99;
        RectMiddle(m.rect, x, y);
        EXPECT_EQ(x, m.x);
        EXPECT_EQ(y, m.y);
    }
}

TEST(VexColor, DarkerAndLighterPerChannel) {
    struct Case {
        TColor color;
        int amount;
        TColor darker, lighter;
    };
    const Case cases[] = {
        {RGB(10, 200, 128), 128, RGB(0, 72, 0), RGB(138, 255, 255)},
        {RGB(200, 10, 255), 64, RGB(136, 0, 191), RGB(255, 74, 255)},
        {RGB(128, 128, 128), 0, RGB(128, 128, 128), RGB(128, 128, 128)},
        // A channel equal to the amount becomes 0; a sum of exactly 256 is 255.
        {RGB(64, 192, 1), 64, RGB(0, 128, 0), RGB(128, 255, 65)},
        // System colours are resolved first.
        {clWhite, 255, RGB(0, 0, 0), clWhite},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DarkerColor(c.color, c.amount), c.darker) << std::hex << c.color;
        EXPECT_EQ(LighterColor(c.color, c.amount), c.lighter) << std::hex << c.color;
    }
    EXPECT_EQ(DarkerColor(clBtnFace, 0), ColorToRGB(clBtnFace));
    int r, g, b;
    SplitRGB(RGB(1, 2, 3), r, g, b);
    EXPECT_EQ(r * 100 + g * 10 + b, 123);
}
