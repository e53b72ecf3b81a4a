// TVexCanvas3D: the 2-D drawing of the concrete chart canvas.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

namespace {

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

TVexCanvas3D::~TVexCanvas3D() {
    // The base class flushes pending lines into the attached canvas after the off-screen
    // picture is gone: leave it first.
    FreeBuffer();
}

TColor TVexCanvas3D::BackgroundColor() const {
    return Dc().BackgroundColor();
}

int TVexCanvas3D::BackgroundMode() const {
    return Dc().BackgroundMode() == bmOpaque ? kBackOpaque : kBackTransparent;
}

TColor TVexCanvas3D::PixelColor(int x, int y) const {
    return Dc().Pixel(x, y);
}

unsigned TVexCanvas3D::TextAlignment() const {
    return Dc().TextAlign();
}

void TVexCanvas3D::SetBackgroundColor(TColor color) {
    Dc().SetBackgroundColor(ColorToRGB(color));
}

void TVexCanvas3D::SetBackgroundMode(int mode) {
    Dc().SetBackgroundMode(mode == kBackOpaque ? bmOpaque : bmTransparent);
}

void TVexCanvas3D::SetMonochrome(bool value) {
    if (monochrome_ == value) return;
    monochrome_ = value;
    MarkDirty();
    if (view3DOptions_ && view3DOptions_->OnChange) view3DOptions_->OnChange(view3DOptions_);
}

void TVexCanvas3D::SetPixelColor(int x, int y, TColor color) {
    Dc().SetPixel(x, y, ColorToRGB(color));
}

void TVexCanvas3D::SetTextAlignment(unsigned flags) {
    Dc().SetTextAlign(flags);
}

void TVexCanvas3D::ArcByPoints(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Dc().Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TVexCanvas3D::DonutSlice(int xCenter, int yCenter, int xRadius, int yRadius, double startAngle,
                              double endAngle, double holePercent) {
    const double ix = holePercent * xRadius / 100, iy = holePercent * yRadius / 100;
    const TPoint outerStart = EllipsePoint(xCenter, yCenter, xRadius, yRadius, startAngle);
    const TPoint outerEnd = EllipsePoint(xCenter, yCenter, xRadius, yRadius, endAngle);
    const double rix = RoundInt(ix), riy = RoundInt(iy);
    const TPoint innerStart = EllipsePoint(xCenter, yCenter, rix, riy, startAngle);
    const TPoint innerEnd = EllipsePoint(xCenter, yCenter, rix, riy, endAngle);
    Dc().MoveTo(outerStart.X, outerStart.Y);
    // No hole to go round: the slice closes at the centre, as a pie does. A hole whose two
    // ends fall on one pixel (a thin slice, or a whole ring) is still gone round, or the slice
    // would reach across it to the centre.
    if (innerStart == innerEnd && (rix == 0 || riy == 0)) {
        Dc().Pie(xCenter - xRadius, yCenter - yRadius, xCenter + xRadius, yCenter + yRadius,
                 outerStart.X, outerStart.Y, outerEnd.X, outerEnd.Y);
        return;
    }
    double sweep = std::fmod(endAngle - startAngle, 2 * std::numbers::pi);
    if (sweep <= 0) sweep += 2 * std::numbers::pi;
    TPath path;
    path.Figures.emplace_back();
    auto& figure = path.Figures.back();
    AppendArc(figure, xCenter, yCenter, xRadius, yRadius, startAngle, sweep, outerStart, outerEnd);
    AppendArc(figure, xCenter, yCenter, rix, riy, startAngle + sweep, -sweep, innerEnd, innerStart);
    Dc().StrokeAndFillPath(path);
}

void TVexCanvas3D::Draw(int x, int y, const TGraphic* graphic) {
    if (graphic && !graphic->Empty()) Dc().Draw(x, y, *graphic);
}

void TVexCanvas3D::Ellipse(int x1, int y1, int x2, int y2) {
    Dc().Ellipse(x1, y1, x2, y2);
}

void TVexCanvas3D::FillRect(const TRect& rect) {
    Dc().FillRect(rect);
}

void TVexCanvas3D::LineTo(int x, int y) {
    constexpr std::size_t kMaxRun = 16384;
    const TPenData& pen = canvas_->Pen().Data();
    // Runs of thin solid lines go to the platform canvas in one call; dashed patterns and
    // other pen modes keep going line by line.
    if (pen.Style != psSolid || pen.Width > 1 || pen.Mode != pmCopy) {
        Dc().LineTo(x, y);
        return;
    }
    const TPoint from = canvas_->PenPos();
    if (!run_.empty() && (run_.back() != from || !(pen == runPen_))) FlushLines();
    if (run_.empty()) {
        run_.reserve(kMaxRun);
        run_.push_back(from);
        runPen_ = pen;
    }
    run_.push_back({x, y});
    canvas_->SetPenPos({x, y});
    if (run_.size() >= kMaxRun) {
        FlushLines();
        // The next line goes on from here.
        run_.push_back({x, y});
    }
}

// A pending run stays: a LineTo from elsewhere starts a new one.
void TVexCanvas3D::MoveTo(int x, int y) {
    canvas_->MoveTo(x, y);
}

void TVexCanvas3D::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Dc().Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TVexCanvas3D::Rectangle(int x1, int y1, int x2, int y2) {
    Dc().Rectangle(x1, y1, x2, y2);
}

void TVexCanvas3D::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    Dc().RoundRect(x1, y1, x2, y2, x3, y3);
}

void TVexCanvas3D::StretchDraw(const TRect& rect, const TGraphic* graphic) {
    if (graphic && !graphic->Empty()) Dc().StretchDraw(rect, *graphic);
}

void TVexCanvas3D::ClipRectangle(const TRect& rect) {
    ClipRegion(TRegion(rect), RGN_AND);
}

void TVexCanvas3D::ResetClip() {
    if (savedClips_ > 0) {
        --savedClips_;
        Dc().RestoreClip();
    } else {
        Dc().SelectClipRegion(nullptr);
    }
}

void TVexCanvas3D::Polyline(const TPoint* points, int lastIndex) {
    if (!points || lastIndex < 0) return;
    Dc().Polyline(std::vector<TPoint>(points, points + lastIndex + 1));
}

void TVexCanvas3D::Polygon(const TPoint* points, int lastIndex) {
    if (!points || lastIndex < 0) return;
    Dc().Polygon(std::vector<TPoint>(points, points + lastIndex + 1));
}
