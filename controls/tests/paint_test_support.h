#pragma once
// Shared by the controls' paint tests: a pixel of a grabbed image, and the colours the tests
// paint with, picked apart so that each part of a look can be told from the others.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/color.h"
#include "platform/graphics/raster_image.h"

inline TColor pixel(const TRasterImage& image, int x, int y) {
    const std::uint32_t argb = image.Pixels[static_cast<std::size_t>(y * image.Width + x)];
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

inline constexpr TColor kFace = RGB(255, 255, 255);
inline constexpr TColor kInk = RGB(200, 0, 0);
inline constexpr TColor kShadow = RGB(0, 0, 120);
inline constexpr TColor kHighlight = RGB(0, 160, 0);
// A background no look draws in.
inline constexpr TColor kBackground = RGB(1, 2, 3);
