#pragma once
// The query builder's own pictures, drawn in code: the table image "TABLEIMAGE1" (16 x 16), the
// panel buttons' glyphs "BTN_CLOSE" and "BTN_MINI" (for 17 x 15 buttons) and the toolbar's
// "WYN_OPEN", "WYN_SAVE", "WYN_CLEAR", "WYN_CANCEL" and "WYN_OK" (16 x 16).

#include <string>

#include "platform/graphics/bitmap.h"

// The picture of that name (case ignored); an empty bitmap for any other name.
TBitmap wynPicture(const std::string& name);
