// The standard report wizard over the designer window, offscreen: (a) the dialog made, filled
// (data sets, fields, style sets, both previews), shown until painted, hidden and freed; (b)
// Finish over a data set of 60 fields, all selected, two of them groups: the report cleared,
// the list report generated with its measured columns and styles, the designer rebuilt.
//   bench_designer_std_wizard
// Figures are medians of 20 runs each (goal under 100 ms).

#include <cstdio>
#include <string>
#include <vector>

#include "bench/designer_bench.h"
#include "bench/timing.h"
#include "designer/editors/std_wizard.h"
#include "platform/core/string_list.h"
#include "platform/ui/std_controls.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/report.h"

namespace {

class TBenchTable : public TpgwCustomDBDataSet {
    LUMETRA_CLASS(TBenchTable, TpgwCustomDBDataSet)
public:
    explicit TBenchTable(TComponent* owner) : TpgwCustomDBDataSet(owner) {}
    void GetFieldList(TStrings& list) override {
        list.Clear();
        for (int i = 0; i < 60; ++i)
            list.Add("Field" + std::to_string(i + 1));
    }
    int GetDisplayWidth(const std::string& field) override {
        return 4 + static_cast<int>(field.size() * 3) % 17;
    }
};

} // namespace

int main() {
    TBenchSettingsFolder settings;
    StartDesignerModules();
    int status = 0;
    {
        TBenchTable table(nullptr);
        table.SetName("BenchTable");
        table.SetUserName("Exams");
        TpgwReport report(nullptr);
        TpgwDesignerForm* form = ShowDesignerWindow(report);
        std::printf("standard report wizard, 60 fields\n");

        bool filled = true;
        const double open = Median(TimedRuns(20, [&] {
            TpgwStdWizardForm dialog(form);
            dialog.SetDesigner(form);
            dialog.SetReport(&report);
            dialog.Show();
            Application()->ProcessMessages();
            filled = filled && dialog.FieldsLB->Items().Count() == 60 &&
                     dialog.StyleLB->Items().Count() > 0;
            dialog.Hide();
        }));
        std::printf("  %-18s %.2f ms (goal < 100)\n", "open", open);

        double finish = 0;
        int memos = 0;
        {
            TpgwStdWizardForm dialog(form);
            dialog.SetDesigner(form);
            dialog.SetReport(&report);
            dialog.Show();
            Application()->ProcessMessages();
            dialog.AddAllFieldsBClick(nullptr);
            for (int g = 0; g < 2; ++g) {
                dialog.AvailableFieldsLB->SetItemIndex(0);
                dialog.AddGroupBClick(nullptr);
            }
            finish = Median(TimedRuns(20, [&] { dialog.FinishBClick(nullptr); }));
            std::printf("  %-18s %.2f ms (goal < 100)\n", "finish", finish);
            for (TpgwComponent* c : report.AllObjects())
                if (dynamic_cast<TpgwMasterData*>(c)) memos = static_cast<int>(c->Objects().size());
            dialog.Hide();
        }

        if (!filled || memos != 58) {
            std::printf("the wizard did not fill its lists or build 58 columns (%d)\n", memos);
            status = 1;
        }
        if (open >= 100 || finish >= 100) status = 1;
        report.SetDesigner(nullptr);
        delete form;
        Application()->ProcessMessages();
    }
    StopModules();
    return status;
}
