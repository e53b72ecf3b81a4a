// The chart legend laid out, drawn and clicked on a panel that draws nothing but the legend,
// with a pinned font so that the sizes follow from the measured texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "platform/core/exception.h"
#include "platform/core/numbers.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/ui/application.h"

namespace {

// A panel that lays out only its legend, remembering the chart rectangle before and after.
class LegendHost : public TCustomAxisPanel {
public:
    explicit LegendHost(int width, int height) : TCustomAxisPanel(nullptr), legend(this) {
        SetBounds(0, 0, width, height);
        SetMarginUnits(muPixels);
        for (int i = 0; i < 4; ++i)
            SetMargin(i, 0);
        SetBevelOuter(bvNone);
        Shadow()->SetVisible(false);
        SetView3D(false);
        legend.Font()->SetName("Arial");
        legend.Font()->SetSize(8);
        legend.Shadow()->SetVisible(false);
    }
    ~LegendHost() override {
        for (TTestSeries* s : series)
            delete s;
    }

    void PaintChartBody(const TRect& rect) override {
        (void)rect;
        before = PlotRect();
        widthBefore = ChartWidth();
        heightBefore = ChartHeight();
        legend.DrawLegend();
        after = PlotRect();
    }

    TTestSeries& Add(const std::string& title) {
        auto* s = new TTestSeries(nullptr);
        s->SetTitle(title);
        AddSeries(s);
        series.push_back(s);
        return *s;
    }

    std::unique_ptr<TBitmap> Draw() {
        return RenderChartToBitmap(clWhite, {0, 0, Width(), Height()}, pf32bit);
    }
    // The legend font's text width and height, as the legend measures them.
    int TextW(const std::string& text) {
        Canvas()->AssignFont(*legend.Font());
        return Canvas()->TextWidth(text);
    }
    int FontH() {
        Canvas()->AssignFont(*legend.Font());
        return Canvas()->FontHeight();
    }

    TChartLegend legend;
    std::vector<TTestSeries*> series;
    TRect before, after;
    int widthBefore = 0, heightBefore = 0;
};

class Legend : public ::testing::Test {
protected:
    Legend() { InitializeChartLibrary(); }
    ~Legend() override { FinalizeChartLibrary(); }
};

int roundInt(double v) {
    return static_cast<int>(Round(v));
}

// The text width of the items: the widest first column + a space - 1 (one column).
int oneColumn(LegendHost& host, std::initializer_list<const char*> texts) {
    int w = 0;
    for (const char* t : texts)
        w = std::max(w, host.TextW(t));
    return w + host.TextW(" ") - 1;
}

} // namespace

TEST_F(Legend, RightLegendOfTwoSeriesAsTheFormulasGive) {
    LegendHost host(400, 300);
    host.Add("Alpha").Add(3);
    host.Add("Beta").Add(4);
    host.Draw();
    const TChartLegend& l = host.legend;

    EXPECT_EQ(l.ResolvedStyle(), lsSeries);
    EXPECT_EQ(l.Columns(), 1);
    EXPECT_EQ(l.Rows(), 2);
    EXPECT_EQ(l.LastValue(), 1);
    const int ih = host.FontH();
    EXPECT_EQ(l.ItemHeight(), ih);

    const TRect bounds = host.ChartBounds();
    const int t = oneColumn(host, {"Alpha", "Beta"});
    const int symbol = roundInt((t + 12) * 20 * 0.01);
    EXPECT_EQ(l.SymbolWidth(), symbol);
    // Text, symbol, 2 around the symbol and its shadow of 3.
    const int w = t + 12 + symbol + 2 + 3;
    const int fw = 1; // the visible frame pen
    const TRect& r = l.ShapeBounds();
    EXPECT_EQ(r.Top, roundInt(10 * (bounds.Bottom - bounds.Top) * 0.01) + bounds.Top);
    EXPECT_EQ(r.Right, host.before.Right - (fw + 1));
    EXPECT_EQ(r.Left, r.Right - w);
    const int m = roundInt(ih * 0.1);
    // The symbol shadow (3) reaches past a sixth of the item height.
    const int shadowExcess = std::max(0, 3 - ih / 6);
    EXPECT_EQ(r.Bottom - r.Top, ih * 2 + 2 + 2 * m + shadowExcess);

    // Item rows from the top, one item height apart, texts after the symbol.
    const int textX = r.Left + symbol + 12 + 3;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TLegendItem& item = host.legend.Items()[i];
        EXPECT_EQ(item.Top(), r.Top + m + 1 + ih * i);
        EXPECT_EQ(item.Left(), textX - 2);
        EXPECT_EQ(item.Text(), i == 0 ? "Alpha" : "Beta");
        EXPECT_EQ(item.SymbolRect(),
                  (TRect{r.Left + 6, item.Top() + 2, r.Left + 6 + symbol, item.Top() + ih - 2}));
    }
    // The plot gives way: the legend's left edge less 3 % of the chart width.
    EXPECT_EQ(host.after.Right, r.Left - 3 * host.widthBefore / 100);
    EXPECT_EQ(host.after.Left, host.before.Left);
}

