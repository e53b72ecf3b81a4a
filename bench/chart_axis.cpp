// Axis mapping figure: 10,000,000 ValueToPixel calls on the left axis of a 400 x 250 chart
// (0..1000), ten passes over a million values as a series drawing them would make; prints the
// median of a few runs.

#include <cstdio>
#include <vector>

#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart_library.h"
#include "timing.h"

int main() {
    constexpr int kCalls = 10'000'000;
    constexpr int kRuns = 7;
    InitializeChartLibrary();
    {
        TCustomAxisPanel chart;
        chart.SetCustomChartRect(true);
        chart.SetPlotRect(Rect(12, 10, 388, 240));
        TChartAxis& axis = *chart.LeftAxis();
        axis.SetAxisRange(0, 1000);
        axis.ComputePixelExtent();
        axis.ComputeAutoRange();

        constexpr int kValues = 1'000'000;
        std::vector<double> values(kValues);
        for (int i = 0; i < kValues; ++i)
            values[static_cast<std::size_t>(i)] = (i % 1237) * 0.8125;

        std::vector<double> runs;
        long long checksum = 0;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            long long sum = 0;
            for (int pass = 0; pass < kCalls / kValues; ++pass)
                for (double value : values)
                    sum += axis.ValueToPixel(value);
            runs.push_back(Ms(start));
            checksum += sum;
        }
        std::printf(
            "chart_axis: %d ValueToPixel calls, median of %d runs: %.1f ms (checksum %lld)\n",
            kCalls, kRuns, Median(runs), checksum);
    }
    FinalizeChartLibrary();
    return 0;
}
