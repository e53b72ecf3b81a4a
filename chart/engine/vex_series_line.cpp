#include "chart/engine/vex_series_line.h"

#include <algorithm>
#include <cmath>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_messages.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_hit_tests.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/core/properties.h"

namespace {

const TTypeInfo& brushStyleType() {
    static const TTypeInfo& type = GetPropInfo(TBrush::StaticClass(), "Style")->PropType();
    return type;
}

} // namespace

const TTypeInfo& TypeInfoTreatNullsStyle() {
    static const TTypeInfo& type =
        DefineEnumType("TTreatNullsStyle", {"tnDontPaint", "tnSkip", "tnIgnore"});
    return type;
}

const TTypeInfo& TypeInfoCustomSeriesStack() {
    static const TTypeInfo& type =
        DefineEnumType("TCustomSeriesStack", {"cssNone", "cssOverlap", "cssStack", "cssStack100"});
    return type;
}

const TTypeInfo& TypeInfoMultiArea() {
    static const TTypeInfo& type =
        DefineEnumType("TMultiArea", {"maNone", "maStacked", "maStacked100"});
    return type;
}

// ---- TCustomLineSeries --------------------------------------------------------------------------

TCustomLineSeries::TCustomLineSeries(TComponent* owner) : TChartSeries(owner) {}

void TCustomLineSeries::Assign(const TPersistent* source) {
    if (const auto* line = dynamic_cast<const TCustomLineSeries*>(source); line && line != this)
        treatNulls_ = line->treatNulls_;
    TChartSeries::Assign(source);
}

void TCustomLineSeries::SetTreatNulls(TTreatNullsStyle value) {
    if (treatNulls_ == value) return;
    treatNulls_ = value;
    Repaint();
}

// ---- TCustomSeries: construction and copying ----------------------------------------------------

TCustomSeries::TCustomSeries(TComponent* owner) : TCustomLineSeries(owner) {
    const TNotifyEvent changed = [this](TObject* sender) { PenBrushChanged(sender); };
    pointer_ = std::make_unique<TSeriesPointer>(this);
    areaLinesPen_ = std::make_unique<TChartPen>(changed, this);
    outLine_ = std::make_unique<TChartHiddenPen>(changed, this);
    shadow_ = std::make_unique<TVexShadow>(changed, this);
    areaBrush_ = std::make_unique<TChartBrush>(changed, this);
    gradient_ = std::make_unique<TVexGradient>(changed, this);
}

TCustomSeries::~TCustomSeries() = default;

void TCustomSeries::Assign(const TPersistent* source) {
    if (const auto* s = dynamic_cast<const TCustomSeries*>(source); s && s != this) {
        clickableLine_ = s->clickableLine_;
        areaBrush_->Assign(s->areaBrush_.get());
        areaColor_ = s->areaColor_;
        areaLinesPen_->Assign(s->areaLinesPen_.get());
        colorEachLine_ = s->colorEachLine_;
        dark3D_ = s->dark3D_;
        drawArea_ = s->drawArea_;
        drawLine_ = s->drawLine_;
        invertedStairs_ = s->invertedStairs_;
        lineHeight_ = s->lineHeight_;
        pointer_->Assign(s->pointer_.get());
        stacked_ = s->stacked_;
        stairs_ = s->stairs_;
        outLine_->Assign(s->outLine_.get());
        shadow_->Assign(s->shadow_.get());
        SetTransparency(s->GetTransparency());
        GetGradient().Assign(&s->GetGradient());
    }
    TCustomLineSeries::Assign(source);
}

void TCustomSeries::SetParentChart(TCustomAxisPanel* value) {
    TCustomLineSeries::SetParentChart(value);
    pointer_->SetParentPanel(value);
}

void TCustomSeries::DetachedFromChart() {
    TCustomLineSeries::DetachedFromChart();
    pointer_->SetParentPanel(nullptr);
}

void TCustomSeries::SetAreaColor(TColor value) {
    if (areaColor_ == value) return;
    areaColor_ = value;
    Repaint();
}

void TCustomSeries::SetTransparency(TVexTransparency value) {
    StoreInteger(transparency_, value);
}

