#include "designer/report_tree.h"

#include <algorithm>

#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "platform/ui/drag_drop.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/component.h"
#include "report/dialog_page.h"
#include "report/page.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/resources.h"

namespace {

constexpr int kCaptionId = 2200;

TpgwComponent* AsComponent(TObject* object) {
    return dynamic_cast<TpgwComponent*>(object);
}

} // namespace

TpgwReportTreeForm::TpgwReportTreeForm(TComponent* owner) : TForm(owner) {
    designer_ = dynamic_cast<TpgwCustomDesigner*>(owner);
    if (designer_) report_ = designer_->Report();
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    SetDragKind(dkDock);
    SetBounds(0, 0, 200, 300);

    tree_ = new TTreeView(this);
    tree_->SetParent(this);
    tree_->SetAlign(alClient);
    tree_->SetReadOnly(true);
    tree_->SetShowRoot(false);
    tree_->SetHideSelection(false);
    tree_->SetIndent(19);
    tree_->SetBorderStyle(bsNone);
    // The object pictures, drawn on first need (never at start-up).
    tree_->SetImages(&GetDesignerObjectImages());
    tree_->OnChange = [this](TObject* sender, TTreeNode* node) { TreeChange(sender, node); };
    tree_->OnKeyDown = [this](TObject* sender, std::uint16_t& key, TShiftState shift) {
        TreeKeyDown(sender, key, shift);
    };
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnShow = [this](TObject* sender) { FormShow(sender); };
    DoCreate();
}

TpgwReportTreeForm::~TpgwReportTreeForm() {
    // The tree goes with the form's controls; its last selection change must not reach us.
    if (tree_) tree_->OnChange = nullptr;
}

void TpgwReportTreeForm::FormCreate(TObject*) {
    SetCaption(GetResources().GetTextById(kCaptionId));
    dialog_build::mirrorForRightToLeft(*this);
}

void TpgwReportTreeForm::FormShow(TObject*) {
    RebuildReportTree();
}

int TpgwReportTreeForm::ImageIndexOf(const TpgwComponent* object) {
    if (dynamic_cast<const TpgwCustomReport*>(object)) return rtiReport;
    if (dynamic_cast<const TpgwReportPage*>(object)) return rtiReportPage;
    if (dynamic_cast<const TpgwDialogPage*>(object)) return rtiDialogPage;
    if (dynamic_cast<const TpgwDataPage*>(object)) return rtiDataPage;
    if (dynamic_cast<const TpgwBand*>(object)) return rtiBand;
    const TClassInfo* cls = &object->ClassType();
    const TpgwObjectCollection& registry = GetRegisteredObjects();
    for (int i = 0; i < registry.Count(); ++i)
        if (registry.Items(i).ObjectClass == cls) return registry.Items(i).ImageIndex;
    return -1;
}

void TpgwReportTreeForm::AddObject(TTreeNode* parent, TpgwComponent* object) {
    const bool isReport = dynamic_cast<TpgwCustomReport*>(object) != nullptr;
    TTreeNode* node =
        tree_->Items().AddChildObject(parent, isReport ? "Report" : object->Name(), object);
    const int image = ImageIndexOf(object);
    node->SetImageIndex(image);
    node->SetSelectedIndex(image);
    objects_.push_back(object);
    nodes_.push_back(node);
    // A data page holds the report's data components; anything else on it is not the report's.
    const bool dataPage = dynamic_cast<TpgwDataPage*>(object) != nullptr;
    for (TpgwComponent* child : object->Objects())
        if (!dataPage || dynamic_cast<TpgwDialogComponent*>(child)) AddObject(node, child);
}

void TpgwReportTreeForm::RebuildReportTree() {
    TTreeNodes& items = tree_->Items();
    items.BeginUpdate();
    try {
        items.Clear();
        objects_.clear();
        nodes_.clear();
        if (report_) AddObject(nullptr, report_);
        tree_->FullExpand();
        SelectCurrentObject();
    } catch (...) {
        items.EndUpdate();
        throw;
    }
    items.EndUpdate();
}

TTreeNode* TpgwReportTreeForm::NodeOf(const TpgwComponent* object) const {
    const auto it = std::find(objects_.begin(), objects_.end(), object);
    return it == objects_.end() ? nullptr : nodes_[static_cast<std::size_t>(it - objects_.begin())];
}

void TpgwReportTreeForm::SelectCurrentObject() {
    if (!designer_ || designer_->SelectedObjects().empty()) return;
    TpgwComponent* first = AsComponent(designer_->SelectedObjects().front());
    TTreeNode* node = first ? NodeOf(first) : nullptr;
    if (!node) return;
    selecting_ = true;
    try {
        tree_->SetSelected(node);
        tree_->SetTopItem(node);
    } catch (...) {
        selecting_ = false;
        throw;
    }
    selecting_ = false;
}

void TpgwReportTreeForm::SetReportTreeColor(TColor color) {
    tree_->SetColor(color);
    RebuildReportTree();
}

void TpgwReportTreeForm::TreeChange(TObject*, TTreeNode* node) {
    if (selecting_ || !designer_ || !node) return;
    auto* object = static_cast<TpgwComponent*>(node->Data());
    if (!object) return;
    std::vector<TObject*>& selection = designer_->SelectedObjects();
    selection.clear();
    selection.push_back(object);
    if (OnSelectionChanged) OnSelectionChanged(this);
}

void TpgwReportTreeForm::TreeKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift) {
    // Delete belongs to the design surface, which the designer's key handling reaches.
    if (key == VK_DELETE && designer_ && designer_->OnKeyDown)
        designer_->OnKeyDown(sender, key, shift);
}

bool ShowPageOfTreeSelection(TpgwCustomDesigner& designer) {
    std::vector<TObject*>& selection = designer.SelectedObjects();
    if (selection.empty() || !designer.Page()) return false;
    TpgwComponent* first = AsComponent(selection.front());
    if (!first || first == designer.Report()) return false;
    TpgwComponent* page = first->Page();
    if (!page || page == designer.Page()) return false;
    designer.ShowPage(page);
    // Showing a page selects the page; the picked object takes its place.
    selection.clear();
    selection.push_back(first);
    return true;
}
