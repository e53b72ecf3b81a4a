// The series-type registry with the standard types, creating and naming series and functions,
// changing a series' type, painting a legend symbol on any canvas and the colour palettes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/canvas/vex_messages.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_function.h"
#include "chart/engine/vex_series_arrow.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_bubble.h"
#include "chart/engine/vex_series_fastline.h"
#include "chart/engine/vex_series_gantt.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_shape.h"
#include "chart/engine/vex_series_sources.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"
#include "platform/graphics/metafile.h"

namespace {

class SeriesTypes : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = new TChart(owner.get());
        chart->SetBounds(0, 0, 400, 250);
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    template <class S> S& add(const std::string& name) {
        auto* series = new S(owner.get());
        series->SetName(name);
        chart->AddSeries(series);
        return *series;
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
};

// Records the series events a chart broadcasts.
class SeriesEventLog : public IVexEventListener {
public:
    void VexEvent(TVexEvent& event) override {
        if (auto* e = dynamic_cast<TVexSeriesEvent*>(&event))
            events.emplace_back(e->Series, e->Event);
    }
    std::vector<std::pair<TCustomChartSeries*, TVexSeriesEventKind>> events;
};

// ---- the registry -------------------------------------------------------------------------------

TEST_F(SeriesTypes, TheLibraryTypesAreEnteredOnceInGalleryOrder) {
    struct Expected {
        const char* className;
        const char* caption;
        int samples;
        const char* page = "Standard";
    };
    const Expected expected[] = {
        {"TLineSeries", "Line", 2},
        {"TBarSeries", "Bar", 2},
        {"THorizBarSeries", "Horizontal\rBar", 2},
        {"TAreaSeries", "Area", 2},
        {"TPointSeries", "Point", 2},
        {"TPieSeries", "Pie", 1},
        {"TFastLineSeries", "Fast Line", 2},
        {"THorizLineSeries", "Horizontal\rLine", 1},
        {"THorizAreaSeries", "Horizontal\rArea", 1},
        // The modules of further types enter theirs after the standard ones.
        {"TGanttSeries", "Gantt", 1},
        {"TChartShape", "Shape", 2},
        {"TBubbleSeries", "Bubble", 1},
        {"TArrowSeries", "Arrow", 2, "Extended"},
    };
    // Once by the library's start-up, once more here.
    AddStandardSeriesTypes();
    InitializeGanttSeriesModule();
    InitializeShapeSeriesModule();
    InitializeBubbleSeriesModule();
    InitializeArrowSeriesModule();
    TVexSeriesTypes& registry = SeriesTypeRegistry();
    ASSERT_EQ(registry.Count(), int(std::size(expected)));
    for (int i = 0; i < registry.Count(); ++i) {
        SCOPED_TRACE(i);
        const TVexSeriesType& entry = registry.EntryAt(i);
        EXPECT_EQ(entry.EntrySeriesClass->ClassName(), expected[i].className);
        EXPECT_EQ(entry.EntryFunctionClass, nullptr);
        EXPECT_EQ(entry.Caption(), expected[i].caption);
        EXPECT_EQ(entry.Page(), expected[i].page);
        EXPECT_EQ(entry.SampleSeriesCount, expected[i].samples);
        EXPECT_EQ(entry.VariantIndex, 0);
        // Stored charts create them by class name.
        EXPECT_EQ(GetClass(expected[i].className), entry.EntrySeriesClass);
    }
    EXPECT_THROW(registry.EntryAt(registry.Count()), EListError);

    // The captions follow their message texts.
    ChartMessages().Set(msgFastLineGallery, "Schnelle Linie");
    EXPECT_EQ(SeriesTypeCaption(TFastLineSeries(nullptr)), "Schnelle Linie");
}

TEST_F(SeriesTypes, FunctionEntriesAndVariantsStandBesideTheMainEntry) {
    static const std::string caption = "Test", page = "Tests", average = "Test average";
    const TClassInfo& cls = TTestSeries::StaticClass();
    const TClassInfo& function = TVexFunction::StaticClass();
    TVexSeriesTypes& registry = SeriesTypeRegistry();
    const int before = registry.Count();

    // A function entry first: not the class's own entry.
    AddSeriesTypeEntry(cls, &function, average, 0, 1, page);
    AddSeriesTypeEntry(cls, &function, average, 0, 1, page);
    EXPECT_EQ(registry.Count(), before + 1);
    EXPECT_EQ(registry.EntryForClass(cls), nullptr);
    EXPECT_EQ(SeriesTypeCaption(TTestSeries(nullptr)), "TTestSeries");
    EXPECT_EQ(GetClass("TTestSeries"), &cls);

    AddSeriesType(cls, caption, page, 2);
    AddSeriesTypeEntry(cls, nullptr, caption, 1, 2, page);
    ASSERT_EQ(registry.Count(), before + 3);
    TVexSeriesType* entry = registry.EntryForClass(cls);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, &registry.EntryAt(before + 1));
    EXPECT_EQ(SeriesTypeCaption(TTestSeries(nullptr)), "Test");
}

