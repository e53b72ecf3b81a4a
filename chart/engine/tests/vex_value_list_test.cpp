// Value lists keep their order as values arrive, answer lazy statistics, guard their indexes,
// call their series through the owner hooks and store only what differs from a series' default.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_value_list.h"
#include "platform/core/properties.h"
#include "platform/ui/message_reporter.h"

namespace {

void fill(TChartValueList& list, const std::vector<double>& values) {
    for (double v : values)
        list.AddValue(v);
}

const char* orderName(TChartListOrder order) {
    return order == loAscending ? "ascending" : order == loDescending ? "descending" : "none";
}

// A series stand-in: holds its lists and records what they ask of it.
class RecordingOwner : public TChartValueListOwner {
public:
    void AddValueList(TChartValueList& list) override { Lists.push_back(&list); }
    void SetBooleanProperty(bool& variable, bool value) override {
        if (variable != value) ++Repaints;
        variable = value;
    }
    void RequestRefresh() override { ++Refreshes; }
    void NotifyLinkedSeries(TLinkedSeriesChange change, int index) override {
        Linked.push_back({change, index});
    }
    void SwapValueIndex(int a, int b) override {
        for (TChartValueList* list : Lists) {
            const double va = list->ValueAt(a);
            const double vb = list->ValueAt(b);
            list->SetValueAt(a, vb);
            list->SetValueAt(b, va);
        }
        ++Swaps;
    }

    struct Change {
        TLinkedSeriesChange Kind;
        int Index;
        bool operator==(const Change&) const = default;
    };
    std::vector<TChartValueList*> Lists;
    int Repaints = 0;
    int Refreshes = 0;
    int Swaps = 0;
    std::vector<Change> Linked;
};

} // namespace

TEST(ChartValueList, OrderedAddPlacesEachValueAfterItsEqualsAndReturnsTheIndex) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        TChartListOrder order;
        std::vector<double> before;
        double added;
        int index;
        std::vector<double> after;
    };
    const Case cases[] = {
        {loAscending, {1, 3, 3, 5}, 3, 3, {1, 3, 3, 3, 5}},
        {loAscending, {1, 2}, 0, 0, {0, 1, 2}},
        {loAscending, {1, 2}, 2, 2, {1, 2, 2}},
        {loAscending, {}, 4, 0, {4}},
        {loDescending, {9, 5, 2}, 5, 2, {9, 5, 5, 2}},
        {loDescending, {9, 5}, 10, 0, {10, 9, 5}},
        {loDescending, {9, 5}, 1, 2, {9, 5, 1}},
        {loNone, {3, 1}, 2, 2, {3, 1, 2}},
        // A NaN compares with nothing: it is appended, and later values find their place
        // without walking past it.
        {loAscending, {1, 2}, nan, 2, {1, 2, nan}},
        {loDescending, {5, nan}, 7, 2, {5, nan, 7}},
        {loAscending, {1, 5}, -INFINITY, 0, {-INFINITY, 1, 5}},
    };
    for (const Case& c : cases) {
        TChartValueList list(nullptr, "X");
        list.SetOrder(c.order);
        fill(list, c.before);
        list.RecomputeStatistics();
        EXPECT_EQ(list.AddValue(c.added), c.index) << orderName(c.order) << " + " << c.added;
        const std::vector<double> after = ValuesOf(list);
        ASSERT_EQ(after.size(), c.after.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_TRUE(after[i] == c.after[i] || (std::isnan(after[i]) && std::isnan(c.after[i])))
                << orderName(c.order) << " + " << c.added << " at " << i;
        EXPECT_TRUE(list.Modified());
    }

    // The series sets the pending value itself and calls the ordered add.
    TChartValueList list(nullptr, "X");
    list.SetOrder(loAscending);
    fill(list, {1, 4});
    list.SetPendingValue(2);
    EXPECT_EQ(list.AddPendingValue(), 1);
    EXPECT_EQ(ValuesOf(list), (std::vector<double>{1, 2, 4}));
}

