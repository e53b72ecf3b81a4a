#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_function.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/engine/vex_series_pointer.h"
#include "chart/engine/vex_series_shape.h"
#include "chart/engine/vex_series_sources.h"
#include "chart/engine/vex_walls.h"
#include "platform/core/component_stream.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"

namespace {

// A chart "Chart1" owned by root holding one series "Series1" of the class named.
TChart* ChartWithOneSeries(TComponent& root, const char* seriesClass) {
    auto* chart = new TChart(&root);
    chart->SetName("Chart1");
    auto* series = static_cast<TChartSeries*>(GetClass(seriesClass)->Create(&root));
    series->SetName("Series1");
    chart->AddSeries(series);
    return chart;
}

// A series type with a further value list, freed before the base.
struct BarSeries : TTestSeries {
    TChartValueList ends{this, "Bar"};
};

class SeriesStore : public ::testing::Test {
protected:
    SeriesStore() { InitializeChartLibrary(); }
};

std::string fixture(const std::string& name) {
    const std::vector<std::uint8_t> bytes =
        ReadFileByteVector(std::string(LUMETRA_TESTDATA_DIR) + "/chart_store/" + name + ".data");
    return {bytes.begin(), bytes.end()};
}

// The "Data" value the series writes, or nothing.
std::optional<std::string> writtenData(TChartSeries& series) {
    TMemoryStream stream = WriteToStream(series);
    for (const TStreamProperty& p : ObjectBinaryToValues(stream))
        if (p.Name == "Data") return std::string(p.Value.Bytes.begin(), p.Value.Bytes.end());
    return std::nullopt;
}

// Reads a "Data" property holding bytes into the series, through its stream properties.
void readData(TChartSeries& series, const std::string& bytes) {
    TStreamValue data;
    data.Type = TValueType::vaBinary;
    data.Bytes.assign(bytes.begin(), bytes.end());
    TMemoryStream stream;
    ValuesToObjectBinary({{"Data", data}}, stream);
    ReadFromStream(stream, series);
}

std::int32_t int32At(const std::string& bytes, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// ---- the byte fixtures --------------------------------------------------------------------------

TEST_F(SeriesStore, FixturesLoadAndWriteBackByteForByte) {
    struct Case {
        const char* name;
        std::uint8_t flags;
        std::vector<double> x, y;
    };
    const Case cases[] = {
        {"x012", 0, {0, 1, 2}, {5, 6.5, -7.25}},
        {"x013", 1, {0, 1, 3}, {5, 6, 7}},
        {"null_point", 2, {0, 1, 2}, {1, 0, 3}},
        {"custom_mark", 8, {0, 1, 2}, {1, 2, 3}},
        {"label_at_500", 4, {}, {}},
        {"chinese_labels", 4, {0, 1, 2}, {1, 2, 3}},
        {"all_fields", 15, {0.5, 1.5, 2.5}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = fixture(c.name);
        ASSERT_EQ(static_cast<std::uint8_t>(bytes[0]), c.flags);
        TTestSeries series;
        readData(series, bytes);
        EXPECT_TRUE(series.ManualData());
        EXPECT_FALSE(series.Updating());
        if (!c.x.empty()) {
            EXPECT_EQ(ValuesOf(series.XValues()), c.x);
            EXPECT_EQ(ValuesOf(series.YValues()), c.y);
        }
        EXPECT_EQ(writtenData(series), bytes);
    }
}

TEST_F(SeriesStore, ShowAndHideSettingsOppositeToTheirStartComeBack) {
    // Some parts start otherwise than their class default: bar and pie marks shown, the depth
    // axes and the right wall hidden. Turned the other way they must survive saving, and turned
    // the usual way as well.
    struct Case {
        const char* name;
        const char* seriesClass;
        std::function<void(TChart&, TChartSeries&, bool)> set;
        std::function<bool(TChart&, TChartSeries&)> get;
    };
    const auto marks = [](TChart&, TChartSeries& s, bool v) { s.Marks()->SetVisible(v); };
    const auto marksShown = [](TChart&, TChartSeries& s) { return s.Marks()->Visible(); };
    const Case cases[] = {
        {"bar marks", "TBarSeries", marks, marksShown},
        {"lying bar marks", "THorizBarSeries", marks, marksShown},
        {"pie marks", "TPieSeries", marks, marksShown},
        {"line marks", "TLineSeries", marks, marksShown},
        {"depth axis", "TLineSeries",
         [](TChart& c, TChartSeries&, bool v) { c.DepthAxis()->SetVisible(v); },
         [](TChart& c, TChartSeries&) { return c.DepthAxis()->Visible(); }},
        {"depth top axis", "TLineSeries",
         [](TChart& c, TChartSeries&, bool v) { c.DepthTopAxis()->SetVisible(v); },
         [](TChart& c, TChartSeries&) { return c.DepthTopAxis()->Visible(); }},
        {"left axis", "TLineSeries",
         [](TChart& c, TChartSeries&, bool v) { c.LeftAxis()->SetVisible(v); },
         [](TChart& c, TChartSeries&) { return c.LeftAxis()->Visible(); }},
        {"right wall", "TLineSeries",
         [](TChart& c, TChartSeries&, bool v) { c.Walls().Right()->SetVisible(v); },
         [](TChart& c, TChartSeries&) { return c.Walls().Right()->Visible(); }},
        {"left wall", "TLineSeries",
         [](TChart& c, TChartSeries&, bool v) { c.Walls().Left()->SetVisible(v); },
         [](TChart& c, TChartSeries&) { return c.Walls().Left()->Visible(); }},
    };
    for (const Case& c : cases) {
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (shown ? " shown" : " hidden"));
            TComponent root(nullptr);
            TChart* saved = ChartWithOneSeries(root, c.seriesClass);
            TChartSeries* series = saved->SeriesAt(0);
            c.set(*saved, *series, shown);
            TComponent other(nullptr);
            TChart read(&other);
            SaveAndReadBack(*saved, read);
            ASSERT_EQ(read.SeriesCount(), 1);
            EXPECT_EQ(c.get(read, *read.SeriesAt(0)), shown);
            EXPECT_EQ(ComponentStreamBytes(read), ComponentStreamBytes(*saved));
        }
    }
}

TEST_F(SeriesStore, SettingsAwayFromTheirStartComeBack) {
    // Each setting starts otherwise than its class default, or is written before something that
    // resets it; every value, the start included, must survive saving.
    struct Case {
        const char* name;
        const char* seriesClass;
        std::vector<int> values;
        std::function<void(TChartSeries&, int)> set;
        std::function<int(TChartSeries&)> get;
    };
    const auto shape = [](TChartSeries& s) -> TChartShape& { return static_cast<TChartShape&>(s); };
    const auto custom = [](TChartSeries& s) -> TCustomSeries& {
        return static_cast<TCustomSeries&>(s);
    };
    const auto callout = [](TChartSeries& s) {
        return dynamic_cast<TMarksCallout*>(s.Marks()->Callout());
    };
    const std::vector<int> onOff{1, 0};
    const auto frame = [](TChartSeries& s, int v) { s.Marks()->Pen()->SetVisible(v != 0); };
    const auto frameShown = [](TChartSeries& s) { return int(s.Marks()->Pen()->Visible()); };
    const auto clear = [](TChartSeries& s, int v) { s.Marks()->SetTransparent(v != 0); };
    const auto clearShown = [](TChartSeries& s) { return int(s.Marks()->Transparent()); };
    const auto inflate = [custom](TChartSeries& s, int v) {
        custom(s).Pointer().SetInflateMargins(v != 0);
    };
    const auto inflated = [custom](TChartSeries& s) {
        return int(custom(s).Pointer().InflateMargins());
    };
    const auto clickable = [custom](TChartSeries& s, int v) { custom(s).SetClickableLine(v != 0); };
    const auto clickableNow = [custom](TChartSeries& s) { return int(custom(s).ClickableLine()); };
    const auto area = [custom](TChartSeries& s, int v) { custom(s).SetDrawArea(v != 0); };
    const auto areaNow = [custom](TChartSeries& s) { return int(custom(s).DrawArea()); };
    const Case cases[] = {
        {"shape brush style",
         "TChartShape",
         {bsClear, bsCross, bsSolid},
         [shape](TChartSeries& s, int v) { shape(s).Brush().SetStyle(TBrushStyle(v)); },
         [shape](TChartSeries& s) { return int(shape(s).Brush().Style()); }},
        {"shape brush colour",
         "TChartShape",
         {int(clRed), int(clDefault), int(clWhite)},
         [shape](TChartSeries& s, int v) { shape(s).Brush().SetColor(TColor(v)); },
         [shape](TChartSeries& s) { return int(shape(s).Brush().Color()); }},
        {"shape brush colour after its series colour",
         "TChartShape",
         {int(clRed), int(clDefault), int(clBlue)},
         [shape](TChartSeries& s, int v) {
             s.SetSeriesColor(clBlue);
             shape(s).Brush().SetColor(TColor(v));
         },
         [shape](TChartSeries& s) { return int(shape(s).Brush().Color()); }},
        {"shape series colour after its brush",
         "TChartShape",
         {int(clRed), int(clGreen)},
         [shape](TChartSeries& s, int v) {
             shape(s).Brush().SetColor(clBlue);
             s.SetSeriesColor(TColor(v));
         },
         [shape](TChartSeries& s) { return int(shape(s).Brush().Color()); }},
        {"line callout brush style",
         "TLineSeries",
         {bsClear, bsDiagCross, bsSolid},
         [callout](TChartSeries& s, int v) { callout(s)->Brush()->SetStyle(TBrushStyle(v)); },
         [callout](TChartSeries& s) { return int(callout(s)->Brush()->Style()); }},
        {"bar callout brush style",
         "TBarSeries",
         {bsClear, bsSolid},
         [callout](TChartSeries& s, int v) { callout(s)->Brush()->SetStyle(TBrushStyle(v)); },
         [callout](TChartSeries& s) { return int(callout(s)->Brush()->Style()); }},
        {"arrow marks frame", "TArrowSeries", onOff, frame, frameShown},
        {"bubble marks frame", "TBubbleSeries", onOff, frame, frameShown},
        {"line marks frame", "TLineSeries", onOff, frame, frameShown},
        {"arrow marks transparent", "TArrowSeries", onOff, clear, clearShown},
        {"bubble marks transparent", "TBubbleSeries", onOff, clear, clearShown},
        {"line marks transparent", "TLineSeries", onOff, clear, clearShown},
        {"arrow pointer inflates margins", "TArrowSeries", onOff, inflate, inflated},
        {"bubble pointer inflates margins", "TBubbleSeries", onOff, inflate, inflated},
        {"point pointer inflates margins", "TPointSeries", onOff, inflate, inflated},
        {"point clickable line", "TPointSeries", onOff, clickable, clickableNow},
        {"arrow clickable line", "TArrowSeries", onOff, clickable, clickableNow},
        {"bubble clickable line", "TBubbleSeries", onOff, clickable, clickableNow},
        {"line clickable line", "TLineSeries", onOff, clickable, clickableNow},
        {"area clickable line", "TAreaSeries", onOff, clickable, clickableNow},
        {"area drawn", "TAreaSeries", onOff, area, areaNow},
        {"lying area drawn", "THorizAreaSeries", onOff, area, areaNow},
        {"pie other-slice legend", "TPieSeries", onOff,
         [](TChartSeries& s, int v) {
             static_cast<TPieSeries&>(s).OtherSlice().Legend()->SetVisible(v != 0);
         },
         [](TChartSeries& s) {
             return int(static_cast<TPieSeries&>(s).OtherSlice().Legend()->Visible());
         }},
    };
    for (const Case& c : cases) {
        for (const int value : c.values) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(value));
            TComponent root(nullptr);
            TChart* saved = ChartWithOneSeries(root, c.seriesClass);
            TChartSeries* series = saved->SeriesAt(0);
            c.set(*series, value);
            ASSERT_EQ(c.get(*series), value);
            TComponent other(nullptr);
            TChart read(&other);
            SaveAndReadBack(*saved, read);
            ASSERT_EQ(read.SeriesCount(), 1);
            EXPECT_EQ(c.get(*read.SeriesAt(0)), value);
            EXPECT_EQ(ComponentStreamBytes(read), ComponentStreamBytes(*saved));
        }
    }
}