// ---- creating series ----------------------------------------------------------------------------

TEST_F(SeriesTypes, NewSeriesGetFreeNamesOwnersAndFunctions) {
    add<TLineSeries>("Series1");
    TChartSeries* second = CreateNewSeries(owner.get(), chart, TFastLineSeries::StaticClass(),
                                           &TVexFunction::StaticClass());
    EXPECT_EQ(second->Name(), "Series2");
    EXPECT_EQ(second->Owner(), owner.get());
    EXPECT_EQ(second->ParentChart(), chart);
    ASSERT_NE(second->FunctionObject(), nullptr);
    EXPECT_EQ(second->FunctionObject()->Name(), "VexFunction1");
    EXPECT_EQ(second->FunctionObject()->Owner(), owner.get());

    // Without an owner the chart owns it, and names it among its own components.
    TVexFunction* function = second->FunctionObject();
    TChartSeries* third = CreateNewSeries(nullptr, chart, TLineSeries::StaticClass(), nullptr);
    EXPECT_EQ(third->Owner(), chart);
    EXPECT_EQ(third->Name(), "Series1");
    TVexFunction* own = CreateSeriesFunction(*third, TVexFunction::StaticClass());
    EXPECT_EQ(own->Name(), "VexFunction1");
    EXPECT_EQ(own->Owner(), chart);
    EXPECT_EQ(third->FunctionObject(), own);
    EXPECT_EQ(second->FunctionObject(), function);

    // Once the chart owns a series of its own, it owns the new ones too.
    TChartSeries* fourth = CreateNewSeries(owner.get(), chart, TLineSeries::StaticClass(), nullptr);
    EXPECT_EQ(fourth->Owner(), chart);
    EXPECT_EQ(fourth->Name(), "Series2");
    EXPECT_EQ(chart->SeriesCount(), 4);

    EXPECT_THROW(CreateNewSeries(owner.get(), chart, TChart::StaticClass(), nullptr),
                 EConvertError);
    EXPECT_THROW(CreateSeriesFunction(*third, TLineSeries::StaticClass()), EConvertError);
    EXPECT_EQ(chart->SeriesCount(), 4);
}

