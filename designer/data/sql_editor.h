#pragma once
// The SQL text of a query, with the query builder and the parameter editor at hand. The query
// builder and the parameter editor change the query while the dialog is open; Cancel puts
// back the SQL, the parameters and the builder's model the query had when the dialog opened.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/string_list.h"
#include "platform/ui/form.h"

class TpgwCustomQuery;
class TpgwParams;
class TpgwSyntaxMemo;
class TToolBar;
class TToolButton;
class TwynDialog;
class TwynEngine;

class TpgwSQLEditorForm : public TForm {
    LUMETRA_CLASS(TpgwSQLEditorForm, TForm)
public:
    explicit TpgwSQLEditorForm(TComponent* owner);
    ~TpgwSQLEditorForm() override;

    TpgwCustomQuery* Query() const { return query_; }
    void SetQuery(TpgwCustomQuery* value) { query_ = value; }

    void FormShow();
    void FormHide();
    void QBBClick();
    void ParamsBClick();

    TToolBar* ToolBar = nullptr;
    TToolButton* QBB = nullptr;
    TToolButton* ParamsB = nullptr;
    TToolButton* CancelB = nullptr;
    TToolButton* OkB = nullptr;
    TpgwSyntaxMemo* SQLMemo = nullptr;

private:
    void editorKeyDown(std::uint16_t& key, TShiftState shift);
    TpgwCustomQuery* query_ = nullptr;
    bool shown_ = false;
    TStringList savedSQL_;
    std::unique_ptr<TpgwParams> savedParams_;
    std::string savedSchema_;
    std::unique_ptr<TwynEngine> engine_;
};

// Runs the query builder the SQL editor opens; true when the user confirmed. Tests put a
// stand-in in place; an empty one brings the builder's own window back. Returns the one it
// replaces.
using TpgwQueryBuilderRunner = std::function<bool(TwynDialog& dialog)>;
TpgwQueryBuilderRunner SetQueryBuilderRunner(TpgwQueryBuilderRunner runner);
