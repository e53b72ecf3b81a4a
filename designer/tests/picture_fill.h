#pragma once
// A picture object given a small one-colour bitmap, so tests can tell pictures apart by bytes.

#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/picture.h"
#include "report/picture_view.h"

inline void FillPicture(TpgwPictureView* view, TColor color) {
    TBitmap bmp(6, 4);
    bmp.Canvas().Brush().SetColor(color);
    bmp.Canvas().FillRect(TRect{0, 0, 6, 4});
    TPicture picture;
    picture.SetGraphic(std::make_unique<TBitmap>(bmp));
    view->SetPicture(&picture);
}
