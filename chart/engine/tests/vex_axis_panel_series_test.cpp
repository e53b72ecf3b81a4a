// The axis panel's series services: attaching and detaching, order and groups, palette and free
// colours, names for legend and editors, the axis ranges the series give with and without
// paging, the paging settings, and the engine module's start-up.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chart/canvas/vex_messages.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_procs.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/application.h"

namespace {

// Every event the chart sends, as text.
struct ChartEventLog : IVexEventListener {
    std::vector<std::string> log;
    void VexEvent(TVexEvent& event) override {
        if (auto* e = dynamic_cast<TVexSeriesEvent*>(&event))
            log.push_back("series" + std::to_string(e->Event) + (e->Series ? "" : " none"));
        else if (dynamic_cast<TChartChangePage*>(&event))
            log.push_back("page");
    }
};

class AxisPanelSeries : public testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = new TCustomAxisPanel(owner.get());
        chart->SetCustomChartRect(true);
        chart->SetPlotRect(Rect(10, 20, 410, 220));
        chart->AddListener(&events);
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    // A series owned with the chart, on the chart.
    TTestSeries& add(const std::string& name = {}) {
        auto* series = new TTestSeries(owner.get());
        if (!name.empty()) series->SetName(name);
        chart->AddSeries(series);
        return *series;
    }

    // A series with the points (i, values[i]) on the chart.
    TTestSeries& addPoints(const std::vector<double>& ys) {
        TTestSeries& series = add();
        for (double y : ys)
            series.Add(y);
        return series;
    }

    std::unique_ptr<TComponent> owner;
    TCustomAxisPanel* chart = nullptr;
    ChartEventLog events;
};

} // namespace

// ---- attaching, detaching, order ------------------------------------------------------------

TEST_F(AxisPanelSeries, AttachAndDetachTellListenersAndEvents) {
    std::vector<std::string> calls;
    chart->OnAddSeries = [&](TCustomChartSeries* s) { calls.push_back("add " + s->Name()); };
    chart->OnRemoveSeries = [&](TCustomChartSeries* s) { calls.push_back("remove " + s->Name()); };

    TTestSeries& a = add("A");
    // The automatic colour is broadcast before the series joins the list.
    EXPECT_EQ(events.log, (std::vector<std::string>{"series3", "series0"}));
    EXPECT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(a.ParentChart(), chart);
    chart->AttachSeries(&a); // already there
    EXPECT_EQ(chart->SeriesCount(), 1);

    TCustomAxisPanel other(owner.get());
    events.log.clear();
    a.SetParentChart(&other);
    EXPECT_EQ(events.log, (std::vector<std::string>{"series1"}));
    EXPECT_EQ(chart->SeriesCount(), 0);
    EXPECT_EQ(other.SeriesAt(0), &a);
    EXPECT_EQ(a.GetHorizAxis(), other.BottomAxis());
    chart->DetachSeriesAt(-1);
    chart->DetachSeriesAt(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"add A", "remove A"}));

    // A freed series leaves its chart.
    delete &a;
    EXPECT_EQ(other.SeriesCount(), 0);
}

TEST_F(AxisPanelSeries, FreeAllSeriesOfAClassOrAll) {
    add("A");
    add("B");
    auto* plain = new TChartSeries(owner.get());
    chart->AddSeries(plain);
    chart->FreeAllSeries(&TTestSeries::StaticClass());
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(chart->SeriesAt(0), plain);
    chart->FreeAllSeries();
    EXPECT_EQ(chart->SeriesCount(), 0);
    EXPECT_EQ(owner->ComponentCount(), 1); // the chart alone
}

