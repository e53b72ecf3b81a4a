#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/tests/pixel_helpers.h"

namespace {

struct ChartCanvas : testing::Test {
    ChartCanvas() {
        InitializeChartCanvasModule();
        canvas.AttachCanvas(raster);
        canvas.ResetState();
    }
    // The pixels of row y from x0 to x1 (exclusive): '#' for color, '.' otherwise.
    std::string Row(int y, int x0, int x1, TColor color) const {
        std::string s;
        for (int x = x0; x < x1; ++x)
            s += raster.Pixel(x, y) == color ? '#' : '.';
        return s;
    }
    TRasterCanvas raster{60, 40};
    TVexCanvas3D canvas;
};

TEST_F(ChartCanvas, HiddenChartPenDrawsNothingAndKeepsItsColour) {
    TChartPen pen;
    pen.SetColor(clRed);
    pen.Hide();
    canvas.Pen().SetColor(clGreen);
    canvas.SelectPen(pen, clBlue);
    EXPECT_EQ(canvas.Pen().Style(), psClear);
    EXPECT_EQ(canvas.Pen().Color(), clGreen);
    EXPECT_EQ(pen.Color(), clRed);
    canvas.Line(0, 10, 50, 10);
    EXPECT_TRUE(InkBounds(raster).IsEmpty());
}

TEST_F(ChartCanvas, PlatformPensAreCopiedWithTheColour) {
    TPen pen;
    pen.SetWidth(3);
    pen.SetStyle(psDash);
    canvas.SelectPen(pen, clBlue);
    EXPECT_EQ(canvas.Pen().Width(), 3);
    EXPECT_EQ(canvas.Pen().Style(), psDash);
    EXPECT_EQ(canvas.Pen().Color(), clBlue);
    canvas.SetMonochrome(true);
    canvas.SelectPen(pen, clBlue);
    EXPECT_EQ(canvas.Pen().Color(), clBlack);
}

TEST_F(ChartCanvas, SmallDotsLeaveSmallSpacePlusOneBetweenDots) {
    const struct {
        int space;
        const char* row;
    } cases[] = {{0, "#.#.#.#.#.#."}, {-1, "#.#.#.#.#.#."}, {2, "#..#..#..#.."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.space);
        raster.Brush().SetColor(clWhite);
        raster.FillRect({0, 0, 60, 40});
        TChartPen pen;
        pen.SetSmallDots(true);
        pen.SetSmallSpace(c.space);
        pen.SetWidth(4); // dots are one pixel whatever the width
        canvas.SelectPen(pen, clRed);
        canvas.Line(0, 5, 40, 5);
        EXPECT_EQ(Row(5, 0, 12, clRed), c.row);
        EXPECT_EQ(InkBounds(raster).Height(), 1);
    }
}

TEST_F(ChartCanvas, RunsOfLinesGiveThePixelsOfSingleLines) {
    TRasterCanvas single(60, 40);
    std::uint32_t state = 7;
    const auto next = [&state](int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(n));
    };
    TChartPen pen;
    canvas.AssignVisiblePen(pen);
    single.Pen().SetData(canvas.Pen().Data());
    canvas.MoveTo(30, 20);
    single.MoveTo(30, 20);
    for (int i = 0; i < 400; ++i) {
        const int x = next(70) - 5, y = next(50) - 5; // some off the canvas
        if (i % 97 == 50) {                           // a jump starts a new run
            canvas.MoveTo(x, y);
            single.MoveTo(x, y);
            continue;
        }
        if (i % 131 == 70) { // another colour ends the run
            pen.SetColor(i % 2 ? clRed : clBlue);
            canvas.AssignVisiblePen(pen);
            single.Pen().SetColor(pen.Color());
        }
        canvas.LineTo(x, y);
        single.LineTo(x, y);
    }
    EXPECT_EQ(canvas.ReferenceCanvas()->PenPos(), single.PenPos());
    EXPECT_TRUE(SamePixels(raster, single));
    // Another drawing call lands on top of the lines drawn before it.
    canvas.LineTo(0, 0);
    canvas.Brush().SetColor(clLime);
    canvas.FillRect({0, 0, 10, 10});
    EXPECT_EQ(raster.Pixel(5, 5), clLime);
    // A move after a run is kept when the run is drawn later.
    canvas.MoveTo(0, 39);
    canvas.LineTo(59, 39);
    canvas.MoveTo(20, 20);
    EXPECT_EQ(canvas.PixelColor(30, 39), clBlue);
    EXPECT_EQ(raster.PenPos(), (TPoint{20, 20}));
}

