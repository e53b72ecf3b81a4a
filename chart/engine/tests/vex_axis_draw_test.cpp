// Axis labels and titles: their texts, where they are placed and how they are drawn, and the
// room an axis takes in the chart rectangle.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_labels.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart_library.h"
#include "platform/core/date_time.h"
#include "platform/core/format.h"
#include "platform/graphics/metafile.h"

TEST(AxisLabelText, LinesAreCountedBySeparatorsAndATrailingPiece) {
    const struct {
        const char* text;
        int lines;
    } cases[] = {{"", 0}, {"one", 1}, {"one\r", 1}, {"one\rtwo", 2}, {"\r\r", 2}, {"a\r\rb", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CountTextLines(c.text), c.lines);
    }
    EXPECT_EQ(MultiLineLabelText("10 Jan 2026"), "10\rJan\r2026");
}

TEST(AxisLabelText, NumbersByThePictureDatesByTheFormatOrTheRange) {
    PinnedFormats pinned;
    const TDateTime noon = EncodeDate(2026, 3, 14) + 0.5;
    const struct {
        double value;
        bool dateTime;
        const char* dateFormat;
        const char* valuesFormat;
        double range;
        const char* text;
    } cases[] = {
        {1234.5678, false, "", "#,##0.###", 10, "1,234.568"},
        {-0.5, false, "", "0.00", 10, "-0.50"},
        {noon, true, "", "#,##0.###", 2, "14/03/2026"}, // more than a day: the short date
        {noon, true, "", "#,##0.###", 1, "12:00"},      // a day or less: the short time
        {noon, true, "dd/mm hh", "#,##0.###", 1, "14/03 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatAxisValue(c.value, c.dateTime, c.dateFormat, c.valuesFormat, c.range),
                  c.text);
    }
    // No calendar date lies that far: the number stands in.
    EXPECT_EQ(FormatAxisValue(1e300, true, "", "0", 1e300), FormatFloat("0", 1e300));
}

TEST(AxisLabelPlacement, AlignmentAndShiftByAngle) {
    // Font height 13 (half 6), one line, label room 40.
    const struct {
        int angle;
        bool horizontal, otherSide, depth, opposite;
        int x, y;
        unsigned align;
    } cases[] = {
        {0, true, false, false, false, 100, 50 - 13, TA_CENTER},
        {0, true, true, false, false, 100, 50 - 13, TA_CENTER | TA_BOTTOM},
        {0, false, false, false, false, 100, 50 - 6 - 13, TA_RIGHT},
        {0, false, true, false, false, 100, 50 - 6 - 13, TA_LEFT},
        {0, false, false, false, true, 100 - 40, 50 - 6 - 13, TA_LEFT},
        {0, false, true, false, true, 100 + 40, 50 - 6 - 13, TA_RIGHT},
        {0, false, false, true, false, 100, 50 - 13, TA_RIGHT}, // a depth axis is not raised
        {90, true, false, false, false, 100 - 6 - 13, 50, TA_RIGHT},
        {90, false, false, false, false, 100 - 13, 50, TA_CENTER | TA_BOTTOM},
        {90, false, true, false, false, 100 - 13, 50, TA_CENTER},
        {180, true, false, false, false, 100, 50 + 13, TA_CENTER | TA_BOTTOM},
        {180, false, false, true, false, 100, 50 + 12 + 13, TA_LEFT},
        {270, true, false, false, false, 100 + 6 + 13, 50, TA_LEFT},
        {270, false, true, false, false, 100 + 13, 50, TA_CENTER | TA_BOTTOM},
        // Only 0, 45, 90, 180, 270 and 360 are special; -90 is not 270.
        {-90, true, false, false, false, 100, 50, TA_LEFT},
        {30, false, false, false, false, 100, 50, TA_LEFT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " h " << c.horizontal << " o " << c.otherSide
                                        << " depth " << c.depth);
        TAxisLabelPlaceInput in;
        in.X = 100, in.Y = 50, in.Angle = c.angle, in.Horizontal = c.horizontal;
        in.OtherSide = c.otherSide, in.DepthAxis = c.depth, in.AlignOpposite = c.opposite;
        in.LabelRoom = 40, in.FontHeight = 13, in.Lines = 1;
        const TAxisLabelPlace p = PlaceAxisLabelText(in);
        EXPECT_EQ(p.X, c.x);
        EXPECT_EQ(p.Y, c.y);
        EXPECT_EQ(p.Alignment, c.align);
        EXPECT_EQ(p.LineStep, c.angle == 180 || c.angle == 270 ? -13 : 13);
    }
}

