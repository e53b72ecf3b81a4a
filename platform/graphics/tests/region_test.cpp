// Regions, region clips on the canvases, polygon fill modes and pattern brushes.

#include <gtest/gtest.h>

#include "pixel_helpers.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/region.h"

namespace {

// A five-pointed star drawn in one stroke: its centre pentagon is enclosed twice.
const std::vector<TPoint> kStar = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};

// The pixels a region holds in a small frame, as PixelMap draws them.
std::string RegionMap(const TRegion& r, int w, int h) {
    std::string s;
    for (int y = 0; y < h; ++y) {
        if (y) s += '|';
        for (int x = 0; x < w; ++x)
            s += r.Contains(x, y) ? '#' : '.';
    }
    return s;
}

} // namespace

TEST(Region, CombineTable) {
    const TRegion a(TRect{0, 0, 4, 2}), b(TRect{2, 0, 6, 2});
    struct Case {
        int op;
        const char* map;
        int kind;
    } cases[] = {
        {RGN_AND, "..##..|..##..", SIMPLEREGION},  {RGN_OR, "######|######", SIMPLEREGION},
        {RGN_XOR, "##..##|##..##", COMPLEXREGION}, {RGN_DIFF, "##....|##....", SIMPLEREGION},
        {RGN_COPY, "..####|..####", SIMPLEREGION},
    };
    for (const auto& c : cases) {
        TRegion r = a;
        EXPECT_EQ(r.Combine(b, c.op), c.kind) << c.op;
        EXPECT_EQ(RegionMap(r, 6, 2), c.map) << c.op;
    }
    EXPECT_EQ(a.Combined(TRegion(TRect{10, 10, 12, 12}), RGN_AND).Kind(), NULLREGION);
    EXPECT_EQ(a.Xored(b).Bounds(), (TRect{0, 0, 6, 2}));
    EXPECT_TRUE(TRegion().IsEmpty());
    EXPECT_EQ(TRegion().Bounds(), TRect{});
    EXPECT_TRUE(TRegion(TRect{5, 5, 2, 2}).IsEmpty()); // an inverted rectangle holds nothing
    EXPECT_TRUE(a.United(b).ContainsRect({1, 0, 5, 2}));
    EXPECT_FALSE(a.Xored(b).ContainsRect({1, 0, 5, 2}));
    TRegion moved = a;
    moved.Offset(3, 1);
    EXPECT_EQ(moved.Bounds(), (TRect{3, 1, 7, 3}));
    EXPECT_EQ(TRegion::FromRects(a.Xored(b).Rects()), a.Xored(b));
}

TEST(Region, PolygonFillModes) {
    const TRegion alternate = TRegion::FromPolygon(kStar, ALTERNATE);
    const TRegion winding = TRegion::FromPolygon(kStar, WINDING);
    EXPECT_FALSE(alternate.Contains(10, 10)); // the centre is enclosed twice
    EXPECT_TRUE(winding.Contains(10, 10));
    for (const TRegion* r : {&alternate, &winding}) {
        EXPECT_TRUE(r->Contains(10, 3)); // the top point
        EXPECT_FALSE(r->Contains(1, 1));
    }
    EXPECT_TRUE(TRegion::FromPolygon({{0, 0}, {5, 5}}).IsEmpty());
    EXPECT_TRUE(TRegion::FromEllipse({0, 0, 10, 10}).Contains(5, 5));
    EXPECT_FALSE(TRegion::FromEllipse({0, 0, 10, 10}).Contains(0, 0));
}

TEST(Region, CanvasClipsToAnAlternateFillPolygon) {
    TRasterCanvas c(21, 20);
    c.Brush().SetColor(clBlack);
    const TRegion star = TRegion::FromPolygon(kStar, ALTERNATE);
    c.SelectClipRegion(&star);
    TRegion got;
    ASSERT_TRUE(c.GetClipRegion(got));
    EXPECT_EQ(got, star);
    c.FillRect({0, 0, 21, 20});
    EXPECT_EQ(PixelMap(c, clBlack), RegionMap(star, 21, 20));

    // Rectangle clips still combine with it, and removing the clip frees the whole canvas.
    c.Brush().SetColor(clRed);
    c.SaveClip();
    c.IntersectClipRect({0, 0, 21, 5});
    c.FillRect({0, 0, 21, 20});
    c.RestoreClip();
    EXPECT_EQ(PixelMap(c, clRed), RegionMap(star.Intersected(TRegion(TRect{0, 0, 21, 5})), 21, 20));
    c.SelectClipRegion(nullptr);
    EXPECT_FALSE(c.GetClipRegion(got));
    c.FillRect({0, 0, 21, 20});
    EXPECT_EQ(c.Pixel(10, 10), clRed);

    // Excluding a region.
    TRasterCanvas e(21, 20);
    e.Brush().SetColor(clBlack);
    e.ExcludeClipRegion(star);
    e.FillRect({0, 0, 21, 20});
    EXPECT_EQ(PixelMap(e, clWhite), RegionMap(star, 21, 20));
}

