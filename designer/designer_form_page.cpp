// The designer window's Page Settings command.

#include "designer/designer_form.h"
#include "designer/editors/page_dialogs.h"
#include "report/page.h"

void TpgwDesignerForm::PageSettingsCmdExecute(TObject*) {
    // As with the other editors: a dialog during a debugger run could change what the run uses.
    if (scriptRunning_) return;
    // A subreport's page takes its paper from the page the subreport is on.
    auto* page = dynamic_cast<TpgwReportPage*>(Page());
    if (!page || page->BelongsToSubreport() || !Allowed(drDontChangePageOptions)) return;
    if (!EditPageOptions(this, page)) return;
    NotifyChanged(true);
    UpdatePageSize();
}
