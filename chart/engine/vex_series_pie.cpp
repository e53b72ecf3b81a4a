#include "chart/engine/vex_series_pie.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_messages.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_sources.h"
#include "platform/core/properties.h"

namespace {

// Even sides of at least 4 pixels: a circle with a true centre pixel.
TRect normalCircle(TRect r) {
    if ((r.Right - r.Left) % 2 != 0) --r.Right;
    if ((r.Bottom - r.Top) % 2 != 0) --r.Bottom;
    if (r.Right - r.Left < 4) r.Right = r.Left + 4;
    if (r.Bottom - r.Top < 4) r.Bottom = r.Top + 4;
    return r;
}

} // namespace

const TTypeInfo& TypeInfoPieOtherStyle() {
    static const TTypeInfo& type =
        DefineEnumType("TPieOtherStyle", {"poNone", "poBelowPercent", "poBelowValue"});
    return type;
}

const TTypeInfo& TypeInfoMultiPie() {
    static const TTypeInfo& type = DefineEnumType("TMultiPie", {"mpAutomatic", "mpDisabled"});
    return type;
}

// ---- TCircledShadow -----------------------------------------------------------------------------

TCircledShadow::TCircledShadow(TNotifyEvent onChange, TPersistent* owner)
    : TVexShadow(std::move(onChange), owner) {
    SetDefaults(kCircleShadowColor, 3);
}

// ---- TCircledSeries: settings -------------------------------------------------------------------

TCircledSeries::TCircledSeries(TComponent* owner) : TChartSeries(owner) {
    const TNotifyEvent changed = [this](TObject* sender) { PenBrushChanged(sender); };
    SetLimitToVisible(false);
    XValues().SetName(ChartMessages()[msgAngle]);
    shadow_ = std::make_unique<TCircledShadow>(changed, this);
    gradient_ = std::make_unique<TVexGradient>(changed, this);
}

TCircledSeries::~TCircledSeries() {
    // Past this destructor the series no longer knows its look: give the chart its own back.
    Toggle3DLook(true);
}

void TCircledSeries::RegisterProperties(TClassBuilder<TCircledSeries>& b) {
    using C = TCircledSeries;
    b.Add("Circled", &C::Circled, &C::SetCircled).Default(false);
    b.Add("CustomXRadius", &C::CustomXRadius, &C::SetCustomXRadius).Default(0);
    b.Add("CustomYRadius", &C::CustomYRadius, &C::SetCustomYRadius).Default(0);
    b.Add(
        "Shadow", TypeInfoOfClass(TCircledShadow::StaticClass()), [](C& c) { return &c.Shadow(); },
        [](C& c, TCircledShadow* value) { c.SetShadow(value); });
}

void TCircledSeries::Assign(const TPersistent* source) {
    if (const auto* s = dynamic_cast<const TCircledSeries*>(source); s && s != this) {
        circled_ = s->circled_;
        SetRotationAngle(s->rotationAngle_);
        customXRadius_ = s->customXRadius_;
        customYRadius_ = s->customYRadius_;
        circleBackColor_ = s->circleBackColor_;
        gradient_->Assign(s->gradient_.get());
        shadow_->Assign(s->shadow_.get());
    }
    TChartSeries::Assign(source);
}

template <class F> void TCircledSeries::forSameSeries(F&& apply) {
    apply(*this);
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return;
    for (TChartSeries* series : chart->SeriesList().Items())
        if (series != this && series->ClassType().InheritsFrom(ClassType()))
            apply(static_cast<TCircledSeries&>(*series));
}

void TCircledSeries::SetCircled(bool value) {
    if (circled_ == value) return;
    forSameSeries([value](TCircledSeries& s) {
        s.circled_ = value;
        if (!s.HasState(csLoading)) s.customXRadius_ = s.customYRadius_ = 0;
    });
    Repaint();
}

void TCircledSeries::SetCustomXRadius(int value) {
    if (customXRadius_ == value) return;
    forSameSeries([value](TCircledSeries& s) { s.customXRadius_ = value; });
    Repaint();
}

void TCircledSeries::SetCustomYRadius(int value) {
    if (customYRadius_ == value) return;
    forSameSeries([value](TCircledSeries& s) { s.customYRadius_ = value; });
    Repaint();
}

void TCircledSeries::SetRotationAngle(int value) {
    if (rotationAngle_ == value % 360) return;
    rotationAngle_ = value % 360;
    rotationRadians_ = rotationAngle_ * std::numbers::pi / 180;
    Repaint();
}

