#include "designer/data/aliases_editor.h"

#include <algorithm>

#include "data/custom_db.h"
#include "designer/data/db_dialogs.h"
#include "designer/data/design_fields.h"
#include "designer/editors/dialog_build.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/image_list.h"
#include "platform/ui/list_view.h"
#include "report/data_set.h"

using namespace dialog_build;

namespace {

constexpr int kUnticked = 0;
constexpr int kTicked = 1;

// An empty box and a ticked box: the row's image is its tick.
void addTickImages(TImageList& list) {
    list.SetSize(16, 16);
    for (bool ticked : {false, true}) {
        TBitmap b(16, 16);
        TCanvas& c = b.Canvas();
        c.Brush().SetColor(clWhite);
        c.FillRect(TRect{0, 0, 16, 16});
        c.Pen().SetColor(clGray);
        c.Rectangle(2, 2, 15, 15);
        if (ticked) {
            c.Pen().SetColor(clBlack);
            for (int d = 0; d < 2; ++d) {
                c.MoveTo(4, 8 + d);
                c.LineTo(7, 11 + d);
                c.LineTo(13, 5 + d);
            }
        }
        list.Add(b, nullptr);
    }
}

// The field name without the "-" that hides it.
std::string plainName(const std::string& name) {
    return !name.empty() && name[0] == '-' ? name.substr(1) : name;
}

} // namespace

TpgwAliasesEditorForm::TpgwAliasesEditorForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(340);
    SetClientHeight(330);
    SetCaption(text(3600));

    HintL = label(this, 8, 8, text(3601), 324);
    DSAliasL = label(this, 8, 28, text(3602), 324);
    DSAliasE = place<TEdit>(this, 8, 44, 324, 21);
    DSAliasE->SetName("DSAliasE");
    FieldAliasesL = label(this, 8, 72, text(3603), 324);

    ticks_ = new TImageList(this);
    addTickImages(*ticks_);
    AliasesLV = place<TListView>(this, 8, 88, 324, 196);
    AliasesLV->SetName("AliasesLV");
    AliasesLV->SetViewStyle(vsReport);
    AliasesLV->SetRowSelect(true);
    AliasesLV->SetReadOnly(true);
    AliasesLV->SetHideSelection(false);
    AliasesLV->SetSmallImages(ticks_);
    for (const char* key : {"alUserName", "alOriginal"}) {
        TListColumn* c = AliasesLV->Columns()->Add();
        c->SetCaption(text(key));
        c->SetWidth(150);
    }
    AliasesLV->OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) { listKeyDown(key); };
    AliasesLV->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        TListItem* item = AliasesLV->GetItemAt(x, y);
        if (!item) return;
        const TRect icon = item->DisplayRect(drIcon);
        if (x >= icon.Left && x < icon.Right && y >= icon.Top && y < icon.Bottom)
            SetRowChecked(item->Index(), !RowChecked(item->Index()));
    };

    AliasE = place<TEdit>(this, 0, 0, 100, 21);
    AliasE->SetName("AliasE");
    AliasE->SetVisible(false);
    AliasE->OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) {
        if (key == VK_RETURN || key == VK_ESCAPE) {
            EndEditAlias(key == VK_RETURN);
            key = 0;
        }
    };
    AliasE->OnExit = [this](TObject*) { EndEditAlias(true); };

    ResetB = place<TButton>(this, 8, 296, 75, 25, text(3604));
    ResetB->SetName("ResetB");
    ResetB->OnClick = [this](TObject*) { ResetBClick(); };
    UpdateB = place<TButton>(this, 88, 296, 75, 25, text(3605));
    UpdateB->SetName("UpdateB");
    UpdateB->OnClick = [this](TObject*) { UpdateBClick(); };
    OkB = place<TButton>(this, 176, 296, 75, 25, text(1));
    OkB->SetName("OkB");
    OkB->SetModalResult(mrOk);
    CancelB = place<TButton>(this, 257, 296, 75, 25, text(2));
    CancelB->SetName("CancelB");
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);

    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) {
        if (key == VK_F5) {
            key = 0;
            UpdateBClick();
        } else if (key == VK_F1) {
            key = 0;
            OpenHelp(ClassName());
        }
    };
    dialog_build::mirrorForRightToLeft(*this);
    OnShow = [this](TObject*) { FormShow(); };
    OnHide = [this](TObject*) { FormHide(); };
}

TpgwAliasesEditorForm::~TpgwAliasesEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    OnKeyDown = nullptr;
    AliasE->OnExit = nullptr;
    AliasesLV->OnKeyDown = nullptr;
    AliasesLV->OnMouseDown = nullptr;
}

int TpgwAliasesEditorForm::RowCount() const {
    return AliasesLV->Items().Count();
}

std::string TpgwAliasesEditorForm::RowAlias(int row) const {
    return AliasesLV->Items().Item(row)->Caption();
}

std::string TpgwAliasesEditorForm::RowField(int row) const {
    TStrings& s = AliasesLV->Items().Item(row)->SubItems();
    return s.Count() > 0 ? s.Strings(0) : std::string();
}

bool TpgwAliasesEditorForm::RowChecked(int row) const {
    return AliasesLV->Items().Item(row)->ImageIndex() == kTicked;
}

