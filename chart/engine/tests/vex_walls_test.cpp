// The chart walls: defaults, sizes beside the axes, which walls a 2-D and a 3-D chart draw and
// where, behind the series and in front of them.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/canvas/vex_canvas.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_walls.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"

namespace {

using Points = std::vector<TPoint>;

// Rectangles (their two corners), polygons and lines as the platform canvas receives them.
struct WallShape {
    char Kind;
    Points P;
    TColor Brush = clNone;
};

class WallShapeLog : public TRecordingCanvas {
public:
    WallShapeLog() : TRecordingCanvas(400, 300) {}
    std::vector<WallShape> shapes;

protected:
    void DrawPolygon(const TCanvasState& state, const Points& points) override {
        shapes.push_back({'P', points, fill(state)});
        TRecordingCanvas::DrawPolygon(state, points);
    }
    void DrawPolyline(const TCanvasState& state, const Points& points) override {
        for (std::size_t i = 1; i < points.size(); ++i)
            shapes.push_back({'L', {points[i - 1], points[i]}});
        TRecordingCanvas::DrawPolyline(state, points);
    }
    void DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& b, TPoint p3,
                   TPoint p4) override {
        shapes.push_back({kind == TShapeKind::Rectangle ? 'R' : '?',
                          {{b.Left, b.Top}, {b.Right, b.Bottom}},
                          fill(state)});
        TRecordingCanvas::DrawShape(state, kind, b, p3, p4);
    }
    void DrawFill(const TCanvasState& state, const TRect& r) override {
        shapes.push_back({'F', {{r.Left, r.Top}, {r.Right, r.Bottom}}, fill(state)});
        TRecordingCanvas::DrawFill(state, r);
    }

private:
    static TColor fill(const TCanvasState& state) {
        return state.Brush.Style == bsClear ? clNone : state.Brush.Color;
    }
};

struct Walls : testing::Test {
    Walls() {
        InitializeChartLibrary();
        chart = std::make_unique<TChart>();
        chart->SetBounds(0, 0, 400, 300);
        chart->Legend().SetVisible(false);
        chart->Title().SetVisible(false);
        chart->SetAxisVisible(false);
    }
    ~Walls() override {
        chart.reset();
        FinalizeChartLibrary();
    }
    TChartWalls& walls() const { return chart->Walls(); }
    TCanvas3D& canvas() const { return *chart->Canvas(); }

    // Lays the chart out by painting it, then records what DrawWalls alone draws.
    std::vector<WallShape> WallsBehind() {
        WallShapeLog paint;
        chart->DrawOnCanvas(paint, {0, 0, 400, 300});
        WallShapeLog log;
        canvas().AttachCanvas(log);
        canvas().ResetState();
        chart->DrawWalls();
        return log.shapes;
    }
    std::unique_ptr<TBitmap> Picture() {
        auto bitmap = std::make_unique<TBitmap>(400, 300, pf32bit);
        chart->DrawOnCanvas(bitmap->Canvas(), {0, 0, 400, 300});
        return bitmap;
    }

    std::unique_ptr<TChart> chart;
};

} // namespace

TEST_F(Walls, DefaultsAndCopying) {
    TChartWalls& w = walls();
    const struct {
        TCustomChartWall* wall;
        TColor color;
        bool transparent, visible;
    } cases[] = {
        {w.Back(), clSilver, true, true},
        {w.Left(), TColor(0x80FFFF), false, true},
        {w.Bottom(), clWhite, false, true},
        {w.Right(), clSilver, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wall->ClassName());
        EXPECT_EQ(c.wall->Color(), c.color);
        EXPECT_EQ(c.wall->DefaultColor(), c.color);
        EXPECT_FALSE(c.wall->IsColorStored());
        EXPECT_EQ(c.wall->Transparent(), c.transparent);
        EXPECT_FALSE(c.wall->IsTransparentStored());
        EXPECT_EQ(c.wall->Visible(), c.visible);
        EXPECT_EQ(c.wall->Size(), 0);
        EXPECT_EQ(c.wall->StartPosition(), 0);
        EXPECT_EQ(c.wall->EndPosition(), 100);
        EXPECT_TRUE(c.wall->Dark3D());
        EXPECT_FALSE(c.wall->AutoHide());
    }
    EXPECT_FALSE(w.Back()->Shadow()->Visible());
    EXPECT_EQ(w.Back()->Shadow()->Color(), clGray);

    w.Left()->SetSize(7);
    w.Left()->SetStartPosition(20);
    w.Left()->SetAutoHide(true);
    w.Left()->SetColor(clRed);
    EXPECT_TRUE(w.Left()->IsColorStored());
    TChartWalls copy(nullptr);
    copy.Assign(&w);
    EXPECT_EQ(copy.Left()->Size(), 7);
    EXPECT_EQ(copy.Left()->StartPosition(), 20);
    EXPECT_TRUE(copy.Left()->AutoHide());
    EXPECT_EQ(copy.Left()->Color(), clRed);
    EXPECT_FALSE(copy.Right()->Visible());

    // Dark sides need a filled brush and Dark3D.
    EXPECT_TRUE(w.Bottom()->DrawsDarkSides());
    w.Bottom()->SetDark3D(false);
    EXPECT_FALSE(w.Bottom()->DrawsDarkSides());
    w.Bottom()->SetDark3D(true);
    w.Bottom()->Brush()->SetStyle(bsClear);
    EXPECT_FALSE(w.Bottom()->DrawsDarkSides());
}