TEST_F(ChartCanvas, WideFlatCapStopsAtTheEndPointRoundCapGoesPast) {
    TChartPen pen;
    pen.SetWidth(3);
    pen.SetEndStyle(esFlat);
    canvas.AssignVisiblePen(pen);
    EXPECT_EQ(canvas.Pen().EndCap(), pecFlat);
    EXPECT_EQ(canvas.Pen().JoinStyle(), pjsMiter);
    canvas.Line(10, 10, 30, 10);
    EXPECT_EQ(InkBounds(raster, clWhite), (TRect{10, 9, 30, 12}));

    raster.FillRect({0, 0, 60, 40});
    pen.SetEndStyle(esRound);
    canvas.AssignVisiblePen(pen);
    canvas.Line(10, 30, 30, 30);
    EXPECT_GT(InkBounds(raster).Right, 30);
    EXPECT_LT(InkBounds(raster).Left, 10);
}

TEST_F(ChartCanvas, BevelFrameDrawsRingsAndShrinksTheRectangle) {
    TRect r{2, 2, 12, 12};
    canvas.BevelFrame(r, clRed, 2, clBlue);
    EXPECT_EQ(r, (TRect{4, 4, 10, 10}));
    // Outer ring: left and top red, right and bottom blue; the top-right corner is blue.
    EXPECT_EQ(Row(2, 0, 14, clRed), "..#########...");
    EXPECT_EQ(raster.Pixel(11, 2), clBlue);
    EXPECT_EQ(raster.Pixel(2, 6), clRed);
    EXPECT_EQ(raster.Pixel(11, 6), clBlue);
    EXPECT_EQ(raster.Pixel(6, 11), clBlue);
    // Inner ring, one pixel in.
    EXPECT_EQ(Row(3, 2, 12, clRed), "########..");
    EXPECT_EQ(raster.Pixel(10, 3), clBlue);
    EXPECT_EQ(raster.Pixel(3, 6), clRed);
    EXPECT_EQ(raster.Pixel(10, 6), clBlue);
    EXPECT_EQ(raster.Pixel(6, 10), clBlue);
    // Inside the rings nothing, and nothing past the bottom and the right.
    for (int y = 4; y < 10; ++y)
        EXPECT_EQ(Row(y, 4, 10, clWhite), "######");
    EXPECT_EQ(InkBounds(raster).Bottom, 12);
    EXPECT_EQ(InkBounds(raster).Right, 12);

    raster.FillRect({0, 0, 60, 40});
    TRect same{2, 2, 12, 12};
    canvas.BevelFrame(same, clRed, 0, clBlue);
    EXPECT_EQ(same, (TRect{2, 2, 12, 12}));
    EXPECT_TRUE(InkBounds(raster).IsEmpty());
}

// A bevel wider than half its rectangle (a stored or scripted BevelWidth) stops where the
// rings meet: nothing crosses over to outside the rectangle, and a huge width ends at once.
// The rectangle still comes back shrunk by the whole width.
TEST_F(ChartCanvas, BevelFrameWiderThanItsRectangleStopsWhereTheRingsMeet) {
    const struct {
        TRect rect;
        int meetsAfter; // rings drawn before they meet
    } rects[] = {{{2, 2, 12, 8}, 3}, {{5, 3, 9, 30}, 2}, {{10, 10, 11, 11}, 1}};
    for (const auto& c : rects) {
        SCOPED_TRACE(testing::Message() << c.rect.Left << "," << c.rect.Top << " "
                                        << c.rect.Right << "," << c.rect.Bottom);
        TRasterCanvas met(60, 40);
        TVexCanvas3D metCanvas;
        metCanvas.AttachCanvas(met);
        metCanvas.ResetState();
        TRect r = c.rect;
        metCanvas.BevelFrame(r, clRed, c.meetsAfter, clBlue);
        for (const int width : {c.meetsAfter + 1, 8, 40, INT_MAX}) {
            SCOPED_TRACE(width);
            raster.FillRect({0, 0, 60, 40});
            TRect wide = c.rect;
            canvas.BevelFrame(wide, clRed, width, clBlue);
            EXPECT_TRUE(SamePixels(raster, met));
            const auto shrunk = [&](long long v) {
                return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
            };
            EXPECT_EQ(wide, (TRect{shrunk(c.rect.Left + 0LL + width),
                                   shrunk(c.rect.Top + 0LL + width),
                                   shrunk(c.rect.Right - 0LL - width),
                                   shrunk(c.rect.Bottom - 0LL - width)}));
        }
    }
}

