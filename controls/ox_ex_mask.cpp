#include "controls/ox_ex_mask.h"

#include "controls/ox_ex_controls.h"
#include "platform/core/properties.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/desktop_services.h"

void TOxExCustomMaskEdit::RegisterProperties(TClassBuilder<TOxExCustomMaskEdit>& b) {
    using C = TOxExCustomMaskEdit;
    b.Add("HintColor", TypeInfoColor(), &C::HintColor, &C::SetHintColor).Default(clDefault);
    b.Add("ClipboardCommands", TypeInfoOxClipboardCommands(), &C::ClipboardCommands,
          &C::SetClipboardCommands)
        .Default(caAllClipboardCommands);
    b.Add("DotNetHighlighting", &C::DotNetHighlighting, &C::SetDotNetHighlighting).Default(0);
    b.Add("EditMask", &C::EditMask, &C::SetEditMask);
    b.Add("OnMouseEnter", DefineMethodType("TNotifyEvent"), &C::OnMouseEnter, &C::OnMouseEnter);
    b.Add("OnMouseLeave", DefineMethodType("TNotifyEvent"), &C::OnMouseLeave, &C::OnMouseLeave);
    b.Add("OnParentColorChange", DefineMethodType("TNotifyEvent"), &C::OnParentColorChange,
          &C::OnParentColorChange);
}

TOxExCustomMaskEdit::TOxExCustomMaskEdit(TComponent* owner) : TEdit(owner) {
    Hints().SetHintQuery(this, [this](THintInfo& info) {
        if (!PrepareHint(info)) info.HintStr.clear();
    });
}

// The hint manager forgets the query through its free notification.
TOxExCustomMaskEdit::~TOxExCustomMaskEdit() = default;

void TOxExCustomMaskEdit::SetClipboardCommands(TOxClipboardCommands value) {
    clipboardCommands_ = value & caAllClipboardCommands;
}

void TOxExCustomMaskEdit::SetDotNetHighlighting(bool value) {
    if (dotNetHighlighting_ == value) return;
    dotNetHighlighting_ = value;
    InvalidateNonClient();
}

void TOxExCustomMaskEdit::MouseEnter() {
    mouseOver_ = true;
    TEdit::MouseEnter(); // fires OnMouseEnter
    if (dotNetHighlighting_) InvalidateNonClient();
}

void TOxExCustomMaskEdit::MouseLeave() {
    mouseOver_ = false;
    TEdit::MouseLeave(); // fires OnMouseLeave
    if (dotNetHighlighting_) InvalidateNonClient();
}

bool TOxExCustomMaskEdit::DialogChar(char16_t ch) {
    return AcceptsKey(ch);
}

bool TOxExCustomMaskEdit::AcceptsKey(char16_t ch) {
    return TEdit::DialogChar(ch);
}

void TOxExCustomMaskEdit::DoParentColorChanged() {
    if (OnParentColorChange) OnParentColorChange(this);
}

bool TOxExCustomMaskEdit::HitTest(int x, int y) {
    return x >= 0 && y >= 0 && x < Width() && y < Height();
}

bool TOxExCustomMaskEdit::PrepareHint(THintInfo& info) {
    ApplyOxHintColor(*this, hintColor_, info);
    return true;
}

void TOxExCustomMaskEdit::SetBounds(int left, int top, int width, int height) {
    const TRect before = BoundsRect();
    TEdit::SetBounds(left, top, width, height);
    if (BoundsRect() != before) BoundsChanged();
}

void TOxExCustomMaskEdit::DoEnter() {
    GotFocus();
    if (dotNetHighlighting_) InvalidateNonClient();
    TEdit::DoEnter();
}

void TOxExCustomMaskEdit::DoExit() {
    LostFocus();
    if (dotNetHighlighting_) InvalidateNonClient();
    TEdit::DoExit();
}

void TOxExCustomMaskEdit::ValidateError() {
    if (beepOnError_) MessageBeep(0);
}

bool TOxExCustomMaskEdit::ClipboardCommandAllowed(TEditCommand command) const {
    TOxClipboardCommand needed = caCopy;
    switch (command) {
    case ecCut:
        needed = caCut;
        break;
    case ecCopy:
        needed = caCopy;
        break;
    case ecPaste:
        needed = caPaste;
        break;
    case ecClear:
        needed = caClear;
        break;
    case ecUndo:
        needed = caUndo;
        break;
    }
    return (clipboardCommands_ & OxClipboardBit(needed)) != 0;
}

bool TOxExCustomMaskEdit::EditCommand(TEditCommand command) {
    if (!ClipboardCommandAllowed(command)) return false;
    return TEdit::EditCommand(command);
}

void TOxExCustomMaskEdit::FontChanged() {
    TEdit::FontChanged();
    // A font of its own clears ParentFont first: still set, the change came from the parent.
    if (ParentFont()) DoParentFontChanged();
}

void TOxExCustomMaskEdit::ColorChanged() {
    TEdit::ColorChanged();
    if (ParentColor()) DoParentColorChanged();
}

void TOxExCustomMaskEdit::PaintHighlight(TCanvas& canvas, int width, int height) {
    const bool hot = Focused() || mouseOver_;
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(hot ? kOxHighlightFocusedColor : kOxHighlightUnfocusedColor);
    canvas.FrameRect(Rect(0, 0, width, height));
    canvas.Brush().SetColor(hot ? kOxHighlightFocusedColor : Color());
    canvas.FrameRect(Rect(1, 1, width - 1, height - 1));
}

void TOxExCustomMaskEdit::PaintNonClient(TCanvas& canvas) {
    TEdit::PaintNonClient(canvas);
    const TBorderWidths b = NonClientBorders();
    if (dotNetHighlighting_ && !HasState(csDesigning) && b.Left >= 2 && b.Top >= 2 &&
        b.Right >= 2 && b.Bottom >= 2)
        PaintHighlight(canvas, Width(), Height());
}

void TOxExCustomMaskEdit::PaintOver(TCanvas& canvas) {
    TEdit::PaintOver(canvas);
    // Without borders of two pixels the ring lies over the edge of the client area.
    const TBorderWidths b = NonClientBorders();
    if (dotNetHighlighting_ && !HasState(csDesigning) &&
        (b.Left < 2 || b.Top < 2 || b.Right < 2 || b.Bottom < 2))
        PaintHighlight(canvas, ClientWidth(), ClientHeight());
}

void RegisterOxBaseClasses() {
    // Both bases are completed by the controls built on them; none is made by name.
}
