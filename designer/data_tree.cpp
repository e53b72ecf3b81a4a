#include "designer/data_tree.h"

#include <algorithm>

#include "designer/designer_resources.h"
#include "designer/surface/design_drag.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tree_view.h"
#include "report/abstract_bases.h"
#include "report/data_set.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "report/variables.h"
#include "script/script.h"
#include "script/tools.h"
#include "script/xml_document.h"

namespace {

enum : int {
    imgDataRoot = 53,
    imgDataSet = 72,
    imgField = 54,
    imgCategory = 66,
    imgVariable = 80,
    imgFunction = 52,
    imgClass = 78,
    imgProperty = 73,
    imgEvent = 79,
    imgMember = 74,
};

const char* const kSystemVariables[] = {"Date",        "Time", "Page",  "Page#",    "TotalPages",
                                        "TotalPages#", "Line", "Line#", "CopyName#"};

std::string Res(std::string_view key) {
    return GetResources().GetText(key);
}
std::string ResId(int id) {
    return GetResources().GetTextById(id);
}

TTreeNode* AddNode(TTreeView* tree, TTreeNode* parent, const std::string& text, int image,
                   void* data = nullptr) {
    TTreeNode* node = tree->Items().AddChildObject(parent, text, data);
    node->SetImageIndex(image);
    node->SetSelectedIndex(image);
    return node;
}

// Nodes with children stand out: datasets, categories, roots.
void BoldParents(TTreeView* tree) {
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
        n->SetBold(n->HasChildren());
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           AnsiCompareText(text.substr(0, prefix.size()), std::string(prefix)) == 0;
}

} // namespace

std::string& CollapsedDataSetList() {
    static std::string list;
    return list;
}

std::string FunctionInsertionText(const std::string& text) {
    int n = static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return c == ',' || c == ';'; }));
    const std::size_t open = text.find('(');
    if (open != std::string::npos) ++n;
    if (n > 0) {
        if (open == std::string::npos) return {};
        return text.substr(0, open + 1) + std::string(static_cast<std::size_t>(n - 1), ',') + ")";
    }
    const std::size_t colon = text.find(':');
    return colon == std::string::npos ? std::string() : text.substr(0, colon);
}

TpgwDataTreeForm::TpgwDataTreeForm(TComponent* owner)
    : TForm(owner), contents_(std::make_unique<TksXMLDocument>()),
      // Known now: a designer destroying its windows is no longer one by then.
      ownedByDesigner_(dynamic_cast<TpgwCustomDesigner*>(owner) != nullptr) {
    SetCaption(ResId(2100));
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    SetDragKind(dkDock);
    SetBounds(0, 0, 143, 400);

    TabControl = new TTabControl(this);
    TabControl->SetParent(this);
    DataPn = NewTab(2101);
    VariablesPn = NewTab(2102);
    FunctionsPn = NewTab(2103);
    ClassesPn = NewTab(2106);
    TabControl->OnChange = [this](TObject*) { OpenTab(TabControl->TabIndex()); };

    CBPanel = new TPanel(this);
    CBPanel->SetParent(DataPn);
    CBPanel->SetAlign(alBottom);
    CBPanel->SetBevelOuter(bvNone);
    CBPanel->SetHeight(60);
    CBPanel->SetVisible(false);
    const auto newBox = [this](int id, int top) {
        auto* box = new TCheckBox(this);
        box->SetParent(CBPanel);
        box->SetBounds(4, top, CBPanel->Width() - 8, 17);
        box->SetCaption(ResId(id));
        return box;
    };
    InsFieldCB = newBox(2104, 2);
    InsCaptionCB = newBox(2105, 21);
    SortCB = newBox(6004, 40);
    InsFieldCB->SetChecked(true);
    SortCB->OnClick = [this](TObject*) { BuildDataTab(); };

    DataTree = NewTree(DataPn);
    VariablesTree = NewTree(VariablesPn);

    NoDataPn = new TPanel(this);
    NoDataPn->SetParent(DataPn);
    NoDataPn->SetBevelOuter(bvNone);
    NoDataPn->SetVisible(false);
    NoDataL = new TLabel(this);
    NoDataL->SetParent(NoDataPn);
    NoDataL->SetAlign(alClient);
    NoDataL->SetWordWrap(true);
    NoDataL->OnDblClick = [this](TObject* sender) { FireDblClick(sender); };

    HintPn = new TPanel(this);
    HintPn->SetParent(FunctionsPn);
    HintPn->SetAlign(alBottom);
    HintPn->SetHeight(60);
    HintPn->SetBevelOuter(bvLowered);
    HintPn->SetColor(clInfoBk);
    FunctionNameL = new TLabel(this);
    FunctionNameL->SetParent(HintPn);
    FunctionNameL->SetAlign(alTop);
    FunctionNameL->SetWordWrap(true);
    FunctionNameL->Font()->SetStyle(TFontStyles{fsBold});
    FunctionDescL = new TLabel(this);
    FunctionDescL->SetParent(HintPn);
    FunctionDescL->SetAlign(alClient);
    FunctionDescL->SetWordWrap(true);
    FunctionsSplitter = new TSplitter(this);
    FunctionsSplitter->SetParent(FunctionsPn);
    FunctionsSplitter->SetAlign(alBottom);
    FunctionsTree = NewTree(FunctionsPn);
    FunctionsTree->OnChange = [this](TObject*, TTreeNode* node) { FunctionsTreeChange(node); };

    ClassesTree = NewTree(ClassesPn);
    ClassesTree->OnExpanding = [this](TObject*, TTreeNode* node, bool& allow) {
        ClassesTreeExpanding(node, allow);
    };

    OpenTab(tabData);
}

