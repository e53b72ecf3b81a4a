#pragma once
// Built-in sample charts, the same for the picture tool, the golden images and the benches: a
// 2-D and a 3-D chart with titles, legend, walls and gridded axes over two series, a busy
// chart of five series of 200 points with marks, a line, area and point chart, a 3-D bar chart
// with gradient bars and marks, a 2-D stacked horizontal bar chart and an exploded 3-D pie with
// an "Other" slice. Fonts are set explicitly so the pictures do not follow the library's
// defaults.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/engine/vex_series.h"

class TCustomChart;

// A plain series for samples: one 5 x 5 square per point in the point's colour.
class TSampleSeries : public TChartSeries {
    LUMETRA_CLASS(TSampleSeries, TChartSeries)
public:
    explicit TSampleSeries(TComponent* owner = nullptr) : TChartSeries(owner) {}
    void DrawValue(int valueIndex) override;
};

// Makes the series a sample adds (owned by the chart); a TSampleSeries when not given.
using TSampleSeriesMaker = std::function<TChartSeries*()>;

std::vector<std::string> SampleChartNames();
// Sets chart up as the named sample: "2d", "3d", "busy", "line" (line, area and point series),
// "bar3d" or "hbarstack" (bar series) or "pie3d" (a pie); makeSeries is asked only for the
// first three. False for an unknown name, which leaves the chart as it was.
bool SetupSampleChart(TCustomChart& chart, std::string_view name,
                      const TSampleSeriesMaker& makeSeries = {});