TEST_F(AxisPanelSeries, ExchangeSwapsListComponentOrderAndGroup) {
    TTestSeries& a = add("A");
    TTestSeries& b = add("B");
    TTestSeries& c = add("C");
    TSeriesGroup* group = chart->SeriesGroups().Add();
    group->Series().Add(&a);
    group->Series().Add(&c);
    events.log.clear();

    chart->ExchangeSeries(&a, &c);
    EXPECT_EQ(chart->SeriesAt(0), &c);
    EXPECT_EQ(chart->SeriesAt(2), &a);
    EXPECT_LT(c.ComponentIndex(), b.ComponentIndex());
    EXPECT_GT(a.ComponentIndex(), b.ComponentIndex());
    EXPECT_EQ(group->Series()[0], &c);
    EXPECT_EQ(group->Series()[1], &a);
    EXPECT_EQ(events.log, (std::vector<std::string>{"series4 none"}));

    // A group holding only one of the two is left alone.
    chart->ExchangeSeries(0, 1);
    EXPECT_EQ(group->Series()[0], &c);
    EXPECT_EQ(GroupOfSeries(chart->SeriesGroups(), &a), 0);
    EXPECT_EQ(GroupOfSeries(chart->SeriesGroups(), &b), -1);

    // A series leaving the chart leaves its group.
    chart->DetachSeries(&a);
    EXPECT_EQ(group->Series().Count(), 1);
    delete &a;
}

TEST_F(AxisPanelSeries, CountsAndFirstActive) {
    TTestSeries& a = addPoints({1, 2, 3});
    TTestSeries& b = addPoints({1, 2, 3, 4, 5});
    addPoints({1});
    b.SetActive(false);
    EXPECT_EQ(chart->CountActiveSeries(), 2);
    EXPECT_EQ(chart->MaxPointCount(), 3);
    EXPECT_EQ(chart->FirstActiveSeries(), &a);
    a.SetActive(false);
    EXPECT_NE(chart->FirstActiveSeries(), &a);
}

// ---- groups ------------------------------------------------------------------------------------

TEST_F(AxisPanelSeries, GroupsAreNamedInTurnAndSwitchTheirMembers) {
    TSeriesGroup* first = chart->SeriesGroups().Add();
    TSeriesGroup* second = chart->SeriesGroups().Add();
    EXPECT_EQ(first->Name(), "Group1");
    EXPECT_EQ(second->Name(), "Group2");
    EXPECT_EQ(first->Active(), gaYes); // empty

    TTestSeries& a = add();
    TTestSeries& b = add();
    TTestSeries& c = add();
    for (TChartSeries* s : {&a, &b, &c})
        first->Series().Add(s);
    c.SetActive(false);
    EXPECT_EQ(first->Active(), gaSome);
    first->SetActive(gaSome);
    EXPECT_TRUE(a.Active());
    first->SetActive(gaNo);
    EXPECT_FALSE(a.Active() || b.Active() || c.Active());
    EXPECT_EQ(first->Active(), gaNo);
    first->SetActive(gaYes);
    EXPECT_TRUE(a.Active() && b.Active() && c.Active());

    second->Assign(first);
    EXPECT_EQ(second->Name(), "Group1");
    EXPECT_EQ(second->Series().Count(), 3);
    second->Series().SetItemAt(0, &c);
    EXPECT_EQ(second->Series().ItemAt(0), &c);
    EXPECT_EQ(first->Series().ItemAt(0), &a);
    EXPECT_THROW(second->Series().ItemAt(3), EListError);
}

// ---- colours
// -------------------------------------------------------------------------------------

TEST_F(AxisPanelSeries, NewSeriesTakeFreePaletteColoursThenTheLast) {
    TColorArray palette;
    for (int i = 0; i < 10; ++i)
        palette.push_back(TColor(0x100000 * (i + 1) + 7));
    chart->SetColorPalette(palette);
    std::set<TColor> seen;
    for (int i = 0; i < 10; ++i) {
        TTestSeries& s = add();
        EXPECT_EQ(s.SeriesColor(), palette[std::size_t(i)]) << i;
        seen.insert(s.SeriesColor());
        EXPECT_EQ(s.ExplicitColor(), clDefault);
    }
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(add().SeriesColor(), palette.back());

    // The chart's own colour is never chosen when the background counts.
    palette[0] = chart->PanelColor();
    chart->SetColorPalette(palette);
    chart->FreeAllSeries();
    EXPECT_EQ(add().SeriesColor(), palette[1]);
    EXPECT_EQ(chart->FreeSeriesColor(false, nullptr), palette[0]);
}