TpgwDataTreeForm::~TpgwDataTreeForm() {
    if (ownedByDesigner_) CollapsedDataSetList() = CollapsedDataSets();
    // The trees go with the form; nothing may answer their last events.
    for (TTreeView* tree : {DataTree, VariablesTree, FunctionsTree, ClassesTree}) {
        if (!tree) continue;
        tree->OnChange = nullptr;
        tree->OnExpanding = nullptr;
    }
}

void TpgwDataTreeForm::Notification(TComponent* component, TOperation operation) {
    TForm::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    // A dialog that borrowed the trees (MoveControlsTo) may free them with its own panel.
    for (TTreeView** tree : {&DataTree, &VariablesTree, &FunctionsTree, &ClassesTree})
        if (*tree == component) *tree = nullptr;
}

TPanel* TpgwDataTreeForm::NewTab(int captionId) {
    auto* panel = new TPanel(this);
    panel->SetParent(this);
    panel->SetBevelOuter(bvNone);
    TabControl->Tabs().AddObject(ResId(captionId), panel);
    return panel;
}

TTreeView* TpgwDataTreeForm::NewTree(TPanel* panel) {
    auto* tree = new TTreeView(this);
    tree->SetParent(panel);
    tree->SetAlign(alClient);
    tree->SetReadOnly(true);
    tree->SetShowRoot(false);
    tree->SetIndent(19);
    tree->SetDragMode(dmAutomatic);
    tree->SetImages(&GetMainButtonImages());
    tree->OnStartDrag = [this, tree](TObject*, TDragObject*& dragObject) {
        StartDrag(tree, dragObject);
    };
    tree->OnDblClick = [this](TObject* sender) { FireDblClick(sender); };
    return tree;
}

void TpgwDataTreeForm::FireDblClick(TObject* sender) {
    if (OnDblClick) OnDblClick(sender);
}

void TpgwDataTreeForm::Resize() {
    TForm::Resize();
    ArrangeControls();
}

