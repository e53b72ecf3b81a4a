#pragma once
// The frame and state-colour settings the framed controls share (edit, rich edit, date-time
// picker), as one mixin over each control's platform base: the library's frame in the
// non-client area with hot tracking, a background colour that follows the state (disabled,
// focused, read-only) and the link to a TLxFrameController. The control supplies what is its
// own through the virtual hooks.

#include <type_traits>

#include "controls/lx_common.h"
#include "controls/lx_frame.h"
#include "platform/core/properties.h"

class TCanvas;
class TFiler;

// The background a framed control shows by state: DisabledColor when disabled; focused:
// ReadOnlyColor when read-only with ReadOnlyColorOnFocus, else FocusColor; otherwise
// ReadOnlyColor when read-only, else the normal colour.
struct TLxStateColors {
    TColor Disabled, Focus, ReadOnly, Normal;
    bool ReadOnlyOnFocus;
};
TColor LxStateColor(const TLxStateColors& colors, bool enabled, bool focused, bool readOnly);

template <class Base> class TLxFramedControl : public Base {
public:
    explicit TLxFramedControl(TComponent* owner) : Base(owner) {
        // The window's client edge: the platform's sunken border, or the library's frame over it.
        this->SetNonClientBorders({2, 2, 2, 2});
    }
    ~TLxFramedControl() override {
        if (frameController_) {
            frameController_->UnregisterControl(this);
            frameController_->RemoveFreeNotification(this);
            frameController_ = nullptr;
        }
    }

    TColor DisabledColor() const { return disabledColor_; }
    TColor FocusColor() const { return focusColor_; }
    // Read-only colours matter only to a control with a read-only state (IsReadOnly).
    TColor ReadOnlyColor() const { return readOnlyColor_; }
    bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    TColor FrameColor() const { return frameColor_; }
    TColor FrameHotColor() const { return frameHotColor_; }
    TFrameStyle FrameHotStyle() const { return frameHotStyle_; }
    bool FrameHotTrack() const { return frameHotTrack_; }
    TSides FrameSides() const { return frameSides_; }
    TFrameStyle FrameStyle() const { return frameStyle_; }
    bool FrameVisible() const { return frameVisible_; }
    TFramingPreference FramingPreference() const { return framingPreference_; }
    TLxFrameController* FrameController() const { return frameController_; }
    TLxFrameControllerNotifications FrameControllerNotifications() const { return notifications_; }

    virtual void SetDisabledColor(TColor value) {
        if (value == disabledColor_) return;
        disabledColor_ = value;
        if (!this->Enabled()) UpdateColors();
    }
    virtual void SetFocusColor(TColor value) {
        if (value == focusColor_) return;
        focusColor_ = value;
        if (this->Focused()) UpdateColors();
    }
    virtual void SetReadOnlyColor(TColor value) {
        if (value == readOnlyColor_) return;
        readOnlyColor_ = value;
        if (IsReadOnly()) UpdateColors();
    }
    void SetReadOnlyColorOnFocus(bool value) {
        if (value == readOnlyColorOnFocus_) return;
        readOnlyColorOnFocus_ = value;
        UpdateColors();
    }
    virtual void SetFrameColor(TColor value) { SetFrameSetting(frameColor_, value); }
    virtual void SetFrameHotColor(TColor value) { SetFrameSetting(frameHotColor_, value); }
    virtual void SetFrameHotStyle(TFrameStyle value) { SetFrameSetting(frameHotStyle_, value); }
    virtual void SetFrameSides(TSides value) { SetFrameSetting(frameSides_, value & sdAllSides); }
    virtual void SetFrameStyle(TFrameStyle value) { SetFrameSetting(frameStyle_, value); }
    // Turned on, also turns FrameVisible on and (unless loading) all four FrameSides.
    virtual void SetFrameHotTrack(bool value) {
        if (value == frameHotTrack_) return;
        frameHotTrack_ = value;
        if (value) {
            SetFrameVisible(true);
            if (!this->HasState(csLoading)) frameSides_ = sdAllSides;
        }
        InvalidateFrameArea();
        this->Invalidate();
    }
    virtual void SetFrameVisible(bool value) {
        if (value == frameVisible_) return;
        frameVisible_ = value;
        // The window is made anew with or without the frame: all of it repaints.
        RepaintFrame();
    }
    virtual void SetFramingPreference(TFramingPreference value) {
        if (value == framingPreference_) return;
        framingPreference_ = value;
        if (value == fpCustomFraming) InvalidateFrameArea();
    }
    // Leaves the old controller and joins the new one, which pushes all its settings at once.
    virtual void SetFrameController(TLxFrameController* value) {
        RelinkFrameController(*this, frameController_, value);
    }
    void SetFrameControllerNotifications(TLxFrameControllerNotifications value) {
        notifications_ = value;
    }
    // Set by a controller with this setting's bit: then the form file need not keep it.
    bool ControlledSetting(TLxFrameControllerProperty property) const {
        return frameController_ && (notifications_ & NotificationBit(property));
    }

    // The colour shown when nothing else applies (Color as last set from outside UpdateColors).
    TColor NormalColor() const { return normalColor_; }
    // Has the focus / has the mouse, as recorded by SetHotState.
    bool InControl() const { return inControl_; }
    bool OverControl() const { return overControl_; }

    // Sets Color by state, as LxStateColor tells.
    virtual void UpdateColors() {
        if (this->HasState(csLoading)) return;
        updatingColor_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{updatingColor_};
        const TColor color = LxStateColor(
            {disabledColor_, focusColor_, readOnlyColor_, normalColor_, readOnlyColorOnFocus_},
            this->Enabled(), this->Focused(), IsReadOnly());
        if (color != this->Color()) this->SetColor(color);
    }
    // The platform draws a themed border in place of the frame (visual styles on and
    // FramingPreference fpXPThemes).
    virtual bool UseThemedFrame() const {
        return framingPreference_ == fpXPThemes && VisualStylesEnabled();
    }
    // Repaints the whole window, frame included.
    virtual void RepaintFrame() { this->InvalidateNonClient(); }
    void PaintNonClient(TCanvas& canvas) override {
        Base::PaintNonClient(canvas);
        if (!CustomFrameInForce()) return;
        const bool hot = frameHotTrack_ && IsHot();
        PaintNonClientFrame(canvas, this->Width(), this->Height(), this->Color(),
                            hot ? frameHotColor_ : frameColor_, hot ? frameHotStyle_ : frameStyle_,
                            frameSides_, false);
    }
    void DefineProperties(TFiler& filer) override {
        Base::DefineProperties(filer);
        DefineObsoleteFrameProperties(filer, {[this](bool v) { SetFrameHotTrack(v); },
                                              [this](TFrameStyle v) { SetFrameStyle(v); },
                                              [this](TFrameStyle v) { SetFrameHotStyle(v); }});
    }

protected:
    // Hooks for what differs between the controls.
    // The read-only state the colours follow; none by default.
    virtual bool IsReadOnly() const { return false; }
    // Whether the hot-tracking frame shows hot: focused or under the mouse.
    virtual bool IsHot() const { return inControl_ || overControl_; }
    // Repaints the frame area alone.
    virtual void InvalidateFrameArea() { InvalidateNonClientFrame(*this); }
    // What a change of the enabled state repaints besides the colour.
    virtual void RepaintForState() { RepaintFrame(); }
    // Records the focus (isMouse false) or mouse state, then repaints what shows it.
    virtual void SetHotState(bool isMouse, bool value) {
        (isMouse ? overControl_ : inControl_) = value;
        if (frameHotTrack_) InvalidateFrameArea();
        HotStateChanged();
        UpdateColors();
    }
    // Called by SetHotState after the frame, before the colours.
    virtual void HotStateChanged() {}

    bool CustomFrameInForce() const { return frameVisible_ && !UseThemedFrame(); }

    void EnabledChanged() override {
        Base::EnabledChanged();
        UpdateColors();
        RepaintForState();
    }
    void ColorChanged() override {
        Base::ColorChanged();
        if (!updatingColor_) {
            // A colour set from outside: the focus colour follows when it was the same.
            if (focusColor_ == normalColor_) focusColor_ = this->Color();
            normalColor_ = this->Color();
        }
        if (CustomFrameInForce()) InvalidateFrameArea();
    }
    void Resize() override {
        Base::Resize();
        if (CustomFrameInForce()) InvalidateFrameArea();
    }
    void DoEnter() override {
        SetHotState(false, true);
        Base::DoEnter();
    }
    void DoExit() override {
        Base::DoExit();
        SetHotState(false, false);
    }
    void MouseEnter() override {
        Base::MouseEnter();
        if (!this->HasState(csDesigning)) SetHotState(true, true);
    }
    void MouseLeave() override {
        Base::MouseLeave();
        SetHotState(true, false);
    }
    void Notification(TComponent* component, TOperation operation) override {
        if (operation == TOperation::opRemove && component == frameController_)
            frameController_ = nullptr;
        Base::Notification(component, operation);
    }

private:
    template <class T> void SetFrameSetting(T& field, std::type_identity_t<T> value) {
        if (value == field) return;
        field = value;
        InvalidateFrameArea();
    }

    TColor disabledColor_ = clBtnFace;
    TColor focusColor_ = clWindow;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    TColor frameColor_ = clBtnShadow;
    TColor frameHotColor_ = clBtnShadow;
    TFrameStyle frameHotStyle_ = fsFlatBold;
    bool frameHotTrack_ = false;
    TSides frameSides_ = sdAllSides;
    TFrameStyle frameStyle_ = fsFlat;
    bool frameVisible_ = false;
    TFramingPreference framingPreference_ = fpXPThemes;
    TLxFrameController* frameController_ = nullptr;
    TLxFrameControllerNotifications notifications_ = fcnAll;
    TColor normalColor_ = clWindow;
    bool inControl_ = false;
    bool overControl_ = false;
    bool updatingColor_ = false;
};

