// What a series draws besides its points: the texts of its marks and legend lines in every
// style, the marks loop (every how many points, null points) and the mark boxes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/core/date_time.h"
#include "platform/core/format.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/ui/application.h"

namespace {

class SeriesTexts : public testing::Test {
protected:
    void SetUp() override { InitializeChartLibrary(); }
    void TearDown() override { FinalizeChartLibrary(); }

    PinnedFormats pinned;
};

} // namespace

TEST_F(SeriesTexts, LegendTextInEveryStyle) {
    TTestSeries series;
    series.AddXY(2, 1, "A");
    series.AddXY(5, -3); // no label
    series.AddXY(7, 1500.25, "C");
    // Sum of magnitudes: 1504.25.
    const std::string c = "\x06";
    const struct {
        TLegendTextStyle style;
        int index;
        std::string text;
    } cases[] = {
        {ltsPlain, 0, "A"},
        {ltsPlain, 1, ""},
        {ltsLeftValue, 0, "1" + c + "A"},
        {ltsLeftValue, 1, "-3"}, // no label: the value alone, no separator
        {ltsRightValue, 2, "C" + c + "1,500.25"},
        {ltsRightValue, 1, "-3"},
        {ltsLeftPercent, 0, "0.07 %" + c + "A"},
        {ltsLeftPercent, 1, "-0.2 %"}, // the legend keeps the sign
        {ltsRightPercent, 2, "C" + c + "99.73 %"},
        {ltsXValue, 1, "5"},
        {ltsValue, 2, "1,500.25"},
        {ltsPercent, 2, "99.73 %"},
        {ltsXAndValue, 0, "2" + c + "1"},
        {ltsXAndPercent, 1, "5" + c + "-0.2 %"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.style) + " #" + std::to_string(k.index));
        EXPECT_EQ(series.ValueLegendText(k.index, k.style), k.text);
    }
}

TEST_F(SeriesTexts, LegendTextOfZerosAndDates) {
    TTestSeries zeros;
    zeros.Add(0, "a");
    zeros.Add(0);
    EXPECT_EQ(zeros.ValueLegendText(0, ltsRightPercent), "a\x06"
                                                         "100 %");
    EXPECT_EQ(zeros.ValueLegendText(1, ltsPercent), "100 %");

    TTestSeries dates;
    dates.YValues().SetDateTime(true);
    dates.Add(EncodeDate(2026, 3, 14) + 0.5, "noon");
    dates.Add(0.25);
    EXPECT_EQ(dates.ValueLegendText(0, ltsLeftValue), "14/03/2026\x06noon");
    EXPECT_EQ(dates.ValueLegendText(1, ltsValue), "06:00");
}

namespace {

// A series whose marks are shown in the style given.
class MarkTexts : public SeriesTexts {
protected:
    void SetUp() override {
        SeriesTexts::SetUp();
        series = std::make_unique<TTestSeries>();
        series->Marks()->SetVisible(true);
    }
    void TearDown() override {
        series.reset();
        SeriesTexts::TearDown();
    }
    std::string text(TSeriesMarksStyle style, int index, bool multiLine = false) {
        series->Marks()->SetStyle(style);
        series->Marks()->SetMultiLine(multiLine);
        return series->MarkText(index);
    }
    std::unique_ptr<TTestSeries> series;
};

} // namespace

TEST_F(MarkTexts, EveryStyle) {
    series->SetName("Blood");
    series->AddXY(10, 1, "A");
    series->AddXY(20, -3); // no label
    const struct {
        TSeriesMarksStyle style;
        int index;
        bool multiLine;
        std::string text;
    } cases[] = {
        {smsValue, 1, false, "-3"},
        {smsPercent, 0, false, "25 %"},
        {smsPercent, 1, false, "75 %"}, // the marks take the magnitude
        {smsLabel, 0, false, "A"},
        {smsLabel, 1, false, "-3"}, // no label: the value
        {smsLabelPercent, 0, false, "A 25 %"},
        {smsLabelPercent, 0, true, "A\r25 %"},
        {smsLabelValue, 1, false, "-3 -3"},
        {smsPercentTotal, 0, false, "25 % of 4"},
        {smsPercentTotal, 0, true, "25 %\rof 4"},
        {smsLabelPercentTotal, 1, false, "-3 75 % of 4"},
        {smsXValue, 1, false, "20"},
        {smsXY, 0, false, "10 1"},
        {smsXY, 0, true, "10\r1"},
        {smsSeriesTitle, 1, false, "Blood"},
        {smsPointIndex, 1, false, "1"},
        {smsPercentRelative, 0, false, "100 %"},
        {smsPercentRelative, 1, false, "-300 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " #" + std::to_string(c.index) +
                     (c.multiLine ? " multi-line" : ""));
        EXPECT_EQ(text(c.style, c.index, c.multiLine), c.text);
    }
}

