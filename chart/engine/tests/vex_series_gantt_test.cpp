// Gantt series: bars from start to end, connectors to the next task, clicks on the bar, the
// horizontal range, marks on the bar, bad values, sample tasks, copying, published properties
// and the gallery look.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_messages.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_gantt.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_sources.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/date_time.h"
#include "platform/core/properties.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"

namespace {

// Rectangles and line pieces the platform canvas gets, with their colours.
struct GanttShape {
    char Kind; // 'R' rectangle, 'L' line piece
    TRect Bounds;
    TColor Brush;
    TColor Pen;
};

class GanttShapeLog : public TRecordingCanvas {
public:
    GanttShapeLog() : TRecordingCanvas(400, 250) {}
    std::vector<GanttShape> shapes;

    std::vector<GanttShape> of(char kind) const {
        std::vector<GanttShape> out;
        for (const GanttShape& s : shapes)
            if (s.Kind == kind) out.push_back(s);
        return out;
    }

protected:
    void DrawPolyline(const TCanvasState& state, const std::vector<TPoint>& points) override {
        for (std::size_t i = 1; i < points.size(); ++i)
            shapes.push_back({'L',
                              {points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y},
                              clNone,
                              state.Pen.Color});
        TRecordingCanvas::DrawPolyline(state, points);
    }
    void DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds, TPoint p3,
                   TPoint p4) override {
        if (kind == TShapeKind::Rectangle)
            shapes.push_back({'R', bounds, state.Brush.Color, state.Pen.Color});
        TRecordingCanvas::DrawShape(state, kind, bounds, p3, p4);
    }
};

constexpr TColor kConnector = 0x00C800;

class GanttSeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = NewBareChart(owner.get(), 400, 250);
        chart->SetAxisVisible(false);
        chart->SetView3D(false);
        chart->Legend().Hide();
        gantt = new TGanttSeries(owner.get());
        chart->AddSeries(gantt);
        gantt->SetSeriesColor(kRed);
        gantt->SetColorEachPoint(false);
        gantt->Marks()->SetVisible(false);
        gantt->ConnectingPen().SetColor(kConnector);
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    void draw() {
        log = std::make_unique<GanttShapeLog>();
        chart->DrawOnCanvas(*log, {0, 0, 400, 250});
    }

    // The rectangles drawn after the chart's own back and frame.
    std::vector<GanttShape> bars() const {
        std::vector<GanttShape> out = log->of('R');
        if (!out.empty()) out.erase(out.begin());
        return out;
    }

    std::vector<GanttShape> connectorPieces() const {
        std::vector<GanttShape> out;
        for (const GanttShape& s : log->of('L'))
            if (s.Pen == kConnector) out.push_back(s);
        return out;
    }

    int endPixel(int index) const {
        return gantt->HorizPixelOfValue(gantt->EndValues().ValueAt(index));
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    TGanttSeries* gantt = nullptr;
    std::unique_ptr<GanttShapeLog> log;
};

// ---- values -------------------------------------------------------------------------------------

TEST_F(GanttSeriesTest, ABarStartsWithoutANextTaskAndRefusedBarsAreNotAdded) {
    EXPECT_EQ(gantt->AddGanttBar(1, 5, 0, "A"), 0);
    ASSERT_EQ(gantt->Count(), 1);
    EXPECT_EQ(gantt->StartValues().ValueAt(0), 1);
    EXPECT_EQ(gantt->EndValues().ValueAt(0), 5);
    EXPECT_EQ(gantt->YValues().ValueAt(0), 0);
    EXPECT_EQ(gantt->NextTask().ValueAt(0), -1);
    EXPECT_EQ(gantt->LabelAt(0), "A");

    EXPECT_EQ(gantt->AddColouredGanttBar(2, 3, 2, "B", kConnector), 1);
    EXPECT_EQ(gantt->StoredPointColor(1), kConnector);

    // A next task put in the pending slot (as reading a stored chart does) goes with its
    // point, and only with it.
    gantt->NextTask().SetPendingValue(0);
    EXPECT_EQ(gantt->AddXY(7, 1), 2);
    EXPECT_EQ(gantt->NextTask().ValueAt(2), 0);
    EXPECT_EQ(gantt->AddXY(8, 1), 3);
    EXPECT_EQ(gantt->NextTask().ValueAt(3), -1);

    gantt->OnBeforeAdd = [](TChartSeries*) { return false; };
    EXPECT_EQ(gantt->AddGanttBar(9, 10, 0), -1);
    EXPECT_EQ(gantt->Count(), 4);
    EXPECT_EQ(gantt->EndValues().Count(), 4);
    EXPECT_EQ(gantt->NextTask().Count(), 4);
}

