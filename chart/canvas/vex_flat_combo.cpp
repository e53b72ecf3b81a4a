#include "chart/canvas/vex_flat_combo.h"

#include <mutex>

#include "platform/core/properties.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/system_profile.h"

void PaintComboFlatFrame(TCanvas& canvas, const TRect& clientRect, int captionButtonWidth) {
    const TRect inner = InflatedRect(clientRect, -1, -1);
    canvas.Brush().SetStyle(bsClear);
    canvas.Pen().SetColor(clBtnFace);
    canvas.Pen().SetWidth(1);
    canvas.Rectangle(clientRect.Left, clientRect.Top, clientRect.Right, clientRect.Bottom);
    canvas.Rectangle(inner.Left, inner.Top, inner.Right, inner.Bottom);

    const TRect button{clientRect.Right - captionButtonWidth - 2, inner.Top + 1, inner.Right,
                       inner.Bottom - 1};
    canvas.Pen().SetColor(clWindow);
    canvas.Rectangle(button.Left, button.Top, button.Right, button.Bottom);
    canvas.MoveTo(button.Right - 2, button.Top);
    canvas.LineTo(button.Right - 2, button.Bottom);
    canvas.Brush().SetStyle(bsSolid);
}

TComboFlat::TComboFlat(TComponent* owner) : TComboBox(owner) {
    SetHeight(21);
    SetItemHeight(13);
    SetStyle(csDropDownList);
}

void TComboFlat::RegisterProperties(TClassBuilder<TComboFlat>& b) {
    using C = TComboFlat;
    b.Add("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth)
        .NoDefault()
        .Stored(&C::IsDropDownWidthStored);
}

std::string TComboFlat::SelectedText() const {
    const int index = ItemIndex();
    const TStrings* items = ItemsProp();
    if (index < 0 || index >= items->Count()) return {};
    return items->Strings(index);
}

bool TComboFlat::PaintFace(TCanvas& canvas) {
    const TRect client{0, 0, Width(), Height()};
    const int buttonWidth = SystemProfile().CaptionButtonWidth;
    // The classic face: a sunken field with the chosen item and the arrow button.
    TRect field = client;
    DrawEdge(canvas, field, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    canvas.Brush().SetColor(Enabled() ? clWindow : clBtnFace);
    canvas.FillRect(field);
    const TRect button{field.Right - buttonWidth + 2, field.Top, field.Right, field.Bottom};
    DrawFrameControl(canvas, button, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (Enabled() ? 0 : DFCS_INACTIVE));
    PaintItem(canvas, ItemIndex(),
              TRect{field.Left + 1, field.Top + 1, button.Left - 1, field.Bottom - 1},
              odComboBoxEdit | (Enabled() ? 0 : odDisabled));
    if (!MouseOverFace() && !Focused()) PaintComboFlatFrame(canvas, client, buttonWidth);
    return true;
}

void RegisterComboFlatClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TComboFlat>(); });
}
