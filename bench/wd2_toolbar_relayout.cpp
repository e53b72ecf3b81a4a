// A docked toolbar of 200 items re-laid out after its dock's width changes: the dock's row
// layout, the toolbar's trial size for the granted extent and its own layout with the chevron,
// measured with the real menu font. Median of 50 width changes after five warm-up rounds; the
// goal is under 5 ms a re-layout.

#include <cstdio>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "toolbar/wd2_toolbar.h"

namespace {

const char* const kCaptions[] = {"&Print",  "Zoom &In", "Zoom &Out", "Page Width", "Whole Page",
                                 "&Export", "&Find...", "Next Page", "Prior Page", "&Close"};

} // namespace

int main() {
    Application();
    TForm form(nullptr);
    form.SetBounds(0, 0, 1200, 300);
    auto* dock = new TWdDock(&form);
    dock->SetParent(&form);
    auto* bar = new TWdToolbar(&form);
    for (int i = 0; i < 200; ++i) {
        TWdCustomItem* item;
        if (i % 10 == 9)
            item = new TWdSeparatorItem(&form);
        else
            item = new TWdItem(&form);
        item->SetCaption(std::string(kCaptions[i % 10]) + " " + std::to_string(i));
        bar->Items()->Add(item);
    }
    bar->SetParent(dock);
    form.Show();
    Application()->ProcessMessages();

    std::vector<double> ms;
    for (int round = 0; round < 55; ++round) {
        const int width = round % 2 ? 900 : 1100;
        const auto t0 = Clock::now();
        form.SetBounds(0, 0, width, 300);
        if (round >= 5) ms.push_back(Ms(t0));
    }
    int hidden = 0;
    for (int i = 0; i < bar->View()->ViewerCount(); ++i)
        hidden += bar->View()->Viewers(i)->OffEdge;
    const double median = Median(ms);
    // 200 items never fit: the toolbar must be shrunk with items behind its chevron.
    const bool sane = bar->CurrentSize > 0 && hidden > 0 && bar->Width() <= form.ClientWidth();
    std::printf("Docked toolbar re-layout after a dock width change, 200 items, real font, "
                "median of 50\n  %7.3f ms  (toolbar %d x %d, %d in the chevron)%s\n",
                median, bar->Width(), bar->Height(), hidden, sane ? "" : "  (wrong layout)");
    return sane && median < 5.0 ? 0 : 1;
}
