#include "controls/ox_oxlib_utils.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "controls/lx_grafx.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/image_list.h"

namespace {

bool sameColor(std::uint32_t pixel, std::uint32_t other) {
    return (pixel & 0xFFFFFFu) == (other & 0xFFFFFFu);
}

// The figure of a bitmap as a mask, one flag per pixel.
template <class Pred> std::vector<bool> figureOf(const TBitmap& source, Pred isFigure) {
    const int w = source.Width();
    const int h = source.Height();
    std::vector<bool> mask(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = source.ScanLine(y);
        for (int x = 0; x < w; ++x)
            mask[static_cast<std::size_t>(y) * w + x] = isFigure(row[x]);
    }
    return mask;
}

// A bitmap of backColor with the figure stamped in highlight at (+1, +1) (when asked) and then
// in shadow in place.
TBitmap embossed(int w, int h, const std::vector<bool>& figure, TColor backColor,
                 TColor highlightColor, TColor shadowColor, bool drawHighlight) {
    TBitmap result(w, h);
    const std::uint32_t back = ColorToPixel(backColor);
    const std::uint32_t highlight = ColorToPixel(highlightColor);
    const std::uint32_t shadow = ColorToPixel(shadowColor);
    for (int y = 0; y < h; ++y)
        std::fill_n(result.ScanLine(y), w, back);
    auto stamp = [&](int dx, int dy, std::uint32_t ink) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!figure[static_cast<std::size_t>(y) * w + x]) continue;
                const int tx = x + dx;
                const int ty = y + dy;
                if (tx < w && ty < h) result.ScanLine(ty)[tx] = ink;
            }
    };
    if (drawHighlight) stamp(1, 1, highlight);
    stamp(0, 0, shadow);
    return result;
}

} // namespace

std::uint32_t ColorToPixel(TColor color) {
    const TColor c = ColorToRGB(color);
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           static_cast<std::uint32_t>(GetBValue(c));
}

void CopyParentImage(TControl& control, TCanvas& canvas) {
    TWinControl* parent = control.Parent();
    if (!parent) return;
    PaintParentBackground(control, canvas);
    const TRect self = control.BoundsRect();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* sibling = parent->Controls(i);
        if (sibling == &control) break;
        if (!sibling->Visible()) continue;
        const TRect r = sibling->BoundsRect();
        if (r.Left >= self.Right || r.Right <= self.Left || r.Top >= self.Bottom ||
            r.Bottom <= self.Top)
            continue;
        const TRasterImage image = sibling->GrabImage();
        if (image.IsEmpty()) continue;
        canvas.DrawImage(
            OffsetRect(Bounds(r.Left, r.Top, image.Width, image.Height), -self.Left, -self.Top),
            image);
    }
}

