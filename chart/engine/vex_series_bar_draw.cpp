// Drawing of the bar series: one bar with its shadow and transparency, the thirteen shapes in
// 2-D and 3-D, gradient and bevel finishes, tick lines across bars, where a bar's mark goes and
// whether a pixel lies on a bar.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_hit_tests.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_marks.h"

namespace {

// The bevel's edges: lighter and darker than the bar, per colour channel.
constexpr int kBevelLight = 128;
constexpr int kBevelDark = 64;

TRect unionOf(const TRect& a, const TRect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

bool flatFinish(TBarStyle style) {
    return style == bsRectangle || style == bsRectGradient || style == bsBevel;
}

// Each channel of color moved from start towards it by ratio.
TColor colorBetween(TColor start, TColor color, double ratio) {
    int r0, g0, b0, r1, g1, b1;
    SplitRGB(start, r0, g0, b0);
    SplitRGB(color, r1, g1, b1);
    const auto mix = [ratio](int from, int to) {
        return std::clamp(from + RoundToInt((to - from) * ratio), 0, 255);
    };
    return RGB(mix(r0, r1), mix(g0, g1), mix(b0, b1));
}

} // namespace

// ---- one point ----------------------------------------------------------------------------------

void TCustomBarSeries::DrawValue(int valueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    // Null points, bad values and a 100 % stack with nothing in it draw no bar.
    if (!BarDrawable(valueIndex)) return;
    normalBarColor_ = ValueColor(valueIndex);
    if (normalBarColor_ == clNone) return;
    GetBarRect(valueIndex, barBounds_);
    TCanvas3D& canvas = *chart->Canvas();
    const TBarStyle style = BarStyleOf(valueIndex);

    if (shadow_->Visible() && (shadow_->HorizSize() != 0 || shadow_->VertSize() != 0))
        drawShadow(valueIndex, style);

    const bool upright = YMandatory();
    const int a = upright ? barBounds_.Top : barBounds_.Left;
    const int b = upright ? barBounds_.Bottom : barBounds_.Right;
    TRect area = NormalizeRect(barBounds_);
    if (BarPen().Visible()) area.Right += BarPen().Width(), area.Bottom += BarPen().Width();
    if (chart->View3D())
        area = unionOf(canvas.ProjectRectBounds(area, StartZ()),
                       canvas.ProjectRectBounds(area, EndZ()));
    const TTransparencyScope blend(canvas, area, transparency_);
    DrawBar(valueIndex, std::min(a, b), std::max(a, b));
}

void TCustomBarSeries::drawShadow(int valueIndex, TBarStyle style) {
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& canvas = *chart.Canvas();
    const TRect saved = barBounds_;
    const TColor savedColor = normalBarColor_;
    const int h = shadow_->HorizSize(), v = shadow_->VertSize();
    TRect& r = barBounds_;
    if (YMandatory()) {
        r.Left += h, r.Right += h;
        if (r.Bottom > r.Top)
            r.Top += v;
        else
            r.Bottom -= v;
    } else {
        r.Top += v, r.Bottom += v;
        if (r.Right > r.Left)
            r.Right += h;
        else
            r.Left -= h;
    }
    normalBarColor_ = shadow_->Color();
    shadowPass_ = true;
    struct Restore {
        TCustomBarSeries& s;
        TRect bounds;
        TColor color;
        ~Restore() {
            s.barBounds_ = bounds;
            s.normalBarColor_ = color;
            s.shadowPass_ = false;
        }
    } restore{*this, saved, savedColor};

    const TRect moved = NormalizeRect(r);
    if (shadow_->Smooth() && flatFinish(style)) {
        // The shadow object offsets what it is given by its sizes: handing it the rectangle
        // moved back puts the shadow on the moved one.
        if (!chart.View3D()) {
            shadow_->DrawRect(canvas, OffsetRect(moved, -h, -v));
        } else if (canvas.IsOrthogonal()) {
            shadow_->DrawRect(canvas, OffsetRect(canvas.ProjectRect(moved, EndZ()), -h, -v));
        } else {
            const int z = EndZ();
            TPoint corners[] = {canvas.ProjectPoint(moved.Left, moved.Top, z),
                                canvas.ProjectPoint(moved.Right, moved.Top, z),
                                canvas.ProjectPoint(moved.Right, moved.Bottom, z),
                                canvas.ProjectPoint(moved.Left, moved.Bottom, z)};
            for (TPoint& p : corners)
                p.X -= h, p.Y -= v;
            shadow_->DrawPolygon(canvas, corners, 3);
        }
        return;
    }
    const bool upright = YMandatory();
    const int a = upright ? r.Top : r.Left, b = upright ? r.Bottom : r.Right;
    TRect area = moved;
    if (chart.View3D())
        area = unionOf(canvas.ProjectRectBounds(area, StartZ()),
                       canvas.ProjectRectBounds(area, EndZ()));
    const TTransparencyScope blend(canvas, area, shadow_->Transparency());
    DrawBar(valueIndex, std::min(a, b), std::max(a, b));
}

// ---- shared parts of a bar ----------------------------------------------------------------------

void TCustomBarSeries::prepareBarCanvas(int valueIndex) {
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& canvas = *chart.Canvas();
    const TChartPen& pen = BarPen();
    if (shadowPass_)
        canvas.SelectPen(pen, normalBarColor_);
    else if (darkPen_ > 0 && valueIndex != -1)
        canvas.SelectPen(pen, DarkerColor(normalBarColor_, 255 - darkPen_));
    else
        canvas.AssignVisiblePen(pen);
    const TColor back = BarBrush().Color() == clDefault ? chart.Color() : BarBrush().Color();
    canvas.AssignBrushColor(BarBrush(), normalBarColor_, back);
}

void TCustomBarSeries::drawRectangle2D(const TRect& rect) {
    TCanvas3D& canvas = *ParentChart()->Canvas();
    const bool solid = canvas.Brush().Style() == bsSolid && !canvas.Brush().Bitmap();
    const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
    const auto penInBrushColour = [&] {
        canvas.Pen().SetColor(canvas.Brush().Color());
        if (canvas.Pen().Style() == psClear) canvas.Pen().SetStyle(psSolid);
    };
    if (solid && (w == 0 || h == 0)) {
        // An empty rectangle paints nothing: a line keeps the bar visible.
        penInBrushColour();
        canvas.Line(rect.Left, rect.Top, rect.Right, rect.Bottom);
        return;
    }
    const int penWidth = canvas.Pen().Width();
    if (solid && (std::abs(w) < penWidth || std::abs(h) < penWidth)) {
        penInBrushColour();
        canvas.Brush().SetStyle(bsClear);
    }
    canvas.RectangleR(rect);
}

void TCustomBarSeries::drawBarGradient(int valueIndex, const TRect& rect) {
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& canvas = *chart.Canvas();
    TColor end = normalBarColor_;
    if (gradient_->Relative() && valueIndex >= 0) {
        TChartValueList& values = MandatoryValueList();
        const double base = useYOrigin_ ? yOrigin_ : values.LowestValue();
        const double ratio = (MandatoryValueAt(valueIndex) - base) / (values.HighestValue() - base);
        end = colorBetween(gradient_->StartColor(), normalBarColor_,
                           std::isfinite(ratio) ? ratio : 1);
    }
    TVexGradient gradient;
    gradient.Assign(gradient_.get());
    gradient.SetEndColor(end);
    const TChartPen& pen = BarPen();
    const int w = pen.Visible() ? pen.Width() : 0;
    TRect r = rect;
    if (chart.View3D() && !canvas.IsOrthogonal()) {
        const int z = StartZ();
        const TPoint quad[] = {
            canvas.ProjectPoint(r.Left, r.Top, z), canvas.ProjectPoint(r.Right, r.Top, z),
            canvas.ProjectPoint(r.Right, r.Bottom, z), canvas.ProjectPoint(r.Left, r.Bottom, z)};
        TPoint inner[] = {quad[0], quad[1], quad[2], quad[3]};
        inner[0].X += w, inner[0].Y += w;
        inner[1].X -= w, inner[1].Y += w;
        inner[2].X -= w, inner[2].Y -= w;
        inner[3].X += w, inner[3].Y -= w;
        const TPenStyle penStyle = canvas.Pen().Style();
        gradient.DrawQuad(canvas, inner);
        canvas.Pen().SetStyle(penStyle);
        return;
    }
    if (chart.View3D()) {
        if (pen.Visible()) r.Left += 1, r.Top += 1, r.Right -= w - 1, r.Bottom -= w - 1;
        r = canvas.ProjectRect(r, StartZ());
    } else if (pen.Visible()) {
        r.Left += 1, r.Top += 1, r.Right -= w, r.Bottom -= w;
    }
    gradient.Draw(canvas, r);
}

void TCustomBarSeries::drawBevel(const TRect& rect) {
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& canvas = *chart.Canvas();
    const bool is3D = chart.View3D();
    if (is3D && !canvas.IsOrthogonal()) return;
    TRect r = rect;
    if (BarPen().Visible()) {
        const int w = BarPen().Width();
        r.Left += w, r.Top += w, r.Right -= w, r.Bottom -= w;
    }
    if (is3D) {
        r.Right += 1, r.Bottom += 1;
        r = canvas.ProjectRect(r, StartZ());
    }
    // Frames wider than half the bar would only draw over each other.
    const int room = std::max(0, std::min(r.Right - r.Left, r.Bottom - r.Top) / 2);
    const int width = std::clamp(bevelSize_, 0, room);
    if (width == 0) return;
    canvas.BevelFrame(r, LighterColor(normalBarColor_, kBevelLight), width,
                      DarkerColor(normalBarColor_, kBevelDark));
}

void TCustomBarSeries::drawTickLines(int startPos, int endPos, TBarStyle style) {
    if (!tickLines_->Visible()) return;
    const TChartAxis* axis = valueAxis();
    if (!axis) return;
    TCanvas3D& canvas = *ParentChart()->Canvas();
    canvas.AssignVisiblePen(*tickLines_);
    for (int position : axis->TickPositions())
        if (position > startPos && position < endPos) DrawTickLine(position, style);
}

void TCustomBarSeries::DrawLegendShape(int index, const TRect& rect) {
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->Canvas() && BarBrush().HasImage()) {
        TCanvas3D& canvas = *chart->Canvas();
        const TColor color = index == -1 ? SeriesColor() : LegendItemColor(index);
        canvas.AssignBrushColor(BarBrush(), color, canvas.BackgroundColor());
    }
    TChartSeries::DrawLegendShape(index, rect);
}

