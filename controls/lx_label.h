#pragma once
// The library's caption: a label with the panel's borders, raised, recessed or shadowed text,
// text turned by any angle or bent along an arc, shortening with ellipses, a colour while the
// mouse is over it (fly-by) and blinking. All labels blink on one shared timer, so every
// blinking label changes colour at the same moment.

#include <cstdint>
#include <vector>

#include "controls/lx_common.h"
#include "controls/lx_frame.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/std_controls.h"

class TTimer;
class TLxLabel;

enum TRotation : std::uint8_t { roNone, roFlat, roCurve };
enum TCenterPoint : std::uint8_t {
    cpUpperLeft,
    cpUpperCenter,
    cpUpperRight,
    cpLeftCenter,
    cpCenter,
    cpRightCenter,
    cpLowerLeft,
    cpLowerCenter,
    cpLowerRight
};
enum TLxCondenseCaption : std::uint8_t { ccNone, ccAtEnd, ccWithinPath };

// The one timer every label blinks by. It runs from its creation whether or not any label
// blinks; each tick flips the phase, takes the next phase's interval and tells the listed
// labels that blink. An interval of 0 stops the timer for good: intervals are applied at ticks
// only.
class TLxBlinkingControlsList {
public:
    TLxBlinkingControlsList();
    ~TLxBlinkingControlsList();
    TLxBlinkingControlsList(const TLxBlinkingControlsList&) = delete;
    TLxBlinkingControlsList& operator=(const TLxBlinkingControlsList&) = delete;

    void Add(TLxLabel* control);
    void Remove(TLxLabel* control);
    int Count() const { return static_cast<int>(controls_.size()); }
    // 1: the blink colour shows; 0: the font colour.
    int BlinkPhase() const { return blinkPhase_; }
    int IntervalOn() const { return intervalOn_; }
    void SetIntervalOn(int value);
    int IntervalOff() const { return intervalOff_; }
    void SetIntervalOff(int value);
    // The timer's state, as the next tick will see it.
    bool TimerRunning() const;
    int TimerInterval() const;
    void BlinkTick();

private:
    std::vector<TLxLabel*> controls_;
    TTimer* timer_ = nullptr;
    int blinkPhase_ = 1;
    int intervalOn_ = 500;
    int intervalOff_ = 500;
};

// The shared list while any label exists, else null.
TLxBlinkingControlsList* BlinkingList();

class TLxLabel : public TCustomLabel, public ICustomFramingNotification {
    LUMETRA_CLASS(TLxLabel, TCustomLabel)
public:
    explicit TLxLabel(TComponent* owner);
    ~TLxLabel() override;
    static void RegisterProperties(TClassBuilder<TLxLabel>& b);

    int Angle() const { return angle_; }
    TRotation Rotation() const { return rotation_; }
    TCenterPoint CenterPoint() const { return centerPoint_; }
    TTextStyle TextStyle() const { return textStyle_; }
    bool LightTextStyle() const { return lightTextStyle_; }
    TColor ShadowColor() const { return shadowColor_; }
    TColor HighlightColor() const { return highlightColor_; }
    int ShadowDepth() const { return shadowDepth_; }
    int TextMargin() const { return textMargin_; }
    TLxCondenseCaption CondenseCaption() const { return condenseCaption_; }
    bool FlyByEnabled() const { return flyByEnabled_; }
    TColor FlyByColor() const { return flyByColor_; }
    bool Blinking() const { return blinking_; }
    TColor BlinkColor() const { return blinkColor_; }
    TFrameStyleEx BorderOuter() const { return borderOuter_; }
    TFrameStyleEx BorderInner() const { return borderInner_; }
    TSides BorderSides() const { return borderSides_; }
    int BorderWidth() const { return borderWidth_; }
    int BevelWidth() const { return bevelWidth_; }
    TColor BorderColor() const { return borderColor_; }
    TColor BorderHighlight() const { return borderHighlight_; }
    TColor BorderShadow() const { return borderShadow_; }
    TColor FlatColor() const { return flatColor_; }
    int FlatColorAdjustment() const { return flatColorAdjustment_; }
    TLxFrameController* FrameController() const { return frameController_; }
    TLxFrameControllerNotifications FrameControllerNotifications() const { return notifications_; }
    void SetFrameControllerNotifications(TLxFrameControllerNotifications value) {
        notifications_ = value;
    }
    // The colour the text is drawn in now (the font colour, or the blink colour in phase 1).
    TColor CurrentColor() const { return currentColor_; }
    TColor FontColor() const { return fontColor_; }