TEST_F(SeriesStore, IndexedXWithoutColoursOrLabelsIsCountAndValuesOnly) {
    TTestSeries series;
    for (double y : {5.0, 6.5, -7.25})
        series.Add(y);
    // Points added by program are not stored...
    EXPECT_EQ(writtenData(series), std::nullopt);
    // ...until the series holds manual data.
    series.SetManualData(true);
    const std::optional<std::string> data = writtenData(series);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->size(), 1u + 4 + 8 * 3);
    EXPECT_EQ(*data, fixture("x012"));
}

TEST_F(SeriesStore, PointsReadKeepTheirColoursLabelsAndMarkPositions) {
    TTestSeries series;
    readData(series, fixture("all_fields"));
    ASSERT_EQ(series.Count(), 3);
    EXPECT_EQ(series.StoredPointColor(0), TColor(0x00FF00));
    EXPECT_EQ(series.StoredPointColor(1), clDefault);
    EXPECT_TRUE(series.IsNull(2));
    EXPECT_EQ(series.LabelAt(0), "一");
    EXPECT_EQ(series.LabelAt(2), "three");
    TSeriesMarksPositions& positions = series.Marks()->Positions();
    ASSERT_EQ(positions.Count(), 3);
    EXPECT_TRUE(positions.Position(0)->Custom);
    EXPECT_EQ(positions.Position(0)->Width, 30);
    EXPECT_EQ(positions.Position(0)->LeftTop.Y, 2);
    EXPECT_FALSE(positions.Position(1)->Custom);

    TTestSeries custom;
    readData(custom, fixture("custom_mark"));
    const TSeriesMarkPosition& p = *custom.Marks()->Positions().Position(1);
    EXPECT_EQ(p.ArrowFrom.X, 10);
    EXPECT_EQ(p.ArrowFrom.Y, 20);
    EXPECT_TRUE(p.ArrowFix);
    EXPECT_EQ(p.ArrowTo.Y, 40);
    EXPECT_EQ(p.Height, 15);
    EXPECT_EQ(p.LeftTop.X, 5);
    EXPECT_EQ(p.Width, 44);
}

