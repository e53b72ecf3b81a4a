// The series pointer's shapes flat and in depth, its margins and sizes, and the callouts.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_panel.h"
#include "chart/engine/vex_series_pointer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"

namespace {

using Points = std::vector<TPoint>;

// One drawing call as the platform canvas receives it: a rectangle or ellipse (its two
// corners), a polygon, a line (its two ends) or a pixel.
struct PointerShape {
    char Kind;
    Points P;
    bool operator==(const PointerShape&) const = default;
};

std::string Describe(const std::vector<PointerShape>& shapes) {
    std::string s;
    for (const PointerShape& shape : shapes) {
        s += shape.Kind;
        for (const TPoint& p : shape.P)
            s += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
        s += "; ";
    }
    return s;
}

class PointerShapeLog : public TRecordingCanvas {
public:
    PointerShapeLog() : TRecordingCanvas(300, 300) {}
    std::vector<PointerShape> shapes;
    int clips = 0;

protected:
    void DrawPolygon(const TCanvasState& state, const Points& points) override {
        shapes.push_back({'P', points});
        TRecordingCanvas::DrawPolygon(state, points);
    }
    void DrawPolyline(const TCanvasState& state, const Points& points) override {
        for (std::size_t i = 1; i < points.size(); ++i)
            shapes.push_back({'L', {points[i - 1], points[i]}});
        TRecordingCanvas::DrawPolyline(state, points);
    }
    void DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds, TPoint p3,
                   TPoint p4) override {
        const char k = kind == TShapeKind::Rectangle ? 'R'
                       : kind == TShapeKind::Ellipse ? 'E'
                                                     : '?';
        shapes.push_back({k, {{bounds.Left, bounds.Top}, {bounds.Right, bounds.Bottom}}});
        TRecordingCanvas::DrawShape(state, kind, bounds, p3, p4);
    }
    // A canvas without pixels of its own sets a pixel as a one-pixel fill.
    void DrawFill(const TCanvasState& state, const TRect& r) override {
        if (r.Width() == 1 && r.Height() == 1) shapes.push_back({'D', {{r.Left, r.Top}}});
        TRecordingCanvas::DrawFill(state, r);
    }
    void Clip(TClipOp op, const TRegion& region) override {
        if (op == TClipOp::Intersect) ++clips;
        TRecordingCanvas::Clip(op, region);
    }
};

class PointerTest : public ::testing::Test {
protected:
    PointerTest() { InitializeChartLibrary(); }
};

// ---- sizes, margins, defaults -------------------------------------------------------------------

TEST_F(PointerTest, DefaultsOfPointerAndCallouts) {
    TSeriesPointer pointer;
    EXPECT_EQ(pointer.HorizSize(), 4);
    EXPECT_EQ(pointer.VertSize(), 4);
    EXPECT_EQ(pointer.Style(), psRectangle);
    EXPECT_TRUE(pointer.Draw3D());
    EXPECT_TRUE(pointer.Dark3D());
    EXPECT_FALSE(pointer.Shadow()->Visible());
    EXPECT_EQ(pointer.Shadow()->HorizSize(), 3);
    EXPECT_FALSE(pointer.Gradient()->Visible());

    TCallout callout;
    EXPECT_FALSE(callout.Draw3D());
    EXPECT_EQ(callout.Color(), clBlack);
    EXPECT_EQ(callout.ArrowHead(), ahNone);
    EXPECT_EQ(callout.ArrowHeadSize(), 8);
    EXPECT_TRUE(callout.FullGradient());

    TMarksCallout marks;
    EXPECT_FALSE(marks.Visible());
    EXPECT_EQ(marks.Length(), 8);
    EXPECT_EQ(marks.Arrow()->Color(), clWhite);
}

