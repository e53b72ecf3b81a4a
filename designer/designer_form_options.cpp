// The View menu's designer options and the Report menu's report settings.

#include "designer/designer_form.h"

#include "designer/editors/options_editor.h"
#include "designer/editors/report_editor.h"

void TpgwDesignerForm::OptionsCmdExecute(TObject*) {
    if (EditDesignerOptions(*this)) SaveSettings();
}

void TpgwDesignerForm::ReportOptionsCmdExecute(TObject*) {
    if (!Report() || !Allowed(drDontChangeReportOptions)) return;
    if (EditReportSettings(*this)) NotifyChanged(true);
}
