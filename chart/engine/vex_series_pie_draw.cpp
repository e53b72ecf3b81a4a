// TPieSeries' drawing: the slices in 2-D or as 3-D pieces back to front, the shadow, the marks
// on their legs, the legend of the grouped slices, the legend symbol and the hit test.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_hit_tests.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/engine/vex_series_pointer.h"

namespace {

// Points on the arc of a slice the hit test joins to the centre.
constexpr int kArcSteps = 30;

} // namespace

TColor TPieSeries::sliceColor(int index) const {
    TCustomAxisPanel* chart = ParentChart();
    return chart && chart->Monochrome() ? clBlack : ValueColor(index);
}

const TVexGradient& TPieSeries::sliceGradient(TColor color) {
    sliceGradient_->Assign(&Gradient());
    sliceGradient_->SetEndColor(color);
    if (gradientBright_ > 0)
        sliceGradient_->SetStartColor(LighterColor(color, gradientBright_));
    else if (gradientBright_ < 0)
        sliceGradient_->SetStartColor(DarkerColor(color, -gradientBright_));
    return *sliceGradient_;
}

void TPieSeries::selectSlicePen(TColor color) {
    TCanvas3D& canvas = *ParentChart()->Canvas();
    if (darkPen_ > 0 && color != clNone)
        canvas.SelectPen(PiePen(), DarkerColor(color, 255 - darkPen_));
    else
        canvas.AssignVisiblePen(PiePen());
}

// ---- all slices ---------------------------------------------------------------------------------

void TPieSeries::DrawAllValues() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    TCanvas3D& canvas = *chart->Canvas();

    if (explodeBiggest_ > 0) ApplyExplodeBiggest();
    int most = -1;
    for (int i = std::max(FirstValueIndex(), 0); i <= LastValueIndex(); ++i)
        if (ExplodedSlice(i) > 0 && (most == -1 || ExplodedSlice(i) > ExplodedSlice(most)))
            most = i;
    CalcAngles();
    exploded_ = most != -1 || !heights_.empty();

    if (most != -1) {
        // The exploded slice must stay inside the chart rectangle.
        int dx = 0, dy = 0;
        ExplodeOffset(most, dx, dy);
        const int h = std::abs(dx) / 2, v = std::abs(dy) / 2;
        const TRect r = CircleRect();
        SetCircleRect({r.Left + h, r.Top + v, r.Right - h, r.Bottom - v});
        calcRadius();
    }

    if (Shadow().Visible()) Shadow().DrawEllipse(canvas, CircleRect(), EndZ() - 10);

    if (!chart->View3D() || (!exploded_ && angleSize_ == 360) || canvas.HandlesFullRotation()) {
        sorted_.clear();
        TCircledSeries::DrawAllValues();
    } else {
        drawSorted();
    }
    drawOtherLegend();
}