TEST(AxisLabelPlacement, SeveralLinesStartBackByTheirBlockAndFortyFiveSlides) {
    TAxisLabelPlaceInput in;
    in.X = 100, in.Y = 50, in.FontHeight = 13, in.Lines = 3;
    // A vertical axis centres the block on Y: back by Round(13 x 0.5 x 4) = 26, after the
    // half-line raise.
    in.Horizontal = false;
    EXPECT_EQ(PlaceAxisLabelText(in).Y, 50 - 6 - 26);
    // A horizontal axis on the other side hangs the block above Y.
    in.Horizontal = true, in.OtherSide = true;
    EXPECT_EQ(PlaceAxisLabelText(in).Y, 50 - 39);
    // Two lines across a horizontal axis at 90 degrees: Round(13 x 0.5 x 3) = Round(19.5) = 20
    // (halves to even).
    in.Angle = 90, in.Lines = 2, in.OtherSide = false;
    EXPECT_EQ(PlaceAxisLabelText(in).X, 100 - 6 - 20);
    // 45 degrees below a horizontal axis slides by the text width times sin 45.
    in.Angle = 45, in.Lines = 1, in.TextWidth = 40, in.WjWidth = 15;
    const TAxisLabelPlace below = PlaceAxisLabelText(in);
    EXPECT_EQ(below.X, 100 - 28);
    EXPECT_EQ(below.Y, 50 + 28);
    in.OtherSide = true;
    const TAxisLabelPlace above = PlaceAxisLabelText(in);
    EXPECT_EQ(above.X, 100 - 15);
    EXPECT_EQ(above.Y, 50 - 15);
}

TEST(AxisLabelPlacement, TitleBoxesFrameTheTextWithHalfAWOnEitherSide) {
    // W 12 wide (half 6), text 60 x 13.
    const struct {
        int angle;
        unsigned align;
        bool otherSide;
        TRect box;
    } cases[] = {
        // Centred under a bottom axis: the text's own cell, widened by half a W.
        {0, TA_CENTER, false, {100 - 30 - 6, 50 + 13, 100 + 30 + 6, 50 + 26}},
        // Centred above: the bottom flag lifts the box by the text height.
        {0, TA_CENTER | TA_BOTTOM, true, {100 - 30 - 6, 50, 100 + 30 + 6, 50 + 13}},
        {0, TA_RIGHT, false, {100 - 60 - 6, 50 + 13, 100 + 6, 50 + 26}},
        {0, TA_LEFT, false, {100 - 6, 50 + 13, 100 + 60 + 6, 50 + 26}},
        // The left axis' title at 90 degrees: Left = X + TH div 2, Top = Y - TW div 2 + TH + HW.
        {90,
         TA_CENTER | TA_BOTTOM,
         false,
         {100 + 6 - 30 - 6, 50 - 30 + 13 + 6, 100 + 6 + 30 + 6, 50 - 30 + 13 + 6 + 13}},
        {270, TA_CENTER, false, {100 - 30 - 30 - 6, 50 - 12, 100 - 30 + 30 + 6, 50 - 12 + 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " align " << c.align);
        const TAxisLabelPlace p{100, 50, c.align, c.angle == 270 ? -13 : 13};
        EXPECT_EQ(AxisLabelShapeBox(p, c.angle, c.otherSide, 12, 60, 13), c.box);
    }
}

struct ExponentText : testing::Test {
    ExponentText() {
        InitializeChartLibrary();
        canvas.AttachCanvas(recorder);
        canvas.ResetState();
        canvas.AssignFont(font);
    }
    ~ExponentText() override { FinalizeChartLibrary(); }
    std::vector<TTextRecord> Texts() const { return recorder.Recording().TextRecords(); }

    TRecordingCanvas recorder{400, 250};
    TVexCanvas3D canvas;
    TVexFont font;
};

TEST_F(ExponentText, TheExponentIsRaisedInAFontAQuarterSmaller) {
    font.SetSize(12);
    canvas.AssignFont(font);
    const int h = canvas.FontHeight();
    const int fullHeight = canvas.Font().Height();
    const int mantissaWidth = canvas.TextWidth("1.5");
    canvas.SetTextAlignment(TA_LEFT);
    DrawExponentText(canvas, 100, 40, 0, "1.5E+03");
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Utf8(texts[0].Text), "1.5");
    EXPECT_EQ(texts[0].Y, 40);
    EXPECT_EQ(texts[0].Font.Height, fullHeight);
    EXPECT_EQ(Utf8(texts[1].Text), "+03");
    EXPECT_EQ(texts[1].X, 100 + mantissaWidth + 1);
    EXPECT_EQ(texts[1].Y, 40 - ((h - 1) / 2 - 2));
    EXPECT_EQ(canvas.Font().Size(), 12);
    canvas.Font().SetSize(9); // 12 - 12 div 4
    EXPECT_EQ(texts[1].Font.Height, canvas.Font().Height());
    canvas.Font().SetSize(12);

    // Centred: the exponent first, then the mantissa left of it by the exponent's width + 1.
    recorder.TakeRecording();
    canvas.SetTextAlignment(TA_CENTER);
    canvas.Font().SetSize(9);
    const int d = canvas.TextWidth("-7") + 1;
    canvas.Font().SetSize(12);
    DrawExponentText(canvas, 200, 40, 0, "2e-7");
    texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Utf8(texts[0].Text), "-7");
    EXPECT_EQ(Utf8(texts[1].Text), "2");
    // Centred cells: the exponent's centre at X + D div 2, the mantissa's at X - D.
    EXPECT_EQ(texts[0].X, 200 + d / 2 - (d - 1) / 2);
    EXPECT_EQ(texts[1].X, 200 - d - canvas.TextWidth("2") / 2);
    EXPECT_EQ(canvas.Font().Size(), 12);

    // Without an exponent the line is drawn as it is.
    recorder.TakeRecording();
    DrawExponentText(canvas, 10, 10, 0, "125");
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Utf8(Texts()[0].Text), "125");
}

