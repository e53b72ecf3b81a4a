// Series data sources: validation and loops, linked series following their source, detaching
// and destruction, copying a series, and sample values.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_messages.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_function.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_sources.h"
#include "platform/core/date_time.h"

namespace {

// A series type that reads any component, as a data adapter would.
class TAnySourceSeries : public TTestSeries {
    LUMETRA_CLASS(TAnySourceSeries, TTestSeries)
public:
    explicit TAnySourceSeries(TComponent* owner = nullptr) : TTestSeries(owner) {}
    bool AcceptsSource(TComponent* source) const override { return source && source != this; }
};

// Sums the mandatory values of a period.
class TTotalFunction : public TVexFunction {
    LUMETRA_CLASS(TTotalFunction, TVexFunction)
public:
    explicit TTotalFunction(TComponent* owner = nullptr) : TVexFunction(owner) {}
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
};

class SeriesSources : public testing::Test {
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

    // A series of the owner on the chart, named when a name is given, with points (i, ys[i]).
    template <class S = TTestSeries>
    S& add(const std::string& name = {}, const std::vector<double>& ys = {}) {
        auto* series = new S(owner.get());
        if (!name.empty()) series->SetName(name);
        chart->AddSeries(series);
        for (double y : ys)
            series->Add(y);
        return *series;
    }

    static std::vector<double> values(const TChartValueList& list) {
        return {list.Values().begin(), list.Values().end()};
    }

    static std::string failure(const std::function<void()>& action) {
        try {
            action();
        } catch (const ChartException& e) {
            return e.what();
        }
        return "(none)";
    }

    std::unique_ptr<TComponent> owner;
    TCustomAxisPanel* chart = nullptr;
};

} // namespace

// ---- validation and loops -----------------------------------------------------------------------

TEST_F(SeriesSources, InvalidSourcesAreRefusedAndChangeNothing) {
    TTestSeries& named = add("Sales");
    TTestSeries& unnamed = add();
    TComponent other(owner.get());
    TTestSeries loose;
    TTestSeries looseSource;

    EXPECT_EQ(failure([&] { named.SetDataSource(&named); }), "No valid DataSource: Sales");
    EXPECT_EQ(failure([&] { unnamed.SetDataSource(&unnamed); }),
              "No valid DataSource: TTestSeries");
    // Only series are sources of the base series.
    EXPECT_EQ(failure([&] { named.SetDataSource(&other); }), "No valid DataSource: TComponent");
    EXPECT_EQ(failure([&] { loose.SetDataSource(&loose); }),
              "No ParentChart to validate DataSource");
    EXPECT_EQ(named.DataSource(), nullptr);
    EXPECT_EQ(unnamed.DataSources().Count(), 0);
    EXPECT_EQ(loose.DataSources().Count(), 0);

    // A source already in the list is not added twice.
    loose.SetDataSource(&looseSource);
    EXPECT_EQ(loose.AttachDataSource(&looseSource, false), -1);
    EXPECT_EQ(loose.DataSources().Count(), 1);
    EXPECT_EQ(looseSource.LinkedSeries().Count(), 1);
}

TEST_F(SeriesSources, CircularChainsAreRefusedThroughEverySource) {
    const std::string circular = "Circular Series dependences are not allowed";
    TTestSeries& a = add("A");
    TTestSeries& b = add("B");
    TTestSeries& c = add("C");
    TTestSeries& x = add("X");

    b.SetDataSource(&a);
    EXPECT_EQ(failure([&] { a.SetDataSource(&b); }), circular);
    EXPECT_EQ(a.DataSource(), nullptr);

    // The loop runs through the second source of the series read from.
    TTestSeries& d = add("D");
    TTestSeries& e = add("E");
    d.DataSources().Add(&x);
    d.DataSources().Add(&e);
    EXPECT_EQ(failure([&] { e.SetDataSource(&d); }), circular);
    EXPECT_EQ(e.DataSources().Count(), 0);

    // Longer chains, also behind a second source.
    c.SetDataSource(&b);
    EXPECT_EQ(failure([&] { a.DataSources().Add(&c); }), circular);
    e.SetDataSource(&a);
    EXPECT_EQ(failure([&] { a.DataSources().Add(&d); }), circular);
    EXPECT_EQ(a.DataSources().Count(), 0);

    // Without a chart, too.
    TTestSeries p;
    TTestSeries q;
    q.SetDataSource(&p);
    EXPECT_EQ(failure([&] { p.SetDataSource(&q); }), circular);
    // Unchecked appending still never makes a series read from itself.
    EXPECT_EQ(p.AppendDataSource(&p), -1);
}