void TCustomBarSeries::PrepareLegendCanvas(int index, TColor& backColor, TBrushStyle& brushStyle) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    TCanvas3D& canvas = *chart->Canvas();
    const TColor color = index == -1 ? SeriesColor() : LegendItemColor(index);
    if (darkPen_ > 0 && index != -1)
        canvas.SelectPen(BarPen(), DarkerColor(color, 255 - darkPen_));
    else
        canvas.AssignVisiblePen(BarPen());
    brushStyle = BarBrush().Style();
    backColor = BarBrush().Color() == clDefault ? chart->Color() : BarBrush().Color();
}

// ---- TBarSeries ---------------------------------------------------------------------------------

void TBarSeries::GetBarRect(int valueIndex, TRect& rect) const {
    const int left = CalcXPos(valueIndex);
    const int top = CalcYPos(valueIndex);
    const int origin = OriginPos(valueIndex);
    const TChartPen& pen = BarPen();
    const int p = pen.Visible() ? std::max(1, pen.Width()) : 0;
    long long right = 0;
    if (BarWidthPercent() != 100 || CustomBarSize() != 0 || MultiBar() == mbSelfStack) {
        right = static_cast<long long>(left) + BarSize() + 1;
    } else {
        // Bars of 100 % touch: each ends where the next one starts.
        const TChartAxis* axis = GetHorizAxis();
        if (axis && axis->Inverted())
            right = valueIndex == 0 ? static_cast<long long>(left) + BarSize() + p
                                    : CalcXPos(valueIndex - 1);
        else
            right = valueIndex == Count() - 1
                        ? static_cast<long long>(left) + BarSize() + 1 - p / 2
                        : static_cast<long long>(CalcXPos(valueIndex + 1)) - p / 2 + 1;
    }
    rect = {left, top, ClampPixel(right), origin};
    if (!pen.Visible()) {
        ++rect.Right;
        if (rect.Top <= rect.Bottom)
            ++rect.Bottom;
        else
            ++rect.Top;
    }
}

