// The chart answering the mouse: what was clicked, the click events, zooming into a dragged
// rectangle and undoing it, panning with the scroll button, the wheel and series cursors.

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/graphics/geometry.h"

namespace {

constexpr int kWheelNotch = 120;
// The share of an axis' range one wheel notch scrolls.
constexpr double kWheelScrollPercent = 3;

bool hasKeys(TShiftState shift, TShiftState keys) {
    return (shift & keys) == keys;
}

} // namespace

// ---- clicked part
// --------------------------------------------------------------------------------

void TCustomChart::CalcClickedPart(TPoint point, bool onlyClickable, TChartClickedPart& part) {
    part = TChartClickedPart{};
    const int x = point.X, y = point.Y;
    TChartLegend& legend = Legend();
    auto legendHit = [&](bool customPositioned) {
        if (!legend.Visible() || legend.CustomPosition() != customPositioned) return false;
        part.PointIndex = legend.ClickedItem(x, y);
        if (part.PointIndex == -1) return false;
        part.Part = hpLegend;
        return true;
    };
    if (legendHit(true)) return;

    for (int i = SeriesCount() - 1; i >= 0; --i) {
        TChartSeries* series = SeriesAt(i);
        if (!series->Active()) continue;
        if (onlyClickable && !series->HasClickEvents() && !OnClickSeries) continue;
        int index = series->ClickedPoint(x, y);
        if (index != -1) {
            part = {hpSeries, index, series, nullptr};
            return;
        }
        TSeriesMarks* marks = series->Marks();
        if (marks && marks->Visible()) {
            index = marks->ClickedMark(x, y);
            if (index != -1) {
                part = {hpSeriesMarks, index, series, nullptr};
                return;
            }
        }
    }

    TChartAxes& axes = AxesList();
    for (int i = 0; i < axes.Count(); ++i) {
        TChartAxis* axis = axes[i];
        if (axis->Clicked(x, y)) {
            part = {hpAxis, -1, nullptr, axis};
            return;
        }
        // The title's own test skips hidden titles and those without a caption.
        if (axis->Title().Clicked(x, y)) {
            part = {hpAxisTitle, -1, nullptr, axis};
            return;
        }
    }

    if (legendHit(false)) return;

    const std::pair<const TChartTitle*, TChartClickedPartStyle> titles[] = {
        {&Title(), hpTitle}, {&SubTitle(), hpSubTitle}, {&Foot(), hpFoot}, {&SubFoot(), hpSubFoot}};
    for (const auto& [title, kind] : titles)
        if (title->Clicked(x, y)) {
            part.Part = kind;
            return;
        }

    if (CountActiveSeries() > 0 && RectContains(PlotRect(), x, y)) part.Part = hpChartRect;
}

// ---- buttons
// -------------------------------------------------------------------------------------

bool TCustomChart::startZoomOrScroll(TMouseButton button, TShiftState shift, int x, int y) {
    if (!ActiveSeriesAllUseAxes()) return false;
    TVexZoom& zoom = *Zoom();
    bool started = false;
    if (zoom.Allow() && button == zoom.MouseButton() && hasKeys(shift, zoom.KeyShift())) {
        const TRect& r = PlotRect();
        if (zoom.Direction() == tzdVertical)
            x = r.Left;
        else if (zoom.Direction() == tzdHorizontal)
            y = r.Top;
        zoom.Activate(x, y);
        if (zoom.Direction() == tzdVertical)
            zoom.X1 = r.Right;
        else if (zoom.Direction() == tzdHorizontal)
            zoom.Y1 = r.Bottom;
        // The next paint draws the rectangle over the chart.
        Invalidate();
        started = true;
    } else if (AllowPanning() != pmNone && button == ScrollMouseButton()) {
        Panning()->Activate(x, y);
        started = true;
    }
    if (started) SetCursor(SavedCursor());
    return started;
}

void TCustomChart::backgroundClick(TMouseButton button, TShiftState shift, int x, int y) {
    bool handled = false;
    if (OnClickBackground) {
        SetCancelMouse(true);
        OnClickBackground(this, button, shift, x, y);
        handled = CancelMouse();
    }
    if (!handled) startZoomOrScroll(button, shift, x, y);
}

