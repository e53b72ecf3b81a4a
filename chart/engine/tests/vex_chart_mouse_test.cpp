// The chart under the mouse, driven by handler calls on a windowless chart drawn once so that its
// axes, titles and legend know where they are: clicked parts, zoom drags and undo, panning, the
// wheel and series cursors.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;

class ChartMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = NewBareChart(owner.get(), kWidth, kHeight);
        chart->SetView3D(false);
        chart->Legend().Hide();
        series = new TLineSeries(owner.get());
        chart->AddSeries(series);
        for (int i = 0; i <= 10; ++i)
            series->AddXY(i, i * 10);
        draw();
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    void draw() { chart->RenderChartToBitmap(clWhite, {0, 0, kWidth, kHeight}, pf32bit); }

    void drag(TMouseButton button, TPoint from, TPoint to, TShiftState shift = 0) {
        chart->MouseDown(button, shift, from.X, from.Y);
        chart->MouseMove(shift, (from.X + to.X) / 2, (from.Y + to.Y) / 2);
        chart->MouseMove(shift, to.X, to.Y);
        chart->MouseUp(button, shift, to.X, to.Y);
        draw();
    }

    // A point inside the chart rectangle, in fractions of its width and height.
    TPoint inside(double fx, double fy) const {
        const TRect& r = chart->PlotRect();
        return {r.Left + int((r.Right - r.Left) * fx), r.Top + int((r.Bottom - r.Top) * fy)};
    }

    TChartAxis& bottom() const { return *chart->BottomAxis(); }
    TChartAxis& left() const { return *chart->LeftAxis(); }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    TLineSeries* series = nullptr;
};

// ---- zoom
// ----------------------------------------------------------------------------------------

TEST_F(ChartMouseTest, DragDownRightZoomsToTheRectangleAndTheReverseUndoesIt) {
    int zooms = 0, undos = 0;
    chart->OnZoom = [&](TObject*) { ++zooms; };
    chart->OnUndoZoom = [&](TObject*) { ++undos; };
    const TPoint a = inside(0.2, 0.2), b = inside(0.6, 0.7);
    const double xLo = bottom().PixelToValue(a.X), xHi = bottom().PixelToValue(b.X);
    const double yHi = left().PixelToValue(a.Y), yLo = left().PixelToValue(b.Y);

    drag(mbLeft, a, b);
    EXPECT_TRUE(chart->Zoomed());
    EXPECT_EQ(zooms, 1);
    EXPECT_DOUBLE_EQ(bottom().Minimum(), xLo);
    EXPECT_DOUBLE_EQ(bottom().Maximum(), xHi);
    EXPECT_DOUBLE_EQ(left().Minimum(), yLo);
    EXPECT_DOUBLE_EQ(left().Maximum(), yHi);
    EXPECT_FALSE(bottom().Automatic());
    // The first zoom kept the automatic scales for the undo.
    ASSERT_FALSE(chart->SavedScales().empty());
    EXPECT_TRUE(chart->SavedScales()[0].Auto);
    EXPECT_FALSE(chart->SaveScalesPending());

    // A second zoom keeps the scales of the first save.
    drag(mbLeft, inside(0.1, 0.1), inside(0.5, 0.5));
    EXPECT_TRUE(chart->SavedScales()[0].Auto);

    drag(mbLeft, b, a);
    EXPECT_FALSE(chart->Zoomed());
    EXPECT_EQ(undos, 1);
    EXPECT_TRUE(chart->SaveScalesPending());
    for (TChartAxis* axis : {&bottom(), &left(), chart->TopAxis(), chart->RightAxis()}) {
        EXPECT_TRUE(axis->Automatic());
        EXPECT_TRUE(axis->AutomaticMinimum());
        EXPECT_TRUE(axis->AutomaticMaximum());
    }
    EXPECT_DOUBLE_EQ(bottom().Minimum(), 0);
    EXPECT_DOUBLE_EQ(bottom().Maximum(), 10);
}

