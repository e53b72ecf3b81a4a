// Prepared reports (.pp3): loaded whole and their first pages drawn small.

#include <algorithm>
#include <cstdint>

#include "engine/preview_pages.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/report_modules.h"
#include "platform/core/stream.h"
#include "platform/graphics/raster_canvas.h"
#include "report/report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    lumetra_fuzz::StartReportModules();
    try {
        TpgwReport report(nullptr);
        auto& pages = *static_cast<TpgwPreviewPages*>(report.PreviewPages());
        TMemoryStream in;
        in.WriteBuffer(data, static_cast<std::int64_t>(size));
        in.SetPosition(0);
        pages.LoadFromStream(in, false);
        const int count = std::min(pages.GetCount(), 3);
        for (int i = 0; i < count; ++i) {
            int width = 0, height = 0;
            pages.GetPageSize(i, width, height);
            TRasterCanvas canvas(48, 64);
            pages.DrawPage(i, canvas, 0.05, 0.05, 0, 0);
        }
    } catch (...) {
    }
    return 0;
}
