#include "data/query_builder_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "platform/core/numbers.h"

bool wynSourceOnRight(int sourceLeft, int sourceWidth, int destLeft, int destWidth) {
    return sourceLeft + sourceWidth / 2 < destLeft + destWidth / 2;
}

int wynFieldPointY(const TRect& itemRect, int listFrame, int captionHeight, int clientHeight) {
    const int shift = listFrame + captionHeight;
    const int top = itemRect.Top + shift;
    const int bottom = itemRect.Bottom + shift;
    if (bottom > clientHeight) return clientHeight;
    if (top < 0) return 0;
    return top + (bottom - top) / 2;
}

int wynLinkAtPoint(const std::vector<TwynLinkEnds>& links, TPoint point) {
    constexpr int kReach = 6;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const TPoint p1 = links[i].Source, p2 = links[i].Dest;
        // 64-bit and double: the cross product of far-apart points overflows 32 bits.
        const std::int64_t dx = p2.X - p1.X, dy = p2.Y - p1.Y;
        const std::int64_t c = -dy * p1.X + dx * p1.Y;
        const double length = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        const double distance = std::fabs(static_cast<double>(-dy * point.X + dx * point.Y - c));
        if (distance > kReach * length) continue;
        if (point.X < std::min(p1.X, p2.X) - kReach || point.X > std::max(p1.X, p2.X) + kReach)
            continue;
        if (point.Y < std::min(p1.Y, p2.Y) - kReach || point.Y > std::max(p1.Y, p2.Y) + kReach)
            continue;
        return static_cast<int>(i);
    }
    return -1;
}

std::vector<int> wynFitColumns(const std::vector<int>& widths, int gridWidth) {
    std::vector<int> out;
    if (widths.empty()) return out;
    const double total = gridWidth - 4;
    const double sum = std::accumulate(widths.begin(), widths.end(), 0.0);
    for (int w : widths)
        out.push_back(static_cast<int>(RoundHalfEven(sum == 0 ? w * total : w * total / sum)));
    out.back() += static_cast<int>(total) - std::accumulate(out.begin(), out.end(), 0);
    return out;
}
