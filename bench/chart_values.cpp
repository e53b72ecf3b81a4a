// Chart value list figure: 1,000,000 values added in order to an ascending list (the X values of
// a long series), then its statistics read; prints the median of a few runs.

#include <cstdio>
#include <vector>

#include "chart/engine/vex_value_list.h"
#include "timing.h"

int main() {
    constexpr int kValues = 1'000'000;
    constexpr int kRuns = 9;
    std::vector<double> runs;
    double check = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        TChartValueList list(nullptr, "X");
        list.SetOrder(loAscending);
        for (int i = 0; i < kValues; ++i)
            list.AddValue(i * 0.5);
        check +=
            list.LowestValue() + list.HighestValue() + list.SumOfValues() + list.SumOfMagnitudes();
        runs.push_back(Ms(start));
    }
    std::printf("chart_values: %d ascending AddValue and the statistics, median of %d runs: "
                "%.2f ms (check %.0f)\n",
                kValues, kRuns, Median(runs), check);
    return 0;
}
