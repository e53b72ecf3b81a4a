// The series value helpers: which helper a series gets, the column captions, and one row of
// texts turned into one point per series type, with the conversions that fail and those that
// fall back.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_arrow.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_bubble.h"
#include "chart/engine/vex_series_fastline.h"
#include "chart/engine/vex_series_gantt.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/engine/vex_series_shape.h"
#include "chart/report/pgw_series_helpers.h"
#include "platform/core/date_time.h"
#include "platform/core/exception.h"
#include "platform/graphics/color.h"

namespace {

class SeriesHelpers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeChartLibrary(); }
    static void TearDownTestSuite() { FinalizeChartLibrary(); }
    void SetUp() override {
        owner = std::make_unique<TComponent>(nullptr);
        chart = new TChart(owner.get());
    }
    template <class S> S& add() {
        auto* series = new S(owner.get());
        chart->AddSeries(series);
        return *series;
    }
    static void row(TChartSeries& series, const std::string& v1, const std::string& v2,
                    const std::string& v3 = {}, const std::string& v4 = {},
                    const std::string& v5 = {}, const std::string& v6 = {},
                    TpgwSeriesXType xType = xtText) {
        CreateSeriesHelper(series)->AddValues(series, v1, v2, v3, v4, v5, v6, xType);
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
};

// A descendant of a table class: it gets the standard helper.
class TMyPieSeries : public TPieSeries {
    LUMETRA_CLASS(TMyPieSeries, TPieSeries)
public:
    explicit TMyPieSeries(TComponent* owner = nullptr) : TPieSeries(owner) {}
};