// Both orientations draw the same shapes: positions run along the value axis (startPos to
// endPos) and across the bar (lo to hi). An upright bar's value end is startPos (its top), a lying
// bar's is endPos (its right end).
void TCustomBarSeries::drawBarShape(int valueIndex, int startPos, int endPos, bool upright) {
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& canvas = *chart.Canvas();
    prepareBarCanvas(valueIndex);
    const TBarStyle style = BarStyleOf(valueIndex);
    const int lo = upright ? barBounds_.Left : barBounds_.Top;
    const int hi = upright ? barBounds_.Right : barBounds_.Bottom;
    const int m = (lo + hi) / 2, size = hi - lo, middle = (startPos + endPos) / 2;
    const int valueEnd = upright ? startPos : endPos, origin = upright ? endPos : startPos;
    const auto at = [upright](int across, int along) {
        return upright ? TPoint{across, along} : TPoint{along, across};
    };
    // The canvas' box from along-position a to b.
    const auto box = [&](int a, int b) {
        return upright ? TRect{lo, a, hi, b} : TRect{a, lo, b, hi};
    };
    const int z0 = StartZ(), z1 = EndZ(), zm = MiddleZ();
    const bool dark = Dark3D();
    const TRect rect = box(startPos, endPos);
    const TPoint diamond[] = {at(m, startPos), at(upright ? hi : lo, middle), at(m, endPos),
                              at(upright ? lo : hi, middle)};
    const auto arrow = [&](bool inverted) {
        const TPoint tail = at(m, origin), head = at(m, valueEnd);
        canvas.ArrowDefault(true, inverted ? head : tail, inverted ? tail : head, size, size / 2,
                            zm);
    };
    if (chart.View3D()) {
        const TRect inv = box(endPos, startPos);
        switch (style) {
        case bsPyramid:
            canvas.Pyramid(upright, rect.Left, rect.Top, rect.Right, rect.Bottom, z0, z1, dark);
            break;
        case bsInvPyramid:
            canvas.Pyramid(upright, inv.Left, inv.Top, inv.Right, inv.Bottom, z0, z1, dark);
            break;
        case bsCilinder:
            canvas.Cylinder(upright, rect.Left, rect.Top, rect.Right, rect.Bottom, z0, z1, dark);
            break;
        case bsEllipse:
            canvas.EllipseAtDepthR(rect, zm);
            break;
        case bsArrow:
        case bsInvArrow:
            arrow(style == bsInvArrow);
            break;
        case bsCone:
            canvas.Cone(upright, rect.Left, rect.Top, rect.Right, rect.Bottom, z0, z1, dark,
                        ConePercent());
            break;
        case bsInvCone:
            canvas.Cone(upright, inv.Left, inv.Top, inv.Right, inv.Bottom, z0, z1, dark,
                        ConePercent());
            break;
        case bsSlantCube: {
            const int sides = CylinderSides;
            CylinderSides = 4;
            canvas.Cylinder(upright, rect.Left, rect.Top, rect.Right, rect.Bottom, z0, z1, dark);
            CylinderSides = sides;
            break;
        }
        case bsDiamond:
            canvas.PolygonAtDepth(diamond, 3, zm);
            break;
        default:
            canvas.Cuboid(rect.Left, rect.Right, rect.Top, rect.Bottom, z0, z1, dark);
            break;
        }
    } else {
        switch (style) {
        case bsPyramid:
        case bsCone: {
            const TPoint triangle[] = {at(lo, origin), at(hi, origin), at(m, valueEnd)};
            canvas.Polygon(triangle, 2);
            break;
        }
        case bsInvPyramid:
        case bsInvCone: {
            const TPoint triangle[] = {at(lo, valueEnd), at(hi, valueEnd), at(m, origin)};
            canvas.Polygon(triangle, 2);
            break;
        }
        case bsEllipse:
            canvas.EllipseR(rect);
            break;
        case bsArrow:
        case bsInvArrow:
            arrow(style == bsInvArrow);
            break;
        case bsSlantCube:
            drawRectangle2D(rect);
            if (upright)
                canvas.VerticalLine(m, startPos, endPos);
            else
                canvas.HorizontalLine(startPos, endPos, m);
            break;
        case bsDiamond:
            canvas.Polygon(diamond, 3);
            break;
        default:
            drawRectangle2D(rect);
            break;
        }
    }
    if (style == bsRectGradient) drawBarGradient(valueIndex, rect);
    if (style == bsBevel) drawBevel(rect);
    drawTickLines(startPos, endPos, style);
}

