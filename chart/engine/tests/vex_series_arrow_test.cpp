// Arrow series: arrows from start to end flat and in depth, clicks along the shaft, the range
// over both ends, bad values, sample arrows, copying, published properties, the gallery; and a
// stored chart holding arrows and Gantt bars.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_arrow.h"
#include "chart/engine/vex_series_gantt.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/component_stream.h"
#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "platform/graphics/metafile.h"

namespace {

// Line pieces and polygons the platform canvas gets, with their pen and brush colours.
struct Piece {
    char Kind; // 'L' line piece, 'P' polygon
    std::vector<TPoint> Points;
    TColor Pen;
    TColor Brush;
};

class PieceLog : public TRecordingCanvas {
public:
    PieceLog() : TRecordingCanvas(400, 250) {}
    std::vector<Piece> pieces;

    std::vector<Piece> in(TColor pen) const {
        std::vector<Piece> out;
        for (const Piece& p : pieces)
            if (p.Pen == pen) out.push_back(p);
        return out;
    }

protected:
    void DrawPolyline(const TCanvasState& state, const std::vector<TPoint>& points) override {
        if (state.Pen.Style != psClear)
            for (std::size_t i = 1; i < points.size(); ++i)
                pieces.push_back({'L', {points[i - 1], points[i]}, state.Pen.Color, clNone});
        TRecordingCanvas::DrawPolyline(state, points);
    }
    void DrawPolygon(const TCanvasState& state, const std::vector<TPoint>& points) override {
        pieces.push_back({'P', points, state.Pen.Color, state.Brush.Color});
        TRecordingCanvas::DrawPolygon(state, points);
    }
};

class ArrowSeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = NewBareChart(owner.get(), 400, 250);
        chart->SetAxisVisible(false);
        chart->SetView3D(false);
        chart->Legend().Hide();
        arrows = new TArrowSeries(owner.get());
        chart->AddSeries(arrows);
        arrows->SetSeriesColor(kRed);
        arrows->Marks()->SetVisible(false);
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    void draw() {
        log = std::make_unique<PieceLog>();
        chart->DrawOnCanvas(*log, {0, 0, 400, 250});
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    TArrowSeries* arrows = nullptr;
    std::unique_ptr<PieceLog> log;
};

// ---- values and range ---------------------------------------------------------------------------

TEST_F(ArrowSeriesTest, AnArrowKeepsBothEndsAndTheRangeSpansThem) {
    EXPECT_EQ(arrows->AddArrowPoint(10, 20, 40, 5, "a", kRed), 0);
    EXPECT_EQ(arrows->AddArrowPoint(0, 30, -5, 50), 0); // ordered by its start X
    ASSERT_EQ(arrows->Count(), 2);
    EXPECT_EQ(arrows->EndXValues().ValueAt(1), 40);
    EXPECT_EQ(arrows->EndYValues().ValueAt(1), 5);
    EXPECT_EQ(arrows->LabelAt(1), "a");
    EXPECT_EQ(arrows->LargestXValue(), 40);
    EXPECT_EQ(arrows->SmallestXValue(), -5);
    EXPECT_EQ(arrows->LargestYValue(), 50);
    EXPECT_EQ(arrows->SmallestYValue(), 5);

    // The start X is a date unless the flag is cleared.
    EXPECT_TRUE(chart->BottomAxis()->IsDateTime());
    arrows->XValues().SetDateTime(false);
    EXPECT_FALSE(chart->BottomAxis()->IsDateTime());

    arrows->OnBeforeAdd = [](TChartSeries*) { return false; };
    EXPECT_EQ(arrows->AddArrowPoint(1, 1, 2, 2), -1);
    EXPECT_EQ(arrows->EndXValues().Count(), 2);
}

TEST_F(ArrowSeriesTest, BadValuesNeverBecomePixels) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    arrows->AddArrowPoint(1, 1, 5, 5);
    arrows->AddArrowPoint(2, 2, nan, inf);
    arrows->AddArrowPoint(3, 3, -inf, nan);
    // Ends that are no numbers leave the range alone.
    EXPECT_EQ(arrows->LargestXValue(), 5);
    EXPECT_EQ(arrows->SmallestXValue(), 1);
    EXPECT_EQ(arrows->LargestYValue(), 5);
    arrows->AddArrowPoint(inf, nan, 4, 4);
    arrows->Marks()->SetVisible(true);
    draw();
    for (const Piece& p : log->pieces)
        for (const TPoint& q : p.Points) {
            EXPECT_LT(std::abs(q.X), 100000000);
            EXPECT_LT(std::abs(q.Y), 100000000);
        }
    EXPECT_GE(arrows->ClickedPoint(0, 0), -1);
}

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(ArrowSeriesTest, AFlatArrowIsAShaftAndTwoHeadStrokesInThePointColour) {
    arrows->AddArrowPoint(10, 10, 90, 10);
    arrows->AddArrowPoint(20, 50, 20, 50); // no length: nothing to draw
    draw();
    TPoint start, end;
    arrows->ArrowPoints(0, start, end);
    const std::vector<Piece> red = log->in(kRed);
    ASSERT_EQ(red.size(), 3u);
    EXPECT_EQ(red[0].Points, (std::vector<TPoint>{start, end}));
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(red[std::size_t(i)].Points[0], end);
        // The head reaches ArrowHeight back along the shaft, ArrowWidth / 2 to either side.
        EXPECT_EQ(red[std::size_t(i)].Points[1].X, end.X - arrows->ArrowHeight());
        EXPECT_EQ(std::abs(red[std::size_t(i)].Points[1].Y - end.Y), arrows->ArrowWidth() / 2);
    }
    EXPECT_TRUE(std::none_of(log->pieces.begin(), log->pieces.end(),
                             [](const Piece& p) { return p.Kind == 'P'; }));
}

