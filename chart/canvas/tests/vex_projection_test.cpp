#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "platform/core/exception.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/tests/pixel_helpers.h"

namespace {

struct Projection : testing::Test {
    Projection() {
        InitializeChartCanvasModule();
        canvas.SetBuffered(false);
    }
    // A rotated view (orthogonal off) of rect with depth maxDepth.
    void View(const TRect& rect, int maxDepth = 100, bool is3D = true) {
        TRect drawRect;
        canvas.SetupView(window, &options, drawRect, rect, is3D);
        canvas.CalculateProjection(maxDepth, rect);
    }
    void Rotated(double elevation, double rotation, int tilt, int perspective) {
        options.SetOrthogonal(false);
        options.SetElevationFloat(elevation);
        options.SetRotationFloat(rotation);
        options.SetTilt(tilt);
        options.SetPerspective(perspective);
    }
    TRasterCanvas window{420, 340};
    TView3DOptions options;
    TVexCanvas3D canvas;
};

// With no rotation, tilt or perspective, depth does not move a point: it lands at its offset
// from the projection centre, shifted by the scroll offsets.
TEST_F(Projection, FlatRotatedViewOnlyShiftsByTheOffsets) {
    Rotated(0, 0, 0, 0);
    options.SetHorizOffset(7);
    options.SetVertOffset(-5);
    View({10, 20, 410, 320}, 100);
    ASSERT_EQ(canvas.XCenter(), 210);
    ASSERT_EQ(canvas.YCenter(), 170);
    ASSERT_EQ(canvas.ZCenter(), 50);
    const TPoint3D points[] = {{210, 170, 0},  {0, 0, 0},      {400, 300, 100},
                               {-50, 500, 37}, {123, 45, -80}, {210, 170, 5000}};
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.X << "," << p.Y << "," << p.Z);
        const TPoint expected{p.X - 210 + 217, p.Y - 170 + 165};
        EXPECT_EQ(canvas.ProjectPoint(p.X, p.Y, p.Z), expected);
        EXPECT_EQ(canvas.ProjectPointF(p.X, p.Y, p.Z), expected);
    }
}

TEST_F(Projection, ViewTakesFontZoomAndOtherCanvasesCopyTheirSettings) {
    options.SetFontZoom(150);
    View({0, 0, 100, 100});
    EXPECT_EQ(canvas.FontZoom(), 150);
    EXPECT_EQ(canvas.View3DOptions(), &options);
    TVexCanvas3D copy;
    canvas.SetMonochrome(true);
    copy.CopySettingsFrom(canvas);
    EXPECT_TRUE(copy.IsMonochrome());
    EXPECT_EQ(copy.View3DOptions(), &options);
}

TEST_F(Projection, DefaultPerspectiveOnA400PixelRectangle) {
    Rotated(345, 345, 0, 15); // the options' defaults, orthogonal off
    View({0, 0, 400, 300}, 100);
    EXPECT_DOUBLE_EQ(canvas.PerspectiveFactor(), 15.0 / 150 / 400);
    // The centre stays put; of two equal squares the one further back is drawn smaller.
    EXPECT_EQ(canvas.ProjectPoint(200, 150, 50), (TPoint{200, 150}));
    const TRect nearSquare = canvas.ProjectRectBounds({150, 100, 250, 200}, 0);
    const TRect farSquare = canvas.ProjectRectBounds({150, 100, 250, 200}, 100);
    EXPECT_LT(farSquare.Width(), nearSquare.Width());
    EXPECT_LT(farSquare.Height(), nearSquare.Height());
    // Half the zoom halves the factor along with the picture.
    options.SetZoom(50);
    View({0, 0, 400, 300}, 100);
    EXPECT_DOUBLE_EQ(canvas.PerspectiveFactor(), 15.0 / 150 / 400 / 2);
    options.SetPerspective(0);
    View({0, 0, 400, 300}, 100);
    EXPECT_EQ(canvas.PerspectiveFactor(), 0);
}

