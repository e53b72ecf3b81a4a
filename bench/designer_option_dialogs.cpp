// The designer options and report settings dialogs opened over the designer window of a report
// of 2,010 objects (bench/designer_report.h): each dialog made, read from its designer or report,
// shown and painted, then closed and freed.
//   bench_designer_option_dialogs
// Figures are medians of 20 openings each (goal under 100 ms).

#include <cstdio>
#include <functional>
#include <utility>

#include "bench/designer_bench.h"
#include "bench/timing.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/options_editor.h"
#include "designer/editors/report_editor.h"
#include "engine/engine_module.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "report/module_startup.h"

int main() {
    TBenchSettingsFolder settings;
    StartDesignerModules();
    int status = 0;
    {
        TBenchBigReport big;
        TpgwReport& report = big.report;
        TpgwDesignerForm* form = ShowDesignerWindow(report);
        std::printf("designer option dialogs, %d objects\n", big.objects);

        bool read = true;
        const std::pair<const char*, std::function<void()>> dialogs[] = {
            {"designer options",
             [&] {
                 TpgwOptionsEditor dialog(form, form);
                 dialog.Show();
                 Application()->ProcessMessages();
                 read = read && !dialog.CME->Text().empty();
                 dialog.Hide();
             }},
            {"report settings",
             [&] {
                 TpgwReportEditorForm dialog(form, &report, form);
                 dialog.Show();
                 Application()->ProcessMessages();
                 read = read && dialog.PrintersLB->Items().Count() > 0;
                 dialog.Hide();
             }},
        };
        for (const auto& [name, run] : dialogs) {
            const double ms = Median(TimedRuns(20, run));
            std::printf("  %-18s %.2f ms (goal < 100)\n", name, ms);
            if (ms >= 100) status = 1;
        }
        if (!read) {
            std::printf("a dialog did not read its values\n");
            status = 1;
        }
        report.SetDesigner(nullptr);
        delete form;
        Application()->ProcessMessages();
    }
    StopModules();
    return status;
}
