// A fast line of 1,000,000 points (a random walk, every point drawn) in an 800 x 600 chart with
// its axes and legend, drawn whole into a raster canvas in 2-D; the same without clipping to the
// chart rectangle, and with DrawAllPoints off; medians of several rounds after a warm-up.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_fastline.h"
#include "chart_data.h"
#include "platform/graphics/raster_canvas.h"
#include "timing.h"

int main() {
    constexpr int kWidth = 800, kHeight = 600;
    constexpr int kPoints = 1'000'000;
    constexpr int kRuns = 15;
    InitializeChartLibrary();
    {
        TChart chart(nullptr);
        chart.SetBounds(0, 0, kWidth, kHeight);
        chart.SetView3D(false);
        auto* series = new TFastLineSeries(&chart);
        chart.AddSeries(series);
        series->SetTitle("Velocity");
        AddRandomWalk(*series, kPoints);
        const TRect bounds{0, 0, kWidth, kHeight};

        TRasterCanvas raster(kWidth, kHeight);
        const std::vector<double> allRuns =
            TimedRuns(kRuns, [&] { chart.DrawOnCanvas(raster, bounds); });
        // Without the clip to the chart rectangle the platform canvas writes the thin lines
        // straight into its image instead of passing each through the painter.
        chart.SetClipPoints(false);
        const std::vector<double> unclippedRuns =
            TimedRuns(kRuns, [&] { chart.DrawOnCanvas(raster, bounds); });
        chart.SetClipPoints(true);
        series->SetDrawAllPoints(false);
        const std::vector<double> columnRuns =
            TimedRuns(kRuns, [&] { chart.DrawOnCanvas(raster, bounds); });

        std::printf("chart_fastline: one fast line of %d points with axes and legend on %dx%d, "
                    "median of %d runs\n",
                    kPoints, kWidth, kHeight, kRuns);
        std::printf("  every point (DrawAllPoints on):     %.2f ms\n", Median(allRuns));
        std::printf("  the same without clipping:          %.2f ms\n", Median(unclippedRuns));
        std::printf("  one per column (DrawAllPoints off): %.2f ms\n", Median(columnRuns));
    }
    FinalizeChartLibrary();
    return 0;
}