TEST_F(Projection, RotationAndTiltTurnAboutTheCentre) {
    // Rotation 90 turns depth into width; tilt 90 turns the screen plane a quarter.
    Rotated(0, 90, 0, 0);
    View({0, 0, 200, 200}, 100); // centre (100, 100, 50)
    EXPECT_EQ(canvas.ProjectPoint(100, 100, 80), (TPoint{70, 100}));
    EXPECT_EQ(canvas.ProjectPoint(130, 100, 50), (TPoint{100, 100}));
    Rotated(0, 0, 90, 0);
    View({0, 0, 200, 200}, 100);
    EXPECT_EQ(canvas.ProjectPoint(130, 100, 0), (TPoint{100, 130}));
    EXPECT_EQ(canvas.ProjectPoint(100, 130, 0), (TPoint{70, 100}));
    EXPECT_EQ(canvas.ProjectPointF(100.4, 130, 0), (TPoint{70, 100}));
}

TEST_F(Projection, OrthogonalAngleDecidesTheDepthShift) {
    const struct {
        int angle, zoom;
        TPoint shifted; // where (100, 100, 10) goes with the centre at (100, 100)
    } cases[] = {
        {45, 100, {110, 90}}, // depth up and to the right
        {135, 100, {90, 90}}, // acts as 45, depth to the left
        {90, 100, {110, 90}}, // tan 90 is no slope: OrthoY 1
        {0, 100, {110, 100}}, // flat to the right
        {45, 50, {105, 95}},  // zoom scales the shift
        {45, 250, {125, 75}},
    };
    options.SetOrthogonal(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " zoom " << c.zoom);
        options.SetOrthoAngle(c.angle);
        options.SetZoom(c.zoom);
        View({0, 0, 200, 200}, 40);
        EXPECT_TRUE(canvas.IsOrthogonal());
        EXPECT_EQ(canvas.ProjectPoint(100, 100, 10), c.shifted);
        // Suspending depth leaves the oblique view alone.
        canvas.DisableRotation();
        EXPECT_EQ(canvas.ProjectPoint(100, 100, 10), c.shifted);
        canvas.EnableRotation();
    }
}

TEST_F(Projection, ProjectedGridComesBackWithinAPixel) {
    const struct {
        const char* view;
        bool orthogonal;
        int angle, zoom;
        double elevation, rotation;
    } views[] = {
        {"orthogonal 45", true, 45, 100, 0, 0},
        {"orthogonal 135 zoomed", true, 135, 137, 0, 0},
        {"orthogonal 30 shrunk", true, 30, 63, 0, 0},
        {"mild rotation", false, 0, 100, 359, 358},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        if (v.orthogonal) {
            options.SetOrthogonal(true);
            options.SetOrthoAngle(v.angle);
        } else {
            Rotated(v.elevation, v.rotation, 0, 0);
        }
        options.SetZoom(v.zoom);
        View({0, 0, 400, 300}, 60);
        const int z = canvas.ZCenter();
        for (int y = 50; y <= 250; y += 25)
            for (int x = 50; x <= 350; x += 25) {
                const TPoint p = canvas.ProjectPoint(x, y, z);
                int bx = p.X, by = p.Y;
                canvas.UnprojectPoint(bx, by, z);
                EXPECT_LE(std::abs(bx - x), 1) << x << "," << y;
                EXPECT_LE(std::abs(by - y), 1) << x << "," << y;
            }
    }
}

TEST_F(Projection, QuarterRotationStillUnprojectsToFiniteValues) {
    Rotated(0, 90, 0, 0);
    View({0, 0, 200, 200}, 100);
    int x = 100, y = 100;
    canvas.UnprojectPoint(x, y, 50);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    for (const TPoint screen : {TPoint{120, 90}, TPoint{0, 0}, TPoint{199, 199}}) {
        x = screen.X, y = screen.Y;
        canvas.UnprojectPoint(x, y, 20);
        EXPECT_GT(x, INT_MIN);
        EXPECT_LT(x, INT_MAX);
        EXPECT_GT(y, INT_MIN);
        EXPECT_LT(y, INT_MAX);
    }
}