TEST_F(SeriesStore, NullPointStoresEveryColour) {
    TTestSeries series;
    series.Add(1);
    series.AddNull();
    series.Add(3);
    series.SetManualData(true);
    const std::string data = *writtenData(series);
    EXPECT_EQ(data[0], 2);
    // Three records of one double and one colour.
    ASSERT_EQ(data.size(), 5u + 3 * 12);
    EXPECT_EQ(int32At(data, 5 + 8), clDefault);
    EXPECT_EQ(int32At(data, 5 + 12 + 8), clNone);

    // Point colours that all equal the series' colour are not stored.
    TTestSeries same;
    same.SetSeriesColor(clRed);
    same.Add(1, "", clRed);
    same.Add(2, "", clRed);
    same.SetManualData(true);
    EXPECT_EQ(writtenData(same)->at(0), 0);
    // Unless each point takes its own colour: then the red point would come back in a palette
    // colour.
    same.SetColorEachPoint(true);
    const std::string eachPoint = *writtenData(same);
    EXPECT_EQ(eachPoint[0], 2);
    TTestSeries back;
    back.SetColorEachPoint(true);
    readData(back, eachPoint);
    EXPECT_EQ(back.ValueColor(0), clRed);
}

TEST_F(SeriesStore, OneCustomMarkWritesARecordForEveryPoint) {
    TTestSeries series;
    for (int i = 0; i < 4; ++i)
        series.Add(i);
    TSeriesMarkPosition custom;
    custom.LeftTop = {7, 8};
    custom.Width = 20;
    series.Marks()->Positions().SetCustomPosition(2, custom);
    series.SetManualData(true);
    const std::string data = *writtenData(series);
    EXPECT_EQ(data[0], 8);
    ASSERT_EQ(data.size(), 5u + 4 * (8 + 34));
    // Point 0's record is all zero: not custom.
    EXPECT_EQ(data.substr(5 + 8, 34), std::string(34, '\0'));
    EXPECT_EQ(data[5 + 2 * 42 + 8 + 17], 1); // point 2's custom flag

    TTestSeries back;
    readData(back, data);
    EXPECT_FALSE(back.Marks()->Positions().Position(0)->Custom);
    EXPECT_TRUE(back.Marks()->Positions().Position(2)->Custom);
    EXPECT_EQ(writtenData(back), data);
}

TEST_F(SeriesStore, HorizontalSeriesReadsTheMandatoryXAndWritesTheSameBytes) {
    const std::string bytes = fixture("horizontal");
    for (bool area : {false, true}) {
        SCOPED_TRACE(area);
        std::unique_ptr<TChartSeries> series;
        if (area)
            series = std::make_unique<THorizAreaSeries>();
        else
            series = std::make_unique<THorizLineSeries>();
        readData(*series, bytes);
        EXPECT_EQ(ValuesOf(series->YValues()), (std::vector<double>{10, 20, 30}));
        EXPECT_EQ(ValuesOf(series->XValues()), (std::vector<double>{100, 50, 75}));
        EXPECT_EQ(writtenData(*series), bytes);
    }
}

TEST_F(SeriesStore, FurtherValueListsFollowTheirPoint) {
    const std::string bytes = fixture("extra_list");
    auto series = std::make_unique<BarSeries>();
    readData(*series, bytes);
    EXPECT_EQ(ValuesOf(series->ends), (std::vector<double>{11, 22}));
    EXPECT_EQ(writtenData(*series), bytes);
}

// ---- every point decides the flags --------------------------------------------------------------

TEST_F(SeriesStore, DataFarPastTheFirstPointsSurvives) {
    // An X that differs from its index only at 20,000.
    TTestSeries xs;
    xs.BeginUpdate();
    for (int i = 0; i < 20002; ++i)
        xs.AddXY(i == 20000 ? 20000.5 : i, i % 7);
    xs.EndUpdate();
    xs.SetManualData(true);
    const std::string xData = *writtenData(xs);
    EXPECT_EQ(xData[0], 1);
    TTestSeries xBack;
    readData(xBack, xData);
    EXPECT_EQ(xBack.XValues().ValueAt(20000), 20000.5);
    EXPECT_EQ(writtenData(xBack), xData);

    // A label only at 500, and a colour only at 15,000.
    TTestSeries labels;
    for (int i = 0; i < 15001; ++i)
        labels.Add(i, i == 500 ? "late" : "", i == 15000 ? clRed : clDefault);
    labels.SetManualData(true);
    const std::string lData = *writtenData(labels);
    EXPECT_EQ(lData[0], 2 | 4);
    TTestSeries lBack;
    readData(lBack, lData);
    EXPECT_EQ(lBack.LabelAt(500), "late");
    EXPECT_EQ(lBack.StoredPointColor(15000), clRed);
    EXPECT_EQ(writtenData(lBack), lData);
}

