// The designer window's expression dialog and its variables and styles commands.

#include "designer/designer_form.h"
#include "designer/editors/expr_editors.h"
#include "designer/editors/style_editor.h"
#include "platform/ui/actions.h"
#include "platform/ui/std_controls.h"
#include "report/report.h"

TModalResult TpgwDesignerForm::RunEditorDialog(TForm& dialog) {
    if (!EditorDialogHook) return dialog.ShowModal();
    EditorDialogHook(dialog);
    return dialog.ModalResult();
}

std::string TpgwDesignerForm::EditExpressionDialog(const std::string& expression) {
    TpgwExprEditorForm dialog(this, Report());
    dialog.ExprMemo->SetText(expression);
    // Cancel gives no expression: the callers keep what they had.
    if (RunEditorDialog(dialog) != mrOk) return {};
    return dialog.ExprMemo->Text();
}

void TpgwDesignerForm::VariablesCmdExecute(TObject*) {
    if (!Report() || !Allowed(drDontEditVariables) || scriptRunning_) return;
    TpgwVarEditorForm dialog(this, Report());
    if (RunEditorDialog(dialog) != mrOk) return;
    RefreshDataTree();
    NotifyChanged(true);
}

void TpgwDesignerForm::ReportStylesCmdExecute(TObject*) {
    if (!Report() || !Allowed(drDontChangeReportOptions) || scriptRunning_) return;
    TpgwStyleEditorForm dialog(this, Report());
    if (RunEditorDialog(dialog) != mrOk) return;
    FillStyleList();
    NotifyChanged(true);
}