void TCustomSeries::SetStacked(TCustomSeriesStack value) {
    stacked_ = value;
    if (TCustomAxisPanel* chart = ParentChart()) {
        for (TChartSeries* series : chart->SeriesList().Items())
            if (series != this && series->ClassType().InheritsFrom(ClassType()))
                static_cast<TCustomSeries*>(series)->stacked_ = value;
    }
    Repaint();
}

TMultiArea TCustomSeries::MultiArea() const {
    return stacked_ == cssStack ? maStacked : stacked_ == cssStack100 ? maStacked100 : maNone;
}

void TCustomSeries::SetMultiArea(TMultiArea value) {
    if (value == MultiArea()) return;
    SetStacked(value == maStacked ? cssStack : value == maStacked100 ? cssStack100 : cssNone);
}

bool TCustomSeries::HasClickEvents() const {
    return TCustomLineSeries::HasClickEvents() || (pointer_->Visible() && OnClickPointer);
}

TSeriesPointerStyle TCustomSeries::GetPointerStyle(int valueIndex) {
    return OnGetPointerStyle ? OnGetPointerStyle(this, valueIndex) : pointer_->Style();
}

TColor TCustomSeries::ValueColor(int index) const {
    // The shadow and outline passes draw the series in their own colour; points that have
    // colours of their own keep them.
    if (colorOverride_ != clDefault && !ColorEachPoint() && StoredPointColor(index) == clDefault)
        return colorOverride_;
    return TCustomLineSeries::ValueColor(index);
}

// ---- stacking and positions --------------------------------------------------------------------

bool TCustomSeries::StacksWith(const TChartSeries& series) const {
    // Of one kind and along the same axis: a horizontal line does not stack on a vertical one.
    return dynamic_cast<const TCustomSeries*>(&series) && IsSameSeriesClass(series) &&
           series.YMandatory() == YMandatory();
}

double TCustomSeries::StackSum(int index, bool includeAll) const {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return 0;
    const bool positive = MarkValue(index) >= 0;
    double sum = 0;
    for (TChartSeries* series : chart->SeriesList().Items()) {
        if (!includeAll && series == this) break;
        if (!series->Active() || series->Count() <= index) continue;
        if (series != this && !StacksWith(*series)) continue;
        const double v = series->MarkValue(index);
        if (positive ? v > 0 : v < 0) sum += v;
    }
    return sum;
}

int TCustomSeries::StackedPos(int index, double value) const {
    TChartAxis* axis = valueAxis();
    if (!axis) return 0;
    const double below = StackSum(index, false);
    if (stacked_ == cssStack100) {
        const double total = StackSum(index, true);
        if (total == 0) return axis->PixelEnd();
        return axis->ValueToPixel((below + value) * 100 / total);
    }
    return std::min(axis->ValueToPixel(below + value), axis->PixelEnd());
}

int TCustomSeries::CalcXPos(int index) const {
    if (!YMandatory() && (stacked_ == cssStack || stacked_ == cssStack100))
        return StackedPos(index, XValueAt(index));
    return TCustomLineSeries::CalcXPos(index);
}

int TCustomSeries::CalcYPos(int index) const {
    if (YMandatory() && (stacked_ == cssStack || stacked_ == cssStack100))
        return StackedPos(index, YValueAt(index));
    return TCustomLineSeries::CalcYPos(index);
}

int TCustomSeries::OriginPos(int valueIndex) const {
    if (stacked_ == cssStack || stacked_ == cssStack100) return StackedPos(valueIndex, 0);
    TChartAxis* axis = valueAxis();
    if (!axis) return 0;
    if (useYOrigin_) return axis->ValueToPixel(yOrigin_);
    if (YMandatory()) return axis->Inverted() ? axis->PixelStart() : axis->PixelEnd();
    return axis->Inverted() ? axis->PixelEnd() : axis->PixelStart();
}

// ---- extremes -----------------------------------------------------------------------------------

double TCustomSeries::MandatoryExtreme(bool isMin) const {
    const bool withNulls = TreatNulls() == tnIgnore;
    return ValueListExtreme(MandatoryValueList(), !isMin,
                            [&](int i, double) { return withNulls || !IsNull(i); });
}