namespace {

// The 400 x 250 chart's plot rectangle with the default margins, drawn into a recording.
struct AxisDraw : testing::Test {
    AxisDraw() {
        InitializeChartLibrary();
        chart = std::make_unique<TCustomAxisPanel>();
        chart->SetCustomChartRect(true);
        chart->SetPlotRect(kPlot);
        canvas().AttachCanvas(recorder);
        canvas().ResetState();
    }
    ~AxisDraw() override {
        chart.reset();
        FinalizeChartLibrary();
    }
    TCanvas3D& canvas() const { return *chart->Canvas(); }

    // The chart's order of calls: range, extent, room in the rectangle, extent again, draw.
    TRect LayOut(TChartAxis& axis, double minimum, double maximum) {
        axis.SetLabelStyle(talValue);
        axis.SetAxisRange(minimum, maximum);
        axis.ComputeAutoRange();
        axis.ComputePixelExtent();
        TRect r = kPlot;
        axis.ReserveAxisRect(r, true);
        chart->SetPlotRect(r);
        axis.ComputePixelExtent();
        axis.RoundRangeToSteps();
        return r;
    }
    std::vector<TTextRecord> Draw(TChartAxis& axis) {
        recorder.TakeRecording();
        axis.Draw(true);
        return recorder.Recording().TextRecords();
    }
    // Height and width of text in the axis' label font.
    int LabelHeight(TChartAxis& axis) {
        canvas().AssignFont(axis.LabelsFont());
        return canvas().FontHeight();
    }
    int LabelWidth(TChartAxis& axis, const std::string& text) {
        canvas().AssignFont(axis.LabelsFont());
        return canvas().TextWidth(text);
    }

    static constexpr TRect kPlot{12, 10, 388, 240};
    PinnedFormats pinned;
    std::unique_ptr<TCustomAxisPanel> chart;
    TRecordingCanvas recorder{400, 250};
};

} // namespace

// Between paints the chart canvas measures on the panel's idle canvas.
TEST(AxisOutsideAPaint, AChartNeverPaintedLaysOutAndDrawsItsAxesOnItsIdleCanvas) {
    InitializeChartLibrary();
    {
        TCustomAxisPanel chart;
        TChartAxis& axis = *chart.LeftAxis();
        axis.SetAxisRange(0, 100);
        TRect r{12, 10, 388, 240};
        axis.ReserveAxisRect(r, true);
        EXPECT_GT(r.Left, 12);
        EXPECT_EQ(r.Right, 388);
        axis.Draw(true);
    }
    FinalizeChartLibrary();
}

