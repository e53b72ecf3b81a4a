// A zoom drag: an 800 x 600 chart of three line series of 1,000 points each (marks off, axes and
// legend), the zoom button held down inside the chart; one step is a mouse move that stretches
// the zoom rectangle and the whole chart drawn again with it into a raster canvas, as the
// window's paint draws it. Median and worst of many steps, in 2-D and in the default 3-D view.

#include <cstdio>
#include <vector>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_line.h"
#include "chart_data.h"
#include "platform/graphics/raster_canvas.h"
#include "timing.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSteps = 200;

// Median and worst step in ms; negative when the drag did not hold a zoom rectangle.
std::vector<double> dragSteps(TChart& chart, TRasterCanvas& raster) {
    const TRect bounds{0, 0, kWidth, kHeight};
    chart.DrawOnCanvas(raster, bounds);
    const TRect& r = chart.PlotRect();
    chart.MouseDown(mbLeft, 0, r.Left + 10, r.Top + 10);
    if (!chart.Zoom()->Active) return {};
    std::vector<double> times;
    const int spanX = r.Right - r.Left - 20, spanY = r.Bottom - r.Top - 20;
    for (int step = 0; step <= kSteps; ++step) {
        // Out towards the bottom right and back again, a few pixels a step.
        const int k = step % 100 < 50 ? step % 50 : 50 - step % 50;
        const auto start = Clock::now();
        chart.MouseMove(0, r.Left + 10 + spanX * k / 50, r.Top + 10 + spanY * k / 50);
        chart.DrawOnCanvas(raster, bounds);
        if (step > 0) times.push_back(Ms(start));
    }
    // Back onto the starting point: a drag too small to zoom.
    chart.MouseUp(mbLeft, 0, r.Left + 10, r.Top + 10);
    return times;
}

} // namespace

int main() {
    InitializeChartLibrary();
    int failed = 0;
    {
        TChart chart(nullptr);
        chart.SetBounds(0, 0, kWidth, kHeight);
        for (int i = 0; i < 3; ++i) {
            auto* series = new TLineSeries(&chart);
            chart.AddSeries(series);
            AddRandomWalk(*series, 1000);
        }
        TRasterCanvas raster(kWidth, kHeight);
        std::printf("chart_zoom_drag: 3 line series x 1,000 points on %dx%d, %d drag steps "
                    "(mouse move + redraw)\n",
                    kWidth, kHeight, kSteps);
        for (bool view3D : {false, true}) {
            chart.SetView3D(view3D);
            const std::vector<double> times = dragSteps(chart, raster);
            if (times.empty() || chart.Zoomed()) {
                std::printf("  %s: the drag did not behave\n", view3D ? "3-D" : "2-D");
                failed = 1;
                continue;
            }
            double worst = 0;
            for (double t : times)
                worst = t > worst ? t : worst;
            std::printf("  %s: median %.2f ms, worst %.2f ms\n", view3D ? "3-D" : "2-D",
                        Median(times), worst);
        }
    }
    FinalizeChartLibrary();
    return failed;
}