double TCustomSeries::valueAxisExtreme(bool largest) {
    double result = 0;
    if (stacked_ == cssStack100) {
        result = largest ? 100 : 0;
    } else {
        result = MandatoryExtreme(!largest);
        if (stacked_ == cssStack) {
            for (int i = 0; i < Count(); ++i) {
                const double v = StackSum(i, false) + MandatoryValueAt(i);
                result = largest ? std::max(result, v) : std::min(result, v);
            }
        }
    }
    if (useYOrigin_) result = largest ? std::max(result, yOrigin_) : std::min(result, yOrigin_);
    return result;
}

double TCustomSeries::LargestXValue() {
    return YMandatory() ? TCustomLineSeries::LargestXValue() : valueAxisExtreme(true);
}

double TCustomSeries::LargestYValue() {
    return YMandatory() ? valueAxisExtreme(true) : TCustomLineSeries::LargestYValue();
}

double TCustomSeries::SmallestXValue() {
    return YMandatory() ? TCustomLineSeries::SmallestXValue() : valueAxisExtreme(false);
}

double TCustomSeries::SmallestYValue() {
    return YMandatory() ? valueAxisExtreme(false) : TCustomLineSeries::SmallestYValue();
}

// ---- margins and marks --------------------------------------------------------------------------

int TCustomSeries::calloutLength() const {
    TSeriesMarks* marks = Marks();
    IMarksCallout* callout = marks ? marks->Callout() : nullptr;
    return callout ? callout->Length() : 0;
}

int TCustomSeries::calloutDistance() const {
    TSeriesMarks* marks = Marks();
    const auto* callout = dynamic_cast<const TCallout*>(marks ? marks->Callout() : nullptr);
    return callout ? callout->Distance() : 0;
}

int TCustomSeries::MarksSpace() {
    return calloutLength() + calloutDistance();
}

void TCustomSeries::HorizMargins(int& left, int& right) const {
    TCustomLineSeries::HorizMargins(left, right);
    pointer_->HorizMargins(left, right);
    if (drawLine_) {
        if (stairs_)
            left = std::max(left, LinePen().Width()), right = std::max(right, LinePen().Width());
        if (outLine_->Visible())
            left = std::max(left, outLine_->Width()), right = std::max(right, outLine_->Width());
    }
    TSeriesMarks* marks = Marks();
    if (marks && marks->Visible() && !YMandatory())
        right = std::max(left, const_cast<TCustomSeries*>(this)->MarksSpace());
}

void TCustomSeries::VertMargins(int& top, int& bottom) const {
    TCustomLineSeries::VertMargins(top, bottom);
    pointer_->VertMargins(top, bottom);
    if (drawLine_) {
        if (stairs_)
            top = std::max(top, LinePen().Width()), bottom = std::max(bottom, LinePen().Width());
        if (outLine_->Visible())
            top = std::max(top, outLine_->Width()), bottom = std::max(bottom, outLine_->Width());
    }
    TSeriesMarks* marks = Marks();
    if (marks && marks->Visible() && YMandatory())
        top = std::max(bottom, const_cast<TCustomSeries*>(this)->MarksSpace());
    TCustomAxisPanel* chart = ParentChart();
    if (lineHeight_ > 0 && !drawArea_ && chart && chart->View3D())
        bottom = std::max(bottom, lineHeight_);
}

void TCustomSeries::DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) {
    if (TSeriesMarks* marks = Marks()) marks->SetZPosition(StartZ());
    // The marks' own vertical adjustment (the callout's lift) is already in the position.
    TCustomLineSeries::DrawMark(index, text, position);
}

// ---- visible range and clicks -------------------------------------------------------------------

bool TCustomSeries::IsPointInChartRect(int index) const {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return false;
    int x = 0, y = 0;
    CalcPointPosition(index, x, y);
    const int h = pointer_->HorizSize(), v = pointer_->VertSize();
    return RectsIntersect({x - h, y - v, x + h + 1, y + v + 1}, chart->PlotRect());
}

void TCustomSeries::CalcVisibleRange() {
    TCustomLineSeries::CalcVisibleRange();
    int first = FirstValueIndex(), last = LastValueIndex();
    if (first < 0 || last < 0) return;
    const TChartValueList& position = NotMandatoryValueList();
    const int count = Count();
    while (last + 1 < count && IsPointInChartRect(last + 1))
        ++last;
    while (last + 1 < count && position.ValueAt(last + 1) == position.ValueAt(last))
        ++last;
    while (first > 0 && IsPointInChartRect(first - 1))
        --first;
    while (first > 0 && position.ValueAt(first - 1) == position.ValueAt(first))
        --first;
    setVisibleRange(first, last);
}

