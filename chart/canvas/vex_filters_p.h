#pragma once
// Pixel helpers shared by the filter implementations.

#include <algorithm>
#include <cstdint>
#include <string>

#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_standard_filters.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

namespace vex_filters {

inline int RedOf(std::uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
inline int GreenOf(std::uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
inline int BlueOf(std::uint32_t p) {
    return static_cast<int>(p & 0xFF);
}

inline int Clamp255(int v) {
    return std::clamp(v, 0, 255);
}

// An opaque pixel of three channels, each already in 0..255.
inline std::uint32_t Pixel(int r, int g, int b) {
    return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
}

// r limited to the bitmap; false when nothing of it is left.
inline bool ClipToBitmap(const TBitmap& bitmap, TRect& r) {
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, bitmap.Width() - 1);
    r.Bottom = std::min(r.Bottom, bitmap.Height() - 1);
    return r.Left <= r.Right && r.Top <= r.Bottom;
}

// Filters that make bitmaps check the size first, so a wild parameter is an error rather
// than a huge allocation.
inline void CheckResultSize(const char* filter, long long width, long long height) {
    if (width > kMaxFilterBitmapSize || height > kMaxFilterBitmapSize)
        throw EInvalidGraphicOperation(
            std::string(filter) + ": a result of " + std::to_string(width) + " x " +
            std::to_string(height) + " pixels is larger than the limit of " +
            std::to_string(kMaxFilterBitmapSize) + " x " + std::to_string(kMaxFilterBitmapSize));
}

} // namespace vex_filters

// A setter that stores a new value and tells the filter list.
#define VEX_FILTER_SETTER(Class, Name, Type, field)                                                \
    void Class::Set##Name(Type value) {                                                            \
        if (field == value) return;                                                                \
        field = value;                                                                             \
        Changed(false);                                                                            \
    }