TEST_F(ChartCanvas, DonutSliceWithoutHoleIsThePie) {
    TRasterCanvas pie(60, 40);
    TVexCanvas3D other;
    other.AttachCanvas(pie);
    other.ResetState();
    for (TVexCanvas* c : {static_cast<TVexCanvas*>(&canvas), static_cast<TVexCanvas*>(&other)}) {
        c->Pen().SetColor(clBlue);
        c->Brush().SetColor(clYellow);
    }
    canvas.DonutSlice(30, 20, 18, 15, 0.3, 2.2, 0);
    const TPoint s{30 + 17, 20 - 4}, e{30 - 11, 20 - 12}; // rounded points of 0.3 and 2.2 rad
    other.Pie(12, 5, 48, 35, s.X, s.Y, e.X, e.Y);
    EXPECT_TRUE(SamePixels(raster, pie));
    EXPECT_FALSE(InkBounds(raster).IsEmpty());
}

TEST_F(ChartCanvas, DonutSliceLeavesItsHole) {
    canvas.Pen().SetColor(clBlue);
    canvas.Brush().SetColor(clYellow);
    canvas.DonutSlice(30, 20, 18, 18, 0, 3.14159265358979, 50);
    EXPECT_EQ(raster.Pixel(30, 17), clWhite);  // in the hole
    EXPECT_EQ(raster.Pixel(30, 7), clYellow);  // in the ring
    EXPECT_EQ(raster.Pixel(30, 30), clWhite);  // the lower half is not part of the slice
    EXPECT_EQ(raster.Pixel(42, 19), clYellow); // in the ring on the right
}

// The two ends of the hole can fall on one pixel while the hole is there: a slice thinner than
// a pixel at the hole's edge, or a whole ring.
TEST_F(ChartCanvas, DonutSliceKeepsAHoleWhoseEndsMeet) {
    constexpr double kPi = 3.14159265358979323846;
    const struct {
        int xRadius, yRadius;
        double start, end, hole;
        TPoint inHole, inRing;
    } cases[] = {
        {18, 18, 0, 0.02, 50, {33, 20}, {46, 20}},               // thin slice at three o'clock
        {18, 12, kPi / 2, kPi / 2 + 0.03, 60, {30, 16}, {30, 9}}, // thin, upwards, elliptic
        {18, 18, 0, 2 * kPi, 50, {30, 20}, {30, 5}},              // a whole ring
        {16, 10, 1, 1 + 2 * kPi, 40, {28, 21}, {16, 20}},         // a ring starting elsewhere
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " hole " << c.hole);
        raster.Brush().SetColor(clWhite);
        raster.FillRect({0, 0, 60, 40});
        canvas.Pen().SetColor(clBlue);
        canvas.Brush().SetColor(clYellow);
        canvas.DonutSlice(30, 20, c.xRadius, c.yRadius, c.start, c.end, c.hole);
        EXPECT_EQ(raster.Pixel(30, 20), clWhite); // the centre
        EXPECT_EQ(raster.Pixel(c.inHole.X, c.inHole.Y), clWhite);
        EXPECT_NE(raster.Pixel(c.inRing.X, c.inRing.Y), clWhite);
    }
}

TEST_F(ChartCanvas, NestedClipsComeBackOneByOne) {
    canvas.ClipRectangle({5, 5, 40, 30});
    canvas.ClipEllipse({0, 0, 30, 30});
    canvas.Brush().SetColor(clRed);
    canvas.FillRect({0, 0, 60, 40});
    EXPECT_EQ(raster.Pixel(15, 15), clRed);
    EXPECT_EQ(raster.Pixel(28, 6), clWhite);  // in the rectangle, outside the ellipse
    EXPECT_EQ(raster.Pixel(35, 20), clWhite); // outside the ellipse
    canvas.ResetClip();
    canvas.Brush().SetColor(clBlue);
    canvas.FillRect({0, 0, 60, 40});
    EXPECT_EQ(raster.Pixel(28, 6), clBlue);
    EXPECT_EQ(raster.Pixel(35, 20), clBlue);
    EXPECT_EQ(raster.Pixel(45, 20), clWhite); // the rectangle clip is back
    canvas.ResetClip();
    canvas.Brush().SetColor(clGreen);
    canvas.FillRect({0, 0, 60, 40});
    EXPECT_EQ(raster.Pixel(45, 20), clGreen);
    EXPECT_EQ(raster.Pixel(0, 0), clGreen);
    // A reset with nothing saved removes any clip and is harmless.
    raster.IntersectClipRect({0, 0, 5, 5});
    canvas.ResetClip();
    TRegion clip;
    EXPECT_FALSE(raster.GetClipRegion(clip));
}

