// Gradient painting: the canvas's two-colour fills in ten directions and the gradient objects'
// own painting with a middle colour, an angle, a radial form and a transparent sub-gradient.
// Every band is a plain solid rectangle or line, so a recording keeps gradients as vectors.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_utils.h"
#include "platform/core/exception.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"

namespace {

// The largest side of the bitmap a gradient at an angle is painted into.
constexpr long long kMaxGradientPictureSide = 16384;

int Channel(long long v) {
    return static_cast<int>(std::clamp<long long>(v, 0, 255));
}

// The colour of step i of s + 1 steps from one colour to another. Balance 50 steps evenly;
// any other balance bends the steps by a power of the step's share.
class StepColors {
public:
    StepColors(TColor from, TColor to, int balance) : balance_(balance) {
        int r1, g1, b1;
        SplitRGB(from, r0_, g0_, b0_);
        SplitRGB(to, r1, g1, b1);
        dr_ = r1 - r0_, dg_ = g1 - g0_, db_ = b1 - b0_;
    }
    TColor At(int i, int s) const {
        if (balance_ == 50)
            return RGB(Channel(r0_ + static_cast<long long>(i) * dr_ / s),
                       Channel(g0_ + static_cast<long long>(i) * dg_ / s),
                       Channel(b0_ + static_cast<long long>(i) * db_ / s));
        const double x = Share(i, s);
        return RGB(Channel(r0_ + RoundToInt(dr_ * x)), Channel(g0_ + RoundToInt(dg_ * x)),
                   Channel(b0_ + RoundToInt(db_ * x)));
    }
    double Share(int i, int s) const {
        return std::pow(static_cast<double>(i + 1) / (s + 1), 0.5 + 0.015 * balance_);
    }

private:
    int balance_;
    int r0_, g0_, b0_, dr_, dg_, db_;
};

// Fills rectangles with a solid brush, changing its colour only when it differs, and gives
// the canvas its brush back at the end.
class BandPainter {
public:
    explicit BandPainter(TVexCanvas& canvas) : canvas_(canvas), saved_(canvas.Brush().Data()) {
        TBrushData solid;
        solid.Color = color_;
        canvas_.Brush().SetData(solid);
    }
    ~BandPainter() { canvas_.Brush().SetData(saved_); }
    BandPainter(const BandPainter&) = delete;
    BandPainter& operator=(const BandPainter&) = delete;
    void Fill(int left, int top, int width, int height, TColor color) {
        if (width <= 0 || height <= 0) return;
        if (color != color_) {
            color_ = color;
            canvas_.Brush().SetColor(color);
        }
        canvas_.FillRect({left, top, left + width, top + height});
    }

private:
    TVexCanvas& canvas_;
    TBrushData saved_;
    TColor color_ = clBlack;
};

TColor Grey(TColor color) {
    int r, g, b;
    SplitRGB(color, r, g, b);
    const int v = (r + g + b) / 3;
    return RGB(v, v, v);
}

} // namespace

// ---- TVexCanvas3D::GradientFill -----------------------------------------------------------------