TEST_F(ChartMouseTest, DragSizeDirectionAndUpLeftZoomsDecideBetweenZoomUndoAndNothing) {
    enum Outcome { None, Zoom, Undo };
    struct Case {
        const char* name;
        int dx, dy;
        TVexZoomDirection direction;
        bool upLeftZooms;
        Outcome outcome;
    };
    const Case cases[] = {
        {"both large", 60, 60, tzdBoth, false, Zoom},
        {"width at the minimum", 16, 60, tzdBoth, false, None},
        {"height at the minimum", 60, 16, tzdBoth, false, None},
        {"just past the minimum", 17, 17, tzdBoth, false, Zoom},
        {"up-left", -60, -60, tzdBoth, false, Undo},
        {"up-left zooms", -60, -60, tzdBoth, true, Zoom},
        {"horizontal ignores height", 60, 0, tzdHorizontal, false, Zoom},
        {"horizontal to the left", -60, 0, tzdHorizontal, false, Undo},
        {"vertical ignores width", 0, 60, tzdVertical, false, Zoom},
        {"vertical upwards", 0, -60, tzdVertical, false, Undo},
        {"vertical too short", 0, 10, tzdVertical, false, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->Zoom()->SetDirection(c.direction);
        chart->Zoom()->SetUpLeftZooms(c.upLeftZooms);
        int zooms = 0, undos = 0;
        chart->OnZoom = [&](TObject*) { ++zooms; };
        chart->OnUndoZoom = [&](TObject*) { ++undos; };
        const TPoint from = inside(0.5, 0.5);
        drag(mbLeft, from, {from.X + c.dx, from.Y + c.dy});
        EXPECT_EQ(zooms, c.outcome == Zoom ? 1 : 0);
        EXPECT_EQ(undos, c.outcome == Undo ? 1 : 0);
        EXPECT_FALSE(chart->Zoom()->Active);
        chart->UndoZoom();
        draw();
    }
}

TEST_F(ChartMouseTest, DirectionLimitsTheAxesAZoomChanges) {
    struct Case {
        TVexZoomDirection direction;
        bool horizontalMoves, verticalMoves;
    };
    for (const Case& c : {Case{tzdHorizontal, true, false}, Case{tzdVertical, false, true}}) {
        SCOPED_TRACE(int(c.direction));
        chart->Zoom()->SetDirection(c.direction);
        drag(mbLeft, inside(0.2, 0.2), inside(0.6, 0.6));
        for (TChartAxis* axis : {&bottom(), chart->TopAxis()})
            EXPECT_EQ(!axis->Automatic(), c.horizontalMoves);
        for (TChartAxis* axis : {&left(), chart->RightAxis()})
            EXPECT_EQ(!axis->Automatic(), c.verticalMoves);
        EXPECT_EQ(bottom().Maximum() != 10, c.horizontalMoves);
        EXPECT_EQ(left().Maximum() != 100, c.verticalMoves);
        chart->UndoZoom();
        draw();
    }
}

TEST_F(ChartMouseTest, AnimatedZoomEndsOnTheTargetRanges) {
    chart->Zoom()->SetAnimated(true);
    chart->Zoom()->SetAnimatedSteps(4);
    chart->ZoomValues(20, 40, 20, 40, 2, 4, 2, 4);
    EXPECT_DOUBLE_EQ(bottom().Minimum(), 2);
    EXPECT_DOUBLE_EQ(bottom().Maximum(), 4);
    EXPECT_DOUBLE_EQ(left().Minimum(), 20);
    EXPECT_DOUBLE_EQ(left().Maximum(), 40);
}

TEST_F(ChartMouseTest, ZoomNeedsItsButtonAndKeys) {
    chart->Zoom()->SetKeyShift(ShiftBit(ssCtrl));
    chart->MouseDown(mbLeft, 0, 150, 150);
    EXPECT_FALSE(chart->Zoom()->Active);
    chart->MouseUp(mbLeft, 0, 150, 150);
    chart->MouseDown(mbLeft, ShiftBit(ssCtrl) | ShiftBit(ssShift), 150, 150);
    EXPECT_TRUE(chart->Zoom()->Active);
    chart->MouseUp(mbLeft, 0, 150, 150);
    chart->Zoom()->SetAllow(false);
    chart->MouseDown(mbLeft, ShiftBit(ssCtrl), 150, 150);
    EXPECT_FALSE(chart->Zoom()->Active);
}

// ---- panning
// -------------------------------------------------------------------------------------

TEST_F(ChartMouseTest, PanningKeepsTheValueUnderThePointerAndStopsOutsideTheChart) {
    int scrolls = 0;
    chart->OnScroll = [&](TObject*) { ++scrolls; };
    const TPoint a = inside(0.3, 0.3), b = inside(0.6, 0.5);
    const double x = bottom().PixelToValue(a.X), y = left().PixelToValue(a.Y);

    chart->MouseDown(mbRight, 0, a.X, a.Y);
    ASSERT_TRUE(chart->Panning()->Active);
    chart->MouseMove(0, b.X, b.Y);
    draw();
    EXPECT_EQ(scrolls, 1);
    EXPECT_NEAR(bottom().PixelToValue(b.X), x, 1e-9);
    EXPECT_NEAR(left().PixelToValue(b.Y), y, 1e-9);
    EXPECT_FALSE(chart->TopAxis()->Automatic());
    EXPECT_TRUE(chart->SavedScales()[0].Auto);

    const double min = bottom().Minimum();
    chart->MouseMove(0, chart->PlotRect().Right + 5, b.Y);
    EXPECT_FALSE(chart->Panning()->Active);
    chart->MouseMove(0, b.X + 30, b.Y);
    EXPECT_DOUBLE_EQ(bottom().Minimum(), min);
    EXPECT_EQ(scrolls, 1);

    chart->UndoZoom();
    EXPECT_TRUE(bottom().Automatic());
    EXPECT_DOUBLE_EQ(bottom().Minimum(), 0);

    // Leaving the control ends panning as well.
    chart->MouseDown(mbRight, 0, a.X, a.Y);
    chart->HandleMouseLeave();
    EXPECT_FALSE(chart->Panning()->Active);
}

TEST_F(ChartMouseTest, PanningModeChoosesTheAxes) {
    struct Case {
        TPanningMode mode;
        bool horizontal, vertical;
    };
    for (const Case& c : {Case{pmHorizontal, true, false}, Case{pmVertical, false, true},
                          Case{pmNone, false, false}}) {
        SCOPED_TRACE(int(c.mode));
        chart->SetAllowPanning(c.mode);
        drag(mbRight, inside(0.3, 0.3), inside(0.5, 0.5));
        EXPECT_EQ(bottom().Minimum() != 0, c.horizontal);
        EXPECT_EQ(left().Minimum() != 0, c.vertical);
        chart->UndoZoom();
        draw();
    }
}

TEST_F(ChartMouseTest, AllowScrollCanRefuseOrChangeTheNewRange) {
    chart->OnAllowScroll = [&](TChartAxis* axis, double&, double&, bool& allow) {
        allow = axis != &bottom();
    };
    drag(mbRight, inside(0.3, 0.3), inside(0.6, 0.6));
    EXPECT_DOUBLE_EQ(bottom().Minimum(), 0);
    EXPECT_DOUBLE_EQ(bottom().Maximum(), 10);
    EXPECT_NE(left().Minimum(), 0);

    chart->OnAllowScroll = [&](TChartAxis*, double& lo, double& hi, bool&) {
        lo = -1;
        hi = 1;
    };
    chart->ScrollAxis(bottom(), 100, 120);
    EXPECT_DOUBLE_EQ(bottom().Minimum(), -1);
    EXPECT_DOUBLE_EQ(bottom().Maximum(), 1);

    chart->OnAllowScroll = [&](TChartAxis*, double&, double&, bool& allow) { allow = false; };
    const double min = left().Minimum();
    chart->WheelScroll(true);
    EXPECT_DOUBLE_EQ(left().Minimum(), min);
}

// ---- wheel
// ---------------------------------------------------------------------------------------

TEST_F(ChartMouseTest, AWheelNotchMovesVerticalAxesByThreePercent) {
    struct Case {
        TPanningMode mode;
        std::vector<int> deltas;
        double shift; // in percent of the range
    };
    const Case cases[] = {
        {pmBoth, {-120}, 3},    {pmVertical, {120}, -3}, {pmVertical, {-240}, 6},
        {pmVertical, {-60}, 0}, {pmBoth, {-60, -60}, 3}, {pmHorizontal, {-120}, 0},
        {pmNone, {-120}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.mode) << " " << c.deltas.size());
        chart->SetAllowPanning(c.mode);
        left().SetAxisRange(0, 100);
        chart->RightAxis()->SetAxisRange(0, 50);
        bottom().SetAxisRange(0, 10);
        for (int delta : c.deltas)
            chart->MouseWheel(0, delta, 100, 100);
        EXPECT_NEAR(left().Minimum(), c.shift, 1e-9);
        EXPECT_NEAR(left().Maximum(), 100 + c.shift, 1e-9);
        EXPECT_NEAR(chart->RightAxis()->Minimum(), c.shift / 2, 1e-9);
        EXPECT_DOUBLE_EQ(bottom().Minimum(), 0);
        chart->MouseWheel(0, 60, 100, 100); // a half notch the other way forgets the rest
    }
}

