#pragma once
// Private to platform/graphics.

#include <QRegion>

#include "platform/graphics/region.h"

struct TRegion::Impl {
    QRegion region;
};
