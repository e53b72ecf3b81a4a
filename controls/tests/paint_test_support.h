#pragma once
// Shared by the controls' paint tests: a pixel of a grabbed image, the ink of a text in it, and
// the colours the tests paint with, picked apart so that each part of a look can be told from
// the others.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/raster_image.h"

inline TColor pixel(const TRasterImage& image, int x, int y) {
    const std::uint32_t argb = image.Pixels[static_cast<std::size_t>(y * image.Width + x)];
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

inline constexpr TColor kFace = RGB(255, 255, 255);
inline constexpr TColor kInk = RGB(200, 0, 0);
inline constexpr TColor kShadow = RGB(0, 0, 120);
inline constexpr TColor kHighlight = RGB(0, 160, 0);
// Ink per pixel column (dark pixels of black text on white) of a rectangle, without the empty
// columns at either end: two renderings of a text compare whole or in part.
inline std::vector<int> InkColumns(const TRasterImage& image, const TRect& r) {
    std::vector<int> out;
    for (int x = r.Left; x < r.Right; ++x) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y) {
            const TColor c = pixel(image, x, y);
            n += (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 160;
        }
        out.push_back(n);
    }
    while (!out.empty() && out.back() == 0)
        out.pop_back();
    std::size_t lead = 0;
    while (lead < out.size() && out[lead] == 0)
        ++lead;
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(lead));
    return out;
}

// A background no look draws in.
inline constexpr TColor kBackground = RGB(1, 2, 3);
