#include "chart/canvas/vex_edit_color.h"

#include "platform/ui/dialogs.h"

namespace {

std::vector<TColor>& CustomColors() {
    static std::vector<TColor> colors;
    return colors;
}

} // namespace

TColor EditColor(TComponent* owner, TColor color) {
    TColorDialog dialog(owner);
    dialog.SetColor(color);
    dialog.SetCustomColors(CustomColors());
    if (!dialog.Execute()) return color;
    CustomColors() = dialog.CustomColors();
    return dialog.Color();
}

bool EditColorChanged(TComponent* owner, TColor& color) {
    const TColor chosen = EditColor(owner, color);
    if (chosen == color) return false;
    color = chosen;
    return true;
}

const std::vector<TColor>& EditColorCustomColors() {
    return CustomColors();
}

void ClearEditColorCustomColors() {
    CustomColors().clear();
}
