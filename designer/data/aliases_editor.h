#pragma once
// A data set's user name and its field aliases: one row per field with its alias, ticked when
// the report sees the field. Stored as "field=alias" lines, "-field=alias" for unticked ones.

#include <string>

#include "platform/ui/form.h"

class TButton;
class TEdit;
class TImageList;
class TLabel;
class TListView;
class TpgwCustomDBDataSet;

class TpgwAliasesEditorForm : public TForm {
    LUMETRA_CLASS(TpgwAliasesEditorForm, TForm)
public:
    explicit TpgwAliasesEditorForm(TComponent* owner);
    ~TpgwAliasesEditorForm() override;

    TpgwCustomDBDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TpgwCustomDBDataSet* value) { dataSet_ = value; }

    void FormShow();
    void FormHide();
    // Every field of the data set, ticked, under its own name.
    void ResetBClick();
    // As Reset, but the fields the rows name keep their aliases.
    void UpdateBClick();

    int RowCount() const;
    std::string RowAlias(int row) const;
    std::string RowField(int row) const;
    bool RowChecked(int row) const;
    void SetRowChecked(int row, bool value);
    // An empty alias becomes the field name.
    void SetRowAlias(int row, const std::string& alias);
    // Opens the in-place box on the selected row (Enter, F2).
    void BeginEditAlias();
    // Closes the in-place box, taking its text unless cancelled.
    void EndEditAlias(bool accept);

    TEdit* DSAliasE = nullptr;
    TListView* AliasesLV = nullptr;
    TEdit* AliasE = nullptr; // the in-place box
    TLabel* HintL = nullptr;
    TLabel* DSAliasL = nullptr;
    TLabel* FieldAliasesL = nullptr;
    TButton* ResetB = nullptr;
    TButton* UpdateB = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    void addRow(const std::string& field, const std::string& alias, bool checked);
    void fillFields(bool keepAliases);
    void listKeyDown(std::uint16_t& key);
    TpgwCustomDBDataSet* dataSet_ = nullptr;
    TImageList* ticks_ = nullptr;
    int editedRow_ = -1;
    bool shown_ = false;
};
