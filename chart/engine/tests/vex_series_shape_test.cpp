// Shape series: the corners and how each corner style places the figure, the figures drawn in
// 2-D and 3-D, the text inside them, the click test per figure, bad corners, copying, the
// gallery, the type registry and storing a chart of shapes and bubbles.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_bubble.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_shape.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/component_stream.h"
#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"

namespace {

constexpr int kShapeW = 400;
constexpr int kShapeH = 300;

// What the platform canvas gets: shapes with their bounds and brush, polygons' bounds, lines,
// and texts with their position and colour.
struct Drawn {
    char Kind; // 'R' rectangle, 'E' ellipse, 'O' round rectangle, 'P' polygon, 'L' line, 'T' text
    TRect Bounds;
    TColor Brush;
    TColor Color; // the pen's, or the font's for a text
};

class DrawLog : public TRecordingCanvas {
public:
    DrawLog() : TRecordingCanvas(kShapeW, kShapeH) {}
    std::vector<Drawn> items;

    std::vector<Drawn> of(char kind) const {
        std::vector<Drawn> out;
        for (const Drawn& d : items)
            if (d.Kind == kind) out.push_back(d);
        return out;
    }

protected:
    void DrawPolyline(const TCanvasState& state, const std::vector<TPoint>& points) override {
        for (std::size_t i = 1; i < points.size(); ++i)
            items.push_back({'L',
                             {points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y},
                             clNone,
                             state.Pen.Color});
        TRecordingCanvas::DrawPolyline(state, points);
    }
    void DrawPolygon(const TCanvasState& state, const std::vector<TPoint>& points) override {
        TRect r{points[0].X, points[0].Y, points[0].X, points[0].Y};
        for (const TPoint& p : points)
            r = {std::min(r.Left, p.X), std::min(r.Top, p.Y), std::max(r.Right, p.X),
                 std::max(r.Bottom, p.Y)};
        items.push_back({'P', r, brushOf(state), state.Pen.Color});
        TRecordingCanvas::DrawPolygon(state, points);
    }
    void DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds, TPoint p3,
                   TPoint p4) override {
        if (kind == TShapeKind::Rectangle || kind == TShapeKind::Ellipse ||
            kind == TShapeKind::RoundRect)
            items.push_back({kind == TShapeKind::Rectangle ? 'R'
                             : kind == TShapeKind::Ellipse ? 'E'
                                                           : 'O',
                             bounds, brushOf(state), state.Pen.Color});
        TRecordingCanvas::DrawShape(state, kind, bounds, p3, p4);
    }
    void DrawText(const TCanvasState& state, int x, int y, unsigned options, const TRect* rect,
                  std::u16string_view text, const int* advances) override {
        items.push_back({'T', {x, y, x, y}, clNone, state.Font.Color});
        TRecordingCanvas::DrawText(state, x, y, options, rect, text, advances);
    }

private:
    static TColor brushOf(const TCanvasState& s) {
        return s.Brush.Style == bsClear ? clNone : s.Brush.Color;
    }
};

class ShapeSeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = NewBareChart(owner.get(), kShapeW, kShapeH);
        chart->SetAxisVisible(false);
        chart->SetView3D(false);
        chart->Legend().Hide();
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    // A figure at pixel corners.
    TChartShape& pixelShape(TChartShapeStyle style, double x0, double y0, double x1, double y1) {
        auto* shape = new TChartShape(owner.get());
        chart->AddSeries(shape);
        shape->Marks()->SetVisible(false);
        shape->SetXYStyle(xysPixels);
        shape->SetStyle(style);
        shape->SetX0(x0);
        shape->SetY0(y0);
        shape->SetX1(x1);
        shape->SetY1(y1);
        return *shape;
    }

    DrawLog& draw() {
        log = std::make_unique<DrawLog>();
        chart->DrawOnCanvas(*log, {0, 0, kShapeW, kShapeH});
        return *log;
    }

    std::vector<std::string> recording() {
        TRecordingCanvas recorder(kShapeW, kShapeH);
        chart->DrawOnCanvas(recorder, {0, 0, kShapeW, kShapeH});
        return recorder.Recording().Describe();
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    std::unique_ptr<DrawLog> log;
};