TEST_F(AxisPanelSeries, DefaultPaletteAndAutomaticColoursReassigned) {
    std::set<TColor> seen;
    for (int i = 0; i < 10; ++i)
        seen.insert(add().SeriesColor());
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(chart->PaletteColor(3), DefaultSeriesColor(3));

    TColorArray palette = {clRed, clGreen, clBlue};
    chart->SetColorPalette(palette);
    EXPECT_EQ(chart->PaletteColor(4), clGreen);
    chart->FreeAllSeries();
    TTestSeries& a = add();
    TTestSeries& b = add();
    a.SetSeriesColor(clBlue); // explicit: kept
    chart->AssignAutomaticColors();
    EXPECT_EQ(a.SeriesColor(), clBlue);
    EXPECT_EQ(b.SeriesColor(), clRed);
}

// ---- names and legend
// -----------------------------------------------------------------------------

TEST_F(AxisPanelSeries, NamesTitlesAndLegendEntries) {
    TTestSeries& a = add("Pressure");
    TTestSeries& b = add();
    TTestSeries& c = add();
    EXPECT_EQ(chart->SeriesNameOrDefault(c), "Series3");
    EXPECT_EQ(chart->SeriesTitleOrName(c), "Series3");
    EXPECT_EQ(chart->SeriesTitleOrName(a), "Pressure");
    b.SetTitle("Left\x06Right");
    EXPECT_EQ(chart->SeriesTitleOrName(b), "Left Right");

    a.SetShowInLegend(false);
    c.SetActive(false);
    EXPECT_EQ(chart->SeriesForLegend(0, false), &b);
    EXPECT_EQ(chart->SeriesForLegend(1, false), &c);
    EXPECT_EQ(chart->SeriesForLegend(1, true), nullptr);
    EXPECT_EQ(chart->SeriesLegendTitle(0, true), "Left Right");
    EXPECT_EQ(chart->SeriesLegendTitle(5, true), "");

    TStringList names;
    c.SetShowInEditor(false);
    chart->FillSeriesNames(names, chart->SeriesList(), true);
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names.Strings(0), "Pressure");
    EXPECT_EQ(names.Strings(1), "Left Right");
    EXPECT_EQ(names.Objects(1), &b);
    names.Clear();
    chart->FillSeriesNames(names, chart->SeriesList(), false);
    EXPECT_EQ(names.Strings(1), "");
}

TEST_F(AxisPanelSeries, WidestLabelOverLines) {
    TTestSeries& a = add();
    a.Add(1, "ab");
    a.Add(2, "abcdef\rx");
    int lines = 0;
    const int widest = chart->MultiLineTextWidth("abcdef", lines);
    EXPECT_EQ(chart->MaxLabelsWidth(), widest);
    EXPECT_EQ(chart->MultiLineTextWidth("", lines), 0);
    EXPECT_EQ(lines, 0);
}

// ---- axis ranges
// ---------------------------------------------------------------------------------

TEST_F(AxisPanelSeries, AxisRangesFromTheSeriesOnEachAxis) {
    TChartAxis& bottom = *chart->BottomAxis();
    TChartAxis& left = *chart->LeftAxis();
    EXPECT_EQ(chart->LargestYValue(left), 0); // no series

    TTestSeries& a = add();
    a.AddXY(2, 10);
    a.AddXY(4, 30);
    TTestSeries& b = add();
    b.AddXY(-1, 50);
    b.SetVertAxis(aRightAxis);
    TTestSeries& both = add();
    both.AddXY(9, -5);
    both.SetHorizAxis(aTopAxis);
    both.SetVertAxis(aBothVertAxis);

    EXPECT_EQ(chart->SmallestXValue(bottom), -1);
    EXPECT_EQ(chart->LargestXValue(bottom), 4);
    EXPECT_EQ(chart->SmallestYValue(left), -5);
    EXPECT_EQ(chart->LargestYValue(left), 30);
    EXPECT_EQ(chart->LargestYValue(*chart->RightAxis()), 50);
    EXPECT_EQ(chart->LargestXValue(*chart->TopAxis()), 9);

    // Inactive series count only while no active series uses the axis.
    a.SetActive(false);
    EXPECT_EQ(chart->LargestYValue(left), -5);
    both.SetActive(false);
    EXPECT_EQ(chart->LargestYValue(left), 30);
    EXPECT_EQ(chart->FirstSeriesOnAxis(left), &a);
    EXPECT_TRUE(chart->NoActiveSeriesOnAxis(left));
    EXPECT_FALSE(chart->ActiveSeriesUseAxis(left));
}