TEST_F(GanttSeriesTest, TheHorizontalRangeReachesTheLastEndAndIgnoresBadEnds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    gantt->AddGanttBar(1, 5, 0);
    gantt->AddGanttBar(2, 30, 1);
    EXPECT_EQ(gantt->LargestXValue(), 30);
    EXPECT_EQ(gantt->SmallestXValue(), 1);
    gantt->AddGanttBar(3, nan, 2);
    gantt->AddGanttBar(4, inf, 3);
    gantt->AddGanttBar(5, -inf, 4);
    EXPECT_EQ(gantt->LargestXValue(), 30);
    // Bad starts and rows never become pixels either.
    gantt->AddGanttBar(nan, 8, nan);
    gantt->AddGanttBar(inf, 9, 1);
    gantt->NextTask().SetValueAt(0, nan);
    gantt->NextTask().SetValueAt(1, 1e300);
    gantt->Marks()->SetVisible(true);
    draw();
    for (const GanttShape& s : log->shapes) {
        EXPECT_LT(std::abs(s.Bounds.Left), 100000000);
        EXPECT_LT(std::abs(s.Bounds.Right), 100000000);
    }
    EXPECT_EQ(gantt->NextTaskIndex(0), -1);
    EXPECT_EQ(gantt->NextTaskIndex(1), -1);
}

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(GanttSeriesTest, EachBarRunsFromItsStartToItsEndInItsRow) {
    gantt->AddGanttBar(10, 30, 1);
    gantt->AddGanttBar(20, 60, 3);
    // An end before the start: the bar lies between the two.
    gantt->AddGanttBar(90, 70, 2);
    draw();
    const std::vector<GanttShape> drawn = bars();
    ASSERT_EQ(drawn.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TRect& r = drawn[std::size_t(i)].Bounds;
        const int x0 = gantt->CalcXPos(i), x1 = endPixel(i), y = gantt->CalcYPos(i);
        const int lo = std::min(x0, x1), hi = std::max(x0, x1);
        EXPECT_EQ(drawn[std::size_t(i)].Brush, kRed);
        // Half the width is a whole number of pixels: an odd width loses one at the end.
        EXPECT_LE(std::abs(r.Left - lo), 1);
        EXPECT_LE(std::abs(r.Right - hi), 1);
        if (x0 < x1) {
            EXPECT_EQ(r.Left, x0);
        }
        EXPECT_EQ(r.Top, y - gantt->Pointer().VertSize());
        EXPECT_GT(r.Bottom, y + gantt->Pointer().VertSize() - 1);
    }
    EXPECT_TRUE(connectorPieces().empty());
}

TEST_F(GanttSeriesTest, AConnectorStepsFromTheEndToTheNextTaskOnlyForAValidIndex) {
    gantt->AddGanttBar(10, 30, 1);
    gantt->AddGanttBar(50, 60, 3);
    gantt->NextTask().SetValueAt(0, 1);
    draw();
    const std::vector<GanttShape> pieces = connectorPieces();
    ASSERT_EQ(pieces.size(), 3u);
    const int x1 = endPixel(0), y = gantt->CalcYPos(0);
    const int xn = gantt->CalcXPos(1), yn = gantt->CalcYPos(1);
    const int m = x1 + (xn - x1) / 2;
    EXPECT_EQ(pieces[0].Bounds, (TRect{x1, y, m, y}));
    EXPECT_EQ(pieces[1].Bounds, (TRect{m, y, m, yn}));
    EXPECT_EQ(pieces[2].Bounds, (TRect{m, yn, xn, yn}));

    // Rounded halves to even: 0.5 names point 0, 1.4 point 1.
    gantt->NextTask().SetValueAt(0, 1.4);
    EXPECT_EQ(gantt->NextTaskIndex(0), 1);
    gantt->NextTask().SetValueAt(1, 0.5);
    EXPECT_EQ(gantt->NextTaskIndex(1), 0);
    gantt->NextTask().SetValueAt(1, -0.5);
    EXPECT_EQ(gantt->NextTaskIndex(1), 0);

    gantt->NextTask().SetValueAt(1, -1);
    for (double next : {2.0, -1.0, -3.0, 1.6}) {
        SCOPED_TRACE(next);
        gantt->NextTask().SetValueAt(0, next);
        draw();
        EXPECT_TRUE(connectorPieces().empty());
    }

    gantt->NextTask().SetValueAt(0, 1);
    gantt->ConnectingPen().SetVisible(false);
    draw();
    EXPECT_TRUE(connectorPieces().empty());
}

