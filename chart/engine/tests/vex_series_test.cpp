// The series base: points and their order, labels, lazy colours and null points, deletion,
// update brackets and what linked series and the chart hear, stored colour, axes and depth, and
// the visible range.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_messages.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_sources.h"
#include "platform/core/properties.h"
#include "platform/ui/application.h"

namespace {

// The series events a chart broadcasts, as their kinds.
struct SeriesEvents : IVexEventListener {
    std::vector<int> kinds;
    void VexEvent(TVexEvent& event) override {
        if (auto* e = dynamic_cast<TVexSeriesEvent*>(&event)) kinds.push_back(e->Event);
    }
    int count(TVexSeriesEventKind kind) const {
        return static_cast<int>(std::count(kinds.begin(), kinds.end(), int(kind)));
    }
};

class Series : public testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        chart = std::make_unique<TCustomAxisPanel>();
        chart->SetCustomChartRect(true);
        chart->SetPlotRect(Rect(10, 20, 410, 220));
        chart->AddListener(&events);
    }
    void TearDown() override {
        chart.reset();
        FinalizeChartLibrary();
    }

    // A series on the chart (the chart frees it).
    TTestSeries& attached() {
        auto* series = new TTestSeries();
        chart->AddSeries(series);
        return *series;
    }

    // values of a list, for comparisons
    static std::vector<double> values(const TChartValueList& list) {
        return {list.Values().begin(), list.Values().end()};
    }

    SeriesEvents events;
    std::unique_ptr<TCustomAxisPanel> chart;
};

} // namespace

// ---- adding points ------------------------------------------------------------------------------

