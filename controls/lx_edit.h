#pragma once
// The framed edit: the platform's single-line edit with the library's frame painted in its
// non-client area, a background colour that follows its state (disabled, focused, read-only),
// hot tracking (another frame colour and style while it has the focus or the mouse), a hint
// shown over it while it is empty, and Enter acting as Tab on request. Its frame and colour
// settings may come from a TLxFrameController.

#include <cstdint>
#include <string>

#include "controls/lx_common.h"
#include "controls/lx_frame.h"
#include "platform/core/properties.h"
#include "platform/ui/std_controls.h"

// The background a framed control shows by state: DisabledColor when disabled; focused:
// ReadOnlyColor when read-only with ReadOnlyColorOnFocus, else FocusColor; otherwise
// ReadOnlyColor when read-only, else the normal colour.
struct TLxStateColors {
    TColor Disabled, Focus, ReadOnly, Normal;
    bool ReadOnlyOnFocus;
};
TColor LxStateColor(const TLxStateColors& colors, bool enabled, bool focused, bool readOnly);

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
    b.Add("FrameHotColor", TypeInfoColor(), &C::FrameHotColor, &C::SetFrameHotColor)
        .Default(clBtnShadow)
        .Stored(unlessControlled(fcpFrameHotColor));
    b.Add("FrameHotStyle", TypeInfoFrameStyle(), &C::FrameHotStyle, &C::SetFrameHotStyle)
        .Default(fsFlatBold)
        .Stored(unlessControlled(fcpFrameHotStyle));
    b.Add("FrameHotTrack", &C::FrameHotTrack, &C::SetFrameHotTrack)
        .Default(0)
        .Stored(unlessControlled(fcpFrameHotTrack));
    b.Add("FrameSides", TypeInfoSides(), &C::FrameSides, &C::SetFrameSides)
        .Default(sdAllSides)
        .Stored(unlessControlled(fcpFrameSides));
    b.Add("FrameStyle", TypeInfoFrameStyle(), &C::FrameStyle, &C::SetFrameStyle)
        .Default(fsFlat)
        .Stored(unlessControlled(fcpFrameStyle));
    b.Add("FrameVisible", &C::FrameVisible, &C::SetFrameVisible)
        .Default(0)
        .Stored(unlessControlled(fcpFrameVisible));
    b.Add("FramingPreference", TypeInfoFramingPreference(), &C::FramingPreference,
          &C::SetFramingPreference)
        .Default(fpXPThemes)
        .Stored(unlessControlled(fcpFramingPreference));
    b.Add("ReadOnlyColor", TypeInfoColor(), &C::ReadOnlyColor, &C::SetReadOnlyColor)
        .Default(clInfoBk)
        .Stored(unlessControlled(fcpReadOnlyColor));
    b.Add("ReadOnlyColorOnFocus", &C::ReadOnlyColorOnFocus, &C::SetReadOnlyColorOnFocus)
        .Default(0)
        .Stored(unlessControlled(fcpReadOnlyColorOnFocus));
}

class TLxCustomEdit : public TEdit {
    LUMETRA_CLASS(TLxCustomEdit, TEdit)
public:
    explicit TLxCustomEdit(TComponent* owner);
    ~TLxCustomEdit() override;
    static void RegisterProperties(TClassBuilder<TLxCustomEdit>& b);

    TAlignment Alignment() const { return alignment_; }
    TColor DisabledColor() const { return disabledColor_; }
    TColor FocusColor() const { return focusColor_; }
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
    const std::string& TextHint() const { return textHint_; }
    bool TextHintVisibleOnFocus() const { return textHintVisibleOnFocus_; }
    bool TabOnEnter() const { return tabOnEnter_; }

    virtual void SetAlignment(TAlignment value);
    virtual void SetDisabledColor(TColor value);
    virtual void SetFocusColor(TColor value);
    virtual void SetFrameColor(TColor value);
    // Leaves the old controller and joins the new one, which pushes all its settings at once.
    virtual void SetFrameController(TLxFrameController* value);
    virtual void SetFrameHotColor(TColor value);
    // Turned on, also turns FrameVisible on and (unless loading) all four FrameSides.
    virtual void SetFrameHotTrack(bool value);
    virtual void SetFrameHotStyle(TFrameStyle value);
    virtual void SetFrameSides(TSides value);
    virtual void SetFrameStyle(TFrameStyle value);
    virtual void SetFrameVisible(bool value);
    virtual void SetFramingPreference(TFramingPreference value);
    virtual void SetReadOnlyColor(TColor value);
    void SetReadOnlyColorOnFocus(bool value);
    void SetFrameControllerNotifications(TLxFrameControllerNotifications value) {
        notifications_ = value;
    }
    void SetTextHint(const std::string& value);
    void SetTextHintVisibleOnFocus(bool value);
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }

    // The colour the edit shows when nothing else applies (its own Color, as last set from
    // outside UpdateColors).
    TColor NormalColor() const { return normalColor_; }
    // Has the focus / has the mouse, as the hot-tracking frame sees it.
    bool InControl() const { return inControl_; }
    bool OverControl() const { return overControl_; }

    // Sets Color by state: DisabledColor when disabled; focused: ReadOnlyColor when read-only
    // with ReadOnlyColorOnFocus, else FocusColor; otherwise ReadOnlyColor when read-only, else
    // NormalColor.
    virtual void UpdateColors();
    // The platform draws a themed border in place of the frame (visual styles on and
    // FramingPreference fpXPThemes).
    virtual bool UseThemedFrame() const;
    void PaintNonClient(TCanvas& canvas) override;

    void Loaded() override;
    void DefineProperties(TFiler& filer) override;

protected:
    // The hint is drawn by the edit itself: a new one only needs a repaint.
    virtual void ApplyTextHint(const std::string& hint);
    virtual void SetHotState(bool isMouse, bool value);
    virtual void InvalidateFrameArea();
    void RepaintFrame();
    void ReadOnlyChanged() override;
    void EnabledChanged() override;
    void ColorChanged() override;
    void DoEnter() override;
    void DoExit() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void KeyPress(char16_t& key) override;
    void Resize() override;
    void PaintOver(TCanvas& canvas) override;
    void Notification(TComponent* component, TOperation operation) override;

public:
    // Set by a controller with this setting's bit: then the form file need not keep it.
    bool ControlledSetting(TLxFrameControllerProperty property) const;

private:
    bool CustomFrameInForce() const { return frameVisible_ && !UseThemedFrame(); }

    TAlignment alignment_ = taLeftJustify;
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
    std::string textHint_;
    bool textHintVisibleOnFocus_ = false;
    bool tabOnEnter_ = false;
    TColor normalColor_ = clWindow;
    bool inControl_ = false;
    bool overControl_ = false;
    bool updatingColor_ = false;
};

class TLxEdit : public TLxCustomEdit {
    LUMETRA_CLASS(TLxEdit, TLxCustomEdit)
public:
    explicit TLxEdit(TComponent* owner) : TLxCustomEdit(owner) {}
};

// Makes TLxFrameController and TLxEdit creatable by class name (form files, scripts).
void RegisterFramedEditClasses();