void TCustomChart::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomAxisPanel::MouseDown(button, shift, x, y);
    if (CancelMouse() || Zoom()->Active || Panning()->Active) return;
    SetCancelMouse(false);

    TChartClickedPart part;
    CalcClickedPart({x, y}, true, part);
    bool handled = false;
    // A handler leaves the flag set to take the click; clearing it lets the chart go on.
    auto ask = [&](auto&& handler, auto&&... args) {
        SetCancelMouse(true);
        handler(this, args..., button, shift, x, y);
        handled = CancelMouse();
    };
    switch (part.Part) {
    case hpLegend:
        handled = Legend().ToggleCheckBox(part.PointIndex);
        if (OnClickLegend) ask(OnClickLegend);
        break;
    case hpAxis:
        if (OnClickAxis) ask(OnClickAxis, part.AAxis);
        if (!handled) handled = startZoomOrScroll(button, shift, x, y);
        break;
    case hpSeries: {
        TChartSeries* series = part.ASeries;
        SetCancelMouse(false);
        // A copy: the handler may free the series that holds it.
        const TSeriesClick click =
            (shift & ShiftBit(ssDouble)) != 0 ? series->OnDblClick : series->OnClick;
        if (click) click(series, part.PointIndex, button, shift, x, y);
        handled = CancelMouse();
        // The series' own handler may have freed it: the chart's handler must not get it then.
        if (SeriesList().IndexOf(series) < 0) break;
        if (OnClickSeries) ask(OnClickSeries, series, part.PointIndex);
        if (!handled) handled = startZoomOrScroll(button, shift, x, y);
        break;
    }
    case hpTitle:
    case hpSubTitle:
    case hpFoot:
    case hpSubFoot: {
        TChartTitle* title = part.Part == hpTitle      ? &Title()
                             : part.Part == hpSubTitle ? &SubTitle()
                             : part.Part == hpFoot     ? static_cast<TChartTitle*>(&Foot())
                                                       : static_cast<TChartTitle*>(&SubFoot());
        if (OnClickTitle) ask(OnClickTitle, title);
        if (!handled) handled = startZoomOrScroll(button, shift, x, y);
        break;
    }
    case hpChartRect:
        backgroundClick(button, shift, x, y);
        // Already the background click: its handler must not hear the same click twice.
        handled = true;
        break;
    case hpSeriesMarks:
    case hpAxisTitle:
    case hpNone:
        break;
    }
    if (!handled) backgroundClick(button, shift, x, y);
    SetCancelMouse(false);
}

void TCustomChart::MouseMove(TShiftState shift, int x, int y) {
    TCustomAxisPanel::MouseMove(shift, x, y);
    if (CancelMouse()) return;
    TVexZoom& zoom = *Zoom();
    TZoomPanning& panning = *Panning();
    if (zoom.Active) {
        if (zoom.Direction() == tzdVertical)
            x = PlotRect().Right;
        else if (zoom.Direction() == tzdHorizontal)
            y = PlotRect().Bottom;
        if (x != zoom.X1 || y != zoom.Y1) {
            zoom.X1 = x;
            zoom.Y1 = y;
            // Only the rectangle moved: the paint can draw it over the chart as kept.
            InvalidateZoomRectangle();
        }
    } else if (panning.Active) {
        if (!RectContains(PlotRect(), x, y)) {
            panning.Active = false;
            return;
        }
        if (x == panning.X1 && y == panning.Y1) return;
        if (SaveScalesPending()) {
            SaveAxisScales(savedScales_);
            SetSaveScalesPending(false);
        }
        const bool movedX = PanAxes(true, x, panning.X1);
        const bool movedY = PanAxes(false, y, panning.Y1);
        panning.X1 = x;
        panning.Y1 = y;
        if (movedX || movedY) {
            if (OnScroll) OnScroll(this);
            Invalidate();
        }
    } else if (!CheckMouseOverSeries(x, y)) {
        SetCursor(SavedCursor());
    }
}

void TCustomChart::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    SetCancelMouse(false);
    TCustomAxisPanel::MouseUp(button, shift, x, y);
    TVexZoom& zoom = *Zoom();
    if (zoom.Active && button == zoom.MouseButton()) {
        zoom.Active = false;
        DropZoomPicture();
        Canvas()->Pen().SetMode(pmCopy);
        const TVexZoomDirection direction = zoom.Direction();
        if (direction != tzdVertical) zoom.X1 = x;
        if (direction != tzdHorizontal) zoom.Y1 = y;
        const bool wide =
            direction == tzdVertical || std::abs(zoom.X1 - zoom.X0) > zoom.MinimumPixels();
        const bool tall =
            direction == tzdHorizontal || std::abs(zoom.Y1 - zoom.Y0) > zoom.MinimumPixels();
        if (wide && tall) {
            const bool forward = direction == tzdVertical ? zoom.Y0 < zoom.Y1 : zoom.X0 < zoom.X1;
            if (zoom.UpLeftZooms() || forward)
                ZoomToRect();
            else
                UndoZoom();
        }
        Invalidate();
    }
    Panning()->Active = false;
}

