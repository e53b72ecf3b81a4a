// A long line: one line series of 100,000 points (marks off) in an 800 x 600 chart with its
// axes, drawn whole into a raster canvas in 2-D, and the same chart recorded in 3-D as printing
// and the exports record it; medians of several rounds after a warm-up.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_line.h"
#include "chart_data.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "timing.h"

int main() {
    constexpr int kWidth = 800, kHeight = 600;
    constexpr int kPoints = 100'000;
    constexpr int kRuns = 15;
    InitializeChartLibrary();
    {
        TChart chart(nullptr);
        chart.SetBounds(0, 0, kWidth, kHeight);
        chart.SetView3D(false);
        auto* series = new TLineSeries(&chart);
        chart.AddSeries(series);
        AddRandomWalk(*series, kPoints);
        const TRect bounds{0, 0, kWidth, kHeight};

        TRasterCanvas raster(kWidth, kHeight);
        const std::vector<double> rasterRuns =
            TimedRuns(kRuns, [&] { chart.DrawOnCanvas(raster, bounds); });

        chart.SetView3D(true);
        std::size_t records = 0;
        const std::vector<double> recordRuns = TimedRuns(kRuns, [&] {
            std::unique_ptr<TMetafile> metafile = chart.RenderChartToMetafile(true, bounds);
            records = metafile->Recording().RecordCount();
            return metafile;
        });

        std::printf("chart_line: one line series of %d points, marks off, on %dx%d, median of %d "
                    "runs\n",
                    kPoints, kWidth, kHeight, kRuns);
        std::printf("  2-D into a raster canvas: %.2f ms\n", Median(rasterRuns));
        std::printf("  3-D recorded:             %.2f ms (%zu records)\n", Median(recordRuns),
                    records);
    }
    FinalizeChartLibrary();
    return 0;
}
