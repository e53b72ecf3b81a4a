// Calculation functions: results over the whole source, by periods of points or of X range, the
// walks that must end, several sources at once, the period settings, and the function as a
// streamed child of its series.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_function.h"
#include "chart/engine/vex_series_sources.h"
#include "platform/core/properties.h"

namespace {

// Sums the mandatory values of a period, or of one index across the sources.
class TSumFunction : public TVexFunction {
    LUMETRA_CLASS(TSumFunction, TVexFunction)
public:
    explicit TSumFunction(TComponent* owner = nullptr) : TVexFunction(owner) {}
    ~TSumFunction() override {
        if (freed) *freed = true;
    }
    double Calculate(TChartSeries& source, int first, int last) override {
        if (first < 0) {
            first = 0;
            last = source.Count() - 1;
        }
        double total = 0;
        for (int i = first; i <= last; ++i)
            total += source.MandatoryValueAt(i);
        return total;
    }
    double CalculateFromSources(const std::vector<TChartSeries*>& sources, int index) override {
        double total = 0;
        for (TChartSeries* source : sources)
            if (index < source->Count()) total += source->MandatoryValueAt(index);
        return total;
    }
    bool* freed = nullptr;
};

// A series that, like lines and areas, cannot show a single point alone.
class TLineLikeSeries : public TTestSeries {
public:
    explicit TLineLikeSeries(TComponent* owner) : TTestSeries(owner) {
        setSinglePointAllowed(false);
    }
};

class Functions : public testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = new TCustomAxisPanel(owner.get());
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    TTestSeries& source(const std::vector<std::pair<double, double>>& points) {
        auto* series = new TTestSeries(owner.get());
        chart->AddSeries(series);
        for (const auto& [x, y] : points)
            series->AddXY(x, y);
        return *series;
    }

    // The points (i, 1) for i = 0 .. count - 1.
    TTestSeries& ones(int count) {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < count; ++i)
            points.emplace_back(i, 1);
        return source(points);
    }

    // A series on the chart reading from source through a new sum function with the settings.
    template <class S = TTestSeries>
    S& result(TChartSeries& from, double period, TFunctionPeriodStyle style = psNumPoints,
              TFunctionPeriodAlign align = paCenter) {
        auto* series = new S(owner.get());
        chart->AddSeries(series);
        series->SetDataSource(&from);
        auto* function = new TSumFunction(owner.get());
        function->SetPeriod(period);
        function->SetPeriodStyle(style);
        function->SetPeriodAlign(align);
        series->SetFunction(function);
        return *series;
    }

    using Points = std::vector<std::pair<double, double>>;
    static Points points(const TChartSeries& series) {
        Points result;
        for (int i = 0; i < series.Count(); ++i)
            result.emplace_back(series.XValues().ValueAt(i), series.YValues().ValueAt(i));
        return result;
    }

    std::unique_ptr<TComponent> owner;
    TCustomAxisPanel* chart = nullptr;
};

} // namespace

// ---- computing ---------------------------------------------------------------------------------

TEST_F(Functions, PeriodsOfPointsPlaceTheirResults) {
    TTestSeries& from = ones(10);
    // Point 9 alone is no full period of 3.
    EXPECT_EQ(points(result(from, 3, psNumPoints, paFirst)), (Points{{0, 3}, {3, 3}, {6, 3}}));
    EXPECT_EQ(points(result(from, 3, psNumPoints, paLast)), (Points{{2, 3}, {5, 3}, {8, 3}}));
    EXPECT_EQ(points(result(from, 5)), (Points{{2, 5}, {7, 5}}));
}

TEST_F(Functions, TheWholeSourceGivesOneOrTwoPoints) {
    TTestSeries& from = source({{2, 1}, {4, 2}, {10, 3}});
    // A line spans the source with the result.
    EXPECT_EQ(points(result<TLineLikeSeries>(from, 0)), (Points{{2, 6}, {10, 6}}));
    // Other series show it once, in the middle.
    EXPECT_EQ(points(result(from, 0)), (Points{{6, 6}}));
}

TEST_F(Functions, RangePeriodsCoverEmptyStretchesWithZero) {
    TTestSeries& from = source({{0, 1}, {1, 2}, {25, 3}, {26, 4}});
    // [0, 10) holds two points, [10, 20) none, [20, 30) two; each result in its middle.
    const Points got = points(result(from, 10, psRange));
    ASSERT_EQ(got.size(), 3u);
    const double middle = (10 - 10 * 0.001) / 2;
    const Points expected{{middle, 3}, {10 + middle, 0}, {20 + middle, 7}};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].first, expected[i].first) << i;
        EXPECT_EQ(got[i].second, expected[i].second) << i;
    }
    EXPECT_EQ(points(result(from, 10, psRange, paFirst)), (Points{{0, 3}, {10, 0}, {20, 7}}));
}

