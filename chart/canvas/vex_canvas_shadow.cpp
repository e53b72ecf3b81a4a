// Shadows of chart shapes: flat, stepped and smooth, each possibly transparent. The smooth look
// blurs the shape in a bitmap of its own and multiplies the blur into the canvas's off-screen
// picture, so it darkens whatever lies under it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_shadow.h"
#include "chart/canvas/vex_utils.h"
#include "platform/core/exception.h"
#include "platform/graphics/bitmap.h"

namespace {

// The bitmap a smooth shadow is painted in holds only the part that reaches the off-screen
// picture, up to this many pixels on a side; the whole shadow may be larger.
constexpr long long kMaxShadowPictureSide = 16384;
constexpr long long kMaxShadowSide = 1 << 30;

// The shadow coordinates were made for a device on which a rectangle drawn without a pen
// leaves out its last column and row; the platform canvas fills all of it.
void PenlessRectangle(TCanvas& canvas, const TRect& rect) {
    const TRect r = NormalizeRect(rect);
    canvas.Rectangle(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
}

void PenlessRectangle(TVexCanvas& canvas, const TRect& rect) {
    const TRect r = NormalizeRect(rect);
    canvas.Rectangle(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
}

// The weights of a blur kernel of the given radius: offset d weighs base^(-d² / radius).
std::vector<std::int64_t> KernelWeights(int radius, double base) {
    std::vector<std::int64_t> weights(2 * static_cast<std::size_t>(radius) + 1);
    for (int k = 0; k <= 2 * radius; ++k) {
        const double d = k - radius;
        weights[k] = radius == 0 ? 100000 : RoundToInt(100000 * std::pow(base, -(d * d) / radius));
    }
    return weights;
}

struct Rgb {
    std::int32_t R, G, B;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Where the shadow bitmap lies: the whole shadow is width x height pixels at (X, Y) of the
// target; only the part that can reach the target is painted, from (CropLeft, CropTop) of it.
struct ShadowPlace {
    long long X, Y;
    long long Width, Height;
    int U0, U1, V0, V1; // the part inside the target (none when U0 >= U1 or V0 >= V1)
    int CropLeft, CropTop, CropRight, CropBottom;
};

ShadowPlace PlaceShadow(long long x, long long y, long long width, long long height,
                        const TBitmap& target, int h, int v) {
    ShadowPlace p{};
    p.X = x, p.Y = y, p.Width = width, p.Height = height;
    const auto span = [](long long from, long long to, long long size, int& first, int& last) {
        first = static_cast<int>(std::clamp(from, 0LL, size));
        last = static_cast<int>(std::clamp(to, 0LL, size));
    };
    span(-x, target.Width() - x, width, p.U0, p.U1);
    span(-y, target.Height() - y, height, p.V0, p.V1);
    p.CropLeft = std::max(0, p.U0 - h);
    p.CropTop = std::max(0, p.V0 - v);
    p.CropRight = static_cast<int>(std::min<long long>(width, static_cast<long long>(p.U1) + h));
    p.CropBottom = static_cast<int>(std::min<long long>(height, static_cast<long long>(p.V1) + v));
    return p;
}

// Blurs the shadow bitmap (a kernel of radius h across, v down) and multiplies the blur into
// the target: white leaves the target as it is, the shadow colour darkens it by its own share.
// Without full drawing only the last 2h + 1 columns and 2v + 1 rows are worked on: the rest
// lies under the shape that casts the shadow. Taps count only inside the whole shadow.
void BlurMultiply(const TBitmap& shadow, const ShadowPlace& place, TBitmap& target, int h, int v,
                  double strength, bool full, const TRegion* clip) {
    const int bw = static_cast<int>(place.Width), bh = static_cast<int>(place.Height);
    const int u0 = place.U0, u1 = place.U1, v0 = place.V0, v1 = place.V1;
    if (u0 >= u1 || v0 >= v1) return;
    // Some of the shadow lies on the target, so its place fits an int.
    const int tx = static_cast<int>(place.X), ty = static_cast<int>(place.Y);
    const double base = (strength + 180) / 100;
    const std::vector<std::int64_t> across = KernelWeights(h, base), down = KernelWeights(v, base);
    const int lastColumns = bw - (2 * h + 1), lastRows = bh - (2 * v + 1);

    // The horizontal pass covers every row the vertical pass reads, inside the bitmap.
    const int hv0 = std::max(0, v0 - v), hv1 = std::min(bh, v1 + v);
    const int workWidth = u1 - u0;
    std::vector<Rgb> work(static_cast<std::size_t>(hv1 - hv0) * workWidth);
    const auto workAt = [&](int u, int y) -> Rgb& {
        return work[static_cast<std::size_t>(y - hv0) * workWidth + (u - u0)];
    };
    for (int y = hv0; y < hv1; ++y) {
        // Tap k of column u: column u - h + k of the whole shadow, u - left + k of the part.
        const std::uint32_t* src = shadow.ScanLine(y - place.CropTop);
        const int left = place.CropLeft + h;
        const int from = full || y >= lastRows - v ? u0 : std::max(u0, lastColumns);
        for (int u = from; u < u1; ++u) {
            const int k0 = std::max(0, h - u), k1 = std::min(2 * h, bw - 1 - u + h);
            // Inside and outside the shape all taps are alike: their average is the pixel.
            const std::uint32_t first = src[u - left + k0] & 0xFFFFFF;
            int same = k0 + 1;
            while (same <= k1 && (src[u - left + same] & 0xFFFFFF) == first)
                ++same;
            if (same > k1) {
                workAt(u, y) = {static_cast<std::int32_t>(first >> 16),
                                static_cast<std::int32_t>((first >> 8) & 0xFF),
                                static_cast<std::int32_t>(first & 0xFF)};
                continue;
            }
            std::int64_t r = 0, g = 0, b = 0, w = 0;
            for (int k = k0; k <= k1; ++k) {
                const std::int64_t weight = across[k];
                const std::uint32_t c = src[u - left + k];
                r += weight * ((c >> 16) & 0xFF);
                g += weight * ((c >> 8) & 0xFF);
                b += weight * (c & 0xFF);
                w += weight;
            }
            workAt(u, y) = {static_cast<std::int32_t>(r / w), static_cast<std::int32_t>(g / w),
                            static_cast<std::int32_t>(b / w)};
        }
    }

    for (int y = v0; y < v1; ++y) {
        std::uint32_t* dest = target.ScanLine(ty + y);
        const int from = full || y >= lastRows ? u0 : std::max(u0, lastColumns);
        const int k0 = std::max(0, v - y), k1 = std::min(2 * v, bh - 1 - y + v);
        std::int64_t w = 0;
        for (int k = k0; k <= k1; ++k)
            w += down[k];
        std::int64_t lastR = -1, lastG = -1, lastB = -1;
        double factorR = 1, factorG = 1, factorB = 1;
        for (int u = from; u < u1; ++u) {
            if (clip && !clip->Contains(tx + u, ty + y)) continue;
            std::int64_t r = 0, g = 0, b = 0;
            const Rgb& top = workAt(u, y - v + k0);
            int same = k0 + 1;
            while (same <= k1 && workAt(u, y - v + same) == top)
                ++same;
            if (same > k1) {
                r = w * top.R, g = w * top.G, b = w * top.B;
            } else {
                for (int k = k0; k <= k1; ++k) {
                    const Rgb& c = workAt(u, y - v + k);
                    const std::int64_t weight = down[k];
                    r += weight * c.R;
                    g += weight * c.G;
                    b += weight * c.B;
                }
            }
            const std::int64_t white = 255 * w;
            if (r == white && g == white && b == white) continue; // a factor of exactly 1
            if (r != lastR || g != lastG || b != lastB) {
                lastR = r, lastG = g, lastB = b;
                factorR = static_cast<double>(r) / 255 / static_cast<double>(w);
                factorG = static_cast<double>(g) / 255 / static_cast<double>(w);
                factorB = static_cast<double>(b) / 255 / static_cast<double>(w);
            }
            const auto times = [](std::uint32_t channel, double factor) {
                return static_cast<std::uint32_t>(
                    std::clamp(RoundToInt(static_cast<double>(channel) * factor), 0, 255));
            };
            std::uint32_t& pixel = dest[tx + u];
            pixel = (pixel & 0xFF000000u) | times((pixel >> 16) & 0xFF, factorR) << 16 |
                    times((pixel >> 8) & 0xFF, factorG) << 8 | times(pixel & 0xFF, factorB);
        }
    }
}

} // namespace

bool TVexShadow::CanSmooth(const TCanvas3D& canvas) const {
    const auto* canvas3D = dynamic_cast<const TVexCanvas3D*>(&canvas);
    return canvas3D && !canvas3D->DrawsIntoMetafile() && canvas3D->TargetBitmap();
}

bool TVexShadow::PrepareCanvas(TCanvas3D& canvas, const TRect& rect, int z) {
    if (color_ == clNone || (horizSize_ == 0 && vertSize_ == 0)) return false;
    if (!(smooth_ && CanSmooth(canvas))) {
        TBrushData brush;
        brush.Color = color_;
        brush.Style = bsSolid;
        canvas.Brush().SetData(brush);
        canvas.Pen().SetStyle(psClear);
    }
    if (transparency_ != 0) {
        const TRect area = canvas.ProjectRectBounds(OffsetRect(rect, horizSize_, vertSize_), z);
        blend_ = canvas.BeginTransparency(area, transparency_);
    }
    return true;
}

void TVexShadow::FinishDrawing(TCanvas3D& canvas) {
    if (blend_) canvas.EndTransparency(std::move(blend_));
}

void TVexShadow::DrawRoundRect(TCanvas3D& canvas, const TRect& rect, int roundSize, int z) {
    const TPenStyle penStyle = canvas.Pen().Style();
    const TColor penColor = canvas.Pen().Color();
    const bool rotation = canvas.RotationDisabled() == 0;
    if (PrepareCanvas(canvas, rect, z)) {
        if (!smooth_ || ShadowSize() == 0)
            drawFlat(canvas, rect, roundSize, z, rotation);
        else if (CanSmooth(canvas))
            drawSmooth(canvas, rect, roundSize > 0 ? Shape::RoundRect : Shape::Rectangle, roundSize,
                       nullptr, -1);
        else if (canvas.HandlesFullRotation() || roundSize >= 1)
            drawFlat(canvas, rect, roundSize, z, rotation);
        else
            drawStepped(canvas, rect, z, rotation);
        FinishDrawing(canvas);
    }
    canvas.Pen().SetStyle(penStyle);
    canvas.Pen().SetColor(penColor);
}

void TVexShadow::drawFlat(TCanvas3D& canvas, const TRect& rect, int roundSize, int z,
                          bool rotation) {
    const int h = horizSize_, v = vertSize_;
    const TRect& r = rect;
    if (roundSize > 0) {
        canvas.RoundRectR(OffsetRect(rect, h, v), roundSize, roundSize);
    } else if (rotation) {
        canvas.RectangleAtDepth({r.Left + h, r.Bottom, r.Right + h, r.Bottom + v}, z);
        canvas.RectangleAtDepth({r.Right, r.Top + v, r.Right + h, r.Bottom + v}, z);
    } else {
        if (v > 0)
            PenlessRectangle(canvas, {r.Left + h, r.Bottom, r.Right + h, r.Bottom + v + 1});
        else if (v < 0)
            PenlessRectangle(canvas, {r.Left + h, r.Top + 1, r.Right + h, r.Top + v});
        if (h > 0)
            PenlessRectangle(canvas, {r.Right, r.Top + v, r.Right + h + 1, r.Bottom + v + 1});
        else if (h < 0)
            PenlessRectangle(canvas, {r.Left + 1, r.Top + v, r.Left + h, r.Bottom + v + 1});
    }
}

void TVexShadow::drawStepped(TCanvas3D& canvas, const TRect& rect, int z, bool rotation) {
    const int h = horizSize_, v = vertSize_;
    const TRect& r = rect;
    int red, green, blue;
    SplitRGB(color_, red, green, blue);
    const double average = (red + green + blue) / 3.0;
    canvas.Pen().SetStyle(psSolid);
    if (v != 0) {
        TColor color = color_;
        canvas.Pen().SetColor(color);
        const int step = RoundToInt((255 - average) / v);
        for (int i = 1; i <= v; ++i) {
            const int y = r.Bottom + i - 1, x0 = r.Left + h, x1 = r.Right + h + i - v - 1;
            if (rotation)
                canvas.HorizontalLineAtDepth(x0, x1, y, z);
            else
                canvas.HorizontalLine(x0, x1, y);
            color = LighterColor(color, step);
            canvas.Pen().SetColor(color);
        }
    }
    if (h != 0) {
        TColor color = color_;
        canvas.Pen().SetColor(color);
        const int step = RoundToInt((255 - average) / h);
        for (int i = 1; i <= h; ++i) {
            const int x = r.Right + i - 1, y0 = r.Top + v, y1 = r.Bottom + v + i - h - 1;
            const int px = r.Right + i - 2, py = r.Bottom + v + i - h - 2;
            if (rotation) {
                canvas.VerticalLineAtDepth(x, y0, y1, z);
                canvas.SetPixelAtDepth(px, py, z, color);
            } else {
                canvas.VerticalLine(x, y0, y1);
                canvas.SetPixelColor(px, py, color);
            }
            color = LighterColor(color, step);
            canvas.Pen().SetColor(color);
        }
    }
}

void TVexShadow::drawSmooth(TCanvas3D& canvas, const TRect& rect, Shape shape, int roundSize,
                            const TPoint* points, int lastIndex) {
    auto& chartCanvas = static_cast<TVexCanvas3D&>(canvas);
    TBitmap& target = *chartCanvas.TargetBitmap();
    const int h = std::abs(horizSize_), v = std::abs(vertSize_);
    const long long bw = std::max(1LL, static_cast<long long>(rect.Width()) + 2LL * h + 1);
    const long long bh = std::max(1LL, static_cast<long long>(rect.Height()) + 2LL * v + 1);
    if (bw > kMaxShadowSide || bh > kMaxShadowSide)
        throw EInvalidOperation("Smooth shadow of " + std::to_string(bw) + " x " +
                                std::to_string(bh) + " pixels is too large");
    long long tx = rect.Left, ty = rect.Top;
    bool full = fullDraw_ || shape != Shape::Rectangle;
    if (horizSize_ < 0) tx -= 2LL * h, full = true;
    if (vertSize_ < 0) ty -= 2LL * v, full = true;
    const ShadowPlace place = PlaceShadow(tx, ty, bw, bh, target, h, v);
    if (place.U0 >= place.U1 || place.V0 >= place.V1) return;
    const int cropWidth = place.CropRight - place.CropLeft;
    const int cropHeight = place.CropBottom - place.CropTop;
    if (cropWidth > kMaxShadowPictureSide || cropHeight > kMaxShadowPictureSide)
        throw EInvalidOperation("Smooth shadow picture of " + std::to_string(cropWidth) + " x " +
                                std::to_string(cropHeight) + " pixels is too large (at most " +
                                std::to_string(kMaxShadowPictureSide) + " x " +
                                std::to_string(kMaxShadowPictureSide) + ")");

    // The shape in the shadow's own coordinates, moved to the painted part.
    TBitmap bitmap(cropWidth, cropHeight, pf24bit);
    TCanvas& paint = bitmap.Canvas();
    TBrushData brush;
    brush.Color = clWhite;
    paint.Brush().SetData(brush);
    paint.FillRect({0, 0, cropWidth, cropHeight});
    paint.Brush().SetColor(color_);
    paint.Pen().SetStyle(psClear);
    const int dx = -place.CropLeft, dy = -place.CropTop;
    const TRect inset{h + dx, v + dy, static_cast<int>(bw) - h + dx, static_cast<int>(bh) - v + dy};
    switch (shape) {
    case Shape::Polygon: {
        std::vector<TPoint> relative(points, points + lastIndex + 1);
        for (TPoint& p : relative)
            p.X += dx - rect.Left, p.Y += dy - rect.Top;
        paint.Polygon(relative);
        break;
    }
    case Shape::Ellipse:
        paint.Ellipse(inset);
        break;
    case Shape::RoundRect:
        paint.RoundRect(inset.Left, inset.Top, inset.Right, inset.Bottom, roundSize, roundSize);
        break;
    case Shape::Rectangle:
        PenlessRectangle(paint, inset);
        break;
    }
    TRegion clip;
    const bool clipped = clip_ && chartCanvas.ReferenceCanvas()->GetClipRegion(clip);
    BlurMultiply(bitmap, place, target, h, v, (smoothBlur_ + 180) / 100.0, full,
                 clipped ? &clip : nullptr);
}

void TVexShadow::DrawEllipse(TCanvas3D& canvas, const TRect& rect, int z) {
    if (!PrepareCanvas(canvas, rect, z)) return;
    const TRect moved = OffsetRect(rect, horizSize_, vertSize_);
    if (!smooth_) {
        canvas.EllipseAtDepthR(moved, z);
    } else if (CanSmooth(canvas)) {
        drawSmooth(canvas, canvas.ProjectRect(rect, z), Shape::Ellipse, 0, nullptr, -1);
    } else {
        // Without an off-screen picture to blur into, a radial fill from dark to light stands
        // in for the blur.
        const TRect r = canvas.ProjectRect(moved, z);
        canvas.ClipEllipse(r, false);
        TVexGradient radial;
        radial.SetStartColor(DarkerColor(color_, 128));
        radial.SetEndColor(LighterColor(color_, 32));
        radial.DrawRadial(canvas, r);
        canvas.ResetClip();
    }
    FinishDrawing(canvas);
}

void TVexShadow::DrawPolygon(TCanvas3D& canvas, const TPoint* points, int lastIndex) {
    if (!points || lastIndex < 0) return;
    std::vector<TPoint> moved(points, points + lastIndex + 1);
    for (TPoint& p : moved)
        p.X += horizSize_, p.Y += vertSize_;
    const TRect bounds = PointsBounds(moved.data(), lastIndex);
    // The transparent area is that of the moved points: preparing moves its rectangle itself.
    if (!PrepareCanvas(canvas, OffsetRect(bounds, -horizSize_, -vertSize_), 0)) return;
    if (smooth_ && CanSmooth(canvas))
        drawSmooth(canvas, bounds, Shape::Polygon, 0, moved.data(), lastIndex);
    else
        canvas.Polygon(moved.data(), lastIndex);
    FinishDrawing(canvas);
}
