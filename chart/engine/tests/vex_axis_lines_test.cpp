// The axis line, ticks, minor ticks and grids drawn from the recorded tick pixels, and the hit
// tests of an axis and its title.

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "chart/canvas/vex_canvas.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_walls.h"
#include "platform/graphics/metafile.h"

namespace {

using Points = std::vector<TPoint>;

struct Line {
    TPoint A, B;
    TColor Color;
};

// Every line segment the platform canvas receives, with its pen colour.
class AxisLineLog : public TRecordingCanvas {
public:
    AxisLineLog() : TRecordingCanvas(420, 260) {}
    std::vector<Line> lines;
    int others = 0;

protected:
    void DrawPolyline(const TCanvasState& state, const Points& points) override {
        for (std::size_t i = 1; i < points.size(); ++i)
            lines.push_back({points[i - 1], points[i], state.Pen.Color});
        TRecordingCanvas::DrawPolyline(state, points);
    }
    void DrawPolygon(const TCanvasState& state, const Points& points) override {
        ++others;
        TRecordingCanvas::DrawPolygon(state, points);
    }
    void DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& b, TPoint p3,
                   TPoint p4) override {
        ++others;
        TRecordingCanvas::DrawShape(state, kind, b, p3, p4);
    }
};

// A flat chart whose bottom axis maps value v to pixel v over the chart rectangle's width.
struct AxisLines : testing::Test {
    AxisLines() {
        InitializeChartLibrary();
        chart = std::make_unique<TCustomAxisPanel>();
        chart->SetView3D(false);
        chart->SetCustomChartRect(true);
        chart->SetPlotRect(kPlot);
        canvas().AttachCanvas(log);
        canvas().ResetState();
        TChartAxis& a = axis();
        a.SetLabels(false);
        a.Axis().SetVisible(false);
        a.Ticks().SetVisible(false);
        a.MinorTicks().SetVisible(false);
        a.Grid().SetVisible(false);
    }
    ~AxisLines() override {
        chart.reset();
        FinalizeChartLibrary();
    }
    TCanvas3D& canvas() const { return *chart->Canvas(); }
    TChartAxis& axis() const { return *chart->BottomAxis(); }

    // Custom labels record their ticks at these pixels; the axis spans left..right.
    void LayOut(const std::vector<int>& ticks, int left = kPlot.Left, int right = kPlot.Right) {
        chart->SetPlotRect({left, kPlot.Top, right, kPlot.Bottom});
        TChartAxis& a = axis();
        a.SetAxisRange(left, right);
        a.Items().Clear();
        for (int t : ticks)
            a.Items().Add(t, "x");
        a.ComputeAutoRange();
        a.ComputePixelExtent();
    }
    std::vector<Line> Draw() {
        log.lines.clear();
        axis().Draw(true);
        return log.lines;
    }
    // The x of each vertical segment, in drawing order.
    static std::vector<int> Xs(const std::vector<Line>& lines) {
        std::vector<int> xs;
        for (const Line& l : lines)
            if (l.A.X == l.B.X) xs.push_back(l.A.X);
        return xs;
    }

    static constexpr TRect kPlot{0, 20, 400, 220};
    std::unique_ptr<TCustomAxisPanel> chart;
    AxisLineLog log;
};

std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST_F(AxisLines, ValuesMapToTheirOwnPixels) {
    LayOut({100, 200});
    EXPECT_EQ(axis().ValueToPixel(100), 100);
    EXPECT_EQ(axis().PixelStart(), 0);
    EXPECT_EQ(axis().PixelEnd(), 400);
    Draw();
    EXPECT_EQ(Sorted(axis().TickPositions()), (std::vector<int>{100, 200}));
}

TEST_F(AxisLines, GridLinesOnTicksOrBetweenThemEveryNth) {
    axis().Grid().SetVisible(true);
    const struct {
        bool centered;
        int every;
        std::vector<int> xs;
    } cases[] = {
        {false, 1, {100, 150, 200, 250, 300}},
        {false, 0, {100, 150, 200, 250, 300}},
        {false, 2, {100, 200, 300}},
        {true, 1, {125, 175, 225, 275}}, // five ticks, four lines between them
        {true, 2, {175, 275}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "centred " << c.centered << " every " << c.every);
        axis().SetGridCentered(c.centered);
        axis().Grid().SetDrawEvery(c.every);
        LayOut({100, 150, 200, 250, 300});
        const std::vector<Line> lines = Draw();
        EXPECT_EQ(Sorted(Xs(lines)), c.xs);
        // Flat grid lines run from one pixel below the top to the bottom, in grey by default.
        for (const Line& l : lines) {
            EXPECT_EQ(std::min(l.A.Y, l.B.Y), kPlot.Top + 1);
            EXPECT_EQ(l.Color, clGray);
        }
    }
    axis().SetGridCentered(false);
    axis().Grid().SetDrawEvery(1);
    axis().Grid().SetColor(clRed);
    LayOut({100});
    const std::vector<Line> red = Draw();
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].Color, clRed);
}