TEST_F(ArrowSeriesTest, InDepthTheArrowIsFilledWithItsShaftSetByArrowPercent) {
    chart->SetView3D(true);
    chart->View3DOptions()->SetOrthogonal(true);
    arrows->AddArrowPoint(10, 10, 90, 10);
    arrows->SetArrowWidth(20);
    const auto shaft = [&] {
        draw();
        for (const Piece& p : log->pieces)
            if (p.Kind == 'P' && p.Points.size() == 7u && p.Brush == kRed)
                return std::abs(p.Points[0].Y - p.Points[1].Y);
        return -1;
    };
    EXPECT_EQ(shaft(), 10);
    arrows->SetArrowPercent(100);
    EXPECT_EQ(shaft(), 20);
}

// ---- clicks -------------------------------------------------------------------------------------

TEST_F(ArrowSeriesTest, AClickNearTheShaftFindsTheLowestOverlappingArrow) {
    arrows->AddArrowPoint(10, 20, 90, 20);
    arrows->AddArrowPoint(30, 20, 70, 20); // lies on the first
    arrows->AddArrowPoint(50, 80, 50, 30);
    draw();
    TPoint s0, e0, s2, e2;
    arrows->ArrowPoints(0, s0, e0);
    arrows->ArrowPoints(2, s2, e2);
    const int mid = (s0.X + e0.X) / 2;
    EXPECT_EQ(arrows->ClickedPoint(mid, s0.Y), 0);
    // Within the pen's width plus one of the line.
    const int w = arrows->Pen().Width();
    EXPECT_EQ(arrows->ClickedPoint(mid, s0.Y + w + 1), 0);
    EXPECT_EQ(arrows->ClickedPoint(mid, s0.Y + w + 3), -1);
    arrows->Pen().SetWidth(4);
    EXPECT_EQ(arrows->ClickedPoint(mid, s0.Y + 5), 0);
    EXPECT_EQ(arrows->ClickedPoint(s2.X, (s2.Y + e2.Y) / 2), 2);
    EXPECT_EQ(arrows->ClickedPoint(e0.X + 20, e0.Y + 20), -1);
}

// ---- samples, copying, classes ------------------------------------------------------------------

TEST_F(ArrowSeriesTest, SampleArrowsStartAndEndInsideTheSampleRange) {
    arrows->FillSampleValues(6);
    ASSERT_EQ(arrows->Count(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(arrows->EndXValues().ValueAt(i), arrows->XValues().ValueAt(i));
        EXPECT_GE(arrows->EndYValues().ValueAt(i), arrows->YValues().ValueAt(i));
        EXPECT_EQ(arrows->XValues().ValueAt(i), std::floor(arrows->XValues().ValueAt(i)));
    }
}

TEST_F(ArrowSeriesTest, CopyingTakesTheHeadAndBothEnds) {
    arrows->AddArrowPoint(1, 2, 3, 4);
    arrows->SetArrowWidth(9);
    arrows->SetArrowHeight(7);
    arrows->SetArrowPercent(80);
    TArrowSeries copy;
    copy.Assign(arrows);
    EXPECT_EQ(copy.ArrowWidth(), 9);
    EXPECT_EQ(copy.ArrowHeight(), 7);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.EndXValues().ValueAt(0), 3);
    EXPECT_EQ(copy.EndYValues().ValueAt(0), 4);

    TGanttSeries gantt;
    EXPECT_TRUE(copy.AcceptsSource(arrows));
    EXPECT_FALSE(copy.AcceptsSource(&gantt));
}