// Publishes the frame's look (FrameHotColor .. FramingPreference) with its defaults, in
// streamed order; storedIf(setting) gives each one's storing rule.
template <class C, class StoredIf>
void RegisterFrameLookProperties(TClassBuilder<C>& b, StoredIf storedIf) {
    b.Add("FrameHotColor", TypeInfoColor(), &C::FrameHotColor, &C::SetFrameHotColor)
        .Default(clBtnShadow)
        .Stored(storedIf(fcpFrameHotColor));
    b.Add("FrameHotStyle", TypeInfoFrameStyle(), &C::FrameHotStyle, &C::SetFrameHotStyle)
        .Default(fsFlatBold)
        .Stored(storedIf(fcpFrameHotStyle));
    b.Add("FrameHotTrack", &C::FrameHotTrack, &C::SetFrameHotTrack)
        .Default(0)
        .Stored(storedIf(fcpFrameHotTrack));
    b.Add("FrameSides", TypeInfoSides(), &C::FrameSides, &C::SetFrameSides)
        .Default(sdAllSides)
        .Stored(storedIf(fcpFrameSides));
    b.Add("FrameStyle", TypeInfoFrameStyle(), &C::FrameStyle, &C::SetFrameStyle)
        .Default(fsFlat)
        .Stored(storedIf(fcpFrameStyle));
    b.Add("FrameVisible", &C::FrameVisible, &C::SetFrameVisible)
        .Default(0)
        .Stored(storedIf(fcpFrameVisible));
    b.Add("FramingPreference", TypeInfoFramingPreference(), &C::FramingPreference,
          &C::SetFramingPreference)
        .Default(fpXPThemes)
        .Stored(storedIf(fcpFramingPreference));
}