void TVexCanvas3D::GradientFill(const TRect& rect, TColor startColor, TColor endColor,
                                int direction, int balance, int radialX, int radialY) {
    const TRect r = NormalizeRect(rect);
    if (direction == gdRadial) {
        TVexGradient radial;
        radial.SetStartColor(startColor);
        radial.SetEndColor(endColor);
        radial.SetBalance(balance);
        radial.SetRadialX(radialX);
        radial.SetRadialY(radialY);
        radial.DrawRadial(*this, r);
        return;
    }
    switch (direction) {
    case gdBottomTop:
    case gdRightLeft:
    case gdFromCenter:
    case gdFromTopLeft:
    case gdFromBottomLeft:
        std::swap(startColor, endColor);
        break;
    default:
        break;
    }
    const StepColors steps(startColor, endColor, balance);
    const int w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0) return;

    if (direction == gdDiagonalUp || direction == gdDiagonalDown) {
        const TPenData savedPen = Pen().Data();
        TPenData pen;
        pen.Width = 1;
        pen.Style = psSolid;
        pen.Mode = pmCopy;
        Pen().SetData(pen);
        const int n = w + h, s = std::max(1, std::min(255, n - 1));
        const bool up = direction == gdDiagonalUp;
        // Down lines run along the last row; up lines start one below it, and since a line
        // leaves out its end point, their bottom ends stay inside.
        const int bottom = up ? r.Bottom : r.Bottom - 1;
        TPoint p1{r.Left, up ? bottom : r.Top}, p2 = p1;
        for (int b = 0; b < n; ++b) {
            Pen().SetColor(steps.At(static_cast<int>(static_cast<long long>(b) * s / n), s));
            Line(p1.X, p1.Y, p2.X, p2.Y);
            if (up) {
                if (p2.X < r.Right)
                    ++p2.X;
                else if (p2.Y > r.Top)
                    --p2.Y;
                if (p1.Y > r.Top)
                    --p1.Y;
                else if (p1.X < r.Right)
                    ++p1.X;
            } else {
                if (p2.X < r.Right)
                    ++p2.X;
                else if (p2.Y < bottom)
                    ++p2.Y;
                if (p1.Y < bottom)
                    ++p1.Y;
                else if (p1.X < r.Right)
                    ++p1.X;
            }
        }
        Pen().SetData(savedPen);
        return;
    }

    BandPainter bands(*this);
    switch (direction) {
    case gdTopBottom:
    case gdBottomTop:
    case gdLeftRight:
    case gdRightLeft: {
        const bool vertical = direction == gdTopBottom || direction == gdBottomTop;
        const long long length = vertical ? h : w;
        const int n = static_cast<int>(std::min<long long>(length, 256)), s = n - 1;
        if (s <= 0) return;
        // Band 0 lies at the bottom (right) edge.
        for (int i = 0; i < n; ++i) {
            const int nearEdge = static_cast<int>(length * i / n);
            const int farEdge = static_cast<int>(length * (i + 1) / n);
            const TColor color = steps.At(i, s);
            if (vertical)
                bands.Fill(r.Left, r.Bottom - farEdge, w, farEdge - nearEdge, color);
            else
                bands.Fill(r.Right - farEdge, r.Top, farEdge - nearEdge, h, color);
        }
        break;
    }
    case gdFromCenter: {
        // Rings of one pixel from the border inwards.
        const int s = std::max(1, w / 2 + h / 2);
        int c = 0, d = 0;
        for (;;) {
            const TColor color = steps.At(c + d, s);
            bands.Fill(r.Left + d, r.Top + c, 1, h - 2 * c, color);
            bands.Fill(r.Right - d - 1, r.Top + c, 1, h - 2 * c, color);
            bands.Fill(r.Left + d, r.Top + c, w - 2 * d, 1, color);
            bands.Fill(r.Left + d, r.Bottom - c - 1, w - 2 * d, 1, color);
            bool grew = false;
            if (c < h / 2) ++c, grew = true;
            if (d < w / 2) ++d, grew = true;
            if (!grew) break;
        }
        break;
    }
    case gdFromTopLeft:
    case gdFromBottomLeft: {
        // L-shaped bands grow from the corner: a column to the right of the last band, then a
        // row below (above) it. Once the columns reach the right edge, they stop there: the
        // rows of a rectangle higher than wide would otherwise paint one column past it.
        const bool fromTop = direction == gdFromTopLeft;
        const int s = std::max(1, w + h);
        int i = 0, j = 0, y = fromTop ? r.Top : r.Bottom;
        do {
            const TColor color = steps.At(i + j, s);
            if (i < w) {
                if (fromTop)
                    bands.Fill(r.Left + i, r.Top, 1, y - r.Top, color);
                else
                    bands.Fill(r.Left + i, y, 1, r.Bottom - y, color);
            }
            if (j < h) {
                ++j;
                const int columns = std::min(i + 1, w);
                if (fromTop) {
                    bands.Fill(r.Left, y, columns, 1, color);
                    if (y < r.Bottom) ++y;
                } else {
                    bands.Fill(r.Left, y - 1, columns, 1, color);
                    if (y > r.Top) --y;
                }
            }
            if (i < w) ++i;
        } while (i != w || j != h);
        break;
    }
    default:
        break;
    }
}