TEST_F(ChartCanvas, ExcludedPolygonAndExclusiveEllipse) {
    const TPoint tri[] = {{0, 0}, {20, 0}, {0, 20}};
    canvas.ClipPolygon(tri, 3, true);
    canvas.Brush().SetColor(clRed);
    canvas.FillRect({0, 0, 60, 40});
    EXPECT_EQ(raster.Pixel(2, 2), clWhite);
    EXPECT_EQ(raster.Pixel(30, 30), clRed);
    canvas.ResetClip();
    EXPECT_EQ(canvas.SavedClipCount(), 0);
    canvas.ClipEllipse({40, 0, 60, 20}, true); // xor into no clip: everything but the ellipse
    EXPECT_EQ(canvas.SavedClipCount(), 0);
    canvas.Brush().SetColor(clBlue);
    canvas.FillRect({0, 0, 60, 40});
    EXPECT_EQ(raster.Pixel(50, 10), clRed); // left as it was
    EXPECT_EQ(raster.Pixel(2, 2), clBlue);
}

TEST_F(ChartCanvas, BrushSelection) {
    TChartBrush brush;
    brush.SetStyle(bsCross);
    canvas.AssignBrushColor(brush, clRed, clNone);
    EXPECT_EQ(canvas.Brush().Color(), clRed);
    EXPECT_EQ(canvas.Brush().Style(), bsCross);
    EXPECT_EQ(canvas.BackgroundMode(), kBackTransparent);
    canvas.AssignBrushColor(brush, clRed, clYellow);
    EXPECT_EQ(canvas.BackgroundMode(), kBackOpaque);
    EXPECT_EQ(canvas.BackgroundColor(), clYellow);
    canvas.DarkenBrush(0x808080, 0x10);
    EXPECT_EQ(canvas.BackgroundColor(), TColor(0x707070));
    canvas.SetMonochrome(true);
    canvas.AssignBrush(brush, clRed);
    EXPECT_EQ(canvas.Brush().Color(), clWhite);
}

TEST_F(ChartCanvas, ImageBrushPaintsItsPictureOverTheBackColour) {
    TChartBrush brush;
    auto bitmap = std::make_unique<TBitmap>(2, 2);
    bitmap->Canvas().SetPixel(0, 0, clRed);
    brush.Image()->SetGraphic(std::move(bitmap));
    canvas.AssignBrushColor(brush, clBlue, clYellow);
    ASSERT_NE(canvas.Brush().Bitmap(), nullptr);
    EXPECT_EQ(canvas.BackgroundMode(), kBackOpaque);
    EXPECT_EQ(canvas.BackgroundColor(), clYellow);
    canvas.FillRect({0, 0, 4, 4});
    EXPECT_EQ(raster.Pixel(2, 2), clRed);
    // A plain brush drops the picture again.
    canvas.AssignBrushColor(TChartBrush(), clBlue, clNone);
    EXPECT_EQ(canvas.Brush().Bitmap(), nullptr);
}

// ---- text --------------------------------------------------------------------------------------

struct ChartText : ChartCanvas {
    ChartText() { canvas.AssignFont(font); }
    TVexFont font;
};

