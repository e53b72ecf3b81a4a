// The report tree window rebuilt over a report of 2,010 objects: a data page with 4 datasets,
// 4 report pages of 10 data bands with 49 memos each (1,960 memos), one memo selected.
//   bench_designer_report_tree
// The figure is the median of 20 rebuilds, hidden and then shown; the goal is under 50 ms.

#include <cstdio>

#include "bench/designer_report.h"
#include "bench/timing.h"
#include "designer/report_tree.h"
#include "platform/ui/application.h"

int main() {
    Application();
    TBenchBigReport big;
    TpgwReport& report = big.report;
    const int objects = big.objects;
    TpgwComponent* selected = big.memos.back();

    TStubDesigner designer(&report);
    designer.SelectedObjects() = {selected};
    auto* window = new TpgwReportTreeForm(&designer);
    const double ms = Median(TimedRuns(20, [&] { window->RebuildReportTree(); }));
    const int nodes = window->Tree()->Items().Count();
    std::printf("report tree rebuild, %d objects (%d nodes): %.2f ms (goal < 50)\n", objects, nodes,
                ms);
    if (!window->Tree()->Selected() || window->Tree()->Selected()->Data() != selected) {
        std::printf("the selected memo's node is not selected\n");
        return 1;
    }
    // The same with the window on screen, where the view lays out and paints what it shows.
    window->Show();
    Application()->ProcessMessages();
    const double shownMs = Median(TimedRuns(20, [&] {
        window->RebuildReportTree();
        Application()->ProcessMessages();
    }));
    std::printf("  window shown, with the repaint: %.2f ms\n", shownMs);
    return 0;
}