TEST_F(Functions, EveryWalkEnds) {
    // A period that rounds to no points counts as one point.
    EXPECT_EQ(points(result(ones(3), 0.3, psNumPoints, paFirst)), (Points{{0, 1}, {1, 1}, {2, 1}}));
    // A partial last period, and a period longer than the source.
    EXPECT_EQ(points(result(ones(10), 4, psNumPoints, paFirst)), (Points{{0, 4}, {4, 4}}));
    EXPECT_TRUE(points(result(ones(3), 1e12)).empty());
    // A range too small to move on from a large position.
    EXPECT_TRUE(points(result(source({{1e9, 1}, {1e9 + 1, 2}}), 1e-9, psRange)).empty());
    // A position that is no number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TTestSeries& broken = source({});
    broken.XValues().SetOrder(loNone);
    broken.AddXY(0, 1);
    broken.AddXY(nan, 2);
    EXPECT_EQ(points(result(broken, 1, psRange, paFirst)), (Points{{0, 1}}));
}

TEST_F(Functions, SeveralSourcesGiveOneResultPerIndexOfTheLongest) {
    TTestSeries& shorter = source({{0, 1}, {1, 2}});
    TTestSeries& longer = source({});
    longer.AddXY(5, 10, "a");
    longer.AddXY(6, 20, "b");
    longer.AddXY(7, 30, "c");
    TTestSeries& sum = result(shorter, 0);
    sum.DataSources().Add(&longer);
    sum.FunctionObject()->Recalculate();
    EXPECT_EQ(points(sum), (Points{{5, 11}, {6, 22}, {7, 30}}));
    EXPECT_EQ(sum.LabelAt(2), "c");

    // Following a change of either source.
    shorter.YValues().SetValueAt(0, 100);
    EXPECT_EQ(points(sum), (Points{{5, 110}, {6, 22}, {7, 30}}));
}

TEST_F(Functions, AHorizontalSourceGivesHorizontalPoints) {
    class THorizontal : public TTestSeries {
    public:
        explicit THorizontal(TComponent* owner) : TTestSeries(owner) { MakeHorizontal(); }
    };
    auto* from = new THorizontal(owner.get());
    chart->AddSeries(from);
    from->AddXY(1, 0);
    from->AddXY(2, 1);
    from->AddXY(3, 2);
    from->AddXY(4, 3);
    // Periods over the positions (Y), results as X.
    EXPECT_EQ(points(result(*from, 2, psNumPoints, paFirst)), (Points{{3, 0}, {7, 2}}));
}

TEST_F(Functions, AFunctionWithoutSourcesIsRunByTheChartsRefill) {
    // Makes its points from nothing but its period.
    class TCountingFunction : public TVexFunction {
    public:
        explicit TCountingFunction(TComponent* owner) : TVexFunction(owner) {
            setNoSourceRequired(true);
        }
        void AddPoints(TChartSeries* source) override {
            if (source) return;
            for (int i = 0; i < Period(); ++i)
                AddFunctionPoint(true, i, 10 * i);
        }
    };
    auto* series = new TTestSeries(owner.get());
    chart->AddSeries(series);
    auto* function = new TCountingFunction(owner.get());
    function->SetPeriod(2);
    series->SetFunction(function);
    EXPECT_EQ(points(*series), (Points{{0, 0}, {1, 10}}));
    // Each refill starts afresh.
    function->SetPeriod(3);
    EXPECT_EQ(points(*series), (Points{{0, 0}, {1, 10}, {2, 20}}));
}

// ---- settings ----------------------------------------------------------------------------------