TEST_F(Walls, SizesBesideTheAxesOnlyIn3DWithWalls) {
    walls().Left()->SetSize(3);
    walls().Bottom()->SetSize(5);
    walls().Right()->SetSize(7);
    walls().Back()->SetSize(9);
    const auto sizes = [&] {
        return std::vector<int>{chart->WallSizeForAxis(*chart->LeftAxis()),
                                chart->WallSizeForAxis(*chart->BottomAxis()),
                                chart->WallSizeForAxis(*chart->RightAxis()),
                                chart->WallSizeForAxis(*chart->TopAxis()),
                                chart->WallSizeForAxis(*chart->DepthAxis())};
    };
    // The right wall is hidden; the top and depth axes stand by the back wall.
    EXPECT_EQ(sizes(), (std::vector<int>{3, 5, 0, 9, 9}));
    walls().Right()->SetVisible(true);
    EXPECT_EQ(sizes()[2], 7);
    chart->SetView3DWalls(false);
    EXPECT_EQ(sizes(), (std::vector<int>{0, 0, 0, 0, 0}));
    chart->SetView3DWalls(true);
    chart->SetView3D(false);
    EXPECT_EQ(sizes(), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(Walls, A2DChartDrawsOnlyTheBackWallsFrameOnePixelWiderAndTaller) {
    chart->SetView3D(false);
    const std::vector<WallShape> shapes = WallsBehind();
    const TRect& r = chart->PlotRect();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].Kind, 'R');
    EXPECT_EQ(shapes[0].P, (Points{{r.Left, r.Top}, {r.Right + 1, r.Bottom + 1}}));
    EXPECT_EQ(shapes[0].Brush, clNone); // transparent: the frame alone

    // On pixels: the frame's right and bottom edges lie on PlotRect's right and bottom.
    const auto bitmap = Picture();
    const TColor back = ColorToRGB(chart->Color());
    EXPECT_EQ(At(*bitmap, r.Right, (r.Top + r.Bottom) / 2), clBlack);
    EXPECT_EQ(At(*bitmap, (r.Left + r.Right) / 2, r.Bottom), clBlack);
    EXPECT_EQ(At(*bitmap, r.Right + 1, (r.Top + r.Bottom) / 2), back);
    EXPECT_EQ(At(*bitmap, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), back);

    // An opaque back wall fills the same rectangle in its colour.
    walls().Back()->SetTransparent(false);
    const std::vector<WallShape> filled = WallsBehind();
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].Brush, clSilver);
    // Without walls a 2-D chart has no back wall either.
    chart->SetView3DWalls(false);
    EXPECT_TRUE(WallsBehind().empty());
}

TEST_F(Walls, A3DChartDrawsBackLeftAndBottomWallsBehindTheSeries) {
    walls().Back()->SetTransparent(false);
    const std::vector<WallShape> shapes = WallsBehind();
    const TRect& r = chart->PlotRect();
    const int depth = chart->TotalDepth();
    ASSERT_GT(depth, 0);
    // Back at the far depth, then the left side, then the floor.
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].Brush, clSilver);
    EXPECT_EQ(shapes[1].Brush, TColor(0x80FFFF));
    EXPECT_EQ(shapes[2].Brush, clWhite);
    TCanvas3D& c = canvas();
    const auto contains = [](const WallShape& s, TPoint p) {
        return std::find(s.P.begin(), s.P.end(), p) != s.P.end();
    };
    EXPECT_TRUE(contains(shapes[1], c.ProjectPoint(r.Left, r.Top, 0)));
    EXPECT_TRUE(contains(shapes[1], c.ProjectPoint(r.Left, r.Bottom, depth)));
    EXPECT_TRUE(contains(shapes[2], c.ProjectPoint(r.Right, r.Bottom, 0)));
    EXPECT_TRUE(contains(shapes[2], c.ProjectPoint(r.Left, r.Bottom, depth)));

    // On pixels: the middle of the left wall and of the floor show their colours.
    walls().Back()->SetTransparent(true);
    const auto bitmap = Picture();
    const TPoint left = c.ProjectPoint(r.Left, (r.Top + r.Bottom) / 2, depth / 2);
    const TPoint floor = c.ProjectPoint((r.Left + r.Right) / 2, r.Bottom, depth / 2);
    EXPECT_EQ(At(*bitmap, left.X, left.Y), TColor(0x80FFFF));
    EXPECT_EQ(At(*bitmap, floor.X, floor.Y), clWhite);
}