// ---- defaults and corners -----------------------------------------------------------------------

TEST_F(ShapeSeriesTest, StartsAsAWhiteCircleOverTwoCornersAndPublishesItsTableInOrder) {
    TChartShape shape;
    EXPECT_EQ(shape.Style(), chasCircle);
    EXPECT_EQ(shape.XYStyle(), xysAxis);
    EXPECT_EQ(shape.Alignment(), taCenter);
    EXPECT_EQ(shape.VertAlign(), vvaCenter);
    EXPECT_EQ(shape.Brush().Color(), clWhite);
    EXPECT_EQ(shape.SeriesColor(), clWhite);
    EXPECT_FALSE(shape.Gradient().Visible());
    EXPECT_FALSE(shape.LimitToVisible());
    ASSERT_EQ(shape.Count(), 2);
    EXPECT_EQ(shape.StoredPointColor(0), clDefault);
    EXPECT_EQ((std::vector<double>{shape.X0(), shape.Y0(), shape.X1(), shape.Y1()}),
              (std::vector<double>{0, 0, 100, 100}));
    EXPECT_EQ(shape.EditorClassName(), "TChartShapeEditor");

    std::vector<std::string> names;
    bool on = false;
    for (const TPropInfo* p : TChartShape::StaticClass().Properties()) {
        on = on || p->Name() == "Style";
        if (on) names.push_back(p->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Style", "XYStyle", "Alignment", "VertAlign", "Text",
                                               "Font", "Gradient", "RoundRectangle", "Transparent",
                                               "Transparency", "X0", "Y0", "X1", "Y1"}));
    for (const char* name : {"Style", "XYStyle", "Alignment", "VertAlign", "Transparent"})
        EXPECT_TRUE(IsDefaultPropValue(shape, *GetPropInfo(shape, name))) << name;
    SetPropText(shape, "Style", "chasInvertPyramid");
    EXPECT_EQ(shape.Style(), chasInvertPyramid);
    SetPropText(shape, "XYStyle", "xysAxisOrigin");
    EXPECT_EQ(shape.XYStyle(), xysAxisOrigin);

    // The series colour is the fill.
    shape.SetSeriesColor(clRed);
    EXPECT_EQ(shape.Brush().Color(), clRed);
}

TEST_F(ShapeSeriesTest, CornersAddMissingPointsAndWritingMakesThemTheSeriesOwnData) {
    TChartShape shape;
    shape.Clear();
    EXPECT_EQ(shape.X1(), 0);
    EXPECT_EQ(shape.Count(), 2);
    EXPECT_FALSE(shape.ManualData());
    shape.Clear();
    shape.SetY0(7);
    EXPECT_EQ(shape.Count(), 1);
    EXPECT_EQ(shape.Y0(), 7);
    EXPECT_TRUE(shape.ManualData());
    // Stored straight into the list: a first corner right of the second stays where it is.
    shape.SetX1(50);
    shape.SetX0(80);
    EXPECT_EQ(shape.XValues().ValueAt(0), 80);
    EXPECT_EQ(shape.XValues().ValueAt(1), 50);
}