void TCircledSeries::SetCircleBackColor(TColor value) {
    if (circleBackColor_ == value) return;
    circleBackColor_ = value;
    Repaint();
}

TColor TCircledSeries::CalcCircleBackColor() const {
    if (circleBackColor_ != clDefault) return circleBackColor_;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return clWhite;
    if (chart->Printing()) return clWhite;
    if (const auto* full = dynamic_cast<const TCustomChart*>(chart)) return full->BackColor();
    return chart->PanelColor();
}

void TCircledSeries::PrepareLegendCanvas(int index, TColor& backColor, TBrushStyle& brushStyle) {
    TChartSeries::PrepareLegendCanvas(index, backColor, brushStyle);
    backColor = CalcCircleBackColor();
}

// ---- TCircledSeries: the 3-D look ---------------------------------------------------------------

void TCircledSeries::Toggle3DLook(bool restore) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || chart->HasState(csDestroying)) return;
    if (chart->Canvas() && chart->Canvas()->HandlesFullRotation()) return;
    TView3DOptions* options = chart->View3DOptions();
    if (!options) return;
    if (restore) {
        if (!saved3DOptions_) return;
        options->Assign(saved3DOptions_.get());
        saved3DOptions_.reset();
        chart->Invalidate();
    } else if (!saved3DOptions_) {
        saved3DOptions_ = std::make_unique<TView3DOptions>();
        saved3DOptions_->Assign(options);
        Apply3DLook();
    }
}

void TCircledSeries::SetActive(bool value) {
    if (Active() == value) return;
    TChartSeries::SetActive(value);
    Toggle3DLook(!value);
}

void TCircledSeries::AttachedToChart() {
    TChartSeries::AttachedToChart();
    Toggle3DLook(false);
}

void TCircledSeries::DetachedFromChart() {
    // While the chart is still ours: its look comes back before we let go.
    Toggle3DLook(true);
    TChartSeries::DetachedFromChart();
}

// ---- TCircledSeries: the circle -----------------------------------------------------------------

void TCircledSeries::SetCircleRect(const TRect& value) {
    circleRect_ = normalCircle(value);
    circleWidth_ = circleRect_.Right - circleRect_.Left;
    circleHeight_ = circleRect_.Bottom - circleRect_.Top;
    circleXCenter_ = (circleRect_.Left + circleRect_.Right) / 2;
    circleYCenter_ = (circleRect_.Top + circleRect_.Bottom) / 2;
}

void TCircledSeries::calcRadius() {
    if (customXRadius_ != 0) {
        xRadius_ = customXRadius_;
        circleWidth_ = 2 * customXRadius_;
    } else {
        xRadius_ = static_cast<int>(static_cast<unsigned>(circleWidth_) / 2);
    }
    if (customYRadius_ != 0) {
        yRadius_ = customYRadius_;
        circleHeight_ = 2 * customYRadius_;
    } else {
        yRadius_ = static_cast<int>(static_cast<unsigned>(circleHeight_) / 2);
    }
    circleRect_ = {circleXCenter_ - xRadius_, circleYCenter_ - yRadius_, circleXCenter_ + xRadius_,
                   circleYCenter_ + yRadius_};
}

TPoint TCircledSeries::AngleToPos(double angle, double xRadius, double yRadius) const {
    const double a = angle + rotationRadians_;
    if (!std::isfinite(a)) return {circleXCenter_, circleYCenter_};
    return {circleXCenter_ + RoundToInt(std::cos(a) * xRadius),
            circleYCenter_ - RoundToInt(std::sin(a) * yRadius)};
}

