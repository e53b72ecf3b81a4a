// The message table: every text after start-up, none after the canvas module ends.

#include <gtest/gtest.h>

#include "chart/canvas/vex_canvas_module.h"
#include "chart/canvas/vex_messages.h"

class ChartMessagesTest : public testing::Test {
protected:
    void SetUp() override { InitializeChartCanvasModule(); }
    void TearDown() override { FinalizeChartCanvasModule(); }
};

TEST_F(ChartMessagesTest, StartUpFillsAll346EntriesAndFinalisationEmptiesThem) {
    ASSERT_EQ(TChartMessages::Count(), 346);
    for (int i = 0; i < TChartMessages::Count(); ++i)
        EXPECT_FALSE(ChartMessages()[TChartMessage(i)].empty()) << "entry " << i;

    FinalizeChartCanvasModule();
    for (int i = 0; i < TChartMessages::Count(); ++i)
        EXPECT_TRUE(ChartMessages()[TChartMessage(i)].empty()) << "entry " << i;
    EXPECT_TRUE(ChartDefaultFontName().empty());

    InitializeChartCanvasModule();
    EXPECT_EQ(ChartMessages()[msgRecordVideo], "&Record Video !");
}

TEST_F(ChartMessagesTest, TextsStandAsTheyAreWritten) {
    struct Case {
        TChartMessage id;
        const char* text;
    };
    const Case cases[] = {
        {msgTest, "Test..."},
        {msgLegendFirstValue, "First Legend Value must be > 0"},
        {msgOfFormatTwoLines, "%s\rof %s"},
        {msgExponentFormat, "#.0 \"x10\" E+0"},
        {msgHorizBarGallery, "Horizontal\rBar"},
        {msgDefaultFontSize, "8"},
        {msgDefaultFontName, "Arial"},
        {msgEditorWidth, "414"},
        {msgSmallDots, "Small Dots"},
        {msgInvalidChartFile, "Invalid Chart in *.vex file"},
        {msgWrongChartFileFormat, "Wrong *.vex file format"},
        {msgEmptyChartFile, "Empty *.vex file"},
        {msgChartAxes, "Chart Axes"},
        {msgAntialias, "Antialias"},
        {msgSeriesDeleteOutOfBounds, "Series Delete: ValueIndex %d out of bounds (0 to %d)."},
        {msgPaletteGrayScale, "Gray scale"},
        {msgDegree, "\xC2\xB0"},
        {msgRecordVideo, "&Record Video !"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartMessages()[c.id], c.text) << c.id;
    // The composed entries sit between "Small Dots" and "Chart Axes", as they are assigned.
    EXPECT_EQ(msgInvalidChartFile, msgSmallDots + 1);
    EXPECT_EQ(msgChartAxes, msgEmptyChartFile + 1);
}

TEST_F(ChartMessagesTest, TheDefaultFontComesFromTheTable) {
    EXPECT_EQ(ChartDefaultFontSize(), 8);
    EXPECT_EQ(ChartDefaultFontName(), "Arial");
    // Optional services are unbound, so callers take their fallbacks.
    EXPECT_FALSE(CanvasServices().AlphaBlending);
    EXPECT_EQ(CanvasServices().SetDCBrushColor, nullptr);
    EXPECT_EQ(CanvasServices().SetDCPenColor, nullptr);
}
