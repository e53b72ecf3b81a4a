#include "controls/lx_grafx.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "controls/lx_common.h"
#include "controls/tests/paint_test_support.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster_canvas.h"
#include "testing/golden_image.h"

namespace {

constexpr TColor kS = RGB(200, 40, 0);
constexpr TColor kE = RGB(10, 250, 160);

// A 40 x 30 gradient drawn at (3, 2) on a larger canvas, read back in gradient coordinates.
struct Drawn {
    static constexpr int W = 40, H = 30, X0 = 3, Y0 = 2;
    TRasterCanvas canvas{W + 6, H + 5, 96, kBackground};
    explicit Drawn(TGradientDirection d, TColor s = kS, TColor e = kE) {
        FillGradient(canvas, Bounds(X0, Y0, W, H), d, s, e, 1);
    }
    TColor At(int x, int y) const { return canvas.Pixel(X0 + x, Y0 + y); }
};

TEST(LxFillGradient, EdgeColoursInEveryDirection) {
    constexpr int W = Drawn::W, H = Drawn::H;
    struct Probe {
        int x, y;
        TColor expected;
    };
    struct Case {
        TGradientDirection direction;
        std::vector<Probe> probes;
    };
    const int midY = (H - 1) / 2, midX = (W - 1) / 2;
    const std::vector<Probe> box = {{0, 0, kS},     {W - 1, H - 1, kS}, {0, H - 1, kS},
                                    {W - 1, 0, kS}, {W / 2, H / 2, kE}, {midX, midY, kE}};
    const std::vector<Case> cases = {
        {gdDiagonalUp, {{0, H - 1, kS}, {W - 1, 0, kE}}},
        {gdDiagonalDown, {{0, 0, kS}, {W - 1, H - 1, kE}}},
        {gdHorizontalEnd, {{0, 0, kS}, {W - 1, 0, kS}, {0, H - 1, kE}, {W - 1, H - 1, kE}}},
        {gdHorizontalCenter, {{5, 0, kS}, {5, H - 1, kS}, {5, midY, kE}}},
        {gdVerticalEnd, {{0, 0, kS}, {0, H - 1, kS}, {W - 1, 0, kE}, {W - 1, H - 1, kE}}},
        {gdVerticalCenter, {{0, 5, kS}, {W - 1, 5, kS}, {midX, 5, kE}}},
        {gdHorizontalBox, box},
        {gdVerticalBox, box},
        {gdSquareBox, box},
        {gdBigSquareBox, box},
    };
    for (const Case& k : cases) {
        const Drawn d(k.direction);
        for (const Probe& p : k.probes)
            EXPECT_EQ(d.At(p.x, p.y), p.expected)
                << "direction " << int(k.direction) << " at " << p.x << "," << p.y;
        // Only the rectangle is touched.
        EXPECT_EQ(d.At(-1, 0), kBackground) << int(k.direction);
        EXPECT_EQ(d.At(W, H - 1), kBackground) << int(k.direction);
        EXPECT_EQ(d.At(0, H), kBackground) << int(k.direction);
        EXPECT_EQ(d.At(W - 1, -1), kBackground) << int(k.direction);
    }
}

TEST(LxFillGradient, ShapesOfTheBands) {
    constexpr int W = Drawn::W, H = Drawn::H;
    // Stripes: every row (column) is one colour, and the colours run monotonically.
    const Drawn h(gdHorizontalEnd);
    const Drawn v(gdVerticalEnd);
    std::set<TColor> distinct;
    for (int y = 0; y < H; ++y) {
        for (int x = 1; x < W; ++x)
            ASSERT_EQ(h.At(x, y), h.At(0, y)) << x << "," << y;
        if (y > 0) {
            EXPECT_LE(GetGValue(h.At(0, y - 1)), GetGValue(h.At(0, y)));
        }
        distinct.insert(h.At(0, y));
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(H)) << "one step per pixel";
    for (int x = 0; x < W; ++x)
        for (int y = 1; y < H; ++y)
            ASSERT_EQ(v.At(x, y), v.At(x, 0)) << x << "," << y;

    // Boxes are mirror-symmetric both ways and darken towards the rim.
    for (TGradientDirection d : {gdHorizontalBox, gdVerticalBox, gdSquareBox, gdBigSquareBox}) {
        const Drawn b(d);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                ASSERT_EQ(b.At(x, y), b.At(W - 1 - x, y)) << int(d) << " " << x << "," << y;
                ASSERT_EQ(b.At(x, y), b.At(x, H - 1 - y)) << int(d) << " " << x << "," << y;
            }
    }
    // The horizontal box has a flat centre stretched sideways by W div 4; the square box not.
    const int midY = (H - 1) / 2, radX = (W - 1) / 2 - W / 4;
    const Drawn hb(gdHorizontalBox);
    for (int x = radX; x <= W - 1 - radX; ++x)
        EXPECT_EQ(hb.At(x, midY), kE) << x;
    EXPECT_NE(hb.At(radX - 1, midY), kE);
    const Drawn sb(gdSquareBox);
    EXPECT_NE(sb.At(radX, midY), kE);