void TCircledSeries::FireBeforeDrawValues() {
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->Canvas()) {
        TCanvas3D& canvas = *chart->Canvas();
        SetCircleRect(chart->PlotRect());
        TSeriesMarks* marks = Marks();
        if (marks && marks->Visible() && adjustCircleForMarks_) {
            int len = marks->ArrowLength();
            if (marks->Pen()->Visible()) len += 2 * marks->Pen()->Width();
            canvas.AssignFont(*marks->Font());
            const int vertical = len + canvas.FontHeight();
            const int horizontal = canvas.TextWidth("W") + chart->MaxMarkWidth() + len;
            SetCircleRect({circleRect_.Left + horizontal, circleRect_.Top + vertical,
                           circleRect_.Right - horizontal, circleRect_.Bottom - vertical});
        } else {
            AdjustCircleForOtherPies();
        }
        if (circled_) {
            calcRadius();
            // How many more pixels a round circle spans across than down: the target's pixel
            // aspect. The surface's own proportions say nothing about it (a wide bitmap has
            // square pixels too), so it comes from the resolution; square without one.
            double q = 1;
            if (const TCanvas* device = canvas.ReferenceCanvas();
                device && device->PixelsPerInchX() > 0 && device->PixelsPerInchY() > 0)
                q = static_cast<double>(device->PixelsPerInchX()) / device->PixelsPerInchY();
            const int c = RoundToInt(yRadius_ * q);
            TRect r = circleRect_;
            if (xRadius_ > c) {
                r.Left += xRadius_ - c;
                r.Right -= xRadius_ - c;
            } else {
                const int d = yRadius_ - RoundToInt(xRadius_ / q);
                r.Top += d;
                r.Bottom -= d;
            }
            SetCircleRect(r);
        }
        calcRadius();
    }
    TChartSeries::FireBeforeDrawValues();
}

void TCircledSeries::DrawCircleGradient() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas() || !gradient_->Visible()) return;
    TCanvas3D& canvas = *chart->Canvas();
    if (shadow_->Visible()) shadow_->DrawEllipse(canvas, circleRect_, EndZ());
    canvas.ClipEllipse(circleRect_);
    gradient_->Draw(canvas, circleRect_);
    canvas.ResetClip();
}

// ---- TPieOtherSlice -----------------------------------------------------------------------------

TPieOtherSlice::TPieOtherSlice(TPieSeries* owner) : owner_(owner) {}

TPieOtherSlice::~TPieOtherSlice() = default;

TPersistent* TPieOtherSlice::GetOwner() const {
    return owner_;
}

void TPieOtherSlice::RegisterProperties(TClassBuilder<TPieOtherSlice>& b) {
    using O = TPieOtherSlice;
    b.Add("Color", TypeInfoColor(), &O::Color, &O::SetColor).Default(clDefault);
    b.Add(
         "Legend", TypeInfoOfClass(TChartLegend::StaticClass()), [](O& o) { return o.Legend(); },
         [](O& o, TChartLegend* value) { o.SetLegend(value); })
        .Stored([](TObject& o) { return PropertyInstance<O>(o).HasLegend(); });
    b.Add("Style", TypeInfoPieOtherStyle(), &O::Style, &O::SetStyle).Default(poNone);
    b.Add(
         "Text", [](O& o) { return o.Text(); },
         [](O& o, const std::string& value) { o.SetText(value); })
        .Stored([](TObject& o) { return PropertyInstance<O>(o).HasText(); });
    b.Add("Value", &O::Value, &O::SetValue);
}

void TPieOtherSlice::repaint() const {
    if (owner_) owner_->Repaint();
}

void TPieOtherSlice::Assign(const TPersistent* source) {
    const auto* o = dynamic_cast<const TPieOtherSlice*>(source);
    if (!o) {
        TPersistent::Assign(source);
        return;
    }
    if (o == this) return;
    color_ = o->color_;
    SetLegend(o->legend_.get());
    style_ = o->style_;
    text_ = o->text_;
    value_ = o->value_;
    repaint();
}

void TPieOtherSlice::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    repaint();
}

TChartLegend* TPieOtherSlice::Legend() {
    if (!legend_) {
        legend_ = std::make_unique<TChartLegend>(owner_ ? owner_->ParentChart() : nullptr);
        legend_->HideByDefault();
        // It lists the grouped slices, whatever else the chart shows.
        legend_->SetLegendStyle(lsValues);
        legend_->SetLegendSeries(owner_);
    }
    return legend_.get();
}

void TPieOtherSlice::SetLegend(const TChartLegend* value) {
    if (!value) {
        if (!legend_) return;
        legend_.reset();
        repaint();
        return;
    }
    if (value == legend_.get()) return;
    Legend()->Assign(value);
    legend_->SetLegendSeries(owner_);
}

void TPieOtherSlice::SetChart(TCustomAxisPanel* chart) {
    if (!legend_ || legend_->ParentPanel() == chart) return;
    // The legend's parts (its title among them) keep the chart they were made on, which may be
    // freed: the legend is made again on the new chart.
    auto moved = std::make_unique<TChartLegend>(chart);
    moved->Assign(legend_.get());
    moved->SetLegendSeries(owner_);
    legend_ = std::move(moved);
}

void TPieOtherSlice::SetStyle(TPieOtherStyle value) {
    if (style_ == value) return;
    style_ = value;
    repaint();
}

