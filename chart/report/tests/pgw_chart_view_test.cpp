// The chart view on its own: fixed values into points, sorting and Top N, adding series by
// type, the stored form, and drawing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/report/tests/chart_fixture.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "report/registries.h"

namespace {

class ChartView : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        page = NewPage();
        band = NewBand(page, "Band1", 0, 300);
    }
    // The labels and Y values of series 0 after a fill from item 0's values.
    std::vector<std::string> Points(TpgwChartView* view) {
        view->FillAllSeries();
        std::vector<std::string> points;
        TChartSeries& s = Series(view);
        for (int i = 0; i < s.Count(); ++i)
            points.push_back(s.LabelAt(i) + "=" + Num(s.YValueAt(i)));
        return points;
    }
    using P = std::vector<std::string>;
    // The PropData attribute of the named object in a saved template.
    static std::string PropData(const std::string& xml, const std::string& name) {
        const std::size_t at = xml.find("Name=\"" + name + "\"");
        if (at == std::string::npos) return {};
        const std::size_t start = xml.find("PropData=\"", at);
        if (start == std::string::npos) return {};
        return xml.substr(start, xml.find('"', start + 10) - start);
    }

    TpgwReportPage* page = nullptr;
    TpgwMasterData* band = nullptr;
};

TEST_F(ChartView, FixedDataGivesOnePointPerField) {
    TpgwChartView* view = NewChart(band, "Chart1", csLine);
    Fixed(view, "a;b;c", "1;2;3");
    view->FetchData();
    EXPECT_EQ(Item(view).Values(1), "a;b;c");
    EXPECT_EQ(Item(view).Values(2), "1;2;3");
    EXPECT_EQ(Points(view), (P{"a=1", "b=2", "c=3"}));
    view->RestoreAfterPrint();
    EXPECT_EQ(Item(view).Values(2), "");
}

TEST_F(ChartView, ValueTextsSplitAtEverySemicolon) {
    TpgwChartView* view = NewChart(band, "Chart1", csBar);
    TpgwSeriesItem& item = Item(view);
    struct Case {
        const char* labels;
        const char* values;
        P points;
    };
    const Case cases[] = {
        {";x;y", ";1;2", {"x=1", "y=2"}},       // a collected text's leading ";"
        {"", "", {}},                           // no values: an empty series
        {"x;y;", "1;;2", {"x=1", "y=0", "=2"}}, // a final ";" adds no field; shorter labels
        {";a;b;c", ";1;2,5;3", {"a=1", "b=2.5", "c=3"}}, // a decimal comma is no separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.labels) + " / " + c.values);
        item.SetValues(1, c.labels);
        item.SetValues(2, c.values);
        EXPECT_EQ(Points(view), c.points);
    }
}

TEST_F(ChartView, SortAndTopN) {
    TpgwChartView* view = NewChart(band, "Chart1", csBar);
    TpgwSeriesItem& item = Item(view);
    struct Case {
        const char* labels;
        const char* values;
        TpgwSeriesSortOrder order;
        int topN;
        P points;
        TpgwSeriesSortOrder orderAfter;
    };
    const Case cases[] = {
        {"a;b;c;d;e", "5;1;4;2;3", soNone, 3, {"a=5", "c=4", "Other=6"}, soDescending},
        {"a;b;c;d;e",
         "5;1;4;2;3",
         soAscending,
         5,
         {"b=1", "d=2", "e=3", "c=4", "a=5"},
         soAscending},
        {"a;b;c", "2;1;3", soNone, 7, {"a=2", "b=1", "c=3"}, soNone},
        // Unequal lists are neither sorted nor cut.
        {"a;b", "3;1;2", soAscending, 0, {"a=3", "b=1", "=2"}, soAscending},
        {"a;b", "3;1;2", soNone, 2, {"a=3", "b=1", "=2"}, soNone},
        // Ties keep their order; an invalid number sorts as 0.
        {"a;b;c;d", "2;x;2;1", soDescending, 0, {"a=2", "c=2", "d=1", "b=0"}, soDescending},
        // Values at the far end of the range are still chosen in turn.
        {"a;b;c",
         "1.7e308;1.7e308;1",
         soAscending,
         0,
         {"c=1", "a=" + Num(1.7e308), "b=" + Num(1.7e308)},
         soAscending},
        {"a;b;c",
         "-1.7e308;-1.7e308;1",
         soDescending,
         0,
         {"c=1", "a=" + Num(-1.7e308), "b=" + Num(-1.7e308)},
         soDescending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.values) + " top " + std::to_string(c.topN));
        item.SetSortOrder(c.order);
        item.SetTopN(c.topN);
        item.SetTopNCaption("Other");
        item.SetValues(1, c.labels);
        item.SetValues(2, c.values);
        EXPECT_EQ(Points(view), c.points);
        EXPECT_EQ(item.SortOrder(), c.orderAfter);
    }
}

