// What a series draws besides its points: the texts of its marks and legend lines in every
// style, the marks loop (every how many points, null points) and the mark boxes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_chart_library.h"
#include "platform/core/date_time.h"
#include "platform/core/format.h"
#include "platform/ui/application.h"

namespace {

class WidgetApplication : public ::testing::Environment {
public:
    void SetUp() override { Application(); }
};
[[maybe_unused]] ::testing::Environment* const kWidgetApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetApplication);

// The separators the default pictures use, whatever the machine's locale.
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
