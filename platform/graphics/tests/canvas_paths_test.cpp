// What the chart canvas asks of the platform canvas: shape clips combined by xor, the
// background colour, bitmap pattern brushes, character extra and text as a path; drawn
// directly and through a recording.

#include <gtest/gtest.h>

#include "pixel_helpers.h"
#include "platform/core/exception.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/region.h"

namespace {

int CountPixels(const TRasterCanvas& c, TColor color) {
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            n += c.Pixel(x, y) == color;
    return n;
}

void PinFont(TCanvas& c, int height = -20) {
    c.Font().SetName("Arial");
    c.Font().SetHeight(height);
    c.Font().SetColor(clBlack);
}

TBitmap Checker2x2() {
    TBitmap bmp(2, 2);
    bmp.Canvas().SetPixel(0, 0, clRed);
    bmp.Canvas().SetPixel(1, 0, clLime);
    bmp.Canvas().SetPixel(0, 1, clBlue);
    bmp.Canvas().SetPixel(1, 1, clYellow);
    return bmp;
}

// Every feature of this file on one canvas.
void DrawFeatures(TCanvas& c) {
    c.SaveClip();
    c.IntersectClipRegion(TRegion::FromRoundRect({5, 5, 75, 55}, 20, 16));
    c.XorClipRegion(TRegion::FromEllipse({30, 20, 60, 50}));
    c.Brush().SetBitmap(Checker2x2());
    c.FillRect({0, 0, 80, 60});
    c.RestoreClip();

    c.Brush().SetStyle(bsHorizontal);
    c.Brush().SetColor(clNavy);
    c.SetBackgroundMode(bmOpaque);
    c.SetBackgroundColor(clYellow);
    c.Pen().SetStyle(psClear);
    c.Polygon({{80, 5}, {115, 5}, {115, 30}});

    PinFont(c, -24);
    c.SetTextCharacterExtra(2);
    c.Font().SetOrientation(300);
    c.SetTextAlign(TA_CENTER | TA_BASELINE);
    const TPath text = c.TextPath(60, 85, "Ag");
    c.Pen().SetStyle(psSolid);
    c.Pen().SetColor(clMaroon);
    c.Brush().SetColor(clAqua);
    c.StrokeAndFillPath(text);
    c.SaveClip();
    c.CombineClipRegion(TRegion::FromPath(c.WidenPath(text)), RGN_AND);
    c.Brush().SetColor(clGreen);
    c.FillRect({0, 0, 120, 100});
    c.RestoreClip();
    c.SetTextAlign(TA_LEFT | TA_TOP);
    c.Font().SetOrientation(0);
    c.SetBackgroundMode(bmOpaque);
    c.SetBackgroundColor(clFuchsia);
    c.TextOut(2, 70, "x y");
    c.SetTextCharacterExtra(0);
}

} // namespace

TEST(CanvasClip, RoundRectRegionAndXorWithTheClip) {
    const TRegion round = TRegion::FromRoundRect({0, 0, 20, 10}, 8, 8);
    EXPECT_FALSE(round.Contains(0, 0));
    EXPECT_FALSE(round.Contains(19, 9));
    EXPECT_TRUE(round.Contains(10, 0));
    EXPECT_TRUE(round.Contains(0, 5));
    EXPECT_TRUE(round.Contains(2, 2));
    // No corner size is the rectangle; corners larger than it are held to it (an ellipse).
    EXPECT_EQ(TRegion::FromRoundRect({0, 0, 20, 10}, 0, 0), TRegion(TRect{0, 0, 20, 10}));
    EXPECT_EQ(TRegion::FromRoundRect({0, 0, 20, 10}, 99, 99).Rects(),
              TRegion::FromEllipse({0, 0, 20, 10}).Rects());

    TRasterCanvas c(80, 80);
    c.IntersectClipRect({10, 10, 50, 50});
    c.XorClipRegion(TRegion::FromEllipse({30, 30, 70, 70}));
    c.Brush().SetColor(clRed);
    c.FillRect({0, 0, 80, 80});
    EXPECT_EQ(c.Pixel(15, 15), clRed);   // the rectangle alone
    EXPECT_EQ(c.Pixel(45, 45), clWhite); // both
    EXPECT_EQ(c.Pixel(60, 60), clRed);   // the ellipse alone
    EXPECT_EQ(c.Pixel(5, 5), clWhite);
    TRegion clip;
    ASSERT_TRUE(c.GetClipRegion(clip));
    EXPECT_TRUE(clip.Contains(60, 60));
    EXPECT_FALSE(clip.Contains(45, 45));

    // Selecting a saved region back restores it; none removes the clip.
    c.SelectClipRegion(nullptr);
    EXPECT_FALSE(c.GetClipRegion(clip));
    const TRegion saved(TRect{0, 0, 5, 5});
    c.SelectClipRegion(&saved);
    ASSERT_TRUE(c.GetClipRegion(clip));
    EXPECT_EQ(clip, saved);
    EXPECT_THROW(c.CombineClipRegion(saved, 9), EInvalidArgument);
}