TEST_F(Functions, PeriodSettingsRecalculateAndANegativePeriodIsRefused) {
    TTestSeries& from = ones(6);
    TTestSeries& sum = result(from, 2, psNumPoints, paFirst);
    auto* function = static_cast<TSumFunction*>(sum.FunctionObject());
    function->SetPeriod(3);
    EXPECT_EQ(points(sum), (Points{{0, 3}, {3, 3}}));
    function->SetPeriodAlign(paLast);
    EXPECT_EQ(points(sum), (Points{{2, 3}, {5, 3}}));
    function->SetPeriodStyle(psRange);
    EXPECT_EQ(points(sum), (Points{{3 - 3 * 0.001, 3}, {6 - 3 * 0.001, 3}}));

    try {
        function->SetPeriod(-1);
        ADD_FAILURE() << "a negative period was taken";
    } catch (const ChartException& e) {
        EXPECT_STREQ(e.what(), "Function Period should be >= 0");
    }
    EXPECT_EQ(function->Period(), 3);
    EXPECT_THROW(function->SetPeriod(std::numeric_limits<double>::quiet_NaN()), ChartException);
    EXPECT_EQ(function->Period(), 3);

    TSumFunction copy;
    copy.Assign(function);
    EXPECT_EQ(copy.Period(), 3);
    EXPECT_EQ(copy.PeriodStyle(), psRange);
    EXPECT_EQ(copy.PeriodAlign(), paLast);
}

TEST_F(Functions, DefaultsPublishedPropertiesAndRegistration) {
    TSumFunction function;
    EXPECT_EQ(function.Period(), 0);
    EXPECT_EQ(function.PeriodStyle(), psNumPoints);
    EXPECT_EQ(function.PeriodAlign(), paCenter);
    EXPECT_TRUE(function.CanUsePeriod());
    EXPECT_EQ(function.EditorClassName(), "TVexFunctionEditor");

    const TPropTable& table = TSumFunction::StaticClass().Properties();
    ASSERT_NE(table.Find("Period"), nullptr);
    EXPECT_TRUE(table.Find("Period")->IsStored(function));
    ASSERT_NE(table.Find("PeriodStyle"), nullptr);
    EXPECT_EQ(table.Find("PeriodStyle")->PropType().Name(), "TFunctionPeriodStyle");
    EXPECT_EQ(table.Find("PeriodStyle")->DefaultValue(), psNumPoints);
    ASSERT_NE(table.Find("PeriodAlign"), nullptr);
    EXPECT_EQ(table.Find("PeriodAlign")->PropType().Name(), "TFunctionPeriodAlign");
    EXPECT_EQ(table.Find("PeriodAlign")->DefaultValue(), paCenter);

    EXPECT_EQ(GetClass("TVexFunction"), &TVexFunction::StaticClass());
    EXPECT_TRUE(IsChartClassGroupMember(TSumFunction::StaticClass()));
}

// ---- the function and its series ---------------------------------------------------------------

TEST_F(Functions, TheSeriesStreamsItsFunctionAsItsChild) {
    TTestSeries& from = ones(4);
    TTestSeries& first = result(from, 2);
    TTestSeries& second = result(from, 0);
    auto* function = static_cast<TSumFunction*>(first.FunctionObject());
    bool freed = false;
    static_cast<TSumFunction*>(second.FunctionObject())->freed = &freed;

    EXPECT_TRUE(function->HasParent());
    EXPECT_EQ(function->GetParentComponent(), &first);
    std::vector<TComponent*> children;
    first.GetChildren([&](TComponent* child) { children.push_back(child); }, owner.get());
    EXPECT_EQ(children, (std::vector<TComponent*>{function}));

    // Another series adopts it: its own function goes, the first one lets go.
    function->SetParentComponent(&second);
    EXPECT_TRUE(freed);
    EXPECT_EQ(second.FunctionObject(), function);
    EXPECT_EQ(first.FunctionObject(), nullptr);
    EXPECT_EQ(function->ParentSeries(), &second);
    EXPECT_EQ(points(second), (Points{{0.5, 2}, {2.5, 2}}));
    children.clear();
    first.GetChildren([&](TComponent* child) { children.push_back(child); }, owner.get());
    EXPECT_TRUE(children.empty());
}

TEST_F(Functions, EitherSideGoingLeavesNoReference) {
    TTestSeries& from = ones(2);
    TTestSeries& sum = result(from, 0);
    delete sum.FunctionObject();
    EXPECT_EQ(sum.FunctionObject(), nullptr);

    // The series frees its function, whoever owns it.
    bool freed = false;
    auto* function = new TSumFunction(owner.get());
    function->freed = &freed;
    sum.SetFunction(function);
    EXPECT_FALSE(sum.ManualData());
    delete &sum;
    EXPECT_TRUE(freed);

    // Setting none frees it too, and the series reads its source plainly again.
    TTestSeries& plain = result(from, 0);
    freed = false;
    static_cast<TSumFunction*>(plain.FunctionObject())->freed = &freed;
    plain.SetFunction(nullptr);
    EXPECT_TRUE(freed);
    EXPECT_EQ(points(plain), (Points{{0, 1}, {1, 1}}));
}
