#include "controls/lx_frame.h"

#include <algorithm>

#include "controls/lx_framed.h"
#include "controls/lx_reg_ini_file.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/ui/control.h"

const TTypeInfo& TypeInfoFrameStyle() {
    static const TTypeInfo& t = DefineEnumType(
        "TFrameStyle", {"fsNone", "fsFlat", "fsGroove", "fsBump", "fsLowered", "fsButtonDown",
                        "fsRaised", "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold"});
    return t;
}

const TTypeInfo& TypeInfoSides() {
    static const TTypeInfo& element =
        DefineEnumType("TSide", {"sdLeft", "sdTop", "sdRight", "sdBottom"});
    static const TTypeInfo& t = DefineSetType("TSides", element);
    return t;
}

const TTypeInfo& TypeInfoFramingPreference() {
    static const TTypeInfo& t =
        DefineEnumType("TFramingPreference", {"fpCustomFraming", "fpXPThemes"});
    return t;
}

const TTypeInfo& TypeInfoFrameControllerNotifications() {
    static const TTypeInfo& element = DefineEnumType(
        "TLxFrameControllerPropertyConnection",
        {"fcpColor", "fcpFocusColor", "fcpDisabledColor", "fcpReadOnlyColor",
         "fcpReadOnlyColorOnFocus", "fcpParentColor", "fcpFlatButtonColor", "fcpFlatButtons",
         "fcpFrameColor", "fcpFrameHotColor", "fcpFrameHotTrack", "fcpFrameHotStyle",
         "fcpFrameSides", "fcpFrameStyle", "fcpFrameVisible", "fcpFramingPreference"});
    static const TTypeInfo& t = DefineSetType("TLxFrameControllerNotifications", element);
    return t;
}

// ---- TLxFrameController
// --------------------------------------------------------------------------

void TLxFrameController::RegisterProperties(TClassBuilder<TLxFrameController>& b) {
    using C = TLxFrameController;
    b.Add("Color", TypeInfoColor(), &C::Color, &C::SetColor)
        .Default(clWindow)
        .Stored([](TObject& o) { return !static_cast<C&>(o).ParentColor(); });
    b.Add("DisabledColor", TypeInfoColor(), &C::DisabledColor, &C::SetDisabledColor)
        .Default(clBtnFace);
    b.Add("FlatButtonColor", TypeInfoColor(), &C::FlatButtonColor, &C::SetFlatButtonColor)
        .Default(clBtnFace);
    b.Add("FlatButtons", &C::FlatButtons, &C::SetFlatButtons).Default(1);
    b.Add("FocusColor", TypeInfoColor(), &C::FocusColor, &C::SetFocusColor).Default(clWindow);
    b.Add("FrameColor", TypeInfoColor(), &C::FrameColor, &C::SetFrameColor).Default(clBtnShadow);
    RegisterFrameLookProperties(b);
    b.Add("ParentColor", &C::ParentColor, &C::SetParentColor).Default(0);
    b.Add("ReadOnlyColor", TypeInfoColor(), &C::ReadOnlyColor, &C::SetReadOnlyColor)
        .Default(clInfoBk);
    b.Add("ReadOnlyColorOnFocus", &C::ReadOnlyColorOnFocus, &C::SetReadOnlyColorOnFocus).Default(0);
    b.Add("RegIniFile", &C::RegIniFile, &C::SetRegIniFile);
}

TLxFrameController::TLxFrameController(TComponent* owner) : TComponent(owner) {}

TLxFrameController::~TLxFrameController() {
    Destroying();
    SetRegIniFile(nullptr);
}

void TLxFrameController::SetColor(TColor value) {
    if (value == color_) return;
    if (focusColor_ == color_) focusColor_ = value;
    color_ = value;
    parentColor_ = false;
    PushSettings(fcpColor);
}

void TLxFrameController::SetParentColor(bool value) {
    if (value == parentColor_) return;
    parentColor_ = value;
    PushSettings(fcpParentColor);
    if (!value) PushSettings(fcpColor);
}

void TLxFrameController::SetFlatButtonColor(TColor value) {
    if (value == flatButtonColor_) return;
    flatButtonColor_ = value;
    PushSettings(fcpFlatButtonColor);
}

void TLxFrameController::SetFlatButtons(bool value) {
    if (value == flatButtons_) return;
    flatButtons_ = value;
    PushSettings(fcpFlatButtons);
}

void TLxFrameController::SetDisabledColor(TColor value) {
    if (value == disabledColor_) return;
    disabledColor_ = value;
    PushSettings(fcpDisabledColor);
}

void TLxFrameController::SetReadOnlyColor(TColor value) {
    if (value == readOnlyColor_) return;
    readOnlyColor_ = value;
    PushSettings(fcpReadOnlyColor);
}

void TLxFrameController::SetReadOnlyColorOnFocus(bool value) {
    if (value == readOnlyColorOnFocus_) return;
    readOnlyColorOnFocus_ = value;
    PushSettings(fcpReadOnlyColorOnFocus);
}