TEST_F(ChartView, SortMovesTheOtherColumnsWhereTheyReach) {
    std::array<std::vector<std::string>, 6> lists = {
        std::vector<std::string>{"a", "b", "c"}, {"3", "1", "2"}, {"x3", "x1", "x2"}, {"c3"}};
    SortSeriesValues(lists, false);
    EXPECT_EQ(lists[0], (P{"b", "c", "a"}));
    EXPECT_EQ(lists[2], (P{"x1", "x2", "x3"}));
    // Too short to hold the chosen field: left as it is.
    EXPECT_EQ(lists[3], (P{"c3"}));
}

TEST_F(ChartView, TopNRestMustBeNumbers) {
    TpgwChartView* view = NewChart(band, "Chart1", csBar);
    TpgwSeriesItem& item = Item(view);
    item.SetTopN(1);
    item.SetValues(1, "a;b");
    item.SetValues(2, "1;zz");
    EXPECT_THROW(view->FillAllSeries(), EConvertError);
}

TEST_F(ChartView, AddSeriesByType) {
    auto* view = new TpgwChartView(band);
    view->SetName("Chart1");
    TChart& chart = view->Chart();
    EXPECT_TRUE(view->AddSeries(csPie)->InheritsFrom(TPieSeries::StaticClass()));
    EXPECT_FALSE(chart.View3DOptions()->Orthogonal());
    EXPECT_FALSE(chart.AxisVisible());
    EXPECT_FALSE(chart.View3DWalls());
    EXPECT_EQ(&view->AddSeries(csBar)->ClassType(), &TBarSeries::StaticClass());
    EXPECT_TRUE(chart.View3DOptions()->Orthogonal());
    EXPECT_TRUE(chart.AxisVisible());
    EXPECT_TRUE(chart.View3DWalls());
    EXPECT_EQ(view->Chart().SeriesCount(), 2);
    EXPECT_EQ(view->SeriesData().Count(), 2);

    // Names without a class here: a clear error and nothing added.
    for (int type : {csHorizArea + 0, csBar3D + 0, 44}) {
        SCOPED_TRACE(type);
        try {
            view->AddSeries(type);
            ADD_FAILURE() << "no error";
        } catch (const ChartException& e) {
            EXPECT_NE(e.Message().find(type == 44 ? "44" : ChartSeriesName(type)),
                      std::string::npos)
                << e.Message();
        }
        EXPECT_EQ(view->Chart().SeriesCount(), 2);
        EXPECT_EQ(view->SeriesData().Count(), 2);
    }
}

TEST_F(ChartView, NewChartIsPlain) {
    auto* view = new TpgwChartView(band);
    TChart& chart = view->Chart();
    EXPECT_EQ(chart.Owner(), view);
    EXPECT_EQ(chart.Name(), "Chart");
    EXPECT_EQ(chart.Color(), clWhite);
    EXPECT_EQ(chart.BevelOuter(), bvNone);
    EXPECT_EQ(chart.Title().Text().Count(), 0);
    EXPECT_EQ(view->Color(), clNone);
    EXPECT_EQ(view->ClassDescription(), "图表对象");
}

