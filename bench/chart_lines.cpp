// Fast line series figure: 1,000,000 LineTo calls with one width-1 solid pen on an 800 x 600
// raster canvas, as a dense series draws them: the points step across the width once, each
// line a 20-pixel zig-zag; prints the median of a few runs.

#include <cstdio>
#include <vector>

#include "platform/graphics/raster_canvas.h"
#include "timing.h"

int main() {
    constexpr int kLines = 1'000'000;
    constexpr int kRuns = 5;
    TRasterCanvas canvas(800, 600);
    canvas.Pen().SetColor(clNavy);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(psSolid);
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        canvas.MoveTo(0, 300);
        for (int i = 1; i <= kLines; ++i)
            canvas.LineTo(static_cast<int>(static_cast<long long>(i) * 799 / kLines),
                          (i & 1) ? 290 : 310);
        runs.push_back(Ms(start));
    }
    std::printf("chart_lines: %d LineTo on 800x600, median of %d runs: %.1f ms\n", kLines, kRuns,
                Median(runs));
    return 0;
}