TEST_F(SeriesTypes, AChangedTypeKeepsNameDataEventsPlaceAndReaders) {
    for (const TClassInfo* target : {&TBarSeries::StaticClass(), &TFastLineSeries::StaticClass()}) {
        SCOPED_TRACE(target->ClassName());
        chart->FreeAllSeries();
        TLineSeries& first = add<TLineSeries>("Velocity");
        TLineSeries& other = add<TLineSeries>("Other");
        first.SetTitle("Peak velocity");
        first.SetSeriesColor(clRed);
        for (int i = 0; i < 5; ++i)
            first.AddXY(i, 10 * i, i == 2 ? "systole" : "");
        other.Add(3);
        int clicks = 0, marks = 0;
        first.OnClick = [&](TChartSeries*, int, TMouseButton, TShiftState, int, int) { ++clicks; };
        first.OnGetMarkText = [&](TChartSeries*, int, std::string&) { ++marks; };
        // One reader of it alone, one reading it first and another source after it.
        TTestSeries& reader = add<TTestSeries>("Reader");
        reader.SetDataSource(&first);
        TTestSeries& both = add<TTestSeries>("Both");
        both.AttachDataSource(&first, false);
        both.AttachDataSource(&other, false);
        const int components = owner->ComponentCount();
        SeriesEventLog log;
        chart->AddListener(&log);

        TChartSeries* series = &first;
        ChangeSeriesType(series, TLineSeries::StaticClass());
        EXPECT_EQ(series, &first);
        ChangeSeriesType(series, *target);
        chart->RemoveListener(&log);

        EXPECT_EQ(&series->ClassType(), target);
        EXPECT_EQ(series->Name(), "Velocity");
        EXPECT_EQ(series->Title(), "Peak velocity");
        EXPECT_EQ(series->SeriesColor(), clRed);
        EXPECT_EQ(owner->FindComponent("Velocity"), series);
        EXPECT_EQ(owner->ComponentCount(), components);
        ASSERT_EQ(series->Count(), 5);
        EXPECT_EQ(series->YValueAt(4), 40);
        EXPECT_EQ(series->LabelAt(2), "systole");
        series->OnClick(series, 0, mbLeft, 0, 0, 0);
        std::string text;
        series->OnGetMarkText(series, 0, text);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(marks, 1);

        EXPECT_EQ(chart->SeriesAt(0), series);
        EXPECT_EQ(chart->SeriesCount(), 4);
        EXPECT_EQ(reader.DataSource(), series);
        EXPECT_EQ(both.DataSources().Count(), 2);
        EXPECT_EQ(both.DataSource(), series);
        EXPECT_EQ(both.DataSources()[1], &other);
        EXPECT_TRUE(series->LinkedSeries().Contains(&reader));
        EXPECT_TRUE(series->LinkedSeries().Contains(&both));
        // Readers follow the new series from now on.
        series->AddXY(5, 60);
        EXPECT_EQ(reader.Count(), 6);
        EXPECT_NE(
            std::find(log.events.begin(), log.events.end(),
                      std::pair<TCustomChartSeries*, TVexSeriesEventKind>{series, seChangeTitle}),
            log.events.end());
    }
}

TEST_F(SeriesTypes, AChangedTypeWithSourcesReadsThemAgain) {
    TLineSeries& source = add<TLineSeries>("Source");
    for (double v : {4.0, 8.0, 6.0})
        source.Add(v);
    TLineSeries& copy = add<TLineSeries>("Copy");
    copy.SetDataSource(&source);
    ASSERT_EQ(copy.Count(), 3);

    TChartSeries* series = &copy;
    ChangeSeriesType(series, TPointSeries::StaticClass());
    EXPECT_EQ(series->DataSource(), &source);
    EXPECT_EQ(series->Count(), 3);
    EXPECT_EQ(source.LinkedSeries().Count(), 1);
    EXPECT_TRUE(source.LinkedSeries().Contains(series));
    EXPECT_EQ(chart->SeriesAt(1), series);
}

// ---- legend symbols -----------------------------------------------------------------------------

// The lines drawn on a canvas, with their pen colour.
class LegendLineLog : public TRecordingCanvas {
public:
    LegendLineLog() : TRecordingCanvas(100, 40) {}
    std::vector<std::pair<TPoint, TPoint>> lines;
    std::vector<TColor> pens;

protected:
    void DrawPolyline(const TCanvasState& state, const std::vector<TPoint>& points) override {
        for (std::size_t i = 1; i < points.size(); ++i) {
            lines.emplace_back(points[i - 1], points[i]);
            pens.push_back(state.Pen.Color);
        }
        TRecordingCanvas::DrawPolyline(state, points);
    }
};