TEST_F(ArrowSeriesTest, DefaultsPublishedPropertiesAndTheGallery) {
    TArrowSeries s;
    EXPECT_FALSE(s.LimitToVisible());
    EXPECT_FALSE(s.ColorEachPoint());
    EXPECT_FALSE(s.Pointer().InflateMargins());
    EXPECT_FALSE(s.Marks()->Pen()->Visible());
    EXPECT_TRUE(s.Marks()->Transparent());
    EXPECT_EQ(s.ArrowPercent(), 50);
    EXPECT_EQ(s.EditorClassName(), "TArrowSeriesEditor");
    ASSERT_EQ(s.ValueLists().Count(), 4);
    EXPECT_EQ(s.ValueLists()[2], &s.EndXValues());
    EXPECT_EQ(s.ValueLists()[3], &s.EndYValues());
    EXPECT_EQ(s.EndXValues().Name(), "EndX");
    EXPECT_EQ(s.EndYValues().Name(), "EndY");
    EXPECT_TRUE(s.XValues().DateTime());
    EXPECT_TRUE(s.EndXValues().DateTime());
    EXPECT_FALSE(s.EndYValues().DateTime());
    // Date-time by default, so only a cleared flag is stored.
    EXPECT_FALSE(IsStoredProp(s.XValues(), *GetPropInfo(s.XValues(), "DateTime")));
    s.XValues().SetDateTime(false);
    EXPECT_TRUE(IsStoredProp(s.XValues(), *GetPropInfo(s.XValues(), "DateTime")));
    EXPECT_THROW(s.SetArrowWidth(0), Exception);
    EXPECT_EQ(s.ArrowWidth(), 4);

    std::vector<std::string> own;
    bool on = false;
    for (const TPropInfo* p : TArrowSeries::StaticClass().Properties()) {
        on = on || p->Name() == "ArrowWidth";
        if (on) own.push_back(p->Name());
    }
    EXPECT_EQ(own,
              (std::vector<std::string>{"ArrowWidth", "ArrowHeight", "ArrowPercent", "StartXValues",
                                        "StartYValues", "EndXValues", "EndYValues"}));
    EXPECT_TRUE(IsDefaultPropValue(s, *GetPropInfo(s, "ArrowPercent")));

    ASSERT_NE(GetClass("TArrowSeries"), nullptr);
    const TVexSeriesType* entry = SeriesTypeRegistry().EntryForClass(TArrowSeries::StaticClass());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Caption(), "Arrow");
    EXPECT_EQ(entry->Page(), "Extended");
    EXPECT_EQ(entry->SampleSeriesCount, 2);

    std::vector<std::string> variants;
    arrows->FillSubGallery([&](const std::string& item) { variants.push_back(item); });
    EXPECT_EQ(variants, (std::vector<std::string>{"Normal", "Colors", "Marks", "Hollow",
                                                  "No Border", "Gradient"}));
    arrows->PrepareForGallery(false);
    EXPECT_EQ(arrows->Count(), 3);
    EXPECT_EQ(arrows->ArrowWidth(), 12);
    EXPECT_EQ(arrows->ArrowHeight(), 12);
    EXPECT_EQ(arrows->SeriesColor(), clSilver);
}

// ---- storing ------------------------------------------------------------------------------------

TEST_F(ArrowSeriesTest, AChartOfArrowsAndGanttBarsReadsBackAndDrawsTheSame) {
    TChart source;
    source.SetName("Chart1");
    source.SetBounds(0, 0, 400, 250);
    auto* bars = new TGanttSeries(&source);
    bars->SetName("Tasks");
    source.AddSeries(bars);
    bars->AddGanttBar(1, 5, 0, "Design");
    bars->AddGanttBar(6, 9, 1, "Testing");
    bars->NextTask().SetValueAt(0, 1);
    bars->ConnectingPen().SetWidth(2);
    bars->SetManualData(true);
    auto* arrows2 = new TArrowSeries(&source);
    arrows2->SetName("Flows");
    source.AddSeries(arrows2);
    arrows2->AddArrowPoint(2, 0.5, 8, 1.5, "up");
    arrows2->SetArrowPercent(30);
    arrows2->SetArrowWidth(10);
    arrows2->EndXValues().SetDateTime(false);
    arrows2->SetManualData(true);

    TMemoryStream stream;
    WriteComponentToStream(stream, source);
    stream.SetPosition(0);
    TChart back;
    ReadComponentFromStream(stream, &back);
    ASSERT_EQ(back.SeriesCount(), 2);
    auto* g = dynamic_cast<TGanttSeries*>(back.SeriesAt(0));
    auto* a = dynamic_cast<TArrowSeries*>(back.SeriesAt(1));
    ASSERT_TRUE(g && a);
    ASSERT_EQ(g->Count(), 2);
    EXPECT_EQ(g->EndValues().ValueAt(1), 9);
    EXPECT_EQ(g->NextTask().ValueAt(0), 1);
    EXPECT_EQ(g->NextTask().ValueAt(1), -1);
    EXPECT_EQ(g->LabelAt(1), "Testing");
    EXPECT_EQ(g->ConnectingPen().Width(), 2);
    ASSERT_EQ(a->Count(), 1);
    EXPECT_EQ(a->EndXValues().ValueAt(0), 8);
    EXPECT_EQ(a->EndYValues().ValueAt(0), 1.5);
    EXPECT_EQ(a->ArrowPercent(), 30);
    EXPECT_EQ(a->ArrowWidth(), 10);
    EXPECT_FALSE(a->EndXValues().DateTime());

    const auto drawing = [](TChart& chart) {
        TRecordingCanvas recorder(400, 250);
        chart.DrawOnCanvas(recorder, {0, 0, 400, 250});
        return recorder.Recording().Describe();
    };
    EXPECT_EQ(drawing(back), drawing(source));

    TMemoryStream again;
    WriteComponentToStream(again, back);
    EXPECT_EQ(again.Size(), stream.Size());
}

} // namespace
