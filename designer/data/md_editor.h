#pragma once
// A table's master field links: a detail field and a master field make a pair; the pairs are
// kept as "detail=master" joined by ";".

#include <string>

#include "platform/ui/form.h"

class TButton;
class TLabel;
class TListBox;
class TpgwCustomTable;

class TpgwMDEditorForm : public TForm {
    LUMETRA_CLASS(TpgwMDEditorForm, TForm)
public:
    explicit TpgwMDEditorForm(TComponent* owner);
    ~TpgwMDEditorForm() override;

    TpgwCustomTable* Table() const { return table_; }
    void SetTable(TpgwCustomTable* value) { table_ = value; }
    // The links being edited.
    const std::string& Links() const { return links_; }

    void FormShow();
    void FormHide();
    // Lists the fields and the links again; fields already linked leave their lists.
    void RefreshLists();
    void AddBClick();
    void ClearBClick();
    void FieldClick();

    TListBox* DetailLB = nullptr;
    TListBox* MasterLB = nullptr;
    TListBox* LinkedLB = nullptr;
    TLabel* DetailL = nullptr;
    TLabel* MasterL = nullptr;
    TLabel* LinkedL = nullptr;
    TButton* AddB = nullptr;
    TButton* ClearB = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    TpgwCustomTable* table_ = nullptr;
    std::string links_;
    bool shown_ = false;
};