TEST_F(AxisPanelSeries, DepthAxisSpansTheSeriesDepthOrders) {
    chart->SetView3D(true);
    for (int i = 0; i < 3; ++i)
        add().Add(i);
    for (int i = 0; i < 3; ++i)
        chart->SeriesAt(i)->CalcZOrder();
    TChartDepthAxis& depth = *chart->DepthAxis();
    EXPECT_EQ(chart->SmallestYValue(depth), -0.5);
    EXPECT_EQ(chart->LargestYValue(depth), 2.5);
    depth.SetLabelStyle(talValue);
    EXPECT_EQ(chart->SmallestYValue(depth), 0);
    EXPECT_EQ(chart->LargestYValue(depth), 2);
}

TEST_F(AxisPanelSeries, PagingFourOverTenPoints) {
    TTestSeries& series = add();
    for (int i = 0; i < 10; ++i)
        series.AddXY(i * 10, i);
    TChartPage& pages = chart->Pages();
    TChartAxis& bottom = *chart->BottomAxis();
    EXPECT_EQ(chart->NumPages(), 1);

    pages.SetMaxPointsPerPage(4);
    EXPECT_EQ(chart->NumPages(), 3);
    int first = 0;
    int last = 0;
    series.PageRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(chart->LargestXValue(bottom), 30);

    events.log.clear();
    int pageChanges = 0;
    chart->OnPageChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &pages);
        ++pageChanges;
    };
    pages.SetCurrent(3);
    EXPECT_EQ(events.log, (std::vector<std::string>{"page"}));
    EXPECT_EQ(pageChanges, 1);
    series.PageRange(first, last);
    EXPECT_EQ(first, 8);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(chart->SmallestXValue(bottom), 80);
    EXPECT_EQ(chart->LargestXValue(bottom), 90);
    pages.SetScaleLastPage(false);
    EXPECT_EQ(chart->LargestXValue(bottom), 80 + 4 * (90 - 80) / 2.0);

    // The mandatory axis scales to the page alone with AutoScale.
    EXPECT_EQ(chart->LargestYValue(*chart->LeftAxis()), 9);
    EXPECT_EQ(chart->SmallestYValue(*chart->LeftAxis()), 0);
    pages.SetAutoScale(true);
    EXPECT_EQ(chart->SmallestYValue(*chart->LeftAxis()), 8);

    struct Case {
        int set;
        int expect;
    };
    for (const Case& c : {Case{0, 1}, Case{-4, 1}, Case{99, 3}, Case{2, 2}}) {
        pages.SetCurrent(c.set);
        EXPECT_EQ(pages.Current(), c.expect) << c.set;
    }

    // Fewer pages pull the current page back.
    pages.SetCurrent(3);
    pages.SetMaxPointsPerPage(5);
    EXPECT_EQ(pages.Current(), 2);
    pages.SetMaxPointsPerPage(0);
    EXPECT_EQ(chart->NumPages(), 1);
    series.PageRange(first, last);
    EXPECT_EQ(last, 9);
}

