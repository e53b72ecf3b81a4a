#include "designer/editors/expr_editors.h"

#include <algorithm>

#include "designer/data_tree.h"
#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/page_dialogs.h"
#include "designer/surface/design_drag.h"
#include "engine/dock_layout.h"
#include "platform/core/ini_file.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/core/variant.h"
#include "platform/ui/containers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree_view.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/small_windows.h"
#include "report/utils.h"
#include "report/variables.h"

using dialog_build::text;

namespace {

struct TreePlace {
    int tab = -1;
    int topItem = 0;
};
// Where each dialog's data tree was left, for the next time in this process.
TreePlace& exprTreePlace() {
    static TreePlace place;
    return place;
}
TreePlace& varTreePlace() {
    static TreePlace place;
    return place;
}

TpgwDataTreeForm* embedDataTree(TForm* owner, TpgwReport* report, TPanel* panel, int hintHeight) {
    auto* tree = new TpgwDataTreeForm(owner);
    tree->SetReport(report);
    tree->MoveControlsTo(panel);
    tree->HintPn->SetHeight(hintHeight);
    tree->ShowCheckBoxes(false);
    tree->RebuildDataTree();
    return tree;
}

// A drop onto the memo is taken only from the data tree and only when its node inserts text.
void acceptTreeDrops(TMemo* memo, TpgwDataTreeForm* tree, std::function<void()> insert) {
    memo->OnDragOver = [tree](TObject*, TObject* source, int, int, TDragState, bool& accept) {
        const bool fromTree = dynamic_cast<TpgwDesignDrag*>(source) || source == tree->DataTree ||
                              source == tree->VariablesTree || source == tree->FunctionsTree ||
                              source == tree->ClassesTree;
        accept = fromTree && !tree->InsertionText().empty();
    };
    memo->OnDragDrop = [insert = std::move(insert)](TObject*, TObject*, int, int) { insert(); };
}

// The tree's text at the caret; false when the node gives none.
bool insertAtCaret(TMemo* memo, const TpgwDataTreeForm* tree) {
    const std::string s = tree->InsertionText();
    if (s.empty()) return false;
    memo->SetSelText(s);
    return true;
}

std::string withoutBlank(const std::string& name) {
    return !name.empty() && name[0] == ' ' ? name.substr(1) : name;
}

bool isCategoryName(const std::string& name) {
    return !name.empty() && name[0] == ' ';
}

} // namespace

void RestoreDialogPlace(TpgwReport* report, TCustomForm& form) {
    if (!report) return;
    std::unique_ptr<TCustomIniFile> ini = report->OpenIniFile();
    if (!ini) return;
    ini->WriteBool(std::string("Form4.") + form.ClassName(), "Visible", true);
    RestoreFormPosition(*ini, form);
}

void SaveDialogPlace(TpgwReport* report, TCustomForm& form) {
    if (!report) return;
    if (std::unique_ptr<TCustomIniFile> ini = report->OpenIniFile()) SaveFormPosition(*ini, form);
}

// ---- expression editor -------------------------------------------------------------------------