void TCustomChart::HandleMouseLeave() {
    TCustomAxisPanel::MouseLeave();
}

// ---- zoom
// ----------------------------------------------------------------------------------------

void TCustomChart::ZoomToRect() {
    TVexZoom& zoom = *Zoom();
    zoom.Normalize();
    auto vertical = [&](TChartAxis* axis, double& lo, double& hi) {
        lo = axis->PixelToValue(zoom.Y1);
        hi = axis->PixelToValue(zoom.Y0);
    };
    auto horizontal = [&](TChartAxis* axis, double& lo, double& hi) {
        lo = axis->PixelToValue(zoom.X0);
        hi = axis->PixelToValue(zoom.X1);
    };
    double l0, l1, r0, r1, t0, t1, b0, b1;
    vertical(LeftAxis(), l0, l1);
    vertical(RightAxis(), r0, r1);
    horizontal(TopAxis(), t0, t1);
    horizontal(BottomAxis(), b0, b1);
    ZoomValues(l0, l1, r0, r1, t0, t1, b0, b1);
}

void TCustomChart::ZoomValues(double leftMin, double leftMax, double rightMin, double rightMax,
                              double topMin, double topMax, double bottomMin, double bottomMax) {
    if (SaveScalesPending()) {
        SaveAxisScales(savedScales_);
        SetSaveScalesPending(false);
    }
    struct Target {
        TChartAxis* axis;
        double lo, hi;
        bool vertical;
    };
    // Inverted axes give their values the other way round.
    Target targets[] = {
        {LeftAxis(), std::min(leftMin, leftMax), std::max(leftMin, leftMax), true},
        {RightAxis(), std::min(rightMin, rightMax), std::max(rightMin, rightMax), true},
        {TopAxis(), std::min(topMin, topMax), std::max(topMin, topMax), false},
        {BottomAxis(), std::min(bottomMin, bottomMax), std::max(bottomMin, bottomMax), false}};
    const TVexZoomDirection direction = Zoom()->Direction();
    auto moves = [&](const Target& t) {
        return t.vertical ? direction != tzdHorizontal : direction != tzdVertical;
    };
    if (Zoom()->Animated()) {
        for (int step = 1; step < Zoom()->AnimatedSteps(); ++step) {
            for (const Target& t : targets) {
                if (!moves(t)) continue;
                const double max = t.axis->Maximum(), min = t.axis->Minimum();
                t.axis->SetAxisRange(min + (t.lo - min) / 3, max - (max - t.hi) / 3);
            }
            Invalidate();
            Repaint();
        }
    }
    for (const Target& t : targets)
        if (moves(t)) t.axis->SetAxisRange(t.lo, t.hi);
    SetZoomed(true);
    if (OnZoom) OnZoom(this);
}

void TCustomChart::UndoZoom() {
    if (!SaveScalesPending()) RestoreAxisScales(savedScales_);
    SetSaveScalesPending(true);
    ResetZoom();
}

void TCustomChart::SaveAxisScales(TAllAxisSavedScales& scales) const {
    scales.clear();
    TChartAxes& axes = AxesList();
    for (int i = 0; i < axes.Count(); ++i) {
        const TChartAxis& axis = *axes[i];
        if (axis.IsDepthAxis()) continue;
        scales.push_back({axis.Automatic(), axis.AutomaticMinimum(), axis.AutomaticMaximum(),
                          axis.Minimum(), axis.Maximum()});
    }
}

void TCustomChart::RestoreAxisScales(TAllAxisSavedScales& scales) {
    TChartAxes& axes = AxesList();
    std::size_t n = 0;
    // An axis added since the save has nothing to restore; one removed leaves its entry unused.
    for (int i = 0; i < axes.Count() && n < scales.size(); ++i) {
        TChartAxis& axis = *axes[i];
        if (axis.IsDepthAxis()) continue;
        const TAxisSavedScales& s = scales[n++];
        axis.SetAutomatic(s.Auto);
        axis.SetAutomaticMinimum(s.AutoMin);
        axis.SetAutomaticMaximum(s.AutoMax);
        // The setters refuse a minimum above the maximum in effect: move the side that keeps
        // the pair ordered first, or a scroll past the old range could not be undone.
        if (s.Min > axis.Maximum()) {
            axis.SetMaximum(s.Max);
            axis.SetMinimum(s.Min);
        } else {
            axis.SetMinimum(s.Min);
            axis.SetMaximum(s.Max);
        }
    }
    scales.clear();
}