    // Stored as 0..359 (-30 gives 330, 725 gives 5); a non-zero angle turns roNone into roFlat.
    virtual void SetAngle(int value);
    // roNone and roFlat reset Angle to 0; roFlat also centres CenterPoint.
    virtual void SetRotation(TRotation value);
    virtual void SetCenterPoint(TCenterPoint value);
    virtual void SetTextStyle(TTextStyle value);
    virtual void SetLightTextStyle(bool value);
    virtual void SetShadowColor(TColor value);
    virtual void SetHighlightColor(TColor value);
    virtual void SetShadowDepth(int value);
    virtual void SetTextMargin(int value);
    // Shortening turns AutoSize off.
    virtual void SetCondenseCaption(TLxCondenseCaption value);
    virtual void SetFlyByEnabled(bool value);
    virtual void SetFlyByColor(TColor value);
    virtual void SetBlinking(bool value);
    virtual void SetBlinkColor(TColor value);
    // Shared by all labels: they live in the blinking list.
    virtual int BlinkIntervalOn() const;
    virtual void SetBlinkIntervalOn(int value);
    virtual int BlinkIntervalOff() const;
    virtual void SetBlinkIntervalOff(int value);
    virtual void SetBorderOuter(TFrameStyleEx value);
    virtual void SetBorderInner(TFrameStyleEx value);
    virtual void SetBorderSides(TSides value);
    virtual void SetBorderWidth(int value);
    virtual void SetBevelWidth(int value);
    virtual void SetBorderColor(TColor value);
    virtual void SetBorderHighlight(TColor value);
    virtual void SetBorderShadow(TColor value);
    virtual void SetFlatColor(TColor value);
    virtual void SetFlatColorAdjustment(int value);
    virtual void SetFrameController(TLxFrameController* value);

    // The point the text turns around (roFlat: always the middle) and the arc's radii, from the
    // current size.
    TPoint RotationCenter() const;
    TPoint ArcRadius() const;
    // Shrinks rect by BorderWidth (when asked) and by the borders on BorderSides.
    virtual void FixClientRect(TRect& rect, bool includeBorderWidth) const;
    // Grows rect's right and bottom by what the borders, margins, shadow and rotation add
    // around the text.
    virtual void GrowRectForBorders(TRect& rect) const;

    // Paints the whole label onto canvas, whose origin is the label's top-left corner. Some
    // borders set single pixels: give it a raster canvas for those.
    virtual void PaintTo(TCanvas& canvas);

    // The shared timer's questions: whether the label blinks, and the new phase.
    bool BlinkingQuery() const { return blinking_; }
    void BlinkNotify(int phase);

    void CustomFramingChanged() override;
    void Loaded() override;
    // Fly-by: the font takes FlyByColor while the mouse is over the label.
    void MouseEnter() override;
    void MouseLeave() override;
    void DefineProperties(TFiler& filer) override;

protected:
    // 1 shows BlinkColor, 0 the font colour.
    virtual void Blink(int phase);
    void Paint() override;
    void AdjustBounds() override;
    void TextChanged() override;
    void FontChanged() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool Loading() const { return HasState(csLoading | csReading); }
    void ResizeChanged();
    // The caption's flags: alignment, tabs, wrapping and accelerators.
    unsigned TextFlags() const;
    void DrawLabelText(TCanvas& canvas);
    void PaintCurvedText(TCanvas& canvas);
    void EnsureTrueTypeFont();

    int angle_ = 0;
    TRotation rotation_ = roNone;
    TCenterPoint centerPoint_ = cpCenter;
    TTextStyle textStyle_ = tsNormal;
    bool lightTextStyle_ = false;
    TColor shadowColor_ = clBtnShadow;
    TColor highlightColor_ = clBtnHighlight;
    int shadowDepth_ = 2;
    int textMargin_ = 0;
    TLxCondenseCaption condenseCaption_ = ccNone;
    bool flyByEnabled_ = false;
    TColor flyByColor_ = clHighlight;
    bool blinking_ = false;
    TColor blinkColor_ = clHighlight;
    TFrameStyleEx borderOuter_ = fsNone;
    TFrameStyleEx borderInner_ = fsNone;
    TSides borderSides_ = sdAllSides;
    int borderWidth_ = 0;
    int bevelWidth_ = 1;
    TColor borderColor_ = clBtnFace;
    TColor borderHighlight_ = clBtnHighlight;
    TColor borderShadow_ = clBtnShadow;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 30;
    TLxFrameController* frameController_ = nullptr;
    TLxFrameControllerNotifications notifications_ = fcnAll;
    TColor currentColor_ = clWindowText;
    TColor fontColor_ = clWindowText;
    TColor flyByRestoreColor_ = clBlack;
    // The fly-by colour is in the font now, so leaving or switching fly-by off restores.
    bool flyByShowing_ = false;
};

// Makes TLxLabel creatable by class name (form files, scripts).
void RegisterLabelClasses();