bool TCustomSeries::PointerHit(int valueIndex, int px, int py, int x, int y) {
    BeforePointerHit(valueIndex);
    return GetPointerStyle(valueIndex) != psNothing && std::abs(px - x) < pointer_->HorizSize() &&
           std::abs(py - y) < pointer_->VertSize();
}

int TCustomSeries::ClickedPoint(int x, int y) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return -1;
    const bool is3D = chart->View3D();
    if (is3D && chart->Canvas()) chart->Canvas()->UnprojectPoint(x, y, StartZ());
    const int found = TCustomLineSeries::ClickedPoint(x, y);
    if (found != -1) return found;
    if (FirstValueIndex() < 0 || LastValueIndex() < 0) return -1;

    const TPoint click{x, y};
    const int start = clickableLine_ ? std::max(0, FirstValueIndex() - 1) : FirstValueIndex();
    const int end = std::min(LastValueIndex(), Count() - 1);
    const bool vertical = YMandatory();
    TPoint prev{};
    int prevOrigin = 0;
    for (int i = start; i <= end; ++i) {
        const TPoint p{CalcXPos(i), CalcYPos(i)};
        const int origin = drawArea_ ? OriginPos(i) : 0;
        if (pointer_->Visible() && PointerHit(i, p.X, p.Y, x, y)) {
            if (OnClickPointer) OnClickPointer(this, i, x, y);
            return i;
        }
        if (p.X == x && p.Y == y) return i;
        if (i != start && clickableLine_) {
            bool onLine = false;
            if (is3D) {
                const int dx = chart->SeriesDepth(), dy = chart->SeriesDepthVert();
                const TPoint band[] = {prev, p, {p.X + dx, p.Y - dy}, {prev.X + dx, prev.Y - dy}};
                onLine = PointInPolygon(click, band, 3);
            } else if (!stairs_) {
                onLine = PointInLine(click, prev, p);
            } else {
                // The step's corner: along the old level first, as it is drawn.
                const TPoint corner =
                    vertical != invertedStairs_ ? TPoint{p.X, prev.Y} : TPoint{prev.X, p.Y};
                onLine = PointInLine(click, prev, corner) || PointInLine(click, corner, p);
            }
            if (!onLine && drawArea_) {
                TPoint piece[4];
                if (!stairs_) {
                    if (vertical)
                        piece[0] = prev, piece[1] = p, piece[2] = {p.X, origin},
                        piece[3] = {prev.X, prevOrigin};
                    else
                        piece[0] = prev, piece[1] = p, piece[2] = {origin, p.Y},
                        piece[3] = {prevOrigin, prev.Y};
                } else {
                    // The step: the level of the previous point (of this one, inverted) down to
                    // its base.
                    const int level = vertical ? (invertedStairs_ ? p.Y : prev.Y)
                                               : (invertedStairs_ ? p.X : prev.X);
                    const int base = invertedStairs_ ? origin : prevOrigin;
                    if (vertical)
                        piece[0] = {prev.X, level}, piece[1] = {p.X, level}, piece[2] = {p.X, base},
                        piece[3] = {prev.X, base};
                    else
                        piece[0] = {level, prev.Y}, piece[1] = {level, p.Y}, piece[2] = {base, p.Y},
                        piece[3] = {base, prev.Y};
                }
                onLine = PointInPolygon(click, piece, 3);
            }
            if (onLine) return i - 1;
        }
        prev = p;
        prevOrigin = origin;
    }
    return -1;
}

// ---- depth order --------------------------------------------------------------------------------

void TCustomSeries::CalcZOrder() {
    TCustomAxisPanel* chart = ParentChart();
    if (stacked_ == cssNone || !chart || !chart->View3D()) {
        TCustomLineSeries::CalcZOrder();
        return;
    }
    // Stacked series share the depth handed out last (the first of them takes a new one).
    if (chart->HighestDepthOrder() < 0) chart->SetHighestDepthOrder(0);
    SetZOrder(chart->HighestDepthOrder());
}

// ---- TLineSeries ------------------------------------------------------------------------------