TEST_F(GanttSeriesTest, BarsTakeTheirPointColoursAndDrawInDepth) {
    gantt->SetColorEachPoint(true);
    gantt->AddGanttBar(10, 30, 1);
    gantt->AddGanttBar(40, 60, 2);
    gantt->NextTask().SetValueAt(0, 1);
    draw();
    const std::vector<GanttShape> drawn = bars();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NE(drawn[0].Brush, drawn[1].Brush);

    chart->SetView3D(true);
    TBitmap bitmap(400, 250, pf32bit);
    chart->DrawOnCanvas(bitmap.Canvas(), {0, 0, 400, 250});
    // The click is taken back from the projection at the series' depth.
    const TPoint p = chart->Canvas()->ProjectPoint((gantt->CalcXPos(0) + endPixel(0)) / 2,
                                                   gantt->CalcYPos(0), gantt->StartZ());
    EXPECT_EQ(gantt->ClickedPoint(p.X, p.Y), 0);
}

TEST_F(GanttSeriesTest, MarksStandCentredOnTheirBar) {
    gantt->AddGanttBar(10, 90, 2, "Task");
    gantt->Marks()->SetVisible(true);
    TSeriesMarkPosition seen;
    gantt->Marks()->Callout()->SetLength(0);
    draw();
    seen = *gantt->Marks()->Positions().Position(0);
    const int middle = (gantt->CalcXPos(0) + endPixel(0)) / 2;
    EXPECT_LE(std::abs(seen.LeftTop.X + seen.Width / 2 - middle), 1);
    EXPECT_GT(seen.LeftTop.Y + seen.Height, gantt->CalcYPos(0));
}

// ---- clicks -------------------------------------------------------------------------------------

TEST_F(GanttSeriesTest, AClickHitsFromTheStartPixelToTheEndPixelInsideTheBarHeight) {
    gantt->AddGanttBar(10, 30, 1);
    gantt->AddGanttBar(60, 40, 3);
    draw();
    const int v = gantt->Pointer().VertSize();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int lo = std::min(gantt->CalcXPos(i), endPixel(i));
        const int hi = std::max(gantt->CalcXPos(i), endPixel(i));
        const int y = gantt->CalcYPos(i);
        EXPECT_EQ(gantt->ClickedPoint(hi, y), i);
        EXPECT_EQ(gantt->ClickedPoint(hi + 1, y), -1);
        EXPECT_EQ(gantt->ClickedPoint(lo, y), i);
        EXPECT_EQ(gantt->ClickedPoint(lo - 1, y), -1);
        EXPECT_EQ(gantt->ClickedPoint(lo, y + v - 1), i);
        EXPECT_EQ(gantt->ClickedPoint(lo, y - v), -1);
    }
}

// ---- samples, copying, classes ------------------------------------------------------------------

TEST_F(GanttSeriesTest, SampleTasksFollowEachOtherInTenRows) {
    gantt->FillSampleValues(40);
    const int count = gantt->Count();
    ASSERT_GE(count, 11);
    ASSERT_LE(count, 30);
    const std::vector<std::string> names{"Design",      "Prototyping", "Development", "Sales",
                                         "Marketing",   "Testing",     "Manufac.",    "Debugging",
                                         "New Version", "Banking"};
    int linked = 0;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const double start = gantt->StartValues().ValueAt(i);
        EXPECT_GE(start, std::floor(Date()));
        EXPECT_GE(gantt->EndValues().ValueAt(i) - start, 9);
        EXPECT_LE(gantt->EndValues().ValueAt(i) - start, 24);
        // The rows survive the sort by start.
        const int row = static_cast<int>(gantt->YValues().ValueAt(i));
        ASSERT_LT(row, 10);
        EXPECT_EQ(gantt->LabelAt(i), names[std::size_t(row)]);
        const int next = gantt->NextTaskIndex(i);
        if (next < 0) continue;
        ++linked;
        EXPECT_GT(gantt->StartValues().ValueAt(next), gantt->EndValues().ValueAt(i));
    }
    EXPECT_GT(linked, 0);

    // A bar that goes in before later ones by its start keeps every link on its task: no task
    // follows two others, and each follows one that ended before it started.
    for (std::uint32_t start = 1; start <= 20; ++start) {
        SCOPED_TRACE(start);
        gantt->Clear();
        SetRandomSeed(start);
        gantt->AddRandomPoints(40, false);
        std::vector<int> followed(std::size_t(gantt->Count()), 0);
        for (int i = 0; i < gantt->Count(); ++i) {
            const int next = gantt->NextTaskIndex(i);
            if (next < 0) continue;
            EXPECT_EQ(++followed[std::size_t(next)], 1);
            EXPECT_GT(gantt->StartValues().ValueAt(next), gantt->EndValues().ValueAt(i));
        }
    }

    gantt->Clear();
    gantt->AddRandomPoints(1, false);
    EXPECT_EQ(gantt->Count(), 1);
    gantt->Clear();
    gantt->AddRandomPoints(0, false);
    EXPECT_EQ(gantt->Count(), 0);
}