void TBarSeries::DrawBar(int valueIndex, int startPos, int endPos) {
    drawBarShape(valueIndex, startPos, endPos, true);
}

void TBarSeries::DrawTickLine(int position, TBarStyle style) {
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& canvas = *chart.Canvas();
    const int left = barBounds_.Left, right = barBounds_.Right;
    if (style == bsArrow) {
        const int inset = (right - left) / 4;
        canvas.HorizontalLineAtDepth(left + inset, right - inset, position, MiddleZ());
        return;
    }
    if (!flatFinish(style)) return;
    const int z0 = StartZ(), z1 = EndZ();
    canvas.HorizontalLineAtDepth(left, right, position, z0);
    if (!chart.View3D()) return;
    // Round the side the viewer sees.
    if (canvas.ProjectPoint(right, position, z1).X > canvas.ProjectPoint(right, position, z0).X)
        canvas.DepthLine(right, position, z0, z1);
    else if (canvas.ProjectPoint(left, position, z1).X < canvas.ProjectPoint(left, position, z0).X)
        canvas.DepthLine(left, position, z0, z1);
}

bool TBarSeries::InBar(int valueIndex, int x, int y) {
    if (!BarDrawable(valueIndex)) return false;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return false;
    TCanvas3D& canvas = *chart->Canvas();
    const bool is3D = chart->View3D();
    const int x0 = CalcXPos(valueIndex);
    const int x1 = ClampPixel(static_cast<long long>(x0) + BarSize());
    if (!is3D && (x < x0 || x > x1)) return false;
    int y0 = CalcYPos(valueIndex), y1 = OriginPos(valueIndex);
    if (y0 > y1) std::swap(y0, y1);
    const TBarStyle style = BarStyle();
    const bool pyramid = style == bsPyramid || style == bsCone;
    if (pyramid || style == bsInvPyramid || style == bsInvCone) {
        const int base = pyramid ? y1 : y0, apex = pyramid ? y0 : y1;
        if (!is3D) return PointInTriangle({x, y}, x0, x1, apex, base);
        const TPoint triangle[] = {canvas.ProjectPoint(x0, base, StartZ()),
                                   canvas.ProjectPoint(x0 + BarSize() / 2, apex, MiddleZ()),
                                   canvas.ProjectPoint(x1, base, StartZ())};
        return PointInPolygon({x, y}, triangle, 2);
    }
    if (is3D) {
        canvas.UnprojectPoint(x, y, StartZ());
        if (x < x0 || x > x1) return false;
    }
    if (style == bsEllipse) return PointInEllipse({x, y}, {x0, y0, x1, y1});
    return y >= y0 && y <= y1;
}

