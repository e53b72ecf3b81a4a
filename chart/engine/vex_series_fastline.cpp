#include "chart/engine/vex_series_fastline.h"

#include <algorithm>
#include <cmath>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_messages.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_hit_tests.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/core/properties.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/control.h"

TFastLineSeries::TFastLineSeries(TComponent* owner) : TCustomLineSeries(owner) {
    setSinglePointAllowed(false);
    setDrawBetweenPoints(true);
    SetTreatNulls(tnIgnore);
}

void TFastLineSeries::Assign(const TPersistent* source) {
    if (const auto* s = dynamic_cast<const TFastLineSeries*>(source); s && s != this) {
        autoRepaint_ = s->autoRepaint_;
        drawAllPoints_ = s->drawAllPoints_;
        ignoreNulls_ = s->ignoreNulls_;
        invertedStairs_ = s->invertedStairs_;
        stairs_ = s->stairs_;
    }
    TCustomLineSeries::Assign(source);
}

void TFastLineSeries::SetSeriesColor(TColor value) {
    TCustomLineSeries::SetSeriesColor(value);
    LinePen().SetColor(SeriesColor());
}

void TFastLineSeries::SetPen(const TChartPen* value) {
    TCustomLineSeries::SetPen(value);
    SetSeriesColor(LinePen().Color());
}

void TFastLineSeries::HorizMargins(int& left, int& right) const {
    TCustomLineSeries::HorizMargins(left, right);
    const int w = LinePen().Width();
    left += w - (w - 2) / 2;
    right += w - (w - 2) / 2;
}

void TFastLineSeries::VertMargins(int& top, int& bottom) const {
    TCustomLineSeries::VertMargins(top, bottom);
    const int w = LinePen().Width();
    top += w - (w - 2) / 2;
    bottom += w - (w - 2) / 2;
}

// ---- drawing ------------------------------------------------------------------------------------

bool TFastLineSeries::pointPixel(int index, int& x, int& y) const {
    const double xv = XValues().ValueAt(index), yv = YValues().ValueAt(index);
    // The axes would clamp a value that is not finite to some pixel and draw it there.
    if (!std::isfinite(xv) || !std::isfinite(yv)) return false;
    x = HorizPixelOfValue(xv);
    y = VertPixelOfValue(yv);
    return true;
}

void TFastLineSeries::selectPen() {
    TCanvas3D& canvas = *ParentChart()->Canvas();
    canvas.SelectPen(LinePen(), SeriesColor());
    canvas.Brush().SetStyle(bsClear);
    canvas.SetBackgroundMode(kBackTransparent);
    is3D_ = ParentChart()->View3D();
}

void TFastLineSeries::startAt(int x, int y) {
    TCanvas3D& canvas = *ParentChart()->Canvas();
    if (is3D_)
        canvas.MoveToAtDepth(x, y, MiddleZ());
    else
        canvas.MoveTo(x, y);
}

void TFastLineSeries::lineTo(int x, int y) {
    TCanvas3D& canvas = *ParentChart()->Canvas();
    if (is3D_)
        canvas.LineToAtDepth(x, y, MiddleZ());
    else
        canvas.LineTo(x, y);
}

void TFastLineSeries::DrawAllValues() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    // The range may be older than the points.
    const int first = FirstValueIndex(), last = std::min(LastValueIndex(), Count() - 1);
    const TChartAxis* horiz = GetHorizAxis();
    const TChartAxis* vert = GetVertAxis();
    if (first < 0 || last < first || !horiz || !vert) return;
    selectPen();
    restart_ = !pointPixel(first > 0 ? first - 1 : first, prevX_, prevY_);
    if (!restart_) startAt(prevX_, prevY_);
    // Straight from the value lists to the axes: per point, that is most of the work.
    const double* xs = XValues().Values().data();
    const double* ys = YValues().Values().data();
    for (int i = first > 0 ? first : first + 1; i <= last; ++i) {
        const double xv = xs[i], yv = ys[i];
        if (!std::isfinite(xv) || !std::isfinite(yv))
            restart_ = true;
        else
            drawPointAt(i, horiz->ValueToPixel(xv), vert->ValueToPixel(yv));
    }
}

void TFastLineSeries::DrawValue(int valueIndex) {
    int x = 0, y = 0;
    if (pointPixel(valueIndex, x, y))
        drawPointAt(valueIndex, x, y);
    else
        restart_ = true;
}

inline void TFastLineSeries::drawPointAt(int valueIndex, int x, int y) {
    if (restart_) {
        restart_ = false;
        startAt(x, y);
        prevX_ = x;
        prevY_ = y;
        return;
    }
    if (x == prevX_ && (!drawAllPoints_ || y == prevY_)) return;

    bool draw = true;
    if (!ignoreNulls_) {
        const TTreatNullsStyle nulls = TreatNulls();
        if (IsNull(valueIndex)) {
            if (nulls == tnSkip) {
                x = prevX_;
                y = prevY_;
                draw = false;
            } else {
                draw = nulls == tnIgnore;
            }
        } else if (nulls == tnDontPaint && valueIndex > 0 && IsNull(valueIndex - 1)) {
            draw = false;
        }
    }

    if (draw) {
        if (stairs_) {
            if (invertedStairs_)
                lineTo(prevX_, y);
            else
                lineTo(x, prevY_);
        }
        lineTo(x, y);
    } else {
        startAt(x, y);
    }
    prevX_ = x;
    prevY_ = y;
}