TEST_F(SeriesTypes, ALegendSymbolIsPaintedOnAnyCanvasLeavingTheSeriesAsItWas) {
    const TRect rect{10, 10, 40, 20};
    TFastLineSeries loose(nullptr);
    loose.SetSeriesColor(clRed);
    {
        LegendLineLog canvas;
        PaintSeriesLegend(loose, canvas, rect);
        EXPECT_EQ(loose.ParentChart(), nullptr);
        ASSERT_EQ(canvas.lines.size(), 1u);
        EXPECT_EQ(canvas.lines[0], (std::pair<TPoint, TPoint>{{10, 15}, {40, 15}}));
        EXPECT_EQ(canvas.pens[0], clRed);
    }
    {
        // Drawn through the given chart, which keeps its series and its canvas.
        LegendLineLog canvas;
        TCanvas* chartTarget = chart->Canvas()->ReferenceCanvas();
        PaintSeriesLegend(loose, canvas, rect, chart);
        EXPECT_EQ(loose.ParentChart(), nullptr);
        EXPECT_EQ(chart->SeriesCount(), 0);
        EXPECT_EQ(chart->Canvas()->ReferenceCanvas(), chartTarget);
        EXPECT_EQ(canvas.lines.size(), 1u);
    }
    {
        TFastLineSeries& placed = add<TFastLineSeries>("Placed");
        placed.SetSeriesColor(clBlue);
        LegendLineLog canvas;
        PaintSeriesLegend(placed, canvas, rect, nullptr);
        EXPECT_EQ(placed.ParentChart(), chart);
        ASSERT_EQ(canvas.pens.size(), 1u);
        EXPECT_EQ(canvas.pens[0], clBlue);
    }
}

// ---- palettes -----------------------------------------------------------------------------------

