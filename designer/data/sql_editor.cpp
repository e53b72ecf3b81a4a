#include "designer/data/sql_editor.h"

#include <utility>

#include "data/custom_db.h"
#include "data/query_builder.h"
#include "designer/data/db_dialogs.h"
#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/expr_editors.h"
#include "designer/editors/syntax_memo.h"
#include "platform/ui/tool_bar.h"
#include "report/report.h"

using namespace dialog_build;

namespace {

TpgwQueryBuilderRunner& installedRunner() {
    static TpgwQueryBuilderRunner runner;
    return runner;
}

TpgwReport* reportOf(TpgwCustomQuery* query) {
    return query ? dynamic_cast<TpgwReport*>(query->Report()) : nullptr;
}

void setQueryText(TpgwCustomQuery& query, const std::string& text) {
    TStringList lines;
    lines.SetText(text);
    query.SetSQL(&lines);
}

} // namespace

TpgwQueryBuilderRunner SetQueryBuilderRunner(TpgwQueryBuilderRunner runner) {
    return std::exchange(installedRunner(), std::move(runner));
}

TpgwSQLEditorForm::TpgwSQLEditorForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(450);
    SetClientHeight(300);
    SetCaption(text(4900));

    ToolBar = topToolBar(this);
    auto button = [this](const char* name, int image, const std::string& hint) {
        auto* b = new TToolButton(this);
        b->SetName(name);
        b->SetImageIndex(image);
        b->SetHint(hint);
        ToolBar->AddButton(b);
        return b;
    };
    QBB = button("QBB", 35, text(4901));
    QBB->SetVisible(true);
    ParamsB = button("ParamsB", 68, text(5714));
    CancelB = button("CancelB", diCancel, text(2));
    OkB = button("OkB", diOk, text(1));
    QBB->OnClick = [this](TObject*) { QBBClick(); };
    ParamsB->OnClick = [this](TObject*) { ParamsBClick(); };
    CancelB->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OkB->OnClick = [this](TObject*) { SetModalResult(mrOk); };

    SQLMemo = new TpgwSyntaxMemo(this);
    SQLMemo->SetName("SQLMemo");
    SQLMemo->SetParent(this);
    SQLMemo->SetAlign(alClient);
    SQLMemo->SetSyntax("SQL");
    SQLMemo->SetGutterWidth(20);
    SQLMemo->SetBorderStyle(bsSingle);
    SQLMemo->SetColor(clWindow);

    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState shift) {
        editorKeyDown(key, shift);
    };
    dialog_build::mirrorForRightToLeft(*this);
    OnShow = [this](TObject*) { FormShow(); };
    OnHide = [this](TObject*) { FormHide(); };
}

TpgwSQLEditorForm::~TpgwSQLEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    OnKeyDown = nullptr;
}

void TpgwSQLEditorForm::editorKeyDown(std::uint16_t& key, TShiftState shift) {
    textDialogKey(*this, key, shift);
}

void TpgwSQLEditorForm::FormShow() {
    if (shown_ || !query_) return;
    shown_ = true;
    savedSQL_.Clear();
    if (TStringList* sql = query_->GetSQL()) savedSQL_.Assign(*sql);
    savedParams_ = std::make_unique<TpgwParams>();
    savedParams_->Assign(query_->Params());
    savedSchema_ = query_->SQLSchema();
    engine_.reset(query_->CreateQueryBuilderEngine());
    SQLMemo->SetText(savedSQL_.Text());
    RestoreDialogPlace(reportOf(query_), *this);
    SetActiveControl(SQLMemo);
}

void TpgwSQLEditorForm::FormHide() {
    if (!shown_) return;
    shown_ = false;
    if (ModalResult() == mrOk) {
        setQueryText(*query_, SQLMemo->Text());
    } else {
        // The builder and the parameter editor wrote into the query while the dialog was open.
        query_->SetSQL(&savedSQL_);
        query_->Params()->Assign(savedParams_.get());
        query_->SetSQLSchema(savedSchema_);
    }
    SaveDialogPlace(reportOf(query_), *this);
    engine_.reset();
}

void TpgwSQLEditorForm::QBBClick() {
    if (!query_) return;
    TwynDialog dialog(this);
    dialog.SetEngine(engine_.get());
    dialog.SetSchemaInsideSQL(false);
    dialog.SetSQL(SQLMemo->Text());
    dialog.SetSQLSchema(query_->SQLSchema());
    const bool confirmed = installedRunner() ? installedRunner()(dialog) : dialog.Execute();
    if (!confirmed) return;
    SQLMemo->SetText(dialog.SQL());
    query_->SetSQLSchema(dialog.SQLSchema());
}

void TpgwSQLEditorForm::ParamsBClick() {
    if (!query_) return;
    setQueryText(*query_, SQLMemo->Text());
    TpgwParams* params = query_->Params();
    if (params->Count() == 0) return;
    if (EditQueryParams(*params, Owner())) query_->UpdateParams();
}

bool EditQuerySQL(TpgwCustomQuery& query, TComponent* owner) {
    TpgwSQLEditorForm dialog(owner);
    dialog.SetQuery(&query);
    return dialog.ShowModal() == mrOk;
}
