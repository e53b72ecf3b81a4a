// Pixel tests of the raster canvas: the GDI geometry the report drawing relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/exception.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster_canvas.h"
#include "pixel_helpers.h"

TEST(RasterCanvas, OnePixelFrameCoversTheHalfOpenRectangle)
{
    TRasterCanvas c(10, 8);
    c.Pen().SetColor(clBlack);
    c.Brush().SetStyle(bsClear);
    c.Rectangle(2, 2, 8, 6);
    EXPECT_EQ(PixelMap(c, clBlack),
              "..........|..........|..######..|..#....#..|..#....#..|..######..|..........|..........");

    TRasterCanvas f(10, 8);
    f.Brush().SetColor(clBlack);
    f.FrameRect({2, 2, 8, 6});
    EXPECT_EQ(PixelMap(f, clBlack), PixelMap(c, clBlack));

    // A filled rectangle: outline in the pen colour, inside in the brush colour.
    TRasterCanvas g(6, 6);
    g.Pen().SetColor(clRed);
    g.Brush().SetColor(clBlue);
    g.Rectangle(0, 0, 5, 5);
    EXPECT_EQ(PixelMap(g, clRed), "#####.|#...#.|#...#.|#...#.|#####.|......");
    EXPECT_EQ(PixelMap(g, clBlue), "......|.###..|.###..|.###..|......|......");
}

TEST(RasterCanvas, LinesLeaveOutTheirEndPoint)
{
    TRasterCanvas c(6, 3);
    c.Pen().SetColor(clBlack);
    c.MoveTo(0, 1);
    c.LineTo(4, 1);
    EXPECT_EQ(PixelMap(c, clBlack), "......|####..|......");
    EXPECT_EQ(c.PenPos(), Point(4, 1));
}

TEST(RasterCanvas, LineRunDrawsTheLinesOfLineTo)
{
    // Every direction, wide and dotted pens, a repeated point and lines leaving the canvas.
    const std::vector<TPoint> run{{10, 10}, {25, 10}, {3, 12}, {3, 1},   {20, 18},
                                  {20, 18}, {-4, 6},  {30, 9}, {12, 25}, {12, 2}};
    const auto makePen = [](int width, TPenStyle style) {
        TPenData d;
        d.Width = width;
        d.Style = style;
        return d;
    };
    for (const TPenData& pen : {makePen(1, psSolid), makePen(3, psSolid), makePen(1, psDot)}) {
        SCOPED_TRACE(pen.Width * 10 + pen.Style);
        TRasterCanvas single(28, 22), batched(28, 22);
        single.Pen().SetData(pen);
        batched.Pen().SetData(pen);
        single.MoveTo(run[0].X, run[0].Y);
        for (std::size_t i = 1; i < run.size(); ++i) single.LineTo(run[i].X, run[i].Y);
        batched.LineRun(run);
        EXPECT_TRUE(SamePixels(single, batched));
        EXPECT_EQ(batched.PenPos(), Point(12, 2));
    }
}

TEST(RasterCanvas, DashedPen)
{
    TRasterCanvas c(60, 3);
    c.Pen().SetColor(clBlack);
    c.Pen().SetStyle(psDash);
    c.SetBackgroundMode(bmTransparent);
    c.MoveTo(0, 1);
    c.LineTo(60, 1);
    std::string row = PixelMap(c, clBlack).substr(61, 60);
    EXPECT_EQ(row, std::string(18, '#') + std::string(6, '.') + std::string(18, '#') + std::string(6, '.') +
                       std::string(12, '#'));

    // User dashes, and an opaque background filling the gaps with the brush colour.
    TRasterCanvas u(12, 1);
    u.Pen().SetColor(clBlack);
    u.Pen().SetUserDashes({2, 1});
    u.Brush().SetColor(clRed);
    u.MoveTo(0, 0);
    u.LineTo(12, 0);
    EXPECT_EQ(PixelMap(u, clBlack), "##.##.##.##.");
    EXPECT_EQ(PixelMap(u, clRed), "..#..#..#..#");
    EXPECT_THROW(u.Pen().SetUserDashes({2, -1}), EInvalidArgument);
    EXPECT_THROW(u.Pen().SetUserDashes({0, 0}), EInvalidArgument);

    // Zero-length dashes with round ends: dots every 2 x width pixels.
    TRasterCanvas d(40, 9);
    d.Pen().SetColor(clBlack);
    d.Pen().SetWidth(3);
    d.Pen().SetEndCap(pecRound);
    d.Pen().SetUserDashes({0, 6});
    d.SetBackgroundMode(bmTransparent);
    d.MoveTo(4, 4);
    d.LineTo(36, 4);
    EXPECT_EQ(d.Pixel(4, 4), clBlack);
    EXPECT_EQ(d.Pixel(10, 4), clBlack);
    EXPECT_EQ(d.Pixel(7, 4), clWhite);
}

