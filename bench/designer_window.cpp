// The designer window over a report of 2,010 objects (bench/designer_report.h): opening it to its
// first painted page, one change through NotifyChanged (undo snapshot, band stacking, inspector,
// report tree) and the undo lists after 500 changes.
//   bench_designer_window
// Figures are medians: 5 openings (goal under 500 ms), 20 changes (goal under 50 ms); the undo
// lists after 500 changes must stay under 100 MB.

#include <cstdio>

#include "bench/designer_bench.h"
#include "bench/timing.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/surface/report_workspace.h"
#include "designer/undo_buffer.h"
#include "engine/engine_module.h"
#include "platform/ui/application.h"
#include "report/module_startup.h"

namespace {

// The window shown and its first page painted: the paint events of the show, then the surface
// painted once more at once, so that the figure does not depend on when the toolkit paints.
TpgwDesignerForm* OpenWindow(TpgwReport& report) {
    auto* form = new TpgwDesignerForm(nullptr, &report);
    report.SetDesigner(form);
    form->Show();
    Application()->ProcessMessages();
    form->Workspace->Repaint();
    return form;
}

void CloseWindow(TpgwReport& report, TpgwDesignerForm* form) {
    report.SetDesigner(nullptr);
    delete form;
    Application()->ProcessMessages();
}

} // namespace

int main() {
    TBenchSettingsFolder settings;
    StartDesignerModules();
    int status = 0;
    {
        TBenchBigReport big;
        TpgwReport& report = big.report;

        const double openMs =
            Median(TimedRuns(5, [&] { CloseWindow(report, OpenWindow(report)); }));
        std::printf("designer window open, %d objects, first page painted: %.2f ms (goal < 500)\n",
                    big.objects, openMs);

        TpgwDesignerForm* form = OpenWindow(report);
        // The figure counts only if the window really shows a page full of objects.
        if (!form->Page() || form->PageObjects().size() < 400 || !form->Workspace->Visible()) {
            std::printf("the window does not show the first report page\n");
            return 1;
        }
        std::printf("  first page %s with %zu objects\n", form->Page()->Name().c_str(),
                    form->PageObjects().size());
        form->SetShowStartup(false);
        form->FinishStartup();
        Application()->ProcessMessages();
        TpgwMemoView* memo = big.memos.front();
        form->SetSelection({memo});
        form->PropagateSelection(form);
        double left = memo->Left();
        // A move as the surface makes it: the object changes, the window is told.
        auto change = [&] {
            left += 1;
            memo->SetLeft(left);
            form->NoteChange(form->Workspace);
        };
        const double changeMs = Median(TimedRuns(20, change));
        std::printf("  one change (snapshot, stacking, inspector, trees): %.2f ms (goal < 50)\n",
                    changeMs);

        // Where a change goes.
        TpgwUndoBuffer& undo = form->UndoBuffer();
        const double snapshotMs = Median(TimedRuns(20, [&] { undo.PushSnapshot(&report); }));
        std::printf("  of which the snapshot: %.2f ms\n", snapshotMs);

        CloseWindow(report, form);
        form = OpenWindow(report);
        for (int i = 0; i < 500; ++i)
            change();
        const double mb = form->UndoBuffer().MemoryUsed() / (1024.0 * 1024.0);
        std::printf("  undo lists after 500 changes (%d snapshots): %.2f MB (goal < 100)\n",
                    form->UndoBuffer().UndoDepth(), mb);
        if (mb >= 100) status = 1;
        CloseWindow(report, form);
    }
    StopModules();
    return status;
}
