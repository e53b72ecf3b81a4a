#pragma once
// Private to platform/graphics: thin lines written straight into a painter's image.
//
// A solid one-pixel line costs the painter far more to set up than to draw; a chart draws a
// million of them. These draw a lone segment with exactly the pixels the painter's aliased
// thin-line stroker gives it, so a canvas may take either way.

#include <QImage>
#include <QPainter>
#include <QRegion>

// Where the painter's thin lines can be written directly: its image, and the pixels a line may
// set there (the image, or the one rectangle the painter clips to).
struct TThinLineTarget {
    QImage* image = nullptr;
    QRect bounds;
    explicit operator bool() const { return image != nullptr; }
};

// The painter's target for direct thin lines, or none when its state asks for more than a solid
// opaque one-pixel flat-capped line drawn over: a transform, a dash, blending, antialiasing,
// another pixel format, or a clip other than one rectangle. clip is the region the painter clips
// to, as its caller set it (null: unclipped); the painter's own is costly to ask for.
TThinLineTarget ThinLineTarget(QPainter& painter, const QRegion* clip = nullptr);

// The segment from (x1, y1) to (x2, y2) without its end pixel, in colour (0xAARRGGBB, opaque),
// limited to the target's bounds.
void DrawThinLine(const TThinLineTarget& target, int x1, int y1, int x2, int y2, QRgb color);
