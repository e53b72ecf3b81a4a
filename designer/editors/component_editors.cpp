#include "designer/editors/component_editors.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "designer/designer_component.h"
#include "designer/designer_form.h"
#include "designer/editors/code_host.h"
#include "designer/editors/code_templates.h"
#include "designer/editors/page_dialogs.h"
#include "designer/editors/picture_editor.h"
#include "designer/editors/text_editors.h"
#include "engine/picture_cache.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/dialog_control.h"
#include "report/dmp_class.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/view.h"

namespace {

bool IsProtected(const TpgwComponent& c) {
    return (c.Restrictions() & (1u << rfDontModify)) != 0;
}

// The selected objects of class T that may be changed.
template <class T> std::vector<T*> Modifiable(TpgwCustomDesigner* designer) {
    std::vector<T*> result;
    if (!designer) return result;
    for (TObject* o : designer->SelectedObjects())
        if (auto* t = dynamic_cast<T*>(o); t && !IsProtected(*t)) result.push_back(t);
    return result;
}

void AddItem(TpgwComponentEditor& editor, const char* key, int tag, bool checked) {
    editor.AddMenuItem(GetResources().GetText(key), tag, checked);
}

void AddSeparator(TpgwComponentEditor& editor) {
    editor.AddMenuItem("-", -1, false);
}

bool KindIn(int kind, std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

} // namespace

// ---- views -------------------------------------------------------------------------------------

void TpgwViewEditor::GetMenuItems() {
    auto* view = dynamic_cast<TpgwView*>(Component());
    const TpgwShiftMode shift = view ? view->ShiftMode() : smDontShift;
    AddItem(*this, "mvShift", 50, shift == smAlways);
    AddItem(*this, "mvShiftOver", 51, shift == smWhenOverlapped);
    AddItem(*this, "mvVisible", 52, view && view->Visible());
    AddItem(*this, "mvPrintable", 53, view && view->Printable());
}

bool TpgwViewEditor::Execute(int tag, bool checked) {
    if (tag < 50 || tag > 53) return false;
    bool changed = false;
    for (TpgwView* view : Modifiable<TpgwView>(Designer())) {
        switch (tag) {
        case 50:
            view->SetShiftMode(checked ? smAlways : smDontShift);
            break;
        case 51:
            view->SetShiftMode(checked ? smWhenOverlapped : smDontShift);
            break;
        case 52:
            view->SetVisible(checked);
            break;
        case 53:
            view->SetPrintable(checked);
            break;
        }
        changed = true;
    }
    return changed;
}

void TpgwCustomMemoEditor::GetMenuItems() {
    auto* memo = dynamic_cast<TpgwCustomMemoView*>(Component());
    auto on = [memo](bool (TpgwCustomMemoView::*get)() const) { return memo && (memo->*get)(); };
    AddItem(*this, "mvFormat", 1, false);
    AddItem(*this, "mvClear", 2, false);
    AddSeparator(*this);
    AddItem(*this, "mvAutoWidth", 3, on(&TpgwCustomMemoView::AutoWidth));
    AddItem(*this, "mvWWrap", 4, on(&TpgwCustomMemoView::WordWrap));
    AddItem(*this, "mvSuppress", 5, on(&TpgwCustomMemoView::SuppressRepeated));
    AddItem(*this, "mvHideZ", 6, on(&TpgwCustomMemoView::HideZeros));
    AddItem(*this, "mvExpr", 7, on(&TpgwCustomMemoView::AllowExpressions));
    // Dot-matrix printers print plain characters: no markup.
    if (!dynamic_cast<TpgwDMPMemoView*>(Component()))
        AddItem(*this, "mvHTML", 8, on(&TpgwCustomMemoView::AllowHTMLTags));
    AddSeparator(*this);
    const TpgwStretchMode stretch = memo ? memo->StretchMode() : smDontStretch;
    AddItem(*this, "mvStretch", 40, stretch == smActualHeight);
    AddItem(*this, "mvStretchToMax", 41, stretch == smMaxHeight);
    TpgwViewEditor::GetMenuItems();
}

bool TpgwCustomMemoEditor::Execute(int tag, bool checked) {
    bool result = TpgwViewEditor::Execute(tag, checked);
    TpgwFormat format;
    if (tag == 1) {
        auto* memo = dynamic_cast<TpgwCustomMemoView*>(Component());
        if (memo) format.Assign(memo->DisplayFormat());
        if (!EditDisplayFormat(format, Designer())) return result;
    }
    for (TpgwCustomMemoView* memo : Modifiable<TpgwCustomMemoView>(Designer())) {
        switch (tag) {
        case 1:
            memo->SetDisplayFormat(&format);
            break;
        case 2:
            memo->SetText("");
            break;
        case 3:
            memo->SetAutoWidth(checked);
            break;
        case 4:
            memo->SetWordWrap(checked);
            break;
        case 5:
            memo->SetSuppressRepeated(checked);
            break;
        case 6:
            memo->SetHideZeros(checked);
            break;
        case 7:
            memo->SetAllowExpressions(checked);
            break;
        case 8:
            memo->SetAllowHTMLTags(checked);
            break;
        case 40:
            memo->SetStretchMode(checked ? smActualHeight : smDontStretch);
            break;
        case 41:
            memo->SetStretchMode(checked ? smMaxHeight : smDontStretch);
            break;
        default:
            break;
        }
        result = true;
    }
    return result;
}

bool TpgwMemoEditor::Edit() {
    auto* memo = dynamic_cast<TpgwCustomMemoView*>(Component());
    if (!memo || !EditMemoText(*memo, Designer())) return false;
    memo->SetDataField("");
    return true;
}

bool TpgwSysMemoEditor::Edit() {
    auto* memo = dynamic_cast<TpgwCustomMemoView*>(Component());
    if (!memo) return false;
    std::string text = memo->Text();
    if (!EditSystemText(text, Designer(), false)) return false;
    memo->SetText(text);
    return true;
}

void TpgwLineEditor::GetMenuItems() {
    if (auto* line = dynamic_cast<TpgwLineView*>(Component()))
        AddItem(*this, "lvDiagonal", 0, line->Diagonal());
    auto* line = dynamic_cast<TpgwCustomLineView*>(Component());
    AddItem(*this, "mvStretch", 1, line && line->StretchMode() == smMaxHeight);
    TpgwViewEditor::GetMenuItems();
}

bool TpgwLineEditor::Execute(int tag, bool checked) {
    bool result = TpgwViewEditor::Execute(tag, checked);
    if (tag != 0 && tag != 1) return result;
    for (TpgwCustomLineView* line : Modifiable<TpgwCustomLineView>(Designer())) {
        if (tag == 0)
            line->SetDiagonal(checked);
        else
            line->SetStretchMode(checked ? smMaxHeight : smDontStretch);
        result = true;
    }
    return result;
}

bool TpgwPictureEditor::Edit() {
    auto* view = dynamic_cast<TpgwPictureView*>(Component());
    if (!view || !EditPicture(*view->Picture(), Designer())) return false;
    if (auto* window = dynamic_cast<TpgwDesignerForm*>(Designer()))
        window->PictureCache().AddPicture(view);
    return true;
}

void TpgwPictureEditor::GetMenuItems() {
    auto* view = dynamic_cast<TpgwPictureView*>(Component());
    AddItem(*this, "pvAutoSize", 0, view && view->AutoSize());
    AddItem(*this, "mvStretch", 1, view && view->Stretched());
    AddItem(*this, "pvCenter", 2, view && view->Center());
    AddItem(*this, "pvAspect", 3, view && view->KeepAspectRatio());
    AddSeparator(*this);
    TpgwViewEditor::GetMenuItems();
}

bool TpgwPictureEditor::Execute(int tag, bool checked) {
    bool result = TpgwViewEditor::Execute(tag, checked);
    if (tag < 0 || tag > 3) return result;
    for (TpgwPictureView* view : Modifiable<TpgwPictureView>(Designer())) {
        switch (tag) {
        case 0:
            view->SetAutoSize(checked);
            break;
        case 1:
            view->SetStretched(checked);
            break;
        case 2:
            view->SetCenter(checked);
            break;
        case 3:
            view->SetKeepAspectRatio(checked);
            break;
        }
        result = true;
    }
    return result;
}

// ---- bands -------------------------------------------------------------------------------------

bool TpgwBandEditor::SingleSelection() const {
    return !Designer() || Designer()->SelectedObjects().size() <= 1;
}

TpgwBand* TpgwBandEditor::TargetBand() const {
    if (!Designer() || Designer()->SelectedObjects().empty()) return nullptr;
    auto* band = dynamic_cast<TpgwBand*>(Designer()->SelectedObjects().front());
    return band && !IsProtected(*band) ? band : nullptr;
}

void TpgwBandEditor::AddBandItems() {
    auto* band = dynamic_cast<TpgwBand*>(Component());
    if (!band) return;
    const int kind = band->BandKindIndex();
    if (!band->Vertical()) {
        AddItem(*this, "mvStretch", 10, band->Stretched());
        if (!KindIn(kind, {2, 3, 15, 16})) AddItem(*this, "bvSplit", 11, band->AllowSplit());
        if (!KindIn(kind, {2, 15})) AddItem(*this, "bvKeepChild", 12, band->KeepChild());
    }
    AddItem(*this, "bvPrintChild", 13, band->PrintChildIfInvisible());
    if (!KindIn(kind, {2, 3, 5, 13, 15, 16}))
        AddItem(*this, "bvStartPage", 14, band->StartNewPage());
}

void TpgwBandEditor::GetMenuItems() {
    if (SingleSelection()) AddBandItems();
}

bool TpgwBandEditor::Execute(int tag, bool checked) {
    TpgwBand* band = TargetBand();
    if (!band) return false;
    switch (tag) {
    case 10:
        band->SetStretched(checked);
        return true;
    case 11:
        band->SetAllowSplit(checked);
        return true;
    case 12:
        band->SetKeepChild(checked);
        return true;
    case 13:
        band->SetPrintChildIfInvisible(checked);
        return true;
    case 14:
        band->SetStartNewPage(checked);
        return true;
    default:
        return SetOwn(band, tag, checked);
    }
}

bool TpgwBandEditor::SetOwn(TpgwBand*, int, bool) {
    return false;
}

bool TpgwDataBandEditor::Edit() {
    return EditDataBand(Designer(), dynamic_cast<TpgwDataBand*>(Component()));
}

void TpgwDataBandEditor::GetMenuItems() {
    auto* band = dynamic_cast<TpgwDataBand*>(Component());
    if (!band || !SingleSelection()) return;
    AddBandItems();
    AddItem(*this, "bvPrintIfEmpty", 0, band->PrintIfDetailEmpty());
    AddItem(*this, "bvFooterAfterEach", 1, band->FooterAfterEach());
    if (band->Vertical()) return;
    AddItem(*this, "bvKeepDetail", 2, band->KeepTogether());
    AddItem(*this, "bvKeepFooter", 3, band->KeepFooter());
    AddItem(*this, "bvKeepHeader", 4, band->KeepHeader());
}

bool TpgwDataBandEditor::SetOwn(TpgwBand* target, int tag, bool checked) {
    auto* band = dynamic_cast<TpgwDataBand*>(target);
    if (!band) return false;
    switch (tag) {
    case 0:
        band->SetPrintIfDetailEmpty(checked);
        return true;
    case 1:
        band->SetFooterAfterEach(checked);
        return true;
    case 2:
        band->SetKeepTogether(checked);
        return true;
    case 3:
        band->SetKeepFooter(checked);
        return true;
    case 4:
        band->SetKeepHeader(checked);
        return true;
    default:
        return false;
    }
}

void TpgwHeaderEditor::GetMenuItems() {
    auto* band = dynamic_cast<TpgwHeader*>(Component());
    if (!band || !SingleSelection()) return;
    AddBandItems();
    AddItem(*this, "bvReprint", 0, band->ReprintOnNewPage());
}

bool TpgwHeaderEditor::SetOwn(TpgwBand* target, int tag, bool checked) {
    auto* band = dynamic_cast<TpgwHeader*>(target);
    if (!band || tag != 0) return false;
    band->SetReprintOnNewPage(checked);
    return true;
}

void TpgwPageHeaderEditor::GetMenuItems() {
    auto* band = dynamic_cast<TpgwPageHeader*>(Component());
    if (!band || !SingleSelection()) return;
    AddBandItems();
    AddItem(*this, "bvOnFirst", 0, band->PrintOnFirstPage());
}

bool TpgwPageHeaderEditor::SetOwn(TpgwBand* target, int tag, bool checked) {
    auto* band = dynamic_cast<TpgwPageHeader*>(target);
    if (!band || tag != 0) return false;
    band->SetPrintOnFirstPage(checked);
    return true;
}

void TpgwPageFooterEditor::GetMenuItems() {
    auto* band = dynamic_cast<TpgwPageFooter*>(Component());
    if (!band || (Designer() && Designer()->SelectedObjects().size() > 1)) return;
    AddItem(*this, "bvOnFirst", 0, band->PrintOnFirstPage());
    AddItem(*this, "bvOnLast", 1, band->PrintOnLastPage());
}

bool TpgwPageFooterEditor::Execute(int tag, bool checked) {
    if (!Designer() || Designer()->SelectedObjects().empty()) return false;
    auto* band = dynamic_cast<TpgwPageFooter*>(Designer()->SelectedObjects().front());
    if (!band || IsProtected(*band)) return false;
    switch (tag) {
    case 0:
        band->SetPrintOnFirstPage(checked);
        return true;
    case 1:
        band->SetPrintOnLastPage(checked);
        return true;
    default:
        return false;
    }
}

bool TpgwGroupHeaderEditor::Edit() {
    return EditGroupHeader(Designer(), Designer(), dynamic_cast<TpgwGroupHeader*>(Component()));
}

void TpgwGroupHeaderEditor::GetMenuItems() {
    auto* band = dynamic_cast<TpgwGroupHeader*>(Component());
    if (!band || !SingleSelection()) return;
    AddBandItems();
    AddItem(*this, "bvKeepGroup", 0, band->KeepTogether());
    AddItem(*this, "bvReprint", 1, band->ReprintOnNewPage());
    AddItem(*this, "bvDrillDown", 2, band->DrillDown());
    AddItem(*this, "bvResetPageNo", 3, band->ResetPageNumbers());
}

bool TpgwGroupHeaderEditor::SetOwn(TpgwBand* target, int tag, bool checked) {
    auto* band = dynamic_cast<TpgwGroupHeader*>(target);
    if (!band) return false;
    switch (tag) {
    case 0:
        band->SetKeepTogether(checked);
        return true;
    case 1:
        band->SetReprintOnNewPage(checked);
        return true;
    case 2:
        band->SetDrillDown(checked);
        return true;
    case 3:
        band->SetResetPageNumbers(checked);
        // Numbering restarts with the group's own page.
        if (checked) band->SetStartNewPage(true);
        return true;
    default:
        return false;
    }
}

void TpgwColumnHeaderEditor::GetMenuItems() {
    auto* band = dynamic_cast<TpgwColumnHeader*>(Component());
    if (band && SingleSelection()) AddItem(*this, "mvStretch", 10, band->Stretched());
}

bool TpgwColumnHeaderEditor::Execute(int tag, bool checked) {
    return tag == 10 && TpgwBandEditor::Execute(tag, checked);
}

// ---- pages, dialog controls, subreports --------------------------------------------------------

bool TpgwPageEditor::Edit() {
    auto* page = dynamic_cast<TpgwReportPage*>(Component());
    auto* window = dynamic_cast<TpgwDesignerForm*>(Designer());
    if (!page || !window || page->BelongsToSubreport()) return false;
    return EditPageOptions(window, page);
}

bool TpgwDialogControlEditor::Edit() {
    auto* control = dynamic_cast<TpgwDialogControl*>(Component());
    TpgwCustomDesigner* designer = Designer();
    TStrings* code = designer ? designer->GetCodeLines() : nullptr;
    if (!control || !code || !TpgwDesigner::Allowed(drDontEditReportScript)) return false;
    auto* host = dynamic_cast<TpgwCodeHost*>(designer);
    const std::string language = designer->Report() ? designer->Report()->ScriptLanguage() : "";

    if (!control->OnClick.empty()) {
        const int header = FindProcedureLine(*code, language, control->OnClick);
        if (host) host->ShowCodeAt(1, header < 0 ? 1 : header + 3);
        return false;
    }
    const std::string name = control->Name() + "OnClick";
    const int header = FindProcedureLine(*code, language, name);
    int bodyLine = header + 3;
    if (header < 0) {
        // The code window takes its lines back on the first change only: the handler goes in
        // as one change.
        code->BeginUpdate();
        bodyLine = InsertProcedure(*code, language, "TpgwNotifyEvent", name);
        code->EndUpdate();
    }
    // A script with no place for a handler keeps the control unbound rather than naming a
    // procedure that does not exist.
    if (bodyLine < 0) return false;
    control->OnClick = name;
    if (host) host->ShowCodeAt(3, bodyLine);
    return true;
}

bool TpgwSubreportEditor::Edit() {
    auto* subreport = dynamic_cast<TpgwSubreport*>(Component());
    if (subreport && subreport->Page() && Designer()) Designer()->ShowPage(subreport->Page());
    return false;
}

void TpgwSubreportEditor::GetMenuItems() {
    auto* subreport = dynamic_cast<TpgwSubreport*>(Component());
    AddItem(*this, "srParent", 0, subreport && subreport->PrintOnParent());
}

bool TpgwSubreportEditor::Execute(int tag, bool checked) {
    auto* subreport = dynamic_cast<TpgwSubreport*>(Component());
    if (!subreport || IsProtected(*subreport) || tag != 0) return false;
    subreport->SetPrintOnParent(checked);
    return true;
}