TEST_F(ShapeSeriesTest, FigureRectPerCornerStyle) {
    auto* shape = new TChartShape(owner.get());
    chart->AddSeries(shape);
    shape->SetX0(20);
    shape->SetY0(30);
    shape->SetX1(60.9);
    shape->SetY1(-40.7);
    auto* other = new TChartShape(owner.get()); // spans the axes 0..100 for the axis styles
    chart->AddSeries(other);
    draw();
    const int px = shape->CalcXPos(0), py = shape->CalcYPos(0);

    struct Case {
        TChartShapeXYStyle style;
        TRect expected;
    } cases[] = {
        {xysPixels, {20, 30, 60, -40}},
        {xysAxis, {px, py, shape->CalcXPos(1), shape->CalcYPos(1)}},
        {xysAxisOrigin, {px, py, px + 60, py - 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        shape->SetXYStyle(c.style);
        EXPECT_EQ(shape->FigureRect(), c.expected);
        EXPECT_EQ(shape->UsesAxes(), c.style != xysPixels);
    }
    // A size in pixels is no axis value.
    shape->SetXYStyle(xysAxis);
    EXPECT_EQ(shape->LargestXValue(), 60.9);
    shape->SetXYStyle(xysAxisOrigin);
    EXPECT_EQ(shape->LargestXValue(), 20);
    EXPECT_EQ(shape->SmallestYValue(), 30);

    // Bounds are normalised and never thinner than a pixel.
    shape->SetXYStyle(xysPixels);
    EXPECT_EQ(shape->FigureBounds(), (TRect{20, -40, 60, 30}));
    shape->SetY1(30);
    shape->SetX1(20);
    EXPECT_EQ(shape->FigureBounds(), (TRect{20, 30, 21, 31}));
}

TEST_F(ShapeSeriesTest, BadCornersStayInsideTheDrawableRange) {
    TChartShape& shape = pixelShape(chasRectangle, kNaN, -kInf, kInf, 1e300);
    const TRect r = shape.FigureRect();
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, -MaxPixelPos);
    EXPECT_EQ(r.Right, MaxPixelPos);
    EXPECT_EQ(r.Bottom, MaxPixelPos);
    draw();
    EXPECT_EQ(shape.ClickedPoint(10, 10), 0);
    // The same corners as axis values.
    for (TChartShapeXYStyle style : {xysAxis, xysAxisOrigin}) {
        shape.SetXYStyle(style);
        draw();
        const TRect axisRect = shape.FigureRect();
        for (int edge : {axisRect.Left, axisRect.Top, axisRect.Right, axisRect.Bottom})
            EXPECT_LE(std::abs(edge), MaxPixelPos);
        (void)shape.ClickedPoint(10, 10);
        chart->SetView3D(true);
        draw();
        (void)shape.ClickedPoint(10, 10);
        chart->SetView3D(false);
    }
}

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(ShapeSeriesTest, FlatFiguresDrawOverTheirBounds) {
    struct Case {
        TChartShapeStyle style;
        char kind;
        TRect bounds;
    } cases[] = {
        {chasRectangle, 'R', {100, 50, 201, 151}},     {chasCube, 'R', {100, 50, 201, 151}},
        {chasCircle, 'E', {100, 50, 200, 150}},        {chasTriangle, 'P', {100, 50, 200, 150}},
        {chasInvertPyramid, 'P', {100, 50, 200, 150}}, {chasDiamond, 'P', {100, 50, 200, 150}},
    };
    TChartShape& shape = pixelShape(chasRectangle, 100, 50, 200, 150);
    shape.SetSeriesColor(clYellow);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        shape.SetStyle(c.style);
        shape.SetX0(100);
        shape.SetX1(200);
        const std::vector<Drawn> figures = draw().of(c.kind);
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_EQ(figures[0].Bounds, c.bounds);
        EXPECT_EQ(figures[0].Brush, clYellow);
        // Corners given right to left draw the same figure.
        shape.SetX0(200);
        shape.SetX1(100);
        const std::vector<Drawn> again = draw().of(c.kind);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].Bounds, c.bounds);
    }
}

TEST_F(ShapeSeriesTest, LinesKeepTheirDirectionAndCrossesReachOnePixelFurther) {
    TChartShape& shape = pixelShape(chasLine, 200, 50, 100, 150);
    std::vector<Drawn> lines = draw().of('L');
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Bounds, (TRect{200, 50, 100, 150}));

    shape.SetStyle(chasCross);
    lines = draw().of('L');
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Bounds, (TRect{150, 50, 150, 151}));
    EXPECT_EQ(lines[1].Bounds, (TRect{100, 100, 201, 100}));

    shape.SetStyle(chasStar);
    EXPECT_EQ(draw().of('L').size(), 4u);
}

TEST_F(ShapeSeriesTest, OnlyASeriesOfExactlyTwoPointsInsideTheChartDraws) {
    TChartShape& shape = pixelShape(chasRectangle, 100, 50, 200, 150);
    shape.Text().Add("label");
    EXPECT_NE(recording(), (std::vector<std::string>{}));
    shape.Clear();
    const std::vector<std::string> nothing = recording();
    shape.AddXY(100, 50);
    shape.AddXY(200, 150);
    EXPECT_NE(recording(), nothing);

    shape.Delete(1);
    EXPECT_EQ(recording(), nothing);
    shape.AddXY(200, 150);
    shape.AddXY(300, 250);
    EXPECT_EQ(recording(), nothing);
    shape.Delete(2);
    EXPECT_NE(recording(), nothing);

    // Entirely outside the chart: neither figure nor text.
    shape.SetX0(500);
    shape.SetY0(400);
    shape.SetX1(600);
    shape.SetY1(500);
    EXPECT_EQ(recording(), nothing);
}