TLineSeries::TLineSeries(TComponent* owner) : TCustomSeries(owner) {
    SetDrawLine(true);
    setSinglePointAllowed(false);
    Pointer().HideByDefault();
    setDrawBetweenPoints(true);
}

void TLineSeries::Assign(const TPersistent* source) {
    TCustomSeries::Assign(source);
    const auto* other = dynamic_cast<const TChartSeries*>(source);
    if (other && other != this && !other->ClassType().InheritsFrom(ClassType()) &&
        !dynamic_cast<const TLineSeries*>(source))
        Pointer().SetVisible(false);
    SetDrawLine(true);
    SetDrawArea(false);
}

void TLineSeries::FillSubGallery(const std::function<void(const std::string&)>& addItem) const {
    for (TChartMessage id : {msgNormal, msgStairs, msgPoints, msgHeight, msgHollow, msgColors,
                             msgMarks, msgNoBorder, msgOutline})
        addItem(ChartMessages()[id]);
}

void TLineSeries::ApplySubGalleryStyle(int index) {
    switch (index) {
    case 1:
        SetStairs(true);
        break;
    case 2:
        Pointer().SetVisible(true);
        break;
    case 3:
        SetLineHeight(5);
        break;
    case 4:
        SetLineBrush(bsClear);
        break;
    case 5:
        SetColorEachPoint(true);
        break;
    case 6:
        if (Marks()) Marks()->SetVisible(true);
        break;
    case 7:
        LinePen().SetVisible(false);
        break;
    case 8:
        OutLine().SetVisible(true);
        break;
    default:
        break;
    }
}

namespace {

// The properties every member of the family publishes the same way; each class picks its own.
template <class C> struct FamilyProps {
    using B = TClassBuilder<C>;
    static void ClickableLine(B& b) {
        b.Add("ClickableLine", &C::ClickableLine, &C::SetClickableLine)
            .NoDefault()
            .Stored(&C::IsClickableLineStored);
    }
    static void ColorEachLine(B& b) {
        b.Add("ColorEachLine", &C::ColorEachLine, &C::SetColorEachLine).Default(true);
    }
    static void Dark3D(B& b) { b.Add("Dark3D", &C::Dark3D, &C::SetDark3D).Default(true); }
    static void DrawArea(B& b) {
        b.Add("DrawArea", &C::DrawArea, &C::SetDrawArea).NoDefault().Stored(&C::IsDrawAreaStored);
    }
    static void InvertedStairs(B& b) {
        b.Add("InvertedStairs", &C::InvertedStairs, &C::SetInvertedStairs).Default(false);
    }
    static void LinePen(B& b) {
        b.Add(
            "LinePen", TypeInfoOfClass(TChartPen::StaticClass()), [](C& c) { return &c.LinePen(); },
            [](C& c, TChartPen* value) { c.SetLinePen(value); });
    }
    static void Pointer(B& b) {
        b.Add(
            "Pointer", TypeInfoOfClass(TSeriesPointer::StaticClass()),
            [](C& c) { return &c.Pointer(); },
            [](C& c, TSeriesPointer* value) { c.SetPointer(value); });
    }
    static void Stacked(B& b) {
        b.Add("Stacked", TypeInfoCustomSeriesStack(), &C::Stacked, &C::SetStacked).Default(cssNone);
    }
    static void Stairs(B& b) { b.Add("Stairs", &C::Stairs, &C::SetStairs).Default(false); }
    static void Gradient(B& b) {
        b.Add(
            "Gradient", TypeInfoOfClass(TVexGradient::StaticClass()),
            [](C& c) { return &c.Gradient(); },
            [](C& c, TVexGradient* value) { c.SetGradient(value); });
    }
    static void Transparency(B& b) {
        b.Add(
             "Transparency", TypeInfoVexTransparency(), [](C& c) { return c.Transparency(); },
             [](C& c, int value) { c.SetTransparency(value); })
            .Default(0);
    }
    static void TreatNulls(B& b) {
        b.Add("TreatNulls", TypeInfoTreatNullsStyle(), &C::TreatNulls, &C::SetTreatNulls)
            .Default(tnDontPaint);
    }
    static void Events(B& b) {
        b.Add("OnClickPointer", DefineMethodType("TSeriesClickPointerEvent"), &C::OnClickPointer,
              &C::OnClickPointer);
        b.Add("OnGetPointerStyle", DefineMethodType("TOnGetPointerStyle"), &C::OnGetPointerStyle,
              &C::OnGetPointerStyle);
    }
};

} // namespace

