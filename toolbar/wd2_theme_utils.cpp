// Colour arithmetic, drawing shortcuts, image effects and gradients of the themes.

#include "toolbar/wd2_theme_utils.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <optional>

#include "platform/graphics/brush.h"
#include "platform/graphics/pen.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_paint_helpers.h"

namespace {

TColor Plain(TColor color) {
    return ColorToRGB(color) & 0xFFFFFF;
}

int Luminance(std::uint32_t argb) {
    return 76 * static_cast<int>((argb >> 16) & 0xFF) + 150 * static_cast<int>((argb >> 8) & 0xFF) +
           29 * static_cast<int>(argb & 0xFF);
}

std::uint32_t ArgbOf(TColor plain) {
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(plain)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(plain)) << 8) |
           static_cast<std::uint32_t>(GetBValue(plain));
}

TColor ColorOfArgb(std::uint32_t argb) {
    return RGB(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
               static_cast<int>(argb & 0xFF));
}

} // namespace

// ---- Colour arithmetic
// ----------------------------------------------------------------------------

TColor wdtheme::MixColors(TColor c1, TColor c2, int weight) {
    assert(weight >= 0 && weight <= 255 && "blend weight out of 0..255");
    weight = std::clamp(weight, 0, 255);
    const TColor a = Plain(c1), b = Plain(c2);
    auto mix = [weight](int x, int y) { return (x * weight + y * (255 - weight)) >> 8; };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
               mix(GetBValue(a), GetBValue(b)));
}

TColor wdtheme::MixColorsNearest(TColor c1, TColor c2, int weight) {
    return MixColors(c1, c2, weight);
}

TColor ShiftColor(TColor color, int amount) {
    const TColor c = Plain(color);
    auto shift = [amount](int x) { return std::clamp(x + amount, 0, 255); };
    return RGB(shift(GetRValue(c)), shift(GetGValue(c)), shift(GetBValue(c)));
}

bool IsDarkColor(TColor color, int threshold) {
    const TColor c = Plain(color);
    return 76 * GetRValue(c) + 150 * GetGValue(c) + 30 * GetBValue(c) < threshold * 256;
}

TColor SwapRedBlue(TColor color) {
    return (color & static_cast<TColor>(0xFF00FF00)) | ((color >> 16) & 0xFF) |
           ((color & 0xFF) << 16);
}

// ---- Drawing shortcuts
// ----------------------------------------------------------------------------

void SelectPenColor(TCanvas& canvas, TColor color) {
    TPenData pen;
    pen.Width = 1;
    pen.Style = color == clNone ? psClear : psSolid;
    pen.Color = color == clNone ? clBlack : color;
    canvas.Pen().SetData(pen);
}

void SelectBrushColor(TCanvas& canvas, TColor color) {
    TBrushData brush;
    brush.Style = color == clNone ? bsClear : bsSolid;
    brush.Color = color == clNone ? clWhite : color;
    canvas.Brush().SetData(brush);
}

bool FillRectColor(TCanvas& canvas, const TRect& r, TColor color) {
    if (color == clNone) return false;
    wdpaint::WithSolidBrush(canvas, color, [&] { canvas.FillRect(r); });
    return true;
}

bool FrameRectColor(TCanvas& canvas, TRect& r, TColor color, bool shrink) {
    if (color == clNone) return false;
    wdpaint::WithSolidBrush(canvas, color, [&] { canvas.FrameRect(r); });
    if (shrink) r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    return true;
}

void LineColor(TCanvas& canvas, int x1, int y1, int x2, int y2, TColor color) {
    PolylineColor(canvas, {{x1, y1}, {x2, y2}}, color);
}

void PolylineColor(TCanvas& canvas, const std::vector<TPoint>& points, TColor color) {
    if (color == clNone || points.size() < 2) return;
    const TPenData saved = canvas.Pen().Data();
    SelectPenColor(canvas, color);
    canvas.Polyline(points);
    canvas.Pen().SetData(saved);
}

void PolygonColor(TCanvas& canvas, const std::vector<TPoint>& points, TColor edge, TColor fill) {
    if ((edge == clNone && fill == clNone) || points.size() < 2) return;
    const TPenData savedPen = canvas.Pen().Data();
    const TBrushData savedBrush = canvas.Brush().Data();
    SelectPenColor(canvas, edge);
    SelectBrushColor(canvas, fill);
    canvas.Polygon(points);
    canvas.Pen().SetData(savedPen);
    canvas.Brush().SetData(savedBrush);
}