TpgwExprEditorForm::TpgwExprEditorForm(TComponent* owner, TpgwReport* report)
    : TForm(owner), report_(report) {
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(400);
    SetClientHeight(360);
    SetKeyPreview(true);
    SetCaption(text(4400));

    auto* bottom = new TPanel(this);
    bottom->SetParent(this);
    bottom->SetAlign(alBottom);
    bottom->SetBevelOuter(bvNone);
    bottom->SetHeight(120);
    ExprL = new TLabel(this);
    ExprL->SetName("ExprL");
    ExprL->SetParent(bottom);
    ExprL->SetBounds(4, 4, 300, 13);
    ExprL->SetCaption(text(4401));
    ExprMemo = new TMemo(this);
    ExprMemo->SetName("ExprMemo");
    ExprMemo->SetParent(bottom);
    ExprMemo->SetBounds(4, 20, 392, 64);
    ExprMemo->SetBorderStyle(bsSingle);
    ExprMemo->SetScrollBars(ssVertical);
    // The bottom part follows the window's width: the memo widens, the buttons keep right.
    ExprMemo->SetAnchors(AnchorBit(akLeft) | AnchorBit(akTop) | AnchorBit(akRight) |
                         AnchorBit(akBottom));
    OkB = new TButton(this);
    OkB->SetName("OkB");
    OkB->SetParent(bottom);
    OkB->SetBounds(240, 90, 75, 25);
    OkB->SetCaption(text(1));
    OkB->SetModalResult(mrOk);
    OkB->SetDefault(true);
    OkB->SetAnchors(AnchorBit(akRight) | AnchorBit(akBottom));
    CancelB = new TButton(this);
    CancelB->SetName("CancelB");
    CancelB->SetParent(bottom);
    CancelB->SetBounds(321, 90, 75, 25);
    CancelB->SetCaption(text(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);
    CancelB->SetAnchors(AnchorBit(akRight) | AnchorBit(akBottom));

    Panel = new TPanel(this);
    Panel->SetName("Panel");
    Panel->SetParent(this);
    Panel->SetAlign(alClient);
    Panel->SetBevelOuter(bvNone);
    DataTree = embedDataTree(this, report, Panel, 60);
    DataTree->OnDblClick = [this](TObject*) { InsertFromTree(); };
    acceptTreeDrops(ExprMemo, DataTree, [this] { InsertFromTree(); });
    SetActiveControl(ExprMemo);

    OnShow = [this](TObject*) { formShow(); };
    OnHide = [this](TObject*) { formHide(); };
    OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) {
        if (key != VK_F1) return;
        key = 0;
        OpenHelp(ClassName());
    };
}

TpgwExprEditorForm::~TpgwExprEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    OnKeyDown = nullptr;
}

void TpgwExprEditorForm::formShow() {
    RestoreDialogPlace(report_, *this);
    DataTree->RestoreTreePlace(exprTreePlace().tab, exprTreePlace().topItem);
}

void TpgwExprEditorForm::formHide() {
    SaveDialogPlace(report_, *this);
    DataTree->SaveTreePlace(exprTreePlace().tab, exprTreePlace().topItem);
}

void TpgwExprEditorForm::Resize() {
    TForm::Resize();
    if (DataTree) DataTree->MoveControlsTo(Panel);
}

void TpgwExprEditorForm::InsertFromTree() {
    if (!insertAtCaret(ExprMemo, DataTree)) return;
    if (ExprMemo->CanFocus()) ExprMemo->SetFocus();
}

bool EditExpression(TComponent* owner, TpgwReport* report, std::string& expression) {
    TpgwExprEditorForm form(owner, report);
    form.ExprMemo->SetText(expression);
    if (form.ShowModal() != mrOk) return false;
    expression = form.ExprMemo->Text();
    return true;
}

// ---- variables editor --------------------------------------------------------------------------

std::vector<std::string> VariableListLines(const TpgwVariables& variables) {
    std::vector<std::string> lines;
    for (int i = 0; i < variables.Count(); ++i) {
        const std::string& name = variables.Items(i)->Name();
        lines.push_back(isCategoryName(name) ? name.substr(1) : " " + name);
    }
    return lines;
}

void ApplyVariableListLines(TpgwVariables& variables, const std::vector<std::string>& lines) {
    TpgwVariables result;
    for (const std::string& line : lines) {
        const std::string bare = Trim(line);
        if (bare.empty()) continue;
        // A leading blank marks a variable in the list and a category in the collection; more
        // blanks would turn a variable into a category.
        const std::string name = line[0] == ' ' ? bare : " " + bare;
        TpgwVariable* item = result.Add();
        item->SetName(name);
        const int old = variables.IndexOf(name);
        if (old >= 0) item->SetValue(variables.Items(old)->Value());
    }
    variables.Assign(&result);
}