TEST_F(PointerTest, SizeNotAboveZeroRaisesAndKeepsTheSize) {
    TSeriesPointer pointer;
    for (int bad : {0, -3}) {
        SCOPED_TRACE(bad);
        try {
            pointer.SetHorizSize(bad);
            ADD_FAILURE() << "no error";
        } catch (const ChartException& e) {
            EXPECT_STREQ(e.what(), "Pointer size must be greater than zero");
        }
        EXPECT_THROW(pointer.SetVertSize(bad), ChartException);
        EXPECT_EQ(pointer.HorizSize(), 4);
        EXPECT_EQ(pointer.VertSize(), 4);
    }
    pointer.SetHorizSize(6);
    EXPECT_EQ(pointer.HorizSize(), 6);
    // Series types that size each point bypass the check.
    pointer.SetSizeDirect(0);
    EXPECT_EQ(pointer.HorizSize(), 0);
}

TEST_F(PointerTest, MarginsAskForTheSizePlusOneOnlyWhenInflatingAVisiblePointer) {
    struct Case {
        bool visible, inflate;
        int left, right, top, bottom;
    };
    const Case cases[] = {
        {true, true, 5, 5, 7, 7},
        {true, false, 0, 0, 0, 0},
        {false, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.visible) + std::to_string(c.inflate));
        TSeriesPointer pointer;
        pointer.SetVertSize(6);
        pointer.SetVisible(c.visible);
        pointer.SetInflateMargins(c.inflate);
        int left = 0, right = 0, top = 0, bottom = 0;
        pointer.HorizMargins(left, right);
        pointer.VertMargins(top, bottom);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
    }
    // Larger margins a series already asks for stay.
    TSeriesPointer pointer;
    int left = 9, right = 2;
    pointer.HorizMargins(left, right);
    EXPECT_EQ(left, 9);
    EXPECT_EQ(right, 5);
}

TEST_F(PointerTest, AssignCopiesSettingsAndCalloutsTheirOwn) {
    TMarksCallout source;
    source.SetHorizSize(7);
    source.SetStyle(psHexagon);
    source.SetTransparency(30);
    source.Shadow()->SetVisible(true);
    source.SetArrowHead(ahSolid);
    source.SetDistance(3);
    source.SetLength(12);
    source.Brush()->SetColor(clRed);
    source.Show();
    TMarksCallout target;
    target.Assign(&source);
    EXPECT_EQ(target.HorizSize(), 7);
    EXPECT_EQ(target.Style(), psHexagon);
    EXPECT_EQ(target.Transparency(), 30);
    EXPECT_TRUE(target.Shadow()->Visible());
    EXPECT_EQ(target.ArrowHead(), ahSolid);
    EXPECT_EQ(target.Distance(), 3);
    EXPECT_EQ(target.Length(), 12);
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_TRUE(target.Visible());
}

// ---- drawing ------------------------------------------------------------------------------------

// A pointer on a flat chart whose canvas draws straight onto a white bitmap.
struct PointerPixels : PointerTest {
    PointerPixels() : bitmap(200, 120, pf32bit) {
        bitmap.Canvas().Brush().SetColor(clWhite);
        bitmap.Canvas().FillRect({0, 0, 200, 120});
        panel.SetView3D(false);
        panel.Canvas()->AttachCanvas(bitmap.Canvas());
        pointer.SetParentPanel(&panel);
    }
    void Draw(TSeriesPointerStyle style = psRectangle) {
        pointer.PrepareCanvas(*panel.Canvas(), clRed);
        pointer.Draw(100, 50, clRed, style);
    }
    TBitmap bitmap;
    TCustomVexPanel panel{nullptr};
    TSeriesPointer pointer;
};

// Sizes 4 x 4 at (100, 50): 9 x 9 pixels, the right and bottom edges one past the size.
TEST_F(PointerPixels, RectangleCoversNineByNinePixels) {
    Draw();
    EXPECT_EQ(At(bitmap, 100, 50), clRed);
    for (int x : {96, 104})
        EXPECT_EQ(At(bitmap, x, 50), clBlack) << x;
    for (int x : {95, 105})
        EXPECT_EQ(At(bitmap, x, 50), clWhite) << x;
    for (int y : {46, 54})
        EXPECT_EQ(At(bitmap, 100, y), clBlack) << y;
    for (int y : {45, 55})
        EXPECT_EQ(At(bitmap, 100, y), clWhite) << y;
}

