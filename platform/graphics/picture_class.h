#pragma once
// The class metadata of TPicture and TBitmap. They are not persistents, but a published property
// of either type needs a declared type by which editors are registered.

#include "platform/core/persistent.h"

const TClassInfo& TPictureClassInfo();
const TClassInfo& TBitmapClassInfo();
