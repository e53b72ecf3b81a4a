#pragma once
// The compiled-in series type pictures (vex_series_icons_data.cpp is made by the icons maker).

#include <cstdint>

inline constexpr int kSeriesIconSize = 24;

struct TSeriesIconData {
    const char* ClassName;
    // Colours 0x00BBGGRR.
    const std::uint32_t* Palette;
    int PaletteCount;
    // kSeriesIconSize x kSeriesIconSize palette indexes, rows top first.
    const std::uint8_t* Pixels;
};

extern const TSeriesIconData kSeriesIcons[];
extern const int kSeriesIconCount;
