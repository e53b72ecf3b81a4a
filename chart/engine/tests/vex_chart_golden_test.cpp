// Whole charts against checked-in pictures: the 2-D and 3-D samples (titles, legend, walls,
// gridded axes, two test series), the bar samples (3-D gradient bars with marks, 2-D stacked
// lying bars) and the exploded 3-D pie with its "Other" slice and legend, drawn into a 320 x 200
// bitmap and recorded.
// scripts/update-chart-goldens rewrites the pictures when a drawing change is intended.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_sample_charts.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "testing/golden_image.h"

namespace {

class ChartGolden : public ::testing::Test {
protected:
    ChartGolden() { InitializeChartLibrary(); }
    ~ChartGolden() override { FinalizeChartLibrary(); }
};

TEST_F(ChartGolden, SamplesMatchTheirPictures) {
    for (const std::string name : {"2d", "3d", "bar3d", "hbarstack"}) {
        SCOPED_TRACE(name);
        TChart chart(nullptr);
        ASSERT_TRUE(SetupSampleChart(chart, name, [] { return new TTestSeries(nullptr); }));
        chart.SetBounds(0, 0, 320, 200);
        const std::unique_ptr<TBitmap> bitmap =
            chart.RenderChartToBitmap(chart.PanelColor(), {0, 0, 320, 200}, pf32bit);
        // A little room for anti-aliased text edges between font rasterizer versions.
        EXPECT_TRUE(golden::MatchesGolden(bitmap->ToImage(), "chart_" + name, 2));

        // Recorded for printing and the exports, the same chart replays to the same picture.
        const std::unique_ptr<TMetafile> metafile =
            chart.RenderChartToMetafile(true, {0, 0, 320, 200});
        TRasterCanvas replayed(320, 200);
        metafile->Recording().Play(replayed);
        if (!std::getenv("LUMETRA_UPDATE_GOLDEN")) {
            EXPECT_TRUE(golden::MatchesGolden(replayed.ToImage(), "chart_" + name, 2));
        }
    }
}

TEST_F(ChartGolden, ThePieSampleMatchesItsPicture) {
    TChart chart(nullptr);
    ASSERT_TRUE(SetupSampleChart(chart, "pie3d"));
    chart.SetBounds(0, 0, 320, 200);
    const std::unique_ptr<TBitmap> bitmap =
        chart.RenderChartToBitmap(chart.PanelColor(), {0, 0, 320, 200}, pf32bit);
    EXPECT_TRUE(golden::MatchesGolden(bitmap->ToImage(), "chart_pie3d", 2));
}

} // namespace