TEST(CanvasBackground, ColourFillsHatchGapsDashGapsAndTextCells) {
    TRasterCanvas c(40, 30);
    c.Brush().SetStyle(bsHorizontal);
    c.Brush().SetColor(clNavy);
    c.SetBackgroundMode(bmOpaque);
    c.SetBackgroundColor(clRed);
    EXPECT_EQ(c.BackgroundColor(), clRed);
    c.FillRect({0, 0, 40, 10});
    EXPECT_EQ(CountPixels(c, clRed) + CountPixels(c, clNavy), 400);
    EXPECT_GT(CountPixels(c, clRed), 200);

    c.Pen().SetStyle(psDot);
    c.MoveTo(0, 15);
    c.LineTo(40, 15);
    EXPECT_EQ(c.Pixel(4, 15), clRed); // a gap of the dots
    EXPECT_EQ(c.Pixel(1, 15), clBlack);

    // A brush change makes the background follow the brush again.
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(clLime);
    EXPECT_EQ(c.BackgroundColor(), clLime);
    c.Brush().SetStyle(bsClear);
    c.SetBackgroundMode(bmOpaque);
    c.SetBackgroundColor(clBlue);
    PinFont(c, -8);
    c.TextOut(0, 18, "i");
    EXPECT_EQ(c.Pixel(c.TextWidth("i") - 1, 18), clBlue);
}

TEST(CanvasBrush, BitmapPatternTilesFromTheDeviceOrigin) {
    TRasterCanvas c(12, 12);
    c.Brush().SetBitmap(Checker2x2());
    ASSERT_NE(c.Brush().Bitmap(), nullptr);
    c.FillRect({1, 1, 9, 9});
    c.Ellipse(0, 0, 0, 0); // nothing
    const TColor tile[2][2] = {{clRed, clLime}, {clBlue, clYellow}};
    for (int y = 1; y < 9; ++y)
        for (int x = 1; x < 9; ++x)
            ASSERT_EQ(c.Pixel(x, y), tile[y % 2][x % 2]) << x << "," << y;
    EXPECT_EQ(c.Pixel(0, 0), clWhite);
    EXPECT_EQ(c.Pixel(9, 9), clWhite);
    // A shape's inside takes the pattern too; a colour pattern drops the bitmap.
    c.Pen().SetStyle(psClear);
    c.Polygon({{0, 10}, {12, 10}, {12, 12}, {0, 12}});
    EXPECT_EQ(c.Pixel(3, 11), tile[1][1]);
    c.Brush().SetPattern(TBrushPattern::Checker(clBlack, clWhite));
    EXPECT_EQ(c.Brush().Bitmap(), nullptr);
}

TEST(CanvasText, CharacterExtraWidensMeasuredAndDrawnText) {
    TRasterCanvas c(200, 40);
    PinFont(c);
    c.SetBackgroundMode(bmTransparent);
    const int plain = c.TextWidth("WWW");
    EXPECT_EQ(c.SetTextCharacterExtra(4), 0);
    EXPECT_EQ(c.TextWidth("WWW"), plain + 12);
    EXPECT_EQ(c.TextWidth(""), 0);
    int cumulative[3];
    EXPECT_EQ(c.TextExtents(u"WWW", cumulative), plain + 12);
    EXPECT_EQ(cumulative[0], plain / 3 + 4);
    EXPECT_EQ(cumulative[2], plain + 12);
    c.TextOut(0, 0, "WWW");
    const TRect wide = InkBounds(c);
    TRasterCanvas p(200, 40);
    PinFont(p);
    p.SetBackgroundMode(bmTransparent);
    p.TextOut(0, 0, "WWW");
    EXPECT_EQ(wide.Width(), InkBounds(p).Width() + 8); // two gaps of 4 between three glyphs
    EXPECT_EQ(c.PenPos().X, plain + 12);
    // Advances given by the caller are used as they are.
    TRasterCanvas given(200, 40);
    PinFont(given);
    given.SetTextCharacterExtra(4);
    given.SetBackgroundMode(bmTransparent);
    const int advances[3] = {cumulative[0] - 4, cumulative[0] - 4, cumulative[0] - 4};
    given.ExtTextOut(0, 0, 0, nullptr, u"WWW", advances);
    EXPECT_TRUE(SamePixels(given, p));
}

