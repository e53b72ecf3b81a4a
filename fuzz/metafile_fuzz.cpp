// Windows metafiles (WMF, placeable or not, and EMF): played into a recording, the recording
// played onto a small canvas, and the file drawn as a picture's graphic.

#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "platform/graphics/gui_application.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/windows_metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 128 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    static const bool gui = [] {
        EnsureGuiApplication();
        return true;
    }();
    (void)gui;
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        if (const auto recording = PlayWindowsMetafile(bytes)) {
            TRasterCanvas target(24, 24);
            recording->Play(target, TRect{-3, 2, 21, 30});
            (void)recording->TextRecords();
            (void)TRecording::Deserialize(recording->Serialize());
        }
    } catch (...) {
    }
    try {
        TWindowsMetafile picture;
        picture.LoadFromBytes(bytes);
        TRasterCanvas target(32, 32);
        picture.Draw(target, TRect{0, 0, 32, 32});
    } catch (...) {
    }
    return 0;
}
