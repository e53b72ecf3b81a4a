#pragma once
// Private to platform/graphics.

#include <QRegion>
#include <memory>

#include "platform/graphics/region.h"

// The one shape a region was made from, so a recording canvas can keep a clip as geometry
// and rebuild it at another scale.
struct TRegionShape {
    enum class Kind : std::uint8_t { RoundRect = 1, Ellipse, Polygon, Path };
    Kind kind = Kind::Ellipse;
    TRect rect;               // RoundRect, Ellipse
    TSize corner;             // RoundRect
    int fillMode = ALTERNATE; // Polygon, Path
    TPath path;               // Polygon (whole-pixel points), Path

    TRegion Build() const;
    friend bool operator==(const TRegionShape&, const TRegionShape&) = default;
};

struct TRegion::Impl {
    QRegion region;
    std::shared_ptr<const TRegionShape> shape; // null: none, or lost to a combination
};