// The same, always stored when not at the default.
template <class C> void RegisterFrameLookProperties(TClassBuilder<C>& b) {
    RegisterFrameLookProperties(
        b, [](TLxFrameControllerProperty) { return [](TObject&) { return true; }; });
}

// Publishes Color and the frame and state-colour settings a framed control shares, in their
// streamed order. Settings a controller pushes need no storing while it does.
template <class C> void RegisterFrameProperties(TClassBuilder<C>& b) {
    auto unlessControlled = [](TLxFrameControllerProperty p) {
        return [p](TObject& o) { return !static_cast<C&>(o).ControlledSetting(p); };
    };
    b.Publish("Color").Stored([](TObject& o) {
        auto& e = static_cast<C&>(o);
        return !e.ParentColor() && e.Enabled() && !e.ControlledSetting(fcpColor);
    });
    b.Add("DisabledColor", TypeInfoColor(), &C::DisabledColor, &C::SetDisabledColor)
        .Default(clBtnFace)
        .Stored(unlessControlled(fcpDisabledColor));
    b.Add("FocusColor", TypeInfoColor(), &C::FocusColor, &C::SetFocusColor)
        .Default(clWindow)
        .Stored([](TObject& o) {
            auto& e = static_cast<C&>(o);
            return !e.ControlledSetting(fcpFocusColor) &&
                   ColorToRGB(e.FocusColor()) != ColorToRGB(e.Color());
        });
    b.Add("FrameColor", TypeInfoColor(), &C::FrameColor, &C::SetFrameColor)
        .Default(clBtnShadow)
        .Stored(unlessControlled(fcpFrameColor));
    b.Add("FrameController", &C::FrameController, &C::SetFrameController);
    b.Add("FrameControllerNotifications", TypeInfoFrameControllerNotifications(),
          &C::FrameControllerNotifications, &C::SetFrameControllerNotifications)
        .Default(fcnAll);
    RegisterFrameLookProperties(b, unlessControlled);
    b.Add("ReadOnlyColor", TypeInfoColor(), &C::ReadOnlyColor, &C::SetReadOnlyColor)
        .Default(clInfoBk)
        .Stored(unlessControlled(fcpReadOnlyColor));
    b.Add("ReadOnlyColorOnFocus", &C::ReadOnlyColorOnFocus, &C::SetReadOnlyColorOnFocus)
        .Default(0)
        .Stored(unlessControlled(fcpReadOnlyColorOnFocus));
}
