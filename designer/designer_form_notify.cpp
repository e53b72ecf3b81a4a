// The designer window's change notification and selection propagation, and undo and redo over
// whole-report snapshots (whole-page ones in the preview designer).

#include <algorithm>

#include "designer/data_tree.h"
#include "designer/designer_form.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/object_inspector_model.h"
#include "designer/editors/syntax_memo.h"
#include "designer/report_tree.h"
#include "designer/surface/designer_controls.h"
#include "designer/surface/report_workspace.h"
#include "designer/undo_buffer.h"
#include "platform/ui/actions.h"
#include "platform/ui/containers.h"
#include "report/dmp_class.h"
#include "report/page.h"
#include "report/report.h"

namespace {

// Holds the selection lock for a scope (nested holds count).
class TSelectionLock {
public:
    explicit TSelectionLock(int& lock) : lock_(lock) { ++lock_; }
    ~TSelectionLock() { --lock_; }
    TSelectionLock(const TSelectionLock&) = delete;
    TSelectionLock& operator=(const TSelectionLock&) = delete;

private:
    int& lock_;
};

std::vector<TObject*> asObjects(const TpgwObjectList& list) {
    return {list.begin(), list.end()};
}

} // namespace

TpgwComponent* TpgwDesignerForm::snapshotRoot() const {
    return PreviewPageMode() ? Page() : Report();
}

// The surface lines the bands up with the page as it paints. A record must hold them so, or an
// undo brings back widths the page was never shown with.
void TpgwDesignerForm::alignReportPages() {
    TpgwComponent* root = snapshotRoot();
    if (auto* page = dynamic_cast<TpgwReportPage*>(root)) page->AlignChildren();
    if (auto* report = dynamic_cast<TpgwReport*>(root))
        for (int i = 0; i < report->PageListCount(); ++i)
            if (auto* page = dynamic_cast<TpgwReportPage*>(report->PageAt(i)))
                page->AlignChildren();
}

void TpgwDesignerForm::syncBaseLists() {
    Objects() = asObjects(pageObjects_);
    SelectedObjects() = asObjects(selection_);
}

void TpgwDesignerForm::takeBaseSelection() {
    selection_.clear();
    for (TObject* object : SelectedObjects())
        if (auto* component = dynamic_cast<TpgwComponent*>(object)) selection_.push_back(component);
}

void TpgwDesignerForm::TakeBaseLists() {
    pageObjects_.clear();
    for (TObject* object : Objects())
        if (auto* component = dynamic_cast<TpgwComponent*>(object))
            pageObjects_.push_back(component);
    takeBaseSelection();
}

void TpgwDesignerForm::SetSelection(const TpgwObjectList& objects) {
    selection_ = objects;
    SelectedObjects() = asObjects(selection_);
}

// ---- notification ------------------------------------------------------------------------------

void TpgwDesignerForm::NoteChange(TObject* source) {
    notificationSource_ = source;
    NotifyChanged(true);
}

void TpgwDesignerForm::NotifyChanged(bool modified) {
    TObject* source = notificationSource_;
    // The surface's lists are current (a delete has already dropped the freed objects from
    // them); the base lists the tool windows read follow them.
    if (source == Workspace) syncBaseLists();
    TpgwCustomDesigner::NotifyChanged(modified);
    TpgwReport* report = Report();
    if (report && CodeWindow) {
        report->SetScriptText(CodeWindow->Lines());
        // The editor's text is in the record now (or was replaced with the report's): leaving
        // the code page must not record it again, nor mark a report just opened as changed.
        CodeWindow->SetModified(false);
    }
    if (undoBuffer_ && snapshotRoot() && !holdingSnapshots_) {
        alignReportPages();
        // A paste taken back before it was put down is no step to undo, nor does it end what
        // can be redone.
        if (source == Workspace && Workspace && Workspace->TakingBack()) {
            if (undoBuffer_->PushChange(snapshotRoot())) undoBuffer_->DropRedo();
        } else {
            undoBuffer_->PushSnapshot(snapshotRoot());
            undoBuffer_->DropRedo();
        }
    }
    SaveCmd->SetEnabled(modified);
    if (source != this) SyncCommandStates();
    if (source == Inspector && Inspector && !selection_.empty() && selection_.front() == Page() &&
        Page()) {
        // A renamed page shows its new name in its tab.
        TSelectionLock lock(selectionLock_);
        RebuildPageTabs();
    }
    if (source != Workspace && Workspace) {
        Workspace->RefreshView();
        Workspace->StackBands(true);
    }
    if (source != Inspector && Inspector) {
        // A delete on the surface frees objects the inspector may still show; it then gets the
        // lists as they are now instead of reading the freed ones.
        const auto stale = [this](TObject* o) {
            return std::find(selection_.begin(), selection_.end(), o) == selection_.end() &&
                   std::find(pageObjects_.begin(), pageObjects_.end(), o) == pageObjects_.end();
        };
        const std::vector<TObject*>& shown = Inspector->Model().Selection();
        if (std::any_of(shown.begin(), shown.end(), stale)) {
            Inspector->SetObjectList(asObjects(pageObjects_));
            Inspector->SetSelection(asObjects(selection_));
        } else {
            Inspector->RefreshProperties();
        }
    }
    if (ReportTree) ReportTree->RebuildReportTree();
    notificationSource_ = nullptr;
}

