#pragma once
// Background erasing through the parent: a control without a background of its own shows its
// parent's.

#include <optional>

#include "platform/graphics/geometry.h"

class TCanvas;
class TControl;

// The parent erases its background onto canvas, which shows the control's client area: the
// parent's own background painting (TWinControl::PaintBackground: a colour, a gradient, a
// picture) of its client area, shifted by -offset (the control's position when none is given),
// clipped to clip (canvas coordinates; it replaces the clip for the while) when one is given.
// The canvas's clip, tools and pen position are restored afterwards. Nothing happens without
// a parent.
void EraseThroughParent(TControl& control, TCanvas& canvas, std::optional<TPoint> offset = {},
                        std::optional<TRect> clip = {});