TEST_F(ShapeSeriesTest, TransparentAndDefaultBrushes) {
    TChartShape& shape = pixelShape(chasRectangle, 100, 50, 200, 150);
    shape.SetTransparent(true);
    ASSERT_EQ(draw().of('R').size(), 1u);
    EXPECT_EQ(log->of('R')[0].Brush, clNone);

    // Without a fill colour of its own the figure takes the palette colour of its place.
    shape.SetTransparent(false);
    shape.Brush().SetColor(clDefault);
    ASSERT_EQ(draw().of('R').size(), 1u);
    EXPECT_EQ(log->of('R')[0].Brush, chart->PaletteColor(0));

    shape.Brush().SetColor(clLime);
    shape.SetRoundRectangle(true);
    ASSERT_EQ(draw().of('O').size(), 1u);
    EXPECT_EQ(log->of('O')[0].Bounds, (TRect{100, 50, 200, 150}));
}

TEST_F(ShapeSeriesTest, TransparencyBlendsTheFigureWithWhatIsBehind) {
    TChartShape& shape = pixelShape(chasRectangle, 100, 50, 200, 150);
    shape.Pen().SetVisible(false);
    shape.SetSeriesColor(clRed);
    const auto centre = [&] {
        const std::unique_ptr<TBitmap> bitmap =
            chart->RenderChartToBitmap(clWhite, {0, 0, kShapeW, kShapeH}, pf32bit);
        return bitmap->ScanLine(100)[150] & 0xFFFFFFu;
    };
    EXPECT_EQ(centre(), 0xFF0000u);
    shape.SetActive(false);
    const std::uint32_t behind = centre();
    shape.SetActive(true);
    shape.SetTransparency(50);
    const std::uint32_t blended = centre();
    // Half of each channel from the figure, half from behind it.
    for (int shift : {0, 8, 16}) {
        const int front = (0xFF0000 >> shift) & 0xFF, back = (behind >> shift) & 0xFF;
        EXPECT_NEAR(int((blended >> shift) & 0xFF), (front + back) / 2, 2) << shift;
    }
}

TEST_F(ShapeSeriesTest, TheLegendSymbolIsTheFlatFigure) {
    chart->SetView3D(true);
    auto* shape = new TChartShape(owner.get());
    chart->AddSeries(shape);
    shape->SetSeriesColor(clAqua);
    DrawLog legend;
    PaintSeriesLegend(*shape, legend, {10, 10, 30, 22});
    const std::vector<Drawn> ellipses = legend.of('E');
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].Bounds, (TRect{10, 10, 30, 22}));
    EXPECT_EQ(ellipses[0].Brush, clAqua);
}

TEST_F(ShapeSeriesTest, AGradientFillsTheFigureAndLeavesOnlyItsOutline) {
    TChartShape& shape = pixelShape(chasRectangle, 100, 50, 200, 150);
    shape.Gradient().SetVisible(true);
    const std::vector<Drawn> rects = draw().of('R');
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.back().Bounds, (TRect{100, 50, 201, 151}));
    EXPECT_EQ(rects.back().Brush, clNone);
}

TEST_F(ShapeSeriesTest, TextColourAvoidsTheFillColour) {
    struct Case {
        TColor font, brush, drawn;
    } cases[] = {
        {clWhite, clWhite, clBlack},
        {clBlack, clBlack, clWhite},
        {clRed, clRed, clBlack},
        {clRed, clWhite, clRed},
    };
    TChartShape& shape = pixelShape(chasRectangle, 100, 50, 200, 150);
    shape.Text().Add("Hi");
    for (const Case& c : cases) {
        shape.Font().SetColor(c.font);
        shape.SetSeriesColor(c.brush);
        const std::vector<Drawn> texts = draw().of('T');
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Color, c.drawn) << std::hex << c.font << " on " << c.brush;
        // The setting itself is kept.
        EXPECT_EQ(shape.Font().Color(), c.font);
    }
}