TEST_F(AxisDraw, BottomLabelsSitOnTheirValuesCentredOnTheLabelsRow) {
    TChartAxis& axis = *chart->BottomAxis();
    const TRect r = LayOut(axis, 0, 100);
    const int h = LabelHeight(axis);
    // Labels, then the axis line (2 + 1) and the ticks (4) come off the bottom.
    EXPECT_EQ(axis.LabelsPosition(), kPlot.Bottom - h);
    EXPECT_EQ(r, (TRect{12, 10, 388, kPlot.Bottom - h - 7}));

    const double step = axis.ComputeLabelStep();
    ASSERT_GT(step, 0);
    const auto texts = Draw(axis);
    const int count = static_cast<int>(std::lround(100 / step)) + 1;
    ASSERT_EQ(static_cast<int>(texts.size()), count);
    for (int i = 0; i < count; ++i) { // from the maximum down
        const double value = 100 - i * step;
        const std::string text = FormatFloat("#,##0.###", value);
        SCOPED_TRACE(text);
        EXPECT_EQ(Utf8(texts[i].Text), text);
        EXPECT_EQ(texts[i].X, axis.ValueToPixel(value) - LabelWidth(axis, text) / 2);
        EXPECT_EQ(texts[i].Y, axis.LabelsPosition());
    }
    EXPECT_EQ(Utf8(texts.front().Text), "100");
    EXPECT_EQ(Utf8(texts.back().Text), "0");
    // Each label was recorded as an automatic item, and its tick kept for the grid.
    EXPECT_TRUE(axis.Items().Auto());
    EXPECT_EQ(axis.Items().Count(), count);
    EXPECT_EQ(axis.TickPositions().size(), static_cast<std::size_t>(count));
    EXPECT_EQ(axis.TickPositions().front(), axis.ValueToPixel(100));
}

TEST_F(AxisDraw, TwoLineLabelsStepDownByTheFontHeight) {
    TChartAxis& axis = *chart->BottomAxis();
    axis.SetLabelsMultiLine(true);
    axis.SetAxisValuesFormat("0 'mm'");
    LayOut(axis, 0, 100);
    const int h = LabelHeight(axis);
    const auto texts = Draw(axis);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(Utf8(texts[0].Text), "100");
    EXPECT_EQ(Utf8(texts[1].Text), "mm");
    EXPECT_EQ(texts[0].Y, axis.LabelsPosition());
    EXPECT_EQ(texts[1].Y, axis.LabelsPosition() + h);
    EXPECT_EQ(texts[1].X, axis.ValueToPixel(100) - LabelWidth(axis, "mm") / 2);
}

TEST_F(AxisDraw, ExponentLabelsRaiseTheExponentInASmallerFont) {
    TChartAxis& axis = *chart->BottomAxis();
    axis.SetLabelsExponent(true);
    axis.SetAxisValuesFormat("0E+0");
    LayOut(axis, 0, 100);
    const int h = LabelHeight(axis);
    const int size = axis.LabelsFont().Size();
    const auto texts = Draw(axis);
    ASSERT_GE(texts.size(), 4u);
    // Centred labels draw the exponent first, then the mantissa left of it.
    EXPECT_EQ(Utf8(texts[0].Text), "+2");
    EXPECT_EQ(Utf8(texts[1].Text), "1");
    EXPECT_EQ(texts[0].Y, axis.LabelsPosition() - ((h - 1) / 2 - 2));
    EXPECT_EQ(texts[1].Y, axis.LabelsPosition());
    TFont font;
    font.SetSize(size - size / 4);
    EXPECT_EQ(texts[0].Font.Height, font.Height());
    font.SetSize(size);
    EXPECT_EQ(texts[1].Font.Height, font.Height());
    // The title never takes the exponent form.
    axis.Title().SetCaption("1E5 Hz");
    LayOut(axis, 0, 100);
    bool titleWhole = false;
    for (const auto& t : Draw(axis))
        titleWhole = titleWhole || Utf8(t.Text) == "1E5 Hz";
    EXPECT_TRUE(titleWhole);
    EXPECT_TRUE(axis.LabelsExponent());
}

TEST_F(AxisDraw, MinusNinetyDegreesIsKeptAndDrawnLeftAlignedWithoutShift) {
    TChartAxis& axis = *chart->BottomAxis();
    axis.SetLabelsAngle(-90);
    EXPECT_EQ(axis.LabelsAngle(), -90);
    axis.SetLabelsAngle(450);
    EXPECT_EQ(axis.LabelsAngle(), 90);
    axis.SetLabelsAngle(-90);
    LayOut(axis, 0, 100);
    const auto texts = Draw(axis);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(Utf8(texts[0].Text), "100");
    EXPECT_EQ(texts[0].X, axis.ValueToPixel(100));
    EXPECT_EQ(texts[0].Y, axis.LabelsPosition());
    EXPECT_NE(texts[0].Font.Orientation, 0);
}

