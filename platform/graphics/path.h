#pragma once
// TPath: closed figures in device pixels with fractional coordinates, as text outlines and
// widened pens give them. A canvas strokes, fills or clips to a path; its fill follows the
// canvas's polygon fill mode.

#include <cstdint>
#include <vector>

#include "platform/graphics/geometry.h"

struct TPenData;

struct TPointF {
    double X = 0;
    double Y = 0;
    friend bool operator==(const TPointF&, const TPointF&) = default;
};

enum class TPathDraw : std::uint8_t { Stroke = 1, Fill = 2, StrokeAndFill = 3 };

struct TPath {
    // Every figure is closed: its last point joins its first.
    std::vector<std::vector<TPointF>> Figures;

    bool IsEmpty() const { return Figures.empty(); }
    // The pixels the figures reach (right and bottom excluded); empty for an empty path.
    TRect Bounds() const;
    void Offset(double dx, double dy);
    friend bool operator==(const TPath&, const TPath&) = default;
};

// The area a pen of pen's width, caps and joins covers along the path's figures, as figures
// that fill (alternate or winding alike) exactly that area.
TPath WidenPath(const TPath& path, const TPenData& pen);