void TFastLineSeries::AfterAdd(int valueIndex) {
    if (autoRepaint_) {
        TCustomLineSeries::AfterAdd(valueIndex);
        return;
    }
    if (OnAfterAdd) OnAfterAdd(this, valueIndex);
    NotifyLinkedSeries(lcAdd, valueIndex);
    if (Active()) drawAddedSegment(valueIndex);
}

void TFastLineSeries::drawAddedSegment(int valueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    TCanvas3D& canvas = *chart->Canvas();
    // Between paints the chart canvas rests on a measuring canvas: a buffered chart takes the
    // segment into its off-screen picture, and its window shows that picture again as it is.
    auto* own = dynamic_cast<TVexCanvas3D*>(&canvas);
    TBitmap* picture = own && own->IsBuffered() ? own->BufferBitmap() : nullptr;
    TCanvas* previous = canvas.ReferenceCanvas();
    if (!previous && !picture) return;
    struct Reattach {
        TCanvas3D& canvas;
        TCanvas* target;
        ~Reattach() {
            if (target) canvas.AttachCanvas(*target);
        }
    } reattach{canvas, picture ? previous : nullptr};
    if (picture) canvas.AttachCanvas(picture->Canvas());

    selectPen();
    restart_ = !pointPixel(valueIndex > 0 ? valueIndex - 1 : 0, prevX_, prevY_);
    if (!restart_) startAt(prevX_, prevY_);
    DrawValue(valueIndex);
    canvas.FlushLines();
    if (picture) static_cast<TControl&>(*chart).Invalidate();
}

// ---- clicks -------------------------------------------------------------------------------------

int TFastLineSeries::ClickedPoint(int x, int y) {
    const int first = FirstValueIndex(), last = LastValueIndex();
    if (first < 0 || last < 0) return -1;
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->View3D() && chart->Canvas())
        chart->Canvas()->UnprojectPoint(x, y, MiddleZ());
    const TPoint click{x, y};
    TPoint prev{};
    bool hasPrev = false;
    for (int i = first; i <= last && i < Count(); ++i) {
        TPoint p;
        if (!pointPixel(i, p.X, p.Y)) {
            hasPrev = false;
            continue;
        }
        if (p == click) return i;
        if (hasPrev) {
            bool onLine = false;
            if (stairs_) {
                const TPoint corner = invertedStairs_ ? TPoint{prev.X, p.Y} : TPoint{p.X, prev.Y};
                onLine = PointInLine(click, prev, corner) || PointInLine(click, corner, p);
            } else {
                onLine = PointInLine(click, prev, p);
            }
            if (onLine) return i - 1;
        }
        prev = p;
        hasPrev = true;
    }
    return -1;
}

// ---- legend -------------------------------------------------------------------------------------

void TFastLineSeries::PrepareLegendCanvas(int index, TColor& backColor, TBrushStyle& brushStyle) {
    (void)index;
    (void)backColor;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    TCanvas3D& canvas = *chart->Canvas();
    canvas.SelectPen(LinePen(), SeriesColor());
    brushStyle = bsClear;
    canvas.SetBackgroundMode(kBackTransparent);
}

void TFastLineSeries::DrawLegendShape(int index, const TRect& rect) {
    (void)index;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    const int middle = (rect.Top + rect.Bottom) / 2;
    chart->Canvas()->Line(rect.Left, middle, rect.Right, middle);
}

// ---- gallery ------------------------------------------------------------------------------------

void TFastLineSeries::FillSubGallery(const std::function<void(const std::string&)>& addItem) const {
    for (TChartMessage id : {msgNormal, msgMarks, msgDotted, msgStairs})
        addItem(ChartMessages()[id]);
}

void TFastLineSeries::ApplySubGalleryStyle(int index) {
    switch (index) {
    case 1:
        if (Marks()) Marks()->SetVisible(true);
        break;
    case 2:
        LinePen().SetSmallDots(true);
        break;
    case 3:
        SetStairs(true);
        break;
    default:
        break;
    }
}

// ---- published properties -----------------------------------------------------------------------

void TFastLineSeries::RegisterProperties(TClassBuilder<TFastLineSeries>& b) {
    using C = TFastLineSeries;
    b.Add("AutoRepaint", &C::AutoRepaint, &C::SetAutoRepaint).Default(true);
    b.Add("DrawAllPoints", &C::DrawAllPoints, &C::SetDrawAllPoints).Default(true);
    b.Add("IgnoreNulls", &C::IgnoreNulls, &C::SetIgnoreNulls).Default(true);
    b.Add("InvertedStairs", &C::InvertedStairs, &C::SetInvertedStairs).Default(false);
    b.Add(
        "LinePen", TypeInfoOfClass(TChartPen::StaticClass()), [](C& c) { return &c.LinePen(); },
        [](C& c, TChartPen* value) { c.SetLinePen(value); });
    b.Add("Stairs", &C::Stairs, &C::SetStairs).Default(false);
    b.Add("TreatNulls", TypeInfoTreatNullsStyle(), &C::TreatNulls, &C::SetTreatNulls)
        .Default(tnIgnore);
}

// ---- module -------------------------------------------------------------------------------------

void InitializeFastLineSeriesModule() {
    RegisterClass(TFastLineSeries::StaticClass());
}

void FinalizeFastLineSeriesModule() {
    UnRegisterClass(TFastLineSeries::StaticClass());
}