TEST(RasterCanvas, HatchedBrushLeavesTheBackground)
{
    TRasterCanvas c(16, 16);
    c.Brush().SetColor(clBlue);
    c.Brush().SetStyle(bsHorizontal);
    c.FillRect({0, 0, 16, 16});
    int fullRows = 0, emptyRows = 0, firstFull = -1;
    for (int y = 0; y < 16; ++y) {
        int blue = 0, white = 0;
        for (int x = 0; x < 16; ++x) {
            blue += c.Pixel(x, y) == clBlue;
            white += c.Pixel(x, y) == clWhite;
        }
        if (blue == 16) {
            ++fullRows;
            if (firstFull < 0) firstFull = y;
        }
        if (white == 16) ++emptyRows;
    }
    EXPECT_EQ(fullRows, 2);
    EXPECT_EQ(emptyRows, 14);
    EXPECT_EQ(c.Pixel(3, firstFull + 8), clBlue);  // an 8-pixel pattern

    TRasterCanvas d(16, 16);
    d.Brush().SetColor(clBlue);
    d.Brush().SetStyle(bsDiagCross);
    d.FillRect({0, 0, 16, 16});
    const TRect ink = InkBounds(d);
    EXPECT_EQ(ink, Rect(0, 0, 16, 16));
}

TEST(RasterCanvas, RotatedTextBoundingBox)
{
    TRasterCanvas c(200, 200);
    c.Font().SetName("Arial");
    c.Font().SetHeight(-20);
    c.Font().SetColor(clBlack);
    c.Brush().SetStyle(bsClear);
    const int width = c.TextWidth("Lumetra");
    const int height = c.TextMetrics().Height;
    c.Font().SetOrientation(900);  // reads upwards from (50, 150)
    c.TextOut(50, 150, "Lumetra");
    const TRect ink = InkBounds(c);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.Left, 50);
    EXPECT_LE(ink.Right, 50 + height + 1);
    EXPECT_LE(ink.Bottom, 151);
    EXPECT_GE(ink.Top, 150 - width - 1);
    EXPECT_GT(ink.Height(), width * 8 / 10);
    EXPECT_LT(ink.Width(), height);
}

// A face without a bold one is emboldened in proportion to its size: bold weighs as much more
// than regular in a bitmap three or six times finer (a zoomed page, a printer, a PDF's picture
// of a turned memo) as at the screen's size, whichever way the text runs.
TEST(RasterCanvas, SyntheticBoldKeepsItsWeightAtEverySize)
{
    const auto ink = [](const char* face, TFontStyles style, int em, int orientation) {
        TRasterCanvas c(8 * em, 8 * em);
        c.Font().SetName(face);
        c.Font().SetHeight(-em);
        c.Font().SetStyle(style);
        c.Font().SetColor(clBlack);
        c.Font().SetOrientation(orientation);
        c.Brush().SetStyle(bsClear);
        c.TextOut(4 * em, 4 * em, "粗体字体");
        double sum = 0;
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x)
                sum += 1 - GetGValue(ColorToRGB(c.Pixel(x, y))) / 255.0;
        return sum;
    };
    for (const char* face : {"黑体", "宋体"})
        for (const int orientation : {0, 900, 2700}) {
            SCOPED_TRACE(std::string(face) + " at " + std::to_string(orientation / 10));
            const auto weight = [&](int em) {
                return ink(face, {fsBold}, em, orientation) / ink(face, {}, em, orientation);
            };
            const double screen = weight(16);
            ASSERT_GT(screen, 1.2);
            for (const int em : {48, 96}) {
                const double fine = weight(em);
                EXPECT_GT(fine, 0.85 * screen) << "em " << em;
                EXPECT_LT(fine, 1.2 * screen) << "em " << em;
            }
        }
}

TEST(RasterCanvas, XorLineDrawnTwiceRestoresTheBackground)
{
    TRasterCanvas c(40, 30);
    c.Brush().SetColor(RGB(10, 120, 200));
    c.FillRect({0, 0, 40, 15});
    const TRasterImage before = c.ToImage();
    c.Pen().SetMode(pmXor);
    c.Pen().SetColor(clRed);
    for (int pass = 0; pass < 2; ++pass) {
        c.MoveTo(1, 2);
        c.LineTo(37, 27);
        if (pass == 0) {
            EXPECT_NE(c.ToImage().Pixels, before.Pixels);
        }
    }
    EXPECT_EQ(c.ToImage().Pixels, before.Pixels);

    c.Pen().SetMode(pmNot);
    c.MoveTo(0, 20);
    c.LineTo(10, 20);
    EXPECT_EQ(c.Pixel(3, 20), clBlack);  // white inverted
}

TEST(RasterCanvas, ClipSaveIntersectExcludeRestore)
{
    TRasterCanvas c(10, 4);
    c.Brush().SetColor(clBlack);
    c.SaveClip();
    c.IntersectClipRect({2, 0, 8, 4});
    c.ExcludeClipRect({4, 0, 6, 4});
    c.FillRect({0, 0, 10, 2});
    c.RestoreClip();
    c.FillRect({0, 3, 10, 4});
    c.RestoreClip();  // unbalanced: ignored
    EXPECT_EQ(PixelMap(c, clBlack), "..##..##..|..##..##..|..........|##########");
}

