// Opening a popup menu of 40 items with the real menu font: the window is created, laid out,
// placed on the monitor, shown and painted once. Median of 30 rounds after five warm-up rounds;
// the goal is under 10 ms an opening.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "platform/ui/application.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_popup.h"

namespace {

int paints = 0;

// Counts its paints, so that the timing stops once the popup has really been drawn.
class CountingPopup : public TWdPopupWindow {
public:
    using TWdPopupWindow::TWdPopupWindow;

protected:
    void Paint() override {
        TWdPopupWindow::Paint();
        ++paints;
    }
};

class BenchMenu : public TWdSubmenuItem {
public:
    using TWdSubmenuItem::TWdSubmenuItem;
    TWdPopupWindowClass GetPopupClass() override { return &NewWdPopupWindowOf<CountingPopup>; }
};

} // namespace

int main() {
    Application();
    BenchMenu menu(nullptr);
    for (int i = 0; i < 40; ++i) {
        TWdCustomItem* item;
        if (i % 8 == 7) {
            item = new TWdSeparatorItem(nullptr);
        } else {
            item = new TWdItem(nullptr);
            item->SetCaption("&Export page " + std::to_string(i) + "\tCtrl+" +
                             std::to_string(i % 10));
        }
        menu.Add(item);
    }

    std::vector<double> ms;
    TPoint size;
    bool unpainted = false;
    for (int round = 0; round < 35; ++round) {
        const auto t0 = Clock::now();
        std::unique_ptr<TWdPopupWindow> popup(
            menu.OpenPopup(nullptr, nullptr, false, false, false, {200, 100}, wdpaLeft));
        const int before = paints;
        for (int i = 0; i < 100 && paints == before; ++i)
            Application()->ProcessMessages();
        if (paints == before) unpainted = true;
        if (round >= 5) ms.push_back(Ms(t0));
        size = {popup->Width(), popup->Height()};
        popup.reset();
        Application()->ProcessMessages();
    }
    const double median = Median(ms);
    const bool sane = size.X > 0 && size.Y > 40 && !unpainted;
    std::printf("Popup of 40 items opened (created, laid out, placed, painted): %.3f ms median "
                "(%d x %d)%s\n",
                median, size.X, size.Y, sane ? "" : "  (wrong size or never painted)");
    return sane && median < 10.0 ? 0 : 1;
}
