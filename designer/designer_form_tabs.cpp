// The designer window's page tabs and the current page: building the tabs, showing a page of
// each kind (a dialog page in its own window), reordering pages by dragging their tabs and the
// scroll position kept per tab.

#include <string>

#include "designer/data_tree.h"
#include "designer/designer_form.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/syntax_memo.h"
#include "designer/report_tree.h"
#include "designer/surface/designer_controls.h"
#include "designer/surface/report_workspace.h"
#include "platform/core/numbers.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/menus.h"
#include "report/band.h"
#include "report/dialog_page.h"
#include "report/dmp_class.h"
#include "report/page.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/small_windows.h"

namespace {

// Scroll positions are kept for these tab indexes only.
bool keepsScroll(int tab) {
    return tab >= 1 && tab <= 254;
}

int toInt(const std::string& s) {
    try {
        return s.empty() ? 0 : std::stoi(s);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

std::vector<std::string> TpgwDesignerForm::TabTexts() const {
    std::vector<std::string> texts;
    if (!PageTabs) return texts;
    for (int i = 0; i < PageTabs->Tabs().Count(); ++i)
        texts.push_back(PageTabs->Tabs().Strings(i));
    return texts;
}

int TpgwDesignerForm::TabIndex() const {
    return PageTabs ? PageTabs->TabIndex() : -1;
}

void TpgwDesignerForm::RebuildPageTabs() {
    TpgwReport* report = Report();
    int index = -1;
    if (report && Page())
        for (int i = 0; i < report->PageListCount(); ++i)
            if (report->PageAt(i) == Page()) index = i;
    RebuildPageTabs(index);
}

void TpgwDesignerForm::fillPageTabs() {
    TpgwReport* report = Report();
    if (!report || !PageTabs) return;
    TStrings& tabs = PageTabs->Tabs();
    tabs.BeginUpdate();
    tabs.Clear();
    tabs.Add(GetResources().GetText("dsCode"));
    const int count = report->PageListCount();
    for (int i = 0; i < count; ++i) {
        TpgwComponent* page = report->PageAt(i);
        auto* reportPage = dynamic_cast<TpgwReportPage*>(page);
        std::string caption;
        if (reportPage && reportPage->Subreport())
            caption = reportPage->Subreport()->Name();
        else if (dynamic_cast<TpgwDataPage*>(page))
            caption = GetResources().GetText("dsData");
        else if (!page->Name().empty())
            caption = page->Name();
        else
            caption = GetResources().GetText("dsPage") + std::to_string(i + 1);
        tabs.Add(caption);
        page->SetDesigning(true);
    }
    tabs.EndUpdate();
}

void TpgwDesignerForm::RebuildPageTabs(int index) {
    TpgwReport* report = Report();
    if (!report || !PageTabs) return;
    AttachDialogForm(false);
    fillPageTabs();
    const int count = report->PageListCount();

    if (index == -1) {
        ShowPage(nullptr);
    } else if (index == -2) {
        for (int i = 0; i < count; ++i)
            if (!dynamic_cast<TpgwDataPage*>(report->PageAt(i))) {
                ShowPage(report->PageAt(i));
                break;
            }
    } else if (index >= 0 && index < count) {
        ShowPage(report->PageAt(index));
    } else if (count > 0) {
        ShowPage(report->PageAt(0));
    }
}

void TpgwDesignerForm::ShowPage(TpgwComponent* page) {
    TpgwReport* report = Report();
    TpgwCustomDesigner::ShowPage(page);
    int tab = 0;
    if (page && report)
        for (int i = 0; i < report->PageListCount(); ++i)
            if (report->PageAt(i) == page) tab = i + 1;
    if (PageTabs) PageTabs->SetTabIndex(tab);

    AttachDialogForm(false);
    ScrollBoxPanel->SetVisible(page != nullptr);
    CodePanel->SetVisible(page == nullptr);
    UpdateObjectButtons();
    SyncCommandStates();

    // The surface lets go of the page it showed: setting it up for the new one re-stacks
    // whatever its lists hold, and the old page must not be stacked by the new page's grid.
    pageObjects_.clear();
    selection_.clear();
    syncBaseLists();
    if (Workspace) Workspace->SetPage(nullptr);
    if (!page) {
        if (CodeWindow && CodeWindow->CanFocus()) CodeWindow->SetFocus();
        return;
    }
    if (auto* dialog = dynamic_cast<TpgwDialogPage*>(page)) {
        SetUnits(2);
        dialogForm_ = dialog->Form();
        if (Workspace && dialogForm_) {
            Workspace->SetParent(dialogForm_);
            Workspace->SetAlign(alClient);
            Workspace->GridStepX = Workspace->GridStepY = gridSizeDialog_;
            Workspace->SetGridKind(gtDialog);
            Workspace->SetColor(dialog->Color());
            Workspace->SetScale(1);
            Workspace->SetPageSize(0, 0, TRect{});
            AttachDialogForm(true);
            dialogForm_->Show();
        }
    } else if (dynamic_cast<TpgwReportPage*>(page) || dynamic_cast<TpgwDataPage*>(page)) {
        const bool dataPage = dynamic_cast<TpgwDataPage*>(page) != nullptr;
        if (Workspace) {
            Workspace->SetAlign(alNone);
            Workspace->SetParent(ScrollBox);
            Workspace->SetColor(workspaceColor_);
            Workspace->SetScale(dataPage ? 1 : scale_);
        }
        if (!dataPage) {
            SetUnits(dynamic_cast<TpgwDMPPage*>(page) ? 3 : savedUnits_);
        } else {
            SetUnits(2);
            if (Workspace) {
                Workspace->GridStepX = Workspace->GridStepY = gridSizeDialog_;
                Workspace->SetGridKind(gtNone);
            }
        }
        UpdatePageSize();
        if (Visible() && ScrollBox->CanFocus()) ScrollBox->SetFocus();
    } else if (report) {
        report->Errors().Add("Page object is not page");
    }
    FillPageObjects();
    RestoreTabScroll();
}

void TpgwDesignerForm::FillPageObjects() {
    TpgwComponent* page = Page();
    pageObjects_.clear();
    if (page) {
        page->AllObjects(pageObjects_);
        pageObjects_.push_back(Report());
        pageObjects_.push_back(page);
    }
    selection_.clear();
    if (page) selection_.push_back(page);
    syncBaseLists();
    if (Workspace) {
        Workspace->SetPage(page);
        Workspace->Resume();
        Workspace->StackBands(true);
    }
    if (Inspector) Inspector->UnlockUpdates();
    RefreshDataTree();
    if (ReportTree) ReportTree->RebuildReportTree();
    PropagateSelection(this);
}

// ---- the designed dialog window ----------------------------------------------------------------

void TpgwDesignerForm::AttachDialogForm(bool attach) {
    if (!dialogForm_) return;
    if (attach) {
        dialogForm_->SetWindowOwner(this);
        dialogForm_->SetBorderStyle(bsSizeable);
        dialogForm_->OnBoundsChanged = [this](TObject*) { dialogBoundsChanged(); };
        dialogForm_->SetKeyPreview(true);
        dialogForm_->OnKeyDown = [this](TObject* s, std::uint16_t& key, TShiftState shift) {
            dialogKeyDown(s, key, shift);
        };
        dialogForm_->OnKeyUp = [this](TObject*, std::uint16_t& key, TShiftState shift) {
            // The surface's own handler: its dispatch would preview the key in this window
            // again, without end. Taken here, the key is not handled a second time.
            if (Workspace) Workspace->KeyUp(key, shift);
            key = 0;
        };
        return;
    }
    if (Workspace && Workspace->Parent() == dialogForm_) {
        Workspace->SetAlign(alNone);
        Workspace->SetParent(ScrollBox);
    }
    dialogForm_->SetWindowOwner(nullptr);
    dialogForm_->Hide();
    dialogForm_->OnBoundsChanged = nullptr;
    dialogForm_->OnKeyDown = nullptr;
    dialogForm_->OnKeyUp = nullptr;
    dialogForm_->OnKeyPress = nullptr;
    dialogForm_ = nullptr;
}

void TpgwDesignerForm::dialogBoundsChanged() {
    auto* page = dynamic_cast<TpgwDialogPage*>(Page());
    if (!page || !dialogForm_ || copyingDialogBounds_) return;
    // The page's setters move the window too; that echo is not a second change.
    copyingDialogBounds_ = true;
    const int left = dialogForm_->Left(), top = dialogForm_->Top();
    const int width = dialogForm_->Width(), height = dialogForm_->Height();
    page->SetLeft(left);
    page->SetTop(top);
    page->SetWidth(width);
    page->SetHeight(height);
    copyingDialogBounds_ = false;
    NotifyChanged(true);
}

void TpgwDesignerForm::dialogKeyDown(TObject*, std::uint16_t& key, TShiftState shift) {
    constexpr TShiftState kMods = ShiftBit(ssShift) | ShiftBit(ssCtrl) | ShiftBit(ssAlt);
    if ((shift & kMods) == ShiftBit(ssCtrl)) {
        // The dialog window has no menu: the designer's commands answer here.
        TAction* action = nullptr;
        switch (key) {
        case 'Z':
            action = UndoCmd;
            break;
        case 'Y':
            action = RedoCmd;
            break;
        case 'S':
            action = SaveCmd;
            break;
        default:
            action = dialogEditAction(key);
            break;
        }
        if (action) {
            if (action->Enabled()) action->Execute();
            key = 0;
            return;
        }
    }
    if (Workspace) Workspace->KeyDown(key, shift);
    key = 0;
}

// ---- tab events --------------------------------------------------------------------------------

void TpgwDesignerForm::TabChanging(TObject*, bool& allowChange) {
    if (PreviewPageMode() || scriptRunning_) {
        allowChange = false;
        return;
    }
    if (TabIndex() == 0 && CodeWindow && CodeWindow->Modified()) {
        NotifyChanged(true);
        CodeWindow->SetModified(false);
    }
    SaveTabScroll();
}

void TpgwDesignerForm::TabChange(TObject*) {
    if (Workspace) Workspace->FinishFloat();
    TpgwReport* report = Report();
    const int tab = TabIndex();
    if (!report || tab < 0) return;
    if (tab == 0) {
        if (Allowed(drDontEditReportScript))
            ShowPage(nullptr);
        else
            PageTabs->SetTabIndex(1);
    } else if (tab == 1) {
        if (Allowed(drDontEditInternalDatasets))
            ShowPage(report->PageAt(0));
        else
            PageTabs->SetTabIndex(2);
    } else if (tab - 1 < report->PageListCount()) {
        ShowPage(report->PageAt(tab - 1));
    }
}

void TpgwDesignerForm::showTab(int tab) {
    if (!PageTabs || tab == TabIndex()) return;
    PageTabs->TabClicked(tab);
}

void TpgwDesignerForm::TabMouseDown(TObject*, TMouseButton button, TShiftState, int x, int y) {
    if (button == mbRight) {
        const TPoint p = PageTabs->ClientToScreen({x, y});
        TabPopup->Popup(p.X, p.Y);
        return;
    }
    tabDragArmed_ = true;
}

void TpgwDesignerForm::TabMouseMove(TObject*, TShiftState, int, int) {
    if (!tabDragArmed_) return;
    tabDragArmed_ = false;
    PageTabs->BeginDrag(false);
}

void TpgwDesignerForm::TabMouseUp(TObject*, TMouseButton button, TShiftState, int x, int y) {
    tabDragArmed_ = false;
    if (button == mbRight) {
        const TPoint p = PageTabs->ClientToScreen({x, y});
        TabPopup->Popup(p.X, p.Y);
    }
}

void TpgwDesignerForm::TabDragOver(TObject*, TObject* source, int, int, TDragState, bool& accept) {
    accept = dynamic_cast<TTabControl*>(source) != nullptr;
}

void TpgwDesignerForm::TabDragDrop(TObject*, TObject* source, int x, int y) {
    TpgwReport* report = Report();
    if (!report || !dynamic_cast<TTabControl*>(source)) return;
    const int target = PageTabs->IndexOfTabAt(x, y);
    const int current = TabIndex();
    // The code tab and the data page's tab stay where they are.
    if (current < 2 || target < 2 || target == current) return;
    if (current - 1 >= report->PageListCount() || target - 1 >= report->PageListCount()) return;
    PageTabs->Tabs().Move(current, target);
    report->MovePage(current - 1, target - 1);
    PageTabs->SetTabIndex(target);
    NotifyChanged(true);
}

// ---- scroll positions per tab ------------------------------------------------------------------

void TpgwDesignerForm::SaveTabScroll() {
    const int tab = TabIndex();
    if (!keepsScroll(tab)) return;
    tabScroll_[static_cast<std::size_t>(tab)] =
        std::to_string(ScrollBox->HorzScrollBar()->Position()) + ":" +
        std::to_string(ScrollBox->VertScrollBar()->Position());
}

void TpgwDesignerForm::RestoreTabScroll() {
    const int tab = TabIndex();
    if (!keepsScroll(tab)) return;
    const std::string& stored = tabScroll_[static_cast<std::size_t>(tab)];
    const std::size_t colon = stored.find(':');
    const int h = toInt(stored.substr(0, colon));
    const int v = colon == std::string::npos ? 0 : toInt(stored.substr(colon + 1));
    ScrollBox->HorzScrollBar()->SetPosition(h);
    ScrollBox->VertScrollBar()->SetPosition(v);
}
