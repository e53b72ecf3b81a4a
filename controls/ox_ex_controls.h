#pragma once
// The graphic-control base of the open project's controls: notifications become overridable
// operations, the hint takes a colour of the control's own, and the control knows whether the
// pointer is over it.

#include <cstdint>
#include <string>

#include "platform/graphics/color.h"
#include "platform/ui/hints.h"
#include "platform/ui/std_controls.h"

// The hint-colour rule shared by both bases: clNone takes the application's hint colour,
// clDefault the colour the control's parent would give its own hint (unchanged without a
// parent), anything else itself.
void ApplyOxHintColor(TControl& control, TColor hintColor, THintInfo& info);

class TOxExGraphicControl : public TPaintedGraphicControl {
    LUMETRA_CLASS(TOxExGraphicControl, TPaintedGraphicControl)
public:
    explicit TOxExGraphicControl(TComponent* owner);
    ~TOxExGraphicControl() override;
    static void RegisterProperties(TClassBuilder<TOxExGraphicControl>& b);

    // The colour of this control's hint window (clDefault: as the parent's, clNone: the
    // application's).
    TColor HintColor() const { return hintColor_; }
    void SetHintColor(TColor value) { hintColor_ = value; }
    // Whether the pointer is over the control: true before OnMouseEnter fires, false before
    // OnMouseLeave fires.
    bool MouseOver() const { return mouseOver_; }

    // Fires after the control followed its parent's colour.
    TNotifyEvent OnParentColorChange;

    void MouseEnter() override;
    void MouseLeave() override;
    bool DialogChar(char16_t ch) override;

protected:
    // An accelerator character offered to the control; true: taken. The base asks the
    // platform's default handling.
    virtual bool AcceptsKey(char16_t ch);
    // The control followed its parent's font / colour (the latter then fires
    // OnParentColorChange).
    virtual void DoParentFontChanged() {}
    virtual void DoParentColorChanged();
    // Whether (x, y) of the client area belongs to the control (the base: everywhere).
    virtual bool HitTest(int x, int y);
    // The hint is about to show: sets its colour by HintColor. false cancels the hint.
    virtual bool PrepareHint(THintInfo& info);
    void SetMouseOver(bool value) { mouseOver_ = value; }

    void FontChanged() override;
    void ColorChanged() override;

private:
    TColor hintColor_ = clDefault;
    bool mouseOver_ = false;
};
