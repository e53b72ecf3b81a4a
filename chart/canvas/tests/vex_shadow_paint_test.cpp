#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_canvas_module.h"
#include "chart/canvas/vex_shadow.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/tests/pixel_helpers.h"

namespace {

struct ShadowPaint : testing::Test {
    ShadowPaint() {
        InitializeChartCanvasModule();
        canvas.AttachCanvas(raster);
        canvas.ResetState();
        canvas.SetBounds({0, 0, 60, 40});
    }
    // Makes the canvas draw on an off-screen bitmap of its own, filled with colour.
    void Buffer(int width, int height, TColor colour) {
        canvas.SetBufferBitmap(std::make_unique<TBitmap>(width, height));
        TCanvas& dc = canvas.BufferBitmap()->Canvas();
        dc.Brush().SetColor(colour);
        dc.FillRect({0, 0, width, height});
        canvas.AttachCanvas(dc);
        canvas.SetBounds({0, 0, width, height});
        canvas.ResetState();
    }
    void Fill(const TRect& r, TColor colour) {
        canvas.Brush().SetColor(colour);
        canvas.Brush().SetStyle(bsSolid);
        canvas.FillRect(r);
    }
    TRasterCanvas raster{60, 40};
    TVexCanvas3D canvas;
};

TEST_F(ShadowPaint, BlendKeepsThePercentOfTheSavedPixelsByIntegerSteps) {
    const struct {
        TColor saved, drawn;
        int percent;
        TColor expected;
    } cases[] = {
        // c + T * (saved - c) div 100, truncated toward zero both ways.
        {RGB(200, 100, 0), RGB(0, 50, 255), 30, RGB(60, 65, 179)},
        // Pure white first loses one step of red.
        {RGB(0, 0, 0), RGB(255, 255, 255), 30, RGB(178, 179, 179)},
        {RGB(255, 255, 255), RGB(255, 255, 255), 30, RGB(254, 255, 255)},
        {RGB(200, 100, 0), RGB(10, 20, 30), 0, RGB(10, 20, 30)},
        {RGB(200, 100, 0), RGB(10, 20, 30), 100, RGB(200, 100, 0)},
    };
    for (bool buffered : {false, true}) {
        if (buffered) Buffer(60, 40, clWhite);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(buffered) + " " + std::to_string(c.percent));
            Fill({0, 0, 10, 10}, c.saved);
            auto blend = canvas.BeginTransparency({2, 2, 8, 8}, c.percent);
            EXPECT_EQ(canvas.Transparency(), c.percent);
            Fill({0, 0, 10, 10}, c.drawn);
            canvas.EndTransparency(std::move(blend));
            EXPECT_EQ(canvas.PixelColor(4, 4), c.expected);
            EXPECT_EQ(canvas.PixelColor(1, 1), c.drawn); // outside the blend
        }
    }
}

TEST_F(ShadowPaint, BlendRectangleIsNormalisedAndHeldToTheCanvas) {
    auto left = canvas.BeginTransparency({-10, 5, -2, 20}, 50);
    EXPECT_EQ(left->Rect(), (TRect{0, 5, 1, 20}));
    EXPECT_TRUE(left->ValidSize());
    auto past = canvas.BeginTransparency({50, 30, 80, 10}, 130);
    EXPECT_EQ(past->Rect(), (TRect{50, 10, 60, 30}));
    EXPECT_EQ(canvas.Transparency(), 2); // the low seven bits

    // Drawing into a metafile ends the blend without blending: the drawing stays vector.
    TRecordingCanvas recorder(60, 40);
    TVexCanvas3D recording;
    recording.AttachCanvas(recorder);
    recording.SetBounds({0, 0, 60, 40});
    auto blend = recording.BeginTransparency({0, 0, 10, 10}, 50);
    EXPECT_FALSE(blend->ValidSize());
    recording.Brush().SetColor(clRed);
    recording.FillRect({0, 0, 10, 10});
    recording.EndTransparency(std::move(blend));
    EXPECT_EQ(recorder.Recording().RecordCount(), 1u);
    TRasterCanvas replayed(60, 40);
    recorder.Recording().Play(replayed);
    EXPECT_EQ(replayed.Pixel(5, 5), clRed);
}

TEST_F(ShadowPaint, NoColourOrNoSizeDrawsNothingAndStartsNoBlend) {
    TVexShadow shadow;
    shadow.SetTransparency(50);
    shadow.SetColor(clNone);
    shadow.SetShadowSize(4);
    EXPECT_FALSE(shadow.PrepareCanvas(canvas, {10, 10, 30, 20}));
    shadow.SetColor(clBlack);
    shadow.SetShadowSize(0);
    shadow.DrawRect(canvas, {10, 10, 30, 20});
    EXPECT_EQ(canvas.Transparency(), 0);
    EXPECT_TRUE(InkBounds(raster).IsEmpty());
}

