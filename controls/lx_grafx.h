#pragma once
// Gradients, transparent bitmaps and the parent's background: the raster half of the kit the
// library's controls draw with.

#include <functional>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

class TBitmap;
class TControl;

enum TGradientDirection : std::uint8_t {
    gdDiagonalUp,
    gdDiagonalDown,
    gdHorizontalEnd,
    gdHorizontalCenter,
    gdHorizontalBox,
    gdVerticalEnd,
    gdVerticalCenter,
    gdVerticalBox,
    gdSquareBox,
    gdBigSquareBox,
};

// Fills bounds with a gradient from start to stop (system colours allowed). Drawn into a work
// bitmap and copied, so the canvas's pen and brush are left as they were. An empty rectangle
// draws nothing. Every caller in the library passes granularity 1.
void FillGradient(TCanvas& canvas, const TRect& bounds, TGradientDirection direction,
                  TColor gradientStart, TColor gradientStop, int granularity = 1);

// Copies sourceRect of bitmap, stretched to the size of destRect, onto the canvas at (0, 0);
// pixels of transparentColor leave the canvas unchanged.
void DrawTransparentBitmap(TCanvas& canvas, const TBitmap& bitmap, const TRect& destRect,
                           const TRect& sourceRect, TColor transparentColor);

// Paints what the control's parent shows behind the control into canvas, whose origin is the
// control's top-left corner. With invalidateParent, a parent that is neither a custom control
// nor a form is invalidated as well (its background comes from elsewhere and may be stale).
void PaintParentBackground(TControl& control, TCanvas& canvas, bool invalidateParent = false);

// Fills r with a solid brush of color (an empty r: nothing).
void FillSolid(TCanvas& canvas, const TRect& r, TColor color);
// One pixel as a one-pixel fill: not every canvas gives pixel access.
void FillPixel(TCanvas& canvas, int x, int y, TColor color);

// Paints through an off-screen raster canvas of width x height, filled with background and set
// to font, then copies it onto target at (0, 0): the kit's looks set single pixels, which only
// raster canvases allow, and one copy never flickers.
void PaintBuffered(TCanvas& target, int width, int height, TColor background, const TFont& font,
                   const std::function<void(TCanvas&)>& paint);