void TBarSeries::placeMark(int index, TSeriesMarkPosition& position) {
    const int x = CalcXPos(index), y = CalcYPos(index);
    const int distance = calloutDistance();
    int len = calloutLength() + distance;
    position.ArrowFrom = {x, y};
    const bool hanging = OriginPos(index) < y;
    if (hanging) {
        // A bar hanging down: the mark goes below it.
        position.ArrowFrom.Y += distance;
        len = -len - position.Height;
    } else {
        position.ArrowFrom.Y -= distance;
    }
    const int half = BarSize() / 2;
    position.LeftTop = {x - position.Width / 2 + half, y - position.Height + 1 - len};
    position.ArrowTo = {x + half, y - len};
    position.ArrowFrom.X += half;
    TSeriesMarks* marks = Marks();
    if (!AutoMarkPosition() || !marks) return;
    // Marks wider than a bar would otherwise lie on the bars beside it.
    std::vector<TRect> bars;
    for (int i = std::max(FirstValueIndex(), 0); i <= LastValueIndex(); ++i) {
        if (!BarDrawable(i)) continue;
        TRect bar;
        GetBarRect(i, bar);
        bars.push_back(bar);
    }
    // Brought in from the panel's side first, so that what it then lies on is kept clear of;
    // piled up past the panel's edge, it is held in view even where it lies on another.
    marks->KeepMarkInPanel(index, position);
    marks->KeepMarkClear(FirstValueIndex(), index, position, hanging, bars);
    marks->KeepMarkInPanel(index, position);
}

// ---- THorizBarSeries ----------------------------------------------------------------------------

