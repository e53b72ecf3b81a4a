// The picture loader: every format it recognises by content (BMP, JPEG, PNG, icons, our own
// recordings, WMF and EMF), then drawn small and turned into an image.

#include <cstdint>
#include <span>

#include "engine/png_object.h"
#include "fuzz/fuzz_support.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/gui_application.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/raster_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    static const bool ready = [] {
        EnsureGuiApplication();
        RegisterPNGGraphicClass();
        return true;
    }();
    (void)ready;
    try {
        TPicture picture;
        picture.LoadFromBytes(std::span<const std::uint8_t>(data, size));
        if (TGraphic* graphic = picture.Graphic()) {
            TRasterCanvas canvas(32, 32);
            canvas.StretchDraw(TRect{0, 0, 32, 32}, *graphic);
            // Images of reasonable size only: a header may legitimately claim a huge one.
            if (static_cast<long long>(graphic->Width()) * graphic->Height() <= 4096LL * 4096)
                (void)graphic->ToImage();
        }
    } catch (...) {
    }
    return 0;
}
