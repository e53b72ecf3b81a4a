// TCustomLabel: a windowless label painted on the canvas.

#include <QWidget>

#include "platform/core/properties.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/application.h"
#include "platform/ui/control_p.h"
#include "platform/ui/std_controls.h"

void TCustomLabel::RegisterProperties(TClassBuilder<TCustomLabel>& b) {
    using C = TCustomLabel;
    b.Add("Alignment", TypeInfoAlignment(), &C::Alignment, &C::SetAlignment).Default(taLeftJustify);
    b.Add("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(1);
    b.Add("Caption", &C::Caption, &C::SetCaption);
    b.Add("FocusControl", &C::FocusControl, &C::SetFocusControl);
    b.Add("Layout", TypeInfoTextLayout(), &C::Layout, &C::SetLayout).Default(tlTop);
    b.Add("ShowAccelChar", &C::ShowAccelChar, &C::SetShowAccelChar).Default(1);
    b.Add("Transparent", &C::Transparent, &C::SetTransparent).Default(0);
    b.Add("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(0);
    b.Publish("ParentColor").Default(1);
}

TCustomLabel::TCustomLabel(TComponent* owner) : TPaintedGraphicControl(owner) {
    Internals().parentColor = true;
    SetBounds(0, 0, 65, 17);
}

void TCustomLabel::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect client = ClientRect();
    if (!transparent_) {
        // In its parent's colour the label shows the parent as painted: a dialog's grey is the
        // toolkit's own, not the colour table's clBtnFace.
        const TRasterImage behind = ParentColor() ? GrabBackground() : TRasterImage();
        if (!behind.IsEmpty()) {
            canvas.DrawImage(TRect{0, 0, behind.Width, behind.Height}, behind);
        } else {
            canvas.Brush().SetStyle(bsSolid);
            canvas.Brush().SetColor(Color());
            canvas.FillRect(client);
        }
    }
    canvas.Brush().SetStyle(bsClear);
    TRect r = client;
    const unsigned flags =
        DT_EXPANDTABS | TextAlignmentFlag(alignment_) | (wordWrap_ ? DT_WORDBREAK : 0u);
    if (layout_ != tlTop) {
        TRect measure = r;
        DoDrawText(measure, flags | DT_CALCRECT);
        const int free = r.Height() - measure.Height();
        r.Top += layout_ == tlBottom ? free : free / 2;
    }
    DoDrawText(r, flags);
}

void TCustomLabel::DoDrawText(TRect& rect, unsigned flags) {
    std::string text = GetLabelText();
    // An empty label still measures one line high.
    if ((flags & DT_CALCRECT) && (text.empty() || (showAccelChar_ && text == "&"))) text += ' ';
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    TCanvas& canvas = *Canvas();
    canvas.SetFont(*Font());
    if (!Enabled() && !(flags & DT_CALCRECT)) canvas.Font().SetColor(clGrayText);
    DrawText(canvas, text, rect, flags);
}

void TCustomLabel::AdjustBounds() {
    if (!autoSize_ || HasState(csLoading | csReading | csDestroying)) return;
    TRect r = ClientRect();
    DoDrawText(r, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : 0u));
    int left = Left();
    if (alignment_ == taRightJustify) left += Width() - r.Right;
    SetBounds(left, Top(), r.Right, r.Bottom);
}

void TCustomLabel::Loaded() {
    TPaintedGraphicControl::Loaded();
    AdjustBounds();
}

void TCustomLabel::TextChanged() {
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::FontChanged() {
    TPaintedGraphicControl::FontChanged();
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::ColorChanged() {
    TPaintedGraphicControl::ColorChanged();
    if (QWidget* w = Widget(); w && transparent_) w->setAutoFillBackground(false);
    Invalidate();
}

void TCustomLabel::EnabledChanged() {
    TPaintedGraphicControl::EnabledChanged();
    Invalidate();
}

void TCustomLabel::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout value) {
    if (layout_ == value) return;
    layout_ = value;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool value) {
    if (autoSize_ == value) return;
    autoSize_ = value;
    AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool value) {
    if (wordWrap_ == value) return;
    wordWrap_ = value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    SetOpaquePaint(!value);
}

void TCustomLabel::SetShowAccelChar(bool value) {
    if (showAccelChar_ == value) return;
    showAccelChar_ = value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* value) {
    if (focusControl_ == value) return;
    if (focusControl_) focusControl_->RemoveFreeNotification(this);
    focusControl_ = value;
    if (focusControl_) focusControl_->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == focusControl_) focusControl_ = nullptr;
    TPaintedGraphicControl::Notification(component, operation);
}

bool TCustomLabel::DialogChar(char16_t ch) {
    if (focusControl_ && Enabled() && showAccelChar_ && IsAccel(ch, Caption()) &&
        focusControl_->CanFocus()) {
        focusControl_->SetFocus();
        return true;
    }
    return TPaintedGraphicControl::DialogChar(ch);
}

unsigned TextAlignmentFlag(TAlignment alignment) {
    return alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
}
