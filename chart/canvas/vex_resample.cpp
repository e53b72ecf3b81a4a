#include "chart/canvas/vex_resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"

namespace {

double lanczos3(double x) {
    if (x == 0) return 1;
    if (x <= -3 || x >= 3) return 0;
    // sin(pi x) from sin(pi x / 3) by the triple angle: one sine instead of two.
    const double a = std::numbers::pi * x / 3;
    const double sa = std::sin(a);
    const double sx = sa * (3 - 4 * sa * sa);
    return sx / (3 * a) * (sa / a);
}

double triangle(double x) {
    x = std::fabs(x);
    return x < 1 ? 1 - x : 0;
}

// Past the edges the picture is mirrored; a window wider than the picture mirrors again.
int mirrored(int j, int size) {
    while (j < 0 || j >= size)
        j = j < 0 ? -j : 2 * size - j - 1;
    return j;
}

// Below this scale the 10-bit weights are too coarse to sum to one: the taps are scaled by
// their sum and rounded cumulatively, so they add up to exactly 1024 however many there are.
constexpr double kNormalizeBelow = 1.0 / 32;

// For every target index the source indices and integer weights (sum about 1024) it reads.
struct TapTable {
    std::vector<int> first; // taps of target i: [first[i], first[i + 1])
    std::vector<int> index;
    std::vector<int> weight;
};

TapTable buildTaps(int sourceSize, int targetSize, TResampleQuality quality) {
    const double support = quality == rqBest ? 3 : 1;
    double (*kernel)(double) = quality == rqBest ? lanczos3 : triangle;
    const double s = static_cast<double>(targetSize - 1) / (sourceSize - 1);
    const double t = std::min(s, 1.0);
    const bool normalize = t < kNormalizeBelow;
    TapTable table;
    table.first.reserve(static_cast<std::size_t>(targetSize) + 1);
    std::vector<double> exact;
    for (int i = 0; i < targetSize; ++i) {
        table.first.push_back(static_cast<int>(table.index.size()));
        const double c = i / s;
        const int lo = static_cast<int>(std::floor(c - support / s));
        const int hi = static_cast<int>(std::ceil(c + support / s));
        auto add = [&](int j, std::int64_t w) {
            if (w == 0) return;
            table.index.push_back(mirrored(j, sourceSize));
            table.weight.push_back(static_cast<int>(w));
        };
        if (!normalize) {
            for (int j = lo; j <= hi; ++j)
                add(j, Round(1024 * t * kernel(t * (c - j))));
        } else {
            exact.clear();
            double sum = 0;
            for (int j = lo; j <= hi; ++j) {
                exact.push_back(t * kernel(t * (c - j)));
                sum += exact.back();
            }
            if (sum > 0) {
                double running = 0;
                std::int64_t previous = 0;
                for (int j = lo; j <= hi; ++j) {
                    running += exact[static_cast<std::size_t>(j - lo)];
                    const std::int64_t reached = Round(1024 * running / sum);
                    add(j, reached - previous);
                    previous = reached;
                }
            }
        }
        // The centre tap at least, so no target pixel goes black for want of weights.
        if (table.index.size() == static_cast<std::size_t>(table.first.back()))
            add(static_cast<int>(Round(c)), 1024);
    }
    table.first.push_back(static_cast<int>(table.index.size()));
    return table;
}

inline std::uint32_t channelOf(std::int32_t sum) {
    if (sum < 0) return 0;
    if (sum >= 256 * 1024) return 255;
    return static_cast<std::uint32_t>(sum) >> 10;
}

inline std::uint32_t packed(std::int32_t r, std::int32_t g, std::int32_t b) {
    return 0xFF000000u | channelOf(r) << 16 | channelOf(g) << 8 | channelOf(b);
}

// The three channels of a pixel 21 bits apart in one integer, so that one multiply-add weighs
// all three: the weighted sums stay exact as long as each stays within 20 bits and a sign.
inline std::int64_t spread(std::uint32_t p) {
    return static_cast<std::int64_t>(p & 0xFF) | static_cast<std::int64_t>((p >> 8) & 0xFF) << 21 |
           static_cast<std::int64_t>((p >> 16) & 0xFF) << 42;
}

inline std::int64_t lowField(std::int64_t v) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << 43) >> 43;
}

inline std::uint32_t packedFromSpread(std::int64_t sum) {
    const std::int64_t b = lowField(sum);
    sum = (sum - b) >> 21;
    const std::int64_t g = lowField(sum);
    const std::int64_t r = (sum - g) >> 21;
    return packed(static_cast<std::int32_t>(r), static_cast<std::int32_t>(g),
                  static_cast<std::int32_t>(b));
}

// Whether every tap set keeps 255 x its absolute weights within the 20 bits of a field.
bool fitsSpread(const TapTable& taps) {
    for (std::size_t i = 0; i + 1 < taps.first.size(); ++i) {
        long long total = 0;
        for (int k = taps.first[i]; k < taps.first[i + 1]; ++k)
            total += std::abs(taps.weight[static_cast<std::size_t>(k)]);
        if (total * 255 >= (1 << 20)) return false;
    }
    return true;
}

