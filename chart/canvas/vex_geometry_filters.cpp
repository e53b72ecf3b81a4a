// The filters that move pixels: flip, reverse, resize, crop, rotate, mirror, tile and zoom.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "chart/canvas/vex_filters_p.h"
#include "chart/canvas/vex_resample.h"
#include "chart/canvas/vex_standard_filters.h"
#include "platform/core/properties.h"

using namespace vex_filters;

namespace {

// source over the whole of target, pixel for pixel (each target pixel from the source pixel
// its top-left corner falls on).
void stretchInto(const TBitmap& source, TBitmap& target) {
    const long long sw = source.Width(), sh = source.Height();
    const long long tw = target.Width(), th = target.Height();
    if (sw < 1 || sh < 1 || tw < 1 || th < 1) return;
    std::vector<int> columns(static_cast<std::size_t>(tw));
    for (long long x = 0; x < tw; ++x)
        columns[static_cast<std::size_t>(x)] = static_cast<int>(x * sw / tw);
    for (long long y = 0; y < th; ++y) {
        const std::uint32_t* from = source.ScanLine(static_cast<int>(y * sh / th));
        std::uint32_t* to = target.ScanLine(static_cast<int>(y));
        for (long long x = 0; x < tw; ++x)
            to[x] = from[columns[static_cast<std::size_t>(x)]] | 0xFF000000u;
    }
}

// The resampler needs two pixels each way; a thinner picture is stretched instead of being
// left out.
void resampleInto(TBitmap& source, TBitmap& target) {
    if (source.Width() >= 2 && source.Height() >= 2 && target.Width() >= 2 && target.Height() >= 2)
        ResampleBitmap(source, target, rqBest);
    else
        stretchInto(source, target);
}

// The inclusive rectangle r of bitmap as a bitmap of its own.
TBitmap copyOf(const TBitmap& bitmap, const TRect& r) {
    TBitmap part(r.Right - r.Left + 1, r.Bottom - r.Top + 1);
    for (int y = r.Top; y <= r.Bottom; ++y) {
        const std::uint32_t* from = bitmap.ScanLine(y) + r.Left;
        std::copy(from, from + part.Width(), part.ScanLine(y - r.Top));
    }
    return part;
}

// part drawn into bitmap with its top-left corner at (left, top), clipped to the bitmap.
void drawInto(const TBitmap& part, TBitmap& bitmap, int left, int top) {
    const int x0 = std::max(left, 0), x1 = std::min(left + part.Width(), bitmap.Width());
    if (x0 >= x1) return;
    for (int y = std::max(top, 0); y < std::min(top + part.Height(), bitmap.Height()); ++y) {
        const std::uint32_t* from = part.ScanLine(y - top) + (x0 - left);
        std::copy(from, from + (x1 - x0), bitmap.ScanLine(y) + x0);
    }
}

} // namespace

// ---- flip, reverse ----------------------------------------------------------------------------

void TFlipFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if (!ClipToBitmap(bitmap, r)) return;
    const int rows = r.Bottom - r.Top + 1;
    for (int k = 0; k < rows / 2; ++k)
        std::swap_ranges(Line(r.Top + k) + r.Left, Line(r.Top + k) + r.Right + 1,
                         Line(r.Bottom - k) + r.Left);
}

void TReverseFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if (!ClipToBitmap(bitmap, r)) return;
    for (int y = r.Top; y <= r.Bottom; ++y)
        std::reverse(Line(y) + r.Left, Line(y) + r.Right + 1);
}

// ---- resize, crop -----------------------------------------------------------------------------

void TResizeFilter::RegisterProperties(TClassBuilder<TResizeFilter>& b) {
    using F = TResizeFilter;
    b.Add("Height", &F::Height, &F::SetHeight).Default(0);
    b.Add("Width", &F::Width, &F::SetWidth).Default(0);
}

VEX_FILTER_SETTER(TResizeFilter, Width, int, width_)
VEX_FILTER_SETTER(TResizeFilter, Height, int, height_)

