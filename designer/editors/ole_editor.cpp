#include "designer/editors/ole_editor.h"

#include "designer/editors/dialog_build.h"
#include "objects/ole_view.h"
#include "platform/graphics/canvas.h"
#include "platform/ole/ole_container.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/resources.h"
#include "report/small_windows.h"

using dialog_build::text;

TpgwOleEditorForm::TpgwOleEditorForm(TComponent* owner)
    : TForm(owner), container_(std::make_unique<TOleContainer>(nullptr)) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(332);
    SetClientHeight(232);
    SetKeyPreview(true);
    SetCaption(text(3400));

    container_->SetAllowInPlace(false);
    container_->SetAutoVerbMenu(false);
    container_->SetSizeMode(smStretch);

    ObjectView = new TCustomControl(this);
    ObjectView->SetName("OleContainer");
    ObjectView->SetParent(this);
    ObjectView->SetBounds(8, 8, 232, 216);
    ObjectView->SetColor(clWindow);
    container_->SetBounds(0, 0, ObjectView->Width(), ObjectView->Height());
    ObjectView->OnPaint = [this](TObject*) {
        container_->Draw(*ObjectView->Canvas(),
                         TRect{0, 0, ObjectView->Width(), ObjectView->Height()});
    };

    auto button = [this](int top, int id) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->SetBounds(248, top, 75, 25);
        b->SetCaption(text(id));
        return b;
    };
    InsertB = button(8, 3401);
    InsertB->OnClick = [this](TObject* s) { InsertBClick(s); };
    EditB = button(40, 3402);
    EditB->OnClick = [this](TObject* s) { EditBClick(s); };
    CloseB = button(199, 3403);
    CloseB->SetModalResult(mrOk);
    CloseB->SetDefault(true);

    dialog_build::mirrorForRightToLeft(*this);
    OnKeyDown = [this](TObject* s, std::uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
}

TpgwOleEditorForm::~TpgwOleEditorForm() {
    OnKeyDown = nullptr;
}

void TpgwOleEditorForm::InsertBClick(TObject*) {
    ShowMessage(kOleInsertNotAvailable);
}

void TpgwOleEditorForm::EditBClick(TObject*) {
    ShowMessage(kOleInsertNotAvailable);
}

void TpgwOleEditorForm::FormKeyDown(TObject*, std::uint16_t& key, TShiftState) {
    // Close is the only button and gives OK: Escape leaves without it.
    if (key == VK_ESCAPE) {
        key = 0;
        SetModalResult(mrCancel);
        return;
    }
    if (key != VK_F1) return;
    key = 0;
    OpenHelp(ClassName());
}

bool EditOleView(TpgwOLEView& view, TComponent* owner) {
    TpgwOleEditorForm form(owner);
    CopyOleObject(view.OleContainer(), form.OleContainer());
    if (form.ShowModal() != mrOk) return false;
    CopyOleObject(form.OleContainer(), view.OleContainer());
    return true;
}

// ---- component editor --------------------------------------------------------------------------

bool TpgwOLEEditor::Edit() {
    auto* view = dynamic_cast<TpgwOLEView*>(Component());
    return view && EditOleView(*view, Designer());
}

void TpgwOLEEditor::GetMenuItems() {
    auto* view = dynamic_cast<TpgwOLEView*>(Component());
    AddMenuItem(GetResources().GetText("olStretched"), 1, view && view->Stretched());
    TpgwViewEditor::GetMenuItems();
}

bool TpgwOLEEditor::Execute(int tag, bool checked) {
    bool changed = TpgwViewEditor::Execute(tag, checked);
    if (!Designer()) return changed;
    std::string refused;
    for (TObject* o : Designer()->SelectedObjects()) {
        auto* view = dynamic_cast<TpgwOLEView*>(o);
        if (!view || (view->Restrictions() & (1u << rfDontModify))) continue;
        changed = true;
        if (tag != 1) continue;
        try {
            view->SetStretched(checked);
        } catch (const EOleError& e) {
            if (refused.empty()) refused = e.Message();
        }
    }
    if (!refused.empty()) ShowMessage(refused);
    return changed;
}
