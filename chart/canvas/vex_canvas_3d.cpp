// TVexCanvas3D: the 2-D drawing of the concrete chart canvas.

#include <algorithm>
#include <cmath>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int RoundInt(double v) {
    return static_cast<int>(Round(v));
}

TPoint EllipsePoint(int xc, int yc, double hw, double hh, double angle) {
    return {xc + RoundInt(std::cos(angle) * hw), yc - RoundInt(std::sin(angle) * hh)};
}

// Points along an ellipse arc from angle a0 by sweep (radians, positive counter-clockwise on
// screen), ending exactly at the given end point.
void AppendArc(std::vector<TPointF>& out, int xc, int yc, double hw, double hh, double a0,
               double sweep, TPoint first, TPoint last) {
    out.push_back({double(first.X), double(first.Y)});
    const int steps = std::clamp(
        static_cast<int>(std::ceil(std::abs(sweep) * std::max({hw, hh, 1.0}) / 2)), 2, 720);
    for (int i = 1; i < steps; ++i) {
        const double a = a0 + sweep * i / steps;
        out.push_back({xc + std::cos(a) * hw, yc - std::sin(a) * hh});
    }
    out.push_back({double(last.X), double(last.Y)});
}

} // namespace

TVexCanvas3D::TVexCanvas3D() = default;

TVexCanvas3D::~TVexCanvas3D() = default;

TColor TVexCanvas3D::BackgroundColor() const {
    return canvas_->BackgroundColor();
}

int TVexCanvas3D::BackgroundMode() const {
    return canvas_->BackgroundMode() == bmOpaque ? kBackOpaque : kBackTransparent;
}

TColor TVexCanvas3D::PixelColor(int x, int y) const {
    return canvas_->Pixel(x, y);
}

unsigned TVexCanvas3D::TextAlignment() const {
    return canvas_->TextAlign();
}

void TVexCanvas3D::SetBackgroundColor(TColor color) {
    canvas_->SetBackgroundColor(ColorToRGB(color));
}

void TVexCanvas3D::SetBackgroundMode(int mode) {
    canvas_->SetBackgroundMode(mode == kBackOpaque ? bmOpaque : bmTransparent);
}

void TVexCanvas3D::SetMonochrome(bool value) {
    if (monochrome_ == value) return;
    monochrome_ = value;
    MarkDirty();
    if (view3DOptions_ && view3DOptions_->OnChange) view3DOptions_->OnChange(view3DOptions_);
}

void TVexCanvas3D::SetPixelColor(int x, int y, TColor color) {
    canvas_->SetPixel(x, y, ColorToRGB(color));
}

void TVexCanvas3D::SetTextAlignment(unsigned flags) {
    canvas_->SetTextAlign(flags);
}

void TVexCanvas3D::SetBuffered(bool value) {
    if (buffered_ == value) return;
    buffered_ = value;
    if (!bitmap_) return;
    if (!value) {
        if (keepBitmap_) return;
        bitmap_.reset();
        MarkDirty();
    } else {
        AttachCanvas(bitmap_->Canvas());
    }
}

void TVexCanvas3D::ArcByPoints(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    canvas_->Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TVexCanvas3D::DonutSlice(int xCenter, int yCenter, int xRadius, int yRadius, double startAngle,
                              double endAngle, double holePercent) {
    const double ix = holePercent * xRadius / 100, iy = holePercent * yRadius / 100;
    const TPoint outerStart = EllipsePoint(xCenter, yCenter, xRadius, yRadius, startAngle);
    const TPoint outerEnd = EllipsePoint(xCenter, yCenter, xRadius, yRadius, endAngle);
    const double rix = RoundInt(ix), riy = RoundInt(iy);
    const TPoint innerStart = EllipsePoint(xCenter, yCenter, rix, riy, startAngle);
    const TPoint innerEnd = EllipsePoint(xCenter, yCenter, rix, riy, endAngle);
    canvas_->MoveTo(outerStart.X, outerStart.Y);
    if (innerStart == innerEnd) {
        // No hole to go round: the slice closes at the centre, as a pie does.
        canvas_->Pie(xCenter - xRadius, yCenter - yRadius, xCenter + xRadius, yCenter + yRadius,
                     outerStart.X, outerStart.Y, outerEnd.X, outerEnd.Y);
        return;
    }
    double sweep = std::fmod(endAngle - startAngle, 2 * kPi);
    if (sweep <= 0) sweep += 2 * kPi;
    TPath path;
    path.Figures.emplace_back();
    auto& figure = path.Figures.back();
    AppendArc(figure, xCenter, yCenter, xRadius, yRadius, startAngle, sweep, outerStart, outerEnd);
    AppendArc(figure, xCenter, yCenter, rix, riy, startAngle + sweep, -sweep, innerEnd, innerStart);
    canvas_->StrokeAndFillPath(path);
}

void TVexCanvas3D::Draw(int x, int y, const TGraphic* graphic) {
    if (graphic && !graphic->Empty()) canvas_->Draw(x, y, *graphic);
}

void TVexCanvas3D::Ellipse(int x1, int y1, int x2, int y2) {
    canvas_->Ellipse(x1, y1, x2, y2);
}

void TVexCanvas3D::FillRect(const TRect& rect) {
    canvas_->FillRect(rect);
}

void TVexCanvas3D::LineTo(int x, int y) {
    canvas_->LineTo(x, y);
}

void TVexCanvas3D::MoveTo(int x, int y) {
    canvas_->MoveTo(x, y);
}

void TVexCanvas3D::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    canvas_->Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TVexCanvas3D::Rectangle(int x1, int y1, int x2, int y2) {
    canvas_->Rectangle(x1, y1, x2, y2);
}

void TVexCanvas3D::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    canvas_->RoundRect(x1, y1, x2, y2, x3, y3);
}