TEST_F(GanttSeriesTest, CopyingTakesTheConnectorAndEveryList) {
    gantt->AddGanttBar(1, 5, 0);
    gantt->AddGanttBar(6, 9, 1);
    gantt->NextTask().SetValueAt(0, 1);
    gantt->ConnectingPen().SetWidth(3);
    TGanttSeries copy;
    copy.Assign(gantt);
    EXPECT_EQ(copy.ConnectingPen().Width(), 3);
    EXPECT_EQ(copy.ConnectingPen().Color(), kConnector);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.EndValues().ValueAt(1), 9);
    EXPECT_EQ(copy.NextTask().ValueAt(0), 1);
    EXPECT_TRUE(copy.Pointer().Visible());

    TPointSeries points;
    EXPECT_TRUE(copy.AcceptsSource(gantt));
    EXPECT_FALSE(copy.AcceptsSource(&points));
    EXPECT_FALSE(copy.AcceptsSource(&copy));
}

TEST_F(GanttSeriesTest, DefaultsPublishedPropertiesAndTheGallery) {
    TGanttSeries s;
    EXPECT_FALSE(s.YMandatory());
    EXPECT_FALSE(s.ClickableLine());
    EXPECT_FALSE(s.LimitToVisible());
    EXPECT_TRUE(s.ColorEachPoint());
    EXPECT_EQ(s.Pointer().Style(), psRectangle);
    EXPECT_EQ(s.EditorClassName(), "TGanttSeriesEditor");
    ASSERT_EQ(s.ValueLists().Count(), 4);
    EXPECT_EQ(s.ValueLists()[0], &s.StartValues());
    EXPECT_EQ(s.ValueLists()[2], &s.EndValues());
    EXPECT_EQ(s.ValueLists()[3], &s.NextTask());
    EXPECT_EQ(s.StartValues().Name(), "Start");
    EXPECT_EQ(s.EndValues().Name(), "End");
    EXPECT_EQ(s.NextTask().Name(), "NextTask");
    EXPECT_TRUE(s.StartValues().DateTime());
    EXPECT_TRUE(s.EndValues().DateTime());
    EXPECT_FALSE(s.NextTask().DateTime());
    EXPECT_EQ(&s.ConnectingPen(), &s.LinePen());

    std::vector<std::string> own;
    bool on = false;
    for (const TPropInfo* p : TGanttSeries::StaticClass().Properties()) {
        on = on || p->Name() == "StartValues";
        if (on) own.push_back(p->Name());
    }
    EXPECT_EQ(own, (std::vector<std::string>{"StartValues", "EndValues", "NextTask",
                                             "ConnectingPen", "ColorEachPoint"}));
    EXPECT_TRUE(IsDefaultPropValue(s, *GetPropInfo(s, "ColorEachPoint")));
    s.SetColorEachPoint(false);
    EXPECT_FALSE(IsDefaultPropValue(s, *GetPropInfo(s, "ColorEachPoint")));

    ASSERT_NE(GetClass("TGanttSeries"), nullptr);
    const TVexSeriesType* entry = SeriesTypeRegistry().EntryForClass(TGanttSeries::StaticClass());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Caption(), "Gantt");
    EXPECT_EQ(entry->Page(), "Standard");
    EXPECT_EQ(entry->SampleSeriesCount, 1);

    gantt->PrepareForGallery(false);
    EXPECT_FALSE(gantt->ColorEachPoint());
    EXPECT_EQ(gantt->Pointer().VertSize(), 3);
    EXPECT_TRUE(gantt->Pointer().Gradient()->Visible());
    EXPECT_GT(gantt->Count(), 0);
    gantt->PrepareForGallery(true);
    EXPECT_TRUE(gantt->ColorEachPoint());
}

} // namespace