TEST_F(MarkTexts, PercentOfZerosIsAHundred) {
    series->Add(0);
    series->Add(0);
    EXPECT_EQ(text(smsPercent, 0), "100 %");
    EXPECT_EQ(text(smsPercent, 1), "100 %");
    EXPECT_EQ(text(smsPercentTotal, 1), "100 % of 0");
}

TEST_F(MarkTexts, RelativePercentAfterAZeroFirstValueIsEmpty) {
    series->Add(0, "first");
    series->Add(5, "second");
    series->Add(0, "third");
    EXPECT_EQ(text(smsPercentRelative, 0), "100 %");
    EXPECT_EQ(text(smsPercentRelative, 1), "");
    EXPECT_EQ(text(smsPercentRelative, 2), "");
    // Only that style is affected.
    EXPECT_EQ(text(smsPercent, 1), "100 %");
    EXPECT_EQ(text(smsLabelValue, 2), "third 0");
}

TEST_F(MarkTexts, ItemTextWinsOverTheStyleAndTheHandlerHasTheLastWord) {
    series->Add(1, "A");
    series->Add(2, "B");
    TStringList lines;
    lines.Add("A");
    lines.Add("B");
    series->Marks()->MarkItem(1)->SetText(&lines);
    for (TSeriesMarksStyle style : {smsValue, smsLabel, smsPointIndex})
        EXPECT_EQ(text(style, 1), "A\r\nB");
    EXPECT_EQ(text(smsValue, 0), "1"); // an item without text keeps the style

    series->OnGetMarkText = [](TChartSeries*, int index, std::string& markText) {
        markText += "/" + std::to_string(index);
    };
    EXPECT_EQ(text(smsLabel, 0), "A/0");
}

namespace {

// A series that notes the marks it is asked to draw, then draws them.
class MarkedSeries : public TTestSeries {
public:
    using TTestSeries::TTestSeries;
    void DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) override {
        marked.push_back(index);
        TTestSeries::DrawMark(index, text, position);
    }
    void FireBeforeDrawValues() override {
        log.push_back("before");
        TTestSeries::FireBeforeDrawValues();
    }
    void FireAfterDrawValues() override {
        log.push_back("after " + std::to_string(marked.size()) + " marks");
        TTestSeries::FireAfterDrawValues();
    }
    std::vector<int> marked;
    std::vector<std::string> log;
};

// Marks drawn on a chart that records its drawing.
class MarksLoop : public SeriesTexts {
protected:
    void SetUp() override {
        SeriesTexts::SetUp();
        owner = std::make_unique<TComponent>(nullptr);
        chart = new TCustomAxisPanel(owner.get());
        chart->SetCustomChartRect(true);
        chart->SetPlotRect(Rect(10, 20, 410, 220));
        chart->Canvas()->AttachCanvas(recorder);
        chart->Canvas()->ResetState();
        series = new MarkedSeries(owner.get());
        chart->AddSeries(series);
        series->SetLimitToVisible(false);
        series->Marks()->SetVisible(true);
        series->Marks()->SetStyle(smsPointIndex);
    }
    void TearDown() override {
        owner.reset();
        SeriesTexts::TearDown();
    }
    std::vector<std::string> drawnTexts() const {
        std::vector<std::string> texts;
        for (const TTextRecord& r : recorder.Recording().TextRecords())
            texts.emplace_back(r.Text.begin(), r.Text.end()); // ASCII here
        return texts;
    }

    TRecordingCanvas recorder{420, 240};
    std::unique_ptr<TComponent> owner;
    TCustomAxisPanel* chart = nullptr;
    MarkedSeries* series = nullptr;
};

} // namespace