TEST_F(AxisPanelSeries, BadSettingsRaiseAndKeepTheirValue) {
    chart->Pages().SetMaxPointsPerPage(6);
    try {
        chart->Pages().SetMaxPointsPerPage(-1);
        ADD_FAILURE();
    } catch (const ChartException& e) {
        EXPECT_EQ(std::string(e.what()), "MaxPointsPerPage must be >= 0");
    }
    EXPECT_EQ(chart->MaxPointsPerPage(), 6);

    chart->SetChart3DPercent(40);
    for (int bad : {0, 101, -3}) {
        try {
            chart->SetChart3DPercent(bad);
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "3D effect percent must be between 1 and 100");
        }
        EXPECT_EQ(chart->Chart3DPercent(), 40);
    }
}

TEST_F(AxisPanelSeries, PagesAssignCopiesTheSettings) {
    TChartPage other;
    other.SetMaxPointsPerPage(7);
    other.SetAutoScale(true);
    other.SetScaleLastPage(false);
    chart->SetPages(&other);
    EXPECT_EQ(chart->MaxPointsPerPage(), 7);
    EXPECT_TRUE(chart->Pages().AutoScale());
    EXPECT_FALSE(chart->Pages().ScaleLastPage());
}

// ---- engine module
// -------------------------------------------------------------------------------

TEST_F(AxisPanelSeries, ModuleStartUpRegistersItsClasses) {
    EXPECT_EQ(MaxPixelPos, 0x3FFFFFF);
    for (const char* name : {"TChartAxisTitle", "TChartAxis", "TChartDepthAxis"})
        EXPECT_NE(GetClass(name), nullptr) << name;
    EXPECT_TRUE(IsChartClassGroupMember(TTestSeries::StaticClass()));
    EXPECT_FALSE(IsChartClassGroupMember(TChartAxis::StaticClass()));

    // The marks class joins and leaves the registry with the module.
    EXPECT_NE(GetClass("TSeriesMarks"), nullptr);
    FinalizeChartLibrary();
    EXPECT_EQ(GetClass("TSeriesMarks"), nullptr);
    EXPECT_EQ(GetClass("TChartAxis"), nullptr);
    InitializeChartLibrary();
    EXPECT_NE(GetClass("TSeriesMarks"), nullptr);
}

TEST_F(AxisPanelSeries, ClassBitmapDrawnAtItsCorner) {
    const int module = AddBitmapResourceModule([](std::string_view name, TBitmap& bitmap) {
        if (name != "TTestSeries") return false;
        bitmap.SetSize(3, 2);
        for (int y = 0; y < 2; ++y) {
            auto* row = static_cast<std::uint32_t*>(bitmap.ScanLine(y));
            for (int x = 0; x < 3; ++x)
                row[x] = 0xFFFF0000;
        }
        return true;
    });
    TBitmap target;
    target.SetSize(10, 10);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(Rect(0, 0, 10, 10));
    DrawClassBitmap(target.Canvas(), TTestSeries::StaticClass(), 4, 5);
    RemoveBitmapResourceModule(module);
    auto pixel = [&](int x, int y) {
        return static_cast<const std::uint32_t*>(target.ScanLine(y))[x] & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(4, 5), 0xFF0000u);
    EXPECT_EQ(pixel(6, 6), 0xFF0000u);
    EXPECT_EQ(pixel(7, 5), 0xFFFFFFu);
    EXPECT_EQ(pixel(3, 5), 0xFFFFFFu);
}

TEST(AxisPanelSeriesLifetime, ChartAndSeriesFreedInEitherOrder) {
    InitializeChartLibrary();
    {
        // Series created before the chart: the owner frees the chart first, which frees them.
        TComponent owner(nullptr);
        auto* early = new TTestSeries(&owner);
        auto* chart = new TCustomAxisPanel(&owner);
        chart->AddSeries(early);
        chart->AddSeries(new TTestSeries(&owner));
    }
    {
        // A chart without owner frees unowned series with itself.
        TCustomAxisPanel chart(nullptr);
        chart.AddSeries(new TTestSeries(nullptr));
        chart.AddSeries(new TTestSeries(nullptr));
        EXPECT_EQ(chart.SeriesCount(), 2);
    }
    FinalizeChartLibrary();
}
