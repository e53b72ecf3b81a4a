#include "controls/lx_edit.h"

#include <mutex>

#include "platform/core/properties.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/system_profile.h"

void TLxCustomEdit::RegisterProperties(TClassBuilder<TLxCustomEdit>& b) {
    using C = TLxCustomEdit;
    b.Add("Alignment", TypeInfoAlignment(), &C::Alignment, &C::SetAlignment).Default(taLeftJustify);
    RegisterFrameProperties(b);
    b.Add("TabOnEnter", &C::TabOnEnter, &C::SetTabOnEnter).Default(0);
    b.Add(
        "TextHint", [](C& e) { return e.TextHint(); },
        [](C& e, const std::string& v) { e.SetTextHint(v); });
    b.Add("TextHintVisibleOnFocus", &C::TextHintVisibleOnFocus, &C::SetTextHintVisibleOnFocus)
        .Default(0);
    b.Add("OnMouseEnter", DefineMethodType("TNotifyEvent"), &TControl::OnMouseEnter,
          &TControl::OnMouseEnter);
    b.Add("OnMouseLeave", DefineMethodType("TNotifyEvent"), &TControl::OnMouseLeave,
          &TControl::OnMouseLeave);
}

TLxCustomEdit::TLxCustomEdit(TComponent* owner) : TEdit(owner) {
    // The window's client edge: the platform's sunken border, or the library's frame over it.
    SetNonClientBorders({2, 2, 2, 2});
}

TLxCustomEdit::~TLxCustomEdit() {
    if (frameController_) {
        frameController_->UnregisterControl(this);
        frameController_->RemoveFreeNotification(this);
        frameController_ = nullptr;
    }
}

bool TLxCustomEdit::ControlledSetting(TLxFrameControllerProperty property) const {
    return frameController_ && (notifications_ & NotificationBit(property));
}

bool TLxCustomEdit::UseThemedFrame() const {
    return framingPreference_ == fpXPThemes && SystemProfile().VisualStylesOn;
}

// ---- colours
// -------------------------------------------------------------------------------------

TColor LxStateColor(const TLxStateColors& colors, bool enabled, bool focused, bool readOnly) {
    if (!enabled) return colors.Disabled;
    if (focused) return readOnly && colors.ReadOnlyOnFocus ? colors.ReadOnly : colors.Focus;
    return readOnly ? colors.ReadOnly : colors.Normal;
}

void TLxCustomEdit::UpdateColors() {
    if (HasState(csLoading)) return;
    updatingColor_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{updatingColor_};
    const TColor color = LxStateColor(
        {disabledColor_, focusColor_, readOnlyColor_, normalColor_, readOnlyColorOnFocus_},
        Enabled(), Focused(), ReadOnly());
    if (color != Color()) SetColor(color);
}

void TLxCustomEdit::ColorChanged() {
    TEdit::ColorChanged();
    if (!updatingColor_) {
        // A colour set from outside: the focus colour follows when it was the same.
        if (focusColor_ == normalColor_) focusColor_ = Color();
        normalColor_ = Color();
    }
    if (CustomFrameInForce()) InvalidateFrameArea();
}

void TLxCustomEdit::SetDisabledColor(TColor value) {
    if (value == disabledColor_) return;
    disabledColor_ = value;
    if (!Enabled()) UpdateColors();
}

void TLxCustomEdit::SetFocusColor(TColor value) {
    if (value == focusColor_) return;
    focusColor_ = value;
    if (Focused()) UpdateColors();
}

void TLxCustomEdit::SetReadOnlyColor(TColor value) {
    if (value == readOnlyColor_) return;
    readOnlyColor_ = value;
    if (ReadOnly()) UpdateColors();
}

void TLxCustomEdit::SetReadOnlyColorOnFocus(bool value) {
    if (value == readOnlyColorOnFocus_) return;
    readOnlyColorOnFocus_ = value;
    UpdateColors();
}

void TLxCustomEdit::ReadOnlyChanged() {
    UpdateColors();
    RepaintFrame();
}

void TLxCustomEdit::EnabledChanged() {
    TEdit::EnabledChanged();
    UpdateColors();
    RepaintFrame();
}

// ---- frame
// ---------------------------------------------------------------------------------------

void TLxCustomEdit::PaintNonClient(TCanvas& canvas) {
    TEdit::PaintNonClient(canvas);
    if (!CustomFrameInForce()) return;
    const bool hot = frameHotTrack_ && (inControl_ || overControl_);
    PaintNonClientFrame(canvas, Width(), Height(), Color(), hot ? frameHotColor_ : frameColor_,
                        hot ? frameHotStyle_ : frameStyle_, frameSides_, false);
}

void TLxCustomEdit::InvalidateFrameArea() {
    InvalidateNonClientFrame(*this);
}

void TLxCustomEdit::RepaintFrame() {
    InvalidateNonClient();
}

void TLxCustomEdit::Resize() {
    TEdit::Resize();
    if (CustomFrameInForce()) InvalidateFrameArea();
}

void TLxCustomEdit::SetFrameColor(TColor value) {
    if (value == frameColor_) return;
    frameColor_ = value;
    InvalidateFrameArea();
}