// ---- TCustomVexGradient painting ----------------------------------------------------------------

void TCustomVexGradient::Draw(TVexCanvas& canvas, const TRect& rect, int roundRectSize) const {
    if (angle_ != 0)
        drawRotated(canvas, rect);
    else
        drawUpright(canvas, rect, roundRectSize);
}

void TCustomVexGradient::drawUpright(TVexCanvas& canvas, const TRect& rect,
                                     int roundRectSize) const {
    TColor mid = MidColor(), start = startColor_, end = endColor_;
    if (canvas.IsMonochrome()) {
        if (hasMidColor_) mid = Grey(mid);
        start = Grey(start);
        end = Grey(end);
    }
    if (roundRectSize > 0) canvas.ClipRoundRectangle(rect, roundRectSize);
    int mx, my;
    RectMiddle(rect, mx, my);
    const TRect upper{rect.Left, rect.Top, rect.Right, my},
        lower{rect.Left, my, rect.Right, rect.Bottom};
    const TRect left{rect.Left, rect.Top, mx, rect.Bottom},
        right{mx, rect.Top, rect.Right, rect.Bottom};
    if (direction_ == gdRadial) {
        canvas.GradientFill(rect, start, end, gdRadial, balance_, radialX_, radialY_);
    } else if (hasMidColor_ && direction_ != gdDiagonalUp && direction_ != gdDiagonalDown) {
        switch (direction_) {
        case gdTopBottom:
            canvas.GradientFill(upper, mid, end, direction_);
            canvas.GradientFill(lower, start, mid, direction_);
            break;
        case gdBottomTop:
            canvas.GradientFill(upper, start, mid, direction_);
            canvas.GradientFill(lower, mid, end, direction_);
            break;
        case gdLeftRight:
            canvas.GradientFill(left, mid, end, direction_);
            canvas.GradientFill(right, start, mid, direction_);
            break;
        case gdRightLeft:
            canvas.GradientFill(left, start, mid, direction_);
            canvas.GradientFill(right, mid, end, direction_);
            break;
        default:
            canvas.GradientFill(rect, start, end, direction_);
            break;
        }
    } else {
        canvas.GradientFill(rect, start, end, direction_, balance_, 0, 0);
    }
    if (roundRectSize > 0) canvas.ResetClip();
    drawSubGradient(canvas, rect, roundRectSize);
}

void TCustomVexGradient::drawSubGradient(TVexCanvas& canvas, const TRect& rect,
                                         int roundRectSize) const {
    const TSubGradient* sub = subGradient_.get();
    if (!sub || !sub->Visible()) return;
    auto blend = canvas.BeginTransparency(rect, sub->Transparency());
    try {
        if (sub->Direction() == gdRadial)
            sub->DrawRadial(canvas, rect);
        else
            sub->Draw(canvas, rect, roundRectSize);
    } catch (...) {
        canvas.EndTransparency(std::move(blend));
        throw;
    }
    canvas.EndTransparency(std::move(blend));
}