void TVexCanvas3D::StretchDraw(const TRect& rect, const TGraphic* graphic) {
    if (graphic && !graphic->Empty()) canvas_->StretchDraw(rect, *graphic);
}

void TVexCanvas3D::ClipRectangle(const TRect& rect) {
    ClipRegion(TRegion(rect), RGN_AND);
}

void TVexCanvas3D::ResetClip() {
    if (savedClips_ > 0) {
        --savedClips_;
        canvas_->RestoreClip();
    } else {
        canvas_->SelectClipRegion(nullptr);
    }
}

// A plain linear blend from the start to the end colour along the direction (top to bottom
// for the directions that are not left-right); the full gradient painter replaces it.
void TVexCanvas3D::GradientFill(const TRect& rect, TColor startColor, TColor endColor,
                                int direction, int, int, int) {
    if (rect.IsEmpty()) return;
    const TBrushData saved = Brush().Data();
    const bool horizontal = direction == gdLeftRight || direction == gdRightLeft;
    if (direction == gdBottomTop || direction == gdRightLeft) std::swap(startColor, endColor);
    int r0, g0, b0, r1, g1, b1;
    const TColor a = ColorToRGB(startColor), b = ColorToRGB(endColor);
    r0 = a & 0xFF, g0 = (a >> 8) & 0xFF, b0 = (a >> 16) & 0xFF;
    r1 = b & 0xFF, g1 = (b >> 8) & 0xFF, b1 = (b >> 16) & 0xFF;
    const int length = horizontal ? rect.Right - rect.Left : rect.Bottom - rect.Top;
    TBrushData band;
    int from = 0;
    while (from < length) {
        const int to = from + 1;
        const auto mix = [&](int c0, int c1) {
            return length > 1 ? c0 + (c1 - c0) * from / (length - 1) : c0;
        };
        band.Color = static_cast<TColor>(mix(r0, r1) | (mix(g0, g1) << 8) | (mix(b0, b1) << 16));
        Brush().SetData(band);
        canvas_->FillRect(horizontal
                              ? TRect{rect.Left + from, rect.Top, rect.Left + to, rect.Bottom}
                              : TRect{rect.Left, rect.Top + from, rect.Right, rect.Top + to});
        from = to;
    }
    Brush().SetData(saved);
}

void TVexCanvas3D::Polyline(const TPoint* points, int lastIndex) {
    if (!points || lastIndex < 0) return;
    canvas_->Polyline(std::vector<TPoint>(points, points + lastIndex + 1));
}

void TVexCanvas3D::Polygon(const TPoint* points, int lastIndex) {
    if (!points || lastIndex < 0) return;
    canvas_->Polygon(std::vector<TPoint>(points, points + lastIndex + 1));
}

void TVexCanvas3D::Arrow(bool filled, TPoint from, TPoint to, int headWidth, int headLength, int,
                         double bodyPercent) {
    const double dx = to.X - from.X, dy = from.Y - to.Y;
    const double l = std::sqrt(dx * dx + dy * dy);
    if (l <= 0) return;
    const double c = dx / l, s = dy / l;
    // Along (u) and across (v) the arrow, and back.
    const auto u = [&](TPoint p) { return p.X * c - p.Y * s; };
    const auto v = [&](TPoint p) { return p.X * s + p.Y * c; };
    const auto back = [&](double pu, double pv) {
        return TPoint{RoundInt(pu * c + pv * s), RoundInt(-pu * s + pv * c)};
    };
    const double h = std::min<double>(headLength, RoundInt(l));
    const double ut = u(to), vt = v(to), hw = headWidth / 2.0;
    const TPoint cornerMinus = back(ut - h, vt - hw), cornerPlus = back(ut - h, vt + hw);
    if (!filled) {
        Line(from.X, from.Y, to.X, to.Y);
        Line(to.X, to.Y, cornerMinus.X, cornerMinus.Y);
        Line(to.X, to.Y, cornerPlus.X, cornerPlus.Y);
        return;
    }
    const double b = headWidth * bodyPercent / 200, uf = u(from);
    const TPoint pts[] = {
        back(uf, vt + b), back(uf, vt - b),    back(ut - h, vt - b), cornerMinus, to,
        cornerPlus,       back(ut - h, vt + b)};
    Polygon(pts, 6);
}
