#pragma once
// A query's parameters in a list: name, data type and the report expression each takes. The
// type box, the value box and the expression button lie over the row being edited.

#include <string>
#include <string_view>

#include "platform/data/field.h"
#include "platform/ui/form.h"

class TButton;
class TComboBox;
class TEdit;
class TListItem;
class TListView;
class TPanel;
class TpgwParams;

// The 38 field-type names the type box offers, in the order of TFieldType.
const char* ParamTypeName(TFieldType type);
// The type of that exact name; false when no type has it.
bool ParamTypeByName(std::string_view name, TFieldType& type);

class TpgwParamsEditorForm : public TForm {
    LUMETRA_CLASS(TpgwParamsEditorForm, TForm)
public:
    explicit TpgwParamsEditorForm(TComponent* owner);
    ~TpgwParamsEditorForm() override;

    TpgwParams* Params() const { return params_; }
    void SetParams(TpgwParams* value) { params_ = value; }

    void FormShow();
    void FormHide();
    // Writes the boxes into the row being left and lays them over row index.
    void SelectRow(int index);
    int EditedRow() const { return row_; }
    void ExpressionBClick();

    TListView* ParamsLV = nullptr;
    TComboBox* TypeCB = nullptr;
    TEdit* ValueE = nullptr;
    TPanel* ExprPanel = nullptr;
    TButton* ExpressionB = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    void commitRow();
    TpgwParams* params_ = nullptr;
    int row_ = -1;
    bool shown_ = false;
    bool selecting_ = false;
};