TEST(ChartValueList, StatisticsAreRecomputedOnlyAfterAChange) {
    struct Case {
        std::vector<double> values;
        double lowest, highest, sum, magnitudes;
    };
    const Case cases[] = {
        {{-2, 5, -7}, -7, 5, -4, 14},
        {{}, 0, 0, 0, 0},
        {{-3}, -3, -3, -3, 3},
        {{4, 1, 9, 1}, 1, 9, 15, 15},
    };
    for (const Case& c : cases) {
        TChartValueList list;
        fill(list, c.values);
        EXPECT_EQ(list.LowestValue(), c.lowest);
        EXPECT_EQ(list.HighestValue(), c.highest);
        EXPECT_EQ(list.SumOfValues(), c.sum);
        EXPECT_EQ(list.SumOfMagnitudes(), c.magnitudes);
        EXPECT_EQ(list.ValueSpan(), c.highest - c.lowest);
        EXPECT_FALSE(list.Modified());
    }

    // Every change marks them stale: the next read sees it.
    TChartValueList list;
    fill(list, {-2, 5, -7});
    EXPECT_EQ(list.HighestValue(), 5);
    list.SetValueAt(0, 20);
    EXPECT_EQ(list.HighestValue(), 20);
    list.RemoveValueAt(0);
    EXPECT_EQ(list.HighestValue(), 5);
    list.InsertValueAt(2, -10);
    EXPECT_EQ(list.LowestValue(), -10);
    list.ClearAllValues();
    EXPECT_EQ(list.SumOfMagnitudes(), 0);

    // Infinite values give infinite statistics rather than anything stuck.
    fill(list, {1, INFINITY, -INFINITY});
    EXPECT_EQ(list.HighestValue(), INFINITY);
    EXPECT_EQ(list.LowestValue(), -INFINITY);
    EXPECT_TRUE(std::isnan(list.SumOfValues()));
    EXPECT_EQ(list.SumOfMagnitudes(), INFINITY);
}