std::string TPieOtherSlice::Text() const {
    return text_.empty() ? ChartMessages()[msgOther] : text_;
}

void TPieOtherSlice::SetText(const std::string& value) {
    if (text_ == value) return;
    text_ = value;
    repaint();
}

void TPieOtherSlice::SetValue(double value) {
    if (value_ == value) return;
    value_ = value;
    repaint();
}

// ---- TPieMarks ----------------------------------------------------------------------------------

TPersistent* TPieMarks::GetOwner() const {
    return owner_;
}

void TPieMarks::RegisterProperties(TClassBuilder<TPieMarks>& b) {
    b.Add("LegSize", &TPieMarks::LegSize, &TPieMarks::SetLegSize).Default(0);
    b.Add("VertCenter", &TPieMarks::VertCenter, &TPieMarks::SetVertCenter).Default(false);
}

void TPieMarks::repaint() const {
    if (owner_) owner_->Repaint();
}

void TPieMarks::Assign(const TPersistent* source) {
    const auto* m = dynamic_cast<const TPieMarks*>(source);
    if (!m) {
        TPersistent::Assign(source);
        return;
    }
    legSize_ = m->legSize_;
    vertCenter_ = m->vertCenter_;
    repaint();
}

void TPieMarks::SetLegSize(int value) {
    if (legSize_ == value) return;
    legSize_ = value;
    repaint();
}

void TPieMarks::SetVertCenter(bool value) {
    if (vertCenter_ == value) return;
    vertCenter_ = value;
    repaint();
}

// ---- TPieSeries: construction and copying -------------------------------------------------------

TPieSeries::TPieSeries(TComponent* owner) : TCircledSeries(owner) {
    otherSlice_ = std::make_unique<TPieOtherSlice>(this);
    pieMarks_ = std::make_unique<TPieMarks>(this);
    sliceBrush_ = std::make_unique<TChartBrush>();
    sliceGradient_ = std::make_unique<TVexGradient>();
    XValues().SetName({});
    YValues().SetName(ChartMessages()[msgPieValues]);
    if (TSeriesMarks* marks = Marks()) {
        marks->ShowByDefault();
        marks->SetArrowLength(8);
    }
    SetColorEachPoint(true);
    setFollowsSeriesColor(false);
    Gradient().SetStartColor(clWhite);
    Gradient().SetDirection(gdRadial);
}

TPieSeries::~TPieSeries() = default;

void TPieSeries::RegisterProperties(TClassBuilder<TPieSeries>& b) {
    using P = TPieSeries;
    b.Add("AngleSize", &P::AngleSize, &P::SetAngleSize).Default(360);
    b.Add("AutoMarkPosition", &P::AutoMarkPosition, &P::SetAutoMarkPosition).Default(true);
    b.Add("CircleBackColor", TypeInfoColor(), &P::CircleBackColor, &P::SetCircleBackColor)
        .Default(clDefault);
    b.Publish("ColorEachPoint").Default(true);
    b.Add("Dark3D", &P::Dark3D, &P::SetDark3D).Default(true);
    b.Add("DarkPen", &P::DarkPen, &P::SetDarkPen).Default(0);
    b.Add("ExplodeBiggest", &P::ExplodeBiggest, &P::SetExplodeBiggest).Default(0);
    b.Add(
        "Gradient", TypeInfoOfClass(TVexGradient::StaticClass()),
        [](P& p) { return &p.Gradient(); },
        [](P& p, TVexGradient* value) { p.SetGradient(value); });
    b.Add("GradientBright", &P::GradientBright, &P::SetGradientBright).Default(0);
    b.Add("MultiPie", TypeInfoMultiPie(), &P::MultiPie, &P::SetMultiPie).Default(mpAutomatic);
    b.Add(
        "OtherSlice", TypeInfoOfClass(TPieOtherSlice::StaticClass()),
        [](P& p) { return &p.OtherSlice(); },
        [](P& p, TPieOtherSlice* value) { p.SetOtherSlice(value); });
    b.Add(
        "PieMarks", TypeInfoOfClass(TPieMarks::StaticClass()), [](P& p) { return &p.PieMarks(); },
        [](P& p, TPieMarks* value) { p.SetPieMarks(value); });
    b.Add(
        "PiePen", TypeInfoOfClass(TChartPen::StaticClass()), [](P& p) { return &p.PiePen(); },
        [](P& p, TChartPen* value) { p.SetPiePen(value); });
    b.Add(
        "PieValues", TypeInfoOfClass(TChartValueList::StaticClass()),
        [](P& p) { return &p.PieValues(); },
        [](P& p, TChartValueList* value) { p.SetPieValues(value); });
    b.Add("RotationAngle", &P::RotationAngle, &P::SetRotationAngle).Default(0);
    b.Add("UsePatterns", &P::UsePatterns, &P::SetUsePatterns).Default(false);
}