void TLxFrameController::SetFocusColor(TColor value) {
    if (value == focusColor_) return;
    focusColor_ = value;
    PushSettings(fcpFocusColor);
}

void TLxFrameController::SetFrameColor(TColor value) {
    if (value == frameColor_) return;
    frameColor_ = value;
    PushSettings(fcpFrameColor);
}

void TLxFrameController::SetFrameHotColor(TColor value) {
    if (value == frameHotColor_) return;
    frameHotColor_ = value;
    PushSettings(fcpFrameHotColor);
}

void TLxFrameController::SetFrameHotTrack(bool value) {
    if (value == frameHotTrack_) return;
    frameHotTrack_ = value;
    if (value) {
        SetFrameVisible(true);
        if (!HasState(csLoading)) frameSides_ = sdAllSides;
    }
    PushSettings(fcpFrameHotTrack);
}

void TLxFrameController::SetFrameHotStyle(TFrameStyle value) {
    if (value == frameHotStyle_) return;
    frameHotStyle_ = value;
    PushSettings(fcpFrameHotStyle);
}

void TLxFrameController::SetFrameSides(TSides value) {
    value &= sdAllSides;
    if (value == frameSides_) return;
    frameSides_ = value;
    PushSettings(fcpFrameSides);
}

void TLxFrameController::SetFrameStyle(TFrameStyle value) {
    if (value == frameStyle_) return;
    frameStyle_ = value;
    PushSettings(fcpFrameStyle);
}

void TLxFrameController::SetFrameVisible(bool value) {
    if (value == frameVisible_) return;
    frameVisible_ = value;
    PushSettings(fcpFrameVisible);
}

void TLxFrameController::SetFramingPreference(TFramingPreference value) {
    if (value == framingPreference_) return;
    framingPreference_ = value;
    PushSettings(fcpFramingPreference);
}

void TLxFrameController::SetRegIniFile(TLxRegIniFile* value) {
    if (value == regIniFile_) return;
    if (regIniFile_) regIniFile_->RemoveFreeNotification(this);
    regIniFile_ = value;
    if (regIniFile_) regIniFile_->FreeNotification(this);
}

void TLxFrameController::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove) {
        if (component == regIniFile_) regIniFile_ = nullptr;
        // A control freed without leaving must not be pushed to.
        std::erase_if(controls_,
                      [&](TControl* c) { return static_cast<TComponent*>(c) == component; });
    }
    TComponent::Notification(component, operation);
}

void TLxFrameController::RegisterControl(TControl* control) {
    if (!control || std::find(controls_.begin(), controls_.end(), control) != controls_.end())
        return;
    controls_.push_back(control);
    control->FreeNotification(this);
    PushSettingsTo(control, fcpAll);
}

void TLxFrameController::UnregisterControl(TControl* control) {
    const auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) return;
    controls_.erase(it);
    control->RemoveFreeNotification(this);
    if (controls_.empty()) controls_.shrink_to_fit();
}

void TLxFrameController::BeginUpdate() {
    ++updateCount_;
}

void TLxFrameController::EndUpdate() {
    --updateCount_;
    if (updateCount_ > 0) return;
    updateCount_ = 0;
    PushSettings(fcpAll);
}

void TLxFrameController::PushSettings(TLxFrameControllerProperty property) {
    if (updateCount_ > 0 || controls_.empty()) return;
    // A push may make a control leave; walk a copy.
    const std::vector<TControl*> controls = controls_;
    for (TControl* c : controls)
        if (std::find(controls_.begin(), controls_.end(), c) != controls_.end())
            PushSettingsTo(c, property);
}