TEST_F(ShapeSeriesTest, TextLinesArePlacedByBothAlignments) {
    TChartShape& shape = pixelShape(chasRectangle, 100, 50, 200, 150);
    shape.Text().Add("one");
    shape.Text().Add("two");
    shape.Pen().SetWidth(2);
    std::vector<Drawn> texts = draw().of('T');
    ASSERT_EQ(texts.size(), 2u);
    const int h = texts[1].Bounds.Top - texts[0].Bounds.Top;
    ASSERT_GT(h, 0);
    EXPECT_EQ(texts[0].Bounds.Top, 100 - h); // centre 100 less half of two lines

    shape.SetVertAlign(vvaTop);
    shape.SetAlignment(taLeftJustify);
    texts = draw().of('T');
    EXPECT_EQ(texts[0].Bounds.Top, 50);
    EXPECT_EQ(texts[0].Bounds.Left, 100 + 2 + 4);

    shape.SetVertAlign(vvaBottom);
    shape.SetAlignment(taRightJustify);
    texts = draw().of('T');
    EXPECT_EQ(texts[0].Bounds.Top, 150 - 2 * h);
    EXPECT_LT(texts[0].Bounds.Left, 200 - 2 - 4);
}

TEST_F(ShapeSeriesTest, InThreeDimensionsAxisShapesAreSolidsAndPixelShapesStayFlat) {
    chart->SetView3D(true);
    auto* cube = new TChartShape(owner.get());
    chart->AddSeries(cube);
    cube->SetStyle(chasCube);
    cube->SetX0(20);
    cube->SetY0(20);
    cube->SetX1(80);
    cube->SetY1(80);
    EXPECT_FALSE(cube->SharesZOrder());
    // Faces of a box, not one flat rectangle.
    EXPECT_GE(draw().of('P').size(), 3u);
    EXPECT_TRUE(log->of('R').empty());

    // A click is taken back from the series' front plane.
    const TRect bounds = cube->FigureBounds();
    const TPoint front = chart->Canvas()->ProjectPoint(
        (bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2, cube->StartZ());
    EXPECT_EQ(cube->ClickedPoint(front.X, front.Y), 0);
    EXPECT_EQ(cube->ClickedPoint(front.X + bounds.Right - bounds.Left, front.Y), -1);

    cube->SetXYStyle(xysPixels);
    cube->SetX0(100);
    cube->SetY0(50);
    cube->SetX1(200);
    cube->SetY1(150);
    const std::vector<Drawn> flat = draw().of('R');
    ASSERT_FALSE(flat.empty());
    EXPECT_EQ(flat.back().Bounds, (TRect{100, 50, 201, 151}));
}

// ---- clicks -------------------------------------------------------------------------------------

TEST_F(ShapeSeriesTest, ClickTestFollowsEachFigure) {
    // Figure (100, 50)-(200, 150); probes: centre, near the top-left corner, high on the middle,
    // near the bottom-left corner, outside.
    const TPoint probes[] = {{150, 100}, {105, 55}, {150, 60}, {105, 145}, {250, 100}};
    struct Case {
        TChartShapeStyle style;
        const char* hits;
    } cases[] = {
        {chasRectangle, "11110"}, {chasCircle, "10100"},        {chasVertLine, "10100"},
        {chasHorizLine, "10000"}, {chasTriangle, "10110"},      {chasInvertTriangle, "11100"},
        {chasLine, "11000"},      {chasDiamond, "10100"},       {chasCube, "11110"},
        {chasCross, "11110"},     {chasDiagCross, "11110"},     {chasStar, "11110"},
        {chasPyramid, "10110"},   {chasInvertPyramid, "11100"},
    };
    TChartShape& shape = pixelShape(chasRectangle, 100, 50, 200, 150);
    for (const Case& c : cases) {
        shape.SetStyle(c.style);
        std::string got;
        for (const TPoint& p : probes)
            got += shape.ClickedPoint(p.X, p.Y) == 0 ? '1' : '0';
        EXPECT_EQ(got, c.hits) << "style " << int(c.style);
    }
    // Edges count for the box; corners given the other way round test the same figure, except
    // that the line keeps its direction.
    shape.SetStyle(chasRectangle);
    EXPECT_EQ(shape.ClickedPoint(100, 50), 0);
    EXPECT_EQ(shape.ClickedPoint(201, 151), -1);
    shape.SetX0(200);
    shape.SetX1(100);
    shape.SetStyle(chasTriangle);
    EXPECT_EQ(shape.ClickedPoint(105, 145), 0);
    shape.SetStyle(chasLine);
    EXPECT_EQ(shape.ClickedPoint(105, 55), -1);
    EXPECT_EQ(shape.ClickedPoint(195, 55), 0);

    shape.Clear();
    EXPECT_EQ(shape.ClickedPoint(150, 100), -1);
}

// ---- copying, sources, gallery, registry --------------------------------------------------------

TEST_F(ShapeSeriesTest, AssignCopiesTheFigureAndOnlyShapesAreSources) {
    TChartShape source;
    source.SetStyle(chasDiamond);
    source.SetXYStyle(xysAxisOrigin);
    source.SetAlignment(taRightJustify);
    source.SetVertAlign(vvaBottom);
    source.SetRoundRectangle(true);
    source.SetTransparent(true);
    source.SetTransparency(40);
    source.Text().Add("Aorta");
    source.Font().SetColor(clNavy);
    source.Gradient().SetVisible(true);
    source.SetX1(33);
    source.SetManualData(true);

    TChartShape copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.Style(), chasDiamond);
    EXPECT_EQ(copy.XYStyle(), xysAxisOrigin);
    EXPECT_EQ(copy.Alignment(), taRightJustify);
    EXPECT_EQ(copy.VertAlign(), vvaBottom);
    EXPECT_TRUE(copy.RoundRectangle());
    EXPECT_TRUE(copy.Transparent());
    EXPECT_EQ(copy.Transparency(), 40);
    EXPECT_EQ(copy.Text().Text(), source.Text().Text());
    EXPECT_EQ(copy.Font().Color(), clNavy);
    EXPECT_TRUE(copy.Gradient().Visible());
    EXPECT_EQ(copy.X1(), 33);

    TBubbleSeries bubble;
    EXPECT_TRUE(copy.AcceptsSource(&source));
    EXPECT_FALSE(copy.AcceptsSource(&bubble));
}

