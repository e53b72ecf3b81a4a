// Opening the series gallery: the tabbed dialog created, its "Standard" page filled with one
// live preview chart per registered type (12 with the library's types) and every cell drawn
// once, offscreen; median of several rounds after a warm-up.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "chart/editors/vex_gallery.h"
#include "chart/editors/vex_gallery_panel.h"
#include "chart/engine/vex_chart_library.h"
#include "platform/ui/application.h"
#include "timing.h"

int main() {
    constexpr int kRuns = 15;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The settings the gallery reads come from an empty store, not the user's.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("bench_chart_gallery_" + std::to_string(::getpid()));
    ::setenv("LUMETRA_CONFIG_DIR", dir.string().c_str(), 1);
    Application();
    InitializeChartLibrary();
    int cells = 0;
    auto open = [&](bool smooth) {
        return TimedRuns(kRuns, [&] {
            auto gallery = std::make_unique<TVexGallery>(nullptr);
            gallery->SetBounds(0, 0, 500, 400);
            gallery->Gallery->SetSmooth(smooth);
            gallery->ShowPage();
            const TRasterImage shot = gallery->GrabImage(false, true);
            cells = gallery->Gallery->Charts().Count();
            // The panel would store a changed smooth choice on destruction.
            gallery->Gallery->SetSmooth(false);
            return gallery;
        });
    };
    const auto plain = open(false);
    const auto smooth = open(true);
    std::printf("chart_gallery: dialog created, Standard page of %d live cells filled and "
                "drawn once, median of %d runs\n",
                cells, kRuns);
    std::printf("  open:        %.2f ms\n", Median(plain));
    std::printf("  open smooth: %.2f ms\n", Median(smooth));
    FinalizeChartLibrary();
    std::filesystem::remove_all(dir);
    return 0;
}
