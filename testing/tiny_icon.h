#pragma once
// The bytes of a 2 x 2 icon file with one 32-bit image: red and green on the bottom row, blue
// and white on the top one, every pixel opaque.

#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> TinyIconBytes() {
    std::vector<std::uint8_t> d;
    const auto u16 = [&](unsigned v) {
        d.push_back(static_cast<std::uint8_t>(v));
        d.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto u32 = [&](unsigned v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    u16(0), u16(1), u16(1); // the directory: one image
    d.push_back(2), d.push_back(2), d.push_back(0), d.push_back(0);
    u16(1), u16(32), u32(40 + 16 + 8), u32(22); // planes, bits, size, offset
    u32(40), u32(2), u32(4), u16(1), u16(32);   // the header: its height counts the mask too
    for (int i = 0; i < 6; ++i)
        u32(0);
    for (unsigned argb : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu})
        u32(argb);
    u32(0), u32(0); // the mask: every pixel shows
    return d;
}