TEST(Region, PolygonFillModeOnTheCanvas) {
    for (const int mode : {ALTERNATE, WINDING}) {
        TRasterCanvas c(21, 20);
        c.Pen().SetStyle(psClear);
        c.Brush().SetColor(clBlack);
        EXPECT_EQ(c.SetPolyFillMode(mode), ALTERNATE);
        c.Polygon(kStar);
        EXPECT_EQ(c.Pixel(10, 10), mode == WINDING ? clBlack : clWhite) << mode;
        EXPECT_EQ(c.Pixel(10, 4), clBlack) << mode;
    }
    TRasterCanvas c(1, 1);
    EXPECT_EQ(c.SetPolyFillMode(7), 0);
    EXPECT_EQ(c.PolyFillMode(), ALTERNATE);
}

TEST(Region, PatternBrushTilesFromTheDeviceOrigin) {
    TRasterCanvas c(12, 10);
    c.Brush().SetPattern(TBrushPattern::Checker(clRed, clBlue));
    c.FillRect({3, 2, 12, 10});
    for (int y = 2; y < 10; ++y)
        for (int x = 3; x < 12; ++x)
            ASSERT_EQ(c.Pixel(x, y), x % 2 == y % 2 ? clBlue : clRed) << x << "," << y;
    EXPECT_EQ(c.Pixel(2, 2), clWhite);

    // Bit rows: set bits in one colour, clear bits left as they are with clNone.
    TRasterCanvas g(16, 2, 96, clGreen);
    g.Brush().SetPattern(TBrushPattern::FromBits({0xC0, 0x01, 0, 0, 0, 0, 0, 0}, clBlack, clNone));
    g.FillRect({0, 0, 16, 2});
    EXPECT_EQ(PixelMap(g, clBlack), "##......##......|.......#.......#");
    EXPECT_EQ(g.Pixel(2, 0), clGreen);

    // A clear style still draws nothing; clearing the pattern goes back to the colour.
    TRasterCanvas n(4, 1);
    n.Brush().SetPattern(TBrushPattern::Checker(clRed, clBlue));
    n.Brush().SetStyle(bsClear);
    n.FillRect({0, 0, 4, 1});
    EXPECT_EQ(n.Pixel(0, 0), clWhite);
    n.Brush().ClearPattern();
    n.Brush().SetColor(clBlack);
    n.FillRect({0, 0, 4, 1});
    EXPECT_EQ(n.Pixel(1, 0), clBlack);
}

TEST(Region, RecordingKeepsRegionClipsFillModesAndPatterns) {
    const TRegion star = TRegion::FromPolygon(kStar, ALTERNATE);
    TRecordingCanvas rc(21, 20);
    rc.Brush().SetColor(clBlack);
    rc.SelectClipRegion(&star);
    rc.FillRect({0, 0, 21, 20});
    rc.SelectClipRegion(nullptr);
    rc.SetPolyFillMode(WINDING);
    rc.Pen().SetStyle(psClear);
    rc.Brush().SetPattern(TBrushPattern::Checker(clRed, clBlue));
    rc.Polygon({{0, 18}, {4, 18}, {4, 20}, {0, 20}});

    TRasterCanvas direct(21, 20);
    direct.Brush().SetColor(clBlack);
    direct.SelectClipRegion(&star);
    direct.FillRect({0, 0, 21, 20});
    direct.SelectClipRegion(nullptr);
    direct.SetPolyFillMode(WINDING);
    direct.Pen().SetStyle(psClear);
    direct.Brush().SetPattern(TBrushPattern::Checker(clRed, clBlue));
    direct.Polygon({{0, 18}, {4, 18}, {4, 20}, {0, 20}});

    const auto bytes = rc.Recording().Serialize();
    // The polygon clip is kept as its polygon, which takes the third form.
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "LMF3");
    for (const TRecording& rec : {rc.Recording(), TRecording::Deserialize(bytes)}) {
        TRasterCanvas played(21, 20);
        rec.Play(played);
        EXPECT_TRUE(SamePixels(played, direct));
    }

    // Played into part of a target, removing the clip does not reach beyond that part.
    TRasterCanvas target(42, 20);
    TRecordingCanvas wide(21, 20);
    wide.SelectClipRegion(nullptr);
    wide.Brush().SetColor(clBlack);
    wide.FillRect({-50, -50, 100, 100});
    wide.Recording().Play(target, {21, 0, 42, 20});
    EXPECT_EQ(InkBounds(target), (TRect{21, 0, 42, 20}));

    // A drawing without the new state stays in the first form.
    TRecordingCanvas plain(4, 4);
    plain.IntersectClipRect({0, 0, 2, 2});
    plain.FillRect({0, 0, 4, 4});
    const auto old = plain.Recording().Serialize();
    EXPECT_EQ(std::string(old.begin(), old.begin() + 4), "LMF1");
}

TEST(Region, PixelsSetOnACanvasWithoutPixelsKeepTheClip) {
    TRecordingCanvas rc(4, 2);
    rc.IntersectClipRect({0, 0, 2, 2});
    rc.SetPixel(1, 1, clRed);
    rc.SetPixel(3, 1, clRed); // outside the clip
    rc.SetPixel(0, 0, clBtnFace);
    TRasterCanvas played(4, 2, 96, clWhite);
    rc.Recording().Play(played);
    EXPECT_EQ(played.Pixel(1, 1), clRed);
    EXPECT_EQ(played.Pixel(3, 1), clWhite);
    EXPECT_EQ(played.Pixel(0, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(played.Pixel(2, 0), clWhite);
}