void TResizeFilter::Assign(const TPersistent* source) {
    if (const auto* f = dynamic_cast<const TResizeFilter*>(source)) {
        width_ = f->width_;
        height_ = f->height_;
    }
    TVexFilter::Assign(source);
}

void TResizeFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    if (width_ <= 0 || height_ <= 0) return;
    CheckResultSize("Resize", width_, height_);
    TVexFilter::ApplyToRect(bitmap, rect);
    TBitmap source(bitmap);
    bitmap.SetSize(width_, height_);
    resampleInto(source, bitmap);
}

void TCropFilter::RegisterProperties(TClassBuilder<TCropFilter>& b) {
    using F = TCropFilter;
    b.Add("Left", &F::Left, &F::SetLeft).Default(0);
    b.Add("Smooth", &F::Smooth, &F::SetSmooth).Default(false);
    b.Add("Top", &F::Top, &F::SetTop).Default(0);
}

VEX_FILTER_SETTER(TCropFilter, Left, int, left_)
VEX_FILTER_SETTER(TCropFilter, Top, int, top_)
VEX_FILTER_SETTER(TCropFilter, Smooth, bool, smooth_)

void TCropFilter::Assign(const TPersistent* source) {
    if (const auto* f = dynamic_cast<const TCropFilter*>(source)) {
        left_ = f->left_;
        top_ = f->top_;
        smooth_ = f->smooth_;
    }
    TResizeFilter::Assign(source);
}

void TCropFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    if (Width() < 1 || Height() < 1) return;
    CheckResultSize("Crop", Width(), Height());
    TVexFilter::ApplyToRect(bitmap, rect);
    // Only the part of the crop rectangle that lies on the bitmap is taken.
    TRect source{left_, top_,
                 static_cast<int>(
                     std::min<long long>(static_cast<long long>(left_) + Width() - 1, INT32_MAX)),
                 static_cast<int>(
                     std::min<long long>(static_cast<long long>(top_) + Height() - 1, INT32_MAX))};
    if (!ClipToBitmap(bitmap, source)) return;
    TBitmap part = copyOf(bitmap, source);
    if (smooth_)
        resampleInto(part, bitmap);
    else
        stretchInto(part, bitmap);
}

// ---- rotate -----------------------------------------------------------------------------------

void TRotateFilter::RegisterProperties(TClassBuilder<TRotateFilter>& b) {
    using F = TRotateFilter;
    b.Add("Angle", &F::Angle, &F::SetAngle);
    b.Add("AutoSize", &F::AutoSize, &F::SetAutoSize).Default(true);
    b.Add("BackColor", TypeInfoColor(), &F::BackColor, &F::SetBackColor).Default(clWhite);
}

VEX_FILTER_SETTER(TRotateFilter, Angle, double, angle_)
VEX_FILTER_SETTER(TRotateFilter, AutoSize, bool, autoSize_)
VEX_FILTER_SETTER(TRotateFilter, BackColor, TColor, backColor_)

void TRotateFilter::Assign(const TPersistent* source) {
    if (const auto* f = dynamic_cast<const TRotateFilter*>(source)) {
        angle_ = f->angle_;
        autoSize_ = f->autoSize_;
        backColor_ = f->backColor_;
    }
    TVexFilter::Assign(source);
}

void TRotateFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    // The reduced angle is kept quietly: telling the list now would discard the picture being
    // filtered.
    if (angle_ > 360) angle_ = std::fmod(angle_, 360) == 0 ? 360 : std::fmod(angle_, 360);
    if (angle_ == 180) {
        ApplyClassToBitmap(TFlipFilter::StaticClass(), bitmap);
        ApplyClassToBitmap(TReverseFilter::StaticClass(), bitmap);
        return;
    }
    if (angle_ == 0 || !std::isfinite(angle_)) return;
    TVexFilter::ApplyToRect(bitmap, rect);
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w < 1 || h < 1) return;
    const bool quarter = angle_ == 90 || angle_ == 270;
    const double theta = (360 - angle_) * std::numbers::pi / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    long long newWidth = w, newHeight = h;
    if (quarter) {
        newWidth = h;
        newHeight = w;
    } else if (autoSize_) {
        const double sw = s * c > 0 ? w * c + h * s : w * c - h * s;
        const double sh = s * c > 0 ? w * s + h * c : w * s - h * c;
        newWidth = std::max<long long>(1, std::llabs(Round(sw)));
        newHeight = std::max<long long>(1, std::llabs(Round(sh)));
    }
    CheckResultSize("Rotate", newWidth, newHeight);
    const int nw = static_cast<int>(newWidth), nh = static_cast<int>(newHeight);
    TBitmap turned(nw, nh);
    std::vector<std::uint32_t*> rows(static_cast<std::size_t>(nh));
    for (int y = 0; y < nh; ++y)
        rows[static_cast<std::size_t>(y)] = turned.ScanLine(y);
    if (backColor_ != clNone && backColor_ != clWhite) {
        const TColor back = ColorToRGB(backColor_);
        const std::uint32_t fill = Pixel(GetRValue(back), GetGValue(back), GetBValue(back));
        for (std::uint32_t* row : rows)
            std::fill(row, row + nw, fill);
    }
    if (angle_ == 90) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rows[static_cast<std::size_t>(x)][h - 1 - y] = Line(y)[x];
    } else if (angle_ == 270) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rows[static_cast<std::size_t>(w - 1 - x)][y] = Line(y)[x];
    } else {
        const int cx = nw / 2, cy = nh / 2, sx0 = w / 2, sy0 = h / 2;
        for (int y = 0; y < nh; ++y) {
            std::uint32_t* out = rows[static_cast<std::size_t>(y)];
            const double dy = y - cy;
            for (int x = 0; x < nw; ++x) {
                const double dx = x - cx;
                const double sx = RoundHalfEven(dx * c - dy * s + sx0);
                const double sy = RoundHalfEven(dx * s + dy * c + sy0);
                if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                    out[x] = Line(static_cast<int>(sy))[static_cast<int>(sx)];
            }
        }
    }
    if (backColor_ == clNone) turned.SetTransparent(true);
    bitmap.Assign(turned);
}

// ---- mirror -----------------------------------------------------------------------------------

namespace {
const TTypeInfo& TypeInfoMirrorDirection() {
    static const TTypeInfo& type =
        DefineEnumType("TMirrorDirection", {"mdDown", "mdUp", "mdRight", "mdLeft"});
    return type;
}
} // namespace

TMirrorFilter::TMirrorFilter(TCollection* collection) : TVexFilter(collection) {
    SetAllowRegion(false);
}

void TMirrorFilter::RegisterProperties(TClassBuilder<TMirrorFilter>& b) {
    using F = TMirrorFilter;
    b.Add("Direction", TypeInfoMirrorDirection(), &F::Direction, &F::SetDirection).Default(mdDown);
}

VEX_FILTER_SETTER(TMirrorFilter, Direction, TMirrorDirection, direction_)

void TMirrorFilter::Assign(const TPersistent* source) {
    if (const auto* f = dynamic_cast<const TMirrorFilter*>(source)) direction_ = f->direction_;
    TVexFilter::Assign(source);
}

void TMirrorFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w < 1 || h < 1) return;
    const bool vertical = direction_ == mdDown || direction_ == mdUp;
    CheckResultSize("Mirror", vertical ? w : 2LL * w, vertical ? 2LL * h : h);
    TVexFilter::ApplyToRect(bitmap, rect);
    TBitmap doubled(vertical ? w : 2 * w, vertical ? 2 * h : h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* from = Line(y);
        switch (direction_) {
        case mdDown:
            std::copy(from, from + w, doubled.ScanLine(y));
            std::copy(from, from + w, doubled.ScanLine(2 * h - 1 - y));
            break;
        case mdUp:
            std::copy(from, from + w, doubled.ScanLine(h - 1 - y));
            std::copy(from, from + w, doubled.ScanLine(h + y));
            break;
        case mdRight:
            std::copy(from, from + w, doubled.ScanLine(y));
            std::reverse_copy(from, from + w, doubled.ScanLine(y) + w);
            break;
        case mdLeft:
            std::reverse_copy(from, from + w, doubled.ScanLine(y));
            std::copy(from, from + w, doubled.ScanLine(y) + w);
            break;
        }
    }
    bitmap.Assign(doubled);
}

