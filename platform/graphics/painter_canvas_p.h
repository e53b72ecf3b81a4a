#pragma once
// Private to platform/graphics.

#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <map>
#include <optional>
#include <vector>

#include "platform/graphics/painter_canvas.h"

struct FontFace;
class TRasterCanvas;

// The image a raster canvas draws on (null without one).
const QImage* RasterCanvasImage(const TRasterCanvas& canvas);

struct TPainterCanvas::Painter {
    QPainter* painter = nullptr;
    int width = 0;
    int height = 0;
    std::optional<QRegion> clip; // none: the whole device
    std::vector<std::optional<QRegion>> clipStack;
    std::map<std::pair<const FontFace*, int>, QRawFont> rawFonts;
    // The last pen and brush made for the painter, and what they were made from.
    std::optional<TPenData> pen;
    QPen qpen;
    std::optional<TBrushData> brush;
    QBrush qbrush;

    void ApplyClip();
    // What the painter clips to (null: nothing), as ApplyClip set it.
    const QRegion* ClipRegion() const { return clip ? &*clip : nullptr; }
    const QRawFont& RawFont(const FontFace* face, int em);
};
