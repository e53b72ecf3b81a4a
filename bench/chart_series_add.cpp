// Series filling figure: 1,000,000 AddXY calls in ascending X on a series of a chart, then the
// four axis extremes the automatic axes ask for; once inside one update bracket, once point by
// point (each add then tells its linked series and repaints). Prints the medians of a few runs.

#include <cstdio>
#include <vector>

#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series.h"
#include "timing.h"

namespace {

constexpr int kPoints = 1'000'000;
constexpr int kRuns = 7;

double fill(TCustomAxisPanel& chart, TChartSeries& series, bool bracket, double& checksum) {
    series.Clear();
    const auto start = Clock::now();
    if (bracket) series.BeginUpdate();
    for (int i = 0; i < kPoints; ++i)
        series.AddXY(i * 0.5, (i % 977) * 1.25);
    if (bracket) series.EndUpdate();
    checksum += chart.SmallestXValue(*chart.BottomAxis()) +
                chart.LargestXValue(*chart.BottomAxis()) + chart.SmallestYValue(*chart.LeftAxis()) +
                chart.LargestYValue(*chart.LeftAxis());
    return Ms(start);
}

} // namespace

int main() {
    InitializeChartLibrary();
    {
        TCustomAxisPanel chart;
        auto* series = new TChartSeries();
        chart.AddSeries(series);
        double checksum = 0;
        for (bool bracket : {true, false}) {
            std::vector<double> runs;
            for (int run = 0; run < kRuns; ++run)
                runs.push_back(fill(chart, *series, bracket, checksum));
            std::printf("chart_series_add: %d AddXY %s, then the axis extremes, median of %d runs: "
                        "%.1f ms\n",
                        kPoints, bracket ? "inside one update bracket" : "without a bracket", kRuns,
                        Median(runs));
        }
        std::printf("(checksum %.1f)\n", checksum);
    }
    FinalizeChartLibrary();
    return 0;
}
