#include "designer/data/md_editor.h"

#include <vector>

#include "data/custom_db.h"
#include "designer/data/db_dialogs.h"
#include "designer/data/design_fields.h"
#include "designer/editors/dialog_build.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"

using namespace dialog_build;

namespace {

std::vector<std::string> splitLinks(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t semi; (semi = text.find(';', start)) != std::string::npos; start = semi + 1)
        parts.push_back(text.substr(start, semi - start));
    parts.push_back(text.substr(start));
    return parts;
}

void removeName(TStrings& list, const std::string& name) {
    const int i = list.IndexOf(name);
    if (i >= 0) list.Delete(i);
}

} // namespace

TpgwMDEditorForm::TpgwMDEditorForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(400);
    SetClientHeight(300);
    SetCaption(text(3800));

    DetailL = label(this, 8, 8, text(3801), 140);
    DetailLB = place<TListBox>(this, 8, 24, 140, 110);
    DetailLB->SetName("DetailLB");
    MasterL = label(this, 252, 8, text(3802), 140);
    MasterLB = place<TListBox>(this, 252, 24, 140, 110);
    MasterLB->SetName("MasterLB");
    AddB = place<TButton>(this, 162, 60, 75, 25, text(3804));
    AddB->SetName("AddB");
    AddB->OnClick = [this](TObject*) { AddBClick(); };
    LinkedL = label(this, 8, 140, text(3803), 200);
    LinkedLB = place<TListBox>(this, 8, 156, 304, 104);
    LinkedLB->SetName("LinkedLB");
    ClearB = place<TButton>(this, 317, 156, 75, 25, text(3805));
    ClearB->SetName("ClearB");
    ClearB->OnClick = [this](TObject*) { ClearBClick(); };
    DetailLB->OnClick = [this](TObject*) { FieldClick(); };
    MasterLB->OnClick = [this](TObject*) { FieldClick(); };

    okCancel(this, OkB, CancelB, 236, 268, false);

    helpOnF1(this);
    dialog_build::mirrorForRightToLeft(*this);
    OnShow = [this](TObject*) { FormShow(); };
    OnHide = [this](TObject*) { FormHide(); };
}

TpgwMDEditorForm::~TpgwMDEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    DetailLB->OnClick = nullptr;
    MasterLB->OnClick = nullptr;
}

void TpgwMDEditorForm::FormShow() {
    if (shown_ || !table_) return;
    shown_ = true;
    links_ = table_->MasterFields();
    RefreshLists();
}

void TpgwMDEditorForm::RefreshLists() {
    if (!table_) return;
    DesignFieldList(table_, DetailLB->Items());
    DesignFieldList(table_->Master(), MasterLB->Items());
    LinkedLB->Items().Clear();
    for (const std::string& pair : splitLinks(links_)) {
        if (pair.empty()) continue;
        // A link to a field that is gone still shows: it stays in the table's links.
        LinkedLB->Items().Add(pair);
        const std::size_t eq = pair.find('=');
        removeName(DetailLB->Items(), pair.substr(0, eq));
        if (eq != std::string::npos) removeName(MasterLB->Items(), pair.substr(eq + 1));
    }
    AddB->SetEnabled(false);
}

void TpgwMDEditorForm::FieldClick() {
    AddB->SetEnabled(DetailLB->ItemIndex() >= 0 && MasterLB->ItemIndex() >= 0);
}

void TpgwMDEditorForm::AddBClick() {
    const int d = DetailLB->ItemIndex(), m = MasterLB->ItemIndex();
    if (d < 0 || m < 0) return;
    if (!links_.empty()) links_ += ";";
    links_ += DetailLB->Items().Strings(d) + "=" + MasterLB->Items().Strings(m);
    RefreshLists();
}

void TpgwMDEditorForm::ClearBClick() {
    links_.clear();
    RefreshLists();
}

void TpgwMDEditorForm::FormHide() {
    if (!shown_) return;
    shown_ = false;
    if (ModalResult() == mrOk) table_->SetMasterFields(links_);
}

bool EditMasterDetail(TpgwCustomTable& table, TComponent* owner) {
    TpgwMDEditorForm dialog(owner);
    dialog.SetTable(&table);
    return dialog.ShowModal() == mrOk;
}