void TPieSeries::drawSorted() {
    // Nearest the back first: the back of the tilted pie is a quarter of its angle round.
    const double m = angleSize_ * std::numbers::pi / 180;
    const double q = m / 4;
    std::vector<std::pair<double, int>> order;
    for (int i = std::max(FirstValueIndex(), 0); i <= LastValueIndex(); ++i) {
        if (!hasFiniteAngles(i)) continue;
        double d = angles_[static_cast<std::size_t>(i)].MidAngle + RotationRadians();
        if (d > m) d -= m;
        double distance = d <= q ? q - d : d - q;
        if (distance > std::numbers::pi) distance = m - distance;
        order.emplace_back(distance, i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    sorted_.clear();
    // A pie short of a full circle shows the faces where it is cut.
    const bool cutFaces = !exploded_ && angleSize_ < 360;
    for (const auto& [distance, i] : order) {
        sorted_.push_back(i);
        const bool edge = i == FirstValueIndex() || i == LastValueIndex();
        if (cutFaces && edge) {
            exploded_ = true;
            DrawValue(i);
            exploded_ = false;
        } else {
            DrawValue(i);
        }
    }
}

void TPieSeries::drawOtherLegend() {
    auto* chart = dynamic_cast<TCustomChart*>(ParentChart());
    if (!chart || !otherSlice_->HasLegend()) return;
    TChartLegend* legend = otherSlice_->Legend();
    if (!legend->Visible()) return;
    chart->SetDrawingLegend(legend);
    struct Done {
        TCustomChart& chart;
        ~Done() { chart.SetDrawingLegend(nullptr); }
    } done{*chart};
    legend->DrawLegend();
}

// ---- one slice ----------------------------------------------------------------------------------

void TPieSeries::DrawValue(int valueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    if (CircleWidth() < 5 || CircleHeight() < 5 || IsGrouped(valueIndex)) return;
    if (!hasFiniteAngles(valueIndex)) return;
    TCanvas3D& canvas = *chart->Canvas();
    const TColor color = sliceColor(valueIndex);
    if (color == clNone) {
        canvas.Brush().SetStyle(bsClear);
    } else {
        sliceBrush_->Assign(&Brush());
        sliceBrush_->SetStyle(PointPattern(valueIndex));
        chart->SelectBrushWithBack(*sliceBrush_, color, CalcCircleBackColor());
    }
    selectSlicePen(color);
    DrawSlice(valueIndex);
}

void TPieSeries::DrawSlice(int valueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas() || !hasFiniteAngles(valueIndex)) return;
    TCanvas3D& canvas = *chart->Canvas();
    const TPieAngle& a = angles_[static_cast<std::size_t>(valueIndex)];
    int dx = 0, dy = 0;
    ExplodeOffset(valueIndex, dx, dy);
    if (chart->View3D()) {
        const TColor color = sliceColor(valueIndex);
        const TCustomVexGradient* gradient =
            Gradient().Visible() && color != clNone ? &sliceGradient(color) : nullptr;
        canvas.PieSlice3D(CircleXCenter() + dx, CircleYCenter() - dy, XRadius(), YRadius(),
                          StartZ(), SliceEndZ(valueIndex), a.StartAngle + RotationRadians(),
                          a.EndAngle + RotationRadians(), dark3D_, exploded_, 0, gradient);
        return;
    }
    TPoint from = AngleToPos(a.StartAngle, XRadius(), YRadius());
    TPoint to = AngleToPos(a.EndAngle, XRadius(), YRadius());
    from = {from.X + dx, from.Y - dy};
    to = {to.X + dx, to.Y - dy};
    // Two radials on one pixel would draw a full circle: only a slice that is one may.
    if (from != to || Count() == 1 || a.EndAngle - a.StartAngle > 1) {
        const TRect& r = CircleRect();
        canvas.Pie(r.Left + dx, r.Top - dy, r.Right + dx, r.Bottom - dy, from.X, from.Y, to.X,
                   to.Y);
    }
}

// ---- marks --------------------------------------------------------------------------------------

void TPieSeries::DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) {
    TSeriesMarks* marks = Marks();
    TCustomAxisPanel* chart = ParentChart();
    if (!marks || !chart || IsGrouped(index) || !hasFiniteAngles(index)) return;
    int hr = 0, vr = 0;
    ExplodedRadius(index, hr, vr);
    const TPieAngle& a = angles_[static_cast<std::size_t>(index)];
    double angle = a.MidAngle;
    if (chart->Canvas() && chart->Canvas()->HandlesFullRotation()) {
        angle += 3 * std::numbers::pi / 2;
        marks->SetZPosition(StartZ());
    } else {
        marks->SetZPosition(SliceEndZ(index));
    }
    const auto* callout = dynamic_cast<const TCallout*>(marks->Callout());
    const int distance = callout ? callout->Distance() : 0;
    const int reach = marks->ArrowLength() + distance;
    const int cx = CircleXCenter(), cy = CircleYCenter();

    position.ArrowFix = true;
    position.ArrowTo = AngleToPos(angle, hr + reach, vr + reach);
    position.ArrowFrom = AngleToPos(angle, hr + distance, vr + distance);
    TPoint& end = position.ArrowTo;
    const TPoint start = position.ArrowFrom;
    position.LeftTop.X = end.X > cx ? end.X : end.X - position.Width;
    position.LeftTop.Y = end.Y > cy ? end.Y : end.Y - position.Height;
    if (pieMarks_->VertCenter()) end.Y += end.Y > cy ? position.Height / 2 : -position.Height / 2;
    const int leg = pieMarks_->LegSize();
    position.HasBend = leg > 0;
    if (leg > 0) {
        int legX = 0;
        if (end.X > cx) {
            if (end.X - leg < start.X) {
                // Too steep for the leg: it starts over the arrow's start and pushes the mark.
                legX = start.X;
                end.X += leg;
                position.LeftTop.X += leg;
            } else {
                legX = end.X - leg;
            }
        } else if (end.X + leg > start.X) {
            legX = start.X;
            end.X = start.X - leg;
            position.LeftTop.X = end.X - position.Width;
        } else {
            legX = end.X + leg;
        }
        position.Bend = {legX, end.Y};
    }
    if (autoMarkPosition_) {
        marks->AvoidMarkOverlap(FirstValueIndex(), index, position);
        marks->KeepMarkInPanel(index, position);
    }
    TCircledSeries::DrawMark(index, text, position);
}

// ---- clicks and legend --------------------------------------------------------------------------

int TPieSeries::ClickedPoint(int x, int y) {
    const int found = TCircledSeries::ClickedPoint(x, y);
    if (found != -1 || angles_.empty()) return found;
    TCustomAxisPanel* chart = ParentChart();
    const TCanvas3D* canvas = chart ? chart->Canvas() : nullptr;
    const int count = std::min(Count(), static_cast<int>(angles_.size()));
    TPoint outline[kArcSteps + 2];
    for (int i = 0; i < count; ++i) {
        if (IsGrouped(i) || !hasFiniteAngles(i)) continue;
        const TPieAngle& a = angles_[static_cast<std::size_t>(i)];
        int dx = 0, dy = 0;
        ExplodeOffset(i, dx, dy);
        const auto place = [&](TPoint p) {
            p = {p.X + dx, p.Y - dy};
            return canvas ? canvas->ProjectPoint(p.X, p.Y, EndZ()) : p;
        };
        outline[0] = place(AngleToPos(a.StartAngle, XRadius(), YRadius()));
        outline[1] = place({CircleXCenter(), CircleYCenter()});
        const double step = (a.EndAngle - a.StartAngle) / kArcSteps;
        for (int k = 0; k < kArcSteps; ++k)
            outline[2 + k] = place(AngleToPos(a.EndAngle - k * step, XRadius(), YRadius()));
        if (PointInPolygon({x, y}, outline, kArcSteps + 1)) return i;
    }
    return -1;
}

void TPieSeries::DrawLegendShape(int index, const TRect& rect) {
    TCircledSeries::DrawLegendShape(index, rect);
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas() || index < 0 || !Gradient().Visible()) return;
    const TColor color = sliceColor(index);
    if (color == clNone) return;
    TCanvas3D& canvas = *chart->Canvas();
    sliceGradient(color).Draw(canvas, rect);
    canvas.Brush().SetStyle(bsClear);
    canvas.AssignVisiblePen(PiePen());
    canvas.RectangleR(rect);
}
