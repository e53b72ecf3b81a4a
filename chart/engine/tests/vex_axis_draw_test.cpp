// Axis labels and titles: their texts, where they are placed and how they are drawn, and the
// room an axis takes in the chart rectangle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/engine/vex_axis_labels.h"
#include "chart/engine/vex_chart_library.h"
#include "platform/core/date_time.h"
#include "platform/core/format.h"
#include "platform/graphics/metafile.h"

namespace {

// The format settings every label test reads, whatever the machine's locale.
struct PinnedFormats {
    PinnedFormats() : saved(FormatSettings()) {
        FormatSettings().DecimalSeparator = '.';
        FormatSettings().ThousandSeparator = ',';
        FormatSettings().DateSeparator = '/';
        FormatSettings().TimeSeparator = ':';
        FormatSettings().ShortDateFormat = "dd/mm/yyyy";
        FormatSettings().ShortTimeFormat = "hh:nn";
    }
    ~PinnedFormats() { FormatSettings() = saved; }
    TFormatSettings saved;
};

std::string Utf8(const std::u16string& s) {
    return std::string(s.begin(), s.end()); // the label texts here are ASCII
}

} // namespace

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
