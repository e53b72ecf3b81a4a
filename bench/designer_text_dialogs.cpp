// The text object's dialogs opened on a memo of the designer's 2,010-object report
// (bench/designer_report.h), offscreen: each shown modally and cancelled from its own event loop,
// so a figure is building, filling and showing the dialog and closing it.
//   bench_designer_text_dialogs
// Figures are medians of 20 openings each (goal under 100 ms).

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "bench/designer_bench.h"
#include "bench/timing.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/text_editors.h"
#include "engine/engine_module.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/tool_bar.h"
#include "report/memo_view.h"
#include "report/module_startup.h"

namespace {

// Cancels the dialog once its modal loop runs; counts the dialogs that really opened.
int opened = 0;
void cancelWhenShown() {
    Application()->QueueCall([] {
        if (TCustomForm* f = ModalForm()) {
            ++opened;
            f->SetModalResult(mrCancel);
        }
    });
}

} // namespace

int main() {
    TBenchSettingsFolder settings;
    StartDesignerModules();
    int status = 0;
    {
        TBenchBigReport big;
        TpgwReport& report = big.report;
        TpgwDesignerForm* form = ShowDesignerWindow(report);

        TpgwMemoView* memo = big.memos.front();
        memo->SetText("[Total]");
        form->SetSelection({memo});
        form->PropagateSelection(form);
        std::printf("designer text dialogs, %d objects, on %s\n", big.objects,
                    memo->Name().c_str());

        const std::pair<const char*, std::function<void()>> dialogs[] = {
            {"text editor", [&] { EditMemoText(*memo, form); }},
            {"highlight (button)", [&] { form->HighlightB->Click(); }},
            {"display format", [&] { EditDisplayFormat(*memo->DisplayFormat(), form); }},
            {"system text",
             [&] {
                 std::string text = "[PAGE#]\r\n";
                 EditSystemText(text, form, false);
             }},
        };
        for (const auto& [name, run] : dialogs) {
            const auto& open = run;
            opened = 0;
            const double ms = Median(TimedRuns(20, [&] {
                cancelWhenShown();
                open();
            }));
            std::printf("  %-20s %.2f ms (goal < 100)\n", name, ms);
            if (ms >= 100 || opened < 20) { // a warm-up run comes first
                std::printf("  %s opened %d times\n", name, opened);
                status = 1;
            }
        }
        report.SetDesigner(nullptr);
        delete form;
        Application()->ProcessMessages();
    }
    StopModules();
    return status;
}