void TLineSeries::RegisterProperties(TClassBuilder<TLineSeries>& b) {
    using C = TLineSeries;
    using P = FamilyProps<C>;
    P::ClickableLine(b);
    P::ColorEachLine(b);
    P::Dark3D(b);
    P::InvertedStairs(b);
    b.Add("LineBrush", brushStyleType(), &C::LineBrush, &C::SetLineBrush).Default(bsSolid);
    b.Add("LineHeight", &C::LineHeight, &C::SetLineHeight).Default(0);
    P::LinePen(b);
    b.Add(
        "OutLine", TypeInfoOfClass(TChartHiddenPen::StaticClass()),
        [](C& c) { return &c.OutLine(); },
        [](C& c, TChartHiddenPen* value) { c.SetOutLine(value); });
    P::Pointer(b);
    b.Add(
        "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](C& c) { return &c.Shadow(); },
        [](C& c, TVexShadow* value) { c.SetShadow(value); });
    P::Stacked(b);
    P::Stairs(b);
    P::Gradient(b);
    P::Transparency(b);
    P::TreatNulls(b);
    P::Events(b);
}

// ---- THorizLineSeries ---------------------------------------------------------------------------

THorizLineSeries::THorizLineSeries(TComponent* owner) : TLineSeries(owner) {
    MakeHorizontal();
    SetLimitToVisible(false);
    XValues().SetOrder(loNone);
    YValues().SetOrder(loAscending);
}

int THorizLineSeries::MarksSpace() {
    TSeriesMarks* marks = Marks();
    if (!marks) return 0;
    int widest = 0;
    for (int i = 0; i < Count(); ++i)
        if (!IsNull(i)) widest = std::max(widest, marks->MarkTextWidth(i));
    return widest;
}

void THorizLineSeries::DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) {
    // The mark stands to the right of the point (to the left of a point left of the origin),
    // centred on it.
    const int x = CalcXPos(index), y = CalcYPos(index);
    const int distance = calloutDistance();
    int len = calloutLength() + distance;
    if (x < OriginPos(index)) len = -len - position.Width;
    position.ArrowFrom = {x + (len < 0 ? -distance : distance), y};
    position.ArrowTo = {x + len, y};
    position.LeftTop = {x - position.Width / 2 + len + position.Width / 2,
                        y - position.Height + 1 + position.Height / 2};
    TLineSeries::DrawMark(index, text, position);
}

// ---- TPointSeries -------------------------------------------------------------------------------

TPointSeries::TPointSeries(TComponent* owner) : TCustomSeries(owner) {
    Pointer().SetVisible(true);
    SetDrawArea(false);
    SetDrawLine(false);
    ClickableLineOffByDefault();
    if (IMarksCallout* callout = Marks() ? Marks()->Callout() : nullptr) callout->SetLength(0);
}

void TPointSeries::Assign(const TPersistent* source) {
    TCustomSeries::Assign(source);
    Pointer().SetVisible(true);
    SetDrawLine(false);
    SetDrawArea(false);
    SetClickableLine(false);
}

void TPointSeries::SetColorEachPoint(bool value) {
    TCustomSeries::SetColorEachPoint(value);
    if (value) Pointer().Brush()->SetColor(clDefault);
}

void TPointSeries::FillSubGallery(const std::function<void(const std::string&)>& addItem) const {
    for (TChartMessage id : {msgNormal, msgColors, msgMarks, msgHollow, msgNoBorder, msgGradient})
        addItem(ChartMessages()[id]);
    if (!SubGalleryHasPointerStyles()) return;
    for (TChartMessage id : {msgPoint2D, msgTriangle, msgStar, msgCircle, msgDownTriangle, msgCross,
                             msgDiamond, msgHexagon})
        addItem(ChartMessages()[id]);
}

