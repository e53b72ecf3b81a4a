#include <set>
#include <string>

#include <gtest/gtest.h>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_canvas_module.h"
#include "chart/canvas/vex_gradient.h"
#include "platform/core/exception.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/tests/pixel_helpers.h"

namespace {

struct GradientPaint : testing::Test {
    GradientPaint() {
        InitializeChartCanvasModule();
        canvas.AttachCanvas(raster);
        canvas.ResetState();
    }
    int Red(int x, int y) const { return GetRValue(raster.Pixel(x, y)); }
    TRasterCanvas raster{40, 320};
    TVexCanvas3D canvas;
};

TEST_F(GradientPaint, VerticalBandsPutStepZeroAtTheBottom) {
    // Three rows from red 0 to red 255: the steps 0, 127 and 255, the end colour on top.
    canvas.GradientFill({0, 0, 4, 3}, RGB(0, 0, 0), RGB(255, 0, 0), gdTopBottom);
    EXPECT_EQ(Red(1, 0), 255);
    EXPECT_EQ(Red(1, 1), 127);
    EXPECT_EQ(Red(1, 2), 0);
    // Bottom to top swaps the colours; an upside-down rectangle is normalised first.
    canvas.GradientFill({10, 3, 14, 0}, RGB(0, 0, 0), RGB(255, 0, 0), gdBottomTop);
    EXPECT_EQ(Red(11, 0), 0);
    EXPECT_EQ(Red(11, 2), 255);
    // Left to right: step 0 at the right edge.
    canvas.GradientFill({20, 0, 23, 2}, RGB(0, 0, 0), RGB(255, 0, 0), gdLeftRight);
    EXPECT_EQ(Red(20, 0), 255);
    EXPECT_EQ(Red(22, 1), 0);
}

TEST_F(GradientPaint, OneRowPaintsNothingAndTallFillsStopAt256Bands) {
    canvas.GradientFill({0, 0, 40, 1}, clBlack, clRed, gdTopBottom);
    EXPECT_TRUE(InkBounds(raster).IsEmpty());

    canvas.GradientFill({0, 10, 40, 310}, RGB(0, 0, 0), RGB(255, 0, 0), gdTopBottom);
    std::set<TColor> colours;
    for (int y = 10; y < 310; ++y)
        colours.insert(raster.Pixel(5, y));
    EXPECT_EQ(colours.size(), 256u);

    // On a recording the bands are vector fills, one each.
    TRecordingCanvas recorder(40, 320);
    TVexCanvas3D recording;
    recording.AttachCanvas(recorder);
    recording.GradientFill({0, 10, 40, 310}, clBlack, clRed, gdTopBottom);
    EXPECT_EQ(recorder.Recording().RecordCount(), 256u);
}

TEST_F(GradientPaint, CornerAndCentreFillsStayInsideTheRectangle) {
    for (int direction :
         {gdFromTopLeft, gdFromBottomLeft, gdFromCenter, gdDiagonalUp, gdDiagonalDown}) {
        SCOPED_TRACE(direction);
        raster.Brush().SetColor(clWhite);
        raster.FillRect({0, 0, 40, 320});
        // Higher than wide, the case where the corner bands could reach past the right edge.
        canvas.GradientFill({5, 5, 9, 17}, clBlue, clRed, direction);
        const TRect ink = InkBounds(raster);
        EXPECT_GE(ink.Left, 5);
        EXPECT_GE(ink.Top, 5);
        EXPECT_LE(ink.Right, 9);
        EXPECT_LE(ink.Bottom, 17);
    }
    // The corner and the border show the end colour (the first step after the swap).
    canvas.GradientFill({20, 20, 30, 30}, clBlack, RGB(255, 0, 0), gdFromTopLeft);
    EXPECT_EQ(Red(20, 20), 255);
    canvas.GradientFill({20, 40, 30, 50}, clBlack, RGB(255, 0, 0), gdFromCenter);
    EXPECT_EQ(Red(20, 45), 255);
    EXPECT_EQ(Red(25, 40), 255);
    // Ten by ten: the innermost ring painted is step 8 of 10 (the last one is empty).
    EXPECT_EQ(Red(25, 45), 255 - 8 * 255 / 10);
}

TEST_F(GradientPaint, MiddleColourSplitsTheLinearDirectionsOnly) {
    TVexGradient gradient;
    gradient.SetStartColor(clBlack);
    gradient.SetEndColor(clRed);
    gradient.SetMidColor(clLime);
    gradient.Draw(canvas, {0, 0, 10, 20});
    EXPECT_EQ(raster.Pixel(5, 0), clRed);  // end on top
    EXPECT_EQ(raster.Pixel(5, 9), clLime); // the middle on both sides of the centre line
    EXPECT_EQ(raster.Pixel(5, 10), clLime);
    EXPECT_EQ(raster.Pixel(5, 19), clBlack);

    // From the centre the middle colour and the balance are ignored: the plain fill at 50.
    raster.Brush().SetColor(clWhite);
    raster.FillRect({0, 0, 40, 320});
    gradient.SetDirection(gdFromCenter);
    gradient.SetBalance(80);
    gradient.Draw(canvas, {0, 30, 20, 50});
    TRasterCanvas plain(40, 320);
    TVexCanvas3D plainCanvas;
    plainCanvas.AttachCanvas(plain);
    plainCanvas.GradientFill({0, 30, 20, 50}, clBlack, clRed, gdFromCenter, 50);
    EXPECT_TRUE(SamePixels(raster, plain));
}

TEST_F(GradientPaint, MonochromeCanvasPaintsGreys) {
    canvas.SetMonochrome(true);
    TVexGradient gradient;
    gradient.SetStartColor(clRed);
    gradient.SetEndColor(clRed);
    gradient.Draw(canvas, {0, 0, 10, 10});
    EXPECT_EQ(raster.Pixel(5, 5), RGB(85, 85, 85));
}

TEST_F(GradientPaint, SubGradientIsBlendedAtItsTransparency) {
    TVexGradient gradient;
    gradient.SetStartColor(clRed);
    gradient.SetEndColor(clRed);
    TSubGradient* sub = gradient.SubGradient();
    sub->SetStartColor(clBlue);
    sub->SetEndColor(clBlue);
    sub->SetTransparency(30);
    gradient.Draw(canvas, {0, 0, 10, 10});
    EXPECT_EQ(raster.Pixel(5, 5), clRed); // an invisible sub-gradient is not drawn
    sub->SetVisible(true);
    gradient.Draw(canvas, {0, 0, 10, 10});
    // 30 percent of the red under it: 0 + 30 * 255 div 100, 255 + 30 * (0 - 255) div 100.
    EXPECT_EQ(raster.Pixel(5, 5), RGB(76, 0, 179));
    EXPECT_EQ(canvas.SavedClipCount(), 0);
}

TGradientRotateHook previousHook = nullptr;
TSize rotatedSize;
int rotatedAngle = 0;
void RecordRotation(TBitmap& bitmap, int angle) {
    rotatedSize = {bitmap.Width(), bitmap.Height()};
    rotatedAngle = angle;
    // A quarter turn swaps the sides.
    bitmap.SetSize(bitmap.Height(), bitmap.Width());
    bitmap.Canvas().Brush().SetColor(clLime);
    bitmap.Canvas().FillRect({0, 0, bitmap.Width(), bitmap.Height()});
}

TEST_F(GradientPaint, AnAngleDrawsThroughATurnedBitmapClippedToTheRectangle) {
    previousHook = GradientRotateHook();
    SetGradientRotateHook(&RecordRotation);
    TVexGradient gradient;
    gradient.SetAngle(90);
    canvas.Pen().SetStyle(psClear);
    gradient.Draw(canvas, {10, 20, 30, 30});
    SetGradientRotateHook(previousHook);
    EXPECT_EQ(rotatedSize.cx, 10 + 2);
    EXPECT_EQ(rotatedSize.cy, 20 + 2);
    EXPECT_EQ(rotatedAngle, 90);
    EXPECT_EQ(gradient.Angle(), 90);
    EXPECT_EQ(InkBounds(raster), (TRect{10, 20, 30, 30}));
    EXPECT_EQ(raster.Pixel(10, 20), clLime);
    EXPECT_EQ(raster.Pixel(29, 29), clLime);
    EXPECT_EQ(canvas.SavedClipCount(), 0);
    // A turned bitmap beyond a sane size is refused before anything is allocated or clipped.
    gradient.SetAngle(45);
    EXPECT_THROW(gradient.Draw(canvas, {0, 0, 30000, 10}), EInvalidOperation);
    EXPECT_EQ(canvas.SavedClipCount(), 0);
}

TEST_F(GradientPaint, RadialFillsFromTheEdgeToTheCentreAndAnEmptyRectangleNotAtAll) {
    TVexGradient gradient;
    gradient.SetStartColor(RGB(0, 0, 0));
    gradient.SetEndColor(RGB(255, 0, 0));
    gradient.DrawRadial(canvas, {0, 0, 20, 20});
    EXPECT_EQ(raster.Pixel(0, 0), RGB(255, 0, 0)); // the corner keeps the end colour
    EXPECT_LT(Red(10, 10), 20);
    EXPECT_GT(Red(3, 10), Red(7, 10));
    EXPECT_EQ(raster.Pixel(25, 5), clWhite);

    raster.Brush().SetColor(clWhite);
    raster.FillRect({0, 0, 40, 320});
    EXPECT_NO_THROW(gradient.DrawRadial(canvas, {10, 10, 10, 10}));
    EXPECT_NO_THROW(canvas.GradientFill({10, 10, 10, 10}, clBlack, clRed, gdRadial));
    EXPECT_TRUE(InkBounds(raster).IsEmpty());
    EXPECT_EQ(canvas.SavedClipCount(), 0);
}

} // namespace