TEST_F(PointerPixels, ShadowOnlyUnderRectanglesCirclesAndHexagons) {
    pointer.Shadow()->SetVisible(true);
    pointer.Shadow()->SetSmooth(false);
    pointer.Shadow()->SetColor(clNavy);
    Draw(psCross);
    EXPECT_EQ(At(bitmap, 106, 52), clWhite);
    Draw(psRectangle);
    EXPECT_EQ(At(bitmap, 106, 52), clNavy);
    // The canvas is left as the series prepared it.
    EXPECT_EQ(panel.Canvas()->Brush().Color(), clRed);
    EXPECT_EQ(panel.Canvas()->Pen().Style(), psSolid);
}

TEST_F(PointerPixels, TransparencyBlendsWithWhatWasThere) {
    pointer.SetTransparency(50);
    Draw();
    const TColor c = At(bitmap, 100, 50);
    EXPECT_EQ(GetRValue(c), 255);
    EXPECT_NEAR(GetGValue(c), 127, 1);
    EXPECT_NEAR(GetBValue(c), 127, 1);
}

TEST_F(PointerTest, PrepareCanvasTakesThePointColourForDefaults) {
    TBitmap bitmap(10, 10, pf32bit);
    TVexCanvas3D canvas;
    canvas.AttachCanvas(bitmap.Canvas());
    TSeriesPointer pointer;
    pointer.Pen()->SetColor(clDefault);
    pointer.PrepareCanvas(canvas, clGreen);
    EXPECT_EQ(canvas.Brush().Color(), clGreen);
    EXPECT_EQ(canvas.Pen().Color(), clGreen);

    pointer.Brush()->SetColor(clBlue);
    pointer.Pen()->SetColor(clMaroon);
    pointer.PrepareCanvas(canvas, clGreen);
    EXPECT_EQ(canvas.Brush().Color(), clBlue);
    EXPECT_EQ(canvas.Pen().Color(), clMaroon);

    pointer.Pen()->Hide();
    pointer.PrepareCanvas(canvas, clGreen);
    EXPECT_EQ(canvas.Pen().Style(), psClear);
}

// A 3-D view of depth 40 on target, unbuffered so that target receives every call.
void ShowIn3D(TVexCanvas3D& canvas, TView3DOptions& options, TCanvas& target, bool orthogonal) {
    options.SetOrthogonal(orthogonal);
    canvas.SetBuffered(false);
    const TRect bounds{0, 0, 300, 300};
    TRect draw = bounds;
    canvas.SetupView(target, &options, draw, bounds, true);
    canvas.CalculateProjection(40, bounds);
    canvas.ResetState();
}

struct Depths {
    int Start, Middle, End;
};

// At (100, 50) with sizes 4 and 5: l 96, r 104, t 45, b 55; the hexagon's h is 5 / 2 = 2.
struct StyleCase {
    TSeriesPointerStyle style;
    bool draw3D;
    std::vector<PointerShape> flat;
    // The same call on the reference canvas, at the series' depths.
    std::function<void(TCanvas3D&, const Depths&)> depth;
};

