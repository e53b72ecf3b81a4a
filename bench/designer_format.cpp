// The designer window's formatting and alignment commands over a report of 2,010 objects
// (bench/designer_report.h): 100 memos of the page shown are selected; one command formats or
// lines them up and ends in its change notification (undo snapshot, band stacking, inspector,
// report tree).
//   bench_designer_format
// Figures are medians of 20 commands each (goal under 100 ms).

#include <cstdio>
#include <functional>
#include <utility>

#include "bench/designer_bench.h"
#include "bench/timing.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/surface/report_workspace.h"
#include "engine/engine_module.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "report/module_startup.h"

int main() {
    TBenchSettingsFolder settings;
    StartDesignerModules();
    int status = 0;
    {
        TBenchBigReport big;
        TpgwReport& report = big.report;
        TpgwDesignerForm* form = ShowDesignerWindow(report);

        // The first 100 memos of the page shown.
        TpgwObjectList selected;
        for (TpgwComponent* c : form->PageObjects())
            if (dynamic_cast<TpgwMemoView*>(c) && selected.size() < 100) selected.push_back(c);
        if (selected.size() < 100) {
            std::printf("the first page does not show 100 memos\n");
            return 1;
        }
        std::printf("designer formatting, %d objects, %zu on the page, %zu selected\n", big.objects,
                    form->PageObjects().size(), selected.size());
        form->SetSelection(selected);
        form->PropagateSelection(form);

        const std::pair<const char*, std::function<void()>> commands[] = {
            {"bold (toggle)", [&] { form->BoldB->Click(); }},
            {"font size",
             [&] {
                 static int size = 8;
                 size = size == 8 ? 9 : 8;
                 form->FontSizeCB->SetText(std::to_string(size));
                 form->ToolButtonClick(form->FontSizeCB);
             }},
            {"frame all / none",
             [&] {
                 static bool all = false;
                 all = !all;
                 (all ? form->FrameAllB : form->FrameNoB)->Click();
             }},
            {"align lefts", [&] { form->AlignLeftsB->Click(); }},
            {"align tops", [&] { form->AlignTopsB->Click(); }},
            {"space horizontally", [&] { form->SpaceHorzB->Click(); }},
            {"same width", [&] { form->SameWidthB->Click(); }},
        };
        for (const auto& [name, run] : commands) {
            const double ms = Median(TimedRuns(20, run));
            std::printf("  %-20s %.2f ms (goal < 100)\n", name, ms);
            if (ms >= 100) status = 1;
        }
        report.SetDesigner(nullptr);
        delete form;
        Application()->ProcessMessages();
    }
    StopModules();
    return status;
}
