#include "designer/editors/report_data_form.h"

#include <algorithm>
#include <string>
#include <vector>

#include "designer/designer_component.h"
#include "designer/editors/dialog_build.h"
#include "platform/core/exception.h"
#include "platform/core/settings_store.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/ui/check_list_box.h"
#include "platform/ui/std_controls.h"
#include "report/data_set.h"
#include "report/options.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "report/small_windows.h"

using dialog_build::text;

namespace {

constexpr const char* kConnectionsKey = "\\Software\\Quillmark\\Connections";

// The size the user left the dialog at, for the rest of the run (0 before the first hide).
int rememberedWidth = 0;
int rememberedHeight = 0;

} // namespace

std::vector<std::string> StoredConnectionNames() {
    std::vector<std::string> names;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        try {
            TRegistry registry;
            registry.SetRootKey(root);
            if (!registry.OpenKeyReadOnly(kConnectionsKey)) continue;
            // Only text values are connections; the list of named connections shows the same.
            for (const std::string& name : registry.GetValueNames())
                if (const TRegDataType type = registry.GetDataType(name);
                    type == rdString || type == rdExpandString)
                    names.push_back(name);
        } catch (const Exception&) {
            continue; // an unreadable store lists nothing
        }
    }
    return names;
}

TpgwReportDataForm::TpgwReportDataForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(260);
    SetClientHeight(300);
    SetKeyPreview(true);

    DatasetsLB = new TCheckListBox(this);
    DatasetsLB->SetName("DatasetsLB");
    DatasetsLB->SetParent(this);
    DatasetsLB->OnClickCheck = [this](TObject* s) { ClickCheck(s); };
    OkB = new TButton(this);
    OkB->SetParent(this);
    OkB->SetCaption(text(1));
    OkB->SetModalResult(mrOk);
    OkB->SetDefault(true);
    CancelB = new TButton(this);
    CancelB->SetParent(this);
    CancelB->SetCaption(text(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);

    const TpgwDesigner* designer = ProcessDesigner();
    SetConnectionMode(designer && designer->Standalone());
    place();

    OnShow = [this](TObject* s) { FormShow(s); };
    OnHide = [this](TObject* s) { FormHide(s); };
    OnResize = [this](TObject*) { place(); };
    OnKeyDown = [this](TObject* s, std::uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
}

TpgwReportDataForm::~TpgwReportDataForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    OnResize = nullptr;
    OnKeyDown = nullptr;
}

void TpgwReportDataForm::SetConnectionMode(bool value) {
    connectionMode_ = value;
    SetCaption(text(value ? 5800 : 2800));
}

void TpgwReportDataForm::place() {
    const int w = ClientWidth(), h = ClientHeight();
    OkB->SetBounds(w - 162, h - 29, 75, 25);
    CancelB->SetBounds(w - 79, h - 29, 75, 25);
    DatasetsLB->SetBounds(4, 4, w - 8, h - 41);
    // Laid out afresh at every size: mirrored afresh too.
    dialog_build::mirrorForRightToLeft(*this);
}

void TpgwReportDataForm::FormShow(TObject*) {
    if (rememberedWidth > 0 && rememberedHeight > 0) {
        SetWidth(rememberedWidth);
        SetHeight(rememberedHeight);
    }
    place();
    DatasetsLB->Clear();
    shown_ = true;
    if (!report_) return;
    if (connectionMode_)
        fillConnections();
    else
        fillDataSets();
}

void TpgwReportDataForm::fillDataSets() {
    std::vector<TpgwDataSet*> candidates;
    TpgwReportDataSets* offered = report_->OfferedDataSets();
    for (int i = 0; i < offered->Count(); ++i)
        if (TpgwDataSet* ds = offered->Items(i)->DataSet()) candidates.push_back(ds);
    if (candidates.empty()) {
        TStringList usable;
        report_->FillUsableDataSetList(usable);
        for (int i = 0; i < usable.Count(); ++i)
            candidates.push_back(static_cast<TpgwDataSet*>(usable.Objects(i)));
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](TpgwDataSet* a, TpgwDataSet* b) {
        return CompareText(a->UserName(), b->UserName()) < 0;
    });
    const bool designing = report_->Designer() != nullptr;
    for (TpgwDataSet* ds : candidates) {
        TComponent* owner = ds->Owner();
        std::string line = ds->UserName();
        if (designing && owner &&
            (dynamic_cast<TForm*>(owner) || dynamic_cast<TDataModule*>(owner))) {
            line += "  (" + owner->Name() + "." + ds->Name() + ")";
        } else if (TpgwCustomReport* other = ds->Report(); other && other != report_) {
            continue;
        }
        const int index = DatasetsLB->Items().AddObject(line, ds);
        DatasetsLB->SetChecked(index, report_->DataSets()->FindByDataSet(ds) != nullptr);
    }
}

void TpgwReportDataForm::fillConnections() {
    const std::string& current = report_->ReportOptions()->ConnectionName();
    for (const std::string& name : StoredConnectionNames()) {
        const int index = DatasetsLB->Items().Add(name);
        DatasetsLB->SetChecked(index, SameText(name, current));
    }
}

void TpgwReportDataForm::ClickCheck(TObject*) {
    if (!connectionMode_) return;
    const int current = DatasetsLB->ItemIndex();
    if (current < 0 || !DatasetsLB->Checked(current)) return;
    for (int i = 0; i < DatasetsLB->Items().Count(); ++i)
        if (i != current) DatasetsLB->SetChecked(i, false);
}

void TpgwReportDataForm::FormHide(TObject*) {
    if (!shown_) return;
    shown_ = false;
    rememberedWidth = Width();
    rememberedHeight = Height();
    if (ModalResult() != mrOk || !report_) return;
    const int count = DatasetsLB->Items().Count();
    if (connectionMode_) {
        std::string name;
        for (int i = 0; i < count; ++i)
            if (DatasetsLB->Checked(i)) name = DatasetsLB->Items().Strings(i);
        report_->ReportOptions()->SetConnectionName(std::string());
        if (!name.empty()) report_->ReportOptions()->SetConnectionName(name);
        return;
    }
    // A name whose data set is not here (not loaded in this run) was never offered to untick:
    // it stays.
    TpgwReportDataSets* used = report_->DataSets();
    std::vector<std::string> unresolved;
    for (int i = 0; i < used->Count(); ++i)
        if (!used->Items(i)->DataSet() && !used->Items(i)->DataSetName().empty())
            unresolved.push_back(used->Items(i)->DataSetName());
    used->Clear();
    for (int i = 0; i < count; ++i)
        if (DatasetsLB->Checked(i))
            used->Add(static_cast<TpgwDataSet*>(DatasetsLB->Items().Objects(i)));
    for (const std::string& name : unresolved)
        static_cast<TpgwDataSetItem*>(used->TCollection::Add())->SetDataSetName(name);
}

void TpgwReportDataForm::FormKeyDown(TObject*, std::uint16_t& key, TShiftState) {
    if (key != VK_F1) return;
    key = 0;
    OpenHelp(ClassName());
}

bool EditReportData(TpgwReport* report, TComponent* owner) {
    TpgwReportDataForm form(owner);
    form.SetReport(report);
    return form.ShowModal() == mrOk;
}