void TpgwDataTreeForm::ArrangeControls() {
    if (!NoDataPn) return;
    // The panels tuck 2 pixels under the tab strip so its lower edge merges with them.
    TWinControl* host = TabControl->Parent();
    const int width = host->ClientWidth();
    const int tabHeight = Screen().PixelsPerInch() > 96 ? 26 : 22;
    TabControl->SetBounds(0, 0, width, tabHeight);
    for (TPanel* panel : {DataPn, VariablesPn, FunctionsPn, ClassesPn})
        panel->SetBounds(0, tabHeight - 2, width,
                         std::max(0, host->ClientHeight() - tabHeight + 2));
    NoDataPn->SetBounds(10, 20, std::max(0, DataPn->Width() - 20), 140);
    for (TCheckBox* box : {InsFieldCB, InsCaptionCB, SortCB})
        box->SetWidth(std::max(0, CBPanel->Width() - 8));
    // The wrapped name takes the height the new width needs.
    FunctionNameL->SetWidth(HintPn->ClientWidth());
    FunctionNameL->SetAutoSize(false);
    FunctionNameL->SetAutoSize(true);
}

int TpgwDataTreeForm::CurrentTab() const {
    return TabControl->TabIndex();
}

void TpgwDataTreeForm::OpenTab(int index) {
    if (index < 0 || index >= TabControl->Tabs().Count()) return;
    if (TabControl->TabIndex() != index) TabControl->SetTabIndex(index);
    TPanel* panels[] = {DataPn, VariablesPn, FunctionsPn, ClassesPn};
    for (int i = 0; i < 4; ++i)
        panels[i]->SetVisible(i == index);
    if (index < tabFunctions) return;
    if (contents_->Root()->Count() == 0 && report_ && report_->Script()) {
        TksScript* script = report_->Script();
        script->AddHostModules();
        BuildContentsTree(*script, *contents_->Root(), false);
    }
    if (index == tabFunctions && FunctionsTree->Items().Count() == 0) BuildFunctionsTab();
    if (index == tabClasses && ClassesTree->Items().Count() == 0) BuildClassesTab();
}

void TpgwDataTreeForm::RebuildDataTree() {
    BuildDataTab();
    BuildVariablesTab();
    firstTime_ = false;
}

std::string TpgwDataTreeForm::CollapsedDataSets() const {
    std::string list;
    TTreeNode* root = DataTree ? DataTree->Items().GetFirstNode() : nullptr;
    if (!root) return list;
    for (TTreeNode* n = root->GetFirstChild(); n; n = n->GetNextSibling())
        if (!n->Expanded()) list += n->Text() + ",";
    return list;
}

void TpgwDataTreeForm::BuildDataTab() {
    // Sorting only orders: names equal but for case (or equal outright) all stay listed.
    TStringList dataSets;
    dataSets.SetDuplicates(dupAccept);
    dataSets.SetSorted(SortCB->Checked());
    if (report_)
        for (int i = 0; i < report_->DataSets()->Count(); ++i)
            if (TpgwDataSet* ds = report_->DataSets()->Items(i)->DataSet())
                dataSets.AddObject(ds->UserName(), ds);

    const std::string collapsed = firstTime_ ? CollapsedDataSetList() : CollapsedDataSets();
    TTreeNodes& items = DataTree->Items();
    items.BeginUpdate();
    items.Clear();
    if (dataSets.Count() == 0) {
        NoDataL->SetCaption(Res("dtNoData") + ".\r\n\r\n" + Res("dtNoData1"));
        NoDataPn->SetVisible(true);
        NoDataPn->BringToFront();
        items.EndUpdate();
        return;
    }
    NoDataPn->SetVisible(false);
    TTreeNode* root = AddNode(DataTree, nullptr, Res("dtData"), imgDataRoot);
    for (int i = 0; i < dataSets.Count(); ++i) {
        auto* ds = static_cast<TpgwDataSet*>(dataSets.Objects(i));
        TTreeNode* node = AddNode(DataTree, root, dataSets.Strings(i), imgDataSet, ds);
        TStringList fields;
        fields.SetDuplicates(dupAccept);
        fields.SetSorted(SortCB->Checked());
        try {
            ds->GetFieldList(fields);
        } catch (...) {
            // A dataset that cannot list its fields (no connection, a bad query) is still
            // offered, without fields.
            fields.Clear();
        }
        for (int f = 0; f < fields.Count(); ++f)
            AddNode(DataTree, node, fields.Strings(f), imgField, ds);
    }
    BoldParents(DataTree);
    root->Expand(false);
    for (TTreeNode* n = root->GetFirstChild(); n; n = n->GetNextSibling())
        if (collapsed.find(n->Text() + ",") == std::string::npos) n->Expand(false);
    items.EndUpdate();
}

