// Rotated projection figure: 10,000,000 ProjectPoint calls of the default 3-D view (elevation
// 345, rotation 345, perspective 15, zoom 100) over an 800 x 600 chart with depth 100; prints
// the median of a few runs and a checksum of the projected points.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "platform/graphics/raster_canvas.h"
#include "timing.h"

int main() {
    constexpr int kPoints = 10'000'000;
    constexpr int kRuns = 5;
    TRasterCanvas window(800, 600);
    TView3DOptions options;
    options.SetOrthogonal(false);
    TVexCanvas3D canvas;
    canvas.SetBuffered(false);
    TRect drawRect;
    canvas.SetupView(window, &options, drawRect, {0, 0, 800, 600}, true);
    canvas.CalculateProjection(100, drawRect);
    std::vector<double> runs;
    std::uint64_t checksum = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        std::uint64_t sum = 0;
        // Points sweep the chart's box: x across, y down, z through the depth.
        int x = 0, y = 0, z = 0;
        for (int i = 0; i < kPoints; ++i) {
            const TPoint p = canvas.ProjectPoint(x, y, z);
            sum = sum * 31 + static_cast<std::uint32_t>(p.X) * 7 + static_cast<std::uint32_t>(p.Y);
            if (++z > 100) z = 0;
            if (++x == 800) {
                x = 0;
                if (++y == 600) y = 0;
            }
        }
        runs.push_back(Ms(start));
        checksum = sum;
    }
    std::printf("chart_projection: %d rotated projections on 800x600, median of %d runs: %.1f ms "
                "(checksum %llx)\n",
                kPoints, kRuns, Median(runs), static_cast<unsigned long long>(checksum));
    return 0;
}
