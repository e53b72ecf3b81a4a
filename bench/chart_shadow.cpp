// A smooth chart shadow under a 400 x 250 panel (sizes 4, no extra blur) drawn on a buffered
// 640 x 480 chart canvas, the panel's drawing left out; prints the median per shadow. An
// elliptic shadow of the same size, which blurs its whole area, is timed beside it.

#include <cstdio>
#include <memory>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_shadow.h"
#include "platform/graphics/bitmap.h"
#include "timing.h"

int main() {
    constexpr int kShadows = 200;
    constexpr int kRuns = 7;
    TVexCanvas3D canvas;
    canvas.SetBufferBitmap(std::make_unique<TBitmap>(640, 480));
    TCanvas& dc = canvas.BufferBitmap()->Canvas();
    canvas.AttachCanvas(dc);
    canvas.SetBounds({0, 0, 640, 480});
    TVexShadow shadow;
    shadow.SetColor(RGB(128, 128, 128));
    shadow.SetShadowSize(4);
    shadow.SetSmoothBlur(0);
    unsigned checksum = 0;
    const auto time = [&](auto draw) {
        std::vector<double> runs;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            for (int i = 0; i < kShadows; ++i) {
                // A fresh background now and then, so the shadows darken like the first one.
                if (i % 50 == 0) {
                    dc.Brush().SetColor(clWhite);
                    dc.FillRect({0, 0, 640, 480});
                }
                draw();
            }
            runs.push_back(Ms(start) / kShadows);
            checksum += canvas.BufferBitmap()->ScanLine(352)[300];
        }
        return Median(runs);
    };
    const double panel = time([&] { shadow.DrawRect(canvas, {100, 100, 500, 350}); });
    const double ellipse = time([&] { shadow.DrawEllipse(canvas, {100, 100, 500, 350}); });
    std::printf("chart_shadow: smooth shadow of a 400x250 panel on 640x480, median of %d runs of "
                "%d: %.3f ms per shadow; elliptic: %.3f ms (checksum %u)\n",
                kRuns, kShadows, panel, ellipse, checksum);
    return 0;
}
