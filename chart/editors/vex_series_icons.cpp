#include "chart/editors/vex_series_icons.h"

#include <strings.h>

#include <string>

#include "chart/editors/vex_series_icons_data.h"
#include "chart/engine/vex_procs.h"
#include "platform/graphics/bitmap.h"

namespace {

bool LoadSeriesIcon(std::string_view name, TBitmap& bitmap) {
    for (int i = 0; i < kSeriesIconCount; ++i) {
        const TSeriesIconData& icon = kSeriesIcons[i];
        const std::string_view iconName(icon.ClassName);
        if (iconName.size() != name.size() ||
            strncasecmp(iconName.data(), name.data(), name.size()) != 0)
            continue;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(kSeriesIconSize, kSeriesIconSize);
        for (int y = 0; y < kSeriesIconSize; ++y) {
            std::uint32_t* row = bitmap.ScanLine(y);
            for (int x = 0; x < kSeriesIconSize; ++x) {
                const int index = icon.Pixels[y * kSeriesIconSize + x];
                // A damaged table shows black rather than reading past its palette.
                const std::uint32_t bgr = index < icon.PaletteCount ? icon.Palette[index] : 0;
                row[x] = 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
            }
        }
        return true;
    }
    return false;
}

} // namespace

namespace {
int moduleHandle = -1;
}

void RegisterSeriesIcons() {
    if (moduleHandle < 0) moduleHandle = AddBitmapResourceModule(LoadSeriesIcon);
}

void UnregisterSeriesIcons() {
    if (moduleHandle < 0) return;
    RemoveBitmapResourceModule(moduleHandle);
    moduleHandle = -1;
}