TEST(CanvasTextPath, FillStrokeWidenAndClipMatchTheText) {
    TRasterCanvas text(160, 60);
    PinFont(text, -32);
    text.SetBackgroundMode(bmTransparent);
    text.TextOut(10, 10, "Hog");
    const TRect drawn = InkBounds(text);

    TRasterCanvas c(160, 60);
    PinFont(c, -32);
    const TPath path = c.TextPath(10, 10, "Hog");
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_GE(path.Figures.size(), 4u); // H, the two outlines of o, g
    EXPECT_EQ(c.PenPos(), Point(10 + c.TextWidth("Hog"), 10));
    c.Pen().SetStyle(psClear);
    c.Brush().SetColor(clBlack);
    c.FillPath(path);
    const TRect filled = InkBounds(c);
    EXPECT_NEAR(filled.Left, drawn.Left, 1);
    EXPECT_NEAR(filled.Top, drawn.Top, 1);
    EXPECT_NEAR(filled.Right, drawn.Right, 1);
    EXPECT_NEAR(filled.Bottom, drawn.Bottom, 1);
    const int fillPixels = CountPixels(c, clBlack);
    EXPECT_EQ(c.Pixel(filled.Left + filled.Width() / 2 - 2, filled.Top + 2), clWhite)
        << "the hole of o stays open";

    // A clip to the path holds exactly the pixels its fill paints.
    TRasterCanvas clipped(160, 60);
    clipped.IntersectClipRegion(TRegion::FromPath(path));
    clipped.Brush().SetColor(clBlack);
    clipped.FillRect({0, 0, 160, 60});
    EXPECT_TRUE(SamePixels(clipped, c));

    // The stroke draws the outline only; widened by a 3-pixel pen it covers more than the fill.
    TRasterCanvas stroked(160, 60);
    stroked.Brush().SetStyle(bsClear);
    stroked.StrokePath(path);
    EXPECT_GT(CountPixels(stroked, clBlack), 0);
    EXPECT_LT(CountPixels(stroked, clBlack), fillPixels);
    stroked.Pen().SetWidth(3);
    const TPath widened = stroked.WidenPath(path);
    TRasterCanvas wide(160, 60);
    wide.Pen().SetStyle(psClear);
    wide.Brush().SetColor(clBlack);
    wide.FillPath(widened);
    EXPECT_GT(CountPixels(wide, clBlack), CountPixels(stroked, clBlack));
    EXPECT_EQ(wide.Pixel(filled.Left + filled.Width() / 2 - 2, filled.Top + 2), clWhite);
}

