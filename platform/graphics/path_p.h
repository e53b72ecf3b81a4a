#pragma once
// Private to platform/graphics: paths to and from the toolkit's painter paths.

#include <QPainterPath>

#include "platform/graphics/path.h"
#include "platform/graphics/region.h"

// fillMode: ALTERNATE or WINDING.
QPainterPath ToPainterPath(const TPath& path, int fillMode);
// Curves are flattened into lines.
TPath FromPainterPath(const QPainterPath& path);