void TPointSeries::ApplySubGalleryStyle(int index) {
    TSeriesPointer& pointer = Pointer();
    switch (index) {
    case 1:
        SetColorEachPoint(true);
        return;
    case 2:
        if (Marks()) Marks()->SetVisible(true);
        return;
    case 3:
        pointer.Brush()->SetStyle(bsClear);
        return;
    case 4:
        pointer.Pen()->SetVisible(false);
        return;
    case 5:
        pointer.Gradient()->SetVisible(true);
        return;
    default:
        break;
    }
    if (!SubGalleryHasPointerStyles()) return;
    switch (index) {
    case 6:
        pointer.SetDraw3D(false);
        break;
    case 7:
        pointer.SetStyle(psTriangle);
        break;
    case 8:
        pointer.SetStyle(psStar);
        break;
    case 9:
        pointer.SetStyle(psCircle);
        pointer.SetHorizSize(8);
        pointer.SetVertSize(8);
        break;
    case 10:
        pointer.SetStyle(psDownTriangle);
        break;
    case 11:
        pointer.SetStyle(psCross);
        break;
    case 12:
        pointer.SetStyle(psDiamond);
        break;
    case 13:
        pointer.SetStyle(psHexagon);
        break;
    default:
        break;
    }
}

void TPointSeries::ApplyGalleryLook() {
    TCustomAxisPanel* chart = ParentChart();
    const int size = chart && chart->Width() < 50 ? 4 : 6;
    Pointer().SetHorizSize(size);
    Pointer().SetVertSize(size);
    if (chart && chart->SeriesCount() > 1 && chart->SeriesAt(1) == this)
        Pointer().SetStyle(psTriangle);
}

TVexTransparency TPointSeries::GetTransparency() const {
    return Pointer().Transparency();
}

void TPointSeries::SetTransparency(TVexTransparency value) {
    Pointer().SetTransparency(value);
}

void TPointSeries::RegisterProperties(TClassBuilder<TPointSeries>& b) {
    using P = FamilyProps<TPointSeries>;
    P::ClickableLine(b);
    P::Pointer(b);
    P::Stacked(b);
    P::Transparency(b);
    P::Events(b);
}

// ---- TAreaSeries --------------------------------------------------------------------------------

TAreaSeries::TAreaSeries(TComponent* owner) : TCustomSeries(owner) {
    DrawAreaOnByDefault();
    SetDrawLine(true);
    setSinglePointAllowed(false);
    Pointer().HideByDefault();
    setDrawBetweenPoints(true);
}

void TAreaSeries::Assign(const TPersistent* source) {
    TCustomSeries::Assign(source);
    SetDrawArea(true);
    SetDrawLine(true);
    if (const auto* area = dynamic_cast<const TAreaSeries*>(source)) {
        if (area != this) {
            SetYOrigin(area->YOrigin());
            SetStackGroup(area->StackGroup());
            SetUseYOrigin(area->UseYOrigin());
        }
    } else {
        Pointer().SetVisible(false);
    }
}

bool TAreaSeries::StacksWith(const TChartSeries& series) const {
    const auto* area = dynamic_cast<const TAreaSeries*>(&series);
    return area && TCustomSeries::StacksWith(series) && area->StackGroup() == StackGroup();
}

void TAreaSeries::CalcZOrder() {
    if (MultiArea() == maNone) {
        TCustomSeries::CalcZOrder();
        return;
    }
    if (TCustomAxisPanel* chart = ParentChart()) {
        for (TChartSeries* series : chart->SeriesList().Items()) {
            if (series == this) break;
            if (series->Active() && StacksWith(*series)) {
                SetZOrder(series->EffectiveZOrder());
                return;
            }
        }
    }
    TChartSeries::CalcZOrder();
}

bool TAreaSeries::DrawSeriesForward() const {
    if (MultiArea() == maNone) return TCustomSeries::DrawSeriesForward();
    const TChartAxis* axis = valueAxis();
    return !(axis && axis->Inverted());
}

void TAreaSeries::FillSubGallery(const std::function<void(const std::string&)>& addItem) const {
    for (TChartMessage id : {msgNormal, msgStairs, msgMarks, msgColors, msgHollow, msgNoLines,
                             msgStack, msgStack100, msgPoints, msgGradient})
        addItem(ChartMessages()[id]);
}