TEST_F(ChartText, ShadowSizeAddsToTheExtentWhateverItsSign) {
    const int w = canvas.TextWidth("Chart"), h = canvas.TextHeight("Chart");
    font.Shadow()->SetHorizSize(-3);
    font.Shadow()->SetVertSize(2);
    EXPECT_EQ(canvas.TextWidth("Chart"), w + 3);
    EXPECT_EQ(canvas.TextHeight("Chart"), h + 2);
    EXPECT_EQ(canvas.WideTextWidth(u"Chart"), w + 3);
    EXPECT_EQ(canvas.FontHeight(), canvas.TextHeight("W"));
    font.Shadow()->SetVisible(false);
    EXPECT_EQ(canvas.TextWidth("Chart"), w);

    // Sizes at the ends of the int range (a stored shadow) hold the extent and the positions
    // at the int range instead of overflowing.
    font.Shadow()->SetVisible(true);
    for (const int size : {INT_MIN, INT_MAX, INT_MIN + 1}) {
        SCOPED_TRACE(size);
        font.Shadow()->SetHorizSize(size);
        font.Shadow()->SetVertSize(size);
        EXPECT_EQ(canvas.TextWidth("Chart"), INT_MAX);
        EXPECT_EQ(canvas.TextHeight("Chart"), INT_MAX);
        EXPECT_EQ(canvas.WideTextWidth(u"Chart"), INT_MAX);
        EXPECT_EQ(canvas.WideTextHeight(u"Chart"), INT_MAX);
        canvas.TextOut(10, 10, "Chart");
        canvas.TextOut(-10, INT_MAX / 2 - 5, "Chart");
    }
}

TEST_F(ChartText, NegativeShadowMovesTheTextNotTheShadow) {
    font.SetColor(clBlue);
    font.Shadow()->SetColor(clRed);
    font.Shadow()->SetHorizSize(-3);
    font.Shadow()->SetVertSize(0);
    canvas.AssignFont(font);
    canvas.TextOut(10, 5, "I");
    TRasterCanvas plain(60, 40);
    plain.Font().Assign(canvas.Font());
    plain.Font().SetColor(clBlue);
    plain.TextOut(13, 5, "I");
    EXPECT_EQ(InkBounds(raster, clWhite).Right, InkBounds(plain).Right);
    EXPECT_EQ(InkBounds(raster).Left, InkBounds(plain).Left - 3);
}

TEST_F(ChartText, FontZoomAndInterCharSize) {
    const int size = canvas.Font().Size();
    const int w = canvas.TextWidth("abc");
    canvas.SetFontZoom(150);
    canvas.AssignFont(font);
    EXPECT_EQ(canvas.Font().Size(), 12);
    EXPECT_EQ(size, 8);
    EXPECT_GT(canvas.TextWidth("abc"), w);
    // Zooms far beyond any font end at the largest one, whatever the font's own size.
    const TFontData plain = font.Data();
    for (const int points : {1000, 9, 1638}) {
        font.SetSize(points);
        for (const double zoom : {2147483647.0, 1e12, 4.3e8}) {
            canvas.SetFontZoom(zoom);
            canvas.AssignFont(font);
            EXPECT_EQ(canvas.Font().Size(), kMaxFontPoints) << points << " at " << zoom;
        }
    }
    font.SetData(plain);
    canvas.SetFontZoom(100);
    font.SetInterCharSize(2);
    canvas.AssignFont(font);
    EXPECT_EQ(raster.TextCharacterExtra(), 2);
    EXPECT_EQ(canvas.TextWidth("abc"), w + 6);
    EXPECT_EQ(canvas.CurrentFont(), &font);
    EXPECT_EQ(font.SelectedCanvas(), &canvas);
}

TEST_F(ChartText, AFreedFontLeavesTheCanvas) {
    {
        TVexFont shortLived;
        shortLived.Shadow()->SetHorizSize(4);
        canvas.AssignFont(shortLived);
        EXPECT_EQ(font.SelectedCanvas(), nullptr);
    }
    EXPECT_EQ(canvas.CurrentFont(), nullptr);
    EXPECT_GT(canvas.TextWidth("ab"), 0);
}

// A font selected on two canvases (a series that moved to another chart, a chart drawn on
// screen and into a picture) leaves both when it is freed, whichever selected it last and
// whichever is used or goes first afterwards.
TEST_F(ChartText, AFreedFontLeavesEveryCanvasThatSelectedIt) {
    for (const bool otherLast : {true, false}) {
        for (const bool otherFreedFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << otherLast << otherFreedFirst);
            TRasterCanvas otherRaster(40, 20);
            auto other = std::make_unique<TVexCanvas3D>();
            other->AttachCanvas(otherRaster);
            other->ResetState();
            {
                TVexFont shared;
                shared.Shadow()->SetHorizSize(4);
                TVexCanvas& first = otherLast ? static_cast<TVexCanvas&>(canvas) : *other;
                TVexCanvas& last = otherLast ? static_cast<TVexCanvas&>(*other) : canvas;
                first.AssignFont(shared);
                last.AssignFont(shared);
                EXPECT_EQ(shared.SelectedCanvas(), &last);
                if (otherFreedFirst) other.reset();
            }
            EXPECT_EQ(canvas.CurrentFont(), nullptr);
            EXPECT_GT(canvas.TextWidth("ab"), 0);
            canvas.ResetState();
            if (other) {
                EXPECT_EQ(other->CurrentFont(), nullptr);
                other->TextOut(0, 0, "ab");
                other->ResetState();
            }
        }
    }
}