namespace {

// The plain-lines dialog, unless a test puts its own in place.
TpgwVarEditorForm::TLinesEditor& listEditor() {
    static TpgwVarEditorForm::TLinesEditor editor = [](std::vector<std::string>& lines) {
        TStringList list;
        for (const std::string& line : lines)
            list.Add(line);
        if (!EditStrings(nullptr, list)) return false;
        lines.clear();
        for (int i = 0; i < list.Count(); ++i)
            lines.push_back(list.Strings(i));
        return true;
    };
    return editor;
}

} // namespace

TpgwVarEditorForm::TLinesEditor TpgwVarEditorForm::SetListEditor(TLinesEditor editor) {
    TLinesEditor previous = std::move(listEditor());
    listEditor() = std::move(editor);
    return previous;
}

TpgwVarEditorForm::TpgwVarEditorForm(TComponent* owner, TpgwReport* report)
    : TForm(owner), report_(report), variables_(std::make_unique<TpgwVariables>()) {
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(640);
    SetClientHeight(420);
    SetKeyPreview(true);
    SetCaption(text(2900));

    ToolBar = dialog_build::topToolBar(this);
    auto button = [this](const char* name, int image, const std::string& hint,
                         void (TpgwVarEditorForm::*click)()) {
        auto* b = new TToolButton(this);
        b->SetName(name);
        b->SetImageIndex(image);
        b->SetHint(hint);
        ToolBar->AddButton(b);
        b->OnClick = [this, click](TObject*) { (this->*click)(); };
        return b;
    };
    NewCategoryB =
        button("NewCategoryB", diCategory, text(2901), &TpgwVarEditorForm::NewCategoryBClick);
    NewVarB = button("NewVarB", diVariable, text(2902), &TpgwVarEditorForm::NewVarBClick);
    EditB = button("EditB", 68, text(2903), &TpgwVarEditorForm::EditBClick);
    DeleteB = button("DeleteB", 51, text(2904), &TpgwVarEditorForm::DeleteBClick);
    EditListB = button("EditListB", 69, text(2905), &TpgwVarEditorForm::EditListBClick);
    LoadB = button("LoadB", 1, text(2906), &TpgwVarEditorForm::LoadBClick);
    SaveB = button("SaveB", diSave, text(2907), &TpgwVarEditorForm::SaveBClick);
    CancelB = button("CancelB", diCancel, text(2), nullptr);
    CancelB->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OkB = button("OkB", diOk, text(1), nullptr);
    OkB->OnClick = [this](TObject*) { OkBClick(); };
    EditListB->SetEnabled(static_cast<bool>(listEditor()));

    Panel = new TPanel(this);
    Panel->SetName("Panel");
    Panel->SetParent(this);
    Panel->SetAlign(alRight);
    Panel->SetBevelOuter(bvNone);
    Panel->SetWidth(400);
    Splitter2 = new TSplitter(this);
    Splitter2->SetName("Splitter2");
    Splitter2->SetParent(this);
    Splitter2->SetAlign(alRight);
    Splitter2->SetLeft(Panel->Left() - 1);
    ExprMemo = new TMemo(this);
    ExprMemo->SetName("ExprMemo");
    ExprMemo->SetParent(this);
    ExprMemo->SetAlign(alBottom);
    ExprMemo->SetHeight(76);
    ExprMemo->SetScrollBars(ssVertical);
    // The splitter touches the value itself, so that dragging it sizes the value and not its
    // caption bar above.
    Splitter1 = new TSplitter(this);
    Splitter1->SetName("Splitter1");
    Splitter1->SetParent(this);
    Splitter1->SetAlign(alBottom);
    // A new splitter is a tall column made for alLeft; across the window it would keep that
    // height and push the caption bar over the tree and the tool bar.
    Splitter1->SetHeight(3);
    ExprPanel = new TPanel(this);
    ExprPanel->SetName("ExprPanel");
    ExprPanel->SetParent(this);
    ExprPanel->SetAlign(alBottom);
    ExprPanel->SetHeight(20);
    ExprPanel->SetAlignment(taLeftJustify);
    ExprPanel->SetCaption(" " + text(2908));
    VarTree = new TTreeView(this);
    VarTree->SetName("VarTree");
    VarTree->SetParent(this);
    VarTree->SetAlign(alClient);
    VarTree->SetImages(&GetMainButtonImages());
    VarTree->SetHideSelection(false);

    DataTree = embedDataTree(this, report, Panel, 64);
    DataTree->OnDblClick = [this](TObject*) { insertAtCaret(ExprMemo, DataTree); };
    acceptTreeDrops(ExprMemo, DataTree, [this] { insertAtCaret(ExprMemo, DataTree); });
    for (TSplitter* s : {Splitter1, Splitter2})
        s->OnMoved = [this](TObject*) { DataTree->MoveControlsTo(Panel); };

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->SetFilter(text(2909));
    OpenDialog1->SetDefaultExt("pgd");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetFilter(text(2910));
    SaveDialog1->SetDefaultExt("pgd");

    ExprMemo->OnChange = [this](TObject*) {
        if (!building_) memoModified_ = true;
    };
    VarTree->OnChange = [this](TObject*, TTreeNode* node) { treeChange(node); };
    VarTree->OnEditing = [](TObject*, TTreeNode* node, bool& allow) {
        allow = node && node->Parent();
    };
    VarTree->OnEdited = [this](TObject*, TTreeNode* node, std::string& s) { treeEdited(node, s); };
    VarTree->OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState shift) {
        treeKeyDown(key, shift);
    };
    OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState shift) {
        formKeyDown(key, shift);
    };
    OnShow = [this](TObject*) { formShow(); };
    OnHide = [this](TObject*) { formHide(); };

    if (report) variables_->Assign(report->Variables());
    BuildTree();
}

