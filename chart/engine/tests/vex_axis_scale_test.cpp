// Axes as scales: label steps for numeric, logarithmic and date-time ranges, the range in
// effect, value <-> pixel mapping, the setters' checks, and the axis panel's axes, custom axes
// and custom labels.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chart/canvas/vex_messages.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart_library.h"
#include "platform/core/properties.h"
#include "platform/ui/application.h"

namespace {

// A chart whose "series" span smallest..largest on every axis.
class TestChart : public TCustomAxisPanel {
public:
    double smallest = 0;
    double largest = 0;
    bool dateTime = false;

    double SmallestXValue(const TChartAxis&) const override { return smallest; }
    double LargestXValue(const TChartAxis&) const override { return largest; }
    double SmallestYValue(const TChartAxis&) const override { return smallest; }
    double LargestYValue(const TChartAxis&) const override { return largest; }
    bool AxisShowsDateTime(const TChartAxis&) const override { return dateTime; }
};

class AxisScale : public testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        chart = std::make_unique<TestChart>();
        chart->SetCustomChartRect(true);
        chart->SetPlotRect(Rect(10, 20, 410, 220));
    }
    void TearDown() override {
        chart.reset();
        FinalizeChartLibrary();
    }

    // The axis over minimum..maximum (fixed) on the chart rectangle.
    TChartAxis& fixed(TChartAxis& axis, double minimum, double maximum) {
        axis.SetAxisRange(minimum, maximum);
        axis.ComputePixelExtent();
        axis.ComputeAutoRange();
        return axis;
    }

    std::unique_ptr<TestChart> chart;
};

} // namespace

// ---- step sequences ----------------------------------------------------------------------------

