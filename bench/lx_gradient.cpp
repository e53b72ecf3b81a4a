// FillGradient over a full-HD rectangle in each of the ten directions, on a raster canvas:
// the median of 15 rounds after two warm-up rounds, checked against the corner colours.

#include <cstdio>
#include <vector>

#include "bench/timing.h"
#include "controls/lx_grafx.h"
#include "platform/graphics/raster_canvas.h"

int main() {
    constexpr int W = 1920, H = 1080;
    const char* names[] = {"DiagonalUp",    "DiagonalDown", "HorizontalEnd",  "HorizontalCenter",
                           "HorizontalBox", "VerticalEnd",  "VerticalCenter", "VerticalBox",
                           "SquareBox",     "BigSquareBox"};
    const TColor start = RGB(0, 0, 128);
    const TColor stop = RGB(255, 250, 200);
    TRasterCanvas canvas(W, H);
    bool ok = true;
    std::printf("FillGradient %d x %d, median of 15 rounds\n", W, H);
    for (int d = gdDiagonalUp; d <= gdBigSquareBox; ++d) {
        const auto dir = static_cast<TGradientDirection>(d);
        std::vector<double> ms;
        for (int round = 0; round < 17; ++round) {
            const auto t0 = Clock::now();
            FillGradient(canvas, Rect(0, 0, W, H), dir, start, stop);
            if (round >= 2) ms.push_back(Ms(t0));
        }
        // Every direction shows the start colour somewhere on its rim.
        const TColor corner = dir == gdDiagonalUp ? canvas.Pixel(0, H - 1) : canvas.Pixel(0, 0);
        if (corner != start) ok = false;
        std::printf("  %-17s %7.2f ms%s\n", names[d], Median(ms),
                    corner == start ? "" : "  (wrong start colour)");
    }
    return ok ? 0 : 1;
}