TEST_F(AxisDraw, AnEmptyTitleIsNeitherDrawnNorLaidOut) {
    TChartAxis& axis = *chart->BottomAxis();
    axis.Title().SetCaption("");
    const TRect without = LayOut(axis, 0, 100);
    const auto texts = Draw(axis);
    for (const auto& t : texts)
        EXPECT_NE(Utf8(t.Text), "");
    const std::size_t labelCount = texts.size();

    // A caption takes a font height below the labels and is centred under the axis.
    axis.Title().SetCaption("Depth");
    chart->SetPlotRect(kPlot);
    const TRect with = LayOut(axis, 0, 100);
    canvas().AssignFont(*axis.Title().Font());
    const int titleHeight = canvas().FontHeight();
    const int titleWidth = canvas().TextWidth("Depth");
    EXPECT_EQ(with.Bottom, without.Bottom - titleHeight);
    EXPECT_EQ(axis.TitlePosition(), kPlot.Bottom - titleHeight);
    const auto titled = Draw(axis);
    ASSERT_EQ(titled.size(), labelCount + 1);
    EXPECT_EQ(Utf8(titled[0].Text), "Depth");
    EXPECT_EQ(titled[0].X, axis.CenterPixel() - titleWidth / 2);
    EXPECT_EQ(titled[0].Y, axis.TitlePosition());
    // The title's box (for hit-testing) frames the caption with half a "W" each side.
    const TRect box = axis.Title().ShapeBounds();
    EXPECT_EQ(box.Top, axis.TitlePosition());
    EXPECT_EQ(box.Bottom - box.Top, titleHeight);
    EXPECT_GT(box.Right - box.Left, titleWidth);
}

TEST_F(AxisDraw, CustomItemsOutsideMinimumToMaximumGetNoLabelNorTick) {
    TChartAxis& axis = *chart->BottomAxis();
    axis.SetTickOnLabelsOnly(false);
    axis.Items().Add(50, "half");
    axis.Items().Add(100.5, "beyond");
    axis.Items().Add(-1, "below");
    axis.Items().Add(25); // no text: the value's own label
    axis.Items().Add(75, "hidden").Hide();
    LayOut(axis, 0, 100);
    const auto texts = Draw(axis);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Utf8(texts[0].Text), "half");
    EXPECT_EQ(Utf8(texts[1].Text), "25");
    // A hidden item still has its tick.
    EXPECT_EQ(axis.TickPositions(), (std::vector<int>{axis.ValueToPixel(50), axis.ValueToPixel(25),
                                                      axis.ValueToPixel(75)}));
    EXPECT_FALSE(axis.Items().Auto());
    EXPECT_EQ(axis.Items().Count(), 5);
}

TEST_F(AxisDraw, LeftAndBottomAxesTakeTitleLabelsAndTicks) {
    TChartAxis& left = *chart->LeftAxis();
    TChartAxis& bottom = *chart->BottomAxis();
    left.Title().SetCaption("Velocity");
    bottom.Title().SetCaption("Time");
    canvas().AssignFont(*left.Title().Font());
    const int titleHeight = canvas().FontHeight();
    const int labelHeight = LabelHeight(bottom);
    // The left axis' labels stand level: their widest text plus a space is their room.
    const int widest = LabelWidth(left, "100") + LabelWidth(left, " ");

    TRect r = LayOut(left, 0, 100);
    EXPECT_EQ(left.Title().Angle(), 90);
    EXPECT_EQ(left.TitlePosition(), kPlot.Left + titleHeight);
    EXPECT_EQ(left.LabelsPosition(), kPlot.Left + titleHeight + widest);
    EXPECT_EQ(r, (TRect{kPlot.Left + titleHeight + widest + 7, 10, 388, 240}));

    chart->SetPlotRect(kPlot);
    r = LayOut(bottom, 0, 100);
    EXPECT_EQ(bottom.TitlePosition(), kPlot.Bottom - titleHeight);
    EXPECT_EQ(bottom.LabelsPosition(), kPlot.Bottom - titleHeight - labelHeight);
    EXPECT_EQ(r.Bottom, kPlot.Bottom - titleHeight - labelHeight - 7);

    // Fixed sizes replace the measures; hidden labels, axis line and ticks take nothing.
    chart->SetPlotRect(kPlot);
    bottom.SetTitleSize(30);
    bottom.SetLabelsSize(20);
    r = LayOut(bottom, 0, 100);
    EXPECT_EQ(r.Bottom, kPlot.Bottom - 30 - 20 - 7);
    chart->SetPlotRect(kPlot);
    bottom.SetLabels(false);
    bottom.Axis().Hide();
    bottom.Ticks().Hide();
    r = LayOut(bottom, 0, 100);
    EXPECT_EQ(r.Bottom, kPlot.Bottom - 30 - bottom.MinorTickLength()); // minor ticks remain
    chart->SetPlotRect(kPlot);
    bottom.MinorTicks().Hide();
    r = LayOut(bottom, 0, 100);
    EXPECT_EQ(r.Bottom, kPlot.Bottom - 30);

    // A custom axis only takes its positions: the rectangle stays.
    TChartAxis& custom = *chart->CustomAxes().Add();
    custom.SetHorizontal(false);
    custom.SetPositionPercent(50);
    r = kPlot;
    custom.ReserveAxisRect(r, false);
    EXPECT_EQ(r, kPlot);
    EXPECT_EQ(custom.AxisPosition(), kPlot.Left + 188); // half of 376 into the chart
    EXPECT_EQ(custom.LabelsPosition(), custom.AxisPosition() - custom.TickRoom());
}

