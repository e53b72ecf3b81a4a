#pragma once
// Private to platform/graphics: thin lines and solid fills written straight into a painter's
// image.
//
// A solid one-pixel line costs the painter far more to set up than to draw; a chart draws a
// million of them. These draw a lone segment with exactly the pixels the painter's aliased
// thin-line stroker gives it, so a canvas may take either way.

#include <QImage>
#include <QPainter>
#include <QRegion>

// Where the painter's drawing can be written directly: its image, and the pixels that may be
// set there (the image, or the one rectangle the painter clips to).
struct TDirectTarget {
    QImage* image = nullptr;
    QRect bounds;
    explicit operator bool() const { return image != nullptr; }
};

// The painter's image for direct drawing, or none when drawing there takes more than setting
// pixels: a shared image, another pixel format, a transform, an opacity, or a clip other than
// one rectangle. clip is the region the painter clips to, as its caller set it (null:
// unclipped); the painter's own is costly to ask for. Its pen, brush, composition and hints are
// not asked: a caller drawing directly brings its own opaque colour and draws over.
TDirectTarget DirectTarget(QPainter& painter, const QRegion* clip = nullptr);

// The segment from (x1, y1) to (x2, y2) without its end pixel, in colour (0xAARRGGBB, opaque),
// limited to the target's bounds.
void DrawThinLine(const TDirectTarget& target, int x1, int y1, int x2, int y2, QRgb color);

// The rectangle's pixels within the target's bounds set to colour (opaque).
void FillDirect(const TDirectTarget& target, const QRect& r, QRgb color);