void TpgwDesignerForm::PropagateSelection(TObject* source) {
    if (selectionLock_) return;
    // The surface and this window write the surface's lists, the inspector its own
    // selection, the report tree the designer's base list.
    if (source == Inspector && Inspector) {
        selection_.clear();
        for (TObject* object : Inspector->Model().Selection())
            if (auto* component = dynamic_cast<TpgwComponent*>(object))
                selection_.push_back(component);
        SelectedObjects() = asObjects(selection_);
    } else if (source == Workspace || source == this) {
        SelectedObjects() = asObjects(selection_);
    } else {
        takeBaseSelection();
    }
    if (source == ReportTree && ReportTree) {
        if (ShowPageOfTreeSelection(*this)) takeBaseSelection();
        ReportTree->SelectCurrentObject();
    } else if (ReportTree) {
        ReportTree->SelectCurrentObject();
    }
    if (source != Workspace && Workspace) Workspace->RefreshView();
    if (source != Inspector && Inspector) {
        Inspector->SetObjectList(asObjects(pageObjects_));
        Inspector->SetSelection(asObjects(selection_));
    }
    if (DataTree) DataTree->SelectDataSetNode();
    SyncCommandStates();
}

// ---- undo and redo -----------------------------------------------------------------------------

void TpgwDesignerForm::rememberScroll(int& h, int& v) const {
    h = ScrollBox->HorzScrollBar()->Position();
    v = ScrollBox->VertScrollBar()->Position();
}

void TpgwDesignerForm::restoreScroll(int h, int v) {
    ScrollBox->HorzScrollBar()->SetPosition(h);
    ScrollBox->VertScrollBar()->SetPosition(v);
}

namespace {

// A fresh page of the kind being edited in the preview designer, without owner.
TpgwReportPage* newPageLike(TpgwComponent* page) {
    if (dynamic_cast<TpgwDMPPage*>(page)) return new TpgwDMPPage(nullptr);
    return new TpgwReportPage(nullptr);
}

int pageIndexOf(TpgwReport* report, TpgwComponent* page) {
    for (int i = 0; report && i < report->PageListCount(); ++i)
        if (report->PageAt(i) == page) return i;
    return 0;
}

} // namespace

void TpgwDesignerForm::UndoCmdExecute(TObject*) {
    // A floating paste and text typed in place become the change undo takes back.
    if (Workspace) Workspace->FinishFloat();
    TpgwReport* report = Report();
    if (!report || !undoBuffer_) return;
    if (!Page()) {
        if (CodeWindow) CodeWindow->Undo();
        return;
    }
    if (undoBuffer_->UndoDepth() < 2) return;
    ResetSelection();
    if (CodeWindow) report->SetScriptText(CodeWindow->Lines());
    int h = 0, v = 0;
    rememberScroll(h, v);
    int index = 0;
    if (PreviewPageMode()) {
        // The snapshot is read into a fresh page and the page being edited takes its state:
        // the caller of the preview designer holds that page object and reads it afterwards.
        TpgwComponent* page = Page();
        std::unique_ptr<TpgwReportPage> fresh(newPageLike(page));
        undoBuffer_->PushRedoSnapshot(page);
        undoBuffer_->RestoreUndo(fresh.get());
        page->CopyFrom(fresh.get());
        index = pageIndexOf(report, page);
    } else {
        index = pageIndexOf(report, Page());
        undoBuffer_->PushRedoSnapshot(report);
        TpgwCustomDesigner::ShowPage(nullptr);
        undoBuffer_->RestoreUndo(report);
        if (CodeWindow) CodeWindow->SetLines(report->ScriptText());
        // The record may hold another script language than the one shown.
        showScriptLanguage();
        // A page the undo took away cannot be shown: the one before it is, not the data page.
        index = std::min(index, report->PageListCount() - 1);
    }
    RebuildPageTabs(index);
    restoreScroll(h, v);
    if (!Modified()) SaveCmd->SetEnabled(true);
}

void TpgwDesignerForm::RedoCmdExecute(TObject*) {
    // Put down, a paste is a change like any other: there is then nothing left to redo.
    if (Workspace) Workspace->FinishFloat();
    TpgwReport* report = Report();
    if (!report || !undoBuffer_ || undoBuffer_->RedoDepth() == 0) return;
    ResetSelection();
    int h = 0, v = 0;
    rememberScroll(h, v);
    int index = 0;
    if (PreviewPageMode()) {
        TpgwComponent* page = Page();
        std::unique_ptr<TpgwReportPage> fresh(newPageLike(page));
        undoBuffer_->RestoreRedo(fresh.get());
        page->CopyFrom(fresh.get());
        undoBuffer_->PushSnapshot(page);
        index = pageIndexOf(report, page);
    } else {
        index = pageIndexOf(report, Page());
        TpgwCustomDesigner::ShowPage(nullptr);
        // The buffer sets the report's reloading flag while it reads.
        undoBuffer_->RestoreRedo(report);
        undoBuffer_->PushSnapshot(report);
        if (CodeWindow) CodeWindow->SetLines(report->ScriptText());
        showScriptLanguage();
    }
    RebuildPageTabs(index);
    restoreScroll(h, v);
}