TEST_F(AxisDraw, RangesThatAreNotFiniteDrawNoLabelsAndHugeValuesEnd) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double minimum, maximum;
        bool labels;
    } cases[] = {{0, inf, false},
                 {-inf, 0, false},
                 {nan, 5, false},
                 // A step lost in the values' precision: one label, no endless loop.
                 {1e20, 1e20 + 3e5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << " .. " << c.maximum);
        TChartAxis& axis = *chart->BottomAxis();
        chart->SetPlotRect(kPlot);
        LayOut(axis, c.minimum, c.maximum);
        const auto texts = Draw(axis);
        EXPECT_EQ(!texts.empty(), c.labels);
    }
}

TEST_F(AxisDraw, LeftLabelsEndAtTheLabelsPositionCentredOnTheirPixel) {
    TChartAxis& axis = *chart->LeftAxis();
    LayOut(axis, 0, 100);
    const int h = LabelHeight(axis);
    const auto texts = Draw(axis);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(Utf8(texts[0].Text), "100");
    EXPECT_EQ(texts[0].X, axis.LabelsPosition() - LabelWidth(axis, "100"));
    EXPECT_EQ(texts[0].Y, axis.ValueToPixel(100) - h / 2);

    // Opposite alignment starts the labels at the far edge of their room.
    axis.SetLabelsAlign(alOpposite);
    chart->SetPlotRect(kPlot);
    LayOut(axis, 0, 100);
    const int room = axis.LabelRoom();
    const auto opposite = Draw(axis);
    ASSERT_FALSE(opposite.empty());
    EXPECT_EQ(opposite[0].X, axis.LabelsPosition() - room);
}

TEST_F(AxisDraw, LogarithmicLabelsMultiplyByTheBase) {
    TChartAxis& axis = *chart->LeftAxis();
    axis.SetAxisRange(1, 1000);
    axis.SetLogarithmic(true);
    LayOut(axis, 1, 1000);
    std::vector<std::string> texts;
    for (const auto& t : Draw(axis))
        texts.push_back(Utf8(t.Text));
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "10", "100", "1,000"}));
    EXPECT_EQ(axis.TickPositions().front(), axis.ValueToPixel(1));

    // A base below 1 never ends by multiplication; the labels still do.
    axis.SetLogarithmicBase(0.5);
    chart->SetPlotRect(kPlot);
    LayOut(axis, 1, 1000);
    Draw(axis);
    SUCCEED();
}

TEST_F(AxisDraw, TheChartsEventsChooseValuesAndTexts) {
    TChartAxis& axis = *chart->BottomAxis();
    std::vector<double> values{10, 35, 70, 250, 80};
    chart->OnGetNextAxisLabel = [&](TChartAxis&, int index, double& value, bool& stop) {
        stop = false;
        value = values[static_cast<std::size_t>(index)];
    };
    chart->OnGetAxisLabel = [](TChartAxis&, TChartSeries* series, int index, std::string& text) {
        EXPECT_EQ(series, nullptr);
        EXPECT_EQ(index, -1);
        text = "<" + text + ">";
    };
    LayOut(axis, 0, 100);
    std::vector<std::string> texts;
    for (const auto& t : Draw(axis))
        texts.push_back(Utf8(t.Text));
    // The first value outside the range ends the labels.
    EXPECT_EQ(texts, (std::vector<std::string>{"<10>", "<35>", "<70>"}));

    // A handler that stops at once leaves the labels to the axis.
    chart->OnGetNextAxisLabel = [](TChartAxis&, int, double&, bool&) {};
    EXPECT_EQ(Utf8(Draw(axis).front().Text), "<100>");

    // The axis' own handler moves, rewrites or drops single labels.
    axis.OnDrawLabel = [](TChartAxis&, int& x, int& y, int&, std::string& text, bool& draw) {
        if (text == "<50>") draw = false;
        if (text == "<100>") {
            text = "top\rend";
            x = 5, y = 6;
        }
    };
    const auto drawn = Draw(axis);
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(Utf8(drawn[0].Text), "top");
    EXPECT_EQ(Utf8(drawn[1].Text), "end");
    EXPECT_EQ(drawn[1].Y - drawn[0].Y, LabelHeight(axis));
    for (const auto& t : drawn)
        EXPECT_NE(Utf8(t.Text), "<50>");
}

