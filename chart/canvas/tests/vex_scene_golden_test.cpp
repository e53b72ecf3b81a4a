// A whole chart-like scene drawn offscreen through the canvas's off-screen picture and copied to
// the window: solids in a rotated view, 3-D pie slices, a gradient panel with a smooth shadow.

#include <gtest/gtest.h>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_canvas_module.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_shadow.h"
#include "platform/graphics/raster_canvas.h"
#include "testing/golden_image.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void SolidBrush(TVexCanvas& canvas, TColor color) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(color);
}

TEST(ChartScene, SolidsPiesAndAShadowedGradientPanelMatchTheGolden) {
    InitializeChartCanvasModule();
    TRasterCanvas window(360, 240, 96, clBlack);
    TView3DOptions options;
    options.SetOrthogonal(false);
    TVexCanvas3D canvas;
    const TRect bounds{0, 0, 360, 240};
    TRect draw = bounds;
    canvas.SetupView(window, &options, draw, bounds, true);
    ASSERT_NE(canvas.BufferBitmap(), nullptr);
    canvas.CalculateProjection(60, draw);
    canvas.ResetState();
    SolidBrush(canvas, clWhite);
    canvas.FillRect(draw);

    // The panel is flat: its shadow is blurred into the off-screen picture.
    canvas.DisableRotation();
    const TRect panel{20, 150, 170, 220};
    TVexShadow shadow;
    shadow.SetColor(RGB(64, 64, 64));
    shadow.SetHorizSize(6);
    shadow.SetVertSize(6);
    shadow.DrawRect(canvas, panel);
    TVexGradient gradient;
    gradient.SetVisible(true);
    gradient.SetStartColor(RGB(255, 255, 255));
    gradient.SetEndColor(RGB(40, 90, 200));
    gradient.Draw(canvas, panel);
    canvas.EnableRotation();

    canvas.Pen().SetColor(clBlack);
    SolidBrush(canvas, RGB(220, 60, 40));
    canvas.Cuboid(40, 100, 30, 120, 10, 50, true);
    SolidBrush(canvas, RGB(60, 170, 80));
    canvas.Cylinder(true, 130, 40, 180, 120, 10, 50, true);
    const TColor slices[] = {RGB(250, 200, 40), RGB(70, 120, 230), RGB(200, 80, 200)};
    const double bounds3[] = {0, 2.1, 4.0, 2 * kPi};
    for (int i = 0; i < 3; ++i) {
        SolidBrush(canvas, slices[i]);
        canvas.PieSlice3D(270, 170, 60, 40, 20, 40, bounds3[i], bounds3[i + 1], true, true, 0,
                          nullptr);
    }

    canvas.FinishView(window, nullptr, {0, 0});
    EXPECT_FALSE(canvas.IsDirty());
    // The copy is the off-screen picture, pixel for pixel.
    EXPECT_EQ(window.Pixel(100, 200), canvas.BufferBitmap()->Canvas().Pixel(100, 200));
    EXPECT_TRUE(golden::MatchesGolden(window.ToImage(), "chart_scene", 2));
}

} // namespace