TpgwVarEditorForm::~TpgwVarEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    OnKeyDown = nullptr;
    VarTree->OnChange = nullptr;
    VarTree->OnEdited = nullptr;
    VarTree->OnEditing = nullptr;
    ExprMemo->OnChange = nullptr;
}

void TpgwVarEditorForm::formShow() {
    dialog_build::takeDesignerIcon(*this,
                                   report_ ? report_->Designer() : dialog_build::designerOf(this));
    RestoreDialogPlace(report_, *this);
    if (report_) {
        std::unique_ptr<TCustomIniFile> ini = report_->OpenIniFile();
        const std::string section = std::string("Form4.") + ClassName();
        ExprMemo->SetHeight(ini->ReadInteger(section, "Split1Pos", 76));
        Panel->SetWidth(ini->ReadInteger(section, "Split2Pos", 400));
    }
    DataTree->MoveControlsTo(Panel);
    DataTree->RestoreTreePlace(varTreePlace().tab, varTreePlace().topItem);
}

void TpgwVarEditorForm::formHide() {
    SaveDialogPlace(report_, *this);
    if (report_) {
        std::unique_ptr<TCustomIniFile> ini = report_->OpenIniFile();
        const std::string section = std::string("Form4.") + ClassName();
        ini->WriteInteger(section, "Split1Pos", ExprMemo->Height());
        ini->WriteInteger(section, "Split2Pos", Panel->Width());
    }
    DataTree->SaveTreePlace(varTreePlace().tab, varTreePlace().topItem);
}

void TpgwVarEditorForm::Resize() {
    TForm::Resize();
    if (DataTree) DataTree->MoveControlsTo(Panel);
}

bool TpgwVarEditorForm::isCategory(const TTreeNode* node) const {
    return node && node->Parent() &&
           isCategoryName(static_cast<const TpgwVariable*>(node->Data())->Name());
}

bool TpgwVarEditorForm::isVariable(const TTreeNode* node) const {
    return node && node->Parent() && !isCategory(node);
}

std::string TpgwVarEditorForm::itemName(const TTreeNode* node) const {
    return node && node->Data() ? static_cast<const TpgwVariable*>(node->Data())->Name()
                                : std::string();
}

