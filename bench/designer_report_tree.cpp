// The report tree window rebuilt over a report of 2,010 objects: a data page with 4 datasets,
// 4 report pages of 10 data bands with 49 memos each (1,960 memos), one memo selected.
//   bench_designer_report_tree
// The figure is the median of 20 rebuilds, hidden and then shown; the goal is under 50 ms.

#include <cstdio>
#include <string>

#include "bench/timing.h"
#include "designer/report_tree.h"
#include "platform/ui/application.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"

namespace {

class TBenchDesigner : public TpgwCustomDesigner {
public:
    explicit TBenchDesigner(TpgwReport* report) : TpgwCustomDesigner(nullptr, report) {}
    TStrings* GetCodeLines() override { return nullptr; }
    std::string EditExpressionDialog(const std::string& e) override { return e; }
    void ResetSelection() override {}
    void RebuildPageTabs() override {}
    void RebuildFromReport() override {}
    void RefreshDataTree() override {}
    void RepaintPage() override {}
};

} // namespace

int main() {
    Application();
    TpgwReport report(nullptr);
    auto* data = new TpgwDataPage(&report);
    data->SetName("Data");
    for (int i = 0; i < 4; ++i)
        (new TpgwUserDataSet(data))->SetName("DataSet" + std::to_string(i + 1));
    int objects = 2 + 4;
    TpgwComponent* selected = nullptr;
    for (int p = 0; p < 4; ++p) {
        auto* page = new TpgwReportPage(&report);
        page->SetName("Page" + std::to_string(p + 1));
        ++objects;
        for (int b = 0; b < 10; ++b) {
            auto* band = new TpgwMasterData(page);
            band->SetName("MasterData" + std::to_string(p * 10 + b + 1));
            ++objects;
            for (int m = 0; m < 49; ++m) {
                auto* memo = new TpgwMemoView(band);
                memo->SetName("Memo" + std::to_string((p * 10 + b) * 49 + m + 1));
                ++objects;
                if (p == 3 && b == 9 && m == 48) selected = memo;
            }
        }
    }

    TBenchDesigner designer(&report);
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