// ---- labels in the legacy code page -------------------------------------------------------------

TEST_F(SeriesStore, LabelsAreStoredInTheLegacyCodePage) {
    TTestSeries series;
    series.Add(1, "中文");
    series.Add(2, "a😀b"); // the emoji has no place in the code page
    series.SetManualData(true);
    const std::string data = *writtenData(series);
    EXPECT_EQ(data.substr(5 + 8, 5), "\x04\xD6\xD0\xCE\xC4");
    EXPECT_EQ(data.substr(5 + 13 + 8, 4), "\x03"
                                          "a?b");
    TTestSeries back;
    readData(back, data);
    EXPECT_EQ(back.LabelAt(0), "中文");
    EXPECT_EQ(back.LabelAt(1), "a?b");
}

TEST_F(SeriesStore, LongLabelsAreCutAtACharacterWithTheirLengthByte) {
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += "中"; // 400 bytes in the code page: 127 whole characters fit
    const std::string narrow(300, 'x');
    TTestSeries series;
    series.Add(1, wide);
    series.Add(2, narrow);
    series.Add(3, "after");
    series.SetManualData(true);
    const std::string data = *writtenData(series);
    EXPECT_EQ(static_cast<unsigned char>(data[5 + 8]), 254);
    TTestSeries back;
    readData(back, data);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.LabelAt(0), wide.substr(0, 127 * 3));
    EXPECT_EQ(back.LabelAt(1), narrow.substr(0, 255));
    EXPECT_EQ(back.LabelAt(2), "after");
}

// ---- damaged blocks -----------------------------------------------------------------------------

TEST_F(SeriesStore, EveryShortBlockKeepsItsWholePointsAndRaisesNamingTheSeries) {
    const std::string bytes = fixture("all_fields");
    // Where each record ends: X, Y, colour and mark position take 54 bytes, the labels
    // "一" (two bytes), "" and "three" their length byte and text.
    const std::vector<std::size_t> recordEnds = {5 + 54 + 3, 5 + 54 + 3 + 54 + 1,
                                                 5 + 54 + 3 + 54 + 1 + 54 + 6};
    ASSERT_EQ(recordEnds.back(), bytes.size());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        TTestSeries series;
        series.SetName("Pressure");
        series.Add(99);
        try {
            readData(series, bytes.substr(0, size));
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find("Pressure"), std::string::npos) << e.what();
        }
        int whole = 0;
        while (whole < 3 && recordEnds[std::size_t(whole)] <= size)
            ++whole;
        EXPECT_EQ(series.Count(), whole);
        EXPECT_FALSE(series.Updating());
        if (whole > 0) {
            EXPECT_EQ(series.XValues().ValueAt(whole - 1), whole - 0.5);
        }
    }
}

TEST_F(SeriesStore, NegativeCountRaisesAndLeavesNoPoints) {
    std::string bytes = fixture("x012");
    bytes[1] = bytes[2] = bytes[3] = bytes[4] = '\xFF'; // -1
    TTestSeries series;
    series.SetName("Flow");
    series.Add(1);
    EXPECT_THROW(readData(series, bytes), EReadError);
    EXPECT_EQ(series.Count(), 0);
    EXPECT_FALSE(series.Updating());

    // A count far beyond the bytes reads what is there.
    bytes = fixture("x012");
    bytes[4] = '\x7F';
    EXPECT_THROW(readData(series, bytes), EReadError);
    EXPECT_EQ(ValuesOf(series.YValues()), (std::vector<double>{5, 6.5, -7.25}));
}

// ---- the series' other stream properties --------------------------------------------------------

TEST_F(SeriesStore, IdentifierAndStyleAreWrittenWhenSet) {
    TTestSeries series;
    auto written = WrittenValues(series);
    EXPECT_EQ(written.count("Identifier"), 0u);
    EXPECT_EQ(written.count("Style"), 0u);

    series.SetIdentifier("ab");
    series.SetStyleFlags(0x25);
    written = WrittenValues(series);
    EXPECT_EQ(written.at("Identifier").Text, "ab");
    EXPECT_EQ(written.at("Style").Integer, 0x25);

    TTestSeries back;
    TMemoryStream stream = WriteToStream(series);
    ReadFromStream(stream, back);
    EXPECT_EQ(back.Identifier(), "ab");
    EXPECT_EQ(back.StyleFlags(), 0x25);

    // Only six bits are style bits.
    TStreamValue style;
    style.Type = TValueType::vaInt16;
    style.Integer = 0x1C1;
    TMemoryStream raw;
    ValuesToObjectBinary({{"Style", style}}, raw);
    ReadFromStream(raw, back);
    EXPECT_EQ(back.StyleFlags(), 0x01);
}

TEST_F(SeriesStore, CustomAxesAreStoredByTheirIndex) {
    TChart chart;
    chart.CustomAxes().Add();
    TChartAxis* second = chart.CustomAxes().Add();
    second->SetHorizontal(true);
    auto* series = new TTestSeries(&chart);
    chart.AddSeries(series);
    auto written = WrittenValues(*series);
    EXPECT_EQ(written.count("CustomHorizAxis"), 0u);
    EXPECT_EQ(written.count("CustomVertAxis"), 0u);

    series->SetCustomHorizAxis(second);
    series->SetCustomVertAxis(chart.CustomAxes().Items(0));
    written = WrittenValues(*series);
    EXPECT_EQ(written.at("CustomHorizAxis").Integer, 1);
    EXPECT_EQ(written.at("CustomVertAxis").Integer, 0);

    // Read into a series of another chart with the same custom axes.
    TChart other;
    other.CustomAxes().Add();
    other.CustomAxes().Add();
    auto* back = new TTestSeries(&other);
    other.AddSeries(back);
    TMemoryStream stream = WriteToStream(*series);
    ReadFromStream(stream, *back);
    EXPECT_EQ(back->HorizAxis(), aCustomHorizAxis);
    EXPECT_EQ(back->CustomHorizAxis(), other.CustomAxes().Items(1));
    EXPECT_EQ(back->CustomVertAxis(), other.CustomAxes().Items(0));
    EXPECT_EQ(back->GetVertAxis(), other.CustomAxes().Items(0));

    // An index the chart has no axis for leaves the axes alone.
    TChart bare;
    auto* lone = new TTestSeries(&bare);
    bare.AddSeries(lone);
    stream.SetPosition(0);
    ReadFromStream(stream, *lone);
    EXPECT_EQ(lone->CustomHorizAxis(), nullptr);
    EXPECT_EQ(lone->GetHorizAxis(), bare.BottomAxis());
}