void DitherRect(TCanvas& canvas, const TRect& r, TColor c1, TColor c2) {
    const TBrushData saved = canvas.Brush().Data();
    canvas.Brush().SetPattern(TBrushPattern::Checker(Plain(c2), Plain(c1)));
    canvas.FillRect(r);
    canvas.Brush().SetData(saved);
}

void Frame3D(TCanvas& canvas, TRect& r, TColor topLeft, TColor bottomRight, bool insetTopLeft) {
    --r.Right;
    --r.Bottom;
    PolylineColor(canvas, {{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}}, topLeft);
    PolylineColor(canvas, {{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left - 1, r.Bottom}},
                  bottomRight);
    if (insetTopLeft) {
        ++r.Left;
        ++r.Top;
    }
}

const TWdxGlyphPattern& CloseGlyphPattern() {
    static const TWdxGlyphPattern p{0xC6, 0x6C, 0x38, 0x38, 0x6C, 0xC6};
    return p;
}

const TWdxGlyphPattern& HorzChevronGlyphPattern() {
    static const TWdxGlyphPattern p{0xCC, 0x66, 0x33, 0x66, 0xCC};
    return p;
}

const TWdxGlyphPattern& VertChevronGlyphPattern() {
    static const TWdxGlyphPattern p{0x88, 0xD8, 0x70, 0x20, 0x88, 0xD8, 0x70, 0x20};
    return p;
}

void DrawGlyph(TCanvas& canvas, const TRect& r, int width, int height,
               const TWdxGlyphPattern& pattern, TColor color) {
    const int x0 = (r.Left + r.Right - width + 1) / 2;
    const int y0 = (r.Top + r.Bottom - height + 1) / 2;
    const int rows = std::min(height, static_cast<int>(pattern.size()));
    const int cols = std::min(width, 8);
    wdpaint::WithSolidBrush(canvas, color, [&] {
        for (int y = 0; y < rows; ++y) {
            // Runs of set bits as one span each.
            for (int x = 0; x < cols;) {
                if (!(pattern[static_cast<std::size_t>(y)] & (0x80 >> x))) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < cols && (pattern[static_cast<std::size_t>(y)] & (0x80 >> end)))
                    ++end;
                canvas.FillRect({x0 + x, y0 + y, x0 + end, y0 + y + 1});
                x = end;
            }
        }
    });
}

// ---- Gradient
// ---------------------------------------------------------------------------------------

const std::vector<TColor>& TWdxRampCache::Ramp(int n, TColor start, TColor finish, int* slot) {
    n = std::max(n, 1);
    for (int i = kSlots - 1; i >= 0; --i) {
        const std::vector<TColor>& ramp = slots_[static_cast<std::size_t>(i)];
        if (static_cast<int>(ramp.size()) == n && ramp.front() == start && ramp.back() == finish) {
            if (slot) *slot = i;
            return ramp;
        }
    }
    const int target = next_;
    next_ = (next_ + 1) % kSlots;
    std::vector<TColor>& ramp = slots_[static_cast<std::size_t>(target)];
    ramp.assign(static_cast<std::size_t>(n), start);
    const int dr = GetRValue(finish) - GetRValue(start);
    const int dg = GetGValue(finish) - GetGValue(start);
    const int db = GetBValue(finish) - GetBValue(start);
    if (n == 1) {
        ramp[0] =
            RGB(GetRValue(start) + dr / 2, GetGValue(start) + dg / 2, GetBValue(start) + db / 2);
    } else {
        // C++ division truncates towards zero, as the ramp needs for falling channels.
        const int half = (n - 1) / 2;
        for (int i = 0; i < n; ++i)
            ramp[static_cast<std::size_t>(i)] = RGB(GetRValue(start) + (half + i * dr) / (n - 1),
                                                    GetGValue(start) + (half + i * dg) / (n - 1),
                                                    GetBValue(start) + (half + i * db) / (n - 1));
    }
    if (slot) *slot = target;
    return ramp;
}

void TWdxRampCache::Clear() {
    for (auto& s : slots_)
        s = {};
    next_ = 0;
}

TWdxRampCache& WdxRampCache() {
    static TWdxRampCache cache;
    return cache;
}

