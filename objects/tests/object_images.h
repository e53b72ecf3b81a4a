#pragma once
// A stand-in for the object image list: image i is a plain 16-pixel square of TileColor(i), so
// a test sees which image was drawn where.

#include "platform/graphics/bitmap.h"
#include "platform/ui/image_list.h"
#include "report/preview_images.h"

inline TColor TileColor(int i) {
    return static_cast<TColor>(0x100000 + 0x0101 * i);
}

// Images 0 to 49, replacing what the list held.
inline void InstallObjectImages() {
    TBitmap strip(16 * 50, 16);
    for (int i = 0; i < 50; ++i) {
        strip.Canvas().Brush().SetColor(TileColor(i));
        strip.Canvas().FillRect(TRect{16 * i, 0, 16 * i + 16, 16});
    }
    // One reference: the list refills itself with the built-in strip whenever it is asked for
    // while empty.
    TImageList& list = GetObjectImages();
    list.Clear();
    list.AddMasked(strip, clNone);
}