// ---- chart stream properties and stored-when rules ----------------------------------------------

TEST_F(SeriesStore, ChartPaletteIndexIsWrittenAboveZeroAndOlderSettingsAreOnlyRead) {
    TChart chart;
    auto written = WrittenValues(chart);
    for (const char* name : {"ColorPaletteIndex", "BackColor", "MaxPointsPerPage", "Page",
                             "ScaleLastPage", "SeriesGroups", "CustomAxes"})
        EXPECT_EQ(written.count(name), 0u) << name;

    chart.SetColorPaletteIndex(3);
    written = WrittenValues(chart);
    EXPECT_EQ(written.at("ColorPaletteIndex").Integer, 3);

    const auto property = [](const char* name, TValueType type, std::int64_t integer,
                             const char* text = "") {
        TStreamValue v;
        v.Type = type;
        v.Integer = integer;
        v.Text = text;
        return TStreamProperty{name, v};
    };
    TMemoryStream older;
    ValuesToObjectBinary({property("ColorPaletteIndex", TValueType::vaInt8, 2),
                          property("BackColor", TValueType::vaIdent, 0, "clRed"),
                          property("MaxPointsPerPage", TValueType::vaInt8, 4),
                          property("ScaleLastPage", TValueType::vaFalse, 0),
                          property("Page", TValueType::vaInt8, 1)},
                         older);
    TChart back;
    ReadFromStream(older, back);
    EXPECT_EQ(back.ColorPaletteIndex(), 2);
    EXPECT_EQ(back.Walls().Back()->Color(), clRed);
    EXPECT_EQ(back.Pages().MaxPointsPerPage(), 4);
    EXPECT_FALSE(back.Pages().ScaleLastPage());
    EXPECT_EQ(back.Pages().Current(), 1);

    TMemoryStream numeric;
    ValuesToObjectBinary({property("BackColor", TValueType::vaInt32, 0x123456)}, numeric);
    ReadFromStream(numeric, back);
    EXPECT_EQ(back.Walls().Back()->Color(), TColor(0x123456));
}

// "Frame" is the back wall's pen: charts that name it so load, and it is written once, under
// the back wall.
TEST_F(SeriesStore, TheChartFrameIsTheBackWallPen) {
    TStreamValue hidden;
    hidden.Type = TValueType::vaFalse;
    TStreamValue colour;
    colour.Type = TValueType::vaInt32;
    colour.Integer = 0x3264C8;
    TStreamValue width;
    width.Type = TValueType::vaInt8;
    width.Integer = 3;
    const struct {
        std::vector<TStreamProperty> stored;
        bool visible;
        TColor color;
        int width;
    } cases[] = {
        {{{"Frame.Visible", hidden}}, false, clBlack, 1},
        {{{"Frame.Color", colour}, {"Frame.Width", width}}, true, TColor(0x3264C8), 3},
    };
    for (const auto& c : cases) {
        TMemoryStream older;
        ValuesToObjectBinary(c.stored, older);
        TChart back;
        ReadFromStream(older, back);
        const TChartPen& pen = *back.Walls().Back()->Pen();
        EXPECT_EQ(pen.Visible(), c.visible);
        EXPECT_EQ(pen.Color(), c.color);
        EXPECT_EQ(pen.Width(), c.width);

        const auto written = WrittenValues(back);
        EXPECT_EQ(written.count("Frame.Visible") + written.count("Frame.Color"), 0u);
        TChart again;
        TMemoryStream rewritten = WriteToStream(back);
        ReadFromStream(rewritten, again);
        EXPECT_EQ(again.Walls().Back()->Pen()->Visible(), c.visible);
        EXPECT_EQ(again.Walls().Back()->Pen()->Color(), c.color);
        EXPECT_EQ(again.Walls().Back()->Pen()->Width(), c.width);
    }

    TChart chart;
    const TPropTarget frame = FindPropPath(chart, "Frame.Visible");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame.Instance, chart.Walls().Back()->Pen());
}

