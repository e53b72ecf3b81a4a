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

void TLxCustomEdit::ReadOnlyChanged() {
    UpdateColors();
    RepaintFrame();
}

// ---- keys
// ----------------------------------------------------------------------------------------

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

void RegisterFramedEditClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxFrameController, TLxEdit>(); });
}
