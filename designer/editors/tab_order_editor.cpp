#include "designer/editors/tab_order_editor.h"

#include <algorithm>

#include "designer/editors/dialog_build.h"
#include "platform/ui/std_controls.h"
#include "report/component.h"
#include "report/dialog_control.h"
#include "report/resources.h"
#include "report/small_windows.h"

using dialog_build::text;

namespace {

TWinControl* windowOf(TObject* o) {
    auto* c = dynamic_cast<TpgwDialogControl*>(o);
    return c ? dynamic_cast<TWinControl*>(c->Control()) : nullptr;
}

TButton* place(TForm* form, int left, int top, int width, const std::string& caption) {
    auto* b = new TButton(form);
    b->SetParent(form);
    b->SetBounds(left, top, width, 25);
    b->SetCaption(caption);
    return b;
}

} // namespace

TpgwTabOrderEditorForm::TpgwTabOrderEditorForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(284);
    SetClientHeight(244);
    SetKeyPreview(true);
    SetCaption(text(5400));

    Label1 = new TLabel(this);
    Label1->SetParent(this);
    Label1->SetBounds(8, 8, 268, 13);
    Label1->SetCaption(text(5401));
    ControlsLB = new TListBox(this);
    ControlsLB->SetName("ControlsLB");
    ControlsLB->SetParent(this);
    ControlsLB->SetBounds(8, 24, 188, 212);
    UpB = place(this, 204, 24, 75, text(5402));
    UpB->OnClick = [this](TObject*) { MoveUp(); };
    DownB = place(this, 204, 54, 75, text(5403));
    DownB->OnClick = [this](TObject*) { MoveDown(); };
    OkB = place(this, 204, 180, 75, text(1));
    OkB->SetModalResult(mrOk);
    OkB->SetDefault(true);
    CancelB = place(this, 204, 211, 75, text(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);

    dialog_build::mirrorForRightToLeft(*this);
    OnShow = [this](TObject* s) { FormShow(s); };
    OnHide = [this](TObject* s) { FormHide(s); };
    OnKeyDown = [this](TObject* s, std::uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
}

TpgwTabOrderEditorForm::~TpgwTabOrderEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    OnKeyDown = nullptr;
}

void TpgwTabOrderEditorForm::FormShow(TObject*) {
    ControlsLB->Clear();
    backup_.clear();
    tabOrders_.clear();
    if (!container_) return;
    backup_ = container_->Objects();
    for (TpgwComponent* c : backup_) {
        TWinControl* window = windowOf(c);
        if (!window) continue;
        ControlsLB->Items().AddObject(c->Name() + ": " + c->ClassDescription(), c);
        tabOrders_.emplace_back(c, window->TabOrder());
    }
    std::sort(tabOrders_.begin(), tabOrders_.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    if (ControlsLB->Items().Count() > 0) ControlsLB->SetItemIndex(0);
    shown_ = true;
}

void TpgwTabOrderEditorForm::FormHide(TObject*) {
    if (!shown_) return;
    shown_ = false;
    if (ModalResult() == mrOk || !container_) return;
    container_->SetObjectList(backup_);
    // Lowest first: each control's place is free of the ones still to come.
    for (const auto& [c, order] : tabOrders_)
        if (TWinControl* window = windowOf(c)) window->SetTabOrder(order);
}

void TpgwTabOrderEditorForm::exchange(int from, int to) {
    TStrings& items = ControlsLB->Items();
    auto* a = dynamic_cast<TpgwComponent*>(items.Objects(from));
    auto* b = dynamic_cast<TpgwComponent*>(items.Objects(to));
    if (container_ && a && b) {
        std::vector<TpgwComponent*> children = container_->Objects();
        auto ia = std::find(children.begin(), children.end(), a);
        auto ib = std::find(children.begin(), children.end(), b);
        if (ia != children.end() && ib != children.end()) {
            std::iter_swap(ia, ib);
            container_->SetObjectList(children);
        }
    }
    items.Exchange(from, to);
    ControlsLB->SetItemIndex(to);
    ApplyTabOrder();
}

void TpgwTabOrderEditorForm::MoveUp() {
    const int i = ControlsLB->ItemIndex();
    if (i > 0) exchange(i, i - 1);
}

void TpgwTabOrderEditorForm::MoveDown() {
    const int i = ControlsLB->ItemIndex();
    if (i >= 0 && i < ControlsLB->Items().Count() - 1) exchange(i, i + 1);
}

void TpgwTabOrderEditorForm::ApplyTabOrder() {
    // Two passes, so that no control is given a place another still holds on the way.
    const TStrings& items = ControlsLB->Items();
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < items.Count(); ++i)
            if (TWinControl* window = windowOf(items.Objects(i)))
                window->SetTabOrder(pass == 0 ? 1000 + i : i);
}

void TpgwTabOrderEditorForm::FormKeyDown(TObject*, std::uint16_t& key, TShiftState) {
    if (key != VK_F1) return;
    key = 0;
    OpenHelp(ClassName());
}

bool EditTabOrder(TpgwComponent* container, TComponent* owner) {
    TpgwTabOrderEditorForm form(owner);
    form.SetContainer(container);
    return form.ShowModal() == mrOk;
}