TEST_F(ChartView, IsRegisteredAndRemovedAgain) {
    auto entry = []() -> const TpgwObjectItem* {
        const TpgwObjectCollection& objects = GetRegisteredObjects();
        for (int i = 0; i < objects.Count(); ++i)
            if (objects.Items(i).ObjectClass == &TpgwChartView::StaticClass())
                return &objects.Items(i);
        return nullptr;
    };
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(entry()->ImageIndex, 25);
    UnregisterChartViewClasses();
    EXPECT_EQ(entry(), nullptr);
    RegisterChartViewClasses();
    EXPECT_NE(entry(), nullptr);
}

// Item 1 has no series: drawing fills the first and leaves the other alone.
TEST_F(ChartView, DrawSkipsItemsWithoutASeries) {
    TpgwChartView* view = NewChart(band, "Chart1", csBar);
    view->SeriesData().Add();
    Item(view, 1).SetValues(2, "1;2");
    Item(view).SetValues(2, "4;5");
    TRasterCanvas canvas(400, 300);
    view->Draw(canvas, 1, 1, 0, 0);
    EXPECT_EQ(Series(view).Count(), 2);
    EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
}

TEST_F(ChartView, TransparentViewDrawsOnWhiteAndOthersOnTheirColour) {
    TpgwChartView* view = NewChart(band, "Chart1", csBar, 0, 0, 200, 100);
    view->Chart().SetView3D(false);
    for (TColor color : {clNone, clLime}) {
        SCOPED_TRACE(color);
        view->SetColor(color);
        TRasterCanvas canvas(300, 200, 96, clRed);
        view->Draw(canvas, 1, 1, 0, 0);
        // The chart's own corner, inside the object, and the page outside it.
        EXPECT_EQ(canvas.Pixel(2, 2), color == clNone ? clWhite : clLime);
        EXPECT_EQ(canvas.Pixel(250, 150), clRed);
    }
}

TEST_F(ChartView, RestoreAfterPrintAlsoRestoresTheView) {
    TpgwChartView* view = NewChart(band, "Chart1", csLine);
    view->SetTagStr("[1+2]");
    Fixed(view, "a", "1");
    view->SaveForPrint();
    view->FetchData();
    EXPECT_EQ(view->TagStr(), "3");
    view->RestoreAfterPrint();
    EXPECT_EQ(view->TagStr(), "[1+2]");
    EXPECT_EQ(Item(view).Values(1), "");
}

