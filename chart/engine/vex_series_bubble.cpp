#include "chart/engine/vex_series_bubble.h"

#include <algorithm>
#include <cmath>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_messages.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_hit_tests.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pointer.h"
#include "chart/engine/vex_series_sources.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/properties.h"

namespace {

// A radius of a huge value is as large as a drawing can take, not an overflow of every
// coordinate computed from it.
int pixelLength(const TChartAxis* axis, double radius) {
    if (!axis || axis->IsRangeZero()) return 0;
    return std::clamp(axis->ValueToPixelLength(radius), 0, MaxPixelPos);
}

// The pointer's own sizes are published settings: a bubble borrows them for one point and
// gives them back, so drawing a chart never changes what it stores.
class BorrowedSizes {
public:
    explicit BorrowedSizes(TSeriesPointer& pointer)
        : pointer_(pointer), h_(pointer.HorizSize()), v_(pointer.VertSize()) {}
    ~BorrowedSizes() {
        pointer_.SetSizeDirect(h_);
        pointer_.SetVertSizeDirect(v_);
    }
    BorrowedSizes(const BorrowedSizes&) = delete;
    BorrowedSizes& operator=(const BorrowedSizes&) = delete;

private:
    TSeriesPointer& pointer_;
    int h_;
    int v_;
};

} // namespace

TBubbleSeries::TBubbleSeries(TComponent* owner) : TPointSeries(owner) {
    radiusValues_ = std::make_unique<TChartValueList>(this, ChartMessages()[msgRadius]);
    Pointer().KeepMarginsByDefault();
    Pointer().SetStyle(psCircle);
    if (TSeriesMarks* marks = Marks()) {
        marks->Pen()->HideByDefault();
        marks->SetTransparent(true);
        marks->SetDefaultTransparent(true);
    }
    SetColorEachPoint(true);
    SetKeepEdgePoint(false);
}

TBubbleSeries::~TBubbleSeries() {
    ValueLists().Remove(*radiusValues_);
}

void TBubbleSeries::Assign(const TPersistent* source) {
    if (const auto* s = dynamic_cast<const TBubbleSeries*>(source); s && s != this)
        squared_ = s->squared_;
    TPointSeries::Assign(source);
}

int TBubbleSeries::AddBubblePoint(double x, double y, double radius, const std::string& label,
                                  TColor color) {
    radiusValues_->SetPendingValue(radius);
    return AddXY(x, y, label, color);
}

bool TBubbleSeries::AcceptsSource(TComponent* source) const {
    return dynamic_cast<TBubbleSeries*>(source) && TPointSeries::AcceptsSource(source);
}

// ---- sizes --------------------------------------------------------------------------------------

void TBubbleSeries::SizePointerFor(int valueIndex) const {
    if (valueIndex < 0 || valueIndex >= radiusValues_->Count()) return;
    const double radius = radiusValues_->ValueAt(valueIndex);
    const int v = pixelLength(GetVertAxis(), radius);
    const int h = squared_ ? v : pixelLength(GetHorizAxis(), radius);
    Pointer().SetSizeDirect(h);
    Pointer().SetVertSizeDirect(v);
}

bool TBubbleSeries::IsPointInChartRect(int index) const {
    const BorrowedSizes borrowed(Pointer());
    SizePointerFor(index);
    return TPointSeries::IsPointInChartRect(index);
}

// ---- value range --------------------------------------------------------------------------------

double TBubbleSeries::LargestYValue() {
    double result = TPointSeries::LargestYValue();
    for (int i = 0; i < Count(); ++i) {
        const double v = YValueAt(i) + radiusValues_->ValueAt(i);
        // An infinite or undefined bubble would take the whole axis with it.
        if (std::isfinite(v) && v > result) result = v;
    }
    return result;
}

double TBubbleSeries::SmallestYValue() {
    double result = TPointSeries::SmallestYValue();
    for (int i = 0; i < Count(); ++i) {
        const double v = YValueAt(i) - radiusValues_->ValueAt(i);
        if (std::isfinite(v) && v < result) result = v;
    }
    return result;
}

