// TCustomAxisPanel's drawing: the chart rectangle, the depth and its order, the axes' room and
// visibility, and the order in which walls, axes, series and marks are drawn.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/canvas/vex_canvas.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/core/numbers.h"

namespace {

// The common part of a and b when it is not empty.
bool intersect(TRect& out, const TRect& a, const TRect& b) {
    out = {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
           std::min(a.Bottom, b.Bottom)};
    return out.Left < out.Right && out.Top < out.Bottom;
}

void fire(const TNotifyEvent& event, TObject* sender) {
    if (event) event(sender);
}

} // namespace

void TCustomAxisPanel::FireBeforeDrawChart() {
    fire(OnBeforeDrawChart, this);
}
void TCustomAxisPanel::FireBeforeDrawAxes() {
    fire(OnBeforeDrawAxes, this);
}
void TCustomAxisPanel::FireBeforeDrawSeries() {
    fire(OnBeforeDrawSeries, this);
}
void TCustomAxisPanel::FireAfterDraw() {
    fire(OnAfterDraw, this);
}

void TCustomAxisPanel::LegendItemText(const TChartSeries*, int, std::string& text) const {
    text.clear();
}

void TCustomAxisPanel::DrawLegendSymbol(const TRect& rect) {
    TCanvas3D& canvas = *Canvas();
    canvas.RectangleR(rect);
    const TColor brushColor = canvas.Brush().Color();
    if (brushColor != legendColor_) return;
    // A symbol in the legend's own colour would vanish: outline it again.
    const TColor penColor = canvas.Pen().Color();
    canvas.Brush().SetStyle(bsClear);
    if (brushColor == clBlack) canvas.Pen().SetColor(clWhite);
    canvas.RectangleR(rect);
    canvas.Pen().SetColor(penColor);
}

bool TCustomAxisPanel::IsDepthFaceHidden(int z) const {
    const TRect& r = PlotRect();
    const TCanvas3D& canvas = *Canvas();
    const TPoint p0 = canvas.ProjectPoint(r.Left, r.Top, z);
    const TPoint p1 = canvas.ProjectPoint(r.Right, r.Top, z);
    const TPoint p2 = canvas.ProjectPoint(r.Right, r.Bottom, z);
    const long long cross = static_cast<long long>(p0.X - p1.X) * (p2.Y - p1.Y) -
                            static_cast<long long>(p2.X - p1.X) * (p0.Y - p1.Y);
    return cross >= 0;
}

bool TCustomAxisPanel::ActiveSeriesAllUseAxes() const {
    for (TChartSeries* series : SeriesList().Items())
        if (series->Active() && !series->UsesAxes()) return false;
    return true;
}

// ---- layout
// ---------------------------------------------------------------------------------------

void TCustomAxisPanel::CalcRotationReversed() {
    const TView3DOptions& view = *View3DOptions();
    rotationReversed_ =
        View3D() && (view.Orthogonal() ? view.OrthoAngle() > 90 : view.Rotation() < 180);
}

void TCustomAxisPanel::OrderSeriesDepth() {
    const bool is3D = View3D();
    SetHighestDepthOrder(0);
    if (is3D) {
        SetHighestDepthOrder(-1);
        for (TChartSeries* series : SeriesList().Items())
            if (series->Active()) series->CalcZOrder();
    }
    if (DepthAxis()->Inverted()) return;
    for (TChartSeries* series : SeriesList().Items())
        if (series->Active())
            series->SetZOrder(is3D ? HighestDepthOrder() - series->EffectiveZOrder() : 0);
}

void TCustomAxisPanel::CalcSize3D() {
    if (!View3D()) {
        seriesDepth_ = seriesDepthVert_ = totalDepthVert_ = 0;
        SetTotalDepth(0);
        return;
    }
    const TView3DOptions& view = *View3DOptions();
    const double a = Chart3DPercent() * 0.001;
    const int width = PlotRect().Right - PlotRect().Left;
    seriesDepth_ = RoundInt(width * (view.Orthogonal() ? a : 2 * a));
    double ratio = 1;
    if (view.Orthogonal()) {
        const int angle = view.OrthoAngle() > 90 ? 180 - view.OrthoAngle() : view.OrthoAngle();
        ratio = std::tan(angle * std::numbers::pi / 180);
    }
    // At 90 degrees the tangent is huge (or infinite): the depth runs straight up.
    if (!std::isfinite(ratio)) ratio = 1e9;
    if (ratio > 1) seriesDepth_ = RoundInt(seriesDepth_ / ratio);
    seriesDepthVert_ = RoundInt(std::min(seriesDepth_ * ratio, 1e9));
    const int n = std::max(1, HighestDepthOrder() + 1);
    SetTotalDepth(n * seriesDepth_);
    totalDepthVert_ = n * seriesDepthVert_;
}