const std::vector<StyleCase>& StyleCases() {
    static const std::vector<StyleCase> cases = {
        {psRectangle,
         true,
         {{'R', {{96, 45}, {105, 56}}}},
         [](TCanvas3D& c, const Depths& z) { c.Cuboid(96, 104, 45, 55, z.Start, z.End, true); }},
        {psRectangle,
         false,
         {{'R', {{96, 45}, {105, 56}}}},
         [](TCanvas3D& c, const Depths& z) {
             c.RectangleAtDepth({96, 45, 105, 56}, z.Start);
         }},
        {psCircle,
         true,
         {{'E', {{96, 45}, {104, 55}}}},
         [](TCanvas3D& c, const Depths& z) { c.EllipseAtDepth(96, 45, 104, 55, z.Start); }},
        {psTriangle,
         true,
         {{'P', {{96, 55}, {104, 55}, {100, 45}}}},
         [](TCanvas3D& c, const Depths& z) {
             c.Pyramid(true, 96, 45, 104, 55, z.Start, z.End, true);
         }},
        {psTriangle,
         false,
         {{'P', {{96, 55}, {104, 55}, {100, 45}}}},
         [](TCanvas3D& c, const Depths& z) {
             const TPoint p[] = {{96, 55}, {104, 55}, {100, 45}};
             c.PolygonAtDepth(p, 2, z.Start);
         }},
        // The apex is at Y + VSize.
        {psDownTriangle,
         true,
         {{'P', {{96, 45}, {104, 45}, {100, 55}}}},
         [](TCanvas3D& c, const Depths& z) {
             c.Pyramid(true, 96, 55, 104, 45, z.Start, z.End, true);
         }},
        {psCross,
         true,
         {{'L', {{100, 45}, {100, 56}}}, {'L', {{96, 50}, {105, 50}}}},
         [](TCanvas3D& c, const Depths& z) {
             c.LineAtDepth(100, 45, 100, 56, z.Start);
             c.LineAtDepth(96, 50, 105, 50, z.Start);
         }},
        {psDiagCross,
         true,
         {{'L', {{96, 45}, {105, 56}}}, {'L', {{104, 45}, {95, 56}}}},
         [](TCanvas3D& c, const Depths& z) {
             c.LineAtDepth(96, 45, 105, 56, z.Start);
             c.LineAtDepth(104, 45, 95, 56, z.Start);
         }},
        {psStar,
         true,
         {{'L', {{100, 45}, {100, 56}}},
          {'L', {{96, 50}, {105, 50}}},
          {'L', {{96, 45}, {105, 56}}},
          {'L', {{104, 45}, {95, 56}}}},
         [](TCanvas3D& c, const Depths& z) {
             c.LineAtDepth(100, 45, 100, 56, z.Start);
             c.LineAtDepth(96, 50, 105, 50, z.Start);
             c.LineAtDepth(96, 45, 105, 56, z.Start);
             c.LineAtDepth(104, 45, 95, 56, z.Start);
         }},
        {psDiamond,
         true,
         {{'P', {{96, 50}, {100, 45}, {104, 50}, {100, 55}}}},
         [](TCanvas3D& c, const Depths& z) {
             const TPoint p[] = {{96, 50}, {100, 45}, {104, 50}, {100, 55}};
             c.PolygonAtDepth(p, 3, z.Start);
         }},
        {psSmallDot,
         true,
         {{'D', {{100, 50}}}},
         [](TCanvas3D& c, const Depths& z) { c.SetPixelAtDepth(100, 50, z.Middle, clBlack); }},
        {psNothing, true, {}, [](TCanvas3D&, const Depths&) {}},
        {psLeftTriangle,
         true,
         {{'P', {{96, 50}, {104, 55}, {104, 45}}}},
         [](TCanvas3D& c, const Depths& z) {
             const TPoint p[] = {{96, 50}, {104, 55}, {104, 45}};
             c.PolygonAtDepth(p, 2, z.Start);
         }},
        {psRightTriangle,
         true,
         {{'P', {{104, 50}, {96, 55}, {96, 45}}}},
         [](TCanvas3D& c, const Depths& z) {
             const TPoint p[] = {{104, 50}, {96, 55}, {96, 45}};
             c.PolygonAtDepth(p, 2, z.Start);
         }},
        {psHexagon,
         true,
         {{'P', {{100, 45}, {104, 48}, {104, 52}, {100, 55}, {96, 52}, {96, 48}}}},
         [](TCanvas3D& c, const Depths& z) {
             const TPoint p[] = {{100, 45}, {104, 48}, {104, 52}, {100, 55}, {96, 52}, {96, 48}};
             c.PolygonAtDepth(p, 5, z.Start);
         }},
    };
    return cases;
}