TEST_F(ChartView, TemplateRoundTripKeepsChartAndItems) {
    TpgwChartView* view = NewChart(band, "Chart1", csBar);
    view->AddSeries(csGantt);
    view->Chart().View3DOptions()->SetElevation(300);
    view->Chart().SeriesAt(0)->SetTitle("Bars");
    Fixed(view, "a;b;c", "1;2;3");
    TpgwSeriesItem& gantt = Item(view, 1);
    gantt.SetDataType(dtBandData);
    gantt.SetDataBand(band);
    gantt.SetSource(2, "[Line]");
    gantt.SetSortOrder(soAscending);
    gantt.SetTopN(4);
    gantt.SetTopNCaption("Rest");
    gantt.SetXType(xtDate);
    gantt.SetValues(3, ";kept");

    const std::string text = SaveText();
    std::unique_ptr<TpgwReport> loaded = LoadText(text);
    ASSERT_EQ(loaded->Errors().Count(), 0) << loaded->Errors().Text();
    auto* back = dynamic_cast<TpgwChartView*>(loaded->FindObject("Chart1"));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Chart().SeriesCount(), 2);
    EXPECT_EQ(back->Chart().SeriesAt(0)->Title(), "Bars");
    EXPECT_EQ(back->Chart().View3DOptions()->Elevation(), 300);
    ASSERT_EQ(back->SeriesData().Count(), 2);
    EXPECT_EQ(Item(back).DataType(), dtFixedData);
    EXPECT_EQ(Item(back).Source(1), "a;b;c");
    const TpgwSeriesItem& g = Item(back, 1);
    EXPECT_EQ(g.DataType(), dtBandData);
    EXPECT_EQ(g.DataBand(), loaded->FindObject("Band1"));
    EXPECT_EQ(g.Source(2), "[Line]");
    EXPECT_EQ(g.SortOrder(), soAscending);
    EXPECT_EQ(g.TopN(), 4);
    EXPECT_EQ(g.TopNCaption(), "Rest");
    EXPECT_EQ(g.XType(), xtDate);
    EXPECT_EQ(g.Values(3), ";kept");

    // Saved again, the loaded object stores the same PropData.
    TStringStream again;
    loaded->SaveToStream(again);
    ASSERT_NE(PropData(text, "Chart1").size(), 0u);
    EXPECT_EQ(PropData(again.DataString(), "Chart1"), PropData(text, "Chart1"));

    // Drawing the loaded one gives the fixed points.
    back->FetchData();
    EXPECT_EQ(Points(back), (P{"a=1", "b=2", "c=3"}));
}

// A chart far beyond any page loads within the chart's own bound, in both directions, and a
// chart of a real page keeps its size.
TEST_F(ChartView, SizesBeyondAnyPageAreHeldToTheChartBound) {
    NewChart(band, "Chart1", csBar, 10, 10, 300, 200);
    NewChart(band, "Chart2", csBar, 10, 10, 300, 200);
    NewChart(band, "Chart3", csBar, 10, 10, 300, 200);
    std::string text = SaveText();
    auto replaceIn = [&](const std::string& name, const std::string& from, const std::string& to) {
        const std::size_t element = text.find("Name=\"" + name + "\"");
        const std::size_t at = text.find(from, element);
        ASSERT_NE(at, std::string::npos) << name << from;
        text.replace(at, from.size(), to);
    };
    replaceIn("Chart1", "Width=\"300\"", "Width=\"1e10\"");
    replaceIn("Chart2", "Height=\"200\"", "Height=\"-1e9\"");
    std::unique_ptr<TpgwReport> loaded = LoadText(text);
    ASSERT_EQ(loaded->Errors().Count(), 0) << loaded->Errors().Text();
    EXPECT_EQ(loaded->FindObject("Chart1")->Width(), kMaxChartLength);
    EXPECT_EQ(loaded->FindObject("Chart2")->Height(), -kMaxChartLength);
    EXPECT_EQ(loaded->FindObject("Chart3")->Width(), 300);
    EXPECT_EQ(loaded->FindObject("Chart3")->Height(), 200);
}

TEST_F(ChartView, ADamagedChartIsListedAndTheTemplateStillLoads) {
    TpgwChartView* view = NewChart(band, "Chart1", csBar);
    Fixed(view, "a;b", "1;2");
    TpgwChartView* other = NewChart(band, "Chart2", csLine, 10, 220, 100, 50);
    Fixed(other, "x", "5");
    std::string text = SaveText();
    // The chart stream's signature in Chart1's PropData ("TPF0" in hexadecimal).
    const std::size_t at = text.find("54504630", text.find("Name=\"Chart1\""));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 8, "58585858");

    std::unique_ptr<TpgwReport> loaded = LoadText(text);
    ASSERT_EQ(loaded->Errors().Count(), 1) << loaded->Errors().Text();
    EXPECT_NE(loaded->Errors().Strings(0).find("Chart1"), std::string::npos)
        << loaded->Errors().Text();
    auto* damaged = dynamic_cast<TpgwChartView*>(loaded->FindObject("Chart1"));
    auto* intact = dynamic_cast<TpgwChartView*>(loaded->FindObject("Chart2"));
    ASSERT_NE(damaged, nullptr);
    ASSERT_NE(intact, nullptr);
    EXPECT_EQ(damaged->Chart().SeriesCount(), 0);
    EXPECT_EQ(intact->Chart().SeriesCount(), 1);
    EXPECT_EQ(Item(intact).Source(2), "5");
    // Drawing the damaged one draws an empty chart.
    TRasterCanvas canvas(400, 300);
    damaged->FetchData();
    damaged->Draw(canvas, 1, 1, 0, 0);
}