TEST_F(MarksLoop, EveryNthPointByIndex) {
    for (int i = 0; i < 12; ++i)
        series->AddXY(i, i + 1);
    series->Marks()->SetDrawEvery(3);
    series->CalcVisibleRange();
    series->DrawMarks();
    EXPECT_EQ(series->marked, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"0", "3", "6", "9"}));

    // Every point for a DrawEvery that cannot divide.
    series->marked.clear();
    series->Marks()->SetDrawEvery(0);
    series->DrawMarks();
    EXPECT_EQ(series->marked.size(), 12u);
}

TEST_F(MarksLoop, TheChartDrawsASeriesThroughItsLoops) {
    for (int i = 0; i < 4; ++i)
        series->AddXY(i, i);
    int events = 0;
    series->BeforeDrawValues = [&](TObject*) { ++events; };
    series->AfterDrawValues = [&](TObject*) { ++events; };
    chart->DrawSeries(*series);
    EXPECT_EQ(series->log, (std::vector<std::string>{"before", "after 4 marks"}));
    EXPECT_EQ(series->drawn, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(events, 2);
}

TEST_F(MarksLoop, NullPointsEmptyTextsAndHiddenItemsGetNoMark) {
    series->AddXY(0, 1);
    series->AddNullXY(1, 2);
    series->AddXY(2, 3);
    series->AddXY(3, 4);
    series->AddXY(4, 5);
    series->OnGetMarkText = [](TChartSeries*, int index, std::string& text) {
        if (index == 2) text.clear();
    };
    series->Marks()->MarkItem(3)->SetVisible(false);
    series->CalcVisibleRange();
    series->DrawMarks();
    EXPECT_EQ(series->marked, (std::vector<int>{0, 4}));
    // Drawing made no items of its own (they would be stored with the chart).
    EXPECT_EQ(series->Marks()->Items().Count(), 4);
    EXPECT_EQ(series->Marks()->Items().At(0), nullptr);
}

TEST_F(MarksLoop, ACustomPositionStaysWithItsPoint) {
    series->AddXY(0, 1);
    series->AddXY(1, 2);
    TSeriesMarkPosition fixed;
    fixed.LeftTop = {50, 60};
    fixed.Width = 30;
    fixed.Height = 15;
    series->Marks()->Positions().SetCustomPosition(0, fixed);
    series->CalcVisibleRange();
    series->DrawMarks();
    ASSERT_NE(series->Marks()->Positions().Position(1), nullptr);
    EXPECT_FALSE(series->Marks()->Positions().Position(1)->Custom);
    EXPECT_TRUE(series->Marks()->Positions().Position(0)->Custom);
}

TEST_F(MarksLoop, BoxFitsTheTextLinesMarginsFrameAndSymbol) {
    TSeriesMarks& marks = *series->Marks();
    TCanvas3D& canvas = *chart->Canvas();
    canvas.AssignFont(*marks.Font());
    const int f = canvas.FontHeight();
    const int wide = canvas.TextWidth("Wider line");
    TMargins& m = *marks.Margins();
    m.SetUnits(maPixels); // 20, 5, 20, 5

    TSeriesMarkPosition p;
    // Frame pen 1 pixel: no growth from it.
    series->CalcMarkBox(marks, "Wider line\rx", p, 100, 200);
    EXPECT_EQ(p.Width, wide + 40);
    EXPECT_EQ(p.Height, 2 * f + 10);
    EXPECT_EQ(p.LeftTop, (TPoint{100 - p.Width / 2, 200 - p.Height + 1}));
    EXPECT_EQ(p.ArrowTo, (TPoint{100, 200}));

    // An item's text breaks lines with CR LF: the same box.
    TSeriesMarkPosition q;
    series->CalcMarkBox(marks, "Wider line\r\nx", q, 100, 200);
    EXPECT_EQ(q.Width, p.Width);
    EXPECT_EQ(q.Height, p.Height);

    marks.Pen()->SetWidth(3);
    marks.Symbol()->SetVisible(true);
    series->CalcMarkBox(marks, "Wider line\rx", q, 100, 200);
    EXPECT_EQ(q.Width, wide + 40 + 2 + f - 4);
    EXPECT_EQ(q.Height, 2 * f + 10 + 2);

    marks.Pen()->SetVisible(false);
    marks.Symbol()->SetVisible(false);
    series->CalcMarkBox(marks, "Wider line\rx", q, 100, 200);
    EXPECT_EQ(q.Width, wide + 41);
    EXPECT_EQ(q.Height, 2 * f + 11);
}

TEST_F(MarksLoop, AMarkTextThatDoesNotReadAsMarkupTakesItsPlainSize) {
    TSeriesMarks& marks = *series->Marks();
    marks.Margins()->SetUnits(maPixels); // 20, 5, 20, 5
    marks.SetTextFormat(ttfHtml);
    TCanvas3D& canvas = *chart->Canvas();
    for (const std::string bad : {"a < b", "<FONT FACE=Arial>x", "<FONT size=big>x"}) {
        SCOPED_TRACE(bad);
        canvas.AssignFont(*marks.Font());
        const int w = canvas.TextWidth(bad);
        const int h = canvas.TextHeight(bad);
        TSeriesMarkPosition p;
        ASSERT_NO_THROW(series->CalcMarkBox(marks, bad, p, 100, 200));
        EXPECT_EQ(p.Width, w + 40);
        EXPECT_EQ(p.Height, h + 10);
        EXPECT_FALSE(canvas.Font().Style().Contains(fsBold));
    }
    // Sound markup is still measured as markup.
    TSeriesMarkPosition p;
    series->CalcMarkBox(marks, "<B>x", p, 100, 200);
    canvas.AssignFont(*marks.Font());
    EXPECT_NE(p.Width, canvas.TextWidth("<B>x") + 40);
}

TEST_F(MarksLoop, MaxMarkWidthOfVisibleMarksOfActiveSeries) {
    TCanvas3D& canvas = *chart->Canvas();
    series->Marks()->SetStyle(smsLabel);
    series->Add(1, "short");
    series->AddNull("a much longer label of a null point");
    series->Add(2, "a\rlonger one");
    EXPECT_EQ(series->Marks()->MarkTextWidth(2), canvas.TextWidth("longer one"));
    EXPECT_EQ(chart->MaxMarkWidth(), canvas.TextWidth("longer one"));

    series->Marks()->SetVisible(false);
    EXPECT_EQ(chart->MaxMarkWidth(), 0);
    series->Marks()->SetVisible(true);
    series->SetActive(false);
    EXPECT_EQ(chart->MaxMarkWidth(), 0);
}

namespace {

TColor pixel(const TBitmap& bitmap, int x, int y) {
    const std::uint32_t p = bitmap.ScanLine(y)[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Legend symbols drawn on a chart whose canvas draws onto a white bitmap.
class LegendSymbol : public SeriesTexts {
protected:
    void SetUp() override {
        SeriesTexts::SetUp();
        bitmap.Canvas().Brush().SetColor(clWhite);
        bitmap.Canvas().FillRect({0, 0, 100, 50});
        owner = std::make_unique<TComponent>(nullptr);
        chart = new TCustomAxisPanel(owner.get());
        chart->Canvas()->AttachCanvas(bitmap.Canvas());
        series = new TTestSeries(owner.get());
        chart->AddSeries(series);
        series->SetSeriesColor(clBlue);
        series->Add(1, "a", clRed);
        series->AddNull("null");
    }
    void TearDown() override {
        owner.reset();
        SeriesTexts::TearDown();
    }

    TBitmap bitmap{100, 50, pf32bit};
    std::unique_ptr<TComponent> owner;
    TCustomAxisPanel* chart = nullptr;
    TTestSeries* series = nullptr;
};

} // namespace

TEST_F(LegendSymbol, PointOrSeriesColourNothingForANullPoint) {
    series->DrawLegendItem(0, {10, 10, 30, 20});
    EXPECT_EQ(pixel(bitmap, 20, 15), clRed);
    series->DrawLegendItem(-1, {40, 10, 60, 20});
    EXPECT_EQ(pixel(bitmap, 50, 15), clBlue);
    series->DrawLegendItem(1, {70, 10, 90, 20});
    EXPECT_EQ(pixel(bitmap, 80, 15), clWhite);
    EXPECT_EQ(pixel(bitmap, 70, 10), clWhite); // not even the frame

    // A series listing its points has no symbol of its own.
    series->SetColorEachPoint(true);
    series->DrawLegendItem(-1, {40, 25, 60, 35});
    EXPECT_EQ(pixel(bitmap, 50, 30), clWhite);
    EXPECT_EQ(pixel(bitmap, 40, 25), clWhite);
}

TEST_F(LegendSymbol, TheSeriesBrushAndRepaintingComeBack) {
    // A series type that draws its symbols solid whatever its brush.
    class SolidSymbols : public TTestSeries {
    public:
        using TTestSeries::TTestSeries;
        void PrepareLegendCanvas(int, TColor&, TBrushStyle& style) override { style = bsSolid; }
    };
    auto* solid = new SolidSymbols(owner.get());
    chart->AddSeries(solid);
    solid->Add(1, "", clLime);
    solid->Brush().SetStyle(bsClear);
    TChartPen framePen;
    framePen.SetColor(clFuchsia);
    chart->SetLegendPen(&framePen);
    EXPECT_TRUE(chart->AutoRepaint());

    solid->DrawLegendItem(0, {10, 10, 30, 20});
    EXPECT_EQ(pixel(bitmap, 20, 15), clLime);
    EXPECT_EQ(pixel(bitmap, 10, 10), clFuchsia); // the legend's symbol pen
    EXPECT_EQ(solid->Brush().Style(), bsClear);
    EXPECT_TRUE(chart->AutoRepaint());
    chart->SetLegendPen(nullptr);
}

TEST_F(SeriesTexts, LegendStyleMarksShowTheChartsLegendText) {
    class Chart : public TCustomAxisPanel {
    public:
        using TCustomAxisPanel::TCustomAxisPanel;
        void LegendItemText(const TChartSeries*, int index, std::string& text) const override {
            text = std::to_string(index) + "\x06"
                                           "label";
        }
    };
    TComponent owner(nullptr);
    auto* chart = new Chart(&owner);
    auto* series = new TTestSeries(&owner);
    chart->AddSeries(series);
    series->Add(1);
    series->Add(2);
    series->Marks()->SetStyle(smsLegend);
    EXPECT_EQ(series->MarkText(1), "1 label");
    series->Marks()->SetMultiLine(true);
    EXPECT_EQ(series->MarkText(1), "1\x06label");

    series->SetParentChart(nullptr);
    EXPECT_EQ(series->MarkText(1), "");
}

TEST_F(SeriesTexts, LegendStyleMarksOfAChartFollowItsLegendTextStyle) {
    TComponent owner(nullptr);
    auto* chart = new TChart(&owner);
    auto* series = new TTestSeries(&owner);
    chart->AddSeries(series);
    series->Add(1, "one\rline");
    series->Add(3);
    series->Marks()->SetStyle(smsLegend);
    EXPECT_EQ(series->MarkText(0), "1 one line"); // left value, then the label
    EXPECT_EQ(series->MarkText(1), "3");
    chart->Legend().SetTextStyle(ltsRightPercent);
    EXPECT_EQ(series->MarkText(0), "one line 25 %");

    std::string text = "stale";
    chart->LegendItemText(series, -1, text);
    EXPECT_EQ(text, "");
}

TEST_F(MarksLoop, Zoomed3DTextGrowsTheBoxOnlyWithZoomText) {
    TSeriesMarks& marks = *series->Marks();
    marks.Font()->SetSize(10);
    TSeriesMarkPosition flat;
    series->CalcMarkBox(marks, "Mark", flat, 100, 100);
    chart->SetView3D(true);
    chart->View3DOptions()->SetZoom(200);

    chart->View3DOptions()->SetZoomText(true);
    TSeriesMarkPosition zoomed;
    series->CalcMarkBox(marks, "Mark", zoomed, 100, 100);
    EXPECT_GT(zoomed.Width, flat.Width * 3 / 2);
    EXPECT_GT(zoomed.Height, flat.Height * 3 / 2);
    EXPECT_EQ(marks.Font()->Size(), 10); // the marks keep their own size

    chart->View3DOptions()->SetZoomText(false);
    TSeriesMarkPosition plain;
    series->CalcMarkBox(marks, "Mark", plain, 100, 100);
    EXPECT_EQ(plain.Width, flat.Width);
    EXPECT_EQ(plain.Height, flat.Height);
}