TEST_F(ChartMouseTest, TheControlsWheelHandlerComesFirst) {
    chart->OnMouseWheel = [](TObject*, TShiftState, int, int, int, bool& handled) {
        handled = true;
    };
    left().SetAxisRange(0, 100);
    EXPECT_TRUE(chart->MouseWheel(0, -120, 0, 0));
    EXPECT_DOUBLE_EQ(left().Minimum(), 0);
}

// ---- series under the mouse
// ----------------------------------------------------------------------

TEST_F(ChartMouseTest, ASeriesCursorShowsOverItsPointsAndGoes) {
    int enters = 0, leaves = 0;
    series->SetCursor(crHandPoint);
    series->OnMouseEnter = [&](TObject* sender) {
        EXPECT_EQ(sender, series);
        ++enters;
    };
    series->OnMouseLeave = [&](TObject*) { ++leaves; };
    const TCursor normal = chart->Cursor();
    const TPoint p{series->CalcXPos(5), series->CalcYPos(5)};

    chart->MouseMove(0, p.X, p.Y);
    EXPECT_EQ(chart->Cursor(), crHandPoint);
    chart->MouseMove(0, p.X, p.Y);
    EXPECT_EQ(enters, 1);
    chart->MouseMove(0, p.X, p.Y - 40);
    EXPECT_EQ(chart->Cursor(), normal);
    EXPECT_EQ(leaves, 1);
    chart->MouseMove(0, p.X, p.Y - 41);
    EXPECT_EQ(leaves, 1);

    // Without cursor or events a series never takes the mouse.
    series->SetCursor(crDefault);
    series->OnMouseEnter = nullptr;
    series->OnMouseLeave = nullptr;
    EXPECT_FALSE(chart->CheckMouseOverSeries(p.X, p.Y));
}

