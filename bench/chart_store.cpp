// Chart storage figure: a chart whose two line series hold 100,000 stored points in all is
// written to the component stream and read back into a fresh chart; once with X and Y only, once
// with a label on every point. Prints the medians of a few runs.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_line.h"
#include "platform/core/component_stream.h"
#include "platform/core/stream.h"
#include "platform/core/string_list.h"
#include "timing.h"

namespace {

constexpr int kPoints = 100'000;
constexpr int kSeries = 2;
constexpr int kRuns = 9;

void fill(TChart& chart, bool labels) {
    for (int s = 0; s < kSeries; ++s) {
        auto* series = new TLineSeries(&chart);
        series->SetName("Series" + std::to_string(s + 1));
        chart.AddSeries(series);
        series->BeginUpdate();
        for (int i = 0; i < kPoints / kSeries; ++i)
            series->AddXY(45000 + i / 1440.0, (i % 977) * 1.25 + s,
                          labels ? "P" + std::to_string(i) : std::string());
        series->EndUpdate();
        series->SetManualData(true);
    }
}

} // namespace

int main() {
    InitializeChartLibrary();
    for (bool labels : {false, true}) {
        TChart chart;
        chart.SetName("Chart1");
        chart.Title().Text().Add("Stored points");
        fill(chart, labels);
        std::vector<double> writes;
        std::vector<double> reads;
        std::int64_t size = 0;
        int pointsRead = 0;
        for (int run = 0; run < kRuns; ++run) {
            TMemoryStream stream;
            auto start = Clock::now();
            WriteComponentToStream(stream, chart);
            writes.push_back(Ms(start));
            size = stream.Size();
            stream.SetPosition(0);
            TChart back;
            start = Clock::now();
            ReadComponentFromStream(stream, &back);
            reads.push_back(Ms(start));
            pointsRead = 0;
            for (int s = 0; s < back.SeriesCount(); ++s)
                pointsRead += back.SeriesAt(s)->Count();
        }
        std::printf("chart_store: %d stored points%s, %lld bytes; median of %d runs: write "
                    "%.1f ms, read %.1f ms (%d points read)\n",
                    kPoints, labels ? " with labels" : "", static_cast<long long>(size), kRuns,
                    Median(writes), Median(reads), pointsRead);
    }
    FinalizeChartLibrary();
    return 0;
}
