#include "designer/editors/evaluate_form.h"

#include <exception>

#include "designer/editors/dialog_build.h"
#include "platform/core/exception.h"
#include "platform/core/variant.h"
#include "platform/ui/std_controls.h"
#include "report/resources.h"
#include "report/small_windows.h"
#include "script/script.h"

namespace {

using namespace dialog_build;

TpgwWatchInputPrompt& watchPrompt() {
    static TpgwWatchInputPrompt prompt;
    return prompt;
}

} // namespace

std::string FormatWatchValue(const Variant& value) {
    if (value.IsNull()) return "Null";
    if (value.Kind() == VariantKind::Bool) return value.BoolValue() ? "True" : "False";
    if (value.IsString()) return "'" + value.StringValue() + "'";
    return VarToStr(value);
}

std::string EvaluateToText(TksScript& script, std::string_view expression) {
    try {
        return FormatWatchValue(script.Evaluate(expression));
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    }
}

TpgwEvaluateForm::TpgwEvaluateForm(TComponent* owner, bool watchInput)
    : TForm(owner), watchInput_(watchInput) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(340);
    SetClientHeight(192);
    SetKeyPreview(true);
    SetCaption(text(5500));

    Label1 = new TLabel(this);
    Label1->SetParent(this);
    Label1->SetBounds(8, 8, 324, 13);
    Label1->SetCaption(text(5501));
    ExpressionE = place<TEdit>(this, 8, 24, 324, 21);
    Label2 = new TLabel(this);
    Label2->SetParent(this);
    Label2->SetBounds(8, 52, 324, 13);
    Label2->SetCaption(text(5502));
    ResultM = place<TMemo>(this, 8, 68, 324, 116);
    ResultM->SetReadOnly(true);
    ResultM->SetScrollBars(ssVertical);

    OkB = place<TButton>(this, 176, 56, 75, 25);
    OkB->SetCaption(text(1));
    OkB->SetModalResult(mrOk);
    OkB->SetDefault(true);
    OkB->SetVisible(false);
    CancelB = place<TButton>(this, 257, 56, 75, 25);
    CancelB->SetCaption(text(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);
    CancelB->SetVisible(false);

    SetActiveControl(ExpressionE);
    ExpressionE->OnKeyDown = [this](TObject* s, std::uint16_t& k, TShiftState sh) {
        ExpressionKeyDown(s, k, sh);
    };
    OnKeyDown = [this](TObject* s, std::uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnShow = [this](TObject* s) { FormShow(s); };
    mirrorForRightToLeft(*this);
}

TpgwEvaluateForm::~TpgwEvaluateForm() {
    OnShow = nullptr;
    OnKeyDown = nullptr;
}

void TpgwEvaluateForm::FormShow(TObject*) {
    ExpressionE->SelectAll();
    ResultM->Clear();
    if (!watchInput_) return;
    OkB->SetVisible(true);
    CancelB->SetVisible(true);
    Label2->SetVisible(false);
    ResultM->SetVisible(false);
    SetClientHeight(OkB->Top() + OkB->Height() + 4);
}

void TpgwEvaluateForm::EvaluateExpression() {
    ResultM->SetText(script_ ? EvaluateToText(*script_, ExpressionE->Text()) : std::string());
    ExpressionE->SelectAll();
}

void TpgwEvaluateForm::ExpressionKeyDown(TObject*, std::uint16_t& key, TShiftState) {
    // In watch-input mode Enter belongs to the default button.
    if (key != VK_RETURN || watchInput_) return;
    key = 0;
    EvaluateExpression();
}

void TpgwEvaluateForm::FormKeyDown(TObject*, std::uint16_t& key, TShiftState) {
    if (key == VK_ESCAPE) {
        key = 0;
        SetModalResult(mrCancel);
        Close();
    } else if (key == VK_F1) {
        key = 0;
        OpenHelp(ClassName());
    }
}

TpgwWatchInputPrompt SetWatchInputPrompt(TpgwWatchInputPrompt prompt) {
    TpgwWatchInputPrompt previous = std::move(watchPrompt());
    watchPrompt() = std::move(prompt);
    return previous;
}

bool AskWatchExpression(TksScript* script, std::string& expression) {
    if (watchPrompt()) return watchPrompt()(script, expression);
    TpgwEvaluateForm form(nullptr, true);
    form.SetScript(script);
    form.ExpressionE->SetText(expression);
    if (form.ShowModal() != mrOk) return false;
    expression = form.ExpressionE->Text();
    return true;
}