void TLxCustomEdit::SetFrameHotColor(TColor value) {
    if (value == frameHotColor_) return;
    frameHotColor_ = value;
    InvalidateFrameArea();
}

void TLxCustomEdit::SetFrameHotStyle(TFrameStyle value) {
    if (value == frameHotStyle_) return;
    frameHotStyle_ = value;
    InvalidateFrameArea();
}

void TLxCustomEdit::SetFrameSides(TSides value) {
    value &= sdAllSides;
    if (value == frameSides_) return;
    frameSides_ = value;
    InvalidateFrameArea();
}

void TLxCustomEdit::SetFrameStyle(TFrameStyle value) {
    if (value == frameStyle_) return;
    frameStyle_ = value;
    InvalidateFrameArea();
}

void TLxCustomEdit::SetFrameVisible(bool value) {
    if (value == frameVisible_) return;
    frameVisible_ = value;
    // The window is made anew with or without the frame: all of it repaints.
    RepaintFrame();
}

void TLxCustomEdit::SetFrameHotTrack(bool value) {
    if (value == frameHotTrack_) return;
    frameHotTrack_ = value;
    if (value) {
        SetFrameVisible(true);
        if (!HasState(csLoading)) frameSides_ = sdAllSides;
    }
    InvalidateFrameArea();
    Invalidate();
}

void TLxCustomEdit::SetFramingPreference(TFramingPreference value) {
    if (value == framingPreference_) return;
    framingPreference_ = value;
    if (value == fpCustomFraming) InvalidateFrameArea();
}

void TLxCustomEdit::SetHotState(bool isMouse, bool value) {
    (isMouse ? overControl_ : inControl_) = value;
    if (frameHotTrack_) InvalidateFrameArea();
    UpdateColors();
}

// ---- controller
// ----------------------------------------------------------------------------------

void TLxCustomEdit::SetFrameController(TLxFrameController* value) {
    RelinkFrameController(*this, frameController_, value);
}

void TLxCustomEdit::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == frameController_)
        frameController_ = nullptr;
    TEdit::Notification(component, operation);
}

// ---- focus, mouse and keys
// -----------------------------------------------------------------------

void TLxCustomEdit::DoEnter() {
    SetHotState(false, true);
    TEdit::DoEnter();
}

void TLxCustomEdit::DoExit() {
    TEdit::DoExit();
    SetHotState(false, false);
}

void TLxCustomEdit::MouseEnter() {
    TEdit::MouseEnter();
    if (!HasState(csDesigning)) SetHotState(true, true);
}

void TLxCustomEdit::MouseLeave() {
    TEdit::MouseLeave();
    SetHotState(true, false);
}

void TLxCustomEdit::KeyPress(char16_t& key) {
    TEdit::KeyPress(key);
    if (key != u'\r') return;
    if (tabOnEnter_) {
        key = 0;
        PostKey(VK_TAB);
    } else if (alignment_ == taRightJustify && SystemProfile().MajorVersion == 4 &&
               SystemProfile().MinorVersion == 0) {
        key = 0;
    }
}

// ---- alignment and hint
// --------------------------------------------------------------------------

void TLxCustomEdit::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    SetTextAlignment(value);
}

void TLxCustomEdit::SetTextHint(const std::string& value) {
    if (value == textHint_) return;
    textHint_ = value;
    if (!HasState(csLoading)) ApplyTextHint(textHint_);
}

void TLxCustomEdit::SetTextHintVisibleOnFocus(bool value) {
    if (value == textHintVisibleOnFocus_) return;
    textHintVisibleOnFocus_ = value;
    if (!HasState(csLoading)) ApplyTextHint(textHint_);
}

void TLxCustomEdit::ApplyTextHint(const std::string&) {
    Invalidate();
}

void TLxCustomEdit::PaintOver(TCanvas& canvas) {
    if (textHint_.empty() || !Text().empty() || (Focused() && !textHintVisibleOnFocus_)) return;
    const TRect area = TextArea();
    canvas.Font().SetColor(clGrayText);
    canvas.Brush().SetStyle(bsClear);
    const int width = canvas.TextWidth(textHint_);
    const int height = canvas.TextHeight(textHint_);
    int x = area.Left;
    if (alignment_ == taRightJustify) x = area.Right - width;
    if (alignment_ == taCenter) x = area.Left + (area.Width() - width) / 2;
    canvas.TextRect(area, x, area.Top + (area.Height() - height) / 2, textHint_);
}

// ---- streaming
// -----------------------------------------------------------------------------------

void TLxCustomEdit::Loaded() {
    TEdit::Loaded();
    ApplyTextHint(textHint_);
    UpdateColors();
}

void TLxCustomEdit::DefineProperties(TFiler& filer) {
    TEdit::DefineProperties(filer);
    DefineObsoleteFrameProperties(filer, {[this](bool v) { SetFrameHotTrack(v); },
                                          [this](TFrameStyle v) { SetFrameStyle(v); },
                                          [this](TFrameStyle v) { SetFrameHotStyle(v); }});
}

void RegisterFramedEditClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxFrameController, TLxEdit>(); });
}
