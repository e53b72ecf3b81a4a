#pragma once
// Picking a chart colour with the platform's colour dialog; the custom colours the user sets
// there are remembered for the next dialog while the program runs.

#include <vector>

#include "platform/graphics/color.h"

class TComponent;

// The chosen colour, or color itself when the dialog is cancelled.
TColor EditColor(TComponent* owner, TColor color);
// EditColor into color; true only when it changed.
bool EditColorChanged(TComponent* owner, TColor& color);
// The remembered custom colours (empty until a dialog is confirmed).
const std::vector<TColor>& EditColorCustomColors();
// Forgets them; the canvas module's finalisation calls it.
void ClearEditColorCustomColors();