void StretchBltTransparent(TCanvas& canvas, const TRect& dest, const TBitmap& bitmap,
                           const TRect& src, TColor transparentColor) {
    if (bitmap.Empty()) return;
    TRect s = src;
    if (s.Width() == 0 || s.Height() == 0)
        s = Bounds(s.Left, s.Top, bitmap.Width(), bitmap.Height());
    TRect d = dest;
    if (d.Width() == 0 || d.Height() == 0) d = Bounds(d.Left, d.Top, s.Width(), s.Height());
    if (transparentColor == clNone) {
        TRasterImage part(s.Width(), s.Height(), 0xFFFFFFFFu);
        for (int y = 0; y < s.Height(); ++y) {
            const int sy = s.Top + y;
            if (sy < 0 || sy >= bitmap.Height()) continue;
            const std::uint32_t* row = bitmap.ScanLine(sy);
            for (int x = 0; x < s.Width(); ++x) {
                const int sx = s.Left + x;
                if (sx >= 0 && sx < bitmap.Width()) part.At(x, y) = row[sx] | 0xFF000000u;
            }
        }
        canvas.DrawImage(d, part);
        return;
    }
    TColor key = transparentColor;
    if (bitmap.Monochrome())
        key = clWhite;
    else if (key == clDefault) {
        const std::uint32_t p = bitmap.ScanLine(bitmap.Height() - 1)[0];
        key = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    canvas.StretchDrawTransparent(d, bitmap, s, key);
}

TBitmap CreateDisabledBitmap(const TBitmap& source, TColor outlineColor, TColor backColor,
                             TColor highlightColor, TColor shadowColor, bool drawHighlight) {
    const std::uint32_t outline = ColorToPixel(outlineColor);
    const auto figure = figureOf(source, [&](std::uint32_t p) { return sameColor(p, outline); });
    return embossed(source.Width(), source.Height(), figure, backColor, highlightColor, shadowColor,
                    drawHighlight);
}

TBitmap CreateDisabledBitmapNewStyle(const TBitmap& source, TColor backColor) {
    const std::uint32_t back = ColorToPixel(backColor);
    const auto figure = figureOf(
        source, [&](std::uint32_t p) { return !sameColor(p, back) && !sameColor(p, 0xFFFFFFu); });
    return embossed(source.Width(), source.Height(), figure, backColor, clBtnHighlight, clBtnShadow,
                    true);
}

void DrawDisabledImage(TCanvas& canvas, const TImageList& images, int index, int x, int y,
                       TColor highlightColor, TColor shadowColor, bool drawHighlight) {
    if (index < 0 || index >= images.Count()) return;
    const TRasterImage image = images.Image(index);
    auto shape = [&](TColor color) {
        TRasterImage out(image.Width, image.Height, 0u);
        out.HasAlpha = true;
        const std::uint32_t ink = ColorToPixel(color);
        for (std::size_t i = 0; i < image.Pixels.size(); ++i)
            if (!image.HasAlpha || (image.Pixels[i] >> 24) >= 0x80) out.Pixels[i] = ink;
        return out;
    };
    if (drawHighlight)
        canvas.DrawImage(Bounds(x + 1, y + 1, image.Width, image.Height), shape(highlightColor));
    canvas.DrawImage(Bounds(x, y, image.Width, image.Height), shape(shadowColor));
}

TBitmap CreateCheckerBitmap(TColor a, TColor b) {
    TBitmap result(8, 8);
    const std::uint32_t pa = ColorToPixel(a);
    const std::uint32_t pb = ColorToPixel(b);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            result.ScanLine(y)[x] = (x % 2) == (y % 2) ? pb : pa;
    return result;
}

const TBitmap& CheckerBrushBitmap(TColor a, TColor b) {
    struct Cache {
        TColor a = clNone;
        TColor b = clNone;
        std::unique_ptr<TBitmap> bitmap;
    };
    static Cache cache;
    if (!cache.bitmap || cache.a != a || cache.b != b) {
        cache.bitmap = std::make_unique<TBitmap>(CreateCheckerBitmap(a, b));
        cache.a = a;
        cache.b = b;
    }
    return *cache.bitmap;
}

void ApplyHotTrackFont(TFont& hotTrackFont, const TFont& font, TOxTrackFontOptions options) {
    if (!(options & OxTrackFontBit(hoFollowFont))) return;
    auto keeps = [&](TOxTrackFontOption o) { return (options & OxTrackFontBit(o)) != 0; };
    TFontData data = hotTrackFont.Data();
    const TFontData& from = font.Data();
    if (!keeps(hoPreserveCharSet)) data.Charset = from.Charset;
    if (!keeps(hoPreserveColor)) data.Color = from.Color;
    if (!keeps(hoPreserveHeight)) data.Height = from.Height;
    if (!keeps(hoPreserveName)) data.Name = from.Name;
    // Our fonts carry no pitch of their own: the face decides it, and follows with the name.
    if (!keeps(hoPreserveStyle)) data.Style = from.Style;
    if (!(data == hotTrackFont.Data())) hotTrackFont.SetData(data);
}

void InstallOxCursors() {
    TScreen& screen = Screen();
    screen.SetCursorAs(crOxMultiDrag, crMultiDrag);
    screen.SetCursorAs(crOxDrag, crDrag);
    screen.SetCursorAs(crOxMultiDrag2, crMultiDrag);
    screen.SetCursorAs(crOxMultiDrag3, crMultiDrag);
}

TRect MonitorWorkArea(TPoint /*point*/) {
    // The platform shows one screen.
    return Screen().WorkAreaRect();
}

bool ApplicationActive() {
    return Screen().ActiveForm() != nullptr;
}

bool ReplaceComponentReference(TComponent* owner, TComponent* newReference,
                               TComponent*& reference) {
    if (reference == newReference) return false;
    if (owner) {
        if (reference) reference->RemoveFreeNotification(owner);
        if (newReference) newReference->FreeNotification(owner);
    }
    reference = newReference;
    return true;
}

bool ReplaceImageListReference(TComponent* owner, TImageList* newReference, TImageList*& reference,
                               TChangeLink* changeLink) {
    if (!ReplaceComponentReference(owner, newReference, reference)) return false;
    if (changeLink) changeLink->SetSender(newReference);
    return true;
}
