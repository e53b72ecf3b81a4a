#include "controls/ox_ex_controls.h"

#include "platform/core/properties.h"

void ApplyOxHintColor(TControl& control, TColor hintColor, THintInfo& info) {
    if (hintColor == clNone) {
        info.HintColor = Hints().HintColor();
    } else if (hintColor == clDefault) {
        // The parent answers on a copy: only its colour is taken, never its text or place.
        if (TWinControl* parent = control.Parent()) {
            THintInfo copy = info;
            copy.HintControl = parent;
            Hints().QueryHint(parent, copy);
            info.HintColor = copy.HintColor;
        }
    } else {
        info.HintColor = hintColor;
    }
}

void TOxExGraphicControl::RegisterProperties(TClassBuilder<TOxExGraphicControl>& b) {
    using C = TOxExGraphicControl;
    b.Add("HintColor", TypeInfoColor(), &C::HintColor, &C::SetHintColor).Default(clDefault);
    b.Add("OnMouseEnter", DefineMethodType("TNotifyEvent"), &C::OnMouseEnter, &C::OnMouseEnter);
    b.Add("OnMouseLeave", DefineMethodType("TNotifyEvent"), &C::OnMouseLeave, &C::OnMouseLeave);
    b.Add("OnParentColorChange", DefineMethodType("TNotifyEvent"), &C::OnParentColorChange,
          &C::OnParentColorChange);
}

TOxExGraphicControl::TOxExGraphicControl(TComponent* owner) : TPaintedGraphicControl(owner) {
    Hints().SetHintQuery(this, [this](THintInfo& info) {
        if (!PrepareHint(info)) info.HintStr.clear();
    });
}

// The hint manager forgets the query through its free notification.
TOxExGraphicControl::~TOxExGraphicControl() = default;

void TOxExGraphicControl::MouseEnter() {
    mouseOver_ = true;
    TPaintedGraphicControl::MouseEnter(); // fires OnMouseEnter
}

void TOxExGraphicControl::MouseLeave() {
    mouseOver_ = false;
    TPaintedGraphicControl::MouseLeave(); // fires OnMouseLeave
}

bool TOxExGraphicControl::DialogChar(char16_t ch) {
    return AcceptsKey(ch);
}

bool TOxExGraphicControl::AcceptsKey(char16_t ch) {
    return TPaintedGraphicControl::DialogChar(ch);
}

void TOxExGraphicControl::DoParentColorChanged() {
    if (OnParentColorChange) OnParentColorChange(this);
}

bool TOxExGraphicControl::HitTest(int x, int y) {
    return x >= 0 && y >= 0 && x < Width() && y < Height();
}

bool TOxExGraphicControl::PrepareHint(THintInfo& info) {
    ApplyOxHintColor(*this, hintColor_, info);
    return true;
}

void TOxExGraphicControl::FontChanged() {
    TPaintedGraphicControl::FontChanged();
    // A font of its own clears ParentFont first: still set, the change came from the parent.
    if (ParentFont()) DoParentFontChanged();
}

void TOxExGraphicControl::ColorChanged() {
    TPaintedGraphicControl::ColorChanged();
    if (ParentColor()) DoParentColorChanged();
}