// An enter handler that frees series (its own among them) leaves the check on the series left.
TEST_F(ChartMouseTest, AnEnterHandlerMayFreeSeries) {
    TLineSeries* middle = new TLineSeries(owner.get());
    TLineSeries* top = new TLineSeries(owner.get());
    for (TLineSeries* s : {middle, top}) {
        chart->AddSeries(s);
        for (int i = 0; i <= 10; ++i)
            s->AddXY(i, i * 10);
    }
    draw();
    top->OnMouseEnter = [middle, top](TObject*) {
        delete middle;
        delete top;
    };
    const TPoint p{series->CalcXPos(5), series->CalcYPos(5)};
    chart->MouseMove(0, p.X, p.Y);
    EXPECT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(chart->SeriesAt(0), series);
}

// ---- clicks
// --------------------------------------------------------------------------------------

TEST_F(ChartMouseTest, OnClickSeriesTakesTheClickUnlessItClearsTheCancelFlag) {
    const TPoint p{series->CalcXPos(5), series->CalcYPos(5)};
    struct Case {
        bool clear;
        bool zooms;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        int clicks = 0, index = -1, backgrounds = 0;
        chart->OnClickSeries = [&](TCustomChart*, TChartSeries* s, int i, TMouseButton, TShiftState,
                                   int, int) {
            EXPECT_EQ(s, series);
            index = i;
            ++clicks;
            if (c.clear) chart->SetCancelMouse(false);
        };
        chart->OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) {
            ++backgrounds;
        };
        chart->MouseDown(mbLeft, 0, p.X, p.Y);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(index, 5);
        EXPECT_EQ(chart->Zoom()->Active, c.zooms);
        EXPECT_EQ(backgrounds, 0);
        EXPECT_FALSE(chart->CancelMouse());
        chart->MouseUp(mbLeft, 0, p.X, p.Y);
    }
}

TEST_F(ChartMouseTest, SeriesClickEventsFollowTheDoubleClickState) {
    std::string heard;
    series->OnClick = [&](TChartSeries*, int, TMouseButton, TShiftState, int, int) {
        heard += "c";
    };
    series->OnDblClick = [&](TChartSeries*, int, TMouseButton, TShiftState, int, int) {
        heard += "d";
    };
    const TPoint p{series->CalcXPos(3), series->CalcYPos(3)};
    chart->MouseDown(mbLeft, 0, p.X, p.Y);
    chart->MouseUp(mbLeft, 0, p.X, p.Y);
    chart->MouseDown(mbLeft, ShiftBit(ssDouble), p.X, p.Y);
    chart->MouseUp(mbLeft, 0, p.X, p.Y);
    EXPECT_EQ(heard, "cd");
}

