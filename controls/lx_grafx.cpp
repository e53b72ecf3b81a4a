#include "controls/lx_grafx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/control.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"

namespace {

// The work bitmap is a plain pixel buffer: the bands are computed per row or per quadrant and
// the whole image reaches the canvas in one copy.
using Pixel = std::uint32_t;

struct Channels {
    int R, G, B;
};

Channels Split(TColor c) {
    const TColor rgb = ColorToRGB(c);
    return {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
}

Pixel ToPixel(int r, int g, int b) {
    return 0xFF000000u | (static_cast<Pixel>(r) << 16) | (static_cast<Pixel>(g) << 8) |
           static_cast<Pixel>(b);
}

// The colours of a run of `count` positions from `from` (position 0) to `to` (position
// count - 1), exact at both ends. Position i takes the integer part of the interpolated channel,
// and granularity keeps each colour for at least `minSteps` positions.
std::vector<Pixel> Ramp(Channels from, Channels to, int count, int minSteps) {
    std::vector<Pixel> out(static_cast<std::size_t>(std::max(count, 0)));
    const int span = count - 1;
    for (int i = 0; i < count; ++i) {
        int step = i;
        if (minSteps > 1 && i != span) step = i - i % minSteps;
        if (span <= 0) {
            out[i] = ToPixel(from.R, from.G, from.B);
            continue;
        }
        auto lerp = [&](int a, int b) { return a + (b - a) * step / span; };
        out[i] = ToPixel(lerp(from.R, to.R), lerp(from.G, to.G), lerp(from.B, to.B));
    }
    return out;
}

int MinimumSteps(int granularity, bool box) {
    if (granularity <= 1) return 1;
    if (granularity <= 8) return granularity;
    return (box ? 256 : 255) / granularity + 1;
}

// One ramp per row (horizontal stripes) or per column (vertical stripes). Center ramps run
// from the middle out to both edges.
std::vector<Pixel> StripeAxis(Channels s, Channels e, int length, bool center, int minSteps) {
    if (!center) return Ramp(s, e, length, minSteps);
    std::vector<Pixel> axis(static_cast<std::size_t>(length));
    const int middle = (length - 1) / 2;
    // Near half: S at the near edge up to E at the middle.
    const auto nearHalf = Ramp(s, e, middle + 1, minSteps);
    std::copy(nearHalf.begin(), nearHalf.end(), axis.begin());
    // Far half: S at the far edge back towards the middle, which is already E.
    const int farCount = length - 1 - middle;
    if (farCount > 0) {
        const auto farHalf = Ramp(s, e, farCount + 1, minSteps);
        for (int i = 0; i < farCount; ++i)
            axis[length - 1 - i] = farHalf[i];
    }
    return axis;
}

void FillStripes(TRasterImage& img, Channels s, Channels e, bool horizontal, bool center,
                 int minSteps) {
    const int w = img.Width;
    const int h = img.Height;
    if (horizontal) {
        const auto axis = StripeAxis(s, e, h, center, minSteps);
        for (int y = 0; y < h; ++y)
            std::fill_n(&img.At(0, y), w, axis[y]);
    } else {
        const auto axis = StripeAxis(s, e, w, center, minSteps);
        std::copy(axis.begin(), axis.end(), &img.At(0, 0));
        for (int y = 1; y < h; ++y)
            std::memcpy(&img.At(0, y), &img.At(0, 0), sizeof(Pixel) * static_cast<std::size_t>(w));
    }
}

// Concentric rectangles: the upper-left quadrant is computed, then mirrored down and across.
void FillBox(TRasterImage& img, Channels s, Channels e, int reduceX, int reduceY, int minSteps) {
    const int w = img.Width;
    const int h = img.Height;
    const bool same = s.R == e.R && s.G == e.G && s.B == e.B;
    if (same || w < 5 || h <= 4) {
        std::fill(img.Pixels.begin(), img.Pixels.end(), ToPixel(s.R, s.G, s.B));
        return;
    }
    const int hw = (w - 1) / 2;
    const int hh = (h - 1) / 2;
    const int radX = std::max(hw - reduceX, 0);
    const int radY = std::max(hh - reduceY, 0);
    const int steps = std::max(radX, radY) + 1;
    const int span = steps - 1;
    // Step i puts the band's corner at (radX - radX*i/span, radY - radY*i/span) with the
    // colour moving from E (i = 0) to S (i = span). A pixel takes the first step whose corner
    // lies above and left of it.
    const auto colours = Ramp(e, s, steps, minSteps);
    auto firstStep = [&](int pos, int rad) {
        if (span == 0) return 0;
        if (pos >= rad) return 0;
        // Smallest i with rad - rad*i/span <= pos, i.e. rad*i/span >= rad - pos.
        const int need = rad - pos;
        int i = (need * span + rad - 1) / rad;
        while (i > 0 && rad * (i - 1) / span >= need)
            --i;
        while (rad * i / span < need)
            ++i;
        return i;
    };
    std::vector<int> stepOfColumn(static_cast<std::size_t>(hw + 1));
    for (int x = 0; x <= hw; ++x)
        stepOfColumn[x] = firstStep(x, radX);
    std::vector<Pixel> rowTemplate(static_cast<std::size_t>(hw + 1));
    for (int x = 0; x <= hw; ++x)
        rowTemplate[x] = colours[stepOfColumn[x]];
    for (int y = 0; y <= hh; ++y) {
        const int rowStep = firstStep(y, radY);
        Pixel* row = &img.At(0, y);
        std::copy(rowTemplate.begin(), rowTemplate.end(), row);
        // Columns reached earlier than this row take the row's (later) step.
        const Pixel rowColour = colours[rowStep];
        for (int x = hw; x >= 0 && stepOfColumn[x] < rowStep; --x)
            row[x] = rowColour;
        // Mirror across the vertical centre line.
        for (int x = 0; x <= hw; ++x)
            row[w - 1 - x] = row[x];
    }
    for (int y = 0; y <= hh; ++y) {
        const int target = h - 1 - y;
        if (target > hh)
            std::memcpy(&img.At(0, target), &img.At(0, y),
                        sizeof(Pixel) * static_cast<std::size_t>(w));
    }
}

// Bands parallel to a diagonal: the band index grows with x / W + y / H (the distance from the
// start corner's diagonal), in steps = sqrt(W² + H²) + 1 split into two phases of steps div 2.
void FillDiagonal(TRasterImage& img, Channels s, Channels e, bool up, int minSteps) {
    const int w = img.Width;
    const int h = img.Height;
    if (s.R == e.R && s.G == e.G && s.B == e.B) {
        std::fill(img.Pixels.begin(), img.Pixels.end(), ToPixel(s.R, s.G, s.B));
        return;
    }
    const int steps = static_cast<int>(std::sqrt(double(w) * w + double(h) * h)) + 1;
    const int half = std::max(steps / 2, 1);
    const int bands = 2 * half;
    const auto colours = Ramp(s, e, bands, minSteps);
    // Band of the pixel centre (x + 0.5, y + 0.5): floor(half * (u/W + v/H)) with the numerator
    // (2x+1)H + (2v+1)W over 2WH, v counted from the start corner's row.
    const double scale = double(half) / (2.0 * double(w) * double(h));
    for (int y = 0; y < h; ++y) {
        const int v = up ? h - 1 - y : y;
        const double base = double(2 * v + 1) * w;
        Pixel* row = &img.At(0, y);
        for (int x = 0; x < w; ++x) {
            int band = static_cast<int>((double(2 * x + 1) * h + base) * scale);
            if (band >= bands) band = bands - 1;
            row[x] = colours[band];
        }
    }
}

} // namespace

void FillGradient(TCanvas& canvas, const TRect& bounds, TGradientDirection direction,
                  TColor gradientStart, TColor gradientStop, int granularity) {
    const int w = std::abs(bounds.Right - bounds.Left);
    const int h = std::abs(bounds.Bottom - bounds.Top);
    if (w == 0 || h == 0) return;
    const Channels s = Split(gradientStart);
    const Channels e = Split(gradientStop);
    auto img = std::make_shared<TRasterImage>(w, h, ToPixel(s.R, s.G, s.B));
    const bool box = direction == gdHorizontalBox || direction == gdVerticalBox ||
                     direction == gdSquareBox || direction == gdBigSquareBox;
    const int minSteps = MinimumSteps(granularity, box);
    switch (direction) {
    case gdDiagonalUp:
        FillDiagonal(*img, s, e, true, minSteps);
        break;
    case gdDiagonalDown:
        FillDiagonal(*img, s, e, false, minSteps);
        break;
    case gdHorizontalEnd:
        FillStripes(*img, s, e, true, false, minSteps);
        break;
    case gdHorizontalCenter:
        FillStripes(*img, s, e, true, true, minSteps);
        break;
    case gdVerticalEnd:
        FillStripes(*img, s, e, false, false, minSteps);
        break;
    case gdVerticalCenter:
        FillStripes(*img, s, e, false, true, minSteps);
        break;
    case gdHorizontalBox:
        FillBox(*img, s, e, w / 4, 0, minSteps);
        break;
    case gdVerticalBox:
        FillBox(*img, s, e, 0, h / 4, minSteps);
        break;
    case gdSquareBox:
        FillBox(*img, s, e, 0, 0, minSteps);
        break;
    case gdBigSquareBox:
        FillBox(*img, s, e, w / 4, h / 4, minSteps);
        break;
    }
    canvas.DrawImage(Bounds(bounds.Left, bounds.Top, w, h), std::move(img));
}

void DrawTransparentBitmap(TCanvas& canvas, const TBitmap& bitmap, const TRect& destRect,
                           const TRect& sourceRect, TColor transparentColor) {
    const int w = destRect.Right - destRect.Left;
    const int h = destRect.Bottom - destRect.Top;
    if (w <= 0 || h <= 0 || bitmap.Empty()) return;
    // The stretched copy lands at the canvas origin: callers draw into a bitmap of the
    // destination's size.
    canvas.StretchDrawTransparent(Rect(0, 0, w, h), bitmap, sourceRect, transparentColor);
}

void PaintParentBackground(TControl& control, TCanvas& canvas, bool invalidateParent) {
    TWinControl* parent = control.Parent();
    if (!parent) return;
    canvas.SaveClip();
    // The parent's client area, seen from the control's origin: a group box's starts below its
    // caption.
    const TRect client = parent->ClientRect();
    const TRect seen = Rect(client.Left - control.Left(), client.Top - control.Top(),
                            client.Right - control.Left(), client.Bottom - control.Top());
    canvas.IntersectClipRect(seen);
    // The parent's erase, which is all there is to show of a parent painted off screen.
    const TBrushData saved = canvas.Brush().Data();
    canvas.Brush().SetColor(parent->Color());
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect(seen);
    canvas.Brush().SetData(saved);
    // Over it what the parent paints there (a gradient, a picture, the dialog's own grey), as
    // the toolkit renders it without its other children.
    const TRasterImage behind = control.GrabBackground();
    if (!behind.IsEmpty()) canvas.DrawImage(TRect{0, 0, behind.Width, behind.Height}, behind);
    canvas.RestoreClip();
    const bool designing = (control.ComponentState() & csDesigning) != 0;
    if (invalidateParent && !designing && !dynamic_cast<TCustomControl*>(parent) &&
        !dynamic_cast<TCustomForm*>(parent))
        parent->Invalidate();
}

void PaintBuffered(TCanvas& target, int width, int height, TColor background, const TFont& font,
                   const std::function<void(TCanvas&)>& paint) {
    if (width <= 0 || height <= 0) return;
    TRasterCanvas buffer(width, height, 96, background);
    buffer.SetFont(font);
    paint(buffer);
    target.CopyRect({0, 0, width, height}, buffer, {0, 0, width, height});
}

void FillSolid(TCanvas& canvas, const TRect& r, TColor color) {
    if (r.IsEmpty()) return;
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(color);
    canvas.FillRect(r);
}

void FillPixel(TCanvas& canvas, int x, int y, TColor color) {
    FillSolid(canvas, {x, y, x + 1, y + 1}, color);
}