// One source row through the horizontal taps into one intermediate row.
void resampleRow(const std::uint32_t* source, std::uint32_t* target, const TapTable& taps,
                 int targetWidth) {
    const int* index = taps.index.data();
    const int* weight = taps.weight.data();
    for (int i = 0; i < targetWidth; ++i) {
        std::int32_t r = 0, g = 0, b = 0;
        for (int k = taps.first[i], end = taps.first[i + 1]; k < end; ++k) {
            const std::uint32_t p = source[index[k]];
            const std::int32_t w = weight[k];
            r += w * static_cast<std::int32_t>((p >> 16) & 0xFF);
            g += w * static_cast<std::int32_t>((p >> 8) & 0xFF);
            b += w * static_cast<std::int32_t>(p & 0xFF);
        }
        target[i] = packed(r, g, b);
    }
}

// Four rows at a time through spread channels (spread rows of sourceWidth each, four of them
// one after another): the four sums are independent, so their multiply-adds overlap.
void resampleSpreadRows(const std::int64_t* rows, int sourceWidth, std::uint32_t* const* targets,
                        const TapTable& taps, int targetWidth) {
    const int* index = taps.index.data();
    const int* weight = taps.weight.data();
    const std::int64_t* row0 = rows;
    const std::int64_t* row1 = rows + sourceWidth;
    const std::int64_t* row2 = rows + 2 * static_cast<std::ptrdiff_t>(sourceWidth);
    const std::int64_t* row3 = rows + 3 * static_cast<std::ptrdiff_t>(sourceWidth);
    for (int i = 0; i < targetWidth; ++i) {
        std::int64_t sum0 = 0, sum1 = 0, sum2 = 0, sum3 = 0;
        for (int k = taps.first[i], end = taps.first[i + 1]; k < end; ++k) {
            const int j = index[k];
            const std::int64_t w = weight[k];
            sum0 += w * row0[j];
            sum1 += w * row1[j];
            sum2 += w * row2[j];
            sum3 += w * row3[j];
        }
        targets[0][i] = packedFromSpread(sum0);
        targets[1][i] = packedFromSpread(sum1);
        targets[2][i] = packedFromSpread(sum2);
        targets[3][i] = packedFromSpread(sum3);
    }
}

} // namespace

void ResampleBitmap(TBitmap& source, TBitmap& target, TResampleQuality quality) {
    const int sw = source.Width(), sh = source.Height();
    const int tw = target.Width(), th = target.Height();
    if (sw < 2 || sh < 2 || tw < 2 || th < 2) return;
    source.SetPixelFormat(pf24bit);
    target.SetPixelFormat(pf24bit);
    const TapTable across = buildTaps(sw, tw, quality);
    const TapTable down = buildTaps(sh, th, quality);

    // Horizontally into target width x source height.
    std::vector<std::uint32_t> middle(static_cast<std::size_t>(tw) * sh);
    int y = 0;
    if (fitsSpread(across)) {
        std::vector<std::int64_t> rows(static_cast<std::size_t>(sw) * 4);
        for (; y + 4 <= sh; y += 4) {
            std::uint32_t* targets[4];
            for (int n = 0; n < 4; ++n) {
                const std::uint32_t* line = source.ScanLine(y + n);
                std::int64_t* spreadRow = &rows[static_cast<std::size_t>(n) * sw];
                for (int x = 0; x < sw; ++x)
                    spreadRow[x] = spread(line[x]);
                targets[n] = &middle[static_cast<std::size_t>(y + n) * tw];
            }
            resampleSpreadRows(rows.data(), sw, targets, across, tw);
        }
    }
    for (; y < sh; ++y)
        resampleRow(source.ScanLine(y), &middle[static_cast<std::size_t>(y) * tw], across, tw);

    // Vertically, a whole target row at a time so the inner loop runs along memory.
    std::vector<std::int32_t> r(tw), g(tw), b(tw);
    for (int y = 0; y < th; ++y) {
        std::fill(r.begin(), r.end(), 0);
        std::fill(g.begin(), g.end(), 0);
        std::fill(b.begin(), b.end(), 0);
        for (int k = down.first[y]; k < down.first[y + 1]; ++k) {
            const std::uint32_t* row = &middle[static_cast<std::size_t>(down.index[k]) * tw];
            const std::int32_t w = down.weight[k];
            for (int x = 0; x < tw; ++x) {
                const std::uint32_t p = row[x];
                r[x] += w * static_cast<std::int32_t>((p >> 16) & 0xFF);
                g[x] += w * static_cast<std::int32_t>((p >> 8) & 0xFF);
                b[x] += w * static_cast<std::int32_t>(p & 0xFF);
            }
        }
        std::uint32_t* out = target.ScanLine(y);
        for (int x = 0; x < tw; ++x)
            out[x] = packed(r[x], g[x], b[x]);
    }
}
