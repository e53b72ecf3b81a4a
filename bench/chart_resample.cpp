// Resampling a chart picture: a 1024 x 768 picture (colour ramps under a fine checker, so the
// filter taps see real detail) to 400 x 300 with Lanczos-3, and with the triangle filter for
// comparison; prints the median of several runs.

#include <cstdio>
#include <vector>

#include "chart/canvas/vex_resample.h"
#include "platform/graphics/bitmap.h"
#include "timing.h"

namespace {

void paintPicture(TBitmap& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint32_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint32_t checker = ((x >> 2) ^ (y >> 2)) & 1 ? 40 : 0;
            const std::uint32_t r = (x * 255 / bitmap.Width() + checker) & 0xFF;
            const std::uint32_t g = (y * 255 / bitmap.Height()) & 0xFF;
            const std::uint32_t b = ((x + y) * 3 + checker) & 0xFF;
            row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
}

double medianMs(TBitmap& source, TResampleQuality quality, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        TBitmap target(400, 300);
        const auto start = Clock::now();
        ResampleBitmap(source, target, quality);
        times.push_back(Ms(start));
    }
    return Median(times);
}

} // namespace

int main() {
    constexpr int kRuns = 21;
    TBitmap source(1024, 768);
    paintPicture(source);
    const double best = medianMs(source, rqBest, kRuns);
    const double fast = medianMs(source, rqFast, kRuns);
    std::printf("chart_resample: 1024x768 -> 400x300, median of %d runs: Lanczos-3 %.2f ms, "
                "triangle %.2f ms\n",
                kRuns, best, fast);
    return 0;
}