TEST_F(Series, AddNumbersPointsAndAddXYKeepsXAscending) {
    TTestSeries series;
    EXPECT_EQ(series.Add(10), 0);
    EXPECT_EQ(series.Add(20), 1);
    EXPECT_EQ(series.Add(30), 2);
    EXPECT_EQ(values(series.XValues()), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(values(series.YValues()), (std::vector<double>{10, 20, 30}));

    TTestSeries xy;
    EXPECT_EQ(xy.AddXY(7, 70, "seven", clRed), 0);
    EXPECT_EQ(xy.AddXY(5, 50, "five", clBlue), 0);
    EXPECT_EQ(values(xy.XValues()), (std::vector<double>{5, 7}));
    EXPECT_EQ(values(xy.YValues()), (std::vector<double>{50, 70}));
    EXPECT_EQ(xy.LabelAt(0), "five");
    EXPECT_EQ(xy.LabelAt(1), "seven");
    EXPECT_EQ(xy.ValueColor(0), clBlue);
    EXPECT_EQ(xy.ValueColor(1), clRed);

    // A horizontal series numbers its Y values and keeps X as given.
    TTestSeries horizontal;
    horizontal.MakeHorizontal();
    horizontal.Add(4);
    horizontal.Add(8);
    EXPECT_EQ(values(horizontal.XValues()), (std::vector<double>{4, 8}));
    EXPECT_EQ(values(horizontal.YValues()), (std::vector<double>{0, 1}));
    EXPECT_EQ(horizontal.MandatoryValueAt(1), 8);
}

TEST_F(Series, ColourListAppearsWithTheFirstOwnColour) {
    TTestSeries series;
    series.Add(1);
    series.Add(2);
    EXPECT_FALSE(series.HasColorList());
    series.Add(3, "", clGreen);
    ASSERT_TRUE(series.HasColorList());
    EXPECT_EQ(series.Colors(), (std::vector<TColor>{clDefault, clDefault, clGreen}));
    series.Add(4);
    EXPECT_EQ(series.StoredPointColor(3), clDefault);
    EXPECT_EQ(series.StoredPointColor(99), clDefault);
}

TEST_F(Series, NullPointsStayNullWithColorEachPoint) {
    TTestSeries& series = attached();
    series.Add(1);
    series.AddNull("gap");
    series.AddNullXY(5, 0);
    series.SetColorEachPoint(true);
    EXPECT_FALSE(series.IsNull(0));
    EXPECT_TRUE(series.IsNull(1));
    EXPECT_EQ(series.ValueColor(1), clNone);
    EXPECT_EQ(series.LabelAt(1), "gap");
    EXPECT_TRUE(series.IsNull(2));
}

TEST_F(Series, ColorEachPointTakesThePaletteRoundAndRound) {
    TColorArray palette;
    for (int i = 0; i < 10; ++i)
        palette.push_back(TColor(0x010101 * (i + 1)));
    chart->SetColorPalette(palette);
    TTestSeries& series = attached();
    for (int i = 0; i < 13; ++i)
        series.Add(i);
    EXPECT_EQ(series.ValueColor(12), series.SeriesColor());
    series.SetColorEachPoint(true);
    EXPECT_EQ(series.ValueColor(12), palette[2]);
    EXPECT_EQ(series.ValueColor(3), palette[3]);

    // Without a chart the default palette serves.
    TTestSeries loose;
    loose.SetColorEachPoint(true);
    loose.Add(1);
    loose.Add(2);
    EXPECT_EQ(loose.ValueColor(1), DefaultSeriesColor(1));
}

TEST_F(Series, LabelsStayEmptyUntilTheFirstTextThenPad) {
    TTestSeries series;
    for (int i = 0; i < 5; ++i)
        series.Add(i);
    EXPECT_EQ(series.Labels().Count(), 0);
    series.Add(5, "five");
    EXPECT_EQ(series.Labels().Count(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(series.LabelAt(i), "") << i;
    EXPECT_EQ(series.LabelAt(5), "five");
    series.Add(6);
    EXPECT_EQ(series.Labels().Count(), 7);
}

TEST_F(Series, OnBeforeAddRefusesWithoutChange) {
    TTestSeries series;
    series.OnBeforeAdd = [](TChartSeries* s) { return s->XValues().PendingValue() != 3; };
    std::vector<int> added;
    series.OnAfterAdd = [&](TChartSeries*, int index) { added.push_back(index); };
    EXPECT_EQ(series.AddXY(1, 1), 0);
    EXPECT_EQ(series.AddXY(3, 1, "no", clRed), -1);
    EXPECT_EQ(series.Count(), 1);
    EXPECT_FALSE(series.HasColorList());
    EXPECT_EQ(series.Labels().Count(), 0);
    EXPECT_EQ(added, (std::vector<int>{0}));
}

TEST_F(Series, ATypesOwnListTakesItsPendingValueAndIsFoundByName) {
    // A series type with a list of its own, freed before the base.
    struct BarSeries : TTestSeries {
        TChartValueList ends{this, "Bar"};
    };
    auto bars = std::make_unique<BarSeries>();
    ASSERT_EQ(bars->ValueLists().Count(), 3);
    bars->ends.SetPendingValue(9);
    bars->AddXY(2, 1);
    bars->ends.SetPendingValue(8);
    bars->AddXY(1, 1);
    EXPECT_EQ(values(bars->ends), (std::vector<double>{8, 9}));
    EXPECT_EQ(&bars->ValueListByName("bar"), &bars->ends);
    EXPECT_EQ(&bars->ValueListByName("X"), &bars->YValues()); // only lists from index 2 on
    bars->Delete(0);
    EXPECT_EQ(values(bars->ends), (std::vector<double>{9}));
    chart->AddSeries(bars.get());
    bars.reset();
    EXPECT_EQ(chart->SeriesCount(), 0);
}

// ---- deleting ---------------------------------------------------------------------------------

TEST_F(Series, DeleteOutOfBoundsRaisesAndChangesNothing) {
    TTestSeries series;
    series.Add(1, "a", clRed);
    series.Add(2, "b");
    series.Add(3, "c");
    for (int index : {3, -1, -5}) {
        try {
            series.Delete(index);
            ADD_FAILURE() << index;
        } catch (const ChartException& e) {
            EXPECT_EQ(std::string(e.what()), "Series Delete: ValueIndex " + std::to_string(index) +
                                                 " out of bounds (0 to 2).");
        }
        EXPECT_EQ(series.Count(), 3);
        EXPECT_EQ(series.Labels().Count(), 3);
        EXPECT_EQ(series.Colors().size(), 3u);
    }
    series.Delete(1);
    EXPECT_EQ(values(series.YValues()), (std::vector<double>{1, 3}));
    EXPECT_EQ(series.LabelAt(1), "c");
    EXPECT_EQ(series.Colors(), (std::vector<TColor>{clRed, clDefault}));
}

TEST_F(Series, DeleteRangeTrimsEveryListAndReleasesAnEmptyColourList) {
    TTestSeries series;
    for (int i = 0; i < 6; ++i)
        series.Add(i, "", i == 1 ? clRed : clDefault);
    // The first label comes with a point in front: the labels list holds one entry.
    series.AddXY(-1, -1, "first");
    ASSERT_EQ(series.Labels().Count(), 1);
    series.DeleteRange(1, 3);
    EXPECT_EQ(values(series.YValues()), (std::vector<double>{-1, 3, 4, 5}));
    EXPECT_EQ(series.LabelAt(0), "first");
    EXPECT_EQ(series.Labels().Count(), 1);
    EXPECT_EQ(series.Colors(), (std::vector<TColor>(4, clDefault)));
    series.DeleteRange(0, 2);
    EXPECT_EQ(series.Labels().Count(), 0);
    EXPECT_EQ(series.Count(), 2);
    series.Add(9, "", clRed);

    series.DeleteRange(3, 1); // past the end
    series.DeleteRange(0, 0);
    series.DeleteRange(-1, 2);
    EXPECT_EQ(series.Count(), 3);

    series.DeleteRange(1, 10, true);
    EXPECT_EQ(series.Count(), 1);
    EXPECT_TRUE(series.HasColorList());
    series.DeleteRange(0, 1);
    EXPECT_EQ(series.Count(), 0);
    EXPECT_FALSE(series.HasColorList());
    EXPECT_EQ(series.StoredPointColor(0), clDefault);
}

TEST_F(Series, DeleteRangeRenumbersThePositions) {
    TTestSeries series;
    for (double x : {10, 20, 30, 40})
        series.AddXY(x, x);
    series.DeleteRange(0, 1, true);
    EXPECT_EQ(values(series.XValues()), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(values(series.YValues()), (std::vector<double>{20, 30, 40}));
}

// ---- linked series and brackets -----------------------------------------------------------------

TEST_F(Series, LinkedSeriesFollowAddsDeletesClearsAndRangeDeletions) {
    TTestSeries source;
    TTestSeries linked;
    linked.SetDataSource(&source);
    source.AddXY(1, 10, "a");
    source.AddXY(2, 20);
    source.AddXY(3, 30);
    EXPECT_EQ(values(linked.YValues()), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(linked.LabelAt(0), "a");

    source.Delete(0);
    EXPECT_EQ(values(linked.YValues()), (std::vector<double>{20, 30}));

    // A range deletion refreshes the linked series: it never deletes index -1.
    source.AddXY(4, 40);
    source.DeleteRange(0, 2);
    EXPECT_EQ(source.sent.back(), std::make_pair(lcRefresh, -1));
    EXPECT_EQ(values(linked.YValues()), (std::vector<double>{40}));

    source.Clear();
    EXPECT_EQ(linked.Count(), 0);
    EXPECT_EQ(source.sent.back(), std::make_pair(lcClear, 0));

    // Either side going away unlinks the other.
    {
        TTestSeries reader;
        reader.SetDataSource(&source);
        EXPECT_EQ(source.LinkedSeries().Count(), 2);
    }
    EXPECT_EQ(source.LinkedSeries().Count(), 1);
    auto gone = std::make_unique<TTestSeries>();
    linked.DataSources().Add(gone.get());
    gone.reset();
    EXPECT_EQ(linked.SourceSeries().size(), 1u);
}

TEST_F(Series, OneBracketSendsOneRefreshAndOneDataBroadcast) {
    TTestSeries& source = attached();
    TTestSeries linked;
    linked.SetDataSource(&source);
    events.kinds.clear();
    std::vector<int> afterAdd;
    source.OnAfterAdd = [&](TChartSeries*, int index) { afterAdd.push_back(index); };

    source.BeginUpdate();
    source.BeginUpdate();
    for (int i = 0; i < 100; ++i)
        source.Add(i);
    source.EndUpdate();
    // The inner end changes nothing yet.
    EXPECT_TRUE(source.sent.empty());
    EXPECT_EQ(events.count(seDataChanged), 0);
    EXPECT_EQ(linked.Count(), 0);
    source.EndUpdate();
    source.EndUpdate(); // unbalanced: nothing

    EXPECT_EQ(source.sent, (std::vector<std::pair<TLinkedSeriesChange, int>>{{lcRefresh, 0}}));
    EXPECT_EQ(linked.refills, 1);
    EXPECT_EQ(linked.Count(), 100);
    EXPECT_EQ(events.kinds, (std::vector<int>{seDataChanged}));
    EXPECT_TRUE(afterAdd.empty());
}

// ---- colour, title and active state
// ---------------------------------------------------------------

TEST_F(Series, AutomaticColourTakenExplicitlyIsNotStored) {
    TTestSeries& series = attached();
    const TPropInfo* prop = GetPropInfo(series, "SeriesColor");
    ASSERT_NE(prop, nullptr);
    const TColor automatic = series.SeriesColor();
    EXPECT_EQ(automatic, DefaultSeriesColor(0));
    EXPECT_FALSE(prop->IsStored(series));

    events.kinds.clear();
    series.SetSeriesColor(automatic);
    EXPECT_EQ(series.ExplicitColor(), clDefault);
    EXPECT_FALSE(prop->IsStored(series));
    EXPECT_TRUE(events.kinds.empty());

    series.SetSeriesColor(clFuchsia);
    EXPECT_EQ(series.SeriesColor(), clFuchsia);
    EXPECT_EQ(series.AutomaticColor(), clFuchsia);
    EXPECT_TRUE(prop->IsStored(series));
    EXPECT_EQ(events.kinds, (std::vector<int>{seChangeColor}));
}

TEST_F(Series, TitleAndActiveBroadcastOnlyOnChange) {
    TTestSeries& series = attached();
    events.kinds.clear();
    series.SetTitle("Heart rate");
    series.SetTitle("Heart rate");
    series.SetActive(true);
    series.SetActive(false);
    EXPECT_EQ(events.kinds, (std::vector<int>{seChangeTitle, seChangeActive}));
}

// ---- axes and depth ---------------------------------------------------------------------------

TEST_F(Series, AxesResolveOnTheChart) {
    TTestSeries& series = attached();
    TChartAxis* custom = chart->CustomAxes().Add();
    struct Case {
        THorizAxis horiz;
        TVertAxis vert;
        TChartAxis* expectHoriz;
        TChartAxis* expectVert;
    };
    const Case cases[] = {
        {aBottomAxis, aLeftAxis, chart->BottomAxis(), chart->LeftAxis()},
        {aTopAxis, aRightAxis, chart->TopAxis(), chart->RightAxis()},
        {aBothHorizAxis, aBothVertAxis, chart->BottomAxis(), chart->LeftAxis()},
        // A custom setting without a custom axis stays on the standard ones.
        {aCustomHorizAxis, aCustomVertAxis, chart->BottomAxis(), chart->LeftAxis()},
    };
    for (const Case& c : cases) {
        series.SetHorizAxis(c.horiz);
        series.SetVertAxis(c.vert);
        EXPECT_EQ(series.GetHorizAxis(), c.expectHoriz) << int(c.horiz);
        EXPECT_EQ(series.GetVertAxis(), c.expectVert) << int(c.vert);
    }

    series.SetCustomVertAxis(custom);
    EXPECT_EQ(series.VertAxis(), aCustomVertAxis);
    EXPECT_EQ(series.GetVertAxis(), custom);
    EXPECT_TRUE(series.UsesAxis(*custom));
    EXPECT_FALSE(series.UsesAxis(*chart->LeftAxis()));
    series.SetVertAxis(aRightAxis);
    EXPECT_EQ(series.CustomVertAxis(), nullptr);
    // A custom axis that goes sends its series back to the standard axis.
    series.SetCustomHorizAxis(custom);
    EXPECT_EQ(series.GetHorizAxis(), custom);
    delete custom;
    EXPECT_EQ(series.HorizAxis(), aBottomAxis);
    EXPECT_EQ(series.GetHorizAxis(), chart->BottomAxis());

    series.SetVertAxis(aBothVertAxis);
    EXPECT_TRUE(series.UsesAxis(*chart->LeftAxis()));
    EXPECT_TRUE(series.UsesAxis(*chart->RightAxis()));
    EXPECT_EQ(series.ValueListOfAxis(*chart->RightAxis()), &series.YValues());
    series.usesAxes = false;
    EXPECT_FALSE(series.UsesAxis(*chart->LeftAxis()));
    EXPECT_EQ(series.ValueListOfAxis(*chart->LeftAxis()), nullptr);

    chart->DetachSeries(&series);
    EXPECT_EQ(series.ParentChart(), nullptr);
    EXPECT_EQ(series.GetHorizAxis(), nullptr);
    delete &series;
}

TEST_F(Series, DetachedMarksForgetTheChart) {
    TTestSeries& series = attached();
    ASSERT_EQ(series.Marks()->ParentPanel(), chart.get());
    chart->DetachSeries(&series);
    std::unique_ptr<TTestSeries> kept(&series);
    EXPECT_EQ(series.Marks()->ParentPanel(), nullptr);
    chart.reset();
    series.Marks()->SetVisible(true); // no repaint of the freed chart
}

TEST_F(Series, DepthOrderAndPositions) {
    chart->SetView3D(true);
    chart->SetSeriesDepth(10);
    TTestSeries& a = attached();
    TTestSeries& b = attached();
    a.CalcZOrder();
    b.CalcZOrder();
    EXPECT_EQ(a.EffectiveZOrder(), 0);
    EXPECT_EQ(b.EffectiveZOrder(), 1);
    b.SetDepth(5);
    b.CalcDepthPositions();
    EXPECT_EQ(b.StartZ(), 10);
    EXPECT_EQ(b.EndZ(), 15);
    EXPECT_EQ(b.MiddleZ(), 12);
    EXPECT_FALSE(b.SharesZOrder());
    EXPECT_TRUE(b.IsFirstOfDepthGroup());
    b.SetZOrder(0);
    EXPECT_TRUE(b.SharesZOrder());
    EXPECT_FALSE(b.IsFirstOfDepthGroup());
    EXPECT_TRUE(a.IsFirstOfDepthGroup());

    chart->SetView3D(false);
    b.CalcZOrder();
    EXPECT_EQ(b.EffectiveZOrder(), 0);
}

// ---- visible range ---------------------------------------------------------------------------

TEST_F(Series, VisibleRangeWithAndWithoutTheEdgePoint) {
    TTestSeries& series = attached();
    for (int i = 0; i < 10; ++i)
        series.AddXY(i, i);
    TChartAxis& axis = *chart->BottomAxis();
    axis.SetAxisRange(2.5, 6.5);
    axis.ComputePixelExtent();
    axis.ComputeAutoRange();

    series.CalcVisibleRange();
    EXPECT_EQ(series.FirstValueIndex(), 3);
    EXPECT_EQ(series.LastValueIndex(), 6);
    series.SetKeepEdgePoint(true);
    series.CalcVisibleRange();
    EXPECT_EQ(series.LastValueIndex(), 7);

    // Inverted, the same values lie between the rectangle's right and left.
    axis.SetInverted(true);
    axis.ComputePixelExtent();
    axis.ComputeAutoRange();
    series.SetKeepEdgePoint(false);
    series.CalcVisibleRange();
    EXPECT_EQ(series.FirstValueIndex(), 3);
    EXPECT_EQ(series.LastValueIndex(), 6);
    EXPECT_FALSE(series.DrawValuesForward());
    EXPECT_EQ(series.FirstDrawnIndex(), 6);

    // All points left of the axis: nothing visible.
    axis.SetInverted(false);
    axis.SetAxisRange(20, 30);
    axis.ComputePixelExtent();
    axis.ComputeAutoRange();
    series.CalcVisibleRange();
    EXPECT_EQ(series.FirstValueIndex(), -1);
    EXPECT_EQ(series.LastValueIndex(), -1);

    series.SetLimitToVisible(false);
    series.CalcVisibleRange();
    EXPECT_EQ(series.FirstValueIndex(), 0);
    EXPECT_EQ(series.LastValueIndex(), 9);
}

TEST_F(Series, NonFiniteValuesHangNothing) {
    TTestSeries& series = attached();
    for (double x : {0.0, kNaN, 2.0, kInf, -kInf, 5.0})
        series.AddXY(x, x);
    series.AddXY(3, kNaN);
    EXPECT_EQ(series.Count(), 7);

    TChartAxis& bottom = *chart->BottomAxis();
    TChartAxis& left = *chart->LeftAxis();
    for (TChartAxis* axis : {&bottom, &left}) {
        axis->ComputePixelExtent();
        axis->ComputeAutoRange();
        EXPECT_TRUE(std::isfinite(axis->MinimumValue()));
        EXPECT_TRUE(std::isfinite(axis->MaximumValue()));
        EXPECT_GT(axis->ComputeLabelStep(), 0);
    }
    series.CalcVisibleRange();
    EXPECT_GE(series.LastValueIndex(), series.FirstValueIndex());
    series.SetKeepEdgePoint(true);
    series.CalcVisibleRange();
    series.DeleteRange(1, 2);
    series.Clear();
    EXPECT_EQ(series.Count(), 0);
}