// Text labels pass through the chart's label handler when drawn, so the room laid out for them
// is that of the handler's texts, longer or shorter than the point labels.
TEST_F(AxisDraw, TextLabelRoomIsMeasuredOnTheHandlersTexts) {
    struct Case {
        std::vector<std::string> labels;
        std::string (*rewrite)(const std::string&);
        std::string widest;
    };
    const Case cases[] = {
        {{"a", "bb"}, nullptr, "bb"},
        {{"a", "bb"}, [](const std::string& t) { return "<<" + t + ">>"; }, "<<bb>>"},
        {{"ward", "a"},
         [](const std::string& t) { return t == "a" ? std::string("admissions") : t; },
         "admissions"},
        {{"outpatients", "x"}, [](const std::string& t) { return t.substr(0, 1); }, "o"},
    };
    TComponent owner(nullptr);
    auto* series = new TTestSeries(&owner);
    chart->AddSeries(series);
    TChartAxis& axis = *chart->LeftAxis();
    axis.SetLabelStyle(talText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widest);
        series->Clear();
        for (std::size_t i = 0; i < c.labels.size(); ++i)
            series->AddXY(static_cast<double>(i), static_cast<double>(i), c.labels[i]);
        chart->OnGetAxisLabel = nullptr;
        if (c.rewrite)
            chart->OnGetAxisLabel = [&c](TChartAxis&, TChartSeries*, int, std::string& text) {
                text = c.rewrite(text);
            };
        EXPECT_EQ(axis.LabelRoom(), LabelWidth(axis, c.widest));
    }
    chart->OnGetAxisLabel = nullptr;
}

TEST_F(AxisDraw, AlternateLabelsTakeTwoRowsAndLabelsOffTheAxisEndsCanBeDropped) {
    TChartAxis& axis = *chart->BottomAxis();
    axis.SetLabelsAlternate(true);
    const int h = LabelHeight(axis);
    const TRect r = LayOut(axis, 0, 100);
    EXPECT_EQ(r.Bottom, kPlot.Bottom - 2 * h - 7);
    const auto texts = Draw(axis);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0].Y, axis.LabelsPosition());
    EXPECT_EQ(texts[1].Y, axis.LabelsPosition() + h);
    EXPECT_EQ(texts[2].Y, axis.LabelsPosition());

    axis.SetLabelsAlternate(false);
    axis.SetLabelsOnAxis(false);
    chart->SetPlotRect(kPlot);
    LayOut(axis, 0, 100);
    std::vector<std::string> inside;
    for (const auto& t : Draw(axis))
        inside.push_back(Utf8(t.Text));
    ASSERT_FALSE(inside.empty());
    EXPECT_NE(inside.front(), "100");
    EXPECT_NE(inside.back(), "0");
}

