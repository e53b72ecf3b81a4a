// The object inspector's shared rows: 100 memos selected across a report of 2,010 objects (every
// 19th memo of 1,960, over all pages and bands), and the property list they all share built from
// them, as the inspector builds it when the selection changes.
//   bench_designer_shared_rows
// The figure is the median of 20 builds; the goal is under 20 ms.

#include <cstdio>
#include <vector>

#include "bench/designer_report.h"
#include "bench/timing.h"
#include "platform/ui/application.h"
#include "report/property_editors.h"

int main() {
    Application();
    TBenchBigReport big;
    TStubDesigner designer(&big.report);
    std::vector<TObject*> selection;
    for (std::size_t i = 0; i < big.memos.size() && selection.size() < 100; i += 19)
        selection.push_back(big.memos[i]);
    int rows = 0;
    const double ms = Median(TimedRuns(20, [&] {
        const std::unique_ptr<TpgwPropertyList> list = CreatePropertyList(selection, &designer);
        rows = list ? list->Count() : 0;
    }));
    // A memo shares its position, size, font, frame and text rows with the others.
    if (rows < 10) {
        std::fprintf(stderr, "only %d shared rows\n", rows);
        return 1;
    }
    std::printf("shared rows of %zu memos in a %d-object report: %.2f ms, %d rows (goal < 20)\n",
                selection.size(), big.objects, ms, rows);
    return 0;
}
