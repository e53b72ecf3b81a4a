// The page options, data band, group and plain-lines dialogs opening over the demo template
// a4p1.pg3 in the designer window: each dialog made, filled from its object, shown with its
// events handled, then closed and freed.
//   bench_designer_page_dialogs
// Figures are medians of 10 openings; goal under 100 ms each. Measured (release, offscreen, a
// shared 8-core machine): page options 9.7 ms, data band 0.9, group 3.2, plain lines 37.1.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/designer_bench.h"
#include "bench/timing.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/page_dialogs.h"
#include "engine/engine_module.h"
#include "platform/core/string_list.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "report/band.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/report.h"
#include "tools/make-demo/report_templates.h"

namespace {

// Made, shown (filled from its object) with its events handled, hidden and freed.
template <class Make> double Opening(Make make) {
    return Median(TimedRuns(10, [&] {
        auto dialog = make();
        dialog->Show();
        Application()->ProcessMessages();
        dialog->Hide();
    }));
}

template <class T> T* FirstOf(TpgwReport& report) {
    for (TpgwComponent* c : report.AllObjects())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

} // namespace

int main() {
    TBenchSettingsFolder settings;
    StartDesignerModules();
    int status = 0;
    {
        const std::filesystem::path folder = settings.folder / "templates";
        std::filesystem::create_directories(folder);
        WriteDemoTemplates(folder.string());
        TpgwReport report(nullptr);
        report.LoadFromFile((folder / "a4p1.pg3").string());
        auto* form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
        Application()->ProcessMessages();
        auto* page = FirstOf<TpgwReportPage>(report);
        // The template may lack a data band or a group; the dialogs get one of their own then.
        auto* band = FirstOf<TpgwDataBand>(report);
        if (!band && page) band = new TpgwMasterData(page);
        auto* group = FirstOf<TpgwGroupHeader>(report);
        if (!group && page) group = new TpgwGroupHeader(page);
        if (!page) {
            std::printf("the demo template has no report page\n");
            return 1;
        }

        auto figure = [&](const char* what, double ms) {
            std::printf("%-28s %.2f ms (goal < 100)\n", what, ms);
            if (ms >= 100) status = 1;
        };
        figure("page options", Opening([&] {
                   auto dialog = std::make_unique<TpgwPageEditorForm>(form);
                   dialog->SetPage(page);
                   return dialog;
               }));
        figure("data band", Opening([&] {
                   auto dialog = std::make_unique<TpgwDataBandEditorForm>(form);
                   dialog->SetDataBand(band);
                   return dialog;
               }));
        figure("group", Opening([&] {
                   auto dialog = std::make_unique<TpgwGroupEditorForm>(form, form);
                   dialog->SetGroupHeader(group);
                   return dialog;
               }));
        figure("plain lines (200 lines)", Opening([&] {
                   auto dialog = std::make_unique<TpgwStringsEditorForm>(form);
                   for (int i = 0; i < 200; ++i)
                       dialog->Memo->Lines().Add("line " + std::to_string(i));
                   return dialog;
               }));
        report.SetDesigner(nullptr);
        delete form;
        Application()->ProcessMessages();
    }
    StopModules();
    return status;
}