void TCustomAxisPanel::CalcChartRectangle() {
    CalcSize3D();
    RecalcChartSize();
}

bool TCustomAxisPanel::ComputeAxisVisible(const TChartAxis& axis) const {
    if (!AxisVisible() || !axis.Visible()) return false;
    if (axis.IsDepthAxis()) return View3D();
    if (CountActiveSeries() == 0) return true;
    for (TChartSeries* series : SeriesList().Items()) {
        if (!series->Active()) continue;
        if (!series->UsesAxes()) return false;
        if (series->UsesAxis(axis)) return true;
    }
    return false;
}

void TCustomAxisPanel::CalcAxisRect() {
    TChartAxes& axes = AxesList();
    for (int i = 0; i < axes.Count(); ++i) {
        TChartAxis& axis = *axes[i];
        axis.SetIsVisible(ComputeAxisVisible(axis));
        axis.ComputeAutoRange();
    }
    for (int i = 0; i < axes.Count(); ++i)
        axes[i]->ComputePixelExtent();

    TRect r = PlotRect();
    for (int i = 0; i < axes.Count(); ++i) {
        TChartAxis& axis = *axes[i];
        if (!axis.IsVisible()) continue;
        TRect r2 = r;
        axis.ReserveAxisRect(r2, i < 5);
        TRect both;
        if (intersect(both, r, r2)) r = both;
    }
    SetPlotRect(r);
    RecalcChartSize();
    for (int i = 0; i < axes.Count(); ++i)
        axes[i]->ComputePixelExtent();
}

void TCustomAxisPanel::ApplySeriesMargins() {
    TChartAxes& axes = AxesList();
    for (int i = 0; i < axes.Count(); ++i) {
        TChartAxis& axis = *axes[i];
        TRect m{0, 0, 0, 0};
        for (TChartSeries* series : SeriesList().Items()) {
            if (!series->Active() || !series->UsesAxis(axis)) continue;
            int a = 0;
            int b = 0;
            if (axis.Horizontal()) {
                series->HorizMargins(a, b);
                if (axis.AutomaticMinimum()) m.Left = std::max(m.Left, a);
                if (axis.AutomaticMaximum()) m.Right = std::max(m.Right, b);
            } else {
                series->VertMargins(a, b);
                if (axis.AutomaticMaximum()) m.Top = std::max(m.Top, a);
                if (axis.AutomaticMinimum()) m.Bottom = std::max(m.Bottom, b);
            }
        }
        const int lo = axis.MinimumOffset();
        const int hi = axis.MaximumOffset();
        if (lo != 0 || hi != 0) {
            const bool inv = axis.Inverted();
            if (axis.Horizontal()) {
                m.Left += inv ? hi : lo;
                m.Right += inv ? lo : hi;
            } else {
                m.Bottom += inv ? hi : lo;
                m.Top += inv ? lo : hi;
            }
        }
        if (m.Left != 0 || m.Top != 0 || m.Right != 0 || m.Bottom != 0)
            axis.WidenRangeForOffsets(m);
        // The offsets changed the range, and with it the widest label.
        if ((lo != 0 || hi != 0) && axis.Labels()) axis.PlaceTitleOutsideLabels();
    }
}

// ---- drawing
// --------------------------------------------------------------------------------------

void TCustomAxisPanel::ClipChartRect() {
    if (!CanClip()) return;
    const TRect& r = PlotRect();
    Canvas()->ClipBox({r.Left, r.Top - 1, r.Right, r.Bottom + 1}, 0, TotalDepth());
    clipped_ = true;
}

void TCustomAxisPanel::UnclipChartRect() {
    if (!clipped_) return;
    Canvas()->ResetClip();
    clipped_ = false;
}

void TCustomAxisPanel::DrawAxes() {
    if (!AxisVisible()) return;
    FireBeforeDrawAxes();
    const bool floorHidesBottom = IsDepthFaceHidden(0);
    TChartAxes& axes = AxesList();
    for (int i = 0; i < axes.Count(); ++i) {
        TChartAxis& axis = *axes[i];
        if (!axis.IsVisible()) continue;
        // Seen from below, the walls draw the bottom axis with the floor.
        if (&axis == BottomAxis() && floorHidesBottom) continue;
        axis.Draw(true);
    }
}

