// Prepared reports (.pp3): loaded whole, their first pages drawn small and written back as an
// edited page is, then saved, loaded, written back and saved again the same.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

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
    std::unique_ptr<TMemoryStream> saved;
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
        // Written back as an edited page is: what was built from the file.
        for (int i = 0; i < count; ++i)
            pages.ModifyPage(i, pages.GetPage(i));
        saved = std::make_unique<TMemoryStream>();
        pages.SaveToStream(*saved);
    } catch (...) {
        return 0;
    }
    // What was saved loads and saves again the same.
    TMemoryStream resaved;
    try {
        TpgwReport report(nullptr);
        auto& pages = *static_cast<TpgwPreviewPages*>(report.PreviewPages());
        saved->SetPosition(0);
        pages.LoadFromStream(*saved, false);
        for (int i = 0; i < std::min(pages.GetCount(), 3); ++i)
            pages.ModifyPage(i, pages.GetPage(i));
        pages.SaveToStream(resaved);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "saved prepared report does not load again: %s\n", e.what());
        std::abort();
    }
    lumetra_fuzz::ExpectSameSave(*saved, resaved, "prepared report");
    return 0;
}