void TPieSeries::Assign(const TPersistent* source) {
    if (const auto* p = dynamic_cast<const TPieSeries*>(source); p && p != this) {
        angleSize_ = p->angleSize_;
        autoMarkPosition_ = p->autoMarkPosition_;
        dark3D_ = p->dark3D_;
        darkPen_ = p->darkPen_;
        explodeBiggest_ = p->explodeBiggest_;
        multiPie_ = p->multiPie_;
        usePatterns_ = p->usePatterns_;
        otherSlice_->Assign(p->otherSlice_.get());
        pieMarks_->Assign(p->pieMarks_.get());
    }
    TCircledSeries::Assign(source);
    // After the points: taking them over empties the lists.
    if (const auto* p = dynamic_cast<const TPieSeries*>(source); p && p != this) {
        explode_ = p->explode_;
        heights_ = p->heights_;
    }
    SetColorEachPoint(true);
}

void TPieSeries::SetExplodeBiggest(int value) {
    explodeBiggest_ = value;
    ApplyExplodeBiggest();
    Repaint();
}

void TPieSeries::SetGradientBright(int value) {
    if (gradientBright_ == value) return;
    gradientBright_ = value;
    if (value == 0) Gradient().SetStartColor(clWhite);
    Repaint();
}

void TPieSeries::SetMultiPie(TMultiPie value) {
    if (multiPie_ == value) return;
    multiPie_ = value;
    Repaint();
}

void TPieSeries::SetParentChart(TCustomAxisPanel* value) {
    TCircledSeries::SetParentChart(value);
    if (!HasState(csDestroying)) otherSlice_->SetChart(value);
}

void TPieSeries::DetachedFromChart() {
    // Detached by the chart itself, the legend must not keep it either.
    otherSlice_->SetChart(nullptr);
    TCircledSeries::DetachedFromChart();
}

void TPieSeries::Apply3DLook() {
    TCustomAxisPanel* chart = ParentChart();
    TView3DOptions* options = chart ? chart->View3DOptions() : nullptr;
    if (!options) return;
    options->SetOrthogonal(false);
    options->SetRotation(360);
    options->SetElevation(315);
    options->SetPerspective(0);
    options->SetTilt(0);
}

// ---- slices -------------------------------------------------------------------------------------

int TPieSeries::ExplodedSlice(int index) const {
    return index >= 0 && index < static_cast<int>(explode_.size())
               ? explode_[static_cast<std::size_t>(index)]
               : 0;
}

void TPieSeries::SetExplodedSlice(int index, int percent) {
    if (index < 0 || ExplodedSlice(index) == percent) return;
    if (index >= static_cast<int>(explode_.size()))
        explode_.resize(static_cast<std::size_t>(index) + 1, 0);
    explode_[static_cast<std::size_t>(index)] = percent;
    Repaint();
}

int TPieSeries::SliceHeight(int index) const {
    return index >= 0 && index < static_cast<int>(heights_.size())
               ? heights_[static_cast<std::size_t>(index)]
               : 100;
}

void TPieSeries::SetSliceHeight(int index, int percent) {
    if (index < 0) return;
    if (index >= static_cast<int>(heights_.size()))
        heights_.resize(static_cast<std::size_t>(index) + 1, 100);
    heights_[static_cast<std::size_t>(index)] = percent;
    Repaint();
}

int TPieSeries::SliceEndZ(int index) const {
    if (index < 0 || index >= static_cast<int>(heights_.size())) return EndZ();
    return StartZ() + RoundToInt(heights_[static_cast<std::size_t>(index)] *
                                 static_cast<double>(EndZ() - StartZ()) * 0.01);
}

void TPieSeries::ApplyExplodeBiggest() {
    if (explodeBiggest_ <= 0 || Count() == 0) return;
    TCustomAxisPanel* chart = ParentChart();
    int biggest = -1;
    if (chart && chart->MaxPointsPerPage() > 0) {
        CalcVisibleRange();
        for (int i = std::max(FirstValueIndex(), 0); i <= LastValueIndex(); ++i)
            if (biggest == -1 || YValues().ValueAt(i) > YValues().ValueAt(biggest)) biggest = i;
    } else {
        biggest = YValues().IndexOfValue(YValues().HighestValue());
    }
    if (biggest >= 0) SetExplodedSlice(biggest, explodeBiggest_);
}