TEST_F(Legend, TextsThatDoNotReadAsMarkupAreDrawnPlainly) {
    // A stray "<", an unknown FONT attribute or a bad number in a text read as markup must not
    // stop the chart: the legend then looks as with plain texts.
    const auto draw = [](const std::string& bad, bool item, TTextFormat format) {
        LegendHost host(400, 300);
        host.Add(item ? bad : "Alpha").Add(3);
        host.Add("Beta").Add(4);
        host.legend.Title()->Text().SetText(item ? "Legend" : bad);
        host.legend.Title()->SetTextFormat(format);
        return host.Draw();
    };
    for (const std::string bad : {"a < b", "<FONT FACE=Arial>x", "<FONT size=big>x", "x <B"}) {
        for (const bool item : {true, false}) {
            SCOPED_TRACE(bad + (item ? " as an item" : " as the title"));
            std::unique_ptr<TBitmap> html;
            ASSERT_NO_THROW(html = draw(bad, item, ttfHtml));
            const std::unique_ptr<TBitmap> plain = draw(bad, item, ttfNormal);
            EXPECT_EQ(html->ToImage().Pixels, plain->ToImage().Pixels);
        }
    }
}

TEST_F(Legend, FiveHundredPixelChartLeavesAFifteenPixelGap) {
    LegendHost host(500, 300);
    host.Add("A").Add(1);
    host.Add("B").Add(2);
    host.Draw();
    ASSERT_EQ(host.widthBefore, 500);
    EXPECT_EQ(host.legend.ShapeBounds().Left - host.after.Right, 15);

    host.legend.SetHorizMargin(7);
    host.Draw();
    EXPECT_EQ(host.legend.ShapeBounds().Left - host.after.Right, 7);
}

TEST_F(Legend, SidesTakeTheirRoomFromTheirEdge) {
    LegendHost host(400, 300);
    host.Add("A").Add(1);
    host.Add("B").Add(2);
    const struct { TLegendAlignment alignment; } cases[] = {{laLeft}, {laTop}, {laBottom}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        host.legend.SetAlignment(c.alignment);
        host.Draw();
        const TRect& r = host.legend.ShapeBounds();
        switch (c.alignment) {
        case laLeft:
            EXPECT_EQ(r.Left, host.before.Left + 2);
            EXPECT_EQ(host.after.Left, r.Right + 3 * host.widthBefore / 100);
            break;
        case laTop:
            EXPECT_EQ(r.Top, host.before.Top + 2);
            EXPECT_EQ(host.after.Top, r.Bottom + 4 * host.heightBefore / 100);
            break;
        default:
            EXPECT_EQ(r.Bottom, host.before.Bottom - 2);
            EXPECT_EQ(host.after.Bottom, r.Top - 4 * host.heightBefore / 100);
            break;
        }
    }
    // ResizeChart off: the legend is drawn, the plot keeps its room.
    host.legend.SetResizeChart(false);
    host.Draw();
    EXPECT_EQ(host.after, host.before);
}

