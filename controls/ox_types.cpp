#include "controls/ox_types.h"

#include "platform/core/properties.h"

const TTypeInfo& TypeInfoOxClipboardCommand() {
    static const TTypeInfo& t =
        DefineEnumType("TOxClipboardCommand", {"caCopy", "caCut", "caPaste", "caClear", "caUndo"});
    return t;
}

const TTypeInfo& TypeInfoOxClipboardCommands() {
    static const TTypeInfo& t = DefineSetType("TOxClipboardCommands", TypeInfoOxClipboardCommand());
    return t;
}

const TTypeInfo& TypeInfoOxTrackFontOption() {
    static const TTypeInfo& t =
        DefineEnumType("TOxTrackFontOption",
                       {"hoFollowFont", "hoPreserveCharSet", "hoPreserveColor", "hoPreserveHeight",
                        "hoPreserveName", "hoPreservePitch", "hoPreserveStyle"});
    return t;
}

const TTypeInfo& TypeInfoOxTrackFontOptions() {
    static const TTypeInfo& t = DefineSetType("TOxTrackFontOptions", TypeInfoOxTrackFontOption());
    return t;
}

// ---- TOxPersistent ---------------------------------------------------------------------------

TOxPersistent::TOxPersistent(TPersistent* owner)
    : TComponent(dynamic_cast<TComponent*>(owner)), ownerObject_(owner) {}

TPersistent* TOxPersistent::GetOwner() const {
    return ownerObject_;
}

std::string TOxPersistent::GetNamePath() const {
    std::string path = TComponent::GetNamePath();
    if (!ownerObject_) return path;
    const auto* ownerComponent = dynamic_cast<const TComponent*>(ownerObject_);
    const bool ownerCounts =
        dynamic_cast<const TOxPersistent*>(ownerObject_) != nullptr ||
        (ownerComponent ? ownerComponent->Owner() != nullptr : ownerObject_->GetOwner() != nullptr);
    if (!ownerCounts) return path;
    const std::string ownerPath = ownerObject_->GetNamePath();
    return ownerPath.empty() ? path : ownerPath + "." + path;
}

// ---- TOxPersistentProperty -------------------------------------------------------------------

void TOxPersistentProperty::Changed() {
    if (updateCount_ == 0 && OnChanged) OnChanged(this);
}

void TOxPersistentProperty::Changing() {
    if (updateCount_ == 0 && OnChanging) OnChanging(this);
}

void TOxPersistentProperty::ChangedProperty(const std::string& propName) {
    if (OnChangedProperty) OnChangedProperty(this, propName);
}

void TOxPersistentProperty::ChangingProperty(const std::string& propName) {
    if (OnChangingProperty) OnChangingProperty(this, propName);
}

void TOxPersistentProperty::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

void TOxPersistentProperty::BeginUpdate() {
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TOxPersistentProperty::EndUpdate() {
    // An unmatched EndUpdate must not drive the count below zero and silence Changed for good.
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0) SetUpdateState(false);
}