TEST_F(SeriesStore, PropertiesWithAStoredRuleAreWrittenOnlyOffTheirDefault) {
    TChart chart;
    auto* series = new TLineSeries(&chart);
    chart.AddSeries(series);
    struct Case {
        const char* name;
        TPersistent* object;
        std::function<void(bool)> set; // off the default, or back to it
    };
    const TColor automatic = series->SeriesColor();
    const Case cases[] = {
        {"ValueFormat", series,
         [&](bool off) { series->SetValueFormat(off ? "0.0" : "#,##0.###"); }},
        {"PercentFormat", series,
         [&](bool off) { series->SetPercentFormat(off ? "0 %" : "##0.## %"); }},
        // The colour the chart chose is not the series' own.
        {"SeriesColor", series,
         [&](bool off) { series->SetSeriesColor(off ? TColor(0x123456) : automatic); }},
        {"Marks.Callout.Length", series,
         [&](bool off) { series->Marks()->Callout()->SetLength(off ? 3 : 8); }},
        {"LeftWall.Color", &chart,
         [&](bool off) { chart.Walls().Left()->SetColor(off ? clRed : TColor(0x80FFFF)); }},
        {"LeftAxis.Grid.ZPosition", &chart,
         [&](bool off) { chart.LeftAxis()->Grid().SetZPosition(off ? 50 : 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrittenValues(*c.object).count(c.name), 0u);
        c.set(true);
        EXPECT_EQ(WrittenValues(*c.object).count(c.name), 1u);
        if (std::string(c.name) == "SeriesColor") continue; // once set, it stays set
        c.set(false);
        EXPECT_EQ(WrittenValues(*c.object).count(c.name), 0u);
    }
}

TEST_F(SeriesStore, GroupsAndCustomAxesAreStoredOnlyWhenThereAreSome) {
    TChart chart;
    auto* a = new TTestSeries(&chart);
    a->SetName("Alpha");
    auto* b = new TTestSeries(&chart);
    b->SetName("Beta");
    chart.AddSeries(a);
    chart.AddSeries(b);
    TSeriesGroup* group = chart.SeriesGroups().Add();
    chart.CustomAxes().Add()->SetHorizontal(true);
    auto written = WrittenValues(chart);
    ASSERT_EQ(written.count("SeriesGroups"), 1u);
    ASSERT_EQ(written.at("SeriesGroups").Items.size(), 1u);
    // An empty group writes no member list.
    for (const TStreamProperty& p : written.at("SeriesGroups").Items[0])
        EXPECT_NE(p.Name, "Series");
    ASSERT_EQ(written.count("CustomAxes"), 1u);
    EXPECT_EQ(written.at("CustomAxes").Items.size(), 1u);

    group->Series().Add(b);
    TMemoryStream stream = WriteToStream(chart);
    TChart back;
    auto* a2 = new TTestSeries(&back);
    a2->SetName("Alpha");
    auto* b2 = new TTestSeries(&back);
    b2->SetName("Beta");
    back.AddSeries(a2);
    back.AddSeries(b2);
    ReadFromStream(stream, back);
    back.Loaded();
    ASSERT_EQ(back.SeriesGroups().Count(), 1);
    ASSERT_EQ(back.SeriesGroups().Items(0)->Series().Count(), 1);
    EXPECT_EQ(back.SeriesGroups().Items(0)->Series()[0], b2);
    EXPECT_EQ(back.CustomAxes().Count(), 1);
    EXPECT_TRUE(back.CustomAxes().Items(0)->Horizontal());
}

TEST_F(SeriesStore, AChartStreamsItsWindowChildrenThenItsSeries) {
    TChart chart;
    auto* first = new TTestSeries(&chart);
    auto* second = new TTestSeries(&chart);
    chart.AddSeries(second);
    chart.AddSeries(first);
    std::vector<TComponent*> children;
    chart.GetChildren([&children](TComponent* c) { children.push_back(c); }, &chart);
    EXPECT_EQ(children, (std::vector<TComponent*>{second, first}));
}

// ---- whole charts in the component stream -------------------------------------------------------

void readStream(const std::string& bytes, TComponent& root) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    ReadComponentFromStream(stream, &root);
}

std::string chartFixture() {
    const std::vector<std::uint8_t> bytes =
        ReadFileByteVector(std::string(LUMETRA_TESTDATA_DIR) + "/chart_store/chart.stream");
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> drawing(TChart& chart) {
    TRecordingCanvas recorder(chart.Width(), chart.Height());
    chart.DrawOnCanvas(recorder, {0, 0, chart.Width(), chart.Height()});
    return recorder.Recording().Describe();
}

// A chart with every part set off its defaults and three series of manual points.
void buildChart(TChart& chart) {
    chart.SetName("Chart1");
    chart.SetBounds(0, 0, 500, 320);
    chart.Title().Text().Add("Velocity");
    chart.SubTitle().Text().Add("左心室");
    chart.Foot().Text().Add("Lumetra");
    chart.Legend().SetAlignment(laBottom);
    chart.Walls().Back()->SetColor(clYellow);
    chart.Walls().Left()->SetSize(6);
    chart.SetColorPaletteIndex(4);
    TChartAxis* custom = chart.CustomAxes().Add();
    custom->SetInverted(true);

    auto* line = new TLineSeries(&chart);
    line->SetName("Line");
    line->SetTitle("Velocity");
    chart.AddSeries(line);
    line->SetCustomVertAxis(custom);
    line->Marks()->SetVisible(true);
    auto* area = new TAreaSeries(&chart);
    area->SetName("Area");
    area->SetIdentifier("flow");
    chart.AddSeries(area);
    auto* points = new TPointSeries(&chart);
    points->SetName("Points");
    points->Marks()->SetVisible(true);
    chart.AddSeries(points);
    for (int i = 0; i < 12; ++i) {
        line->AddXY(i * 0.5, 10 + (i * 7) % 5, i % 4 == 0 ? "收缩期" : "");
        area->Add(3 + (i * 5) % 7);
        if (i == 7)
            points->AddNull();
        else
            points->Add(1 + (i * 3) % 4, "", i == 2 ? clRed : clDefault);
    }
    TSeriesMarkPosition moved;
    moved.LeftTop = {40, 30};
    moved.Width = 25;
    moved.Height = 14;
    points->Marks()->Positions().SetCustomPosition(3, moved);
    for (TChartSeries* s : {static_cast<TChartSeries*>(line), static_cast<TChartSeries*>(area),
                            static_cast<TChartSeries*>(points)})
        s->SetManualData(true);
}

TEST_F(SeriesStore, WholeChartReadsIntoAFreshChartAndWritesTheSameBytesAndDrawing) {
    TChart chart;
    buildChart(chart);
    const std::string first = ComponentStreamBytes(chart);

    TChart back;
    readStream(first, back);
    ASSERT_EQ(back.SeriesCount(), 3);
    EXPECT_EQ(back.SeriesAt(0)->ClassName(), "TLineSeries");
    EXPECT_EQ(back.SeriesAt(2)->ClassName(), "TPointSeries");
    EXPECT_EQ(back.SeriesAt(0)->CustomVertAxis(), back.CustomAxes().Items(0));
    EXPECT_EQ(back.SeriesAt(1)->Identifier(), "flow");
    EXPECT_TRUE(back.SeriesAt(2)->IsNull(7));
    EXPECT_EQ(back.SubTitle().Text().Strings(0), "左心室");
    EXPECT_EQ(back.ColorPaletteIndex(), 4);
    EXPECT_EQ(ComponentStreamBytes(back), first);
    EXPECT_EQ(drawing(back), drawing(chart));
}

TEST_F(SeriesStore, SourcesAndFunctionsAreFoundAgainByName) {
    TChart chart;
    chart.SetName("Chart1");
    auto* a = new TLineSeries(&chart);
    a->SetName("A");
    auto* b = new TLineSeries(&chart);
    b->SetName("B");
    auto* sum = new TLineSeries(&chart);
    sum->SetName("Sum");
    auto* single = new TAreaSeries(&chart);
    single->SetName("Single");
    for (TChartSeries* s : {static_cast<TChartSeries*>(a), static_cast<TChartSeries*>(b),
                            static_cast<TChartSeries*>(sum), static_cast<TChartSeries*>(single)})
        chart.AddSeries(s);
    for (int i = 0; i < 5; ++i) {
        a->Add(i);
        b->Add(10 * i);
    }
    a->SetManualData(true);
    b->SetManualData(true);
    auto* function = new TVexFunction(&chart);
    function->SetName("Function1");
    sum->SetFunction(function);
    sum->AttachDataSource(a, false);
    sum->AttachDataSource(b, false);
    single->SetDataSource(b);

    EXPECT_EQ(WrittenValues(*single).count("DataSources"), 0u);
    const auto written = WrittenValues(*sum);
    ASSERT_EQ(written.count("DataSources"), 1u);
    ASSERT_EQ(written.at("DataSources").List.size(), 2u);
    EXPECT_EQ(written.at("DataSources").List[1].Text, "B");

    const std::string first = ComponentStreamBytes(chart);
    TChart back;
    readStream(first, back);
    ASSERT_EQ(back.SeriesCount(), 4);
    TChartSeries& sumBack = *back.SeriesAt(2);
    ASSERT_EQ(sumBack.DataSources().Count(), 2);
    EXPECT_EQ(sumBack.DataSources()[0], back.SeriesAt(0));
    EXPECT_EQ(sumBack.DataSources()[1], back.SeriesAt(1));
    ASSERT_NE(sumBack.FunctionObject(), nullptr);
    EXPECT_EQ(sumBack.FunctionObject()->Name(), "Function1");
    EXPECT_EQ(back.SeriesAt(3)->DataSource(), back.SeriesAt(1));
    // The refill after loading computed the function's points again.
    ASSERT_GT(sum->Count(), 0);
    EXPECT_EQ(ValuesOf(sumBack.YValues()), ValuesOf(sum->YValues()));
    EXPECT_EQ(ComponentStreamBytes(back), first);
}

TEST_F(SeriesStore, ACircleOfSourcesInAStreamIsRefusedWhole) {
    TChart chart;
    chart.SetName("Chart1");
    auto* a = new TLineSeries(&chart);
    a->SetName("A");
    auto* b = new TLineSeries(&chart);
    b->SetName("B");
    chart.AddSeries(a);
    chart.AddSeries(b);
    b->SetDataSource(a);
    // A crafted stream where A also reads B.
    TMemoryStream written;
    WriteComponentToStream(written, chart);
    written.SetPosition(0);
    TStreamComponent tree = ComponentBinaryToTree(written);
    ASSERT_EQ(tree.Children.size(), 2u);
    TStreamProperty source;
    source.Name = "DataSource";
    source.Value.Type = TValueType::vaIdent;
    source.Value.Text = "B";
    tree.Children[0].Properties.push_back(source);
    TMemoryStream crafted;
    TreeToComponentBinary(tree, crafted);
    crafted.SetPosition(0);

    TChart back;
    EXPECT_THROW(ReadComponentFromStream(crafted, &back), ChartException);
    EXPECT_FALSE(back.HasState(csLoading));
    for (int i = 0; i < back.SeriesCount(); ++i) {
        TChartSeries& series = *back.SeriesAt(i);
        EXPECT_EQ(series.ParentChart(), &back);
        EXPECT_FALSE(series.HasState(csLoading));
        // No series reads, even indirectly, from itself.
        if (TChartSeries* first = dynamic_cast<TChartSeries*>(series.DataSource())) {
            EXPECT_NE(first->DataSource(), &series);
        }
    }
    back.Invalidate();
}

TEST_F(SeriesStore, TheIndependentChartStreamLoads) {
    TChart chart;
    readStream(chartFixture(), chart);
    EXPECT_EQ(chart.Name(), "Chart1");
    EXPECT_EQ(chart.Title().Text().Count(), 2);
    EXPECT_EQ(chart.Title().Text().Strings(1), "血流");
    EXPECT_FALSE(chart.View3D());
    EXPECT_EQ(chart.Legend().Alignment(), laBottom);
    EXPECT_EQ(chart.Walls().Back()->Color(), clYellow);
    EXPECT_EQ(chart.ColorPaletteIndex(), 2);
    EXPECT_FALSE(chart.Pages().ScaleLastPage());
    ASSERT_EQ(chart.CustomAxes().Count(), 1);
    EXPECT_TRUE(chart.CustomAxes().Items(0)->Inverted());

    ASSERT_EQ(chart.SeriesCount(), 3);
    TChartSeries& line = *chart.SeriesAt(0);
    EXPECT_EQ(line.ClassName(), "TLineSeries");
    EXPECT_EQ(line.ParentChart(), &chart);
    EXPECT_EQ(line.Owner(), &chart);
    EXPECT_EQ(line.SeriesColor(), clRed);
    EXPECT_TRUE(line.Marks()->Visible());
    EXPECT_EQ(line.GetVertAxis(), chart.CustomAxes().Items(0));
    EXPECT_EQ(ValuesOf(line.YValues()), (std::vector<double>{12.5, 30, 8.25, 15}));
    EXPECT_EQ(line.LabelAt(3), "舒张期");
    TChartSeries& area = *chart.SeriesAt(1);
    EXPECT_EQ(area.StyleFlags(), 5);
    EXPECT_EQ(area.Identifier(), "flow");
    EXPECT_EQ(ValuesOf(area.XValues()), (std::vector<double>{0, 1.5, 2, 3.5}));
    TChartSeries& points = *chart.SeriesAt(2);
    EXPECT_TRUE(points.IsNull(2));
    EXPECT_EQ(points.StoredPointColor(0), clRed);
    EXPECT_TRUE(points.Marks()->Positions().Position(1)->Custom);
    EXPECT_EQ(points.Marks()->Positions().Position(1)->Width, 24);

    // Once loaded, the chart writes itself the same way every time.
    const std::string written = ComponentStreamBytes(chart);
    TChart again;
    readStream(written, again);
    EXPECT_EQ(ComponentStreamBytes(again), written);
    EXPECT_EQ(drawing(again), drawing(chart));
}

// Charts from fuzzed streams: values far past anything drawn must neither overflow nor be
// lost when the chart is saved again.
std::string streamFixture(const std::string& name) {
    const std::vector<std::uint8_t> bytes =
        ReadFileByteVector(std::string(LUMETRA_TESTDATA_DIR) + "/chart_store/" + name + ".stream");
    return {bytes.begin(), bytes.end()};
}

void paintChart(TChart& chart) {
    TBitmap bitmap(chart.Width(), chart.Height(), pf32bit);
    chart.DrawOnCanvas(bitmap.Canvas(), {0, 0, chart.Width(), chart.Height()});
}

TEST_F(SeriesStore, MarginsPastTheIntRangeLeaveAPlotRectangle) {
    constexpr int kMin = std::numeric_limits<int>::min();
    const struct {
        TVexUnits units;
        bool inward; // the stored margins, or all four far outwards
    } cases[] = {{muPercent, true}, {muPixels, true}, {muPercent, false}, {muPixels, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << (c.inward ? " as stored" : " outwards"));
        TChart chart;
        readStream(streamFixture("huge_margins"), chart);
        chart.SetBounds(0, 0, 400, 300);
        chart.SetMarginUnits(c.units);
        if (!c.inward)
            for (int i = 0; i < 4; ++i)
                chart.SetMargin(i, kMin);
        paintChart(chart);
        const TRect& r = chart.PlotRect();
        // A left margin past the width pushes the plot beyond the right edge.
        if (c.inward) {
            EXPECT_GE(r.Left, chart.Width());
        }
        EXPECT_GT(r.Right, r.Left);
        EXPECT_GT(r.Bottom, r.Top);
        EXPECT_EQ(chart.ChartWidth(), r.Right - r.Left);
        EXPECT_EQ(chart.ChartHeight(), r.Bottom - r.Top);
    }

    // What the stream held is what the chart saves.
    TChart chart;
    readStream(streamFixture("huge_margins"), chart);
    paintChart(chart);
    TMemoryStream written;
    WriteComponentToStream(written, chart);
    written.SetPosition(0);
    TChart copy;
    ReadComponentFromStream(written, &copy);
    EXPECT_EQ(copy.MarginLeft(), std::numeric_limits<int>::max());
    EXPECT_EQ(copy.MarginRight(), kMin);
    EXPECT_EQ(copy.MarginTop(), 5000001);
    EXPECT_EQ(copy.MarginBottom(), -5000001);
}

TEST_F(SeriesStore, StoredMarkBoxesPastTheIntRangeAreHeldInsideIt) {
    TChart chart;
    readStream(streamFixture("huge_marks"), chart);
    chart.SetBounds(0, 0, 400, 300);
    ASSERT_EQ(chart.SeriesCount(), 1);
    TSeriesMarks& marks = *chart.SeriesAt(0)->Marks();
    const int limit = std::numeric_limits<int>::max() / 16;
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        const TSeriesMarkPosition& p = *marks.Positions().Position(i);
        EXPECT_TRUE(p.Custom);
        for (int v : {p.ArrowFrom.X, p.ArrowFrom.Y, p.ArrowTo.X, p.ArrowTo.Y, p.LeftTop.X,
                      p.LeftTop.Y, p.Width, p.Height})
            EXPECT_LE(std::abs(v), limit);
        // Each keeps its side.
        EXPECT_EQ(p.LeftTop.X > 0, i == 0);
        EXPECT_EQ(p.Width > 0, i == 0);
    }
    paintChart(chart);
    for (TPoint at : {TPoint{0, 0}, TPoint{200, 150}, TPoint{399, 299}})
        EXPECT_EQ(marks.ClickedMark(at.X, at.Y), -1);
}

TEST_F(SeriesStore, EveryPrefixOfTheChartStreamLoadsOrRaises) {
    const std::string bytes = chartFixture();
    int loaded = 0;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        TChart chart;
        try {
            readStream(bytes.substr(0, size), chart);
            ++loaded;
        } catch (const EReadError&) {
        } catch (const EClassNotFound&) {
        }
        for (int i = 0; i < chart.SeriesCount(); ++i)
            EXPECT_EQ(chart.SeriesAt(i)->ParentChart(), &chart);
        EXPECT_FALSE(chart.HasState(csLoading));
    }
    EXPECT_EQ(loaded, 0);
}

