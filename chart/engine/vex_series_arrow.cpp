#include "chart/engine/vex_series_arrow.h"

#include <algorithm>
#include <cmath>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_messages.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_hit_tests.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_sources.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"

namespace {

// The extreme of base and the list's finite values: a value that is no number would stretch
// the axis past any pixel.
double widened(double base, const TChartValueList& list, bool largest) {
    for (double v : list.Values())
        if (std::isfinite(v) && (largest ? !(v <= base) : !(v >= base))) base = v;
    return base;
}

// A random whole number below limit rounded; 0 for a limit below 1 or one that is no number.
int randomBelow(double limit) {
    if (!(limit >= 1)) return 0;
    return RandomInt(static_cast<int>(Round(std::min(limit, 2147483647.0))));
}

} // namespace

TArrowSeries::TArrowSeries(TComponent* owner) : TPointSeries(owner) {
    SetLimitToVisible(false);
    XValues().InitDateTime(true);
    endXValues_ = std::make_unique<TChartValueList>(this, ChartMessages()[msgEndX]);
    endXValues_->InitDateTime(true);
    endYValues_ = std::make_unique<TChartValueList>(this, ChartMessages()[msgEndY]);
    Pointer().KeepMarginsByDefault();
    if (TSeriesMarks* marks = Marks()) {
        marks->Pen()->HideByDefault();
        marks->TransparentByDefault();
    }
    arrowPercent_ = 50;
}

TArrowSeries::~TArrowSeries() = default;

void TArrowSeries::RegisterProperties(TClassBuilder<TArrowSeries>& b) {
    using A = TArrowSeries;
    const TTypeInfo& list = TypeInfoOfClass(TChartValueList::StaticClass());
    b.Add("ArrowWidth", &A::ArrowWidth, &A::SetArrowWidth);
    b.Add("ArrowHeight", &A::ArrowHeight, &A::SetArrowHeight);
    b.Add("ArrowPercent", &A::ArrowPercent, &A::SetArrowPercent).Default(50);
    b.Add(
        "StartXValues", list, [](A& a) { return &a.StartXValues(); },
        [](A& a, TChartValueList* value) { a.SetStartXValues(value); });
    b.Add(
        "StartYValues", list, [](A& a) { return &a.StartYValues(); },
        [](A& a, TChartValueList* value) { a.SetStartYValues(value); });
    b.Add(
        "EndXValues", list, [](A& a) { return &a.EndXValues(); },
        [](A& a, TChartValueList* value) { a.SetEndXValues(value); });
    b.Add(
        "EndYValues", list, [](A& a) { return &a.EndYValues(); },
        [](A& a, TChartValueList* value) { a.SetEndYValues(value); });
}

// ---- values -------------------------------------------------------------------------------------

int TArrowSeries::AddArrowPoint(double x0, double y0, double x1, double y1,
                                const std::string& label, TColor color) {
    endXValues_->SetPendingValue(x1);
    endYValues_->SetPendingValue(y1);
    return AddXY(x0, y0, label, color);
}

void TArrowSeries::ArrowPoints(int index, TPoint& start, TPoint& end) const {
    start = {CalcXPos(index), CalcYPos(index)};
    end = {HorizPixelOfValue(endXValues_->ValueAt(index)),
           VertPixelOfValue(endYValues_->ValueAt(index))};
}

bool TArrowSeries::AcceptsSource(TComponent* source) const {
    return dynamic_cast<TArrowSeries*>(source) != nullptr && TPointSeries::AcceptsSource(source);
}

double TArrowSeries::LargestXValue() {
    return widened(TPointSeries::LargestXValue(), *endXValues_, true);
}

double TArrowSeries::SmallestXValue() {
    return widened(TPointSeries::SmallestXValue(), *endXValues_, false);
}

double TArrowSeries::LargestYValue() {
    return widened(TPointSeries::LargestYValue(), *endYValues_, true);
}

double TArrowSeries::SmallestYValue() {
    return widened(TPointSeries::SmallestYValue(), *endYValues_, false);
}

// ---- clicks and drawing -------------------------------------------------------------------------

int TArrowSeries::ClickedPoint(int x, int y) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return -1;
    if (chart->View3D() && chart->Canvas()) chart->Canvas()->UnprojectPoint(x, y, MiddleZ());
    const TPoint click{x, y};
    const int tolerance = Pen().Width();
    for (int i = 0; i < Count(); ++i) {
        if (IsNull(i)) continue;
        TPoint start, end;
        ArrowPoints(i, start, end);
        if (PointInLine(click, start, end, tolerance)) return i;
    }
    return -1;
}

void TArrowSeries::DrawAllValues() {
    TChartSeries::DrawAllValues();
}

void TArrowSeries::DrawValue(int valueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    const TColor color = ValueColor(valueIndex);
    if (color == clNone) return;
    TCanvas3D& canvas = *chart->Canvas();
    const bool is3D = chart->View3D();
    if (is3D)
        Pointer().PrepareCanvas(canvas, color);
    else
        canvas.SelectPen(*Pointer().Pen(), color);
    TPoint start, end;
    ArrowPoints(valueIndex, start, end);
    canvas.Arrow(is3D, start, end, ArrowWidth(), ArrowHeight(), MiddleZ(), arrowPercent_);
}

// ---- samples and gallery ------------------------------------------------------------------------

void TArrowSeries::AddRandomPoints(int count, bool onlyMandatory) {
    (void)onlyMandatory;
    const TSampleRange range = SampleRange(count);
    const double across = count * range.step;
    for (int i = 0; i < count; ++i) {
        const double x0 = range.x0 + randomBelow(across);
        const double y0 = range.minimum + randomBelow(range.span);
        const double x1 = x0 + randomBelow(across);
        const double y1 = y0 + randomBelow(range.span);
        AddArrowPoint(x0, y0, x1, y1);
    }
}

void TArrowSeries::PrepareForGallery(bool enabled) {
    TPointSeries::PrepareForGallery(enabled);
    FillSampleValues(3);
    SetArrowWidth(12);
    SetArrowHeight(12);
    if (!enabled) SetSeriesColor(clSilver);
}

// ---- module -------------------------------------------------------------------------------------

void InitializeArrowSeriesModule() {
    RegisterClass(TArrowSeries::StaticClass());
    const TChartMessages& m = ChartMessages();
    AddSeriesType(TArrowSeries::StaticClass(), m[msgArrow], m[msgExtended], 2);
}

void FinalizeArrowSeriesModule() {
    UnRegisterClass(TArrowSeries::StaticClass());
}