TEST_F(SeriesTypes, PalettesByIndexHoldTheirColourTables) {
    const std::vector<std::vector<TColor>> tables = {
        {0xFF9999, 0x663399, 0xCCFFFF, 0xFFFFCC, 0x660066, 0x8080FF, 0xCC6600, 0xFFCCCC,
         0x800000, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0x800080, 0x000080, 0x808000, 0xFF0000,
         0xFFCC00, 0xFFFFCC, 0xCCFFCC, 0x00FFFF, 0xFFCC99, 0xCC99FF},
        {0xA1A55D, 0x3153C4, 0x0996E7, 0x4AE8F6, 0xA7A2B1, 0x84A7C9, 0x51798C, 0xB7CDD8, 0x536508,
         0x7BD8F7, 0x846401},
        {0xFFFFCC, 0xCCFFFF, 0xFFCCCC, 0xCCCC00, 0xCCCCCC, 0x999900, 0x999999, 0xCCCCFF, 0x66CCFF,
         0xFFCCCC, 0x9999FF, 0x99FFFF, 0xFFCC99, 0xCCFFCC},
        {0xFF0000, 0x0000FF, 0x00FF00, 0x00CCFF, 0x404040, 0x00FFFF, 0xC000FF, 0xFFFFFF},
        {0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x808000,
         0x000080, 0x800080, 0x008080},
        {0x00A5FF, 0xCE0000, 0x00CE00, 0x40FFFF, 0xFFFF40, 0xFF40FF, 0x0040FF, 0xA58080, 0x408080},
        {0x6699FF, 0x6666FF, 0xFFCC99, 0x669966, 0x99CCCC, 0xCC6699, 0x6666CC, 0x99CCFF, 0xFF6699,
         0xCCCCCC, 0xCCFF66, 0xFF9966, 0x996699, 0xFFCCCC},
        {0x000099, 0x0000C3, 0x0000EE, 0x001AFF, 0x0046FF, 0x0073FF, 0x009FFF, 0x00CBFF, 0x00F7FF,
         0x08F4E3, 0x11E7C3, 0x1BDAA3, 0x25CD83, 0x2EC063, 0x38B342, 0x42A622, 0x4B9A02, 0x6A870C,
         0x8A751A, 0xAA6328, 0xCB5036, 0xEB3E44, 0xFF2A61, 0xFF1596, 0xFF00CC},
        {0xFE9B82, 0x24D1FC, 0x0DBC7C, 0x2F85FD, 0xFCFEFD, 0x214EE2, 0xD63829, 0x0094B7, 0x00865A,
         0x0046D2, 0xFAE5D3, 0xD8D8D8, 0x7B715F},
        {0xFFFFFF, 0x05F3FC, 0x0264FF, 0x0608DD, 0x8408F2, 0xA50046, 0xD40000, 0xEAAB02, 0x14B71F,
         0x116400, 0x052C56, 0x3A7190, 0xC0C0C0, 0x808080, 0x404040, 0x000000},
        {0xD21F00, 0x0102E0, 0x02661E, 0x7ECDE8, 0xACABAF, 0xD9D0A4, 0x3C3B3D, 0x31DD95, 0x01009E,
         0x74F7DC, 0xFDFD45, 0x748ED1, 0x91D8A0, 0x657AD5, 0xD99596},
        {0xF0F0F0, 0xE0E0E0, 0xD0D0D0, 0xC0C0C0, 0xB0B0B0, 0xA0A0A0, 0x909090, 0x808080, 0x707070,
         0x606060, 0x505050, 0x404040, 0x303030, 0x202020, 0x101010},
        {0xA36644, 0x359CF3, 0x144CF1, 0xA8974E, 0x6B402B, 0x637B1D, 0x0E08B3, 0x5DC0F2, 0x9EB75D,
         0x707070, 0x8DEAF3, 0xB4B4B4},
        {0x8DEAF3, 0x5DC0F2, 0x359CF3, 0x1C81F5, 0x156BF3, 0x144CF1, 0x0A18E6, 0x0E08B3},
        {0x6B402B, 0x8C543B, 0xA36644, 0xA8974E, 0x9EB75D, 0x8AA041, 0x7D922B, 0x637B1D},
    };
    const std::vector<std::string> names = {
        "Vexplot", "Excel",   "Victorian", "Pastels",    "Solid",      "Classic", "Web",  "Modern",
        "Rainbow", "Win. XP", "Mac OS",    "Win. Vista", "Gray scale", "Opera",   "Warm", "Cool"};

    for (int i = 1; i <= 15; ++i) {
        SCOPED_TRACE(names[std::size_t(i)]);
        ApplyPalette(*chart, i);
        EXPECT_EQ(chart->ColorPalette(), tables[std::size_t(i - 1)]);
        EXPECT_EQ(chart->ColorPaletteIndex(), i);
    }
    for (const int index : {0, 16, -1}) {
        ApplyPalette(*chart, 1);
        ApplyPalette(*chart, index);
        EXPECT_TRUE(chart->ColorPalette().empty()) << index;
        EXPECT_EQ(chart->ColorPaletteIndex(), index);
    }

    ASSERT_EQ(ColorPalettes().Count(), 16);
    TStringList items;
    TColorPalettes::AddPaletteNames(items, true);
    ASSERT_EQ(items.Count(), 17);
    EXPECT_EQ(items.Strings(0), "Default");
    EXPECT_EQ(TColorPalettes::PaletteIndexOf(items.Objects(0)), -1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(items.Strings(i + 1), names[std::size_t(i)]);
        EXPECT_EQ(TColorPalettes::PaletteIndexOf(items.Objects(i + 1)), i);
    }
}

TEST_F(SeriesTypes, APaletteRecoloursTheSeriesOfAutomaticColour) {
    TLineSeries& first = add<TLineSeries>("First");
    TLineSeries& second = add<TLineSeries>("Second");
    TLineSeries& fixed = add<TLineSeries>("Fixed");
    fixed.SetSeriesColor(clLime);
    // The chart's palette-index setting applies its palette.
    chart->SetColorPaletteIndex(1);
    EXPECT_EQ(chart->ColorPalette().size(), 22u);
    EXPECT_EQ(first.SeriesColor(), TColor(0xFF9999));
    EXPECT_EQ(second.SeriesColor(), TColor(0x663399));
    EXPECT_EQ(fixed.SeriesColor(), clLime);
    EXPECT_EQ(first.ExplicitColor(), clDefault);

    chart->SetColorPaletteIndex(0);
    EXPECT_TRUE(chart->ColorPalette().empty());
    EXPECT_EQ(first.SeriesColor(), chart->PaletteColor(0));
}

} // namespace