// Text labels at a slant on a vertical axis cover the span of the turned text there: spaced
// closer than their width but wider than that span, every one of them shows.
TEST_F(AxisDraw, SlantedTextLabelsOnAVerticalAxisAreSpacedByTheTurnedSpan) {
    TComponent owner(nullptr);
    auto* series = new TTestSeries(&owner);
    chart->AddSeries(series);
    const std::string text = "admissions ward";
    for (int i = 0; i < 3; ++i)
        series->AddXY(i, i, text);
    // Every point is in view along the bottom axis.
    chart->BottomAxis()->SetAxisRange(0, 2);
    chart->BottomAxis()->ComputeAutoRange();
    chart->BottomAxis()->ComputePixelExtent();
    TChartAxis& axis = *chart->LeftAxis();
    axis.SetLabelStyle(talText);
    axis.SetAxisValuesFormat("0 'admissions ward'");
    const int w = LabelWidth(axis, text), h = LabelHeight(axis);
    // The separation of 10 % leaves each label a fifth more room than its size.
    const double slanted = 1.2 * (w + h) * std::sqrt(0.5), level = 1.2 * w;
    ASSERT_LT(slanted + 4, level);
    const double spacing = (slanted + level) / 2;
    const double maximum = (kPlot.Bottom - kPlot.Top) / spacing;
    ASSERT_GE(maximum, 2.0);
    struct Case {
        int angle;
        int shown;
    };
    const Case cases[] = {{45, 3}, {-45, 3}, {135, 3}, {315, 3}, {30, 3},
                          {0, 3},  {180, 3}, {90, 2},  {270, 2}, {-90, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        axis.SetLabelsAngle(c.angle);
        axis.SetAxisRange(0, maximum);
        axis.ComputeAutoRange();
        axis.ComputePixelExtent();
        Draw(axis);
        EXPECT_EQ(axis.Items().Count(), c.shown);
        // The step of value labels measures them the same way.
        const int size = axis.LabelSize(1);
        const int valueWidth = LabelWidth(axis, axis.ValueLabelText(1));
        if (c.angle % 90 != 0)
            EXPECT_LT(size, valueWidth);
        else
            EXPECT_EQ(size, c.shown == 3 ? h : valueWidth);
    }
}

TEST(AxisAssign, CopiesSettingsButNotDepthOrHandler) {
    InitializeChartLibrary();
    {
        TCustomAxisPanel chart;
        TChartAxis& source = *chart.LeftAxis();
        source.SetLabelsAngle(45);
        source.SetLabelsExponent(true);
        source.SetLabelStyle(talText);
        source.SetTickLength(9);
        source.SetAxisValuesFormat("0.0");
        source.SetAxisRange(-5, 5);
        source.SetZPosition(40);
        source.Title().SetCaption("Pressure");
        source.Items().Add(3, "three");
        source.OnDrawLabel = [](TChartAxis&, int&, int&, int&, std::string&, bool&) {};
        TChartAxis& target = *chart.RightAxis();
        const double z = target.ZPosition();
        target.Assign(&source);
        EXPECT_EQ(target.LabelsAngle(), 45);
        EXPECT_TRUE(target.LabelsExponent());
        EXPECT_EQ(target.LabelStyle(), talText);
        EXPECT_EQ(target.TickLength(), 9);
        EXPECT_EQ(target.AxisValuesFormat(), "0.0");
        EXPECT_EQ(target.Minimum(), -5);
        EXPECT_EQ(target.Maximum(), 5);
        EXPECT_FALSE(target.Automatic());
        EXPECT_EQ(target.Title().Caption(), "Pressure");
        EXPECT_FALSE(target.OtherSide());
        ASSERT_EQ(target.Items().Count(), 1);
        EXPECT_EQ(target.Items()[0].Text(), "three");
        EXPECT_EQ(target.ZPosition(), z);
        EXPECT_FALSE(target.OnDrawLabel);
    }
    FinalizeChartLibrary();
}

TEST_F(AxisDraw, UprightSideTitlesFillTheirStripCentredOnTheAxis) {
    const struct {
        TChartAxis* axis;
        int angle;
    } cases[] = {{chart->LeftAxis(), 90}, {chart->RightAxis(), 270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        TChartAxis& axis = *c.axis;
        axis.Title().SetCaption("Velocity");
        EXPECT_EQ(axis.Title().Angle(), c.angle);
        chart->SetPlotRect(kPlot);
        LayOut(axis, 0, 100);
        canvas().AssignFont(*axis.Title().Font());
        const int h = canvas().FontHeight();
        const int w = canvas().TextWidth("Velocity");
        const auto texts = Draw(axis);
        ASSERT_FALSE(texts.empty());
        const TTextRecord& title = texts[0];
        EXPECT_EQ(Utf8(title.Text), "Velocity");
        // The strip between the chart's side and the title position, a font height wide
        // (turned cells may take a pixel more).
        const int outer = c.angle == 90 ? kPlot.Left : kPlot.Right;
        EXPECT_EQ(std::abs(axis.TitlePosition() - outer), h);
        EXPECT_NEAR(std::min(title.Bounds.Left, title.Bounds.Right),
                    std::min(outer, axis.TitlePosition()), 1);
        EXPECT_NEAR(std::abs(title.Bounds.Right - title.Bounds.Left), h, 1);
        EXPECT_NEAR((title.Bounds.Top + title.Bounds.Bottom) / 2.0, axis.CenterPixel(), 1);
        EXPECT_NEAR(std::abs(title.Bounds.Bottom - title.Bounds.Top), w, 1);
    }
}

TEST_F(AxisDraw, DepthLabelsStandOnTheDepthRowAtTheirDepth) {
    chart->SetTotalDepth(90);
    TChartDepthAxis& axis = *chart->DepthAxis();
    axis.SetVisible(true);
    const TRect r = LayOut(axis, 0, 3);
    EXPECT_EQ(axis.LabelsPosition(), r.Right + axis.TickRoom());
    std::vector<std::string> texts;
    for (const auto& t : Draw(axis)) {
        texts.push_back(Utf8(t.Text));
        // Left-aligned beside the chart at the depth row, not raised by half a line.
        EXPECT_EQ(t.X, axis.LabelsPosition());
        EXPECT_EQ(t.Y, r.Bottom - axis.DepthPixels());
    }
    EXPECT_EQ(texts.front(), "3");
    EXPECT_EQ(texts.back(), "0");
    EXPECT_EQ(axis.TickPositions().front(), axis.ValueToPixel(3));
}
