#pragma once
// The two dialogs that embed the data tree to pick names into an expression: the expression
// editor behind the designer's expression dialog, and the variables editor over a working copy
// of the report's variables (categories, variables and their values, variables files).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"

class TButton;
class TLabel;
class TMemo;
class TOpenDialog;
class TPanel;
class TSaveDialog;
class TSplitter;
class TToolBar;
class TToolButton;
class TTreeNode;
class TTreeView;
class TpgwDataTreeForm;
class TpgwReport;
class TpgwVariables;

// Where a dialog keeps its window: "Visible" and the position in "Form4." + its class name of
// the report's settings store (nothing without a report).
void RestoreDialogPlace(TpgwReport* report, TCustomForm& form);
void SaveDialogPlace(TpgwReport* report, TCustomForm& form);

class TpgwExprEditorForm : public TForm {
    LUMETRA_CLASS(TpgwExprEditorForm, TForm)
public:
    TpgwExprEditorForm(TComponent* owner, TpgwReport* report);
    ~TpgwExprEditorForm() override;

    TpgwReport* Report() const { return report_; }
    // The data tree's insertion text for its selected node at the caret of ExprMemo; nothing
    // when the node inserts nothing.
    void InsertFromTree();

    TPanel* Panel = nullptr;
    TLabel* ExprL = nullptr;
    TMemo* ExprMemo = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;
    TpgwDataTreeForm* DataTree = nullptr;

protected:
    void Resize() override;

private:
    void formShow();
    void formHide();
    TpgwReport* report_;
};

// The expression editor over expression; false (expression untouched) when cancelled.
bool EditExpression(TComponent* owner, TpgwReport* report, std::string& expression);

// The list edit of the variables editor: one line per item, categories by name, variables
// indented by one blank.
std::vector<std::string> VariableListLines(const TpgwVariables& variables);
// The lines back into variables: every non-blank line an item, in order; a name that was
// there keeps its value, a new one has none.
void ApplyVariableListLines(TpgwVariables& variables, const std::vector<std::string>& lines);

class TpgwVarEditorForm : public TForm {
    LUMETRA_CLASS(TpgwVarEditorForm, TForm)
public:
    TpgwVarEditorForm(TComponent* owner, TpgwReport* report);
    ~TpgwVarEditorForm() override;

    TpgwReport* Report() const { return report_; }
    TpgwVariables& Variables() const { return *variables_; }
    // The tree afresh from the working copy, fully expanded, the root shown.
    void BuildTree();

    void NewCategoryBClick();
    void NewVarBClick();
    void EditBClick();
    void DeleteBClick();
    void EditListBClick();
    void LoadBClick();
    void SaveBClick();
    // Commits a pending value and puts the working copy into the report's variables.
    void OkBClick();

    // Edits the list lines in place; false when cancelled. Without it the list edit is off.
    using TLinesEditor = std::function<bool(std::vector<std::string>& lines)>;
    static TLinesEditor SetListEditor(TLinesEditor editor);

    TToolBar* ToolBar = nullptr;
    TToolButton *NewCategoryB = nullptr, *NewVarB = nullptr, *EditB = nullptr, *DeleteB = nullptr,
                *EditListB = nullptr, *LoadB = nullptr, *SaveB = nullptr, *CancelB = nullptr,
                *OkB = nullptr;
    TTreeView* VarTree = nullptr;
    TPanel* ExprPanel = nullptr;
    TMemo* ExprMemo = nullptr;
    TSplitter* Splitter1 = nullptr;
    TSplitter* Splitter2 = nullptr;
    TPanel* Panel = nullptr;
    TpgwDataTreeForm* DataTree = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

protected:
    void Resize() override;

private:
    void formShow();
    void formHide();
    void treeChange(TTreeNode* node);
    void commitValue();
    void finishNameEdit();
    void treeKeyDown(std::uint16_t& key, TShiftState shift);
    void formKeyDown(std::uint16_t& key, TShiftState shift);
    void treeEdited(TTreeNode* node, std::string& text);
    bool isCategory(const TTreeNode* node) const;
    bool isVariable(const TTreeNode* node) const;
    std::string itemName(const TTreeNode* node) const;
    TTreeNode* findNode(const std::string& itemName) const;

    TpgwReport* report_;
    std::unique_ptr<TpgwVariables> variables_;
    // The variable whose value ExprMemo shows (its item name), empty for none.
    std::string shownVariable_;
    bool memoModified_ = false;
    bool building_ = false;
};

// Runs the variables editor on report; true when OK replaced its variables.
bool EditReportVariables(TComponent* owner, TpgwReport* report);