TEST_F(AxisLines, NoGridLineAtThePixelStartOrEnd) {
    axis().Grid().SetVisible(true);
    LayOut({0, 200, 400});
    EXPECT_EQ(Xs(Draw()), (std::vector<int>{200}));
}

TEST_F(AxisLines, MinorTicksBetweenAndBeyondTheTicksInsideTheSpan) {
    axis().MinorTicks().SetVisible(true);
    axis().SetMinorTickCount(3);
    const struct {
        int left, right;
        std::vector<int> xs;
    } cases[] = {
        {0, 400, {25, 50, 75, 125, 150, 175, 225, 250, 275}},
        // Strictly inside: 50 is the pixel start, 275 lies beyond the end.
        {50, 260, {75, 125, 150, 175, 225, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ".." << c.right);
        LayOut({100, 200}, c.left, c.right);
        const std::vector<Line> lines = Draw();
        EXPECT_EQ(Sorted(Xs(lines)), c.xs);
        // Each a minor tick's length below the axis line, flat.
        for (const Line& l : lines)
            EXPECT_EQ(std::abs(l.B.Y - l.A.Y), axis().MinorTickLength());
    }
    // A minor grid takes the same places with grid lines.
    axis().MinorTicks().SetVisible(false);
    axis().MinorGrid().SetVisible(true);
    LayOut({100, 200});
    const std::vector<Line> grid = Draw();
    EXPECT_EQ(Sorted(Xs(grid)), (std::vector<int>{25, 50, 75, 125, 150, 175, 225, 250, 275}));
    for (const Line& l : grid)
        EXPECT_EQ(std::min(l.A.Y, l.B.Y), kPlot.Top + 1);
}

TEST_F(AxisLines, OneTickGivesNoMinorTicksBeyondIt) {
    axis().MinorTicks().SetVisible(true);
    LayOut({200});
    EXPECT_TRUE(Draw().empty());
}

TEST_F(AxisLines, LineAndTicksOfABottomAxis) {
    axis().Axis().SetVisible(true);
    axis().Ticks().SetVisible(true);
    axis().TicksInner().SetVisible(true);
    axis().SetTickInnerLength(3);
    LayOut({100, 300});
    const std::vector<Line> lines = Draw();
    const int y = axis().AxisPosition();
    const int len = axis().TickLength();
    ASSERT_EQ(lines.size(), 5u);
    // The line over the whole span, then the outer ticks below it, then the inner ones above.
    EXPECT_EQ(lines[0].A.Y, y);
    EXPECT_EQ(lines[0].B.Y, y);
    EXPECT_EQ(std::min(lines[0].A.X, lines[0].B.X), 0);
    EXPECT_GE(std::max(lines[0].A.X, lines[0].B.X), 399);
    for (int i : {1, 2}) {
        EXPECT_EQ(std::min(lines[i].A.Y, lines[i].B.Y), y + 1);
        EXPECT_EQ(std::max(lines[i].A.Y, lines[i].B.Y), y + 1 + len);
    }
    for (int i : {3, 4}) {
        EXPECT_EQ(std::max(lines[i].A.Y, lines[i].B.Y), y - 1);
        EXPECT_EQ(std::min(lines[i].A.Y, lines[i].B.Y), y - 1 - 3);
    }
    EXPECT_EQ(Sorted({lines[1].A.X, lines[2].A.X}), (std::vector<int>{100, 300}));
    EXPECT_EQ(log.others, 0);

    // A rectangle line is a box, with no line drawn.
    axis().Axis().SetLineMode(lmRectangle);
    axis().Ticks().SetVisible(false);
    axis().TicksInner().SetVisible(false);
    log.others = 0;
    EXPECT_TRUE(Draw().empty());
    EXPECT_GT(log.others, 0);
}

TEST_F(AxisLines, AnAxisIsHitOnItsLineAndLabels) {
    LayOut({100, 200});
    Draw();
    TChartAxis& a = axis();
    const int y = a.AxisPosition();
    // Hidden labels: only the line's own row.
    EXPECT_TRUE(a.Clicked(150, y));
    EXPECT_TRUE(a.Clicked(0, y));
    EXPECT_TRUE(a.Clicked(400, y));
    EXPECT_FALSE(a.Clicked(150, y - 1));
    EXPECT_FALSE(a.Clicked(150, y + 1));
    EXPECT_FALSE(a.Clicked(401, y));

    // Shown labels: from three pixels above the line down to the labels row.
    a.SetLabels(true);
    a.Ticks().SetVisible(true); // the labels row lies beyond the ticks
    TRect r = kPlot;
    a.ReserveAxisRect(r, false);
    const int labels = a.LabelsPosition();
    ASSERT_GT(labels, y);
    EXPECT_TRUE(a.Clicked(150, y - 3));
    EXPECT_FALSE(a.Clicked(150, y - 4));
    EXPECT_TRUE(a.Clicked(150, labels));
    EXPECT_FALSE(a.Clicked(150, labels + 1));

    // An axis the chart does not show is never hit.
    a.SetIsVisible(false);
    EXPECT_FALSE(a.Clicked(150, y));
}

TEST_F(AxisLines, ATitleIsHitInsideItsTurnedBoundsAndNeverWithoutACaption) {
    TChartAxisTitle& title = axis().Title();
    title.SetShapeBounds({10, 10, 50, 30});
    EXPECT_FALSE(title.Clicked(30, 20)); // empty caption
    title.SetCaption("Depth");
    title.SetAngle(0);
    EXPECT_TRUE(title.Clicked(10, 10));
    EXPECT_TRUE(title.Clicked(50, 30));
    EXPECT_FALSE(title.Clicked(51, 20));
    // Turned a quarter about its centre it stands 20 wide and 40 tall.
    title.SetAngle(90);
    EXPECT_TRUE(title.Clicked(30, 2));
    EXPECT_FALSE(title.Clicked(12, 20));
    title.SetVisible(false);
    EXPECT_FALSE(title.Clicked(30, 20));
}

TEST_F(AxisLines, LogarithmicMinorTicksMarkADecadeFromEachStartValue) {
    TChartAxis& a = axis();
    a.MinorTicks().SetVisible(true);
    a.SetMinorTickCount(8);
    a.SetLogarithmic(true);
    a.SetAxisRange(1, 1000);
    a.Items().Clear();
    a.Items().Add(10, "x");
    a.Items().Add(100, "x");
    a.ComputeAutoRange();
    a.ComputePixelExtent();
    log.lines.clear();
    a.Draw(true);
    // From 100 / 10 and from 100: 20 .. 90 and 200 .. 900; nothing below the first tick.
    std::vector<int> expected;
    for (int k = 2; k <= 9; ++k) {
        expected.push_back(a.ValueToPixel(k * 10));
        expected.push_back(a.ValueToPixel(k * 100));
    }
    const std::vector<int> xs = Sorted(Xs(log.lines));
    expected = Sorted(expected);
    ASSERT_EQ(xs.size(), expected.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], expected[i], 1) << i;
}

