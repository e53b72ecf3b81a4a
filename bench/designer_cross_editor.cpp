// The cross-tab editor's live preview: a script-filled cross-tab of 3 row, 3 column and 3 cell
// levels in the shown dialog, its preview repainted (the sample matrix built and drawn) as after
// every change in the dialog.
//   bench_designer_cross_editor
// Figures are medians of 50 repaints (goal under 16 ms).

#include <cstdio>

#include "bench/designer_bench.h"
#include "bench/timing.h"
#include "designer/editors/cross_editor.h"
#include "objects/cross_view.h"
#include "objects/objects_module.h"
#include "platform/ui/application.h"
#include "platform/ui/custom_control.h"
#include "report/band.h"
#include "report/page.h"
#include "report/report.h"

int main() {
    TBenchSettingsFolder settings;
    RegisterObjectsModule();
    StartDesignerModules();
    int status = 0;
    {
        TpgwReport report(nullptr);
        auto* page = new TpgwReportPage(&report);
        page->SetName("Page1");
        auto* band = new TpgwMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 700, 300);
        auto* cross = new TpgwCrossView(band);
        cross->SetName("Cross1");
        cross->SetBounds(10, 10, 50, 50);
        cross->SetRowLevels(3);
        cross->SetColumnLevels(3);
        cross->SetCellLevels(3);

        TpgwCrossEditorForm form(nullptr);
        form.SetCross(cross);
        int paints = 0;
        form.PaintBox->OnPaint = [&](TObject* sender) {
            ++paints;
            form.PaintBoxPaint(sender);
        };
        form.Show();
        Application()->ProcessMessages();
        paints = 0;
        const double ms = Median(TimedRuns(50, [&] {
            form.PaintBox->Repaint();
            Application()->ProcessMessages();
        }));
        std::printf(
            "cross-tab editor preview, 3 x 3 levels and 3 cell levels: %.2f ms (goal < 16)\n", ms);
        // A repaint that did not reach the preview measures nothing.
        if (ms >= 16 || paints < 50) status = 1;
        form.SetModalResult(mrCancel);
        form.Hide();
        Application()->ProcessMessages();
    }
    StopModules();
    return status;
}