int TPieSeries::OtherSliceIndex() const {
    return XValues().IndexOfValue(kOtherSliceX);
}

int TPieSeries::groupedCount() const {
    const auto values = XValues().Values();
    return static_cast<int>(std::count(values.begin(), values.end(), kGroupedX));
}

TBrushStyle TPieSeries::PointPattern(int index) const {
    static constexpr TBrushStyle kPatterns[] = {bsHorizontal, bsVertical, bsFDiagonal,
                                                bsBDiagonal,  bsCross,    bsDiagCross};
    TCustomAxisPanel* chart = ParentChart();
    const bool patterns = usePatterns_ || (chart && chart->Monochrome());
    if (!patterns || index == -1) return bsSolid;
    return kPatterns[((index % 6) + 6) % 6];
}

void TPieSeries::CalcAngles() {
    const int count = Count();
    angles_.assign(static_cast<std::size_t>(count), TPieAngle{});
    const int first = FirstValueIndex();
    const int last = std::min(LastValueIndex(), count - 1);
    const bool visible = first >= 0 && last >= first;
    double total = 0;
    if (otherSlice_->Style() != poNone || !visible) {
        total = YValues().SumOfMagnitudes();
    } else {
        for (int i = first; i <= last; ++i)
            total += std::fabs(YValues().ValueAt(i));
    }
    if (!visible) return;
    const double m = angleSize_ * std::numbers::pi / 180;
    const double f = total == 0 ? 0 : m / total;
    double s = 0;
    for (int i = first; i <= last; ++i) {
        TPieAngle& a = angles_[static_cast<std::size_t>(i)];
        a.StartAngle = i == first ? 0 : angles_[static_cast<std::size_t>(i) - 1].EndAngle;
        if (total == 0) {
            a.EndAngle = m;
        } else {
            if (!IsGrouped(i)) s += std::fabs(YValues().ValueAt(i));
            a.EndAngle = s == total ? m : s * f;
        }
        if (a.EndAngle - a.StartAngle > m) a.EndAngle = a.StartAngle + m;
        a.MidAngle = (a.StartAngle + a.EndAngle) / 2;
    }
}

bool TPieSeries::hasFiniteAngles(int index) const {
    if (index < 0 || index >= static_cast<int>(angles_.size())) return false;
    const TPieAngle& a = angles_[static_cast<std::size_t>(index)];
    return std::isfinite(a.StartAngle) && std::isfinite(a.EndAngle) && std::isfinite(a.MidAngle);
}

void TPieSeries::ExplodeOffset(int index, int& dx, int& dy) const {
    dx = dy = 0;
    if (!exploded_ || explode_.empty() || !hasFiniteAngles(index)) return;
    const int p = ExplodedSlice(index);
    if (p <= 0) return;
    double a = angles_[static_cast<std::size_t>(index)].MidAngle + RotationRadians();
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->Canvas() && chart->Canvas()->HandlesFullRotation())
        a = angles_[static_cast<std::size_t>(index)].MidAngle + angleSize_ * std::numbers::pi / 45 +
            std::numbers::pi + RotationRadians();
    dx = RoundToInt(std::cos(a) * XRadius() * p / 100);
    dy = RoundToInt(std::sin(a) * p / 100 * YRadius());
}

void TPieSeries::ExplodedRadius(int index, int& xRadius, int& yRadius) const {
    const double grow = 1 + ExplodedSlice(index) / 100.0;
    xRadius = RoundToInt(XRadius() * grow);
    yRadius = RoundToInt(YRadius() * grow);
}

// ---- the series base ----------------------------------------------------------------------------

int TPieSeries::CalcXPos(int index) const {
    if (XValues().ValueAt(index) == kOtherSliceX) return 0;
    return TCircledSeries::CalcXPos(index);
}

void TPieSeries::CalcPointPosition(int index, int& x, int& y) const {
    if (!hasFiniteAngles(index)) {
        TCircledSeries::CalcPointPosition(index, x, y);
        return;
    }
    int hr = 0, vr = 0;
    ExplodedRadius(index, hr, vr);
    const TPoint p = AngleToPos(angles_[static_cast<std::size_t>(index)].MidAngle, hr, vr);
    x = p.X;
    y = p.Y;
}