void TCustomAxisPanel::DrawSeriesMarks(TChartSeries& series) {
    TSeriesMarks* marks = series.Marks();
    if (series.Count() == 0 || !marks || !marks->Visible()) return;
    const bool clip = marks->Clip();
    if (clip) ClipChartRect();
    struct Unclip {
        TCustomAxisPanel* panel;
        ~Unclip() {
            if (panel) panel->UnclipChartRect();
        }
    } unclip{clip ? this : nullptr};
    series.DrawMarks();
}

void TCustomAxisPanel::DrawSeries(TChartSeries& s) {
    if (!View3D() || !s.SharesZOrder()) {
        s.CalcVisibleRange();
        if (s.FirstValueIndex() == -1) return;
        s.FireBeforeDrawValues();
        if (s.UsesAxes() && ClipPoints()) ClipChartRect();
        s.DrawAllValues();
        UnclipChartRect();
        DrawSeriesMarks(s);
        s.FireAfterDrawValues();
        return;
    }
    if (!s.IsFirstOfDepthGroup()) return;

    const auto& all = SeriesList().Items();
    const auto start = std::find(all.begin(), all.end(), &s);
    std::vector<TChartSeries*> group;
    for (auto it = start; it != all.end(); ++it)
        if ((*it)->Active() && (*it)->EffectiveZOrder() == s.EffectiveZOrder())
            group.push_back(*it);

    int lo = -1;
    int hi = -1;
    bool clippedOnce = false;
    std::vector<TChartSeries*> ranged;
    for (TChartSeries* member : group) {
        member->CalcVisibleRange();
        if (member->FirstValueIndex() == -1) continue;
        ranged.push_back(member);
        lo = std::max(lo, member->FirstValueIndex());
        hi = std::max(hi, member->LastValueIndex());
        member->FireBeforeDrawValues();
        if (ClipPoints() && !clippedOnce) {
            ClipChartRect();
            clippedOnce = true;
        }
    }
    if (lo != -1) {
        const auto drawIndex = [&](int index) {
            const bool forward = index >= s.Count() || s.DrawSeriesForward();
            const auto drawMember = [index](TChartSeries* member) {
                if (member->Count() > index) member->DrawValue(index);
            };
            if (forward)
                std::for_each(group.begin(), group.end(), drawMember);
            else
                std::for_each(group.rbegin(), group.rend(), drawMember);
        };
        if (s.DrawValuesForward())
            for (int i = lo; i <= hi; ++i)
                drawIndex(i);
        else
            for (int i = hi; i >= lo; --i)
                drawIndex(i);
    }
    UnclipChartRect();
    for (TChartSeries* member : ranged) {
        DrawSeriesMarks(*member);
        member->FireAfterDrawValues();
    }
}

void TCustomAxisPanel::DrawAllSeries() {
    std::vector<TChartSeries*> active;
    for (TChartSeries* series : SeriesList().Items())
        if (series->Active()) active.push_back(series);
    if (DepthAxis()->Inverted() != IsDepthFaceHidden(TotalDepth()))
        std::reverse(active.begin(), active.end());
    for (TChartSeries* series : active)
        DrawSeries(*series);
}

void TCustomAxisPanel::PaintChartBody(const TRect& rect) {
    TNoRepaint noRepaint(*this);
    TCanvas3D& canvas = *Canvas();
    CalcRotationReversed();
    DrawPanelFrame(rect);
    FireBeforeDrawChart();
    for (TChartSeries* series : SeriesList().Items())
        if (series->Active()) series->PrepareForDraw();
    DrawTitlesAndLegend(true);
    OrderSeriesDepth();
    CalcChartRectangle();
    CalcAxisRect();
    for (TChartSeries* series : SeriesList().Items())
        if (series->Active()) series->CalcDepthPositions();
    ApplySeriesMargins();
    canvas.CalculateProjection(TotalDepth(), PlotRect());
    DrawWalls();
    if (AxisBehind()) DrawAxes();
    FireBeforeDrawSeries();
    DrawAllSeries();
    if (!AxisBehind()) DrawAxes();
    DrawTitlesAndLegend(false);
    if (Zoom()->Active) {
        KeepZoomPicture();
        DrawZoomRectangle();
    }
    canvas.ResetState();
    FireAfterDraw();
}