void TpgwAliasesEditorForm::SetRowChecked(int row, bool value) {
    AliasesLV->Items().Item(row)->SetImageIndex(value ? kTicked : kUnticked);
}

void TpgwAliasesEditorForm::SetRowAlias(int row, const std::string& alias) {
    TListItem* item = AliasesLV->Items().Item(row);
    item->SetCaption(alias.empty() ? RowField(row) : alias);
}

void TpgwAliasesEditorForm::addRow(const std::string& field, const std::string& alias,
                                   bool checked) {
    TListItem* item = AliasesLV->Items().Add();
    item->SetCaption(alias);
    item->SubItems().Add(field);
    item->SetImageIndex(checked ? kTicked : kUnticked);
}

void TpgwAliasesEditorForm::FormShow() {
    if (shown_ || !dataSet_) return;
    shown_ = true;
    DSAliasE->SetText(dataSet_->UserName());
    AliasesLV->Items().Clear();
    TStrings& aliases = *dataSet_->FieldAliases();
    for (int i = 0; i < aliases.Count(); ++i) {
        const std::string name = aliases.Names(i);
        if (name.empty()) continue; // a line without "=" names no field
        addRow(plainName(name), aliases.ValueFromIndex(i), name[0] != '-');
    }
    if (RowCount() == 0) ResetBClick();
    if (RowCount() > 0) AliasesLV->SetSelected(AliasesLV->Items().Item(0));
}

void TpgwAliasesEditorForm::fillFields(bool keepAliases) {
    if (!dataSet_) return;
    // The rows as they would be stored: a "-" name is no key, so a hidden field comes back.
    TStringList current;
    for (int i = 0; i < RowCount(); ++i)
        current.Add((RowChecked(i) ? "" : "-") + RowField(i) + "=" + RowAlias(i));
    // The data set lists aliases while it has them: take them away for the call.
    TStringList saved;
    saved.Assign(*dataSet_->FieldAliases());
    dataSet_->FieldAliases()->Clear();
    TStringList fields;
    try {
        DesignFieldList(dataSet_, fields);
    } catch (...) {
        dataSet_->FieldAliases()->Assign(saved);
        throw;
    }
    dataSet_->FieldAliases()->Assign(saved);

    AliasesLV->Items().BeginUpdate();
    AliasesLV->Items().Clear();
    for (int i = 0; i < fields.Count(); ++i) {
        const std::string& field = fields.Strings(i);
        const int kept = keepAliases ? current.IndexOfName(field) : -1;
        const std::string alias = kept >= 0 ? current.ValueFromIndex(kept) : field;
        addRow(field, alias.empty() ? field : alias, true);
    }
    AliasesLV->Items().EndUpdate();
    if (RowCount() > 0) AliasesLV->SetSelected(AliasesLV->Items().Item(0));
}

void TpgwAliasesEditorForm::ResetBClick() {
    fillFields(false);
}

void TpgwAliasesEditorForm::UpdateBClick() {
    fillFields(true);
}

void TpgwAliasesEditorForm::listKeyDown(std::uint16_t& key) {
    if (key == VK_RETURN || key == VK_F2) {
        key = 0;
        BeginEditAlias();
    } else if (key == VK_SPACE) {
        if (TListItem* item = AliasesLV->Selected()) {
            key = 0;
            SetRowChecked(item->Index(), !RowChecked(item->Index()));
        }
    }
}

void TpgwAliasesEditorForm::BeginEditAlias() {
    TListItem* item = AliasesLV->Selected();
    if (!item) return;
    editedRow_ = item->Index();
    TRect r = item->DisplayRect(drLabel);
    if (r.Right <= r.Left) r = TRect{0, 0, AliasesLV->Columns()->Items(0)->Width(), 18};
    AliasE->SetBounds(AliasesLV->Left() + r.Left, AliasesLV->Top() + r.Top, r.Right - r.Left,
                      AliasE->Height());
    AliasE->SetText(item->Caption());
    AliasE->SetVisible(true);
    AliasE->BringToFront();
    if (Visible()) AliasE->SetFocus();
}

void TpgwAliasesEditorForm::EndEditAlias(bool accept) {
    if (editedRow_ < 0) return;
    const int row = editedRow_;
    editedRow_ = -1;
    AliasE->SetVisible(false);
    if (accept && row < RowCount()) SetRowAlias(row, Trim(AliasE->Text()));
    if (Visible()) AliasesLV->SetFocus();
}

void TpgwAliasesEditorForm::FormHide() {
    if (!shown_) return;
    shown_ = false;
    if (ModalResult() != mrOk) return;
    EndEditAlias(true);
    const std::string userName = DSAliasE->Text();
    // A blank name is refused by the data set; the old one stays.
    if (!Trim(userName).empty() && userName != dataSet_->UserName())
        dataSet_->SetUserName(userName);
    TStringList lines;
    for (int i = 0; i < RowCount(); ++i)
        lines.Add((RowChecked(i) ? "" : "-") + RowField(i) + "=" + RowAlias(i));
    dataSet_->SetFieldAliases(&lines);
}

bool EditFieldAliases(TpgwCustomDataset& dataset, TComponent* owner) {
    TpgwAliasesEditorForm dialog(owner);
    dialog.SetDataSet(&dataset);
    return dialog.ShowModal() == mrOk;
}