void TLxFrameController::PushSettingsTo(TControl* control, TLxFrameControllerProperty property) {
    if (!control) return;
    TLxFrameControllerNotifications accepted = fcnAll;
    if (const TPropInfo* info = GetPropInfo(*control, "FrameControllerNotifications"))
        accepted = static_cast<TLxFrameControllerNotifications>(GetOrdProp(*control, *info));
    if (auto* custom = dynamic_cast<ICustomFramingNotification*>(control)) {
        custom->CustomFramingChanged();
        return;
    }
    auto set = [&](TLxFrameControllerProperty p, std::int64_t value) {
        if (!(accepted & NotificationBit(p))) return;
        static const char* const names[] = {"Color",
                                            "FocusColor",
                                            "DisabledColor",
                                            "ReadOnlyColor",
                                            "ReadOnlyColorOnFocus",
                                            "ParentColor",
                                            "FlatButtonColor",
                                            "FlatButtons",
                                            "FrameColor",
                                            "FrameHotColor",
                                            "FrameHotTrack",
                                            "FrameHotStyle",
                                            "FrameSides",
                                            "FrameStyle",
                                            "FrameVisible",
                                            "FramingPreference"};
        if (const TPropInfo* info = GetPropInfo(*control, names[p]))
            SetOrdProp(*control, *info, value);
    };
    auto value = [&](TLxFrameControllerProperty p) -> std::int64_t {
        switch (p) {
        case fcpColor:
            return color_;
        case fcpFocusColor:
            return focusColor_;
        case fcpDisabledColor:
            return disabledColor_;
        case fcpReadOnlyColor:
            return readOnlyColor_;
        case fcpReadOnlyColorOnFocus:
            return readOnlyColorOnFocus_;
        case fcpParentColor:
            return parentColor_;
        case fcpFlatButtonColor:
            return flatButtonColor_;
        case fcpFlatButtons:
            return flatButtons_;
        case fcpFrameColor:
            return frameColor_;
        case fcpFrameHotColor:
            return frameHotColor_;
        case fcpFrameHotTrack:
            return frameHotTrack_;
        case fcpFrameHotStyle:
            return frameHotStyle_;
        case fcpFrameSides:
            return frameSides_;
        case fcpFrameStyle:
            return frameStyle_;
        case fcpFrameVisible:
            return frameVisible_;
        case fcpFramingPreference:
        case fcpAll:
            return framingPreference_;
        }
        return 0;
    };
    if (property != fcpAll) {
        set(property, value(property));
        return;
    }
    set(fcpParentColor, value(fcpParentColor));
    if (!parentColor_) set(fcpColor, value(fcpColor));
    for (TLxFrameControllerProperty p :
         {fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpFocusColor,
          fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack,
          fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle, fcpFrameVisible, fcpFramingPreference})
        set(p, value(p));
}

void TLxFrameController::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TLxFrameController*>(source);
    if (!other) {
        TComponent::Assign(source);
        return;
    }
    BeginUpdate();
    struct End {
        TLxFrameController& c;
        ~End() { c.EndUpdate(); }
    } end{*this};
    SetColor(other->color_);
    SetParentColor(other->parentColor_);
    SetFocusColor(other->focusColor_);
    SetDisabledColor(other->disabledColor_);
    SetReadOnlyColor(other->readOnlyColor_);
    SetReadOnlyColorOnFocus(other->readOnlyColorOnFocus_);
    SetFlatButtonColor(other->flatButtonColor_);
    SetFlatButtons(other->flatButtons_);
    SetFrameColor(other->frameColor_);
    SetFrameHotColor(other->frameHotColor_);
    SetFrameHotTrack(other->frameHotTrack_);
    SetFrameHotStyle(other->frameHotStyle_);
    SetFrameSides(other->frameSides_);
    SetFrameStyle(other->frameStyle_);
    SetFrameVisible(other->frameVisible_);
    SetFramingPreference(other->framingPreference_);
}

void TLxFrameController::Loaded() {
    TComponent::Loaded();
    PushSettings(fcpAll);
}

void TLxFrameController::DefineProperties(TFiler& filer) {
    TComponent::DefineProperties(filer);
    DefineObsoleteFrameProperties(filer, {[this](bool v) { SetFrameHotTrack(v); },
                                          [this](TFrameStyle v) { SetFrameStyle(v); },
                                          [this](TFrameStyle v) { SetFrameHotStyle(v); }});
}

// ---- obsolete properties
// -------------------------------------------------------------------------

void TLxOldPropReader::ReadObsoleteBoolean(TReader& reader) {
    reader.ReadBoolean();
}

void TLxOldPropReader::ReadObsoleteEnum(TReader& reader) {
    reader.ReadIdent();
}

void TLxOldPropReader::ReadObsoleteInteger(TReader& reader) {
    reader.ReadInteger();
}

void TLxOldPropReader::ReadObsoleteSet(TReader& reader) {
    reader.ReadSet();
}

void DefineObsoleteFrameProperties(TFiler& filer, const TLxObsoleteFrameTarget& target) {
    // Read only: never written back.
    filer.DefineProperty(
        "FrameFlat",
        [target](TReader& reader) {
            const bool flat = reader.ReadBoolean();
            target.SetFrameHotTrack(flat);
            if (flat) {
                target.SetFrameStyle(fsStatus);
                target.SetFrameHotStyle(fsLowered);
            }
        },
        nullptr, false);
    filer.DefineProperty(
        "FrameFocusStyle",
        [target](TReader& reader) {
            const std::string name = reader.ReadIdent();
            const int value = GetEnumValue(TypeInfoFrameStyle(), name);
            if (value >= 0) target.SetFrameHotStyle(static_cast<TFrameStyle>(value));
        },
        nullptr, false);
    filer.DefineProperty("FrameFlatStyle", &TLxOldPropReader::ReadObsoleteEnum, nullptr, false);
}

void RelinkFrameController(TControl& control, TLxFrameController*& current,
                           TLxFrameController* value) {
    if (value == current) return;
    if (current) {
        current->UnregisterControl(&control);
        current->RemoveFreeNotification(&control);
    }
    current = value;
    if (current) {
        current->RegisterControl(&control);
        current->FreeNotification(&control);
    }
}