// A series whose own click handler frees it is not handed to the chart's handler afterwards.
TEST_F(ChartMouseTest, ASeriesFreedByItsClickHandlerIsNotPassedOn) {
    int chartClicks = 0;
    chart->OnClickSeries = [&](TCustomChart*, TChartSeries*, int, TMouseButton, TShiftState, int,
                               int) { ++chartClicks; };
    series->OnClick = [&](TChartSeries* s, int, TMouseButton, TShiftState, int, int) {
        series = nullptr;
        delete s;
    };
    const TPoint p{series->CalcXPos(4), series->CalcYPos(4)};
    chart->MouseDown(mbLeft, 0, p.X, p.Y);
    chart->MouseUp(mbLeft, 0, p.X, p.Y);
    EXPECT_EQ(series, nullptr);
    EXPECT_EQ(chartClicks, 0);
    EXPECT_EQ(chart->SeriesCount(), 0);
}

TEST_F(ChartMouseTest, BackgroundHandlerHearsAClickOnceAndMayTakeIt) {
    int backgrounds = 0;
    bool take = true;
    chart->OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) {
        ++backgrounds;
        if (!take) chart->SetCancelMouse(false);
    };
    const TPoint p = inside(0.5, 0.2);
    chart->MouseDown(mbLeft, 0, p.X, p.Y);
    EXPECT_EQ(backgrounds, 1);
    EXPECT_FALSE(chart->Zoom()->Active);
    chart->MouseUp(mbLeft, 0, p.X, p.Y);

    take = false;
    chart->SetAllowPanning(pmNone);
    chart->Zoom()->SetAllow(false);
    chart->MouseDown(mbLeft, 0, p.X, p.Y);
    EXPECT_EQ(backgrounds, 2);
}