TEST_F(PointerTest, EachStyleDrawsItsShapeFlatAndInDepth) {
    // The second series of a chart with series 20 deep: depths 20, 30 and 40.
    TCustomAxisPanel chart;
    chart.SetSeriesDepth(20);
    TTestSeries series;
    series.SetParentChart(&chart);
    series.SetZOrder(1);
    series.CalcDepthPositions();
    const Depths z{series.StartZ(), series.MiddleZ(), series.EndZ()};
    ASSERT_EQ(z.Start, 20);
    ASSERT_EQ(z.Middle, 30);
    ASSERT_EQ(z.End, 40);
    for (const StyleCase& c : StyleCases()) {
        SCOPED_TRACE(std::to_string(c.style) + (c.draw3D ? " 3D" : " flat"));
        TSeriesPointer pointer(&series);
        pointer.SetDraw3D(c.draw3D);

        PointerShapeLog flatLog;
        TVexCanvas3D flat;
        flat.AttachCanvas(flatLog);
        pointer.DrawPointer(flat, false, 100, 50, 4, 5, clRed, c.style);
        flat.FlushLines();
        EXPECT_EQ(Describe(flatLog.shapes), Describe(c.flat));

        PointerShapeLog depthLog, expectedLog;
        TView3DOptions options, expectedOptions;
        TVexCanvas3D depth, expected;
        ShowIn3D(depth, options, depthLog, true);
        ShowIn3D(expected, expectedOptions, expectedLog, true);
        pointer.DrawPointer(depth, true, 100, 50, 4, 5, clRed, c.style);
        c.depth(expected, z);
        depth.FlushLines();
        expected.FlushLines();
        EXPECT_EQ(Describe(depthLog.shapes), Describe(expectedLog.shapes));
        if (!c.flat.empty()) {
            EXPECT_NE(Describe(depthLog.shapes), Describe(flatLog.shapes));
        }
    }
}

TEST_F(PointerTest, GradientTakesThePointColourUnlessTheCalloutKeepsItsOwn) {
    PointerShapeLog log;
    TVexCanvas3D canvas;
    canvas.AttachCanvas(log);
    TSeriesPointer pointer;
    pointer.Gradient()->SetVisible(true);
    pointer.Gradient()->SetEndColor(clBlue);
    pointer.DrawPointer(canvas, false, 100, 50, 4, 4, clRed, psCircle);
    EXPECT_EQ(pointer.Gradient()->EndColor(), clRed);
    EXPECT_EQ(log.clips, 1);
    EXPECT_EQ(canvas.SavedClipCount(), 0);

    TCallout callout;
    callout.Gradient()->SetVisible(true);
    callout.Gradient()->SetEndColor(clBlue);
    callout.DrawPointer(canvas, false, 100, 50, 4, 4, clRed, psCircle);
    EXPECT_EQ(callout.Gradient()->EndColor(), clBlue);

    // Crosses have no inside to fill.
    const int clips = log.clips;
    pointer.DrawPointer(canvas, false, 100, 50, 4, 4, clRed, psCross);
    EXPECT_EQ(log.clips, clips);
}

// ---- callouts -----------------------------------------------------------------------------------

struct CalloutDrawing : PointerTest {
    CalloutDrawing() {
        panel.SetView3D(false);
        panel.Canvas()->AttachCanvas(log);
        callout.SetParentPanel(&panel);
    }
    void Draw() {
        callout.Draw(clRed, {100, 50}, {0, 0}, false, 0, {140, 90});
        panel.Canvas()->FlushLines();
    }
    PointerShapeLog log;
    TCustomVexPanel panel{nullptr};
    TCallout callout;
};

TEST_F(CalloutDrawing, WithoutHeadALineAndThePointerAtTheTip) {
    Draw();
    const std::vector<PointerShape> expected = {{'L', {{100, 50}, {140, 90}}},
                                                {'R', {{96, 46}, {105, 55}}}};
    EXPECT_EQ(Describe(log.shapes), Describe(expected));
}