TEST_F(ChartText, OutlineTextInNoColourHasNoFill) {
    font.SetHeight(-30);
    font.SetStyle({fsBold});
    font.SetColor(clRed);
    font.OutLine()->SetColor(clGreen);
    font.OutLine()->Show();
    canvas.AssignFont(font);
    canvas.TextOut(5, 2, "H");
    TRasterCanvas filled(60, 40);
    filled.CopyRect({0, 0, 60, 40}, raster, {0, 0, 60, 40});
    std::vector<TPoint> inside;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (filled.Pixel(x, y) == clRed) inside.push_back({x, y});
    ASSERT_FALSE(inside.empty());

    raster.Brush().SetStyle(bsSolid);
    raster.Brush().SetColor(clWhite);
    raster.FillRect({0, 0, 60, 40});
    font.SetColor(clNone);
    canvas.AssignFont(font);
    canvas.TextOut(5, 2, "H");
    for (TPoint p : inside)
        EXPECT_EQ(raster.Pixel(p.X, p.Y), clWhite) << p.X << "," << p.Y;
    EXPECT_NE(PixelMap(raster, clGreen).find('#'), std::string::npos);
}

TEST_F(ChartText, GradientTextFillsOnlyTheGlyphs) {
    font.SetHeight(-30);
    font.SetStyle({fsBold});
    font.Gradient()->SetVisible(true);
    font.Gradient()->SetStartColor(clRed);
    font.Gradient()->SetEndColor(clRed);
    canvas.AssignFont(font);
    canvas.TextOut(5, 2, "H");
    TRasterCanvas glyphs(60, 40);
    glyphs.Font().Assign(canvas.Font());
    glyphs.Brush().SetColor(clBlack);
    glyphs.FillPath(glyphs.TextPath(5, 2, "H"));
    const std::string painted = PixelMap(raster, clRed);
    EXPECT_NE(painted.find('#'), std::string::npos);
    EXPECT_EQ(painted, PixelMap(glyphs, clBlack));
    EXPECT_EQ(canvas.SavedClipCount(), 0); // the glyph clip is gone again
}

TEST_F(ChartText, RotatedTextRecordsItsEscapement) {
    TRecordingCanvas recorder(60, 40);
    canvas.AttachCanvas(recorder);
    canvas.ResetState();
    canvas.AssignFont(font);
    canvas.RotatedTextOut(20, 30, "Up", 450);
    const auto texts = recorder.Recording().TextRecords();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Font.Orientation, 900);
    EXPECT_EQ(recorder.Font().Orientation(), 0); // the font is given back

    // A zoom far beyond any font draws the largest one, not a wrapped size.
    for (const int points : {1000, 9}) {
        SCOPED_TRACE(points);
        TRecordingCanvas zoomed(60, 40);
        TView3DOptions options;
        options.SetOrthogonal(false);
        options.SetZoom(INT_MAX);
        canvas.SetBuffered(false);
        TRect drawRect;
        canvas.SetupView(zoomed, &options, drawRect, {0, 0, 60, 40}, true);
        canvas.CalculateProjection(0, drawRect);
        canvas.ResetState();
        font.SetSize(points);
        canvas.AssignFont(font);
        canvas.RotatedTextOut(20, 30, "Up", 90);
        canvas.TextOutAtDepth(20, 30, 0, "Up");
        const auto zoomedTexts = zoomed.Recording().TextRecords();
        ASSERT_EQ(zoomedTexts.size(), 2u);
        const int largest = -MulDiv(kMaxFontPoints, canvas.Font().PixelsPerInch(), 72);
        EXPECT_EQ(zoomedTexts[0].Font.Height, largest);
        EXPECT_EQ(zoomedTexts[1].Font.Height, largest);
    }
}