TEST_F(SeriesStore, AnUnknownSeriesClassRaisesWithItsName) {
    std::string bytes = chartFixture();
    const std::size_t at = bytes.find("TAreaSeries");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 11, "TZoneSeries");
    TChart chart;
    try {
        readStream(bytes, chart);
        ADD_FAILURE() << "no error";
    } catch (const EClassNotFound& e) {
        EXPECT_NE(std::string(e.what()).find("TZoneSeries"), std::string::npos) << e.what();
    }
    // The series read before it stay whole; none is half attached.
    for (int i = 0; i < chart.SeriesCount(); ++i)
        EXPECT_EQ(chart.SeriesAt(i)->ParentChart(), &chart);
    EXPECT_LE(chart.SeriesCount(), 1);
}

} // namespace

// The page is read before the series that make the pages: it must not be cut to the one page a
// chart without series has, whether the points are stored or filled in after loading (as a
// report fills its charts).
TEST_F(SeriesStore, TheCurrentPageComesBackWithItsSeries) {
    struct Case {
        int points, perPage, page;
        bool stored;
    };
    for (const Case c : {Case{10, 4, 3, true}, Case{25, 5, 4, true}, Case{7, 3, 2, true},
                         Case{12, 6, 1, true}, Case{10, 4, 3, false}, Case{30, 7, 5, false}}) {
        SCOPED_TRACE(testing::Message() << c.points << " / " << c.perPage << " page " << c.page
                                        << (c.stored ? " stored" : " filled"));
        const auto fill = [&c](TChartSeries& series) {
            for (int i = 0; i < c.points; ++i)
                series.Add(i);
        };
        TChart chart;
        chart.SetName("Chart1");
        auto* series = new TLineSeries(&chart);
        series->SetName("Series1");
        chart.AddSeries(series);
        fill(*series);
        series->SetManualData(c.stored);
        chart.Pages().SetMaxPointsPerPage(c.perPage);
        chart.Pages().SetCurrent(c.page);
        ASSERT_EQ(chart.Pages().Current(), c.page);

        TChart back;
        int pageChanges = 0;
        back.OnPageChange = [&pageChanges](TObject*) { ++pageChanges; };
        readStream(ComponentStreamBytes(chart), back);
        EXPECT_EQ(back.Pages().Current(), c.page);
        EXPECT_EQ(pageChanges, 0);
        if (!c.stored) fill(*back.SeriesAt(0));
        int first = 0, last = 0;
        back.SeriesAt(0)->PageRange(first, last);
        EXPECT_EQ(first, c.perPage * (c.page - 1));
        EXPECT_EQ(back.SmallestXValue(*back.BottomAxis()), first);
    }
}