TEST_F(CalloutDrawing, ThroughTheBendWhenThereIsOne) {
    callout.Draw(clRed, {100, 50}, {100, 90}, true, 0, {140, 90});
    panel.Canvas()->FlushLines();
    ASSERT_GE(log.shapes.size(), 2u);
    EXPECT_EQ(Describe({log.shapes[0], log.shapes[1]}),
              Describe({{'L', {{100, 50}, {100, 90}}}, {'L', {{100, 90}, {140, 90}}}}));
}

TEST_F(CalloutDrawing, ArrowHeadsDrawNoPointer) {
    for (TArrowHeadStyle head : {ahSolid, ahLine}) {
        SCOPED_TRACE(head);
        log.shapes.clear();
        callout.SetArrowHead(head);
        Draw();
        ASSERT_FALSE(log.shapes.empty());
        for (const PointerShape& s : log.shapes)
            EXPECT_NE(s.Kind, 'R') << Describe(log.shapes);
    }
}

TEST_F(CalloutDrawing, HiddenArrowStillPlacesThePointer) {
    callout.Arrow()->Hide();
    Draw();
    EXPECT_EQ(Describe(log.shapes), Describe({{'R', {{96, 46}, {105, 55}}}}));
}

} // namespace

namespace {

TEST_F(PointerTest, MarksGetACalloutThatLiftsTheirBox) {
    TSeriesMarks marks;
    auto* callout = dynamic_cast<TMarksCallout*>(marks.Callout());
    ASSERT_NE(callout, nullptr);
    callout->SetDistance(2);
    TSeriesMarkPosition position;
    position.ArrowFrom = position.ArrowTo = {100, 200};
    position.LeftTop = {80, 183};
    callout->ApplyToPosition(position);
    EXPECT_EQ(position.LeftTop.Y, 173);
    EXPECT_EQ(position.ArrowTo.Y, 190);
    EXPECT_EQ(position.ArrowFrom.Y, 198);
    EXPECT_EQ(position.LeftTop.X, 80);
}

TEST_F(CalloutDrawing, MarksCalloutPointsAtTheSeriesPoint) {
    TMarksCallout marks;
    marks.SetParentPanel(&panel);
    marks.Show();
    const TPoint bend{100, 30};
    marks.DrawCallout(clRed, {100, 50}, {140, 30}, 0, &bend);
    panel.Canvas()->FlushLines();
    const std::vector<PointerShape> expected = {
        {'L', {{100, 50}, {100, 30}}}, {'L', {{100, 30}, {140, 30}}}, {'R', {{96, 46}, {105, 55}}}};
    EXPECT_EQ(Describe(log.shapes), Describe(expected));
}

} // namespace

namespace {

TEST_F(PointerTest, DefaultsAreNotStoredAndSettingsRoundTrip) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TSeriesPointer>()> make;
    };
    const Case cases[] = {
        {"pointer", [] { return std::make_unique<TSeriesPointer>(); }},
        {"callout", [] { return std::make_unique<TCallout>(); }},
        {"marks callout", [] { return std::make_unique<TMarksCallout>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pointer = c.make();
        const auto defaults = WrittenValues(*pointer);
        for (const char* name :
             {"Dark3D", "Draw3D", "HorizSize", "VertSize", "InflateMargins", "Style",
              "Transparency", "Visible", "Length", "ArrowHead", "ArrowHeadSize", "Distance",
              "Shadow.Visible", "Shadow.HorizSize", "Gradient.Visible"})
            EXPECT_FALSE(defaults.count(name)) << name;

        pointer->SetHorizSize(6);
        pointer->SetStyle(psHexagon);
        pointer->SetDraw3D(!pointer->Draw3D());
        pointer->Shadow()->SetVisible(true);
        TMemoryStream stream = WriteToStream(*pointer);
        auto loaded = c.make();
        ReadFromStream(stream, *loaded);
        EXPECT_EQ(loaded->HorizSize(), 6);
        EXPECT_EQ(loaded->Style(), psHexagon);
        EXPECT_EQ(loaded->Draw3D(), pointer->Draw3D());
        EXPECT_TRUE(loaded->Shadow()->Visible());
    }
}

} // namespace