TEST_F(Legend, TopLegendStandsOffCentreByTopPos) {
    LegendHost host(400, 300);
    host.Add("One").Add(1);
    host.Add("Two").Add(2);
    host.legend.SetAlignment(laTop);
    host.Draw();
    const TChartLegend& l = host.legend;
    EXPECT_EQ(l.Columns(), 2);
    EXPECT_EQ(l.Rows(), 1);
    const TRect& r = l.ShapeBounds();
    const int half = (r.Right - r.Left) / 2;
    const TRect bounds = host.ChartBounds();
    EXPECT_EQ(r.Left, roundInt(10 * (bounds.Right - bounds.Left - 2 * half) * 0.01) +
                          host.ChartXCenter() - half);
    host.legend.SetTopPos(0);
    host.Draw();
    EXPECT_EQ(l.ShapeBounds().Left, host.ChartXCenter() - half); // now centred
}

TEST_F(Legend, RowsStopAtTheLastFullRow) {
    LegendHost host(300, 400);
    for (int i = 0; i < 12; ++i)
        host.Add("S" + std::to_string(i)).Add(i);
    host.legend.SetAlignment(laTop);
    host.Draw();
    TChartLegend& l = host.legend;
    ASSERT_GT(l.Columns(), 1);
    const int columns = l.Columns();
    EXPECT_EQ(l.Rows(), (12 + columns - 1) / columns);

    // MaxNumRows cuts the rows; the last value is the end of the last full row.
    l.SetMaxNumRows(1);
    host.Draw();
    EXPECT_EQ(l.Rows(), 1);
    EXPECT_EQ(l.LastValue(), columns - 1);

    // A vertical legend shows the rows that fit below its top.
    LegendHost small(300, 80);
    for (int i = 0; i < 12; ++i)
        small.Add("S" + std::to_string(i)).Add(i);
    small.Draw();
    TChartLegend& v = small.legend;
    const int room = small.heightBefore + small.before.Top - 2 - v.ShapeBounds().Top;
    EXPECT_EQ(v.Rows(), room / v.ItemHeight());
    EXPECT_EQ(v.LastValue(), v.Rows() - 1);
    ASSERT_LT(v.Rows(), 12);
}

TEST_F(Legend, NoRowsDrawsNothingAndTakesNoRoom) {
    // The top at 100 % of the height lies below the chart rectangle.
    LegendHost host(300, 200);
    host.Add("A").Add(1);
    host.Add("B").Add(2);
    host.legend.SetTopPos(100);
    const auto bitmap = host.Draw();
    EXPECT_EQ(host.legend.Rows(), 0);
    EXPECT_EQ(host.after, host.before);
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x)
            ASSERT_EQ(bitmap->ScanLine(y)[x] & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;

    // Too narrow for one column of a horizontal legend.
    LegendHost narrow(6, 200);
    narrow.Add("A").Add(1);
    narrow.Add("B").Add(2);
    narrow.legend.SetAlignment(laBottom);
    narrow.Draw();
    EXPECT_EQ(narrow.legend.Columns(), 0);
    EXPECT_EQ(narrow.after, narrow.before);
}

TEST_F(Legend, FirstValueBelowZeroRaises) {
    LegendHost host(300, 200);
    try {
        host.legend.SetFirstValue(-1);
        FAIL() << "no exception";
    } catch (const LegendException& e) {
        EXPECT_STREQ(e.what(), "First Legend Value must be > 0");
    }
    EXPECT_EQ(host.legend.FirstValue(), 0);
    host.legend.SetFirstValue(1);
    EXPECT_EQ(host.legend.FirstValue(), 1);
}

