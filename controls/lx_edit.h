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
#include "platform/ui/std_controls.h"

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

private:
    bool CustomFrameInForce() const { return frameVisible_ && !UseThemedFrame(); }
    // Set by a controller with this setting's bit: then the form file need not keep it.
    bool ControlledSetting(TLxFrameControllerProperty property) const;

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
