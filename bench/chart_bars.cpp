// Bars: three bar series of 1,000 bars each, side by side (marks off), in an 800 x 600 chart
// with its axes and legend, drawn whole into a raster canvas in 2-D, then in 3-D, and stacked
// in 2-D; medians of several rounds after a warm-up.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/graphics/raster_canvas.h"
#include "timing.h"

int main() {
    constexpr int kWidth = 800, kHeight = 600;
    constexpr int kSeries = 3, kBars = 1'000;
    constexpr int kRuns = 15;
    InitializeChartLibrary();
    {
        TChart chart(nullptr);
        chart.SetBounds(0, 0, kWidth, kHeight);
        chart.SetView3D(false);
        std::uint32_t state = 12345;
        std::vector<TBarSeries*> bars;
        for (int s = 0; s < kSeries; ++s) {
            auto* series = new TBarSeries(&chart);
            chart.AddSeries(series);
            series->Marks()->SetVisible(false);
            series->BeginUpdate();
            for (int i = 0; i < kBars; ++i) {
                state = state * 1664525u + 1013904223u;
                series->Add(100 + static_cast<double>(state >> 16) / 65536.0 * 900);
            }
            series->EndUpdate();
            bars.push_back(series);
        }
        const TRect bounds{0, 0, kWidth, kHeight};
        TRasterCanvas raster(kWidth, kHeight);
        const auto time = [&] {
            return Median(TimedRuns(kRuns, [&] { chart.DrawOnCanvas(raster, bounds); }));
        };

        const double side2D = time();
        chart.SetView3D(true);
        const double side3D = time();
        chart.SetView3D(false);
        bars[0]->SetMultiBar(mbStacked);
        const double stacked2D = time();

        std::printf("chart_bars: %d bar series of %d bars, marks off, on %dx%d, median of %d "
                    "runs\n",
                    kSeries, kBars, kWidth, kHeight, kRuns);
        std::printf("  side by side, 2-D: %.2f ms\n", side2D);
        std::printf("  side by side, 3-D: %.2f ms\n", side3D);
        std::printf("  stacked, 2-D:      %.2f ms\n", stacked2D);
    }
    FinalizeChartLibrary();
    return 0;
}