TEST_F(Legend, ValuesOfOneSeriesInTwoColumns) {
    LegendHost host(400, 300);
    TTestSeries& s = host.Add("Only");
    s.SetValueFormat("0");
    s.Add(5, "five");
    s.Add(12, "twelve");
    s.Add(7);
    host.legend.SetFirstValue(1);
    host.Draw();
    TChartLegend& l = host.legend;
    EXPECT_EQ(l.ResolvedStyle(), lsValues);
    EXPECT_EQ(l.TotalItems(), 2);
    EXPECT_EQ(l.ColumnWidth(0), host.TextW("12"));
    EXPECT_EQ(l.ColumnWidth(1), host.TextW("twelve"));
    // ltsLeftValue: the value flush right in the first column, the label after it.
    TLegendItem& item = l.Items()[1];
    EXPECT_EQ(item.Text(), "12");
    EXPECT_EQ(item.Text2(), "twelve");
    EXPECT_EQ(item.Align() & TA_RIGHT, TA_RIGHT);
    EXPECT_EQ(l.Items()[2].Text(), "7"); // no label, no second column
    EXPECT_EQ(l.Items()[2].Text2(), "");
}

TEST_F(Legend, AClickInTheTitleAnswersMinusOne) {
    LegendHost host(400, 300);
    host.Add("Alpha").Add(1);
    host.Add("Beta").Add(2);
    host.legend.Title()->Text().Add("Series");
    host.Draw();
    TChartLegend& l = host.legend;
    const TRect& r = l.ShapeBounds();
    const int x = (r.Left + r.Right) / 2;
    EXPECT_GT(l.ItemsTop(), r.Top + 2);
    EXPECT_EQ(l.ClickedItem(x, r.Top + 3), -1);
    EXPECT_EQ(l.ClickedItem(x, l.ItemsTop() + 2), 0);
    EXPECT_EQ(l.ClickedItem(x, l.ItemsTop() + l.ItemHeight() + 3), 1);
    EXPECT_EQ(l.ClickedItem(r.Left - 1, l.ItemsTop() + 2), -1);
}