void THorizBarSeries::GetBarRect(int valueIndex, TRect& rect) const {
    const int top = CalcYPos(valueIndex);
    const int value = CalcXPos(valueIndex);
    const int origin = OriginPos(valueIndex);
    const TChartPen& pen = BarPen();
    const int q = pen.Visible() ? pen.Width() : 0;
    long long bottom = 0;
    if (BarWidthPercent() != 100 || CustomBarSize() != 0 || MultiBar() == mbSelfStack) {
        bottom = static_cast<long long>(top) + BarSize() - 1;
    } else {
        const TChartAxis* axis = GetVertAxis();
        const bool inverted = axis && axis->Inverted();
        const int next = inverted ? valueIndex + 1 : valueIndex - 1;
        bottom = next < 0 || next >= Count() ? static_cast<long long>(top) + BarSize() - q
                                             : CalcYPos(next);
    }
    rect = {origin, top, value, ClampPixel(bottom)};
    if (!pen.Visible()) {
        const bool originRight = rect.Left > rect.Right;
        if (originRight) ++rect.Left;
        rect.Right += originRight ? -1 : 1;
        ++rect.Bottom;
    }
}

void THorizBarSeries::DrawBar(int valueIndex, int startPos, int endPos) {
    drawBarShape(valueIndex, startPos, endPos, false);
}

void THorizBarSeries::DrawTickLine(int position, TBarStyle style) {
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& canvas = *chart.Canvas();
    const int top = barBounds_.Top, bottom = barBounds_.Bottom;
    if (style == bsArrow) {
        const int inset = (bottom - top) / 4;
        canvas.VerticalLineAtDepth(position, top + inset, bottom - inset, MiddleZ());
        return;
    }
    if (!flatFinish(style)) return;
    const int z0 = StartZ(), z1 = EndZ();
    canvas.VerticalLineAtDepth(position, top, bottom, z0);
    if (!chart.View3D()) return;
    if (canvas.ProjectPoint(position, top, z1).Y < canvas.ProjectPoint(position, top, z0).Y)
        canvas.DepthLine(position, top, z0, z1);
    else if (canvas.ProjectPoint(position, bottom, z1).Y >
             canvas.ProjectPoint(position, bottom, z0).Y)
        canvas.DepthLine(position, bottom, z0, z1);
}

bool THorizBarSeries::InBar(int valueIndex, int x, int y) {
    if (!BarDrawable(valueIndex)) return false;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return false;
    TCanvas3D& canvas = *chart->Canvas();
    const bool is3D = chart->View3D();
    const int y0 = CalcYPos(valueIndex);
    const int y1 = ClampPixel(static_cast<long long>(y0) + BarSize());
    if (!is3D && (y < y0 || y > y1)) return false;
    int x0 = CalcXPos(valueIndex), x1 = OriginPos(valueIndex);
    if (x0 > x1) std::swap(x0, x1);
    const TBarStyle style = BarStyle();
    const bool pyramid = style == bsPyramid || style == bsCone;
    if (pyramid || style == bsInvPyramid || style == bsInvCone) {
        // Lying pyramids point to the larger end, inverted ones to the smaller.
        const int base = pyramid ? x0 : x1, apex = pyramid ? x1 : x0;
        if (!is3D) return PointInHorizTriangle({x, y}, y0, y1, apex, base);
        const TPoint triangle[] = {canvas.ProjectPoint(base, y0, StartZ()),
                                   canvas.ProjectPoint(apex, y0 + BarSize() / 2, MiddleZ()),
                                   canvas.ProjectPoint(base, y1, StartZ())};
        return PointInPolygon({x, y}, triangle, 2);
    }
    if (is3D) {
        canvas.UnprojectPoint(x, y, StartZ());
        if (y < y0 || y > y1) return false;
    }
    if (style == bsEllipse) return PointInEllipse({x, y}, {x0, y0, x1, y1});
    return x >= x0 && x <= x1;
}

void THorizBarSeries::placeMark(int index, TSeriesMarkPosition& position) {
    const int x = CalcXPos(index), y = CalcYPos(index);
    const int distance = calloutDistance();
    int len = calloutLength() + distance;
    const bool left = x < OriginPos(index);
    if (left) len = -len - position.Width;
    const int half = BarSize() / 2;
    position.LeftTop = {x - position.Width / 2 + len + position.Width / 2,
                        y - position.Height + 1 + half + position.Height / 2};
    position.ArrowTo = {x + len, y + half};
    position.ArrowFrom = {x + (left ? -distance : distance), y + half};
}
