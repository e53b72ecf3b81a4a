// The toolbar view layout: 200 items (captions, separators, two submenus) measured with the real
// menu font, laid out once with a chevron and once wrapped. Median of 50 rounds after five
// warm-up rounds; the goal is under 5 ms a layout.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_view.h"

namespace {

// A toolbar-like view with its chevron item, as the toolbar control makes it.
class BenchView : public TWdView {
public:
    BenchView(TWdCustomItem* root, TWdCustomItem* chevron)
        : TWdView(nullptr, nullptr, root, nullptr, true, false, true), chevron_(chevron) {
        RebuildAllViewers();
    }
    TWdCustomItem* QueryChevronItem() override { return chevron_; }

private:
    TWdCustomItem* chevron_;
};

const char* const kCaptions[] = {"&Print",  "Zoom &In", "Zoom &Out", "Page Width", "Whole Page",
                                 "&Export", "&Find...", "Next Page", "Prior Page", "&Close"};

} // namespace

int main() {
    TWdRootItem root(nullptr);
    TWdSubmenuItem chevron(nullptr);
    root.BeginLoading();
    for (int i = 0; i < 200; ++i) {
        TWdCustomItem* item;
        if (i % 10 == 9) {
            item = new TWdSeparatorItem(nullptr);
        } else if (i == 50 || i == 150) {
            auto* sub = new TWdSubmenuItem(nullptr);
            sub->SetOptions(OptionBit(wdoDropdownArrow));
            for (int k = 0; k < 6; ++k) {
                auto* format = new TWdItem(nullptr);
                format->SetCaption("Format " + std::to_string(k));
                sub->Add(format);
            }
            item = sub;
        } else {
            item = new TWdItem(nullptr);
        }
        item->SetCaption(std::string(kCaptions[i % 10]) + " " + std::to_string(i));
        root.Add(item);
    }
    root.Loaded();
    BenchView view(&root, &chevron);

    struct Scenario {
        const char* name;
        int chevronOffset;
        int wrapOffset;
    } scenarios[] = {{"chevron", 900, 0}, {"wrapped", 0, 900}};
    bool ok = true;
    std::printf("Toolbar view layout, 200 items, real font, median of 50 rounds\n");
    for (const Scenario& s : scenarios) {
        view.ChevronOffset = s.chevronOffset;
        view.ChevronSize = 12;
        view.WrapOffset = s.wrapOffset;
        std::vector<double> ms;
        TPoint size;
        for (int round = 0; round < 55; ++round) {
            view.MarkPositionsStale();
            const auto t0 = Clock::now();
            size = view.RefreshPositions();
            if (round >= 5) ms.push_back(Ms(t0));
        }
        int shown = 0, offEdge = 0;
        for (int i = 0; i < view.ViewerCount(); ++i) {
            shown += view.Viewers(i)->Show;
            offEdge += view.Viewers(i)->OffEdge;
        }
        const double median = Median(ms);
        // The chevron keeps what fits and hides the rest; wrapping shows everything.
        const bool sane = s.chevronOffset ? offEdge > 0 && size.X <= s.chevronOffset
                                          : offEdge == 0 && size.X <= s.wrapOffset;
        if (!sane || median >= 5.0) ok = false;
        std::printf("  %-8s %7.3f ms  (%d x %d, %d shown, %d in the chevron)%s\n", s.name, median,
                    size.X, size.Y, shown, offEdge, sane ? "" : "  (wrong layout)");
    }
    return ok ? 0 : 1;
}