void TpgwDataTreeForm::BuildVariablesTab() {
    TTreeNodes& items = VariablesTree->Items();
    items.BeginUpdate();
    items.Clear();
    TTreeNode* root = AddNode(VariablesTree, nullptr, Res("dtVar"), imgCategory);
    if (report_) {
        TpgwVariables* variables = report_->Variables();
        TStringList categories;
        variables->GetCategoriesList(categories);
        const auto addVariables = [&](const std::string& category, TTreeNode* parent) {
            TStringList names;
            variables->GetVariablesList(category, names);
            for (int v = 0; v < names.Count(); ++v)
                AddNode(VariablesTree, parent, names.Strings(v), imgVariable);
        };
        if (categories.Count() == 0) addVariables(std::string(), root);
        for (int c = 0; c < categories.Count(); ++c)
            addVariables(categories.Strings(c),
                         AddNode(VariablesTree, root, categories.Strings(c), imgCategory));
    }
    TTreeNode* system = AddNode(VariablesTree, nullptr, Res("dtSysVar"), imgCategory);
    for (const char* name : kSystemVariables)
        AddNode(VariablesTree, system, name, imgVariable);
    BoldParents(VariablesTree);
    VariablesTree->FullExpand();
    VariablesTree->SetTopItem(root);
    items.EndUpdate();
}

void TpgwDataTreeForm::BuildFunctionsTab() {
    updating_ = true;
    TTreeNodes& items = FunctionsTree->Items();
    items.BeginUpdate();
    items.Clear();
    TTreeNode* root = AddNode(FunctionsTree, nullptr, Res("dtFunc"), imgCategory);
    TksXMLItem* functions = contents_->Root()->FindItem("Functions");
    for (int c = 0; c < functions->Count(); ++c) {
        TksXMLItem* category = functions->Items(c);
        const std::string key = category->Prop("text");
        if (AnsiCompareText(key, "hidden") == 0) continue;
        TTreeNode* node = AddNode(FunctionsTree, root, Res(key), imgCategory);
        for (int f = 0; f < category->Count(); ++f) {
            TksXMLItem* fn = category->Items(f);
            const std::string text = fn->Prop("text");
            if (AnsiCompareText(text, "hidden") == 0) continue;
            const std::size_t blank = text.find(' ');
            AddNode(FunctionsTree, node, blank == std::string::npos ? text : text.substr(blank + 1),
                    imgFunction, fn);
        }
    }
    BoldParents(FunctionsTree);
    FunctionsTree->FullExpand();
    items.EndUpdate();
    updating_ = false;
}

void TpgwDataTreeForm::BuildClassesTab() {
    updating_ = true;
    TTreeNodes& items = ClassesTree->Items();
    items.BeginUpdate();
    items.Clear();
    TTreeNode* root = AddNode(ClassesTree, nullptr, ResId(2106), imgCategory);
    root->SetBold(true);
    TksXMLItem* classes = contents_->Root()->FindItem("Classes");
    for (int i = 0; i < classes->Count(); ++i) {
        TksXMLItem* cls = classes->Items(i);
        TTreeNode* node = AddNode(ClassesTree, root, cls->Prop("text"), imgClass, cls);
        AddNode(ClassesTree, node, "more...", imgMember);
    }
    root->Expand(false);
    items.EndUpdate();
    updating_ = false;
}

void TpgwDataTreeForm::ClassesTreeExpanding(TTreeNode* node, bool&) {
    if (updating_ || node->Level() != 1 || !node->Data()) return;
    updating_ = true;
    auto* cls = static_cast<TksXMLItem*>(node->Data());
    node->SetData(nullptr);
    while (node->HasChildren())
        ClassesTree->Items().Delete(node->GetFirstChild());
    for (int m = 0; m < cls->Count(); ++m) {
        const std::string text = cls->Items(m)->Prop("text");
        const int image = StartsWithNoCase(text, "property") ? imgProperty
                          : StartsWithNoCase(text, "event")  ? imgEvent
                                                             : imgMember;
        AddNode(ClassesTree, node, text, image);
    }
    updating_ = false;
}

