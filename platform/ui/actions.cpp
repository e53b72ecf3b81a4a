#include "platform/ui/actions.h"

#include "platform/core/properties.h"
#include "platform/ui/control.h"
#include "platform/ui/image_list.h"

// ---- TBasicAction
// --------------------------------------------------------------------------------

void TBasicAction::RegisterProperties(TClassBuilder<TBasicAction>& b) {
    b.Add("OnExecute", DefineMethodType("TNotifyEvent"), &TBasicAction::OnExecute,
          &TBasicAction::OnExecute);
    b.Add("OnUpdate", DefineMethodType("TNotifyEvent"), &TBasicAction::OnUpdate,
          &TBasicAction::OnUpdate);
}

TBasicAction::~TBasicAction() {
    // The clients hear of the action's end through the component notification; the links
    // only have to forget it.
    for (TActionLink* link : links_)
        link->action_ = nullptr;
    links_.clear();
}

bool TBasicAction::Execute() {
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update() {
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}

// ---- TCustomAction
// -------------------------------------------------------------------------------

void TCustomAction::SetCaption(const std::string& value) {
    if (value == caption_) return;
    ForEachLink([&](TActionLink& l) {
        if (l.IsCaptionLinked()) l.SetCaption(value);
    });
    caption_ = value;
}

void TCustomAction::SetChecked(bool value) {
    if (value == checked_) return;
    ForEachLink([&](TActionLink& l) {
        if (l.IsCheckedLinked()) l.SetChecked(value);
    });
    checked_ = value;
    if (value && groupIndex_ > 0 && Owner()) {
        for (int i = 0; i < Owner()->ComponentCount(); ++i) {
            auto* other = dynamic_cast<TCustomAction*>(Owner()->Components(i));
            if (other && other != this && other->groupIndex_ == groupIndex_)
                other->SetChecked(false);
        }
    }
}

void TCustomAction::SetEnabled(bool value) {
    if (value == enabled_) return;
    ForEachLink([&](TActionLink& l) {
        if (l.IsEnabledLinked()) l.SetEnabled(value);
    });
    enabled_ = value;
}

void TCustomAction::SetVisible(bool value) {
    if (value == visible_) return;
    ForEachLink([&](TActionLink& l) {
        if (l.IsVisibleLinked()) l.SetVisible(value);
    });
    visible_ = value;
}

void TCustomAction::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    ForEachLink([&](TActionLink& l) {
        if (l.IsImageIndexLinked()) l.SetImageIndex(value);
    });
    imageIndex_ = value;
}

void TCustomAction::SetHint(const std::string& value) {
    if (value == hint_) return;
    ForEachLink([&](TActionLink& l) {
        if (l.IsHintLinked()) l.SetHint(value);
    });
    hint_ = value;
}

void TCustomAction::SetShortCut(std::uint16_t value) {
    if (value == shortCut_) return;
    ForEachLink([&](TActionLink& l) {
        if (l.IsShortCutLinked()) l.SetShortCut(value);
    });
    shortCut_ = value;
}

void TCustomAction::SetHelpContext(int value) {
    if (value == helpContext_) return;
    ForEachLink([&](TActionLink& l) {
        if (l.IsHelpContextLinked()) l.SetHelpContext(value);
    });
    helpContext_ = value;
}

void TCustomAction::SetImages(TImageList* value) {
    if (value == images_) return;
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    if (images_) images_->FreeNotification(this);
}

void TCustomAction::Notification(TComponent* component, TOperation operation) {
    TBasicAction::Notification(component, operation);
    if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
}

void TCustomAction::SetGroupIndex(int value) {
    if (value == groupIndex_) return;
    groupIndex_ = value;
    // Joining a group with a checked action leaves only one checked.
    if (checked_ && groupIndex_ > 0) {
        checked_ = false;
        SetChecked(true);
    }
}

bool TCustomAction::Execute() {
    if (!enabled_) return false;
    if (autoCheck_ && !(checked_ && groupIndex_ > 0)) SetChecked(!checked_);
    return TBasicAction::Execute();
}

// ---- TAction
// -------------------------------------------------------------------------------------

void TAction::RegisterProperties(TClassBuilder<TAction>& b) {
    b.Add("AutoCheck", &TAction::AutoCheck, &TAction::SetAutoCheck).Default(0);
    b.Add("Caption", &TAction::Caption, &TAction::SetCaption);
    b.Add("Checked", &TAction::Checked, &TAction::SetChecked).Default(0);
    b.Add("Enabled", &TAction::Enabled, &TAction::SetEnabled).Default(1);
    b.Add("GroupIndex", &TAction::GroupIndex, &TAction::SetGroupIndex).Default(0);
    b.Add("HelpContext", &TAction::HelpContext, &TAction::SetHelpContext).Default(0);
    b.Add("Hint", &TAction::Hint, &TAction::SetHint);
    b.Add("ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex).Default(-1);
    b.Add("ShortCut", TypeInfoShortCut(), &TAction::ShortCut, &TAction::SetShortCut).Default(0);
    b.Add("Visible", &TAction::Visible, &TAction::SetVisible).Default(1);
}

// ---- TActionLink
// ---------------------------------------------------------------------------------

TActionLink::~TActionLink() {
    SetAction(nullptr);
}

void TActionLink::SetAction(TBasicAction* action) {
    if (action == action_) return;
    if (action_) std::erase(action_->links_, this);
    action_ = action;
    if (action_) action_->links_.push_back(this);
}

bool TActionLink::Execute() {
    return action_ && action_->Execute();
}

bool TActionLink::Update() {
    return action_ && action_->Update();
}

// ---- TControlActionLink
// --------------------------------------------------------------------------

bool TControlActionLink::IsCaptionLinked() const {
    const TCustomAction* a = CustomAction();
    return a && client_->Caption() == a->Caption();
}

bool TControlActionLink::IsEnabledLinked() const {
    const TCustomAction* a = CustomAction();
    return a && client_->Enabled() == a->Enabled();
}

bool TControlActionLink::IsHintLinked() const {
    const TCustomAction* a = CustomAction();
    return a && client_->Hint() == a->Hint();
}

bool TControlActionLink::IsVisibleLinked() const {
    const TCustomAction* a = CustomAction();
    return a && client_->Visible() == a->Visible();
}

void TControlActionLink::SetCaption(const std::string& value) {
    client_->SetCaption(value);
}

void TControlActionLink::SetEnabled(bool value) {
    client_->SetEnabled(value);
}

void TControlActionLink::SetHint(const std::string& value) {
    client_->SetHint(value);
}

void TControlActionLink::SetVisible(bool value) {
    client_->SetVisible(value);
}
