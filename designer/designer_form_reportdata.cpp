// The designer window's report-data command.

#include "designer/designer_form.h"
#include "designer/editors/report_data_form.h"
#include "report/report.h"

void TpgwDesignerForm::ReportDataCmdExecute(TObject*) {
    TpgwReport* report = Report();
    if (!report || !Allowed(drDontEditReportData) || scriptRunning_) return;
    if (!EditReportData(report, this)) return;
    NotifyChanged(true);
    RefreshDataTree();
}