void TAreaSeries::ApplySubGalleryStyle(int index) {
    switch (index) {
    case 1:
        SetStairs(true);
        break;
    case 2:
        if (Marks()) Marks()->SetVisible(true);
        break;
    case 3:
        SetColorEachPoint(true);
        break;
    case 4:
        SetAreaBrush(bsClear);
        break;
    case 5:
        AreaLinesPen().SetVisible(false);
        break;
    case 6:
        SetMultiArea(maStacked);
        break;
    case 7:
        SetMultiArea(maStacked100);
        break;
    case 8:
        Pointer().SetVisible(true);
        break;
    case 9:
        Gradient().SetVisible(true);
        break;
    default:
        break;
    }
}

void TAreaSeries::ApplyGalleryLook() {
    TCustomAxisPanel* chart = ParentChart();
    Gradient().SetVisible(true);
    SetSeriesColor(chart ? chart->PaletteColor(3) : DefaultSeriesColor(3));
    Gradient().SetStartColor(SeriesColor());
    Gradient().SetEndColor(chart ? chart->PaletteColor(0) : DefaultSeriesColor(0));
}

void TAreaSeries::GallerySwitched3D(bool is3D) {
    TCustomSeries::GallerySwitched3D(is3D);
    ApplyGalleryLook();
}

void TAreaSeries::RegisterProperties(TClassBuilder<TAreaSeries>& b) {
    using C = TAreaSeries;
    using P = FamilyProps<C>;
    P::ClickableLine(b);
    P::ColorEachLine(b);
    P::Dark3D(b);
    P::DrawArea(b);
    P::InvertedStairs(b);
    P::LinePen(b);
    P::Pointer(b);
    P::Stairs(b);
    P::Gradient(b);
    P::Transparency(b);
    P::TreatNulls(b);
    b.Add("AreaBrush", brushStyleType(), &C::AreaBrush, &C::SetAreaBrush).Default(bsSolid);
    b.Add(
        "AreaChartBrush", TypeInfoOfClass(TChartBrush::StaticClass()),
        [](C& c) { return &c.AreaChartBrush(); },
        [](C& c, TChartBrush* value) { c.SetAreaChartBrush(value); });
    b.Add("AreaColor", TypeInfoColor(), &C::AreaColor, &C::SetAreaColor).Default(clDefault);
    b.Add(
        "AreaLinesPen", TypeInfoOfClass(TChartPen::StaticClass()),
        [](C& c) { return &c.AreaLinesPen(); },
        [](C& c, TChartPen* value) { c.SetAreaLinesPen(value); });
    b.Add("MultiArea", TypeInfoMultiArea(), &C::MultiArea, &C::SetMultiArea).Default(maNone);
    b.Add("StackGroup", &C::StackGroup, &C::SetStackGroup).Default(0);
    b.Add("UseYOrigin", &C::UseYOrigin, &C::SetUseYOrigin).Default(false);
    b.Add("YOrigin", &C::YOrigin, &C::SetYOrigin).Stored([](TObject& o) {
        return PropertyInstance<C>(o).YOrigin() != 0;
    });
    P::Events(b);
}

// ---- THorizAreaSeries ---------------------------------------------------------------------------

THorizAreaSeries::THorizAreaSeries(TComponent* owner) : TAreaSeries(owner) {
    MakeHorizontal();
    XValues().SetOrder(loNone);
    YValues().SetOrder(loAscending);
    Gradient().SetDirection(gdRightLeft);
}

void THorizAreaSeries::DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) {
    // Centred vertically on the point, to its right.
    const int x = CalcXPos(index), y = CalcYPos(index);
    const int len = calloutLength() + calloutDistance();
    position.ArrowTo = {x + len, y};
    position.ArrowFrom = {x + calloutDistance(), y};
    position.LeftTop = {x - position.Width / 2 + len + position.Width / 2, y - position.Height / 2};
    TAreaSeries::DrawMark(index, text, position);
}

// ---- module -------------------------------------------------------------------------------------

void InitializeLineSeriesModule() {
    RegisterClasses<TLineSeries, THorizLineSeries, TPointSeries, TAreaSeries, THorizAreaSeries>();
}

void FinalizeLineSeriesModule() {
    UnRegisterClass(THorizAreaSeries::StaticClass());
    UnRegisterClass(TAreaSeries::StaticClass());
    UnRegisterClass(TPointSeries::StaticClass());
    UnRegisterClass(THorizLineSeries::StaticClass());
    UnRegisterClass(TLineSeries::StaticClass());
}