void TpgwDataTreeForm::FunctionsTreeChange(TTreeNode* node) {
    if (updating_) return;
    auto* fn = node && !node->HasChildren() ? static_cast<TksXMLItem*>(node->Data()) : nullptr;
    FunctionNameL->SetCaption(fn ? fn->Prop("text") : std::string());
    FunctionDescL->SetCaption(fn ? Res(fn->Prop("description")) : std::string());
}

std::string TpgwDataTreeForm::InsertionText() const {
    switch (CurrentTab()) {
    case tabData: {
        const TTreeNode* node = DataTree->Selected();
        // Field nodes only: a dataset listed without fields is a leaf too.
        if (!node || node->HasChildren() || node->Level() != 2 || !node->Data()) return {};
        const auto* ds = static_cast<const TpgwDataSet*>(node->Data());
        return "<" + ds->UserName() + ".\"" + node->Text() + "\">";
    }
    case tabVariables: {
        const TTreeNode* node = VariablesTree->Selected();
        if (!node || node->HasChildren() || node->Level() == 0) return {};
        return "<" + node->Text() + ">";
    }
    case tabFunctions: {
        const TTreeNode* node = FunctionsTree->Selected();
        if (!node || node->HasChildren() || !node->Data()) return {};
        return FunctionInsertionText(node->Text());
    }
    default:
        return {};
    }
}

void TpgwDataTreeForm::StartDrag(TTreeView*, TDragObject*& dragObject) {
    const std::string text = InsertionText();
    const int tab = CurrentTab();
    if (text.empty() || tab > tabFunctions) return;
    drag_ = std::make_unique<TpgwDesignDrag>(TpgwDesignDrag::FromDataTree(
        text, static_cast<TpgwDataTreeTab>(tab), InsFieldCB->Checked(), InsCaptionCB->Checked()));
    dragObject = drag_.get();
}

void TpgwDataTreeForm::SaveTreePlace(int& tab, int& topItem) const {
    tab = CurrentTab();
    const TTreeView* trees[] = {DataTree, VariablesTree, FunctionsTree, ClassesTree};
    const TTreeNode* top = tab >= 0 && tab < 4 ? trees[tab]->TopItem() : nullptr;
    topItem = top ? top->AbsoluteIndex() : 0;
}

void TpgwDataTreeForm::RestoreTreePlace(int tab, int topItem) {
    OpenTab(tab);
    if (tab < 0 || tab >= 4) return;
    TTreeView* trees[] = {DataTree, VariablesTree, FunctionsTree, ClassesTree};
    TTreeView* tree = trees[tab];
    if (topItem >= 0 && topItem < tree->Items().Count())
        tree->SetTopItem(tree->Items().Item(topItem));
}

void TpgwDataTreeForm::MoveControlsTo(TWinControl* panel) {
    TabControl->SetParent(panel);
    for (TPanel* p : {DataPn, VariablesPn, FunctionsPn, ClassesPn})
        p->SetParent(panel);
    ArrangeControls();
}

void TpgwDataTreeForm::SelectDataSetNode() {
    if (!OnDataTab()) return;
    DataTree->SetSelected(nullptr);
    auto* designer = dynamic_cast<TpgwCustomDesigner*>(Owner());
    if (!designer || designer->SelectedObjects().size() != 1) return;
    auto* ds = dynamic_cast<TpgwDataSet*>(designer->SelectedObjects().front());
    if (!ds) return;
    for (TTreeNode* n = DataTree->Items().GetFirstNode(); n; n = n->GetNext())
        if (n->Data() == ds) {
            DataTree->SetSelected(n);
            return;
        }
}

void TpgwDataTreeForm::SetTreeColor(TColor color) {
    for (TTreeView* tree : {DataTree, VariablesTree, FunctionsTree, ClassesTree})
        tree->SetColor(color);
}

void TpgwDataTreeForm::ShowCheckBoxes(bool show) {
    CBPanel->SetVisible(show);
}