TEST_F(ShadowPaint, SmoothShadowWithoutOffscreenPictureIsStepped) {
    TVexShadow shadow;
    shadow.SetColor(clBlack);
    shadow.SetVertSize(4);
    ASSERT_TRUE(shadow.Smooth());
    EXPECT_FALSE(shadow.CanSmooth(canvas));
    canvas.Pen().SetColor(clGreen);
    shadow.DrawRect(canvas, {10, 10, 30, 20});
    // Each line lightens by round(255 / 4) and reaches one pixel further.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TColor grey = RGB(64 * i, 64 * i, 64 * i);
        EXPECT_EQ(raster.Pixel(10, 20 + i), grey);
        EXPECT_EQ(raster.Pixel(25 + i, 20 + i), grey);
        EXPECT_EQ(raster.Pixel(26 + i, 20 + i), clWhite);
    }
    EXPECT_EQ(InkBounds(raster), (TRect{10, 20, 29, 24}));
    EXPECT_EQ(canvas.Pen().Color(), clGreen); // the pen comes back
}

TEST_F(ShadowPaint, FlatShadowIsTheShapeMovedBySizeOutsideTheShape) {
    TVexShadow shadow;
    shadow.SetSmooth(false);
    shadow.SetColor(clBlack);
    shadow.SetShadowSize(3);
    canvas.DisableRotation();
    shadow.DrawRect(canvas, {10, 10, 30, 20});
    canvas.EnableRotation();
    EXPECT_EQ(InkBounds(raster), (TRect{13, 13, 33, 23}));
    EXPECT_EQ(raster.Pixel(32, 22), clBlack);
    EXPECT_EQ(raster.Pixel(13, 22), clBlack);
    EXPECT_EQ(raster.Pixel(29, 19), clWhite); // under the shape itself
}

TEST_F(ShadowPaint, TransparentPolygonShadowIsBlendedAllOver) {
    TVexShadow shadow;
    shadow.SetSmooth(false);
    shadow.SetColor(clBlack);
    shadow.SetShadowSize(5);
    shadow.SetTransparency(50);
    const TPoint square[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    shadow.DrawPolygon(canvas, square, 3);
    EXPECT_EQ(raster.Pixel(16, 16), RGB(127, 127, 127));
    EXPECT_EQ(raster.Pixel(34, 34), RGB(127, 127, 127));
    EXPECT_EQ(canvas.Transparency(), 50);
}

TEST_F(ShadowPaint, SmoothShadowMultipliesABlurIntoTheOffscreenPicture) {
    const TColor background = RGB(200, 100, 52);
    Buffer(100, 80, background);
    TVexShadow shadow;
    shadow.SetColor(RGB(128, 128, 128));
    shadow.SetShadowSize(4);
    ASSERT_TRUE(shadow.CanSmooth(canvas));
    shadow.DrawRect(canvas, {10, 10, 60, 40});
    const auto red = [&](int x, int y) { return GetRValue(canvas.PixelColor(x, y)); };
    // Under the shape nothing is touched; the shape covers it next.
    EXPECT_EQ(canvas.PixelColor(30, 25), background);
    // Below the shape the shadow fades out over the blur radius.
    EXPECT_LT(red(35, 41), red(35, 44));
    EXPECT_LT(red(35, 44), red(35, 46));
    EXPECT_LT(red(35, 47), 200);
    EXPECT_EQ(canvas.PixelColor(35, 48), background);
    EXPECT_LT(red(67, 25), 200);
    EXPECT_EQ(canvas.PixelColor(68, 25), background);
    // Multiplied: every channel keeps its share.
    const TColor c = canvas.PixelColor(35, 42);
    const double share = GetRValue(c) / 200.0;
    EXPECT_LT(share, 0.75);
    EXPECT_NEAR(GetGValue(c) / 100.0, share, 0.01);
    EXPECT_NEAR(GetBValue(c) / 52.0, share, 0.02);

    // An ellipse is worked on all over: its inside darkens too.
    shadow.DrawEllipse(canvas, {10, 50, 40, 70});
    EXPECT_LT(red(29, 64), 200);
    // Recording a metafile there is no picture to blur into.
    canvas.SetMetafiling(true);
    EXPECT_FALSE(shadow.CanSmooth(canvas));
}

TEST_F(ShadowPaint, SmoothShadowReachingPastThePictureBlursAsIfWhole) {
    TVexShadow shadow;
    shadow.SetColor(clGray);
    shadow.SetHorizSize(-3);
    shadow.SetVertSize(5);
    shadow.SetSmoothBlur(40);
    // The same ellipse shadow, once partly left of and above the picture, once all inside.
    Buffer(60, 40, clWhite);
    shadow.DrawEllipse(canvas, {-20, -10, 40, 30});
    const TRasterImage cut = canvas.BufferBitmap()->ToImage();
    Buffer(100, 60, clWhite);
    shadow.DrawEllipse(canvas, {20, 10, 80, 50});
    bool same = true;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            same = same && cut.At(x, y) == canvas.PixelColor(x + 40, y + 20) + 0xFF000000u;
    EXPECT_TRUE(same);
    EXPECT_NE(cut.At(7, 15), 0xFFFFFFFFu);
}

} // namespace
