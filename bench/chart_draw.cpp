// A whole chart drawn: the busy sample (5 series of 200 points with marks, legend, titles and
// gridded axes) drawn into an 800 x 600 raster canvas and into a recording, as printing and
// the exports draw it; medians of several rounds after a warm-up.

#include <cstdio>
#include <memory>
#include <vector>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_sample_charts.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "timing.h"

int main() {
    constexpr int kWidth = 800, kHeight = 600;
    constexpr int kRuns = 15;
    InitializeChartLibrary();
    {
        TChart chart(nullptr);
        SetupSampleChart(chart, "busy");
        chart.SetBounds(0, 0, kWidth, kHeight);
        const TRect bounds{0, 0, kWidth, kHeight};

        TRasterCanvas raster(kWidth, kHeight);
        const std::vector<double> rasterRuns =
            TimedRuns(kRuns, [&] { chart.DrawOnCanvas(raster, bounds); });

        std::size_t records = 0;
        const std::vector<double> recordRuns = TimedRuns(kRuns, [&] {
            std::unique_ptr<TMetafile> metafile = chart.RenderChartToMetafile(true, bounds);
            records = metafile->Recording().RecordCount();
            return metafile;
        });

        std::printf("chart_draw: 5 series x 200 points with marks on %dx%d, median of %d runs\n",
                    kWidth, kHeight, kRuns);
        std::printf("  raster canvas: %.2f ms\n", Median(rasterRuns));
        std::printf("  recording:     %.2f ms (%zu records)\n", Median(recordRuns), records);
    }
    FinalizeChartLibrary();
    return 0;
}