TEST(AxisSteps, NextLabelStepFollowsOneTwoFive) {
    const struct {
        double x, next;
    } cases[] = {{1, 2}, {2, 5}, {5, 10}, {3.7, 5}, {37, 50}, {0.37, 0.5}, {9.99, 10}, {kInf, 1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NextLabelStep(c.x), c.next) << c.x;
}

TEST(AxisSteps, DateStepsClimbTheTable) {
    EXPECT_DOUBLE_EQ(NextDateStep(1), 2);
    EXPECT_DOUBLE_EQ(NextDateStep(1.5), 2);
    EXPECT_DOUBLE_EQ(NextDateStep(182), 365);
    EXPECT_DOUBLE_EQ(NextDateStep(DateStepTable[0] / 2), 365);
    EXPECT_EQ(DateStepIndex(1), 16);
    EXPECT_EQ(DateStepIndex(365), 26);
    EXPECT_EQ(DateStepIndex(6.0 / 24), 14);
    EXPECT_EQ(DateStepIndex(1.0 / 86400), 2);
    EXPECT_EQ(DateStepIndex(4), kNoDateStep);
}

// ---- label steps -------------------------------------------------------------------------------

TEST_F(AxisScale, LabelStepForCountTable) {
    const struct {
        const char* name;
        double minimum, maximum, increment;
        bool logarithmic, dateTime;
        int maxLabels;
        double step;
    } cases[] = {
        {"0..100, room for 10", 0, 100, 0, false, false, 10, 10},
        {"increment 25 is a minimum", 0, 1000, 25, false, false, 10, 100},
        {"fractions", 0, 1, 0, false, false, 5, 0.2},
        {"negative range", -50, 50, 0, false, false, 4, 50},
        {"logarithmic by powers", 1, 1e6, 0, true, false, 3, 1e6},
        {"no room", 0, 100, 0, false, false, 0, 1e-12},
        {"one day, room for 6: six hours", 0, 1, 0, false, true, 6, 0.25},
        {"ten years, room for 4: four years", 0, 3650, 0, false, true, 4, 4 * 365},
        {"date-time without room", 0, 10, 0, false, true, 0, DateStepTable[0]},
    };
    for (const auto& c : cases) {
        TestChart localChart;
        localChart.dateTime = c.dateTime;
        TChartAxis& axis = *localChart.BottomAxis();
        axis.SetAxisRange(c.minimum, c.maximum);
        axis.SetIncrement(c.increment);
        axis.SetLogarithmic(c.logarithmic);
        axis.ComputeAutoRange();
        axis.RefreshDateTime();
        EXPECT_DOUBLE_EQ(axis.LabelStepForCount(c.maxLabels), c.step) << c.name;
    }
}

TEST_F(AxisScale, LabelStepForSizeCountsLabelsWithTheirSeparation) {
    // 400 pixels over 0..120.
    const struct {
        int separation, labelSize;
        double step;
    } cases[] = {
        {50, 30, 20},        // 400 / (30 + 15): room for 9
        {10, 30, 10},        // 400 / (30 + 3): room for 12
        {0, 30, 120.0 / 14}, // room for 13, and no fitting without separation
        {10, 0, 100},        // unmeasured: one label
    };
    TChartAxis& axis = *chart->BottomAxis();
    fixed(axis, 0, 120);
    for (const auto& c : cases) {
        axis.SetLabelsSeparation(c.separation);
        EXPECT_DOUBLE_EQ(axis.LabelStepForSize(c.labelSize), c.step)
            << c.separation << " " << c.labelSize;
    }
}

TEST_F(AxisScale, AlternatingLabelsHalveTheStep) {
    TChartAxis& axis = *chart->BottomAxis();
    fixed(axis, 0, 100);
    axis.SetIncrement(10);
    axis.SetLabelsSeparation(0); // the increment is the step, whatever the label widths
    EXPECT_EQ(axis.ComputeLabelStep(), 10);
    axis.SetLabelsAlternate(true);
    EXPECT_EQ(axis.ComputeLabelStep(), 5);
    fixed(axis, 1, 1000).SetLogarithmic(true);
    axis.ComputeAutoRange();
    EXPECT_EQ(axis.ComputeLabelStep(), 1) << "a logarithmic step divides by the base";
}

TEST_F(AxisScale, ZeroRangeStepsByOne) {
    TChartAxis& axis = *chart->LeftAxis();
    axis.ComputeAutoRange();
    ASSERT_TRUE(axis.IsRangeZero());
    EXPECT_EQ(axis.LabelStepForCount(10), 1);
}

TEST_F(AxisScale, NonFiniteRangesEndTheStepSearch) {
    const double ranges[][2] = {{0, kInf}, {-kInf, kInf}, {0, kNaN}, {0, 1e300}};
    for (bool dateTime : {false, true}) {
        for (const auto& r : ranges) {
            TestChart localChart;
            localChart.dateTime = dateTime;
            TChartAxis& axis = *localChart.BottomAxis();
            axis.SetAxisRange(r[0], r[1]);
            axis.ComputeAutoRange();
            axis.RefreshDateTime();
            const double step = axis.LabelStepForCount(10);
            EXPECT_TRUE(step > 0 || std::isnan(step)) << r[0] << ".." << r[1];
        }
    }
    // A logarithmic base barely above 1 grows its step too slowly to reach a wide range.
    TChartAxis& axis = *chart->BottomAxis();
    axis.SetAxisRange(1, 1e12);
    axis.SetLogarithmic(true);
    axis.SetLogarithmicBase(1.000001);
    axis.SetIncrement(1e-6);
    axis.ComputeAutoRange();
    EXPECT_GT(axis.LabelStepForCount(10), 0);
}

// The label width never decides the step here: with no separation the increment is taken as
// it is, so rounding sees step 1 over 10^12 steps.
TEST_F(AxisScale, RoundingOutwardBeyondThirtyTwoBitQuotients) {
    chart->smallest = 0.5;
    chart->largest = 1e12 - 0.5;
    TChartAxis& axis = *chart->BottomAxis();
    axis.SetIncrement(1);
    axis.SetLabelsSeparation(0);
    axis.SetMinimumRound(true);
    axis.SetMaximumRound(true);
    axis.ComputePixelExtent();
    axis.ComputeAutoRange();
    EXPECT_EQ(axis.MinimumValue(), 0);
    EXPECT_EQ(axis.MaximumValue(), 1e12);

    chart->smallest = -3e11 + 0.5;
    axis.ComputeAutoRange();
    EXPECT_EQ(axis.MinimumValue(), -3e11);
    EXPECT_EQ(axis.Minimum(), -3e11 + 0.5) << "the property keeps the data's value";
}

TEST_F(AxisScale, RoundingNeedsPixelsAndAutomaticEnds) {
    chart->smallest = 0.5;
    chart->largest = 99.5;
    TChartAxis& axis = *chart->BottomAxis();
    axis.SetIncrement(1);
    axis.SetLabelsSeparation(0);
    axis.SetMaximumRound(true);
    axis.SetMinimumRound(true);
    axis.ComputeAutoRange(); // no pixel extent yet
    EXPECT_EQ(axis.MaximumValue(), 99.5);

    axis.ComputePixelExtent();
    axis.SetAutomaticMinimum(false);
    axis.SetMinimum(0.5);
    axis.ComputeAutoRange();
    EXPECT_EQ(axis.MinimumValue(), 0.5) << "a fixed minimum is not rounded";
    EXPECT_EQ(axis.MaximumValue(), 100);
}

// ---- value <-> pixel ------------------------------------------------------------------------

TEST_F(AxisScale, LinearValueToPixelTable) {
    // Chart rectangle x 10..410, y 20..220; range 0..100.
    const struct {
        const char* name;
        bool horizontal, inverted;
        double value;
        int pixel;
    } cases[] = {
        {"bottom", true, false, 25, 110},
        {"bottom inverted", true, true, 25, 310},
        {"left", false, false, 25, 170},
        {"left inverted", false, true, 25, 70},
        {"bottom start", true, false, 0, 10},
        {"left end", false, false, 100, 20},
        {"half to even down", true, false, 0.625, 12}, // 10 + 2.5
        {"half to even up", true, false, 0.875, 14},   // 10 + 3.5
        {"far right", true, false, 1e20, MaxPixelPos},
        {"far left", true, false, -1e20, -MaxPixelPos},
        {"not a number", true, false, kNaN, 0},
    };
    for (const auto& c : cases) {
        TChartAxis& axis = c.horizontal ? *chart->BottomAxis() : *chart->LeftAxis();
        axis.SetInverted(c.inverted);
        fixed(axis, 0, 100);
        EXPECT_EQ(axis.ValueToPixel(c.value), c.pixel) << c.name;
        EXPECT_EQ(c.horizontal ? axis.ValueToPixelX(c.value) : axis.ValueToPixelY(c.value), c.pixel)
            << c.name;
    }
}

TEST_F(AxisScale, ZeroRangeMapsToTheCentre) {
    for (TChartAxis* axis : {chart->BottomAxis(), chart->LeftAxis()}) {
        axis->ComputePixelExtent();
        axis->ComputeAutoRange(); // no series: 0..0
        ASSERT_TRUE(axis->IsRangeZero());
        EXPECT_EQ(axis->ValueToPixel(-7), axis->CenterPixel());
        EXPECT_EQ(axis->ValueToPixel(1e9), axis->CenterPixel());
        EXPECT_EQ(axis->ValueToPixelLength(5), 0);
    }
    EXPECT_EQ(chart->BottomAxis()->CenterPixel(), 210);
    EXPECT_EQ(chart->LeftAxis()->CenterPixel(), 120);
}

TEST_F(AxisScale, LogarithmicValueToPixelTable) {
    // 1..1000 over 300 pixels: 100 pixels a decade.
    chart->SetPlotRect(Rect(0, 0, 300, 300));
    const struct {
        const char* name;
        bool horizontal, inverted;
        double value;
        int pixel;
    } cases[] = {
        {"bottom", true, false, 10, 100},
        {"bottom inverted", true, true, 10, 200},
        {"left", false, false, 10, 200},
        {"left inverted", false, true, 10, 100},
        {"bottom zero: start", true, false, 0, 0},
        {"bottom negative inverted: end", true, true, -5, 300},
        {"left zero: end", false, false, 0, 300},
        {"left negative inverted: start", false, true, -1, 0},
        // Held to the pixel limit as on a linear scale.
        {"bottom infinite", true, false, kInf, MaxPixelPos},
        {"bottom infinite inverted", true, true, kInf, -MaxPixelPos},
        {"left infinite", false, false, kInf, -MaxPixelPos},
        {"left infinite inverted", false, true, kInf, MaxPixelPos},
    };
    for (const auto& c : cases) {
        TChartAxis& axis = c.horizontal ? *chart->BottomAxis() : *chart->LeftAxis();
        axis.SetInverted(c.inverted);
        fixed(axis, 1, 1000);
        axis.SetLogarithmic(true);
        axis.ComputeAutoRange();
        EXPECT_EQ(axis.ValueToPixel(c.value), c.pixel) << c.name;
    }
    TChartAxis& bottom = *chart->BottomAxis();
    EXPECT_EQ(bottom.ValueToPixelLength(100), 200);
    EXPECT_EQ(bottom.ValueToPixelLength(0), 0);

    // A very narrow logarithmic range puts ordinary values far beyond the limit.
    for (TChartAxis* axis : {chart->BottomAxis(), chart->LeftAxis()}) {
        axis->SetInverted(false);
        fixed(*axis, 1, 1.000001).SetLogarithmic(true);
        axis->ComputeAutoRange();
        const int far = axis->ValueToPixel(1e300);
        EXPECT_EQ(far, axis == chart->BottomAxis() ? MaxPixelPos : -MaxPixelPos);
    }
}

TEST_F(AxisScale, PixelToValueInvertsTheMapping) {
    TChartAxis& bottom = fixed(*chart->BottomAxis(), 0, 100);
    TChartAxis& left = fixed(*chart->LeftAxis(), 0, 100);
    EXPECT_DOUBLE_EQ(bottom.PixelToValue(110), 25);
    EXPECT_DOUBLE_EQ(left.PixelToValue(170), 25);
    left.SetInverted(true);
    EXPECT_DOUBLE_EQ(left.PixelToValue(70), 25);

    chart->SetPlotRect(Rect(0, 0, 300, 300));
    bottom.ComputePixelExtent();
    fixed(bottom, 1, 1000).SetLogarithmic(true);
    bottom.ComputeAutoRange();
    EXPECT_DOUBLE_EQ(bottom.PixelToValue(0), 1);
    EXPECT_DOUBLE_EQ(bottom.PixelToValue(300), 1000);
    EXPECT_NEAR(bottom.PixelToValue(100), 10, 1e-9);

    chart->SetPlotRect(Rect(0, 0, 0, 0));
    bottom.SetLogarithmic(false);
    bottom.ComputePixelExtent();
    EXPECT_EQ(bottom.PixelToValue(5), 0) << "no pixels, no values";
}

TEST_F(AxisScale, DepthAxisCountsFromZero) {
    chart->SetTotalDepth(100);
    TChartDepthAxis& depth = *chart->DepthAxis();
    fixed(depth, 0, 10);
    EXPECT_EQ(depth.PixelStart(), 0);
    EXPECT_EQ(depth.ValueToPixel(2.5), 25);
    EXPECT_EQ(depth.ValueToPixelX(2.5), 25);
    EXPECT_EQ(depth.ValueToPixelY(2.5), 25);
    depth.SetInverted(true);
    EXPECT_EQ(depth.ValueToPixel(2.5), 75);
    EXPECT_TRUE(chart->DepthTopAxis()->Inverted()) << "the depth axes share Inverted";
    chart->DepthTopAxis()->SetInverted(false);
    EXPECT_FALSE(depth.Inverted());
}

TEST_F(AxisScale, OffsetsWidenTheRange) {
    chart->SetPlotRect(Rect(0, 0, 400, 400));
    TChartAxis& bottom = fixed(*chart->BottomAxis(), 0, 100);
    bottom.WidenRangeForOffsets(Rect(40, 0, 40, 0));
    EXPECT_DOUBLE_EQ(bottom.MinimumValue(), -12.5);
    EXPECT_DOUBLE_EQ(bottom.MaximumValue(), 112.5);
    EXPECT_EQ(bottom.PixelStart(), 0);
    EXPECT_EQ(bottom.ValueToPixel(0), 40);
    EXPECT_EQ(bottom.ValueToPixel(100), 360);

    TChartAxis& left = fixed(*chart->LeftAxis(), 0, 100);
    left.WidenRangeForOffsets(Rect(0, 40, 0, 40));
    EXPECT_EQ(left.ValueToPixel(100), 40);
    EXPECT_EQ(left.ValueToPixel(0), 360);
}

TEST_F(AxisScale, PixelExtentFollowsStartAndEndPositions) {
    TChartAxis& bottom = *chart->BottomAxis();
    bottom.SetStartPosition(25);
    bottom.SetEndPosition(75);
    bottom.ComputePixelExtent();
    EXPECT_EQ(bottom.PixelStart(), 110);
    EXPECT_EQ(bottom.PixelEnd(), 310);
    EXPECT_EQ(bottom.PixelSize(), 200);
}

TEST_F(AxisScale, ZPositionAndDepthPixels) {
    chart->SetTotalDepth(50);
    TChartAxis& left = *chart->LeftAxis();
    left.SetZPosition(0);
    EXPECT_EQ(left.ZPosition(), 0.01);
    left.SetZPosition(50);
    EXPECT_EQ(left.AxisDepthPixels(), 25);
    EXPECT_EQ(chart->RightAxis()->AxisDepthPixels(), 50);
    // A depth axis places itself in percent of the chart height (200).
    chart->DepthAxis()->SetZPosition(10);
    EXPECT_EQ(chart->DepthAxis()->AxisDepthPixels(), 20);
}

// ---- fixing and moving the range ----------------------------------------------------------

TEST_F(AxisScale, SetAxisRange) {
    TChartAxis& axis = *chart->LeftAxis();
    axis.SetAxisRange(5, 5);
    EXPECT_EQ(axis.Minimum(), 5);
    EXPECT_EQ(axis.Maximum(), 5 + 1e-10);
    EXPECT_FALSE(axis.Automatic());
    EXPECT_FALSE(axis.AutomaticMinimum());
    EXPECT_FALSE(axis.AutomaticMaximum());

    axis.SetAxisRange(90, -10); // swapped, and far from the old values in both directions
    EXPECT_EQ(axis.Minimum(), -10);
    EXPECT_EQ(axis.Maximum(), 90);
}

TEST_F(AxisScale, ScrollWithAndWithoutLimits) {
    chart->smallest = 0;
    chart->largest = 50;
    TChartAxis& axis = *chart->BottomAxis();
    axis.SetAxisRange(0, 100);

    axis.Scroll(10, true); // the data ends below Maximum already
    EXPECT_EQ(axis.Minimum(), 0);
    axis.Scroll(-10, true); // and starts at Minimum
    EXPECT_EQ(axis.Maximum(), 100);

    axis.SetAxisRange(10, 40);
    axis.Scroll(5, true);
    EXPECT_EQ(axis.Minimum(), 15);
    EXPECT_EQ(axis.Maximum(), 45);
    axis.Scroll(-5, true);
    EXPECT_EQ(axis.Minimum(), 10);

    axis.SetAxisRange(0, 100);
    axis.SetAutomatic(true);
    axis.Scroll(1000, false);
    EXPECT_EQ(axis.Minimum(), 1000);
    EXPECT_EQ(axis.Maximum(), 1100);
    EXPECT_FALSE(axis.Automatic());
    EXPECT_FALSE(axis.AutomaticMaximum());
}

TEST_F(AxisScale, AutomaticFlagsFollowEachOther) {
    TChartAxis& axis = *chart->BottomAxis();
    axis.SetAutomaticMaximum(false);
    EXPECT_FALSE(axis.Automatic());
    axis.SetAutomaticMaximum(true);
    EXPECT_TRUE(axis.Automatic());
    axis.SetAutomaticMinimum(false);
    axis.SetAutomaticMaximum(false);
    axis.SetAutomaticMaximum(true);
    EXPECT_FALSE(axis.Automatic()) << "the minimum is still fixed";
    axis.SetAutomatic(true);
    EXPECT_TRUE(axis.AutomaticMinimum());
    axis.SetAutomatic(false);
    EXPECT_FALSE(axis.AutomaticMinimum());
    EXPECT_FALSE(axis.AutomaticMaximum());
}

// ---- setters' checks -------------------------------------------------------------------------

TEST_F(AxisScale, SettersRaiseAndKeepTheirValue) {
    using Setter = void (*)(TChartAxis&);
    const struct {
        const char* name;
        Setter set;
        const char* message;
    } cases[] = {
        {"increment", [](TChartAxis& a) { a.SetIncrement(-1); }, "Axis increment must be >= 0"},
        {"increment NaN", [](TChartAxis& a) { a.SetIncrement(kNaN); },
         "Axis increment must be >= 0"},
        {"base 1", [](TChartAxis& a) { a.SetLogarithmicBase(1); },
         "Axis Logarithmic Base should be <> 1 and > 0"},
        {"base 0", [](TChartAxis& a) { a.SetLogarithmicBase(0); },
         "Axis Logarithmic Base should be <> 1 and > 0"},
        {"base -2", [](TChartAxis& a) { a.SetLogarithmicBase(-2); },
         "Axis Logarithmic Base should be <> 1 and > 0"},
        {"minimum", [](TChartAxis& a) { a.SetMinimum(101); },
         "Axis Minimum Value must be <= Maximum"},
        {"maximum", [](TChartAxis& a) { a.SetMaximum(-1); },
         "Axis Maximum Value must be >= Minimum"},
        {"separation", [](TChartAxis& a) { a.SetLabelsSeparation(-1); },
         "Labels Separation % must be greater than 0"},
    };
    for (const auto& c : cases) {
        TChartAxis& axis = *chart->BottomAxis();
        axis.SetAxisRange(0, 100);
        try {
            c.set(axis);
            ADD_FAILURE() << c.name << " did not raise";
        } catch (const AxisException& e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
        EXPECT_EQ(axis.Minimum(), 0) << c.name;
        EXPECT_EQ(axis.Maximum(), 100) << c.name;
        EXPECT_EQ(axis.Increment(), 0) << c.name;
        EXPECT_EQ(axis.LogarithmicBase(), 10) << c.name;
        EXPECT_EQ(axis.LabelsSeparation(), 10) << c.name;
    }
    chart->BottomAxis()->SetLabelsSeparation(0); // switches the fitting off, no error
}

TEST_F(AxisScale, LogarithmicRefusals) {
    TChartAxis& axis = *chart->LeftAxis();
    chart->smallest = -5;
    chart->largest = 10;
    try {
        axis.SetLogarithmic(true);
        ADD_FAILURE() << "negative range accepted";
    } catch (const AxisException& e) {
        EXPECT_EQ(e.Message(), "Logarithmic Axis Min and Max values should be >= 0");
    }
    EXPECT_FALSE(axis.Logarithmic());

    chart->smallest = 1;
    chart->dateTime = true;
    try {
        axis.SetLogarithmic(true);
        ADD_FAILURE() << "date-time axis made logarithmic";
    } catch (const AxisException& e) {
        EXPECT_EQ(e.Message(), "DateTime Axis cannot be Logarithmic");
    }
    EXPECT_FALSE(axis.Logarithmic());

    chart->dateTime = false;
    axis.SetLogarithmic(true);
    EXPECT_TRUE(axis.Logarithmic());
}

TEST_F(AxisScale, MinimumAboveMaximumWhileLoading) {
    TChartAxis& axis = *chart->BottomAxis();
    chart->BeginLoading();
    axis.SetMinimum(50); // Maximum is still 0: read in any order
    axis.SetMaximum(80);
    chart->Loaded();
    EXPECT_EQ(axis.Minimum(), 50);
    EXPECT_EQ(axis.Maximum(), 80);
}

TEST_F(AxisScale, AnglesKeepTheirSign) {
    TChartAxis& axis = *chart->BottomAxis();
    axis.SetLabelsAngle(-90);
    EXPECT_EQ(axis.LabelsAngle(), -90);
    axis.SetLabelsAngle(450);
    EXPECT_EQ(axis.LabelsAngle(), 90);
    axis.Title().SetAngle(-450);
    EXPECT_EQ(axis.Title().Angle(), -90);
}

// ---- the panel's axes ---------------------------------------------------------------------

TEST_F(AxisScale, SixAxesInCreationOrder) {
    TChartAxes& axes = chart->AxesList();
    ASSERT_EQ(axes.Count(), 6);
    const std::vector<TChartAxis*> expected = {chart->BottomAxis(), chart->TopAxis(),
                                               chart->LeftAxis(),   chart->RightAxis(),
                                               chart->DepthAxis(),  chart->DepthTopAxis()};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(axes[i], expected[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(chart->CustomAxes().Count(), 0);

    EXPECT_TRUE(chart->BottomAxis()->Horizontal());
    EXPECT_TRUE(chart->TopAxis()->Horizontal());
    EXPECT_TRUE(chart->TopAxis()->OtherSide());
    EXPECT_EQ(chart->TopAxis()->ZPosition(), 100);
    EXPECT_EQ(chart->TopAxis()->Grid().ZPosition(), 100);
    EXPECT_EQ(chart->TopAxis()->Grid().DefaultZPosition(), 100);
    EXPECT_FALSE(chart->LeftAxis()->Horizontal());
    EXPECT_EQ(chart->LeftAxis()->Title().Angle(), 90);
    EXPECT_EQ(chart->RightAxis()->Title().Angle(), 270);
    EXPECT_TRUE(chart->RightAxis()->OtherSide());
    EXPECT_EQ(chart->BottomAxis()->ZPosition(), 0.01);
    for (TChartAxis* depth : {static_cast<TChartAxis*>(chart->DepthAxis()),
                              static_cast<TChartAxis*>(chart->DepthTopAxis())}) {
        EXPECT_TRUE(depth->IsDepthAxis());
        EXPECT_FALSE(depth->Visible());
    }
    EXPECT_TRUE(chart->DepthAxis()->OtherSide());
    EXPECT_FALSE(chart->DepthTopAxis()->OtherSide());
    EXPECT_TRUE(chart->BottomAxis()->Title().Transparent());
}

TEST_F(AxisScale, CustomAxesJoinAndLeaveTheList) {
    TChartAxis* custom = chart->CustomAxes().Add();
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->ParentChart(), chart.get());
    ASSERT_EQ(chart->AxesList().Count(), 7);
    EXPECT_EQ(chart->AxesList()[6], custom);

    const TPropInfo* horizontal = TChartAxis::StaticClass().Properties().Find("Horizontal");
    ASSERT_NE(horizontal, nullptr);
    EXPECT_TRUE(IsStoredProp(*custom, *horizontal));
    EXPECT_FALSE(IsStoredProp(*chart->BottomAxis(), *horizontal));

    chart->CustomAxes().Delete(0);
    EXPECT_EQ(chart->AxesList().Count(), 6);
    EXPECT_EQ(chart->AxesList().IndexOf(custom), -1);
}

TEST_F(AxisScale, StoredRulesOfTheScale) {
    const TPropTable& props = TChartAxis::StaticClass().Properties();
    auto stored = [&](TChartAxis& axis, const char* name) {
        return IsStoredProp(axis, *props.Find(name));
    };
    TChartAxis& bottom = *chart->BottomAxis();
    EXPECT_FALSE(stored(bottom, "ZPosition"));
    EXPECT_FALSE(stored(*chart->TopAxis(), "ZPosition"));
    bottom.SetZPosition(30);
    EXPECT_TRUE(stored(bottom, "ZPosition"));
    chart->TopAxis()->SetZPosition(30);
    EXPECT_TRUE(stored(*chart->TopAxis(), "ZPosition"));
    chart->DepthAxis()->SetZPosition(30);
    EXPECT_FALSE(stored(*chart->DepthAxis(), "ZPosition"));

    EXPECT_FALSE(stored(bottom, "Maximum"));
    bottom.SetAutomaticMaximum(false);
    EXPECT_TRUE(stored(bottom, "Maximum"));
    EXPECT_FALSE(stored(bottom, "Minimum"));

    EXPECT_FALSE(stored(bottom, "LogarithmicBase"));
    EXPECT_FALSE(stored(bottom, "AxisValuesFormat"));
    bottom.SetAxisValuesFormat("0.00");
    EXPECT_TRUE(stored(bottom, "AxisValuesFormat"));
    EXPECT_FALSE(stored(bottom, "EndPosition"));
    bottom.SetEndPosition(90);
    EXPECT_TRUE(stored(bottom, "EndPosition"));
}

TEST_F(AxisScale, OneCustomLabelTurnsAutoOff) {
    TAxisItems& items = chart->LeftAxis()->Items();
    EXPECT_TRUE(items.Auto());
    items.AddDrawnLabel(1, "drawn");
    EXPECT_TRUE(items.Auto()) << "labels the axis records as it draws keep the list automatic";
    items.ClearDrawnLabels();

    TAxisItem& item = items.Add(42, "answer");
    EXPECT_FALSE(items.Auto());
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(&items[0], &item);
    EXPECT_EQ(item.Value(), 42);
    EXPECT_EQ(item.Text(), "answer");
    EXPECT_TRUE(item.Transparent());
    EXPECT_THROW(items.Items(1), EListError);

    TAxisItems& other = chart->RightAxis()->Items();
    other.Assign(items);
    EXPECT_FALSE(other.Auto());
    ASSERT_EQ(other.Count(), 1);
    EXPECT_EQ(other[0].Text(), "answer");
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(other.Count(), 1);
}

// Copying takes the source's kind of list: an automatic one brings none of the labels it last
// drew (they would stay as fixed custom labels), a custom one brings its labels, even none.
TEST_F(AxisScale, CopiedLabelListsKeepTheirSourcesKind) {
    struct Case {
        bool sourceAuto;
        int sourceLabels;
        bool targetAuto;
    };
    const Case cases[] = {{true, 3, true},  {true, 3, false}, {true, 0, false},
                          {false, 2, true}, {false, 0, true}, {false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "auto " << c.sourceAuto << " labels " << c.sourceLabels
                                        << " into auto " << c.targetAuto);
        TChartAxis source(*chart), target(*chart);
        TAxisItems& from = source.Items();
        for (int i = 0; i < c.sourceLabels; ++i)
            c.sourceAuto ? from.AddDrawnLabel(i, "drawn") : from.Add(i, "custom");
        if (!c.sourceAuto && c.sourceLabels == 0) {
            from.Add(0); // custom, then emptied: an axis without labels
            from.Clear();
        }
        if (!c.targetAuto) target.Items().Add(99, "old");
        ASSERT_EQ(from.Auto(), c.sourceAuto);

        target.Items().Assign(from);
        EXPECT_EQ(target.Items().Auto(), c.sourceAuto);
        EXPECT_EQ(target.Items().Count(), c.sourceAuto ? 0 : c.sourceLabels);
        // The whole axis copies its list the same way.
        TChartAxis copy(*chart);
        copy.Assign(&source);
        EXPECT_EQ(copy.Items().Auto(), c.sourceAuto);
        EXPECT_EQ(copy.Items().Count(), c.sourceAuto ? 0 : c.sourceLabels);
    }
}

TEST_F(AxisScale, Chart3DPercentRange) {
    chart->SetChart3DPercent(100);
    try {
        chart->SetChart3DPercent(0);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "3D effect percent must be between 1 and 100");
    }
    EXPECT_EQ(chart->Chart3DPercent(), 100);
}