TTreeNode* TpgwVarEditorForm::findNode(const std::string& name) const {
    for (TTreeNode* n = VarTree->Items().GetFirstNode(); n; n = n->GetNext())
        if (n->Data() && itemName(n) == name) return n;
    return nullptr;
}

void TpgwVarEditorForm::BuildTree() {
    building_ = true;
    shownVariable_.clear();
    ExprMemo->Clear();
    memoModified_ = false;
    TTreeNodes& items = VarTree->Items();
    items.BeginUpdate();
    items.Clear();
    TTreeNode* root = items.AddChild(nullptr, "");
    root->SetImageIndex(diCategory);
    root->SetSelectedIndex(diCategory);
    TTreeNode* category = nullptr;
    bool anyCategory = false;
    for (int i = 0; i < variables_->Count(); ++i)
        anyCategory = anyCategory || isCategoryName(variables_->Items(i)->Name());
    for (int i = 0; i < variables_->Count(); ++i) {
        TpgwVariable* v = variables_->Items(i);
        if (isCategoryName(v->Name())) {
            category = items.AddChildObject(root, v->Name().substr(1), v);
            category->SetImageIndex(diCategory);
            category->SetSelectedIndex(diCategory);
        } else if (category || !anyCategory) {
            // Variables before the first category show only when there is no category at all.
            TTreeNode* n = items.AddChildObject(category ? category : root, v->Name(), v);
            n->SetImageIndex(diVariable);
            n->SetSelectedIndex(diVariable);
        }
    }
    root->SetText(GetResources().GetText(root->HasChildren() ? "vaVar" : "vaNoVar"));
    items.EndUpdate();
    VarTree->FullExpand();
    VarTree->SetTopItem(root);
    building_ = false;
}

void TpgwVarEditorForm::commitValue() {
    if (shownVariable_.empty() || !memoModified_) return;
    const int index = variables_->IndexOf(shownVariable_);
    if (index >= 0) variables_->Items(index)->SetValue(Variant(ExprMemo->Text()));
    memoModified_ = false;
}

void TpgwVarEditorForm::treeChange(TTreeNode* node) {
    if (building_) return;
    commitValue();
    building_ = true;
    if (isVariable(node)) {
        shownVariable_ = itemName(node);
        ExprMemo->SetText(VarToStr(static_cast<TpgwVariable*>(node->Data())->Value()));
    } else {
        shownVariable_.clear();
        ExprMemo->Clear();
    }
    memoModified_ = false;
    building_ = false;
}

void TpgwVarEditorForm::finishNameEdit() {
    // Tool buttons take no focus, so a name being typed would stay open across the command
    // and be lost when the tree is rebuilt or the copy handed over.
    if (VarTree->IsEditing()) VarTree->EndEdit(false);
}

void TpgwVarEditorForm::NewCategoryBClick() {
    finishNameEdit();
    std::string name;
    for (int i = 1;; ++i) {
        name = " New Category" + std::to_string(i);
        if (variables_->IndexOf(name) < 0) break;
    }
    TpgwVariable* v = variables_->Add();
    v->SetName(name);
    TTreeNode* root = VarTree->Items().GetFirstNode();
    TTreeNode* n = VarTree->Items().AddChildObject(root, name.substr(1), v);
    n->SetImageIndex(diCategory);
    n->SetSelectedIndex(diCategory);
    root->SetText(GetResources().GetText("vaVar"));
    VarTree->SetSelected(n);
}

void TpgwVarEditorForm::NewVarBClick() {
    finishNameEdit();
    TStringList categories;
    variables_->GetCategoriesList(categories);
    if (categories.Count() == 0) return;
    TTreeNode* node = VarTree->Selected();
    TTreeNode* categoryNode = nullptr;
    if (isCategory(node))
        categoryNode = node;
    else if (isVariable(node) && isCategory(node->Parent()))
        categoryNode = node->Parent();
    const std::string category = categoryNode ? withoutBlank(itemName(categoryNode))
                                              : categories.Strings(categories.Count() - 1);
    std::string name;
    for (int i = 1;; ++i) {
        name = "New Variable" + std::to_string(i);
        if (variables_->IndexOf(name) < 0) break;
    }
    commitValue();
    variables_->AddVariable(category, name, Variant(std::string()));
    BuildTree();
    if (TTreeNode* n = findNode(name)) VarTree->SetSelected(n);
}