namespace {

// A 3-D chart laid out by a paint, its canvas then recording lines again.
struct AxisLines3D : testing::Test {
    AxisLines3D() {
        InitializeChartLibrary();
        chart = std::make_unique<TCustomAxisPanel>();
        chart->SetBounds(0, 0, 420, 260);
        AxisLineLog paint;
        chart->DrawOnCanvas(paint, {0, 0, 420, 260});
        chart->SetTotalDepth(20);
        chart->Canvas()->AttachCanvas(log);
        chart->Canvas()->ResetState();
    }
    ~AxisLines3D() override {
        chart.reset();
        FinalizeChartLibrary();
    }
    std::unique_ptr<TCustomAxisPanel> chart;
    AxisLineLog log;
};

} // namespace

TEST_F(AxisLines3D, GridLinesLieOnTheBackWallAndRunForwardToTheirDepth) {
    TChartAxis& bottom = *chart->BottomAxis();
    const TRect& r = chart->PlotRect();
    TCanvas3D& c = *chart->Canvas();
    const int x = (bottom.PixelStart() + bottom.PixelEnd()) / 2;
    // Runs of thin lines reach the platform canvas when the chart canvas flushes them.
    const auto grid = [&](int p) {
        bottom.DrawGridLine(p);
        c.FlushLines();
    };
    ASSERT_LT(bottom.PixelStart(), x);
    const auto ends = [](const Line& l) { return std::vector<TPoint>{l.A, l.B}; };
    const auto has = [&](const Line& l, TPoint p) {
        const auto e = ends(l);
        return std::find(e.begin(), e.end(), p) != e.end();
    };

    // Behind the series: up the back wall, then forward along the floor to the grid's depth.
    grid(x);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(has(log.lines[0], c.ProjectPoint(x, r.Top, 20)));
    EXPECT_TRUE(has(log.lines[1], c.ProjectPoint(x, bottom.AxisPosition(), 0)));
    // The flags leave out one part each.
    log.lines.clear();
    bottom.SetHideSideGrid(true);
    grid(x);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(has(log.lines[0], c.ProjectPoint(x, r.Top, 20)));
    bottom.SetHideSideGrid(false);
    log.lines.clear();
    bottom.SetHideBackGrid(true);
    grid(x);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(has(log.lines[0], c.ProjectPoint(x, bottom.AxisPosition(), 0)));
    bottom.SetHideBackGrid(false);

    // Axes in front of the series: the line lies at the front.
    chart->SetAxisBehind(false);
    log.lines.clear();
    grid(x);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(has(log.lines[0], c.ProjectPoint(x, r.Top, 0)));
}