TEST_F(Projection, DepthStaysSuspendedUntilTheOutermostEnable) {
    Rotated(345, 345, 0, 15);
    View({0, 0, 200, 200}, 100);
    const TPoint rotated = canvas.ProjectPoint(10, 20, 30);
    ASSERT_NE(rotated, (TPoint{10, 20}));
    canvas.DisableRotation();
    canvas.DisableRotation();
    canvas.EnableRotation();
    EXPECT_EQ(canvas.ProjectPoint(10, 20, 30), (TPoint{10, 20}));
    EXPECT_EQ(canvas.RotationDisabled(), 1);
    canvas.EnableRotation();
    EXPECT_EQ(canvas.ProjectPoint(10, 20, 30), rotated);
    // One enable too many does not stop the next disable from working.
    canvas.EnableRotation();
    EXPECT_EQ(canvas.RotationDisabled(), 0);
    canvas.DisableRotation();
    EXPECT_EQ(canvas.ProjectPoint(10, 20, 30), (TPoint{10, 20}));
    canvas.EnableRotation();
    // A 2-D view is never projected.
    View({0, 0, 200, 200}, 100, false);
    EXPECT_EQ(canvas.ProjectPoint(10, 20, 30), (TPoint{10, 20}));
}

TEST_F(Projection, TextAtDepthTakesTheZoomedSizeForThatTextOnly) {
    const struct {
        int zoom;
        bool zoomText;
        int height; // of the recorded text, for an 8-point font at 96 ppi (height -11)
    } cases[] = {
        {1, true, -1}, {50, true, -5}, {200, true, -21}, {1, false, -11}, {100, true, -11}};
    Rotated(0, 0, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " zoom text " << c.zoomText);
        TRecordingCanvas recorder(200, 200);
        options.SetZoom(c.zoom);
        options.SetZoomText(c.zoomText);
        TRect drawRect;
        canvas.SetupView(recorder, &options, drawRect, {0, 0, 200, 200}, true);
        canvas.CalculateProjection(0, {0, 0, 200, 200});
        canvas.ResetState();
        canvas.Font().SetSize(8);
        canvas.TextOutAtDepth(100, 100, 0, "Axis");
        const auto texts = recorder.Recording().TextRecords();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Font.Height, c.height);
        EXPECT_EQ(canvas.Font().Height(), -11);
    }
}

TEST_F(Projection, PixelAtDepthIsAPixelOrAZeroLengthLineOfAWidePen) {
    Rotated(0, 0, 0, 0);
    options.SetHorizOffset(3);
    View({0, 0, 40, 40}, 0);
    canvas.ResetState();
    canvas.SetPixelAtDepth(10, 10, 0, clRed);
    EXPECT_EQ(InkBounds(window), (TRect{13, 10, 14, 11}));
    EXPECT_EQ(window.Pixel(13, 10), clRed);
    canvas.Pen().SetWidth(5);
    canvas.SetPixelAtDepth(30, 30, 0, clBlue);
    EXPECT_EQ(canvas.Pen().Color(), clBlue);
    EXPECT_EQ(canvas.Pen().Width(), 5);
    EXPECT_EQ(window.PenPos(), (TPoint{33, 30}));
}

// ---- the off-screen picture --------------------------------------------------------------------

struct Buffered : testing::Test {
    Buffered() { InitializeChartCanvasModule(); }
    // A buffered view of bounds on the window.
    TRect View(const TRect& bounds) {
        TRect drawRect;
        canvas.SetupView(window, nullptr, drawRect, bounds, false);
        canvas.CalculateProjection(0, drawRect);
        return drawRect;
    }
    void Draw() {
        canvas.ResetState();
        canvas.Brush().SetColor(clYellow);
        canvas.Rectangle(2, 3, 50, 40);
        canvas.Pen().SetColor(clNavy);
        canvas.MoveTo(0, 0);
        canvas.LineTo(99, 59);
        canvas.LineTo(0, 59); // left pending in the run of thin lines
    }
    TRasterCanvas window{160, 120};
    TVexCanvas3D canvas;
};