TEST_F(ChartMouseTest, ClickedPartFollowsItsOrder) {
    chart->Title().Text().Add("Title");
    chart->Foot().Text().Add("Foot");
    chart->SubTitle().Text().Add("Sub title");
    chart->SubFoot().Text().Add("Sub foot");
    chart->LeftAxis()->Title().SetCaption("Values");
    chart->Legend().SetVisible(true);
    chart->Legend().SetLegendStyle(lsSeries);
    series->Marks()->SetVisible(true);
    series->SetTitle("Walk");
    TLineSeries* hidden = new TLineSeries(owner.get());
    chart->AddSeries(hidden);
    hidden->AddXY(5, 50);
    hidden->SetActive(false);
    draw();

    auto centre = [](const TRect& r) {
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    };
    const TPoint point{series->CalcXPos(5), series->CalcYPos(5)};
    const TChartAxis& leftAxis = left();
    const TPoint axisLine{leftAxis.AxisPosition(),
                          (leftAxis.PixelStart() + leftAxis.PixelEnd()) / 2};
    struct Case {
        const char* name;
        TPoint at;
        bool onlyClickable;
        TChartClickedPartStyle part;
        int index;
    };
    const Case cases[] = {
        {"series point", point, false, hpSeries, 5},
        {"series without click events when only clickable", point, true, hpChartRect, -1},
        {"mark above the point", {point.X, point.Y - 14}, false, hpSeriesMarks, 5},
        {"axis", axisLine, false, hpAxis, -1},
        {"axis title", centre(leftAxis.Title().ShapeBounds()), false, hpAxisTitle, -1},
        {"legend", centre(chart->Legend().ShapeBounds()), false, hpLegend, 0},
        {"title", centre(chart->Title().ShapeBounds()), false, hpTitle, -1},
        {"sub title", centre(chart->SubTitle().ShapeBounds()), false, hpSubTitle, -1},
        {"foot", centre(chart->Foot().ShapeBounds()), false, hpFoot, -1},
        {"sub foot", centre(chart->SubFoot().ShapeBounds()), false, hpSubFoot, -1},
        {"empty chart area", inside(0.9, 0.9), false, hpChartRect, -1},
        {"outside everything", {1, 1}, false, hpNone, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChartClickedPart part;
        chart->CalcClickedPart(c.at, c.onlyClickable, part);
        EXPECT_EQ(part.Part, c.part);
        EXPECT_EQ(part.PointIndex, c.index);
        EXPECT_EQ(part.ASeries, c.part == hpSeries || c.part == hpSeriesMarks ? series : nullptr);
        EXPECT_EQ(part.AAxis, c.part == hpAxis || c.part == hpAxisTitle ? &leftAxis : nullptr);
    }

    // A custom-positioned legend over the series comes before it; a click handler makes the
    // series clickable.
    chart->OnClickSeries = [](TCustomChart*, TChartSeries*, int, TMouseButton, TShiftState, int,
                              int) {};
    TChartClickedPart part;
    chart->CalcClickedPart(point, true, part);
    EXPECT_EQ(part.Part, hpSeries);
    chart->Legend().SetCustomPosition(true);
    chart->Legend().SetLeft(point.X - 10);
    chart->Legend().SetTop(point.Y - 10);
    draw();
    chart->CalcClickedPart({point.X, chart->Legend().ShapeBounds().Bottom - 4}, true, part);
    EXPECT_EQ(part.Part, hpLegend);

    // Without an active series the chart area is nothing.
    series->SetActive(false);
    chart->CalcClickedPart(inside(0.9, 0.9), false, part);
    EXPECT_EQ(part.Part, hpNone);
}

TEST_F(ChartMouseTest, AxisAndTitleHandlersFollowTheCancelPattern) {
    chart->Title().Text().Add("Title");
    draw();
    TChartAxis* clickedAxis = nullptr;
    TChartTitle* clickedTitle = nullptr;
    chart->OnClickAxis = [&](TCustomChart*, TChartAxis* axis, TMouseButton, TShiftState, int, int) {
        clickedAxis = axis;
    };
    chart->OnClickTitle = [&](TCustomChart*, TChartTitle* title, TMouseButton, TShiftState, int,
                              int) {
        clickedTitle = title;
        chart->SetCancelMouse(false);
    };
    const TPoint axisLine{left().AxisPosition(), (left().PixelStart() + left().PixelEnd()) / 2};
    chart->MouseDown(mbLeft, 0, axisLine.X, axisLine.Y);
    EXPECT_EQ(clickedAxis, &left());
    EXPECT_FALSE(chart->Zoom()->Active);
    chart->MouseUp(mbLeft, 0, axisLine.X, axisLine.Y);

    const TRect& t = chart->Title().ShapeBounds();
    chart->MouseDown(mbLeft, 0, (t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
    EXPECT_EQ(clickedTitle, &chart->Title());
    EXPECT_TRUE(chart->Zoom()->Active);
}

TEST_F(ChartMouseTest, UndoRestoresScalesSetByHandBeforeTheZoom) {
    left().SetAutomatic(false);
    left().SetAxisRange(0, 50);
    draw();
    drag(mbLeft, inside(0.2, 0.2), inside(0.6, 0.6));
    // A scroll below the old range: the restore must not trip over the minimum and maximum order.
    left().SetAxisRange(-300, -200);
    chart->UndoZoom();
    EXPECT_FALSE(left().Automatic());
    EXPECT_DOUBLE_EQ(left().Minimum(), 0);
    EXPECT_DOUBLE_EQ(left().Maximum(), 50);
    EXPECT_TRUE(chart->SavedScales().empty());
}

} // namespace

// Without series the chart still answers the mouse: no part but the background, and zoom,
// undo, panning and the wheel keep the axes finite.
TEST_F(ChartMouseTest, AnEmptyChartTakesEveryGesture) {
    delete series;
    series = nullptr;
    draw();
    const TPoint a = inside(0.2, 0.2), b = inside(0.7, 0.7);
    TChartClickedPart part;
    chart->CalcClickedPart(a, false, part);
    EXPECT_EQ(part.Part, hpNone);

    drag(mbLeft, a, b);
    drag(mbRight, b, a);
    chart->DoMouseWheelDown(0, a);
    draw();
    drag(mbLeft, b, a);
    for (TChartAxis* axis : {&bottom(), &left()}) {
        EXPECT_TRUE(std::isfinite(axis->Minimum()));
        EXPECT_TRUE(std::isfinite(axis->Maximum()));
        EXPECT_LE(axis->Minimum(), axis->Maximum());
    }
    EXPECT_FALSE(chart->Zoomed());
}