// The strike-out bar is the face's own: thin, across the middle of the small letters above the
// baseline. Blanks leave the bar the only ink.
TEST(RasterCanvas, StrikeOutIsAThinBarThroughTheLettersMiddle)
{
    for (const char* face : {"Arial", "Times New Roman", "宋体", "黑体"})
        for (const int em : {16, 48}) {
            SCOPED_TRACE(std::string(face) + " at " + std::to_string(em));
            TRasterCanvas c(10 * em, 4 * em);
            c.Font().SetName(face);
            c.Font().SetHeight(-em);
            c.Font().SetStyle({fsStrikeOut});
            c.Font().SetColor(clBlack);
            c.Brush().SetStyle(bsClear);
            c.TextOut(em, em, "      ");
            const TRect ink = InkBounds(c);
            ASSERT_FALSE(ink.IsEmpty());
            EXPECT_LE(ink.Height(), std::max(2, em / 10));
            const int baseline = em + c.TextMetrics().Ascent;
            const double middle = (ink.Top + ink.Bottom) / 2.0;
            EXPECT_GT(middle, baseline - 0.45 * em);
            EXPECT_LT(middle, baseline - 0.15 * em);
        }
}

TEST(RasterCanvas, OpaqueTextCellAndPixels)
{
    TRasterCanvas c(80, 30);
    c.Font().SetName("Arial");
    c.Font().SetHeight(-12);
    c.Brush().SetColor(clYellow);  // solid brush: opaque text background
    c.TextOut(2, 3, "Ab");
    const TSize size = c.TextExtent("Ab");
    EXPECT_EQ(InkBounds(c), Bounds(2, 3, size.cx, size.cy));
    EXPECT_EQ(c.PenPos(), Point(2 + size.cx, 3));

    c.SetPixel(70, 20, RGB(1, 2, 3));
    EXPECT_EQ(c.Pixel(70, 20), RGB(1, 2, 3));
    EXPECT_EQ(c.Pixel(-1, 0), clNone);
    EXPECT_EQ(c.PixelsPerInchY(), 96);
}

TEST(RasterCanvas, TextAfterOtherDrawingLandsWhereAsked)
{
    // Filling and line drawing leave painter state behind; text must not inherit it.
    auto textInk = [](auto before) {
        TRasterCanvas c(120, 80);
        c.Brush().SetColor(clWhite);
        c.FillRect({0, 0, 120, 80});
        before(c);
        c.Pen().SetColor(clWhite);
        c.Brush().SetColor(clWhite);
        c.FillRect({0, 0, 120, 80});  // wipe what before() drew
        c.Font().SetName("Arial");
        c.Font().SetHeight(-12);
        c.Brush().SetStyle(bsClear);
        c.TextOut(40, 50, "Ab");
        return InkBounds(c);
    };
    const TRect alone = textInk([](TRasterCanvas&) {});
    EXPECT_GE(alone.Left, 40);
    EXPECT_GE(alone.Top, 50);
    EXPECT_EQ(textInk([](TRasterCanvas& c) { c.FillRect({0, 0, 10, 10}); }), alone);
    EXPECT_EQ(textInk([](TRasterCanvas& c) {
                  c.MoveTo(0, 0);
                  c.LineTo(5, 0);
              }),
              alone);
}

// Copies from a raster canvas or an opaque bitmap are drawn straight from their pixels; they
// must land as the copying path put them: scaled to the nearest pixel, under the clip, and
// white where the source has none.
TEST(RasterCanvas, CopiesFromPixelsScaleClipAndFillOutsideTheSourceWithWhite)
{
    const TColor colors[] = {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia};
    TRasterCanvas src(3, 2);
    TBitmap bmp;
    bmp.SetSize(3, 2);
    for (int i = 0; i < 6; ++i) {
        src.SetPixel(i % 3, i / 3, colors[i]);
        bmp.Canvas().SetPixel(i % 3, i / 3, colors[i]);
    }
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "canvas" : "bitmap");
        TRasterCanvas c(8, 6, 96, clBlack);
        c.IntersectClipRect({0, 0, 5, 6});
        if (kind == 0)
            c.CopyRect({1, 1, 7, 5}, src, {0, 0, 3, 2});
        else
            c.StretchDraw({1, 1, 7, 5}, bmp);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                TColor want = clBlack;
                if (x >= 1 && x < 5 && y >= 1 && y < 5) want = colors[(y - 1) / 2 * 3 + (x - 1) / 2];
                EXPECT_EQ(c.Pixel(x, y), want) << x << "," << y;
            }
    }
    TRasterCanvas c(2, 1, 96, clBlack);
    c.CopyRect({0, 0, 2, 1}, src, {2, 0, 4, 1});
    EXPECT_EQ(c.Pixel(0, 0), clBlue);
    EXPECT_EQ(c.Pixel(1, 0), clWhite);
}
