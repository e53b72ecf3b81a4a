// Fast line series figure through the chart canvas: 1,000,000 LineTo calls with a selected
// chart pen on an 800 x 600 raster canvas, the same zig-zag as chart_lines; prints the median
// of a few runs.

#include <cstdio>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "platform/graphics/raster_canvas.h"
#include "timing.h"

int main() {
    constexpr int kLines = 1'000'000;
    constexpr int kRuns = 5;
    TRasterCanvas raster(800, 600);
    TVexCanvas3D canvas;
    canvas.AttachCanvas(raster);
    TChartPen pen;
    pen.SetColor(clNavy);
    canvas.AssignVisiblePen(pen);
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        canvas.MoveTo(0, 300);
        for (int i = 1; i <= kLines; ++i)
            canvas.LineTo(static_cast<int>(static_cast<long long>(i) * 799 / kLines),
                          (i & 1) ? 290 : 310);
        runs.push_back(Ms(start));
    }
    std::printf("chart_canvas_lines: %d chart LineTo on 800x600, median of %d runs: %.1f ms\n",
                kLines, kRuns, Median(runs));
    return 0;
}