// ---- panning and the wheel
// -----------------------------------------------------------------------

bool TCustomChart::PanAxes(bool horizontal, int newPos, int oldPos) {
    if (newPos == oldPos) return false;
    const TPanningMode mode = AllowPanning();
    if (mode != pmBoth && mode != (horizontal ? pmHorizontal : pmVertical)) return false;
    bool moved = false;
    TChartAxes& axes = AxesList();
    for (int i = 0; i < axes.Count(); ++i) {
        TChartAxis& axis = *axes[i];
        if (axis.IsDepthAxis() || axis.Horizontal() != horizontal) continue;
        ScrollAxis(axis, oldPos, newPos);
        moved = true;
    }
    return moved;
}

void TCustomChart::ScrollAxis(TChartAxis& axis, int oldPos, int newPos) {
    const double d = axis.PixelToValue(oldPos) - axis.PixelToValue(newPos);
    double newMin = axis.Minimum() + d;
    double newMax = axis.Maximum() + d;
    bool allow = true;
    if (OnAllowScroll) OnAllowScroll(&axis, newMin, newMax, allow);
    if (allow) axis.SetAxisRange(newMin, newMax);
}

void TCustomChart::WheelScroll(bool down) {
    TChartAxes& axes = AxesList();
    for (int i = 0; i < axes.Count(); ++i) {
        TChartAxis& axis = *axes[i];
        if (axis.Horizontal()) continue;
        double d = (axis.Maximum() - axis.Minimum()) * kWheelScrollPercent * 0.01;
        if (!down) d = -d;
        bool allow = true;
        if (OnAllowScroll) {
            double newMin = axis.Minimum() + d;
            double newMax = axis.Maximum() + d;
            OnAllowScroll(&axis, newMin, newMax, allow);
        }
        if (allow) axis.Scroll(d, false);
    }
}

bool TCustomChart::wheelNotch(bool down, TShiftState shift, TPoint mousePos) {
    (void)shift;
    (void)mousePos;
    const TPanningMode mode = AllowPanning();
    if (mode != pmVertical && mode != pmBoth) return false;
    WheelScroll(down);
    return true;
}

bool TCustomChart::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    return wheelNotch(true, shift, mousePos);
}

bool TCustomChart::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    return wheelNotch(false, shift, mousePos);
}

bool TCustomChart::MouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
    // The control's OnMouseWheel comes first and may take the turn.
    if (TCustomAxisPanel::MouseWheel(shift, wheelDelta, x, y)) {
        wheelRest_ = 0;
        return true;
    }
    // Fine-grained wheels deliver parts of a notch: a notch scrolls once they add up.
    if ((wheelRest_ < 0) != (wheelDelta < 0)) wheelRest_ = 0;
    wheelRest_ += wheelDelta;
    const TPoint pos = ScreenToClient({x, y});
    bool handled = false;
    while (wheelRest_ <= -kWheelNotch || wheelRest_ >= kWheelNotch) {
        const bool down = wheelRest_ < 0;
        wheelRest_ += down ? kWheelNotch : -kWheelNotch;
        handled = (down ? DoMouseWheelDown(shift, pos) : DoMouseWheelUp(shift, pos)) || handled;
    }
    return handled;
}

// ---- series under the mouse
// ----------------------------------------------------------------------

bool TCustomChart::CheckMouseOverSeries(int x, int y) {
    bool any = false;
    for (int i = SeriesCount() - 1; i >= 0; --i) {
        // An enter or leave handler may have freed series on the way down.
        if (i >= SeriesCount()) continue;
        TChartSeries* series = SeriesAt(i);
        if (series->Active() && MouseOverSeries(*series, x, y)) any = true;
    }
    return any;
}

bool TCustomChart::MouseOverSeries(TChartSeries& series, int x, int y) {
    const bool hasCursor = series.Cursor() != crDefault;
    if (!hasCursor && !series.OnMouseEnter && !series.OnMouseLeave) return false;
    if (series.ClickedPoint(x, y) == -1) {
        if (series.MouseOver()) {
            series.SetMouseOver(false);
            // Copies: a handler may free the series that holds it.
            if (const TNotifyEvent leave = series.OnMouseLeave) leave(&series);
        }
        return false;
    }
    if (hasCursor) SetCursor(series.Cursor());
    if (series.MouseOver()) return true;
    series.SetMouseOver(true);
    if (const TNotifyEvent enter = series.OnMouseEnter) enter(&series);
    return true;
}
