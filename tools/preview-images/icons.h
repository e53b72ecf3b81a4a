#pragma once
// The program's icon strips, drawn pixel by pixel so that every build makes the same bitmaps:
// the preview's buttons, the designer's buttons, its object images (palette, report tree) and
// its wizard pictures. Every strip is drawn from one description at scale 1 and at scale 2
// (tiles twice the size), tiles side by side on the mask colour.

#include "platform/graphics/raster_image.h"
#include "tools/preview-images/icon_pen.h"

inline constexpr int PreviewIconCount = 25;
inline constexpr int DesignerButtonIconCount = 100;
inline constexpr int DesignerObjectIconCount = 70;
inline constexpr int DesignerWizardIconCount = 6;
inline constexpr int DesignerWizardIconSize = 32;

TRasterImage DrawPreviewButtonStrip(int scale = 1);
TRasterImage DrawDesignerButtonStrip(int scale = 1);
TRasterImage DrawDesignerObjectStrip(int scale = 1);
TRasterImage DrawDesignerWizardStrip(int scale = 1);

// A tile nothing refers to: its number on a light ground, so that no two look alike.
void DrawNumberedIconTile(TIconPen& pen, int index);

// The designer tiles drawn as a picture of what they stand for; the others carry their number.
bool DesignerButtonHasPicture(int index);
bool DesignerObjectHasPicture(int index);