TEST_F(Walls, WithoutWallsA3DChartDrawsNone) {
    chart->SetView3DWalls(false);
    walls().Right()->SetVisible(true);
    EXPECT_TRUE(WallsBehind().empty());
    WallShapeLog log;
    canvas().AttachCanvas(log);
    chart->DrawFrontWalls();
    EXPECT_TRUE(log.shapes.empty());
}

TEST_F(Walls, ABottomWallOfSizeFiveIsFivePixelsThick) {
    walls().Bottom()->SetSize(5);
    walls().Bottom()->SetColor(clRed);
    walls().Bottom()->SetDark3D(false);
    walls().Bottom()->Pen()->SetVisible(false);
    const auto bitmap = Picture();
    const TRect& r = chart->PlotRect();
    // The front face of the floor, at depth 0, runs from the chart's bottom five rows down
    // (above the bottom lies the floor's top face).
    const int x = (r.Left + r.Right) / 2;
    int rows = 0;
    for (int y = r.Bottom; y < r.Bottom + 12; ++y)
        if (At(*bitmap, x, y) == clRed) ++rows;
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(At(*bitmap, x, r.Bottom + 4), clRed);
    EXPECT_NE(At(*bitmap, x, r.Bottom + 5), clRed);
    EXPECT_EQ(chart->WallSizeForAxis(*chart->BottomAxis()), 5);
}

TEST_F(Walls, TheBottomAxisMakesRoomForAThickFloor) {
    chart->SetAxisVisible(true);
    Picture();
    const int bottom = chart->PlotRect().Bottom;
    walls().Bottom()->SetSize(5);
    Picture();
    EXPECT_EQ(chart->PlotRect().Bottom, bottom - 5);
}

TEST_F(Walls, StartAndEndPositionsCutTheWalls) {
    walls().Left()->SetStartPosition(50);
    walls().Bottom()->SetEndPosition(50);
    const std::vector<WallShape> shapes = WallsBehind();
    ASSERT_EQ(shapes.size(), 3u);
    const TRect& r = chart->PlotRect();
    const int depth = chart->TotalDepth();
    TCanvas3D& c = canvas();
    const auto contains = [](const WallShape& s, TPoint p) {
        return std::find(s.P.begin(), s.P.end(), p) != s.P.end();
    };
    // The left wall starts halfway down; the floor ends halfway back.
    EXPECT_TRUE(contains(shapes[1], c.ProjectPoint(r.Left, r.Top + (r.Bottom - r.Top) / 2, 0)));
    EXPECT_FALSE(contains(shapes[1], c.ProjectPoint(r.Left, r.Top, 0)));
    EXPECT_TRUE(contains(shapes[2], c.ProjectPoint(r.Right, r.Bottom, depth - depth / 2)));
    EXPECT_FALSE(contains(shapes[2], c.ProjectPoint(r.Right, r.Bottom, depth)));
}

TEST_F(Walls, WallsInFrontAreTheVisibleOnesThatDoNotHide) {
    // Unrotated, the right side faces the viewer: a visible right wall comes after the series.
    walls().Right()->SetVisible(true);
    std::vector<WallShape> behind = WallsBehind();
    EXPECT_EQ(behind.size(), 3u);
    WallShapeLog log;
    canvas().AttachCanvas(log);
    chart->DrawFrontWalls();
    ASSERT_EQ(log.shapes.size(), 1u);
    EXPECT_EQ(log.shapes[0].Brush, clSilver);
    walls().Right()->SetAutoHide(true);
    log.shapes.clear();
    chart->DrawFrontWalls();
    EXPECT_TRUE(log.shapes.empty());
}

TEST_F(Walls, ASeriesWithoutAxesLeavesNoWalls) {
    auto* series = new TTestSeries(chart.get());
    chart->AddSeries(series);
    series->Add(1);
    series->usesAxes = false;
    EXPECT_TRUE(WallsBehind().empty());
}