TEST_F(ShapeSeriesTest, GalleryVariantsSampleValuesAndLook) {
    TChartShape shape;
    std::vector<std::string> variants;
    shape.FillSubGallery([&](const std::string& s) { variants.push_back(s); });
    EXPECT_EQ(variants, (std::vector<std::string>{"Normal", "Rectangle", "Vert.Line", "Horiz.Line",
                                                  "Ellipse", "Down Tri.", "Line", "Diamond", "Cube",
                                                  "Cross", "Diag.Cross", "Star", "Pyramid",
                                                  "Inv. Pyramid", "Hollow"}));
    const TChartShapeStyle expected[] = {
        chasRectangle, chasVertLine, chasHorizLine,    chasCircle, chasInvertTriangle,
        chasLine,      chasDiamond,  chasCube,         chasCross,  chasDiagCross,
        chasStar,      chasPyramid,  chasInvertPyramid};
    for (int i = 1; i <= 13; ++i) {
        shape.ApplySubGalleryStyle(i);
        EXPECT_EQ(shape.Style(), expected[i - 1]) << i;
    }
    shape.ApplySubGalleryStyle(14);
    EXPECT_TRUE(shape.Transparent());
    shape.ApplySubGalleryStyle(14);
    EXPECT_FALSE(shape.Transparent());

    // Samples: two corners, whatever the count asked for.
    shape.FillSampleValues(25);
    EXPECT_EQ(shape.Count(), 2);

    auto* first = new TChartShape(owner.get());
    auto* second = new TChartShape(owner.get());
    chart->AddSeries(first);
    chart->AddSeries(second);
    first->PrepareForGallery(true);
    second->PrepareForGallery(false);
    EXPECT_EQ(first->Style(), chasTriangle);
    EXPECT_EQ(first->Text().Strings(0), "abc");
    EXPECT_EQ(first->Font().Color(), TColor(0x00FFFF));
    EXPECT_EQ(first->Font().Size(), 12);
    EXPECT_EQ(first->Brush().Color(), clDefault);
    EXPECT_EQ(second->Style(), chasCircle);
    EXPECT_EQ(second->Text().Count(), 1);
    EXPECT_EQ(second->Text().Strings(0), "123");
    EXPECT_EQ(second->Font().Color(), TColor(0x808080));
    EXPECT_EQ(second->Brush().Color(), TColor(0xC0C0C0));
}

