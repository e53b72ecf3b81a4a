// A zoom drag: an 800 x 600 chart of three line series of 1,000 points each (marks off, axes and
// legend) in a form shown offscreen, the zoom button held down inside the chart; one step is a
// mouse move that stretches the zoom rectangle and the window's paint that follows. Median and
// worst of many steps, in 2-D and in the default 3-D view; the last step's pixels are checked
// against the chart drawn in full.

#include <cstdio>
#include <vector>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_line.h"
#include "chart_data.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "timing.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSteps = 200;

// The time of each step in ms; empty when the drag did not hold a zoom rectangle, the window's
// paint did not draw the chart or the last step's window differs from the chart drawn in full.
std::vector<double> dragSteps(TChart& chart, int& fullDrawings) {
    chart.Repaint();
    const TRect& r = chart.PlotRect();
    chart.MouseDown(mbLeft, 0, r.Left + 10, r.Top + 10);
    if (!chart.Zoom()->Active) return {};
    int drawings = 0;
    chart.OnBeforeDrawChart = [&](TObject*) { ++drawings; };
    // The paint the press asks for: the window's paint must reach the chart.
    chart.Repaint();
    if (drawings != 1) return {};
    drawings = 0;
    std::vector<double> times;
    const int spanX = r.Right - r.Left - 20, spanY = r.Bottom - r.Top - 20;
    for (int step = 1; step <= kSteps; ++step) {
        // Out towards the bottom right and back again, a few pixels a step.
        const int k = step % 100 < 50 ? step % 50 : 50 - step % 50;
        const auto start = Clock::now();
        chart.MouseMove(0, r.Left + 10 + spanX * k / 50, r.Top + 10 + spanY * k / 50);
        chart.Repaint();
        times.push_back(Ms(start));
    }
    fullDrawings = drawings;
    chart.OnBeforeDrawChart = nullptr;
    const TRasterImage shown = chart.GrabImage();
    chart.Invalidate();
    const TRasterImage full = chart.GrabImage();
    // Back onto the starting point: a drag too small to zoom.
    chart.MouseUp(mbLeft, 0, r.Left + 10, r.Top + 10);
    if (shown.IsEmpty() || shown.Pixels != full.Pixels) return {};
    return times;
}

} // namespace

int main() {
    InitializeChartLibrary();
    int failed = 0;
    {
        TForm form(nullptr);
        form.SetBounds(0, 0, kWidth + 40, kHeight + 40);
        auto& chart = *new TChart(&form);
        chart.SetParent(&form);
        chart.SetBounds(0, 0, kWidth, kHeight);
        for (int i = 0; i < 3; ++i) {
            auto* series = new TLineSeries(&chart);
            chart.AddSeries(series);
            AddRandomWalk(*series, 1000);
        }
        form.Show();
        Application()->ProcessMessages();
        std::printf("chart_zoom_drag: 3 line series x 1,000 points on %dx%d, %d drag steps "
                    "(mouse move + window paint)\n",
                    kWidth, kHeight, kSteps);
        for (bool view3D : {false, true}) {
            chart.SetView3D(view3D);
            int fullDrawings = 0;
            const std::vector<double> times = dragSteps(chart, fullDrawings);
            if (times.empty() || chart.Zoomed()) {
                std::printf("  %s: the drag did not behave\n", view3D ? "3-D" : "2-D");
                failed = 1;
                continue;
            }
            double worst = 0;
            for (double t : times)
                worst = t > worst ? t : worst;
            std::printf("  %s: median %.2f ms, worst %.2f ms (%d of %d steps drew the chart)\n",
                        view3D ? "3-D" : "2-D", Median(times), worst, fullDrawings, kSteps);
        }
    }
    FinalizeChartLibrary();
    return failed;
}
