// The page scroller with 200 thumbnails in a horizontal strip: one scroll step (the children
// move and the buttons are refreshed) and one resize (the range is recomputed and the strip
// re-aligned). Median of 50 rounds after five warm-up rounds; the goal is under 5 ms each.

#include <cstdio>
#include <vector>

#include "bench/timing.h"
#include "platform/ui/application.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "toolbar/wd2_page_scroller.h"

int main() {
    Application();
    TForm form(nullptr);
    form.SetBounds(0, 0, 800, 200);
    auto* scroller = new TWdxPageScroller(&form);
    scroller->SetParent(&form);
    scroller->SetOrientation(tpsoHorizontal);
    scroller->SetBounds(0, 0, 716, 90);
    for (int i = 0; i < 200; ++i) {
        auto* thumb = new TCustomControl(&form);
        thumb->SetAlign(alLeft);
        thumb->SetBounds(100 * i, 0, 100, 90);
        thumb->SetParent(scroller);
    }
    scroller->SetAutoRange(true);
    form.Show();
    Application()->ProcessMessages();

    std::vector<double> step, resize;
    for (int round = 0; round < 55; ++round) {
        auto t0 = Clock::now();
        scroller->SetPosition(round % 2 ? 0 : 150 + round);
        if (round >= 5) step.push_back(Ms(t0));
        t0 = Clock::now();
        scroller->SetWidth(round % 2 ? 716 : 600);
        if (round >= 5) resize.push_back(Ms(t0));
    }
    const double s = Median(step), r = Median(resize);
    std::printf("Page scroller, 200 thumbnails, median of 50 rounds\n");
    std::printf("  scroll step  %.3f ms\n  resize       %.3f ms\n  range %d\n", s, r,
                scroller->Range());
    const bool ok = s < 5.0 && r < 5.0 && scroller->Range() == 20000;
    std::printf("%s\n", ok ? "OK" : "SLOWER THAN 5 MS OR WRONG RANGE");
    return ok ? 0 : 1;
}