TEST_F(SeriesHelpers, EachClassGetsItsHelperAndCaptions) {
    struct Case {
        TChartSeries* series;
        const char* captions;
    };
    const Case cases[] = {
        {&add<TLineSeries>(), "Label;Y;X (optional);Color (optional)"},
        {&add<TAreaSeries>(), "Label;Y;X (optional);Color (optional)"},
        {&add<TPointSeries>(), "Label;Y;X (optional);Color (optional)"},
        {&add<TBarSeries>(), "Label;Y;X (optional);Color (optional)"},
        {&add<THorizBarSeries>(), "Label;Y;X (optional);Color (optional)"},
        {&add<TPieSeries>(), "Label;Pie;Color (optional)"},
        {&add<TGanttSeries>(), "Label;Start;End;Y;Next task"},
        {&add<TFastLineSeries>(), "Label;Y;X (optional);Color (optional)"},
        {&add<TArrowSeries>(), "Label;X0;Y0;X1;Y1;Color (optional)"},
        {&add<TBubbleSeries>(), "Label;X;Y;Radius;Color (optional)"},
        {&add<TChartShape>(), "Label;Y;X (optional);Color (optional)"},
        {&add<THorizLineSeries>(), "Label;Y;X (optional);Color (optional)"},
        {&add<TMyPieSeries>(), "Label;Y;X (optional);Color (optional)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series->ClassName());
        EXPECT_EQ(CreateSeriesHelper(*c.series)->GetParamNames(), c.captions);
    }
}

TEST_F(SeriesHelpers, SeriesClassTableHasElevenRows) {
    EXPECT_EQ(ChartSeriesClass(csLine), &TLineSeries::StaticClass());
    EXPECT_EQ(ChartSeriesClass(csPie), &TPieSeries::StaticClass());
    EXPECT_EQ(ChartSeriesClass(csGantt), &TGanttSeries::StaticClass());
    EXPECT_EQ(ChartSeriesClass(csChartShape), &TChartShape::StaticClass());
    for (int ordinal : {csHorizArea + 0, csBar3D + 0, -1, 44, 255})
        EXPECT_EQ(ChartSeriesClass(ordinal), nullptr) << ordinal;
    EXPECT_STREQ(ChartSeriesName(csBar3D), "csBar3D");
    EXPECT_STREQ(ChartSeriesName(44), "");
}

TEST_F(SeriesHelpers, StandardRows) {
    struct Case {
        const char* label;
        const char* y;
        const char* x;
        const char* color;
        TpgwSeriesXType xType;
        double wantX, wantY;
        TColor wantColor; // clDefault: the series colour
    };
    const Case cases[] = {
        {"a", "5", "", "clRed", xtText, 0, 5, clRed},
        {"a", "abc", "", "", xtText, 0, 0, clDefault},           // a bad Y reads as 0
        {"12", "1", "", "", xtNumber, 12, 1, clDefault},         // no X: the label is the X
        {"a", " 2,5 ", "7.5", "255", xtNumber, 7.5, 2.5, clRed}, // comma decimal, numeric colour
        {"a", "1", "", "noColour", xtText, 0, 1, clDefault},     // a bad colour raises nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + "/" + c.y + "/" + c.color);
        auto& line = add<TLineSeries>();
        row(line, c.label, c.y, c.x, c.color, {}, {}, c.xType);
        ASSERT_EQ(line.Count(), 1);
        EXPECT_EQ(line.LabelAt(0), c.label);
        EXPECT_DOUBLE_EQ(line.XValueAt(0), c.wantX);
        EXPECT_DOUBLE_EQ(line.YValueAt(0), c.wantY);
        EXPECT_EQ(line.ValueColor(0), c.wantColor == clDefault ? line.SeriesColor() : c.wantColor);
    }
}

TEST_F(SeriesHelpers, DatesWhereTheListsHoldDates) {
    auto& line = add<TLineSeries>();
    line.YValues().SetDateTime(true);
    const std::string day = DateTimeToStr(EncodeDate(2024, 3, 1));
    row(line, "a", day, day, {}, {}, {}, xtDate);
    ASSERT_EQ(line.Count(), 1);
    EXPECT_DOUBLE_EQ(line.XValueAt(0), EncodeDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(line.YValueAt(0), EncodeDate(2024, 3, 1));
    EXPECT_THROW(row(line, "b", day, "not a date", {}, {}, {}, xtDate), EConvertError);
    EXPECT_EQ(line.Count(), 1);
}

TEST_F(SeriesHelpers, PieValueMustBeANumber) {
    auto& pie = add<TPieSeries>();
    row(pie, "a", "3", "clBlue");
    EXPECT_THROW(row(pie, "b", "abc"), EConvertError);
    ASSERT_EQ(pie.Count(), 1);
    EXPECT_DOUBLE_EQ(pie.YValueAt(0), 3);
    EXPECT_EQ(pie.ValueColor(0), clBlue);
}

TEST_F(SeriesHelpers, GanttBarsAndNextTasks) {
    auto& gantt = add<TGanttSeries>();
    auto indexOf = [&](const std::string& label) {
        for (int i = 0; i < gantt.Count(); ++i)
            if (gantt.LabelAt(i) == label) return i;
        return -1;
    };
    // Starts and ends are dates unless the lists say otherwise.
    const std::string day = DateTimeToStr(EncodeDate(2024, 3, 1));
    row(gantt, "d", day, day, "0", "");
    EXPECT_DOUBLE_EQ(gantt.StartValues().ValueAt(0), EncodeDate(2024, 3, 1));
    gantt.Clear();
    gantt.StartValues().SetDateTime(false);
    gantt.EndValues().SetDateTime(false);

    row(gantt, "t0", "4", "6", "0", "1");
    row(gantt, "t1", "6", "8", "0", "");
    ASSERT_EQ(gantt.Count(), 2);
    EXPECT_DOUBLE_EQ(gantt.StartValues().ValueAt(0), 4);
    EXPECT_DOUBLE_EQ(gantt.EndValues().ValueAt(0), 6);
    EXPECT_DOUBLE_EQ(gantt.NextTask().ValueAt(0), 1);
    EXPECT_DOUBLE_EQ(gantt.NextTask().ValueAt(1), -1);
    // Bars are kept in start order: the new bar is not the last one, and its next task goes
    // to the index the series gave it.
    row(gantt, "t2", "1", "2", "1", "3");
    ASSERT_EQ(indexOf("t2"), 0);
    EXPECT_DOUBLE_EQ(gantt.NextTask().ValueAt(0), 3);
    EXPECT_DOUBLE_EQ(gantt.NextTask().ValueAt(2), -1);

    // A bad next task adds no bar; a refused bar changes no other bar's next task.
    EXPECT_THROW(row(gantt, "t3", "1", "2", "1", "x"), EConvertError);
    EXPECT_EQ(gantt.Count(), 3);
    gantt.OnBeforeAdd = [](TChartSeries*) { return false; };
    row(gantt, "t4", "9", "10", "1", "0");
    EXPECT_EQ(gantt.Count(), 3);
    EXPECT_DOUBLE_EQ(gantt.NextTask().ValueAt(2), -1);
}

TEST_F(SeriesHelpers, ArrowAndBubblePoints) {
    auto& arrow = add<TArrowSeries>();
    row(arrow, "a", "1", "2", "3", "4", "clLime");
    ASSERT_EQ(arrow.Count(), 1);
    EXPECT_DOUBLE_EQ(arrow.XValueAt(0), 1);
    EXPECT_DOUBLE_EQ(arrow.YValueAt(0), 2);
    EXPECT_DOUBLE_EQ(arrow.EndXValues().ValueAt(0), 3);
    EXPECT_DOUBLE_EQ(arrow.EndYValues().ValueAt(0), 4);
    EXPECT_EQ(arrow.ValueColor(0), clLime);
    EXPECT_THROW(row(arrow, "b", "1", "2", "3", ""), EConvertError);
    EXPECT_EQ(arrow.Count(), 1);

    auto& bubble = add<TBubbleSeries>();
    row(bubble, "b", "1", "10", "5", "");
    ASSERT_EQ(bubble.Count(), 1);
    EXPECT_DOUBLE_EQ(bubble.YValueAt(0), 10);
    EXPECT_DOUBLE_EQ(bubble.RadiusValues().ValueAt(0), 5);
    EXPECT_THROW(row(bubble, "c", "1", "10", "r"), EConvertError);
    EXPECT_EQ(bubble.Count(), 1);
}

} // namespace
