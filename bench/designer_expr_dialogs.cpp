// The expression, variables and style editors opened over the designer benches' large report
// (2,010 objects) with 4 datasets, 5 categories of 20 variables and 20 styles: each dialog made,
// shown until its first paint is through, and closed.
//   bench_designer_expr_dialogs
// The figures are medians of 10 openings; the goal is under 100 ms each.

#include <cstdio>
#include <functional>
#include <string>

#include "bench/designer_report.h"
#include "bench/timing.h"
#include "designer/designer_resources.h"
#include "designer/editors/expr_editors.h"
#include "designer/editors/style_editor.h"
#include "platform/ui/application.h"
#include "report/module_startup.h"
#include "report/styles.h"
#include "report/variables.h"

namespace {

template <class Dialog> double OpenMs(TpgwReport& report) {
    return Median(TimedRuns(10, [&] {
        Dialog dialog(nullptr, &report);
        dialog.Show();
        Application()->ProcessMessages();
        dialog.Hide();
    }));
}

} // namespace

int main() {
    TBenchSettingsFolder settings;
    Application();
    RegisterDesignerModule();
    StartModules();
    TBenchBigReport big;
    TpgwReport& report = big.report;
    for (int c = 0; c < 5; ++c) {
        report.Variables()->SetVariables(" Category" + std::to_string(c + 1), Variant());
        for (int v = 0; v < 20; ++v)
            report.Variables()->SetVariables("Var" + std::to_string(c * 20 + v + 1),
                                             Variant(std::string("<DataSet1.\"Field\"> + 1")));
    }
    for (int s = 0; s < 20; ++s)
        report.Styles()->Add()->MakeUniqueName();

    const double expr = OpenMs<TpgwExprEditorForm>(report);
    const double vars = OpenMs<TpgwVarEditorForm>(report);
    const double styles = OpenMs<TpgwStyleEditorForm>(report);
    std::printf("expression editor: %.2f ms, variables editor: %.2f ms, style editor: %.2f ms "
                "(goal < 100 each)\n",
                expr, vars, styles);
    StopModules();
    return 0;
}