void TPieSeries::AddRandomPoints(int count, bool onlyMandatory) {
    (void)onlyMandatory;
    for (int i = 0; i < count; ++i)
        Add(RandomInt(1000) + 1, ChartMessages()[static_cast<TChartMessage>(msgCars + i % 8)],
            clDefault);
}

void TPieSeries::ClearLists() {
    TCircledSeries::ClearLists();
    explode_.clear();
    heights_.clear();
    angles_.clear();
}

void TPieSeries::Delete(int valueIndex) {
    TCircledSeries::Delete(valueIndex);
    if (valueIndex < static_cast<int>(explode_.size()))
        explode_.erase(explode_.begin() + valueIndex);
    if (valueIndex < static_cast<int>(heights_.size()))
        heights_.erase(heights_.begin() + valueIndex);
    // The angles were of the points as they were.
    angles_.clear();
}

void TPieSeries::SwapValueIndex(int a, int b) {
    TCircledSeries::SwapValueIndex(a, b);
    const auto swapIn = [&](std::vector<int>& list, int fill) {
        if (list.empty() || a < 0 || b < 0) return;
        const std::size_t need = static_cast<std::size_t>(std::max({a, b, Count() - 1})) + 1;
        if (list.size() < need) list.resize(need, fill);
        std::swap(list[static_cast<std::size_t>(a)], list[static_cast<std::size_t>(b)]);
    };
    swapIn(explode_, 0);
    swapIn(heights_, 100);
}

void TPieSeries::WritePoints(TStream& stream) {
    // The "Other" slice is the drawing's, made again from the values each time.
    if (const int other = OtherSliceIndex(); other >= 0) Delete(other);
    TCircledSeries::WritePoints(stream);
}

void TPieSeries::ApplyMandatoryOrder() {
    XValues().SetOrder(loAscending);
    Repaint();
}

bool TPieSeries::otherLegendDrawing() const {
    const auto* chart = dynamic_cast<const TCustomChart*>(ParentChart());
    return chart && otherSlice_->HasLegend() && chart->DrawingLegend() == otherSlice_->Legend();
}

int TPieSeries::PointCount() const {
    const int grouped = groupedCount();
    return otherLegendDrawing() ? grouped : Count() - grouped;
}

int TPieSeries::MapValueIndex(int index) const {
    const bool wantGrouped = otherLegendDrawing();
    int k = index;
    for (int i = 0; i < Count(); ++i) {
        if (IsGrouped(i) != wantGrouped) continue;
        if (k-- == 0) return i;
    }
    return index;
}

void TPieSeries::PrepareForDraw() {
    TCircledSeries::PrepareForDraw();
    TSeriesMarks* marks = Marks();
    TSeriesMarkPosition saved;
    bool hasSaved = false;
    if (const int other = OtherSliceIndex(); other >= 0 && marks) {
        if (const TSeriesMarkPosition* p = marks->Positions().Position(other); p && p->Custom) {
            saved = *p;
            hasSaved = true;
        }
    }
    if (YValues().Order() != loNone) YValues().SortByOrder();
    if (const int other = OtherSliceIndex(); other >= 0) Delete(other);
    angles_.clear();
    XValues().FillWithIndexes();
    groupSmallSlices(hasSaved, saved);
}

void TPieSeries::groupSmallSlices(bool hasSavedPosition, const TSeriesMarkPosition& saved) {
    const TPieOtherStyle style = otherSlice_->Style();
    if (style == poNone) return;
    const double total = YValues().SumOfMagnitudes();
    if (!(total > 0)) return;
    double otherTotal = 0;
    bool grouped = false;
    for (int i = 0; i < Count(); ++i) {
        const double magnitude = std::fabs(YValues().ValueAt(i));
        const double v = style == poBelowPercent ? magnitude * 100 / total : magnitude;
        if (v < otherSlice_->Value()) {
            otherTotal += magnitude;
            XValues().SetValueAt(i, kGroupedX);
            grouped = true;
        }
    }
    if (!grouped) return;
    const int index = AddXY(kOtherSliceX, otherTotal, otherSlice_->Text(), otherSlice_->Color());
    // Percentages are of the slices shown, the "Other" slice standing for the grouped ones.
    YValues().LowerSumOfMagnitudes(otherTotal);
    if (hasSavedPosition && index >= 0 && Marks())
        Marks()->Positions().SetCustomPosition(index, saved);
}

