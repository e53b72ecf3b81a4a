// A pie of 50 slices: one 3-D pie series with its marks (and their overlap avoidance) and the
// legend in an 800 x 600 chart, drawn whole into a raster canvas, then the same pie with one
// slice exploded, which draws its slices sorted back to front; medians of several rounds after
// a warm-up.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pie.h"
#include "platform/graphics/raster_canvas.h"
#include "timing.h"

int main() {
    constexpr int kWidth = 800, kHeight = 600;
    constexpr int kSlices = 50;
    constexpr int kRuns = 25;
    InitializeChartLibrary();
    {
        TChart chart(nullptr);
        chart.SetBounds(0, 0, kWidth, kHeight);
        chart.SetView3D(true);
        auto* pie = new TPieSeries(&chart);
        chart.AddSeries(pie);
        std::uint32_t state = 4711;
        for (int i = 0; i < kSlices; ++i) {
            state = state * 1664525u + 1013904223u;
            pie->Add(10 + static_cast<double>(state >> 20), "Slice " + std::to_string(i + 1));
        }
        const TRect bounds{0, 0, kWidth, kHeight};
        TRasterCanvas raster(kWidth, kHeight);

        const std::vector<double> whole =
            TimedRuns(kRuns, [&] { chart.DrawOnCanvas(raster, bounds); });
        pie->SetExplodedSlice(7, 20);
        const std::vector<double> exploded =
            TimedRuns(kRuns, [&] { chart.DrawOnCanvas(raster, bounds); });

        std::printf("chart_pie: a 3-D pie of %d slices with marks and legend on %dx%d, median of "
                    "%d runs\n",
                    kSlices, kWidth, kHeight, kRuns);
        std::printf("  whole pie:             %.2f ms\n", Median(whole));
        std::printf("  one slice exploded:    %.2f ms\n", Median(exploded));
    }
    FinalizeChartLibrary();
    return 0;
}