TEST_F(Buffered, DrawingGoesToThePictureAndFinishingCopiesItExactly) {
    ASSERT_TRUE(canvas.IsBuffered());
    EXPECT_EQ(View({30, 20, 130, 80}), (TRect{0, 0, 100, 60}));
    ASSERT_NE(canvas.BufferBitmap(), nullptr);
    EXPECT_EQ(canvas.BufferBitmap()->Width(), 100);
    EXPECT_EQ(canvas.BufferBitmap()->Height(), 60);
    EXPECT_EQ(canvas.DeviceHandle(), &canvas.BufferBitmap()->Canvas());
    Draw();
    EXPECT_TRUE(InkBounds(window).IsEmpty()); // nothing reaches the window yet

    canvas.FinishView(window, &window, {30, 20});
    EXPECT_FALSE(canvas.IsDirty());
    EXPECT_EQ(canvas.DeviceHandle(), &window);
    TBitmap& picture = *canvas.BufferBitmap();
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const bool inside = x >= 30 && x < 130 && y >= 20 && y < 80;
            const TColor want = inside ? picture.Canvas().Pixel(x - 30, y - 20) : clWhite;
            ASSERT_EQ(window.Pixel(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(window.Pixel(90, 79), clNavy);   // the pending line made it into the copy
    EXPECT_EQ(window.Pixel(40, 40), clYellow); // inside the rectangle at (2, 3)

    // Onto a recording the copy keeps every pixel.
    TRecordingCanvas recorder(100, 60);
    canvas.CopyBufferTo(0, 0, recorder);
    TRasterCanvas replayed(100, 60, 96, clBlack);
    recorder.Recording().Play(replayed);
    TRasterCanvas bitmapPixels(100, 60);
    bitmapPixels.Draw(0, 0, picture);
    EXPECT_TRUE(SamePixels(replayed, bitmapPixels));
}

TEST_F(Buffered, OnlyACleanPictureRepaintsTheWindow) {
    View({0, 0, 100, 60});
    EXPECT_FALSE(canvas.RepaintFromBuffer()); // nothing finished yet
    Draw();
    TRasterCanvas first(160, 120);
    canvas.FinishView(first, &window, {0, 0});
    EXPECT_TRUE(InkBounds(window).IsEmpty());
    EXPECT_TRUE(canvas.RepaintFromBuffer());
    EXPECT_TRUE(SamePixels(window, first));

    canvas.MarkDirty();
    EXPECT_FALSE(canvas.RepaintFromBuffer());
    canvas.FinishView(window, &window, {0, 0});
    canvas.SetMonochrome(true);
    EXPECT_FALSE(canvas.RepaintFromBuffer());
    canvas.FinishView(window, &window, {0, 0});
    canvas.SetBuffered(false); // frees the picture
    EXPECT_EQ(canvas.BufferBitmap(), nullptr);
    EXPECT_FALSE(canvas.RepaintFromBuffer());
}

TEST_F(Buffered, UnbufferedViewDrawsStraightOnTheCanvas) {
    canvas.SetBuffered(false);
    EXPECT_EQ(View({30, 20, 130, 80}), (TRect{30, 20, 130, 80}));
    EXPECT_EQ(canvas.BufferBitmap(), nullptr);
    EXPECT_EQ(canvas.DeviceHandle(), &window);
    // Switching buffering on again draws on the picture a kept bitmap still holds.
    canvas.SetBuffered(true);
    View({0, 0, 100, 60});
    canvas.SetKeepBitmap(true);
    canvas.SetBuffered(false);
    ASSERT_NE(canvas.BufferBitmap(), nullptr);
    canvas.SetBuffered(true);
    EXPECT_EQ(canvas.DeviceHandle(), &canvas.BufferBitmap()->Canvas());
}

// A chart drawn onto another canvas (exported, printed, placed on a report page) keeps its
// screen picture but does not draw on it: see-through parts, smooth shadows and blurred text
// shadows work on the canvas drawn on, and the kept picture stays as it was.
TEST_F(Buffered, AKeptPictureIsLeftAloneWhileTheChartIsDrawnElsewhere) {
    const TRect bounds{0, 0, 100, 60};
    View(bounds);
    Draw();
    canvas.FinishView(window, &window, {0, 0});
    canvas.SetKeepBitmap(true);
    canvas.SetBuffered(false);
    ASSERT_NE(canvas.BufferBitmap(), nullptr);
    // The kept picture's pixels, row by row.
    const auto pixels = [](const TBitmap& b) {
        std::vector<std::uint32_t> all;
        for (int y = 0; y < b.Height(); ++y)
            all.insert(all.end(), b.ScanLine(y), b.ScanLine(y) + b.Width());
        return all;
    };
    const std::vector<std::uint32_t> kept = pixels(*canvas.BufferBitmap());

    TVexFont font;
    font.SetHeight(-14);
    font.Shadow()->SetColor(clBlack);
    font.Shadow()->SetHorizSize(3);
    font.Shadow()->SetVertSize(2);
    font.Shadow()->SetSmooth(true);
    font.Shadow()->SetSmoothBlur(2);
    TVexShadow shadow;
    shadow.SetColor(RGB(128, 128, 128));
    shadow.SetShadowSize(4);
    shadow.SetSmooth(true);
    const struct {
        const char* what;
        std::function<void()> draw;
        TPoint inked;
    } cases[] = {
        {"see-through fill",
         [&] {
             auto blend = canvas.BeginTransparency({10, 10, 40, 40}, 50);
             canvas.Brush().SetColor(clRed);
             canvas.FillRect({10, 10, 40, 40});
             canvas.EndTransparency(std::move(blend));
         },
         {20, 20}},
        {"shadowed text", [&] { canvas.AssignFont(font), canvas.TextOut(10, 10, "Ab"); }, {}},
        {"shape shadow", [&] { shadow.DrawRect(canvas, {10, 10, 60, 40}); }, {62, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRasterCanvas page(100, 60);
        TRect drawRect;
        canvas.SetupView(page, nullptr, drawRect, bounds, false);
        canvas.CalculateProjection(0, drawRect);
        canvas.ResetState();
        EXPECT_EQ(canvas.DeviceHandle(), &page);
        c.draw();
        canvas.FlushLines();
        EXPECT_FALSE(InkBounds(page).IsEmpty());
        if (c.inked.X) EXPECT_NE(page.Pixel(c.inked.X, c.inked.Y), clWhite);
        if (c.inked.X == 20) EXPECT_NE(page.Pixel(20, 20), clRed); // blended with the white
        EXPECT_TRUE(pixels(*canvas.BufferBitmap()) == kept);
    }
}

TEST_F(Buffered, OversizedPictureIsRefusedBeforeAnyAllocation) {
    const TRect tooLarge[] = {{0, 0, 16385, 10},
                              {0, 0, 10, 16385},
                              {-20000, 0, 100, 100},
                              {INT_MIN, INT_MIN, INT_MAX, INT_MAX}};
    for (const TRect& r : tooLarge) {
        const long long w = static_cast<long long>(r.Right) - r.Left;
        SCOPED_TRACE(w);
        TVexCanvas3D fresh;
        TRect drawRect;
        try {
            fresh.SetupView(window, nullptr, drawRect, r, false);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(w)), std::string::npos) << e.what();
        }
        EXPECT_EQ(fresh.BufferBitmap(), nullptr);
    }
    // A picture that is there already keeps its size.
    View({0, 0, 100, 60});
    TRect drawRect;
    EXPECT_THROW(canvas.SetupView(window, nullptr, drawRect, {0, 0, 20000, 60}, false),
                 EInvalidOperation);
    EXPECT_EQ(canvas.BufferBitmap()->Width(), 100);
    // The largest side allowed is accepted.
    EXPECT_EQ(View({0, 0, 16384, 2}), (TRect{0, 0, 16384, 2}));
}

TEST_F(Buffered, EmptyBoundsDrawNothingAndDoNotFail) {
    for (const TRect& r : {TRect{10, 10, 10, 50}, TRect{50, 50, 10, 10}, TRect{}}) {
        EXPECT_EQ(View(r).IsEmpty(), true);
        Draw();
        canvas.SetPixelAtDepth(1, 1, 0, clRed);
        canvas.FinishView(window, &window, {5, 5});
        EXPECT_TRUE(canvas.RepaintFromBuffer());
    }
    EXPECT_TRUE(InkBounds(window).IsEmpty());
}

TEST_F(Buffered, FreeingThePictureLeavesNoDanglingTarget) {
    View({0, 0, 100, 60});
    Draw();
    canvas.FreeBuffer();
    EXPECT_EQ(canvas.DeviceHandle(), nullptr);
    View({0, 0, 100, 60});
    Draw();
    canvas.SetBufferBitmap(std::make_unique<TBitmap>(10, 10));
    EXPECT_EQ(canvas.DeviceHandle(), nullptr);
    // Destroyed with lines pending on its own picture.
    auto other = std::make_unique<TVexCanvas3D>();
    TRect drawRect;
    other->SetupView(window, nullptr, drawRect, {0, 0, 50, 50}, false);
    other->ResetState();
    other->MoveTo(0, 0);
    other->LineTo(40, 40);
    other.reset();
}

} // namespace