// ---- tile -------------------------------------------------------------------------------------

void TTileFilter::RegisterProperties(TClassBuilder<TTileFilter>& b) {
    using F = TTileFilter;
    b.Add("NumCols", &F::NumCols, &F::SetNumCols).Default(3);
    b.Add("NumRows", &F::NumRows, &F::SetNumRows).Default(3);
}

VEX_FILTER_SETTER(TTileFilter, NumCols, int, numCols_)
VEX_FILTER_SETTER(TTileFilter, NumRows, int, numRows_)

void TTileFilter::Assign(const TPersistent* source) {
    if (const auto* f = dynamic_cast<const TTileFilter*>(source)) {
        numCols_ = f->numCols_;
        numRows_ = f->numRows_;
    }
    TVexFilter::Assign(source);
}

void TTileFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    // Kept quietly, as the rotation's angle.
    numCols_ = std::max(numCols_, 1);
    numRows_ = std::max(numRows_, 1);
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if (!ClipToBitmap(bitmap, r)) return;
    const int cellWidth = (r.Right - r.Left) / numCols_;
    const int cellHeight = (r.Bottom - r.Top) / numRows_;
    if (cellWidth < 1 || cellHeight < 1) return;
    TBitmap cell(cellWidth, cellHeight);
    {
        TBitmap whole(bitmap);
        resampleInto(whole, cell);
    }
    for (int row = 0; row < numRows_ && row * cellHeight < bitmap.Height(); ++row)
        for (int col = 0; col < numCols_ && col * cellWidth < bitmap.Width(); ++col)
            drawInto(cell, bitmap, col * cellWidth, row * cellHeight);
}

// ---- zoom -------------------------------------------------------------------------------------

void TZoomFilter::RegisterProperties(TClassBuilder<TZoomFilter>& b) {
    using F = TZoomFilter;
    b.Add("Percent", &F::Percent, &F::SetPercent);
    b.Add("Smooth", &F::Smooth, &F::SetSmooth).Default(false);
}

VEX_FILTER_SETTER(TZoomFilter, Percent, double, percent_)
VEX_FILTER_SETTER(TZoomFilter, Smooth, bool, smooth_)

void TZoomFilter::Assign(const TPersistent* source) {
    if (const auto* f = dynamic_cast<const TZoomFilter*>(source)) {
        percent_ = f->percent_;
        smooth_ = f->smooth_;
    }
    TVexFilter::Assign(source);
}

void TZoomFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if (!ClipToBitmap(bitmap, r) || !std::isfinite(percent_)) return;
    const int cw = r.Right - r.Left + 1, ch = r.Bottom - r.Top + 1;
    const double percent = std::clamp(percent_, 0.0, 100.0);
    const int bx = RoundToInt(cw * percent * 0.005), by = RoundToInt(ch * percent * 0.005);
    TCropFilter crop(nullptr);
    crop.SetLeft(bx);
    crop.SetTop(by);
    crop.SetWidth(std::max(1, cw - 2 * bx));
    crop.SetHeight(std::max(1, ch - 2 * by));
    crop.SetSmooth(smooth_);
    if (r.Left == 0 && r.Top == 0 && cw == bitmap.Width() && ch == bitmap.Height()) {
        crop.ApplyToBitmap(bitmap);
        return;
    }
    TBitmap part = copyOf(bitmap, r);
    crop.ApplyToBitmap(part);
    drawInto(part, bitmap, r.Left, r.Top);
}