void GradientRect(TCanvas& canvas, const TRect& r, TColor start, TColor finish,
                  TWdxGradientDirection direction) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    TRect box = r;
    TRegion clip;
    if (canvas.GetClipRegion(clip)) {
        if (!clip.Intersects(r)) return;
        box = clip.Bounds();
    }
    const bool horizontal = direction == gdHorizontal;
    const int n = horizontal ? r.Right - r.Left : r.Bottom - r.Top;
    // A copy: the slot may be overwritten by a nested gradient of another caller.
    const std::vector<TColor> ramp = WdxRampCache().Ramp(n, Plain(start), Plain(finish));
    const int from = horizontal ? std::max(r.Left, box.Left) : std::max(r.Top, box.Top);
    const int to = horizontal ? std::min(r.Right, box.Right) : std::min(r.Bottom, box.Bottom);
    const TBrushData saved = canvas.Brush().Data();
    for (int p = from; p < to; ++p) {
        const TColor c = ramp[static_cast<std::size_t>(p - (horizontal ? r.Left : r.Top))];
        TBrushData solid;
        solid.Color = c;
        canvas.Brush().SetData(solid);
        canvas.FillRect(horizontal ? TRect{p, r.Top, p + 1, r.Bottom}
                                   : TRect{r.Left, p, r.Right, p + 1});
    }
    canvas.Brush().SetData(saved);
}

// ---- Image effects
// ----------------------------------------------------------------------------------

void ApplyImageEffect(TRasterImage& background, const TRasterImage& work,
                      const TWdxEffectParams& params) {
    assert((params.Effect != ieShaded || (params.Kind >= 0 && params.Kind <= 2)) &&
           "shaded image kind out of 0..2");
    assert(params.Weight >= 0 && params.Weight <= 255 && "tint weight out of 0..255");
    static constexpr int kDivisor[] = {3, 8, 20};
    static constexpr int kOffset[] = {170, 224, 243};
    const int kind = std::clamp(params.Kind, 0, 2);
    const int weight = std::clamp(params.Weight, 0, 255);
    const TColor tint = Plain(params.Tint);
    const std::uint32_t key = ArgbOf(kWdxImageKeyColor) & 0xFFFFFF;
    const int w = std::min(background.Width, work.Width);
    const int h = std::min(background.Height, work.Height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = work.At(x, y) & 0xFFFFFF;
            std::uint32_t& bg = background.At(x, y);
            switch (params.Effect) {
            case ieContrast: {
                if (p == key) break;
                const int lum = Luminance(p);
                TColor c = ColorOfArgb(p);
                if (lum > 0xFD00)
                    c = clBlack;
                else if (lum < 25600)
                    c = clWhite;
                bg = ArgbOf(ShiftColor(c, 32));
                break;
            }
            case ieTinted: {
                if (p == key) break;
                const TColor c = ColorOfArgb(p);
                auto mix = [weight](int a, int t) {
                    return (a * weight + t * (255 - weight)) >> 8;
                };
                bg = ArgbOf(RGB(mix(GetRValue(c), GetRValue(tint)),
                                mix(GetGValue(c), GetGValue(tint)),
                                mix(GetBValue(c), GetBValue(tint))));
                break;
            }
            case ieShaded: {
                // The work image was drawn over the background: a pixel it changed is the image's.
                if (p == (bg & 0xFFFFFF)) break;
                const int f = (Luminance(p) >> 8) / kDivisor[kind] + kOffset[kind];
                const TColor c = ColorOfArgb(bg);
                bg = ArgbOf(
                    RGB((GetRValue(c) * f) >> 8, (GetGValue(c) * f) >> 8, (GetBValue(c) * f) >> 8));
                break;
            }
            }
        }
    }
}

// ---- Shared resources
// -------------------------------------------------------------------------------

namespace {

struct TSharedResources {
    std::optional<TFont> captionFont;
    int generation = 0;
};

TSharedResources& Shared() {
    static TSharedResources r;
    return r;
}

} // namespace

const TFont& WdxCaptionFont() {
    TSharedResources& r = Shared();
    if (!r.captionFont) {
        r.captionFont.emplace(MenuFont());
        ++r.generation;
    }
    return *r.captionFont;
}

void RecreateWdxResources() {
    Shared().captionFont.reset();
    WdxCaptionFont();
}

int WdxResourceGeneration() {
    return Shared().generation;
}