void TPieSeries::CalcVisibleRange() {
    if (otherSlice_->Style() != poNone) {
        setVisibleRange(Count() > 0 ? 0 : -1, Count() - 1);
        return;
    }
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->MaxPointsPerPage() > 0) {
        int first = -1, last = -1;
        PageRange(first, last);
        setVisibleRange(first, last);
        return;
    }
    TCircledSeries::CalcVisibleRange();
}

void TPieSeries::FireBeforeDrawValues() {
    TCustomAxisPanel* chart = ParentChart();
    if (chart) {
        savedChartRect_ = chart->PlotRect();
        chartRectSaved_ = true;
        if (multiPie_ == mpAutomatic) {
            int n = 0, k = -1;
            for (TChartSeries* series : chart->SeriesList().Items()) {
                if (!series->Active() || !dynamic_cast<TPieSeries*>(series)) continue;
                if (series == this) k = n;
                ++n;
            }
            if (n >= 2 && k >= 0) {
                const double root = std::sqrt(static_cast<double>(n));
                const int columns = std::max(1, RoundToInt(root));
                const int rows = std::max(1, RoundToInt(root + 0.5));
                const TRect r = chart->PlotRect();
                const int w = (r.Right - r.Left) / columns;
                const int h = (r.Bottom - r.Top) / rows;
                const int column = k % columns, row = k / columns;
                const TRect cell{r.Left + column * w, r.Top + row * h, r.Left + (column + 1) * w,
                                 r.Top + (row + 1) * h};
                chart->SetPlotRect(chart->Canvas() ? chart->Canvas()->ProjectRect(cell, 0) : cell);
            }
        }
    }
    TCircledSeries::FireBeforeDrawValues();
}

void TPieSeries::FireAfterDrawValues() {
    if (TCustomAxisPanel* chart = ParentChart(); chart && chartRectSaved_)
        chart->SetPlotRect(savedChartRect_);
    chartRectSaved_ = false;
    TCircledSeries::FireAfterDrawValues();
}

void TPieSeries::PrepareLegendCanvas(int index, TColor& backColor, TBrushStyle& brushStyle) {
    TCircledSeries::PrepareLegendCanvas(index, backColor, brushStyle);
    if (darkPen_ > 0 && index >= 0) selectSlicePen(sliceColor(index));
    brushStyle = PointPattern(index);
}

// ---- the gallery --------------------------------------------------------------------------------

namespace {

void pieGalleryLook(TCustomAxisPanel* chart) {
    if (!chart || !chart->View3DOptions()) return;
    TView3DOptions& view = *chart->View3DOptions();
    view.SetOrthogonal(false);
    view.SetRotation(0);
    view.SetElevation(305);
}

} // namespace

void TPieSeries::PrepareForGallery(bool enabled) {
    TCircledSeries::PrepareForGallery(enabled);
    FillSampleValues(8);
    TCustomAxisPanel* chart = ParentChart();
    if (chart) chart->SetChart3DPercent(75);
    if (TSeriesMarks* marks = Marks()) {
        marks->SetArrowLength(0);
        marks->SetDrawEvery(1);
    }
    Gradient().SetVisible(true);
    pieGalleryLook(chart);
    SetColorEachPoint(enabled);
}

void TPieSeries::GallerySwitched3D(bool is3D) {
    TCircledSeries::GallerySwitched3D(is3D);
    pieGalleryLook(ParentChart());
    SetCircled(!is3D);
}

void TPieSeries::FillSubGallery(const std::function<void(const std::string&)>& addItem) const {
    for (TChartMessage id : {msgNormal, msgPatterns, msgExploded, msgShadow, msgMarks, msgSemiPie,
                             msgNoBorder, msgDarkBorder})
        addItem(ChartMessages()[id]);
}

void TPieSeries::ApplySubGalleryStyle(int index) {
    switch (index) {
    case 1:
        SetUsePatterns(true);
        Gradient().SetVisible(false);
        break;
    case 2:
        SetExplodeBiggest(30);
        break;
    case 3:
        Shadow().SetHorizSize(10);
        Shadow().SetVertSize(10);
        break;
    case 4:
        if (Marks()) Marks()->SetVisible(true);
        Clear();
        Add(30, "A");
        Add(70, "B");
        break;
    case 5:
        SetAngleSize(180);
        break;
    case 6:
        PiePen().SetVisible(false);
        break;
    case 7:
        SetDarkPen(32);
        break;
    default:
        break;
    }
}

// ---- module -------------------------------------------------------------------------------------

void InitializePieSeriesModule() {
    RegisterClasses<TPieSeries>();
}

void FinalizePieSeriesModule() {
    UnRegisterClass(TPieSeries::StaticClass());
}