TEST_F(ChartView, RemovedBandAndDataSetLeaveTheItems) {
    TpgwChartView* view = NewChart(band, "Chart1", csLine);
    TTable* table = Table("T", {});
    report->DataSets()->Add(table);
    Item(view).SetDataSet(table);
    EXPECT_EQ(Item(view).DataSetName(), "T");
    Item(view).SetDataBand(band);
    tables.clear();
    EXPECT_EQ(Item(view).DataSet(), nullptr);
    EXPECT_EQ(Item(view).DataSetName(), "");
    auto* other = NewBand(page, "Band2", 300, 20);
    Item(view).SetDataBand(other);
    delete other;
    EXPECT_EQ(Item(view).DataBand(), nullptr);
}

// A bar chart as the designer makes it (3-D from the gallery, names as marks, the bars' callout
// of 20), stored in the template and read back: on the report's white chart each mark shows
// the line to its bar, and the marks the neighbours push up stay below the axis's top, off the
// chart's edge.
TEST_F(ChartView, ADesignerBarChartShowsItsMarksWholeWithTheirArrows) {
    for (const bool view3D : {true, false}) {
        SCOPED_TRACE(view3D ? "3-D" : "2-D");
        const std::string name = view3D ? "Bars3D" : "Bars2D";
        TpgwChartView* view = NewChart(band, name, csBar, 10, 10, 400, 300);
        view->Chart().SetView3D(view3D);
        Series(view).Marks()->SetVisible(true);
        Series(view).Marks()->SetStyle(smsLabel);
        Fixed(view, "Alpha;Beta;Gamma;Delta;Epsilon", "30;80;100;95;60");

        std::unique_ptr<TpgwReport> loaded = LoadText(SaveText());
        ASSERT_EQ(loaded->Errors().Count(), 0) << loaded->Errors().Text();
        auto* back = dynamic_cast<TpgwChartView*>(loaded->FindObject(name));
        ASSERT_NE(back, nullptr);
        back->FetchData();
        TChart& chart = back->Chart();
        const std::unique_ptr<TMetafile> metafile =
            chart.RenderChartToMetafile(false, TRect{0, 0, 400, 300});
        TRasterCanvas drawn(400, 300, 96);
        drawn.StretchDraw(TRect{0, 0, 400, 300}, *metafile);

        TChartSeries& s = Series(back);
        TSeriesMarks& marks = *s.Marks();
        ASSERT_EQ(s.Count(), 5);
        for (int i = 0; i < s.Count(); ++i) {
            const TSeriesMarkPosition* p = marks.Positions().Position(i);
            ASSERT_NE(p, nullptr) << "mark " << i;
            const TPoint origin = marks.MarkOrigin(*p);
            const TRect box =
                OffsetRect(marks.MarkBox(i, *p), p->LeftTop.X - origin.X, p->LeftTop.Y - origin.Y);
            EXPECT_GE(box.Top, chart.LeftAxis()->PixelStart()) << "mark " << i;
            // Halfway along the arrow, in 2-D where it is drawn flat.
            if (!view3D)
                EXPECT_EQ(drawn.Pixel(p->ArrowFrom.X, (p->ArrowFrom.Y + p->ArrowTo.Y) / 2), clBlack)
                    << "mark " << i;
        }
    }
}

} // namespace