namespace {

// A 3-D chart with all four walls sized and every axis line in its own colour, nothing else of
// the axes drawn.
struct AxisLinesBesideWalls : testing::Test {
    AxisLinesBesideWalls() {
        InitializeChartLibrary();
        chart = std::make_unique<TChart>();
        chart->SetBounds(0, 0, 420, 260);
        chart->Legend().SetVisible(false);
        chart->Title().SetVisible(false);
        chart->Walls().Left()->SetSize(3);
        chart->Walls().Bottom()->SetSize(5);
        chart->Walls().Right()->SetVisible(true);
        chart->Walls().Right()->SetSize(7);
        chart->Walls().Back()->SetSize(9);
        chart->DepthAxis()->SetVisible(true);
        const std::vector<TChartAxis*> axes{chart->BottomAxis(), chart->TopAxis(),
                                            chart->LeftAxis(), chart->RightAxis(),
                                            chart->DepthAxis()};
        for (TChartAxis* a : axes) {
            a->SetLabels(false);
            a->Ticks().SetVisible(false);
            a->TicksInner().SetVisible(false);
            a->MinorTicks().SetVisible(false);
            a->Grid().SetVisible(false);
            a->MinorGrid().SetVisible(false);
        }
    }
    ~AxisLinesBesideWalls() override {
        chart.reset();
        FinalizeChartLibrary();
    }
    std::unique_ptr<TChart> chart;
};

} // namespace

TEST_F(AxisLinesBesideWalls, EachAxisLineReachesAcrossTheWallsItMeets) {
    const struct {
        const char* name;
        TChartAxis* axis;
        TColor color;
    } axes[] = {{"bottom", chart->BottomAxis(), TColor(0x0000F0)},
                {"top", chart->TopAxis(), TColor(0x00F000)},
                {"left", chart->LeftAxis(), TColor(0xF00000)},
                {"right", chart->RightAxis(), TColor(0xF000F0)},
                {"depth", chart->DepthAxis(), TColor(0x00F0F0)}};
    for (const auto& a : axes)
        a.axis->Axis().SetColor(a.color);
    AxisLineLog log;
    chart->DrawOnCanvas(log, {0, 0, 420, 260});

    // Both ends of a line between two points in 3-D, in either order.
    const TCanvas3D& c = *chart->Canvas();
    using Ends = std::set<std::pair<int, int>>;
    const auto ends = [&c](int x0, int y0, int z0, int x1, int y1, int z1) {
        const TPoint a = c.ProjectPoint(x0, y0, z0), b = c.ProjectPoint(x1, y1, z1);
        return Ends{{a.X, a.Y}, {b.X, b.Y}};
    };
    const TRect& r = chart->PlotRect();
    const int bottomWall = 5, leftWall = 3, rightWall = 7;
    // The bottom axis runs under the side walls; both vertical axes run down past the floor.
    const auto expected = [&](TChartAxis& a) {
        const int s = a.PixelStart(), e = a.PixelEnd(), p = a.AxisPosition();
        const int z = a.AxisDepthPixels();
        if (&a == chart->BottomAxis())
            return ends(s - leftWall, p + bottomWall, z, e + rightWall, p + bottomWall, z);
        if (&a == chart->TopAxis()) return ends(s, p, z, e, p, z);
        if (&a == chart->LeftAxis())
            return ends(p - leftWall, s, z, p - leftWall, e + bottomWall, z);
        if (&a == chart->RightAxis())
            return ends(p + rightWall, s, z, p + rightWall, e + bottomWall, z);
        const int y = r.Bottom + bottomWall - z;
        return ends(p, y, s, p, y, e);
    };
    for (const auto& a : axes) {
        SCOPED_TRACE(a.name);
        ASSERT_TRUE(a.axis->IsVisible());
        EXPECT_EQ(a.axis->WallSize(), chart->WallSizeForAxis(*a.axis));
        std::vector<Ends> drawn;
        for (const Line& l : log.lines)
            if (l.Color == a.color) drawn.push_back({{l.A.X, l.A.Y}, {l.B.X, l.B.Y}});
        ASSERT_FALSE(drawn.empty());
        for (const auto& d : drawn)
            EXPECT_EQ(d, expected(*a.axis));
    }
}