TEST_F(ShapeSeriesTest, BothTypesAreRegisteredOnTheStandardPageAndByName) {
    struct Case {
        const TClassInfo& cls;
        const char* name;
        const char* caption;
        int samples;
    } cases[] = {
        {TChartShape::StaticClass(), "TChartShape", "Shape", 2},
        {TBubbleSeries::StaticClass(), "TBubbleSeries", "Bubble", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TVexSeriesType* entry = SeriesTypeRegistry().EntryForClass(c.cls);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Caption(), c.caption);
        EXPECT_EQ(entry->Page(), "Standard");
        EXPECT_EQ(entry->SampleSeriesCount, c.samples);
        const TClassInfo* cls = GetClass(c.name);
        ASSERT_NE(cls, nullptr);
        std::unique_ptr<TPersistent> made(cls->Create(nullptr));
        EXPECT_EQ(made->ClassName(), c.name);
    }
}

// ---- storing ------------------------------------------------------------------------------------

TEST_F(ShapeSeriesTest, AChartOfShapesAndBubblesReadsBackAndDrawsTheSame) {
    TChart source;
    source.SetName("Chart1");
    source.SetBounds(0, 0, kShapeW, kShapeH);
    auto* shape = new TChartShape(&source);
    shape->SetName("Zone");
    source.AddSeries(shape);
    shape->SetStyle(chasDiamond);
    shape->SetAlignment(taLeftJustify);
    shape->Text().Add("Stenosis");
    shape->Font().SetColor(clMaroon);
    shape->SetX0(2);
    shape->SetY0(8);
    shape->SetX1(6);
    shape->SetY1(20);
    auto* bubbles = new TBubbleSeries(&source);
    bubbles->SetName("Flow");
    source.AddSeries(bubbles);
    bubbles->SetSquared(false);
    bubbles->AddBubblePoint(1, 10, 5, "a");
    bubbles->AddBubblePoint(4, 12, 2.5, "", clBlue);
    bubbles->AddBubblePoint(7, 6, 1);
    bubbles->SetManualData(true);
    const std::string written = ComponentStreamBytes(source);

    TChart back;
    TMemoryStream stream;
    stream.WriteBuffer(written.data(), static_cast<std::int64_t>(written.size()));
    stream.SetPosition(0);
    ReadComponentFromStream(stream, &back);
    ASSERT_EQ(back.SeriesCount(), 2);
    auto* shape2 = dynamic_cast<TChartShape*>(back.SeriesAt(0));
    auto* bubbles2 = dynamic_cast<TBubbleSeries*>(back.SeriesAt(1));
    ASSERT_NE(shape2, nullptr);
    ASSERT_NE(bubbles2, nullptr);
    EXPECT_EQ(shape2->Style(), chasDiamond);
    EXPECT_EQ(shape2->Text().Strings(0), "Stenosis");
    ASSERT_EQ(shape2->Count(), 2);
    EXPECT_EQ(shape2->Y1(), 20);
    EXPECT_FALSE(bubbles2->Squared());
    ASSERT_EQ(bubbles2->Count(), 3);
    EXPECT_EQ(bubbles2->RadiusValues().ValueAt(1), 2.5);
    EXPECT_EQ(bubbles2->StoredPointColor(1), clBlue);
    EXPECT_EQ(ComponentStreamBytes(back), written);

    const auto drawing = [](TChart& chart) {
        TRecordingCanvas recorder(kShapeW, kShapeH);
        chart.DrawOnCanvas(recorder, {0, 0, kShapeW, kShapeH});
        return recorder.Recording().Describe();
    };
    EXPECT_EQ(drawing(back), drawing(source));
}

} // namespace