    // Diagonals: constant along the anti-diagonal (down) or the diagonal (up), within a band.
    const Drawn dd(gdDiagonalDown);
    // (20, 0) and (0, 15) lie on one band line of a 40 x 30 rectangle.
    EXPECT_EQ(dd.At(20, 0), dd.At(0, 15));
    EXPECT_LT(GetGValue(dd.At(0, 0)), GetGValue(dd.At(W / 2, H / 2)));
    const Drawn du(gdDiagonalUp);
    EXPECT_EQ(du.At(20, H - 1), du.At(0, H - 16));
}

TEST(LxFillGradient, UniformAndEmptyCases) {
    for (int d = gdDiagonalUp; d <= gdBigSquareBox; ++d) {
        const Drawn same(static_cast<TGradientDirection>(d), kS, kS);
        for (int y = 0; y < Drawn::H; y += 3)
            for (int x = 0; x < Drawn::W; x += 3)
                ASSERT_EQ(same.At(x, y), kS) << d;
        TRasterCanvas c(10, 10, 96, kBackground);
        FillGradient(c, Rect(2, 2, 2, 9), static_cast<TGradientDirection>(d), kS, kE);
        FillGradient(c, Rect(2, 2, 9, 2), static_cast<TGradientDirection>(d), kS, kE);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(c.Pixel(x, y), kBackground) << d;
    }
    // Boxes too small to shade are the start colour; system colours are resolved.
    TRasterCanvas small(4, 4, 96, kBackground);
    FillGradient(small, Rect(0, 0, 4, 4), gdSquareBox, clBtnFace, kE);
    EXPECT_EQ(small.Pixel(2, 2), ColorToRGB(clBtnFace));
}

TEST(LxFillGradient, BoxGolden) {
    TRasterCanvas c(24, 16, 96, kBackground);
    FillGradient(c, Rect(0, 0, 24, 16), gdBigSquareBox, RGB(0, 0, 128), RGB(255, 255, 255));
    EXPECT_TRUE(golden::MatchesGolden(c.ToImage(), "lx_box_gradient"));
}

TEST(LxGrafx, HighlightRingLeavesTheInside) {
    SetFullColorSupported(true);
    TRasterCanvas c(12, 12, 96, kBackground);
    PaintHighlightRing(c, Rect(0, 0, 12, 12), gdDiagonalDown, kS, kE);
    EXPECT_EQ(c.Pixel(0, 0), kS);
    EXPECT_EQ(c.Pixel(11, 11), kE);
    EXPECT_NE(c.Pixel(1, 6), kBackground);
    EXPECT_EQ(c.Pixel(2, 2), kBackground);
    EXPECT_EQ(c.Pixel(9, 9), kBackground);
    // The clip is gone afterwards.
    c.SetPixel(5, 5, clRed);
    c.Brush().SetColor(clLime);
    c.FillRect(Rect(4, 4, 8, 8));
    EXPECT_EQ(c.Pixel(5, 5), clLime);
}

TEST(LxGrafx, TransparentBitmapKeepsKeyedPixels) {
    TBitmap bmp(4, 4);
    bmp.Canvas().Brush().SetColor(clRed);
    bmp.Canvas().FillRect(Rect(0, 0, 4, 4));
    bmp.Canvas().SetPixel(1, 1, clFuchsia);
    TRasterCanvas c(4, 4, 96, clLime);
    DrawTransparentBitmap(c, bmp, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), clFuchsia);
    EXPECT_EQ(c.Pixel(0, 0), clRed);
    EXPECT_EQ(c.Pixel(1, 1), clLime);
}

} // namespace