TEST(ChartValueList, TheArrayGrowsByAThousandEntriesAtLeastAndGeometricallyBeyond) {
    TChartValueList list;
    EXPECT_EQ(list.Capacity(), 0);
    list.AddValue(0);
    EXPECT_EQ(list.Capacity(), 1000);
    for (int i = 1; i < 1000; ++i)
        list.AddValue(i);
    EXPECT_EQ(list.Capacity(), 1000);
    list.AddValue(1000);
    EXPECT_EQ(list.Capacity(), 2000);

    // Far fewer than one growth per thousand values over a long run.
    int growths = 0;
    int capacity = list.Capacity();
    for (int i = 1001; i < 200000; ++i) {
        list.InsertValueAt(list.Count(), i);
        if (list.Capacity() != capacity) ++growths, capacity = list.Capacity();
    }
    EXPECT_LT(growths, 20);
    EXPECT_EQ(list.Count(), 200000);
    EXPECT_EQ(list.ValueAt(123456), 123456);

    list.ClearAllValues();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(ChartValueList, InsertionAndRemovalMoveTheValuesAfterThem) {
    TChartValueList list;
    fill(list, {1, 2, 3, 4, 5});
    list.InsertValueAt(0, 0);
    list.InsertValueAt(6, 6);
    list.InsertValueAt(3, 2.5);
    EXPECT_EQ(ValuesOf(list), (std::vector<double>{0, 1, 2, 2.5, 3, 4, 5, 6}));
    list.RemoveValueAt(3);
    list.RemoveValueAt(0);
    EXPECT_EQ(ValuesOf(list), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    list.RemoveValueRange(1, 3);
    EXPECT_EQ(ValuesOf(list), (std::vector<double>{1, 5, 6}));
    list.RemoveValueRange(1, 2);
    EXPECT_EQ(ValuesOf(list), (std::vector<double>{1}));
    EXPECT_EQ(list.FirstValue(), 1);
    EXPECT_EQ(list.LastValue(), 1);
}

TEST(ChartValueList, IndexesOutsideTheListRaiseAndChangeNothing) {
    TChartValueList list;
    EXPECT_THROW(list.FirstValue(), EListError);
    EXPECT_THROW(list.LastValue(), EListError);
    EXPECT_THROW(list.RemoveValueAt(0), EListError);
    fill(list, {1, 2, 3});
    EXPECT_THROW(list.ValueAt(-1), EListError);
    EXPECT_THROW(list.ValueAt(3), EListError);
    EXPECT_THROW(list.SetValueAt(3, 9), EListError);
    EXPECT_THROW(list.InsertValueAt(4, 9), EListError);
    EXPECT_THROW(list.InsertValueAt(-1, 9), EListError);
    EXPECT_THROW(list.RemoveValueAt(3), EListError);
    EXPECT_THROW(list.RemoveValueRange(1, 3), EListError);
    EXPECT_THROW(list.RemoveValueRange(1, -1), EListError);
    EXPECT_THROW(list.ExchangeValues(0, 3), EListError);
    EXPECT_EQ(ValuesOf(list), (std::vector<double>{1, 2, 3}));
}

TEST(ChartValueList, RotateIndexOfAndFillWithIndexes) {
    TChartValueList list;
    fill(list, {1, 2, 3});
    list.RecomputeStatistics();
    list.RotateValues();
    EXPECT_EQ(ValuesOf(list), (std::vector<double>{2, 3, 1}));
    EXPECT_FALSE(list.Modified());

    TChartValueList empty;
    empty.RotateValues();
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.IndexOfValue(2.0), -1);

    TChartValueList twos;
    fill(twos, {1, 2, 2});
    EXPECT_EQ(twos.IndexOfValue(2.0), 1);
    EXPECT_EQ(twos.IndexOfValue(2.0, 2, 2), 2);
    EXPECT_EQ(twos.IndexOfValue(1.0, 1, 2), -1);
    EXPECT_EQ(twos.IndexOfValue(2.0, -5, 50), 1); // cut to the list, never read past it
    EXPECT_EQ(twos.IndexOfValue(std::nan("")), -1);

    twos.FillWithIndexes();
    EXPECT_EQ(ValuesOf(twos), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(twos.HighestValue(), 2);
}

TEST(ChartValueList, TheOwnerJoinsRepaintsRefreshesAndHearsOfChanges) {
    RecordingOwner owner;
    TChartValueList x(&owner, "X");
    TChartValueList y(&owner, "Y");
    ASSERT_EQ(owner.Lists, (std::vector<TChartValueList*>{&x, &y}));
    EXPECT_EQ(x.Owner(), &owner);

    x.SetDateTime(true);
    x.SetDateTime(true);
    EXPECT_TRUE(x.DateTime());
    EXPECT_EQ(owner.Repaints, 1);

    x.SetValueSource("Date");
    x.SetValueSource("Date");
    EXPECT_EQ(owner.Refreshes, 1);

    fill(x, {1, 2, 3});
    fill(y, {7, 8, 9});
    EXPECT_TRUE(owner.Linked.empty()); // additions are the series' business
    x.SetValueAt(2, 5);
    x.ExchangeValues(1, 0);
    x.FillWithIndexes();
    using C = RecordingOwner::Change;
    EXPECT_EQ(owner.Linked, (std::vector<C>{{lcRefresh, 2}, {lcRefresh, 1}, {lcRefresh, 0}}));
}

TEST(ChartValueList, SortByOrderMovesEveryListOfTheOwnerTogether) {
    RecordingOwner owner;
    TChartValueList x(&owner, "X");
    TChartValueList y(&owner, "Y");
    // Filled unordered, as a series does before it applies its order.
    fill(x, {3, 1, 4, 1, 5, 9, 2, 6});
    fill(y, {30, 10, 40, 11, 50, 90, 20, 60});

    x.SetOrder(loNone);
    x.SortByOrder();
    EXPECT_EQ(owner.Swaps, 0);

    x.SetOrder(loDescending);
    x.SortByOrder();
    EXPECT_EQ(ValuesOf(x), (std::vector<double>{9, 6, 5, 4, 3, 2, 1, 1}));
    for (int i = 0; i < x.Count(); ++i)
        EXPECT_EQ(std::floor(y.ValueAt(i) / 10), x.ValueAt(i)) << i;
    EXPECT_EQ(x.CompareValuesAt(0, 1), -1); // descending: the larger value comes first

    // Without an owner the list sorts its own values; NaN among them ends the sort too.
    TChartValueList lone;
    fill(lone, {5, std::nan(""), 2, 8, std::nan(""), 1});
    lone.SetOrder(loAscending);
    lone.SortByOrder();
    EXPECT_EQ(lone.Count(), 6);
    TChartValueList plain;
    fill(plain, {5, 2, 8, 1});
    plain.SetOrder(loAscending);
    plain.SortByOrder();
    EXPECT_EQ(ValuesOf(plain), (std::vector<double>{1, 2, 5, 8}));
    EXPECT_EQ(plain.HighestValue(), 8);
}

TEST(ChartValueList, StoresDateTimeOnlyAgainstTheSeriesDefault) {
    TChartValueList list(nullptr, "X");
    list.SetOrder(loAscending);
    auto written = WrittenValues(list);
    EXPECT_EQ(written.count("DateTime"), 0u);
    EXPECT_EQ(written.at("Name").Text, "X");
    EXPECT_EQ(written.at("Order").Text, "loAscending");
    EXPECT_EQ(written.count("Multiplier"), 0u);

    list.SetDateTime(true);
    EXPECT_EQ(WrittenValues(list).at("DateTime").Type, TValueType::vaTrue);

    // A series type whose lists are dates by default stores only a change back.
    TChartValueList dates(nullptr, "Start");
    dates.InitDateTime(true);
    EXPECT_TRUE(dates.DateTime());
    EXPECT_EQ(WrittenValues(dates).count("DateTime"), 0u);
    dates.SetDateTime(false);
    dates.SetValueSource("StartField");
    TMemoryStream stream = WriteToStream(dates);
    EXPECT_EQ(WrittenValues(dates).at("DateTime").Type, TValueType::vaFalse);

    TChartValueList read(nullptr, "Start");
    read.InitDateTime(true);
    ReadFromStream(stream, read);
    EXPECT_FALSE(read.DateTime());
    EXPECT_EQ(read.ValueSource(), "StartField");
    EXPECT_EQ(read.Order(), loNone);
}

TEST(ChartValueList, AnObsoleteMultiplierIsReportedAndDropped) {
    auto recorder = std::make_unique<TRecordingReporter>();
    TRecordingReporter& boxes = *recorder;
    TScopedReporter scope(std::move(recorder));

    auto streamWith = [](double multiplier) {
        TMemoryStream stream;
        TWriter writer(stream);
        writer.WriteStr("Multiplier");
        writer.WriteFloat(multiplier);
        writer.WriteStr("Name");
        writer.WriteString("Bar");
        return stream;
    };
    TMemoryStream one = streamWith(1);
    TChartValueList list;
    ReadFromStream(one, list);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(list.Name(), "Bar");

    TMemoryStream other = streamWith(2.5);
    TChartValueList scaled;
    ReadFromStream(other, scaled);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text.rfind("Error: Multiplier property is obsolete.\n", 0), 0u);
    EXPECT_GT(boxes.Boxes[0].Text.size(), 40u); // and the line on switching it on
    EXPECT_EQ(boxes.Boxes[0].Caption, "");
    EXPECT_EQ(boxes.Boxes[0].Icon, mtError);
    EXPECT_EQ(boxes.Boxes[0].Owner, nullptr);
    EXPECT_EQ(scaled.Name(), "Bar"); // the load went on
    EXPECT_EQ(WrittenValues(scaled).count("Multiplier"), 0u);
}

TEST(ChartValueList, AssignCopiesTheSettingsButNotTheValuesOrTheName) {
    RecordingOwner owner;
    TChartValueList source(nullptr, "Source");
    source.SetOrder(loDescending);
    source.SetDateTime(true);
    source.SetValueSource("Field1");
    fill(source, {3, 2});

    TChartValueList target(&owner, "Target");
    fill(target, {7});
    target.Assign(&source);
    EXPECT_EQ(target.Order(), loDescending);
    EXPECT_TRUE(target.DateTime());
    EXPECT_EQ(target.ValueSource(), "Field1");
    EXPECT_EQ(target.Name(), "Target");
    EXPECT_EQ(ValuesOf(target), (std::vector<double>{7}));
    EXPECT_EQ(owner.Repaints, 1);
    EXPECT_EQ(owner.Refreshes, 1);
}
