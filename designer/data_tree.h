#pragma once
// The designer's data tree: what a report expression can refer to, in four tabs (datasets with
// their fields, variables with the system variables, script functions, script classes). Items
// are dragged onto the design surface or into the code editor, or taken by double-click.

#include <memory>
#include <string>

#include "platform/ui/form.h"

class TCheckBox;
class TLabel;
class TPanel;
class TSplitter;
class TTabControl;
class TTreeNode;
class TTreeView;
class TWinControl;
class TksXMLDocument;
class TpgwCustomDesigner;
class TpgwDesignDrag;
class TpgwReport;

// The collapsed dataset names of the last data tree a designer closed, each followed by a
// comma; the next designer's tree opens its datasets as the user left them.
std::string& CollapsedDataSetList();

// What a function declaration inserts: "Copy(s: String; Index, Count: Integer): String" gives
// "Copy(,,)", "Date: TDateTime" gives "Date".
std::string FunctionInsertionText(const std::string& declaration);

class TpgwDataTreeForm : public TForm {
    LUMETRA_CLASS(TpgwDataTreeForm, TForm)
public:
    enum Tab : int { tabData, tabVariables, tabFunctions, tabClasses };

    explicit TpgwDataTreeForm(TComponent* owner);
    ~TpgwDataTreeForm() override;

    TpgwReport* Report() const { return report_; }
    void SetReport(TpgwReport* report) { report_ = report; }

    // The Data and Variables tabs afresh from the report.
    void RebuildDataTree();
    // The text the selected node of the current tab inserts; empty when it inserts nothing.
    std::string InsertionText() const;
    bool OnDataTab() const { return CurrentTab() == tabData; }
    int CurrentTab() const;
    // An index outside the tabs is ignored.
    void OpenTab(int index);
    // Where a dialog embedding the tree left it, to come back to the same place.
    void SaveTreePlace(int& tab, int& topItem) const;
    void RestoreTreePlace(int tab, int topItem);
    // Moves the tab control with the four panels into another window's panel.
    void MoveControlsTo(TWinControl* panel);
    // Selects the dataset node of the designer's only selected object, when it is a dataset.
    void SelectDataSetNode();
    void SetTreeColor(TColor color);
    // The "Insert field", "Insert caption" and sort boxes under the data tab.
    void ShowCheckBoxes(bool show);
    // The dataset nodes not expanded, each name followed by a comma.
    std::string CollapsedDataSets() const;

    // A double-click on any tree or on the no-data text.
    TNotifyEvent OnDblClick;

    TTabControl* TabControl = nullptr;
    TPanel* DataPn = nullptr;
    TPanel* VariablesPn = nullptr;
    TPanel* FunctionsPn = nullptr;
    TPanel* ClassesPn = nullptr;
    TTreeView* DataTree = nullptr;
    TTreeView* VariablesTree = nullptr;
    TTreeView* FunctionsTree = nullptr;
    TTreeView* ClassesTree = nullptr;
    TPanel* CBPanel = nullptr;
    TCheckBox* InsFieldCB = nullptr;
    TCheckBox* InsCaptionCB = nullptr;
    TCheckBox* SortCB = nullptr;
    TPanel* NoDataPn = nullptr;
    TLabel* NoDataL = nullptr;
    TSplitter* FunctionsSplitter = nullptr;
    TPanel* HintPn = nullptr;
    TLabel* FunctionNameL = nullptr;
    TLabel* FunctionDescL = nullptr;

protected:
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TTreeView* NewTree(TPanel* panel);
    TPanel* NewTab(int captionId);
    void ArrangeControls();
    void BuildDataTab();
    void BuildVariablesTab();
    void BuildFunctionsTab();
    void BuildClassesTab();
    void ClassesTreeExpanding(TTreeNode* node, bool& allow);
    void FunctionsTreeChange(TTreeNode* node);
    void StartDrag(TTreeView* tree, TDragObject*& dragObject);
    void FireDblClick(TObject* sender);

    TpgwReport* report_ = nullptr;
    std::unique_ptr<TksXMLDocument> contents_;
    std::unique_ptr<TpgwDesignDrag> drag_;
    bool ownedByDesigner_;
    bool firstTime_ = true;
    bool updating_ = false;
};
