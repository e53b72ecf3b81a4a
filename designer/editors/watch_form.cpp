#include "designer/editors/watch_form.h"

#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/evaluate_form.h"
#include "platform/ui/check_list_box.h"
#include "platform/ui/tool_bar.h"
#include "report/resources.h"
#include "report/small_windows.h"

using dialog_build::text;

TpgwWatchForm::TpgwWatchForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    SetDragKind(dkDock);
    SetBounds(0, 0, 300, 100);
    SetCaption(text(5900));

    ToolBar = dialog_build::topToolBar(this);
    ToolBar->SetFlat(true);
    ToolBar->SetAutoSize(true);
    const auto button = [this](int image, int hint, void (TpgwWatchForm::*click)(TObject*)) {
        auto* b = new TToolButton(this);
        b->SetImageIndex(image);
        b->SetHint(text(hint));
        b->OnClick = [this, click](TObject* s) { (this->*click)(s); };
        ToolBar->AddButton(b);
        return b;
    };
    AddB = button(diAddWatch, 5901, &TpgwWatchForm::AddBClick);
    DeleteB = button(diDeleteWatch, 5902, &TpgwWatchForm::DeleteBClick);
    EditB = button(diEdit, 5903, &TpgwWatchForm::EditBClick);

    WatchLB = new TCheckListBox(this);
    WatchLB->SetParent(this);
    WatchLB->SetAlign(alClient);
    WatchLB->OnClickCheck = [this](TObject* s) { WatchLBClickCheck(s); };
    WatchLB->OnDblClick = [this](TObject* s) { EditBClick(s); };

    OnCloseQuery = [](TObject*, bool& canClose) { canClose = false; };
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) {
        if (key != VK_F1) return;
        key = 0;
        OpenHelp(ClassName());
    };
}

TpgwWatchForm::~TpgwWatchForm() {
    OnCloseQuery = nullptr;
    OnKeyDown = nullptr;
}

std::string TpgwWatchForm::ValueText(const std::string& expression) const {
    if (!script_ || !scriptRunning_) return "not accessible";
    return EvaluateToText(*script_, expression);
}

void TpgwWatchForm::RefreshWatches() {
    const int selected = WatchLB->ItemIndex();
    TStrings& items = WatchLB->Items();
    items.BeginUpdate();
    items.Clear();
    for (const TpgwWatch& w : watches_)
        items.Add(w.Expression + (w.Enabled ? ": " + ValueText(w.Expression) : ": disabled"));
    items.EndUpdate();
    for (std::size_t i = 0; i < watches_.size(); ++i)
        WatchLB->SetChecked(static_cast<int>(i), watches_[i].Enabled);
    if (selected < items.Count()) WatchLB->SetItemIndex(selected);
}

void TpgwWatchForm::AddBClick(TObject*) {
    std::string expression;
    if (!AskWatchExpression(script_, expression)) return;
    watches_.push_back({expression, true});
    RefreshWatches();
}

void TpgwWatchForm::DeleteBClick(TObject*) {
    const int i = WatchLB->ItemIndex();
    if (i < 0 || i >= static_cast<int>(watches_.size())) return;
    watches_.erase(watches_.begin() + i);
    RefreshWatches();
}

void TpgwWatchForm::EditBClick(TObject*) {
    const int i = WatchLB->ItemIndex();
    if (i < 0 || i >= static_cast<int>(watches_.size())) return;
    std::string expression = watches_[static_cast<std::size_t>(i)].Expression;
    if (!AskWatchExpression(script_, expression)) return;
    watches_[static_cast<std::size_t>(i)].Expression = expression;
    RefreshWatches();
}

void TpgwWatchForm::WatchLBClickCheck(TObject*) {
    const int i = WatchLB->ItemIndex();
    if (i < 0 || i >= static_cast<int>(watches_.size())) return;
    watches_[static_cast<std::size_t>(i)].Enabled = WatchLB->Checked(i);
    RefreshWatches();
}