TEST(CanvasTextPath, AlignmentAndRotationPlaceTheOutlines) {
    TRasterCanvas c(10, 10);
    PinFont(c, -40);
    const TTextMetric m = c.TextMetrics();
    const int w = c.TextWidth("HH");
    c.SetTextAlign(TA_CENTER | TA_BASELINE);
    const TRect centred = c.TextPath(100, 100, "HH").Bounds();
    EXPECT_NEAR((centred.Left + centred.Right) / 2.0, 100, 3);
    EXPECT_NEAR(centred.Bottom, 101, 1); // H sits on the baseline
    c.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    const TRect right = c.TextPath(100, 100, "HH").Bounds();
    EXPECT_LE(right.Right, 101);
    EXPECT_GT(right.Right, 100 - w / 4);
    EXPECT_NEAR(right.Bottom, 100 - (m.Height - m.Ascent) + 1, 1);
    // Turned a quarter: the text reads upwards from the baseline point.
    c.SetTextAlign(TA_LEFT | TA_BASELINE);
    c.Font().SetOrientation(900);
    const TRect up = c.TextPath(100, 100, "HH").Bounds();
    EXPECT_GT(up.Height(), up.Width());
    EXPECT_NEAR(up.Bottom, 100, 2);
    EXPECT_LE(up.Right, 101);
    EXPECT_NEAR(up.Left, 100 - (m.Ascent * 3) / 4, m.Ascent / 3);
    // TA_UPDATECP starts at the pen and moves it as TextOut does.
    c.Font().SetOrientation(0);
    c.SetTextAlign(TA_UPDATECP);
    c.MoveTo(5, 7);
    const TRect atPen = c.TextPath(0, 0, "HH").Bounds();
    EXPECT_NEAR(atPen.Left, 5, 4);
    EXPECT_EQ(c.PenPos(), Point(5 + w, 7));
}

TEST(CanvasRecording, EveryFeatureReplaysAsDrawnAndSurvivesTheStoredForm) {
    TRasterCanvas direct(120, 100);
    DrawFeatures(direct);
    TRecordingCanvas recorder(120, 100);
    DrawFeatures(recorder);
    TRasterCanvas replayed(120, 100);
    recorder.Recording().Play(replayed);
    EXPECT_TRUE(SamePixels(direct, replayed));

    const auto stored = recorder.Recording().Serialize();
    ASSERT_EQ(std::string(stored.begin(), stored.begin() + 4), "LMF3");
    const TRecording loaded = TRecording::Deserialize(stored);
    EXPECT_EQ(loaded.Serialize(), stored);
    TRasterCanvas fromBytes(120, 100);
    loaded.Play(fromBytes);
    EXPECT_TRUE(SamePixels(direct, fromBytes));

    // Cut anywhere, the stored form raises instead of reading past its end.
    for (std::size_t n : {stored.size() - 1, stored.size() / 2, std::size_t{40}})
        EXPECT_THROW(TRecording::Deserialize({stored.data(), n}), EInvalidGraphic) << n;
}

TEST(CanvasRecording, ShapeClipsAndPathsScaleAsGeometry) {
    auto draw = [](TCanvas& c, int k) {
        c.SaveClip();
        c.IntersectClipRegion(TRegion::FromEllipse({10 * k, 5 * k, 50 * k, 35 * k}));
        c.ExcludeClipRegion(
            TRegion::FromPolygon({{20 * k, 10 * k}, {40 * k, 10 * k}, {30 * k, 30 * k}}));
        c.Brush().SetColor(clBlue);
        c.FillRect({0, 0, 60 * k, 40 * k});
        c.RestoreClip();
        c.Pen().SetStyle(psClear);
        c.Brush().SetColor(clRed);
        TPath p;
        p.Figures.push_back({{50.5 * k, 2.0 * k}, {59.0 * k, 20.25 * k}, {44.0 * k, 38.0 * k}});
        c.FillPath(p);
    };
    TRecordingCanvas recorder(60, 40);
    draw(recorder, 1);
    TRasterCanvas scaled(120, 80);
    recorder.Recording().Play(scaled, {0, 0, 120, 80});
    TRasterCanvas direct(120, 80);
    draw(direct, 2);
    EXPECT_TRUE(SamePixels(scaled, direct));

    // Text outlines scale the same way: the path record at scale 2 is the doubled path.
    TRecordingCanvas textRecorder(60, 40);
    PinFont(textRecorder);
    textRecorder.Brush().SetColor(clBlack);
    textRecorder.Pen().SetStyle(psClear);
    TPath text = textRecorder.TextPath(4, 4, "R");
    textRecorder.FillPath(text);
    TRasterCanvas textScaled(120, 80);
    textRecorder.Recording().Play(textScaled, {0, 0, 120, 80});
    for (auto& figure : text.Figures)
        for (TPointF& pt : figure)
            pt = {pt.X * 2, pt.Y * 2};
    TRasterCanvas textDirect(120, 80);
    textDirect.Pen().SetStyle(psClear);
    textDirect.Brush().SetColor(clBlack);
    textDirect.FillPath(text);
    EXPECT_TRUE(SamePixels(textScaled, textDirect));
}
