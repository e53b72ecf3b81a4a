#include "export/overlay_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/png_encoder.h"
#include "report/band.h"
#include "report/memo_view.h"

namespace {

const TpgwOverlay* overlayOf(const TpgwView& view) {
    for (const TpgwComponent* c = view.Parent(); c; c = c->Parent())
        if (const auto* band = dynamic_cast<const TpgwOverlay*>(c)) return band;
    return nullptr;
}

} // namespace

bool IsTurnedOverlay(const TpgwView& view) {
    const auto* memo = dynamic_cast<const TpgwCustomMemoView*>(&view);
    return memo && memo->Rotation() % 360 != 0 && overlayOf(view);
}

bool DrawPagePicture(TpgwView& view, int page, TpgwPagePicture& picture) {
    const TpgwOverlay* band = overlayOf(view);
    if (!band) return false;
    const double left = view.AbsLeft(), top = view.AbsTop();
    const double width = view.Width(), height = view.Height();
    if (!(std::isfinite(left) && std::isfinite(top) && width >= 1 && height >= 1)) return false;
    // Twice the report's resolution keeps large turned glyphs smooth in every reader; the
    // paper bounds the size, as a watermark never reaches past it.
    constexpr double kScale = 2;
    constexpr int kSide = 16000;
    const int w = static_cast<int>(std::lround(width * kScale));
    const int h = static_cast<int>(std::lround(height * kScale));
    if (w > kSide || h > kSide) return false;
    TBitmap bitmap(w, h, pf24bit);
    view.Draw(bitmap.Canvas(), kScale, kScale, -std::lround(left * kScale),
              -std::lround(top * kScale));
    TRasterImage image = bitmap.ToImage();
    // What the memo leaves white shows the rows under it.
    for (std::uint32_t& p : image.Pixels)
        p = (p & 0xFFFFFFu) == 0xFFFFFFu ? 0x00FFFFFFu : (p | 0xFF000000u);
    image.HasAlpha = true;
    picture.Png = EncodePng(image, true);
    if (picture.Png.empty()) return false;
    picture.Page = page;
    picture.Left = left;
    picture.Top = top;
    picture.Width = width;
    picture.Height = height;
    picture.PixelWidth = w;
    picture.PixelHeight = h;
    picture.OnTop = band->PrintOnTop();
    return true;
}

std::string AlikeDrawingKey(TpgwView& view) {
    std::string key = std::string(view.ClassName()) + '\n' + view.FullAttributeText(nullptr) +
                      '\n' + (view.Parent() ? view.Parent()->Name() : std::string());
    char place[96];
    std::snprintf(place, sizeof place, "\n%a %a %a %a", view.AbsLeft(), view.AbsTop(),
                  view.Width(), view.Height());
    return key + place;
}

int TpgwPagePictures::Draw(TpgwView& view, int page, TpgwPagePicture& picture) {
    std::string key = AlikeDrawingKey(view);
    if (const auto known = drawn_.find(key); known != drawn_.end()) {
        picture = known->second.second;
        picture.Page = page;
        return known->second.first;
    }
    if (!DrawPagePicture(view, page, picture)) return -1;
    const int number = static_cast<int>(drawn_.size());
    drawn_.emplace(std::move(key), std::make_pair(number, picture));
    return number;
}