double TBubbleSeries::LargestZValue() {
    if (!Pointer().Draw3D()) return TPointSeries::LargestZValue();
    return ValueListExtreme(*radiusValues_, true, [](int, double r) { return std::isfinite(r); });
}

double TBubbleSeries::SmallestZValue() {
    if (!Pointer().Draw3D()) return TPointSeries::SmallestZValue();
    return -LargestZValue();
}

// ---- drawing and clicks -------------------------------------------------------------------------

void TBubbleSeries::DrawValue(int valueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    const TColor color = ValueColor(valueIndex);
    if (color == clNone) return;
    const BorrowedSizes borrowed(Pointer());
    SizePointerFor(valueIndex);
    DrawValuePointer(CalcXPos(valueIndex), CalcYPos(valueIndex), valueIndex, color);
}

void TBubbleSeries::DrawLegendShape(int index, const TRect& rect) {
    const int size = std::min(rect.Right - rect.Left, rect.Bottom - rect.Top);
    const BorrowedSizes borrowed(Pointer());
    Pointer().SetSizeDirect(size);
    Pointer().SetVertSizeDirect(size);
    TPointSeries::DrawLegendShape(index, rect);
}

bool TBubbleSeries::PointerHit(int valueIndex, int px, int py, int x, int y) {
    const BorrowedSizes borrowed(Pointer());
    SizePointerFor(valueIndex);
    const int h = Pointer().HorizSize(), v = Pointer().VertSize();
    const TRect r{px - h, py - v, px + h, py + v};
    const int cx = px, cy = py;
    const TPoint p{x, y};
    switch (GetPointerStyle(valueIndex)) {
    case psCircle:
    case psHexagon:
        return PointInEllipse(p, r);
    case psTriangle:
        return PointInTriangle(p, r.Left, r.Right, r.Top, r.Bottom);
    case psDownTriangle:
        return PointInTriangle(p, r.Left, r.Right, r.Bottom, r.Top);
    case psDiamond: {
        const TPoint poly[4] = {{cx, r.Top}, {r.Right, cy}, {cx, r.Bottom}, {r.Left, cy}};
        return PointInPolygon(p, poly, 3);
    }
    case psLeftTriangle:
        return PointInHorizTriangle(p, r.Top, r.Bottom, r.Left, r.Right);
    case psRightTriangle:
        return PointInHorizTriangle(p, r.Top, r.Bottom, r.Right, r.Left);
    case psNothing:
        return false;
    default:
        return std::abs(px - x) < h && std::abs(py - y) < v;
    }
}

// ---- sample values and gallery ------------------------------------------------------------------

void TBubbleSeries::AddRandomPoints(int count, bool onlyMandatory) {
    (void)onlyMandatory;
    const TSampleRange range = SampleRange(count);
    const double span = range.span;
    for (int i = 0; i < count; ++i) {
        const double x = range.x0 + i * range.step;
        const double y = RandomInt(RoundToInt(span));
        const double radius = RoundToInt(span / (RandomInt(15) + 10)) + span / 15;
        AddBubblePoint(x, y, radius);
    }
}

void TBubbleSeries::PrepareForGallery(bool enabled) {
    TPointSeries::PrepareForGallery(enabled);
    Pointer().Gradient()->SetVisible(true);
}

// ---- published table and module -----------------------------------------------------------------

void TBubbleSeries::RegisterProperties(TClassBuilder<TBubbleSeries>& b) {
    using C = TBubbleSeries;
    b.Add(
        "RadiusValues", TypeInfoOfClass(TChartValueList::StaticClass()),
        [](C& c) { return &c.RadiusValues(); },
        [](C& c, TChartValueList* value) { c.SetRadiusValues(value); });
    b.Add("Squared", &C::Squared, &C::SetSquared).Default(true);
    b.Publish("ColorEachPoint").Default(true);
}

void InitializeBubbleSeriesModule() {
    RegisterClasses<TBubbleSeries>();
    const TChartMessages& m = ChartMessages();
    AddSeriesType(TBubbleSeries::StaticClass(), m[msgBubble], m[msgStandard], 1);
}

void FinalizeBubbleSeriesModule() {
    UnRegisterClass(TBubbleSeries::StaticClass());
}