TEST_F(Legend, HorizontalClickTableWithAPartLastRow) {
    // Five items (six series from FirstValue 1) in three columns, the chart just wide enough
    // for three. The empty cell answers -1, not the item before the first shown.
    LegendHost probe(100, 100);
    const int t = oneColumn(probe, {"S0"});
    const int item = roundInt(t * 20 * 0.01) + t + 8;
    LegendHost host(3 * item + 10 + item / 2, 300);
    for (int i = 0; i < 6; ++i)
        host.Add("S" + std::to_string(i)).Add(i);
    TChartLegend& l = host.legend;
    l.SetAlignment(laTop);
    l.SetFirstValue(1);
    const struct {
        bool inverted;
        std::vector<std::vector<int>> table; // rows from the top, columns from the left
    } cases[] = {
        {false, {{1, 2, 3}, {4, 5, -1}}},
        {true, {{5, 4, 3}, {2, 1, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inverted);
        l.SetInverted(c.inverted);
        host.Draw();
        ASSERT_EQ(l.Columns(), 3);
        ASSERT_EQ(l.Rows(), 2);
        const TRect& r = l.ShapeBounds();
        const int cw = (r.Right - r.Left) / 3;
        for (std::size_t row = 0; row < c.table.size(); ++row)
            for (std::size_t col = 0; col < c.table[row].size(); ++col) {
                SCOPED_TRACE(testing::Message() << row << "," << col);
                const int x = r.Left + static_cast<int>(col) * cw + cw / 2;
                const int y = l.ItemsTop() + static_cast<int>(row) * l.ItemHeight() + 3;
                EXPECT_EQ(l.ClickedItem(x, y), c.table[row][col]);
            }
        // Where each item was drawn agrees with the table.
        for (std::size_t row = 0; row < c.table.size(); ++row)
            for (std::size_t col = 0; col < c.table[row].size(); ++col) {
                const int v = c.table[row][col];
                if (v < 0) continue;
                const TLegendItem& drawn = l.Items()[v];
                EXPECT_EQ(drawn.Top(), l.ItemsTop() + roundInt(l.ItemHeight() * 0.1) + 1 +
                                           static_cast<int>(row) * l.ItemHeight())
                    << v;
                EXPECT_EQ((drawn.Left() - r.Left) / cw, static_cast<int>(col)) << v;
            }
    }
}

TEST_F(Legend, RadioCheckBoxesLeaveOneSeriesActive) {
    LegendHost host(400, 300);
    for (int i = 0; i < 3; ++i)
        host.Add("S" + std::to_string(i)).Add(i);
    TChartLegend& l = host.legend;
    l.SetCheckBoxes(true);
    l.SetCheckBoxesStyle(cbsRadio);
    EXPECT_TRUE(host.series[0]->Active());
    EXPECT_FALSE(host.series[1]->Active());
    EXPECT_FALSE(host.series[2]->Active());

    host.Draw();
    EXPECT_EQ(l.TotalItems(), 3); // inactive series stay listed with check boxes
    EXPECT_TRUE(l.ToggleCheckBox(2));
    EXPECT_FALSE(host.series[0]->Active());
    EXPECT_FALSE(host.series[1]->Active());
    EXPECT_TRUE(host.series[2]->Active());
    EXPECT_FALSE(l.ToggleCheckBox(-1));

    // Check boxes flip one series.
    l.SetCheckBoxesStyle(cbsCheck);
    EXPECT_TRUE(l.ToggleCheckBox(0));
    EXPECT_TRUE(host.series[0]->Active());
    EXPECT_TRUE(host.series[2]->Active());
    EXPECT_TRUE(l.ToggleCheckBox(0));
    EXPECT_FALSE(host.series[0]->Active());

    l.SetCheckBoxes(false);
    EXPECT_FALSE(l.ToggleCheckBox(0));
}

TEST_F(Legend, CheckBoxesMakeRoomAndTallerRows) {
    LegendHost host(400, 300);
    host.Add("A").Add(1);
    host.Add("B").Add(2);
    host.Draw();
    const TRect plain = host.legend.ShapeBounds();
    host.legend.SetCheckBoxes(true);
    host.Draw();
    const TRect& r = host.legend.ShapeBounds();
    EXPECT_EQ(host.legend.ItemHeight(), std::max(17, host.FontH()));
    EXPECT_EQ(r.Right, plain.Right);
    EXPECT_EQ(r.Left, plain.Left - 15);
}

TEST_F(Legend, CustomItemListIsKept) {
    LegendHost host(400, 300);
    host.Add("Alpha").Add(1);
    host.Add("Beta").Add(2);
    host.Draw();
    TChartLegend& l = host.legend;
    TLegendItem& first = l.Items()[0];
    first.SetText("Mine");
    EXPECT_TRUE(l.Items().Custom());
    const int left = first.Left(), top = first.Top();
    const TRect symbol = first.SymbolRect();

    host.series[0]->SetTitle("Renamed");
    host.Add("Gamma").Add(3);
    host.Draw();
    EXPECT_EQ(first.Text(), "Mine");
    EXPECT_EQ(first.Left(), left);
    EXPECT_EQ(first.Top(), top);
    EXPECT_EQ(first.SymbolRect(), symbol);
    EXPECT_EQ(l.ColumnWidth(0), std::max(host.TextW("Mine"), host.TextW("Gamma")));
    // Items without a stored one take the series' texts.
    EXPECT_EQ(l.Items()[2].Text(), "Gamma");

    l.Items().Clear();
    EXPECT_FALSE(l.Items().Custom());
    host.Draw();
    EXPECT_EQ(l.Items()[0].Text(), "Renamed");
}

TEST_F(Legend, AutoStyleAndItemCount) {
    LegendHost host(400, 300);
    TTestSeries& a = host.Add("A");
    a.Add(1);
    a.Add(2);
    a.Add(3);
    TTestSeries& b = host.Add("B");
    b.Add(4);
    TChartLegend& l = host.legend;
    EXPECT_EQ(l.CalcLegendStyle(), lsSeries);
    b.SetActive(false);
    EXPECT_EQ(l.CalcLegendStyle(), lsValues);
    EXPECT_EQ(l.LegendSeries(), &a);
    l.SetCheckBoxes(true);
    EXPECT_EQ(l.CalcLegendStyle(), lsSeries);
    l.SetLegendStyle(lsLastValues);
    EXPECT_EQ(l.ItemCount(), 2);
    EXPECT_EQ(l.ItemText(0), "3");
    l.SetCheckBoxes(false);
    EXPECT_EQ(l.ItemCount(), 1);

    // Nothing to show, nothing drawn.
    a.SetActive(false);
    EXPECT_FALSE(l.ShouldDrawLegend());
    l.SetCheckBoxes(true);
    EXPECT_TRUE(l.ShouldDrawLegend());
}

TEST_F(Legend, SymbolsInSeriesColoursAndCheckBoxGlyphs) {
    LegendHost host(400, 300);
    TTestSeries& a = host.Add("Alpha");
    a.Add(1);
    a.SetSeriesColor(clRed);
    TTestSeries& b = host.Add("Beta");
    b.Add(2);
    b.SetSeriesColor(clBlue);
    host.legend.Symbol()->Shadow()->SetVisible(false);
    const auto colourAt = [](const TBitmap& bitmap, const TRect& r) {
        const std::uint32_t p = bitmap.ScanLine((r.Top + r.Bottom) / 2)[(r.Left + r.Right) / 2];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    auto bitmap = host.Draw();
    EXPECT_EQ(colourAt(*bitmap, host.legend.Items()[0].SymbolRect()), clRed);
    EXPECT_EQ(colourAt(*bitmap, host.legend.Items()[1].SymbolRect()), clBlue);

    // The 13 x 13 glyph stands 4 pixels in from the legend's left edge.
    host.legend.SetCheckBoxes(true);
    bitmap = host.Draw();
    const TChartLegend& l = host.legend;
    const int x = l.ShapeBounds().Left + 4;
    const int y = l.Items()[0].Top() - 1 + (l.ItemHeight() - 11) / 2 - 1;
    int dark = 0;
    for (int dy = 0; dy < 13; ++dy)
        for (int dx = 0; dx < 13; ++dx)
            if ((bitmap->ScanLine(y + dy)[x + dx] & 0xFF) < 0x80) ++dark;
    EXPECT_GT(dark, 10);
    EXPECT_EQ(colourAt(*bitmap, host.legend.Items()[1].SymbolRect()), clBlue);
}

TEST_F(Legend, TheChartsTextRectangleAndPositionEvents) {
    Application();
    TComponent owner(nullptr);
    auto* chart = new TChart(&owner);
    chart->SetBounds(0, 0, 400, 250);
    chart->SetView3D(false);
    for (const char* title : {"A", "B"}) {
        auto* s = new TTestSeries(&owner);
        s->SetTitle(title);
        s->Add(1, "one");
        chart->AddSeries(s);
    }
    TChartLegend& l = chart->Legend();
    TRecordingCanvas plain(400, 250);
    chart->DrawOnCanvas(plain, {0, 0, 400, 250});
    const TRect before = l.ShapeBounds();
    EXPECT_EQ(l.Items()[1].Left(), l.Items()[0].Left());

    std::vector<int> asked;
    chart->OnGetLegendText = [&](TCustomAxisPanel*, TLegendStyle style, int index,
                                 std::string& text) {
        EXPECT_EQ(style, lsSeries);
        asked.push_back(index);
        text += "!";
    };
    chart->OnGetLegendRect = [](TCustomChart*, TRect& r) { r.Top += 20, r.Bottom += 20; };
    chart->OnGetLegendPos = [](TCustomChart*, int index, int& x, int&, int&) {
        if (index == 1) x += 5;
    };
    TRecordingCanvas recorder(400, 250);
    chart->DrawOnCanvas(recorder, {0, 0, 400, 250});
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    EXPECT_EQ(l.ShapeBounds().Top, before.Top + 20);
    EXPECT_EQ(l.Items()[1].Left(), l.Items()[0].Left() + 5);
    int found = 0;
    for (const TTextRecord& t : recorder.Recording().TextRecords())
        if (t.Text == u"A!" || t.Text == u"B!") ++found;
    EXPECT_EQ(found, 2);

    // The chart's legend text of a point: the series' text in the legend's style.
    std::string text = "x";
    chart->LegendItemText(chart->SeriesAt(0), 0, text);
    EXPECT_EQ(text, chart->SeriesAt(0)->ValueLegendText(0, ltsLeftValue));
    EXPECT_NE(text.find("one"), std::string::npos);
    chart->LegendItemText(chart->SeriesAt(0), -1, text);
    EXPECT_EQ(text, "");
}

TEST_F(Legend, StoresOnlyWhatDiffersFromItsDefaults) {
    TChartLegend legend;
    // (Shadows write their own settings whatever the owner.)
    for (const auto& [name, value] : WrittenValues(legend))
        if (name.find("Shadow.") == std::string::npos) ADD_FAILURE() << name;
    EXPECT_TRUE(legend.Title()->Transparent());
    EXPECT_TRUE(legend.Title()->Font()->Style().Contains(fsBold));

    legend.SetAlignment(laBottom);
    legend.SetTopPos(25);
    legend.SetColorWidth(30);
    legend.Symbol()->SetSquared(true);
    legend.Title()->Text().Add("Key");
    const auto values = WrittenValues(legend);
    EXPECT_EQ(values.count("Alignment"), 1u);
    EXPECT_EQ(values.at("TopPos").Integer, 25);
    EXPECT_EQ(values.at("ColorWidth").Integer, 30);
    EXPECT_EQ(values.count("Symbol.Squared"), 1u);
    EXPECT_EQ(values.count("Left"), 0u); // no custom position

    TMemoryStream stream = WriteToStream(legend);
    TChartLegend copy;
    ReadFromStream(stream, copy);
    EXPECT_EQ(copy.Alignment(), laBottom);
    EXPECT_EQ(copy.TopPos(), 25);
    EXPECT_EQ(copy.Symbol()->Width(), 30);
    EXPECT_TRUE(copy.Symbol()->Squared());
    ASSERT_EQ(copy.Title()->Text().Count(), 1);
    EXPECT_EQ(copy.Title()->Text().Strings(0), "Key");

    TChartLegend assigned;
    assigned.Assign(&legend);
    EXPECT_EQ(assigned.Alignment(), laBottom);
    EXPECT_EQ(assigned.Symbol()->Width(), 30);
    EXPECT_EQ(assigned.Title()->Text().Count(), 1);
}

TEST_F(Legend, ContinuousSymbolsFormOneStripInEitherOrder) {
    // Touching symbols are trimmed at the top of the column and at its bottom only; listing the
    // items the other way round must give the same strip.
    struct Case {
        int points;
        int vertSpacing;
        int fontSize;
    };
    const Case cases[] = {{4, 0, 8}, {7, 4, 8}, {3, 2, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, spacing " << c.vertSpacing
                                        << ", font " << c.fontSize);
        std::vector<TRect> strips[2];
        for (const bool inverted : {false, true}) {
            LegendHost host(400, 300);
            TTestSeries& s = host.Add("Only");
            for (int i = 0; i < c.points; ++i)
                s.Add(i + 1);
            host.legend.Font()->SetSize(c.fontSize);
            host.legend.SetVertSpacing(c.vertSpacing);
            host.legend.Symbol()->SetContinuous(true);
            host.legend.SetInverted(inverted);
            host.Draw();
            ASSERT_EQ(host.legend.LastValue(), c.points - 1);
            std::vector<TRect>& strip = strips[inverted ? 1 : 0];
            for (int v = 0; v < c.points; ++v)
                strip.push_back(host.legend.Items()[v].SymbolRect());
            std::sort(strip.begin(), strip.end(),
                      [](const TRect& a, const TRect& b) { return a.Top < b.Top; });
            // No gap between neighbours.
            for (std::size_t i = 1; i < strip.size(); ++i)
                EXPECT_LE(strip[i].Top, strip[i - 1].Bottom) << "item " << i;
        }
        ASSERT_EQ(strips[0].size(), strips[1].size());
        for (std::size_t i = 0; i < strips[0].size(); ++i) {
            EXPECT_EQ(strips[1][i].Top, strips[0][i].Top) << "row " << i;
            EXPECT_EQ(strips[1][i].Bottom, strips[0][i].Bottom) << "row " << i;
        }
    }
}

TEST_F(Legend, FillSettingsSurviveSaving) {
    // The legend box's brush, gradient and picture are stored like its other settings; its
    // gradient starts otherwise than the plain one, so either way it is set must come back.
    struct Case {
        const char* name;
        std::function<void(TChartLegend&)> set;
        std::function<void(TChartLegend&)> check;
    };
    const Case cases[] = {
        {"crossed brush", [](TChartLegend& l) { l.Brush()->SetStyle(bsCross); },
         [](TChartLegend& l) { EXPECT_EQ(l.Brush()->Style(), bsCross); }},
        {"gradient as it starts",
         [](TChartLegend& l) { l.Gradient()->SetVisible(true); },
         [](TChartLegend& l) {
             ASSERT_TRUE(l.HasGradient());
             EXPECT_TRUE(l.Gradient()->Visible());
             EXPECT_EQ(l.Gradient()->Direction(), gdRightLeft);
             EXPECT_EQ(l.Gradient()->StartColor(), TColor(0xC0C0C0));
             EXPECT_EQ(l.Gradient()->EndColor(), clWhite);
         }},
        {"gradient set to the plain one's settings",
         [](TChartLegend& l) {
             l.Gradient()->SetVisible(true);
             l.Gradient()->SetDirection(gdTopBottom);
             l.Gradient()->SetStartColor(clWhite);
             l.Gradient()->SetEndColor(clYellow);
         },
         [](TChartLegend& l) {
             ASSERT_TRUE(l.HasGradient());
             EXPECT_EQ(l.Gradient()->Direction(), gdTopBottom);
             EXPECT_EQ(l.Gradient()->StartColor(), clWhite);
             EXPECT_EQ(l.Gradient()->EndColor(), clYellow);
         }},
        {"picture",
         [](TChartLegend& l) {
             auto bitmap = std::make_unique<TBitmap>(3, 2, pf24bit);
             bitmap->Canvas().Brush().SetColor(clRed);
             bitmap->Canvas().FillRect({0, 0, 3, 2});
             l.Picture()->SetGraphic(std::move(bitmap));
         },
         [](TChartLegend& l) {
             ASSERT_TRUE(l.HasPicture());
             const TGraphic* g = l.Picture()->Graphic();
             ASSERT_NE(g, nullptr);
             EXPECT_EQ(g->Width(), 3);
             EXPECT_EQ(g->Height(), 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChartLegend legend;
        c.set(legend);
        TMemoryStream stream = WriteToStream(legend);
        TChartLegend copy;
        ReadFromStream(stream, copy);
        c.check(copy);
    }
    // Untouched, none of them is written.
    TChartLegend plain;
    plain.Gradient();
    for (const auto& [name, value] : WrittenValues(plain))
        EXPECT_NE(name.find("Shadow."), std::string::npos) << name;
}

TEST_F(Legend, SeriesGroupsAsItems) {
    LegendHost host(400, 300);
    for (int i = 0; i < 4; ++i)
        host.Add("S" + std::to_string(i)).Add(i);
    TSeriesGroup& first = *host.SeriesGroups().Add();
    TSeriesGroup& second = *host.SeriesGroups().Add();
    first.Series().Add(host.series[0]);
    first.Series().Add(host.series[1]);
    second.Series().Add(host.series[2]);
    second.Series().Add(host.series[3]);
    TChartLegend& l = host.legend;
    l.SetLegendStyle(lsSeriesGroups);
    l.SetCheckBoxes(true);
    host.Draw();
    EXPECT_EQ(l.TotalItems(), 2);
    EXPECT_EQ(l.Items()[1].Text(), second.Name());
    EXPECT_EQ(l.SymbolWidth(), 0); // groups have no symbol

    // A partly active group goes off, an inactive one on.
    host.series[0]->SetActive(false);
    EXPECT_TRUE(l.ToggleCheckBox(0));
    EXPECT_EQ(first.Active(), gaNo);
    EXPECT_TRUE(l.ToggleCheckBox(0));
    EXPECT_EQ(first.Active(), gaYes);

    l.SetCheckBoxesStyle(cbsRadio);
    EXPECT_TRUE(l.ToggleCheckBox(1));
    EXPECT_EQ(first.Active(), gaNo);
    EXPECT_EQ(second.Active(), gaYes);
}
