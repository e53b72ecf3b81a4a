#pragma once
// Private to platform/graphics: thin lines written straight into a painter's image.
//
// A solid one-pixel line costs the painter far more to set up than to draw; a chart draws a
// million of them. These draw a lone segment with exactly the pixels the painter's aliased
// thin-line stroker gives it, so a canvas may take either way.

#include <QImage>
#include <QPainter>

// The image the painter's thin lines can be written into directly, or null when its state
// asks for more than a solid opaque one-pixel flat-capped line drawn over: a clip, a
// transform, a dash, blending, antialiasing or another pixel format.
QImage* ThinLineTarget(QPainter& painter);

// The segment from (x1, y1) to (x2, y2) without its end pixel, in colour (0xAARRGGBB, opaque),
// clipped to the image.
void DrawThinLine(QImage& image, int x1, int y1, int x2, int y2, QRgb color);