void TpgwVarEditorForm::EditBClick() {
    TTreeNode* node = VarTree->Selected();
    if (node && node->Parent()) VarTree->StartEdit(node);
}

void TpgwVarEditorForm::treeEdited(TTreeNode* node, std::string& s) {
    auto* v = static_cast<TpgwVariable*>(node->Data());
    if (!v) return;
    // An empty name is no name; a leading blank would make a variable a category.
    const std::string bare = Trim(s);
    if (bare.empty()) {
        s = node->Text();
        return;
    }
    s = bare;
    const bool category = isCategoryName(v->Name());
    const std::string newName = category ? " " + bare : bare;
    if (AnsiCompareText(newName, v->Name()) != 0 && variables_->IndexOf(newName) >= 0) {
        s = node->Text();
        ShowErrorMessage(GetResources().GetText("vaDupName"));
        return;
    }
    if (shownVariable_ == v->Name()) shownVariable_ = newName;
    v->SetName(newName);
}

void TpgwVarEditorForm::DeleteBClick() {
    finishNameEdit();
    TTreeNode* node = VarTree->Selected();
    if (!node || !node->Parent()) return;
    const std::string name = itemName(node);
    shownVariable_.clear();
    memoModified_ = false;
    if (isCategoryName(name))
        variables_->DeleteCategory(name.substr(1));
    else
        variables_->DeleteVariable(name);
    BuildTree();
}

void TpgwVarEditorForm::EditListBClick() {
    if (!listEditor()) return;
    finishNameEdit();
    VarTree->SetSelected(VarTree->Items().GetFirstNode());
    commitValue();
    std::vector<std::string> lines = VariableListLines(*variables_);
    if (!listEditor()(lines)) return;
    ApplyVariableListLines(*variables_, lines);
    BuildTree();
}

void TpgwVarEditorForm::LoadBClick() {
    if (!OpenDialog1->Execute()) return;
    try {
        variables_->LoadFromFile(OpenDialog1->FileName());
    } catch (const std::exception& e) {
        ShowErrorMessage(e.what());
    }
    BuildTree();
}

void TpgwVarEditorForm::SaveBClick() {
    finishNameEdit();
    VarTree->SetSelected(VarTree->Items().GetFirstNode());
    commitValue();
    if (!SaveDialog1->Execute()) return;
    try {
        variables_->SaveToFile(SaveDialog1->FileName());
    } catch (const std::exception& e) {
        ShowErrorMessage(e.what());
    }
}

void TpgwVarEditorForm::OkBClick() {
    finishNameEdit();
    VarTree->SetSelected(VarTree->Items().GetFirstNode());
    commitValue();
    if (report_) report_->Variables()->Assign(variables_.get());
    SetModalResult(mrOk);
}

void TpgwVarEditorForm::treeKeyDown(std::uint16_t& key, TShiftState) {
    if (VarTree->IsEditing()) return;
    switch (key) {
    case VK_RETURN:
    case VK_F2:
        EditBClick();
        break;
    case VK_DELETE:
        DeleteBClick();
        break;
    case VK_INSERT: {
        TStringList categories;
        variables_->GetCategoriesList(categories);
        if (categories.Count() == 0)
            NewCategoryBClick();
        else
            NewVarBClick();
        break;
    }
    default:
        return;
    }
    key = 0;
}

void TpgwVarEditorForm::formKeyDown(std::uint16_t& key, TShiftState shift) {
    if (VarTree->IsEditing()) return;
    dialog_build::textDialogKey(*this, key, shift, [this] { OkBClick(); });
}

bool EditReportVariables(TComponent* owner, TpgwReport* report) {
    TpgwVarEditorForm form(owner, report);
    return form.ShowModal() == mrOk;
}