void TCustomVexGradient::drawRotated(TVexCanvas& canvas, const TRect& rect) const {
    const int w = rect.Width(), h = rect.Height();
    const double theta = (360 - angle_) * std::numbers::pi / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    // The box that holds the turned rectangle, one pixel more on every side.
    long long bw, bh;
    if (s * c > 0) {
        bw = std::llabs(Round(w * c + h * s)) + 2;
        bh = std::llabs(Round(w * s + h * c)) + 2;
    } else {
        bw = std::llabs(Round(w * c - h * s)) + 2;
        bh = std::llabs(Round(w * s - h * c)) + 2;
    }
    if (bw > kMaxGradientPictureSide || bh > kMaxGradientPictureSide)
        throw EInvalidOperation("Gradient picture of " + std::to_string(bw) + " x " +
                                std::to_string(bh) + " pixels is too large (at most " +
                                std::to_string(kMaxGradientPictureSide) + " x " +
                                std::to_string(kMaxGradientPictureSide) + ")");
    TBitmap bitmap(static_cast<int>(bw), static_cast<int>(bh), pf24bit);
    {
        TVexCanvas3D upright;
        upright.SetBuffered(false);
        upright.SetMonochrome(canvas.IsMonochrome());
        upright.AttachCanvas(bitmap.Canvas());
        upright.SetBounds({0, 0, bitmap.Width(), bitmap.Height()});
        drawUpright(upright, {0, 0, bitmap.Width(), bitmap.Height()}, 0);
    }
    if (TGradientRotateHook rotate = GradientRotateHook()) rotate(bitmap, angle_);
    canvas.ClipRectangle(rect);
    canvas.Draw(rect.Left - (bitmap.Width() - w) / 2, rect.Top - (bitmap.Height() - h) / 2,
                &bitmap);
    canvas.Brush().SetStyle(bsClear);
    canvas.RectangleR(rect);
    canvas.ResetClip();
}

void TCustomVexGradient::DrawRadial(TVexCanvas& canvas, const TRect& rect) const {
    const TRect r = NormalizeRect(rect);
    const int w = r.Width(), h = r.Height();
    int a = std::min(255, std::max(w, h));
    // Nothing to paint; the step size would divide by zero.
    if (a <= 0) return;
    canvas.ClipRectangle(r);
    const double inv = 1.0 / a;
    int r0, g0, b0, r1, g1, b1;
    SplitRGB(startColor_, r0, g0, b0);
    SplitRGB(endColor_, r1, g1, b1);
    const double dr = r1 - r0, dg = g1 - g0, db = b1 - b0;
    const bool even = balance_ == 50;
    const double sr = even ? dr * inv : dr, sg = even ? dg * inv : dg, sb = even ? db * inv : db;

    const TPenStyle penStyle = canvas.Pen().Style();
    const TBrushData brush = canvas.Brush().Data();
    canvas.Pen().SetStyle(psClear);
    TBrushData solid;
    solid.Color = endColor_;
    canvas.Brush().SetData(solid);
    canvas.FillRect(r);
    if (w % 2 != 0 || h % 2 != 0) --a;
    const double cx = radialX_ + 1 + (r.Left + r.Right) * 0.5;
    const double cy = radialY_ + 1 + (r.Top + r.Bottom) * 0.5;
    const StepColors shares(startColor_, endColor_, balance_);
    for (int n = a; n >= 0; --n) {
        const double x = even ? n : shares.Share(n, a);
        canvas.Brush().SetColor(RGB(Channel(r0 + RoundToInt(sr * x)),
                                    Channel(g0 + RoundToInt(sg * x)),
                                    Channel(b0 + RoundToInt(sb * x))));
        const double rx = inv * w / 2 * n, ry = inv * h / 2 * n;
        canvas.Ellipse(RoundToInt(cx - rx), RoundToInt(cy - ry), RoundToInt(cx + rx),
                       RoundToInt(cy + ry));
    }
    canvas.Pen().SetStyle(penStyle);
    canvas.Brush().SetData(brush);
    canvas.ResetClip();
    drawSubGradient(canvas, r, 0);
}

void TCustomVexGradient::DrawQuad(TVexCanvas& canvas, const TPoint* points) const {
    canvas.Pen().SetStyle(psClear);
    canvas.PolygonGradient(points, 3, *this);
}

void TCustomVexGradient::DrawQuadAtDepth(TCanvas3D& canvas, const TPoint* points, int z) const {
    TPoint projected[4];
    for (int i = 0; i < 4; ++i)
        projected[i] = canvas.ProjectPoint(points[i].X, points[i].Y, z);
    DrawQuad(canvas, projected);
}