TEST_F(SeriesSources, ALoopMadeWithoutChecksStillEnds) {
    // AppendDataSource does not validate: a loop it makes must not recurse without end.
    TTestSeries& a = add("A");
    TTestSeries& b = add("B");
    b.AppendDataSource(&a);
    a.AppendDataSource(&b);
    a.Add(5);
    a.Delete(0);
    a.Clear();
    EXPECT_EQ(b.Count(), 0);
}

// ---- linked series ------------------------------------------------------------------------------

TEST_F(SeriesSources, LinkedSeriesFollowAddsDeletesAndClears) {
    TTestSeries& source = add("Source", {10, 20});
    source.SetPointColor(1, clRed);
    TTestSeries& linked = add("Linked");
    linked.SetDataSource(&source);
    // Attaching refills at once.
    EXPECT_EQ(values(linked.YValues()), (std::vector<double>{10, 20}));
    EXPECT_EQ(linked.StoredPointColor(1), clRed);
    EXPECT_FALSE(linked.ManualData());

    source.AddXY(0.5, 15, "half");
    EXPECT_EQ(values(linked.XValues()), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(values(linked.YValues()), (std::vector<double>{10, 15, 20}));
    EXPECT_EQ(linked.LabelAt(1), "half");
    // Colours and labels stay parallel to the points.
    ASSERT_EQ(linked.Colors().size(), 3u);
    EXPECT_EQ(linked.StoredPointColor(2), clRed);

    source.Delete(0);
    EXPECT_EQ(values(linked.YValues()), (std::vector<double>{15, 20}));
    EXPECT_EQ(linked.LabelAt(0), "half");

    source.Clear();
    EXPECT_EQ(linked.Count(), 0);
}

TEST_F(SeriesSources, AHorizontalReaderExchangesXAndY) {
    class THorizontal : public TTestSeries {
    public:
        explicit THorizontal(TComponent* owner) : TTestSeries(owner) { MakeHorizontal(); }
    };
    TTestSeries& source = add("Source");
    source.AddXY(3, 30);
    auto& reader = add<THorizontal>("Reader");
    reader.SetDataSource(&source);
    source.AddXY(1, 10);
    EXPECT_EQ(values(reader.XValues()), (std::vector<double>{10, 30}));
    EXPECT_EQ(values(reader.YValues()), (std::vector<double>{1, 3}));
}

TEST_F(SeriesSources, AChainOfLinkedSeriesFollowsARefill) {
    TTestSeries& a = add("A", {1, 2});
    TTestSeries& b = add("B");
    TTestSeries& c = add("C");
    b.SetDataSource(&a);
    c.SetDataSource(&b);
    a.BeginUpdate();
    a.Add(3);
    a.Add(4);
    a.EndUpdate();
    EXPECT_EQ(values(c.YValues()), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(SeriesSources, AReaderWithAFunctionIgnoresSingleChangesAndIsRecalculated) {
    TTestSeries& source = add("Source", {1, 2, 3});
    TTestSeries& total = add("Total");
    total.SetDataSource(&source);
    total.SetFunction(new TTotalFunction(owner.get()));
    ASSERT_EQ(total.Count(), 1);
    EXPECT_EQ(total.YValueAt(0), 6);

    const int refills = total.refills;
    source.Add(4);
    source.Delete(0);
    EXPECT_EQ(total.refills, refills);
    EXPECT_EQ(total.YValueAt(0), 6);

    // A modified value refreshes the reader, through its function.
    source.YValues().SetValueAt(0, 10);
    EXPECT_EQ(total.YValueAt(0), 17);
}

// ---- detaching and destruction ------------------------------------------------------------------

TEST_F(SeriesSources, DetachingTheFirstSourceClearsTheListAndThePoints) {
    TTestSeries& a = add("A", {1, 2});
    TTestSeries& b = add("B", {5});
    TTestSeries& reader = add("Reader");
    reader.SetDataSource(&a);
    reader.DataSources().Add(&b);
    ASSERT_EQ(a.LinkedSeries().Count(), 1);

    // Only the second source goes.
    reader.DetachDataSource(&b);
    EXPECT_EQ(reader.DataSources().Count(), 1);
    EXPECT_EQ(b.LinkedSeries().Count(), 0);

    reader.SetDataSource(nullptr);
    EXPECT_EQ(reader.DataSources().Count(), 0);
    EXPECT_EQ(a.LinkedSeries().Count(), 0);
    EXPECT_EQ(reader.Count(), 0);

    // Points held by hand stay.
    reader.SetDataSource(&a);
    reader.SetManualData(true);
    reader.SetDataSource(nullptr);
    EXPECT_EQ(reader.Count(), 2);
}

TEST_F(SeriesSources, SourcesThatGoLeaveNoReferenceBehind) {
    auto& reader = add<TAnySourceSeries>("Reader", {7});
    auto* first = new TComponent(owner.get());
    auto* second = new TComponent(owner.get());
    reader.SetDataSource(first);
    reader.DataSources().Add(second);
    reader.SetManualData(true);

    // A component leaving its owner is no component going away.
    TComponent elsewhere(nullptr);
    elsewhere.InsertComponent(second);
    EXPECT_EQ(reader.DataSources().Count(), 2);
    delete second;
    EXPECT_EQ(reader.DataSources().Count(), 1);
    delete first;
    EXPECT_EQ(reader.DataSources().Count(), 0);

    // A series source that goes while its reader is unlinked (off its chart).
    auto* source = &add("Source", {1});
    reader.SetDataSource(source);
    chart->DetachSeries(&reader);
    EXPECT_EQ(source->LinkedSeries().Count(), 0);
    delete source;
    EXPECT_EQ(reader.DataSources().Count(), 0);
    chart->AddSeries(&reader);

    // A reader that goes leaves its source's linked series; a source it does not own stays.
    TTestSeries& kept = add("Kept", {1});
    auto* gone = new TAnySourceSeries(owner.get());
    gone->SetDataSource(&kept);
    TComponent notOwned(owner.get());
    gone->DataSources().Add(&notOwned);
    delete gone;
    EXPECT_EQ(kept.LinkedSeries().Count(), 0);
    EXPECT_EQ(notOwned.Owner(), owner.get());
}

TEST_F(SeriesSources, ADataSourceOwnedByTheSeriesIsFreedWithIt) {
    auto* series = new TAnySourceSeries(owner.get());
    chart->AddSeries(series);
    bool freed = false;
    struct TWatched : TComponent {
        TWatched(TComponent* owner, bool& flag) : TComponent(owner), freed(flag) {}
        ~TWatched() override { freed = true; }
        bool& freed;
    };
    // Owned elsewhere first, then handed to the series.
    auto* source = new TWatched(owner.get(), freed);
    series->SetDataSource(source);
    series->InsertComponent(source);
    EXPECT_EQ(series->DataSource(), source);
    delete series;
    EXPECT_TRUE(freed);
}

TEST_F(SeriesSources, AnOwnerFreesReadersSourcesAndFunctionsInAnyOrder) {
    // Components go last first: here the sources and the function go before their reader,
    // and a reader before its source.
    auto box = std::make_unique<TComponent>(nullptr);
    auto* reader = new TAnySourceSeries(box.get());
    chart->AddSeries(reader);
    auto* seriesSource = new TTestSeries(box.get());
    auto* plainSource = new TComponent(box.get());
    reader->SetDataSource(plainSource);
    reader->DataSources().Add(seriesSource);
    reader->SetFunction(new TTotalFunction(box.get()));
    auto* laterReader = new TTestSeries(box.get());
    laterReader->SetDataSource(seriesSource);
    // Unlinked, so only the watch tells it that its series source went.
    chart->DetachSeries(reader);
    box.reset();
    EXPECT_EQ(chart->SeriesCount(), 0);
}

// ---- copying -----------------------------------------------------------------------------------

TEST_F(SeriesSources, AssignOfASourcedSeriesCopiesItsSourcesNotItsPoints) {
    TTestSeries& a = add("A", {1, 2, 3});
    TTestSeries& b = add("B", {9});
    TTestSeries& sourced = add("Sourced");
    sourced.SetDataSource(&a);
    sourced.DataSources().Add(&b);
    sourced.SetTitle("Copied");

    TTestSeries& copy = add("Copy", {100, 200});
    copy.Assign(&sourced);
    ASSERT_EQ(copy.DataSources().Count(), 2);
    EXPECT_EQ(copy.DataSources()[0], &a);
    EXPECT_EQ(copy.DataSources()[1], &b);
    EXPECT_EQ(copy.Title(), "Copied");
    // Refilled from its first source.
    EXPECT_EQ(values(copy.YValues()), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(a.LinkedSeries().Count(), 2);

    // A series that reads the one it copies from does not end up reading itself.
    b.Assign(&sourced);
    EXPECT_EQ(b.DataSources().Count(), 1);
    EXPECT_EQ(b.DataSource(), &a);
}

TEST_F(SeriesSources, AssignOfManualDataCopiesPointsSettingsAndFunction) {
    TTestSeries& held = add("Held");
    held.AddXY(1, 10, "one", clRed);
    held.AddXY(2, 20);
    held.SetManualData(true);
    held.SetSeriesColor(clBlue);
    held.SetValueFormat("0.0");
    held.SetColorEachPoint(true);
    held.SetDepth(7);
    held.SetVertAxis(aRightAxis);
    held.XValues().SetDateTime(true);
    auto* function = new TTotalFunction(owner.get());
    function->SetPeriod(2);

    // Another chart's custom axis is not taken over.
    TChartAxis* custom = chart->CustomAxes().Add();
    held.SetCustomHorizAxis(custom);

    // The other chart frees the copy as it goes.
    TCustomAxisPanel other(nullptr);
    auto* copy = new TTestSeries(owner.get());
    other.AddSeries(copy);
    copy->Assign(&held);
    EXPECT_EQ(values(copy->YValues()), (std::vector<double>{10, 20}));
    EXPECT_EQ(copy->LabelAt(0), "one");
    EXPECT_EQ(copy->StoredPointColor(0), clRed);
    EXPECT_TRUE(copy->ManualData());
    EXPECT_EQ(copy->ExplicitColor(), clBlue);
    EXPECT_EQ(copy->ValueFormat(), "0.0");
    EXPECT_TRUE(copy->ColorEachPoint());
    EXPECT_EQ(copy->Depth(), 7);
    EXPECT_EQ(copy->VertAxis(), aRightAxis);
    EXPECT_EQ(copy->GetVertAxis(), other.RightAxis());
    EXPECT_TRUE(copy->XValues().DateTime());
    EXPECT_EQ(copy->CustomHorizAxis(), nullptr);
    EXPECT_EQ(copy->GetHorizAxis(), other.BottomAxis());

    TTestSeries& source = add("Source", {1, 2, 3, 4});
    TTestSeries& withFunction = add("WithFunction");
    withFunction.SetDataSource(&source);
    withFunction.SetFunction(function);
    auto* functionCopy = new TTestSeries(owner.get());
    chart->AddSeries(functionCopy);
    functionCopy->Assign(&withFunction);
    auto* copied = dynamic_cast<TTotalFunction*>(functionCopy->FunctionObject());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, function);
    EXPECT_EQ(copied->Period(), 2);
    EXPECT_EQ(copied->ParentSeries(), functionCopy);
    EXPECT_EQ(values(functionCopy->YValues()), (std::vector<double>{3, 7}));
}

// ---- sample values -----------------------------------------------------------------------------

TEST_F(SeriesSources, SampleValuesStartTodayADayApartAndRepeatForASeed) {
    TTestSeries& series = add("Sample");
    series.SetManualData(true);
    series.XValues().SetDateTime(true);
    SetRandomSeed(42);
    series.FillSampleValues(0);
    ASSERT_EQ(series.Count(), 25);
    EXPECT_FALSE(series.ManualData());
    const double today = std::floor(Date());
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(series.XValueAt(i), today + i);
    const std::vector<double> first = values(series.YValues());
    for (double y : first)
        EXPECT_GE(y, 0);

    SetRandomSeed(42);
    series.FillSampleValues(0);
    EXPECT_EQ(values(series.YValues()), first);
    // The generator was reseeded from itself: another run gives other values.
    series.FillSampleValues(0);
    EXPECT_NE(values(series.YValues()), first);

    series.SetSampleCount(6);
    series.FillSampleValues(0);
    EXPECT_EQ(series.Count(), 6);
    series.FillSampleValues(3);
    EXPECT_EQ(series.Count(), 3);
    EXPECT_EQ(failure([&] { series.FillSampleValues(-1); }),
              "FillSampleValues NumValues must be > 0");
    EXPECT_EQ(series.Count(), 3);
}

TEST_F(SeriesSources, SampleRangeFollowsTheOtherSeriesOfTheChart) {
    TTestSeries& flat = add("Flat");
    flat.AddXY(4, 10);
    flat.AddXY(8, 10);
    TTestSeries& series = add("New");
    const TChartSeries::TSampleRange range = series.SampleRange(5);
    EXPECT_EQ(range.minimum, 10);
    EXPECT_EQ(range.span, 10);
    EXPECT_GE(range.y0, 10);
    EXPECT_LT(range.y0, 20);
    EXPECT_EQ(range.x0, 4);
    EXPECT_EQ(range.step, 1);

    // Alone on a chart: 0 to count - 1 and 0 to 1000; one point steps the whole width.
    flat.SetActive(false);
    const TChartSeries::TSampleRange alone = series.SampleRange(1);
    EXPECT_EQ(alone.x0, 0);
    EXPECT_EQ(alone.step, 0);
    EXPECT_EQ(alone.span, 1000);
}

TEST_F(SeriesSources, RandomIntStaysBelowItsLimit) {
    SetRandomSeed(7);
    std::vector<int> drawn;
    for (int i = 0; i < 1000; ++i) {
        const int value = RandomInt(10);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 10);
        drawn.push_back(value);
    }
    EXPECT_EQ(RandomSeed(), 7u);
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(-5), 0);
    SetRandomSeed(7);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(RandomInt(10), drawn[std::size_t(i)]);
}

TEST_F(SeriesSources, MandatoryOrderSortsAndRenumbersThePositions) {
    TTestSeries& series = add("Sorted");
    series.YValues().SetOrder(loAscending);
    series.FillSampleValues(10);
    const std::vector<double> ys = values(series.YValues());
    EXPECT_TRUE(std::is_sorted(ys.begin(), ys.end()));
    EXPECT_EQ(values(series.XValues()), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Positions from a named field are left alone.
    TTestSeries& fielded = add("Fielded");
    fielded.YValues().SetOrder(loDescending);
    fielded.XValues().SetValueSource("Pos");
    fielded.XValues().SetOrder(loNone);
    fielded.AddXY(5, 1);
    fielded.AddXY(6, 3);
    fielded.ApplyMandatoryOrder();
    EXPECT_EQ(values(fielded.XValues()), (std::vector<double>{6, 5}));
    EXPECT_EQ(values(fielded.YValues()), (std::vector<double>{3, 1}));
}

TEST_F(SeriesSources, GalleryLookAndVariants) {
    TTestSeries& first = add("First");
    TTestSeries& second = add("Second");
    first.PrepareForGallery(true);
    second.PrepareForGallery(true);
    EXPECT_EQ(first.Count(), 4);
    EXPECT_TRUE(first.ColorEachPoint());
    EXPECT_EQ(first.SeriesColor(), chart->PaletteColor(0));
    EXPECT_EQ(second.SeriesColor(), chart->PaletteColor(3));
    ASSERT_NE(first.Marks(), nullptr);
    EXPECT_FALSE(first.Marks()->Visible());
    EXPECT_EQ(first.Marks()->Font()->Size(), 7);
    EXPECT_EQ(first.Marks()->DrawEvery(), 2);
    if (IMarksCallout* callout = first.Marks()->Callout()) {
        EXPECT_EQ(callout->Length(), 4);
    }

    second.PrepareForGallery(false);
    EXPECT_EQ(second.SeriesColor(), clSilver);

    std::vector<std::string> variants;
    first.FillSubGallery([&](const std::string& item) { variants.push_back(item); });
    EXPECT_EQ(variants, (std::vector<std::string>{"Normal"}));
}