// ---- every primitive through a recording -------------------------------------------------------

void DrawEverything(TVexCanvas& c) {
    c.ResetState();
    TChartPen pen;
    pen.SetWidth(2);
    c.AssignVisiblePen(pen);
    TChartBrush brush;
    c.AssignBrush(brush, clYellow);
    c.Rectangle(2, 2, 30, 20);
    c.RoundRect(34, 2, 60, 20, 8, 8);
    c.Ellipse(64, 2, 90, 20);
    c.Pie(94, 2, 120, 28, 120, 15, 94, 15);
    c.ArcByAngles(2, 24, 30, 44, 0, 180);
    c.DonutSlice(45, 40, 12, 12, 0.5, 2.5, 40);
    c.DonutSlice(75, 40, 12, 12, 0.5, 2.5, 0);
    TRect bevel{94, 32, 118, 50};
    c.BevelFrame(bevel, clWhite, 2, clGray);
    c.HorizontalLine(2, 50, 55);
    c.VerticalLine(55, 45, 70);
    c.Line(60, 55, 90, 70);
    const TPoint tri[] = {{2, 60}, {30, 60}, {16, 75}};
    c.Polygon(tri, 2);
    c.Polyline(tri, 2);
    TVexGradient gradient;
    gradient.SetStartColor(clRed);
    gradient.SetEndColor(clBlue);
    const TPoint quad[] = {{95, 55}, {118, 55}, {118, 75}, {95, 75}};
    c.PolygonGradient(quad, 3, gradient);
    c.GradientFill({2, 80, 40, 90}, clLime, clNavy, gdLeftRight);
    c.ClipRoundRectangle({44, 78, 80, 98}, 6);
    c.Brush().SetColor(clAqua);
    c.FillRect({40, 76, 84, 100});
    c.ResetClip();
    c.ArrowDefault(true, {90, 95}, {118, 85}, 8, 6, 0);
    TVexFont font;
    font.SetColor(clMaroon);
    font.Shadow()->SetHorizSize(2);
    font.Shadow()->SetVertSize(1);
    c.AssignFont(font);
    c.TextOut(2, 100, "Chart");
    c.RotatedTextOut(110, 118, "Up", 90);
    TVexFont outlined;
    outlined.SetHeight(-16);
    outlined.OutLine()->Show();
    outlined.OutLine()->SetColor(clBlack);
    c.AssignFont(outlined);
    c.TextOut(40, 102, "Ok");
    c.SetPixelColor(1, 1, clRed);
}

TEST(ChartCanvasRecording, ReplayGivesTheDirectPixelsAtAnyScaleAndAfterStoring) {
    InitializeChartCanvasModule();
    TRasterCanvas direct(124, 124);
    TVexCanvas3D c;
    c.AttachCanvas(direct);
    DrawEverything(c);

    TRecordingCanvas recorder(124, 124);
    TVexCanvas3D rc;
    rc.AttachCanvas(recorder);
    DrawEverything(rc);
    ASSERT_FALSE(recorder.Recording().IsEmpty());
    TRasterCanvas replayed(124, 124);
    recorder.Recording().Play(replayed);
    EXPECT_TRUE(SamePixels(direct, replayed));

    const auto stored = recorder.Recording().Serialize();
    const TRecording loaded = TRecording::Deserialize(stored);
    EXPECT_EQ(loaded.Serialize(), stored);
    TRasterCanvas fromBytes(124, 124);
    loaded.Play(fromBytes);
    EXPECT_TRUE(SamePixels(direct, fromBytes));

    // At scale 2 the geometry doubles: the rectangle's outline and fill move with it.
    TRasterCanvas twice(248, 248);
    recorder.Recording().Play(twice, {0, 0, 248, 248});
    EXPECT_EQ(direct.Pixel(16, 11), clYellow);
    EXPECT_EQ(twice.Pixel(32, 22), clYellow);
    EXPECT_EQ(twice.Pixel(4, 20), direct.Pixel(2, 10));
    EXPECT_EQ(twice.Pixel(120, 90), clWhite); // inside the bevel frame, shrunk at scale 2 too
    const TRect ink = InkBounds(direct), inkTwice = InkBounds(twice);
    EXPECT_NEAR(inkTwice.Right, 2 * ink.Right, 3);
    EXPECT_NEAR(inkTwice.Bottom, 2 * ink.Bottom, 3);
}

} // namespace
