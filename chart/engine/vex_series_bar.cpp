#include "chart/engine/vex_series_bar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_messages.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pointer.h"
#include "platform/core/properties.h"

namespace {

constexpr TColor kShadowColor = 0x808080;

bool isStacked(TMultiBar mode) {
    return mode == mbStacked || mode == mbStacked100 || mode == mbSelfStack;
}

} // namespace

const TTypeInfo& TypeInfoBarStyle() {
    static const TTypeInfo& type =
        DefineEnumType("TBarStyle", {"bsRectangle", "bsPyramid", "bsInvPyramid", "bsCilinder",
                                     "bsEllipse", "bsArrow", "bsRectGradient", "bsCone", "bsBevel",
                                     "bsSlantCube", "bsDiamond", "bsInvArrow", "bsInvCone"});
    return type;
}

const TTypeInfo& TypeInfoMultiBar() {
    static const TTypeInfo& type = DefineEnumType(
        "TMultiBar", {"mbNone", "mbSide", "mbStacked", "mbStacked100", "mbSideAll", "mbSelfStack"});
    return type;
}

// ---- TBarSeriesGradient -------------------------------------------------------------------------

TBarSeriesGradient::TBarSeriesGradient(TNotifyEvent onChange, TPersistent* owner)
    : TCustomVexGradient(std::move(onChange), owner) {
    SetVisible(true);
}

void TBarSeriesGradient::Assign(const TPersistent* source) {
    if (const auto* bar = dynamic_cast<const TBarSeriesGradient*>(source))
        relative_ = bar->relative_;
    TCustomVexGradient::Assign(source);
}

void TBarSeriesGradient::SetRelative(bool value) {
    if (relative_ == value) return;
    relative_ = value;
    Changed();
}

void TBarSeriesGradient::RegisterProperties(TClassBuilder<TBarSeriesGradient>& b) {
    using G = TBarSeriesGradient;
    b.Add("Angle", &G::Angle, &G::SetAngle).Default(0);
    b.Add("Balance", &G::Balance, &G::SetBalance).Default(50);
    // Upright and lying bars start from different directions: always written.
    b.Add("Direction", TypeInfoGradientDirection(), &G::Direction, &G::SetDirection).NoDefault();
    b.Add("MidColor", TypeInfoColor(), &G::MidColor, &G::SetMidColor).Default(clNone);
    b.Add("RadialX", &G::RadialX, &G::SetRadialX).Default(0);
    b.Add("RadialY", &G::RadialY, &G::SetRadialY).Default(0);
    b.Add("Relative", &G::Relative, &G::SetRelative).Default(false);
    b.Add("StartColor", TypeInfoColor(), &G::StartColor, &G::SetStartColor).Default(clWhite);
    b.Add("Visible", &G::Visible, &G::SetVisible).Default(true);
}

// ---- TCustomBarSeries: construction and copying -------------------------------------------------

TCustomBarSeries::TCustomBarSeries(TComponent* owner) : TChartSeries(owner) {
    const TNotifyEvent changed = [this](TObject* sender) { PenBrushChanged(sender); };
    gradient_ = std::make_unique<TBarSeriesGradient>(changed, this);
    shadow_ = std::make_unique<TVexShadow>(changed, this);
    shadow_->SetDefaults(kShadowColor, 0);
    tickLines_ = std::make_unique<TChartHiddenPen>(changed, this);
    if (TSeriesMarks* marks = Marks()) {
        marks->ShowByDefault();
        if (IMarksCallout* callout = marks->Callout()) callout->SetLength(20);
    }
}

TCustomBarSeries::~TCustomBarSeries() = default;

void TCustomBarSeries::Assign(const TPersistent* source) {
    if (const auto* s = dynamic_cast<const TCustomBarSeries*>(source); s && s != this) {
        autoMarkPosition_ = s->autoMarkPosition_;
        barWidthPercent_ = s->barWidthPercent_;
        barStyle_ = s->barStyle_;
        bevelSize_ = s->bevelSize_;
        customBarSize_ = s->customBarSize_;
        dark3D_ = s->dark3D_;
        darkPen_ = s->darkPen_;
        depthPercent_ = s->depthPercent_;
        gradient_->Assign(s->gradient_.get());
        multiBar_ = s->multiBar_;
        offsetPercent_ = s->offsetPercent_;
        yOrigin_ = s->yOrigin_;
        shadow_->Assign(s->shadow_.get());
        sideMargins_ = s->sideMargins_;
        stackGroup_ = s->stackGroup_;
        tickLines_->Assign(s->tickLines_.get());
        transparency_ = s->transparency_;
        useYOrigin_ = s->useYOrigin_;
    }
    TChartSeries::Assign(source);
}

void TCustomBarSeries::SetBarStyle(TBarStyle value) {
    if (barStyle_ == value) return;
    barStyle_ = value;
    Repaint();
}

void TCustomBarSeries::shareLayout(TMultiBar multiBar, bool sideMargins) {
    const auto apply = [multiBar, sideMargins](TCustomBarSeries& series) {
        series.multiBar_ = multiBar;
        series.sideMargins_ = sideMargins;
        // Each point stacks on all the points before it: none may be left out.
        series.SetLimitToVisible(multiBar != mbSelfStack);
    };
    apply(*this);
    if (TCustomAxisPanel* chart = ParentChart()) {
        for (TChartSeries* series : chart->SeriesList().Items())
            if (series != this && series->ClassType().InheritsFrom(ClassType()))
                if (auto* bar = dynamic_cast<TCustomBarSeries*>(series)) apply(*bar);
    }
    Repaint();
}

void TCustomBarSeries::SetMultiBar(TMultiBar value) {
    shareLayout(value, sideMargins_);
}

void TCustomBarSeries::SetSideMargins(bool value) {
    shareLayout(multiBar_, value);
}

void TCustomBarSeries::SetParentChart(TCustomAxisPanel* value) {
    TChartSeries::SetParentChart(value);
    if (!value) return;
    for (TChartSeries* series : value->SeriesList().Items()) {
        if (!series->ClassType().InheritsFrom(ClassType())) continue;
        if (const auto* bar = dynamic_cast<const TCustomBarSeries*>(series)) {
            multiBar_ = bar->multiBar_;
            sideMargins_ = bar->sideMargins_;
            SetLimitToVisible(multiBar_ != mbSelfStack);
        }
        break;
    }
}

TBarStyle TCustomBarSeries::BarStyleOf(int valueIndex) {
    TBarStyle style = barStyle_;
    if (OnGetBarStyle) OnGetBarStyle(this, valueIndex, style);
    return style;
}

// ---- layout -------------------------------------------------------------------------------------

bool TCustomBarSeries::sameKind(const TChartSeries& series) const {
    return dynamic_cast<const TCustomBarSeries*>(&series) && IsSameSeriesClass(series);
}

int TCustomBarSeries::seriesIndex() const {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return 0;
    const auto& items = chart->SeriesList().Items();
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? 0 : static_cast<int>(it - items.begin());
}

void TCustomBarSeries::PrepareForDraw() {
    orderPos_ = 1;
    previousCount_ = 0;
    numBars_ = 0;
    maxBarPoints_ = -1;
    std::vector<int> groups;
    bool reached = false;
    TCustomAxisPanel* chart = ParentChart();
    if (chart) {
        for (TChartSeries* series : chart->SeriesList().Items()) {
            if (!series->Active()) continue;
            const int n = series->Count();
            if (!sameKind(*series)) {
                if (series->YMandatory() == YMandatory() &&
                    (maxBarPoints_ == -1 || n > maxBarPoints_))
                    maxBarPoints_ = n;
                continue;
            }
            if (series == this) reached = true;
            if (maxBarPoints_ == -1 || maxBarPoints_ < n)
                maxBarPoints_ = sideMargins_ && n > 0 ? n + 1 : n;
            switch (multiBar_) {
            case mbNone:
            case mbSelfStack:
                numBars_ = 1;
                break;
            case mbStacked:
            case mbStacked100: {
                const int group = static_cast<TCustomBarSeries*>(series)->StackGroup();
                if (std::find(groups.begin(), groups.end(), group) == groups.end()) {
                    groups.push_back(group);
                    ++numBars_;
                    if (!reached) ++orderPos_;
                }
                break;
            }
            case mbSide:
            case mbSideAll:
                ++numBars_;
                if (!reached) ++orderPos_;
                break;
            }
            if (!reached) previousCount_ += n;
        }
    }
    const auto group = std::find(groups.begin(), groups.end(), stackGroup_);
    if (group != groups.end()) orderPos_ = static_cast<int>(group - groups.begin()) + 1;
    const int perPage = chart ? chart->MaxPointsPerPage() : 0;
    if (multiBar_ == mbSelfStack)
        maxBarPoints_ = perPage != 0 ? perPage : numBars_;
    else if (perPage > 0)
        maxBarPoints_ = perPage;
}

int TCustomBarSeries::sideMargin() const {
    long long size = 0;
    const TChartAxis* axis = categoryAxis();
    if (customBarSize_ != 0) {
        size = customBarSize_;
    } else if (maxBarPoints_ > 0 && numBars_ > 0 && axis) {
        const int length = axis->PixelSize();
        long long room = 0;
        if (autoBarSize_) {
            const double span = axis->MaximumValue() + 2 - axis->MinimumValue();
            room = span != 0 ? RoundToInt(length / span) : 0;
        } else if (axis->Automatic()) {
            room = length / maxBarPoints_;
        } else {
            TChartValueList& categories = NotMandatoryValueList();
            const double largest = categories.HighestValue(), smallest = categories.LowestValue();
            const double step = Count() > 0 ? (largest - smallest) / Count() : 0;
            room = std::llabs(static_cast<long long>(axis->ValueToPixel(largest + step)) -
                              axis->ValueToPixel(smallest)) /
                   maxBarPoints_;
        }
        size = RoundToInt(barWidthPercent_ * 0.01 * static_cast<double>(room)) / numBars_;
        if (size % 2 != 0) ++size;
    }
    // A negative or huge size is no bar at all, or no wider than the axes reach.
    barSize_ = static_cast<int>(std::clamp<long long>(size, 0, MaxPixelPos));
    long long margin =
        multiBar_ == mbSideAll ? barSize_ : static_cast<long long>(barSize_) * numBars_;
    if (!sideMargins_) margin /= 2;
    return ClampPixel(margin);
}

int TCustomBarSeries::categoryPos(int index) const {
    const int half = barSize_ >> 1;
    const bool upright = YMandatory();
    long long pos = 0;
    switch (multiBar_) {
    case mbSideAll: {
        const double category = static_cast<double>(index) + previousCount_;
        pos = static_cast<long long>(upright ? HorizPixelOfValue(category)
                                             : VertPixelOfValue(category)) -
              half;
        break;
    }
    case mbSelfStack:
        pos = static_cast<long long>(upright ? HorizPixelOfValue(seriesIndex())
                                             : VertPixelOfValue(seriesIndex())) -
              half;
        break;
    case mbNone:
        pos = static_cast<long long>(upright ? TChartSeries::CalcXPos(index)
                                             : TChartSeries::CalcYPos(index)) -
              half;
        break;
    default: {
        const double shift = upright ? (orderPos_ - numBars_ * 0.5 - 1) * barSize_
                                     : (numBars_ * 0.5 - (numBars_ - orderPos_ + 1)) * barSize_;
        pos = static_cast<long long>(upright ? TChartSeries::CalcXPos(index)
                                             : TChartSeries::CalcYPos(index)) +
              RoundToInt(shift);
        break;
    }
    }
    if (offsetPercent_ != 0)
        pos += RoundToInt(std::clamp(offsetPercent_ * static_cast<double>(barSize_) * 0.01,
                                     -double(MaxPixelPos), double(MaxPixelPos)));
    return ClampPixel(pos);
}

double TCustomBarSeries::StackBaseValue(int valueIndex, bool includeAll) const {
    if (multiBar_ == mbSelfStack) {
        double sum = 0;
        const int end = std::min(valueIndex, Count());
        for (int i = 0; i < end; ++i)
            sum += MandatoryValueAt(i);
        return sum;
    }
    if (multiBar_ != mbStacked && multiBar_ != mbStacked100) return yOrigin_;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return 0;
    const bool positive = valueIndex >= Count() || MarkValue(valueIndex) >= 0;
    double sum = 0;
    for (TChartSeries* series : chart->SeriesList().Items()) {
        if (!includeAll && series == this) break;
        if (!series->Active() || series->Count() <= valueIndex || !sameKind(*series)) continue;
        if (static_cast<const TCustomBarSeries*>(series)->stackGroup_ != stackGroup_) continue;
        const double v = series->MarkValue(valueIndex);
        if (positive ? v > 0 : v < 0) sum += v;
    }
    return sum;
}

int TCustomBarSeries::valuePos(int index) const {
    const double value = MandatoryValueAt(index);
    if (!isStacked(multiBar_)) return MandatoryPixelOfValue(value);
    double v = StackBaseValue(index, false) + value;
    if (multiBar_ == mbStacked100) {
        const double total = StackBaseValue(index, true);
        if (total == 0) return 0;
        v = v * 100 / total;
    }
    return MandatoryPixelOfValue(v);
}

int TCustomBarSeries::OriginPos(int valueIndex) const {
    const TChartAxis* axis = valueAxis();
    if (!axis) return 0;
    if (isStacked(multiBar_)) {
        double v = StackBaseValue(valueIndex, false);
        if (multiBar_ == mbStacked100) {
            const double total = StackBaseValue(valueIndex, true);
            if (total == 0) return 0;
            v = v * 100 / total;
        }
        return axis->ValueToPixel(v);
    }
    if (useYOrigin_) return axis->ValueToPixel(yOrigin_);
    return YMandatory() ? axis->PixelEnd() : axis->PixelStart();
}

bool TCustomBarSeries::BarDrawable(int valueIndex) const {
    if (valueIndex < 0 || valueIndex >= Count() || IsNull(valueIndex)) return false;
    if (!std::isfinite(MandatoryValueAt(valueIndex))) return false;
    if (!isStacked(multiBar_)) return true;
    if (!std::isfinite(StackBaseValue(valueIndex, false))) return false;
    if (multiBar_ != mbStacked100) return true;
    // Nothing to take a share of: both ends would meet at the panel's edge.
    const double total = StackBaseValue(valueIndex, true);
    return total != 0 && std::isfinite(total);
}

// ---- extremes -----------------------------------------------------------------------------------

double TCustomBarSeries::valueAxisExtreme(bool largest) {
    // An infinite value would stretch the axis over every series of the chart.
    double result = ValueListExtreme(MandatoryValueList(), largest,
                                     [](int, double v) { return std::isfinite(v); });
    const auto widen = [&](double v) {
        if (std::isfinite(v) && (largest ? v > result : v < result)) result = v;
    };
    if (multiBar_ == mbStacked100) {
        result = largest ? 100 : 0;
    } else if (multiBar_ == mbSelfStack) {
        double sum = 0;
        for (int i = 0; i < Count(); ++i) {
            const double v = MandatoryValueAt(i);
            if (!std::isfinite(v)) continue;
            sum += v;
            if (!largest) widen(sum);
        }
        if (largest) result = sum;
    } else if (multiBar_ == mbStacked) {
        for (int i = 0; i < Count(); ++i)
            widen(StackBaseValue(i, false) + MandatoryValueAt(i));
    }
    if (useYOrigin_) result = largest ? std::max(result, yOrigin_) : std::min(result, yOrigin_);
    return result;
}

// ---- margins and marks --------------------------------------------------------------------------

int TCustomBarSeries::calloutLength() const {
    TSeriesMarks* marks = Marks();
    IMarksCallout* callout = marks ? marks->Callout() : nullptr;
    return callout ? callout->Length() : 0;
}

int TCustomBarSeries::calloutDistance() const {
    TSeriesMarks* marks = Marks();
    const auto* callout = dynamic_cast<const TCallout*>(marks ? marks->Callout() : nullptr);
    return callout ? callout->Distance() : 0;
}

int TCustomBarSeries::markRoom(int index) const {
    TSeriesMarks* marks = Marks();
    TCustomAxisPanel* chart = ParentChart();
    if (Count() == 0 || !marks || !marks->Visible() || !chart || !chart->Canvas()) return 0;
    TCanvas3D& canvas = *chart->Canvas();
    // Measuring needs a device to measure on.
    if (!canvas.DeviceHandle()) return 0;
    canvas.AssignFont(*marks->Font());
    long long room = const_cast<TCustomBarSeries*>(this)->MarkSize(index) + calloutLength();
    if (marks->Pen()->Visible()) room += 2LL * marks->Pen()->Width();
    return ClampPixel(room);
}

TCustomBarSeries::TMarkRoom TCustomBarSeries::largestMarkRoom() const {
    TMarkRoom room;
    TSeriesMarks* marks = Marks();
    TCustomAxisPanel* chart = ParentChart();
    if (Count() == 0 || !marks || !marks->Visible() || !chart || !chart->Canvas()) return room;
    if (!chart->Canvas()->DeviceHandle()) return room;
    auto& self = const_cast<TCustomBarSeries&>(*this);
    const int every = std::max(marks->DrawEvery(), 1);
    // The points DrawMarks will label, boxed by the same rule as there, with the frame and the
    // shadow that stand out of the box on each side.
    bool any = false;
    for (int i = 0; i < Count(); ++i) {
        if (i % every != 0 || IsNull(i)) continue;
        const std::string text = self.MarkText(i);
        if (text.empty()) continue;
        TVexCustomShape& item = *marks->ShapeFor(i);
        if (!item.Visible()) continue;
        TSeriesMarkPosition box;
        self.CalcMarkBox(item, text, box, 0, 0);
        const TPoint origin = marks->MarkOrigin(box);
        const TRect drawn =
            OffsetRect(marks->MarkBox(i, box), box.LeftTop.X - origin.X, box.LeftTop.Y - origin.Y);
        const TRect bounds = box.Bounds();
        room.Up = std::max(room.Up, bounds.Bottom - drawn.Top);
        room.Down = std::max(room.Down, drawn.Bottom - bounds.Top);
        room.Left = std::max(room.Left, bounds.Right - drawn.Left);
        room.Right = std::max(room.Right, drawn.Right - bounds.Left);
        any = true;
    }
    if (!any) return room;
    const long long callout = static_cast<long long>(calloutLength()) + calloutDistance();
    room.Up = ClampPixel(room.Up + callout);
    room.Down = ClampPixel(room.Down + callout);
    room.Left = ClampPixel(room.Left + callout);
    room.Right = ClampPixel(room.Right + callout);
    return room;
}

int TCustomBarSeries::MarkSize(int) {
    return 0;
}

void TCustomBarSeries::DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) {
    // A bar that is not drawn has no mark either.
    if (!BarDrawable(index)) return;
    placeMark(index, position);
    TChartSeries::DrawMark(index, text, position);
}

// ---- depth, visible range and clicks ------------------------------------------------------------

void TCustomBarSeries::CalcZOrder() {
    if (multiBar_ != mbNone) {
        if (TCustomAxisPanel* chart = ParentChart()) {
            for (TChartSeries* series : chart->SeriesList().Items()) {
                if (series == this) break;
                if (series->Active() && sameKind(*series)) {
                    SetZOrder(series->EffectiveZOrder());
                    return;
                }
            }
        }
    }
    TChartSeries::CalcZOrder();
}

void TCustomBarSeries::CalcDepthPositions() {
    TChartSeries::CalcDepthPositions();
    if (depthPercent_ == 0) return;
    const double d = (100.0 - depthPercent_) * (static_cast<double>(EndZ()) - StartZ()) * 0.005;
    const long long inset = RoundToInt(std::clamp(d, -double(MaxPixelPos), double(MaxPixelPos)));
    setDepthPositions(ClampPixel(StartZ() + inset), ClampPixel(EndZ() - inset));
}

void TCustomBarSeries::CalcVisibleRange() {
    const int count = Count();
    if (multiBar_ == mbSelfStack) {
        setVisibleRange(count > 0 ? 0 : -1, count - 1);
        return;
    }
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->MaxPointsPerPage() == 1) {
        const int index = chart->CurrentPage() - 1;
        if (index >= 0 && index < count)
            setVisibleRange(index, index);
        else
            setVisibleRange(-1, -1);
        return;
    }
    TChartSeries::CalcVisibleRange();
    int first = FirstValueIndex(), last = LastValueIndex();
    if (first < 0 || last < 0) return;
    const TChartValueList& categories = NotMandatoryValueList();
    while (last + 1 < count && IsPointInChartRect(last + 1))
        ++last;
    while (last + 1 < count && categories.ValueAt(last + 1) == categories.ValueAt(last))
        ++last;
    while (first > 0 && IsPointInChartRect(first - 1))
        --first;
    while (first > 0 && categories.ValueAt(first - 1) == categories.ValueAt(first))
        --first;
    setVisibleRange(first, last);
}

bool TCustomBarSeries::IsPointInChartRect(int index) const {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return false;
    TRect r{};
    GetBarRect(index, r);
    r = NormalizeRect(r);
    const TRect& plot = chart->PlotRect();
    return r.Left <= plot.Right && plot.Left <= r.Right && r.Top <= plot.Bottom &&
           plot.Top <= r.Bottom;
}

int TCustomBarSeries::ClickedPoint(int x, int y) {
    if (FirstValueIndex() < 0 || LastValueIndex() < 0) return -1;
    const int last = std::min(LastValueIndex(), Count() - 1);
    for (int i = FirstValueIndex(); i <= last; ++i)
        if (InBar(i, x, y)) return i;
    return -1;
}

bool TCustomBarSeries::InBar(int, int, int) {
    return false;
}

void TCustomBarSeries::GetBarRect(int, TRect& rect) const {
    rect = {};
}

void TCustomBarSeries::DrawBar(int, int, int) {}

void TCustomBarSeries::DrawTickLine(int, TBarStyle) {}

// ---- samples and the gallery --------------------------------------------------------------------

int TCustomBarSeries::DefaultSampleCount() const {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || chart->SeriesCount() <= 1) return 6;
    for (TChartSeries* series : chart->SeriesList().Items())
        if (series != this && dynamic_cast<TCustomBarSeries*>(series) && series->Count() > 0)
            return series->Count();
    return 6;
}

void TCustomBarSeries::AddRandomPoints(int count, bool onlyMandatory) {
    // Bars beside bars with X values of their own take X values too; else they count 0, 1, 2 ...
    bool explicitX = false;
    if (TCustomAxisPanel* chart = ParentChart()) {
        for (TChartSeries* series : chart->SeriesList().Items()) {
            if (series == this || !sameKind(*series)) continue;
            const TChartValueList& categories = series->NotMandatoryValueList();
            const int n = std::min(categories.Count(), 10000);
            for (int i = 0; i < n && !explicitX; ++i)
                explicitX = categories.ValueAt(i) != i;
            if (explicitX) break;
        }
    }
    TChartSeries::AddRandomPoints(count, explicitX ? onlyMandatory : true);
}

void TCustomBarSeries::PrepareForGallery(bool enabled) {
    TChartSeries::PrepareForGallery(enabled);
    SetBarWidthPercent(85);
    SetBarStyle(bsRectGradient);
    gradient_->SetVisible(true);
    SetMultiBar(mbNone);
    SetDarkPen(130);
}

void TCustomBarSeries::FillSubGallery(
    const std::function<void(const std::string&)>& addItem) const {
    for (TChartMessage id :
         {msgNormal, msgColors, msgPyramid, msgEllipse, msgInvertedPyramid, msgGradient})
        addItem(ChartMessages()[id]);
    if (SubGalleryHasStacks())
        for (TChartMessage id : {msgStack, msgStack100, msgSelfStacked})
            addItem(ChartMessages()[id]);
    for (TChartMessage id : {msgSides, msgSideAll})
        addItem(ChartMessages()[id]);
}

void TCustomBarSeries::ApplySubGalleryStyle(int index) {
    switch (index) {
    case 1:
        SetColorEachPoint(true);
        return;
    case 2:
        SetBarStyle(bsPyramid);
        return;
    case 3:
        SetBarStyle(bsEllipse);
        return;
    case 4:
        SetBarStyle(bsInvPyramid);
        return;
    case 5:
        SetBarStyle(bsRectGradient);
        return;
    default:
        break;
    }
    if (index < 6) return;
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->SeriesCount() == 1) {
        // The variants show how bars share a category: they need a second series.
        auto* other = static_cast<TCustomBarSeries*>(chart->AddSeriesOfClass(ClassType()));
        other->SetName(UniqueComponentName(chart->Owner(), "Series"));
        other->SetTitle("");
        other->FillSampleValues();
        if (other->Marks()) other->Marks()->SetVisible(false);
        other->SetBarWidthPercent(barWidthPercent_);
        if (Marks()) Marks()->SetVisible(false);
    }
    if (!SubGalleryHasStacks()) index += 3;
    switch (index) {
    case 6:
        SetMultiBar(mbStacked);
        break;
    case 7:
        SetMultiBar(mbStacked100);
        break;
    case 8:
        SetMultiBar(mbSelfStack);
        break;
    case 9:
        SetMultiBar(mbSide);
        break;
    case 10:
        SetMultiBar(mbSideAll);
        break;
    default:
        break;
    }
}

// ---- published properties -----------------------------------------------------------------------

void TCustomBarSeries::RegisterProperties(TClassBuilder<TCustomBarSeries>& b) {
    using C = TCustomBarSeries;
    b.Add("AutoBarSize", &C::AutoBarSize, &C::SetAutoBarSize).Default(false);
    b.Add("AutoMarkPosition", &C::AutoMarkPosition, &C::SetAutoMarkPosition).Default(true);
    b.Add(
        "BarBrush", TypeInfoOfClass(TChartBrush::StaticClass()), [](C& c) { return &c.BarBrush(); },
        [](C& c, TChartBrush* value) { c.SetBarBrush(value); });
    b.Add(
        "BarPen", TypeInfoOfClass(TChartPen::StaticClass()), [](C& c) { return &c.BarPen(); },
        [](C& c, TChartPen* value) { c.SetBarPen(value); });
    b.Add("BarStyle", TypeInfoBarStyle(), &C::BarStyle, &C::SetBarStyle).Default(bsRectangle);
    b.Add("BarWidthPercent", &C::BarWidthPercent, &C::SetBarWidthPercent).Default(70);
    b.Add("BevelSize", &C::BevelSize, &C::SetBevelSize).Default(1);
    b.Add("Dark3D", &C::Dark3D, &C::SetDark3D).Default(true);
    b.Add("DarkPen", &C::DarkPen, &C::SetDarkPen).Default(0);
    b.Add("DepthPercent", &C::DepthPercent, &C::SetDepthPercent).Default(100);
    b.Add(
        "Gradient", TypeInfoOfClass(TBarSeriesGradient::StaticClass()),
        [](C& c) { return &c.Gradient(); },
        [](C& c, TBarSeriesGradient* value) { c.SetGradient(value); });
    b.Add("MultiBar", TypeInfoMultiBar(), &C::MultiBar, &C::SetMultiBar).Default(mbSide);
    b.Add("OffsetPercent", &C::OffsetPercent, &C::SetOffsetPercent).Default(0);
    b.Add(
        "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](C& c) { return &c.Shadow(); },
        [](C& c, TVexShadow* value) { c.SetShadow(value); });
    b.Add("SideMargins", &C::SideMargins, &C::SetSideMargins).Default(true);
    b.Add("StackGroup", &C::StackGroup, &C::SetStackGroup).Default(0);
    b.Add(
        "TickLines", TypeInfoOfClass(TChartHiddenPen::StaticClass()),
        [](C& c) { return &c.TickLines(); },
        [](C& c, TChartHiddenPen* value) { c.SetTickLines(value); });
    b.Add(
         "Transparency", TypeInfoVexTransparency(), [](C& c) { return c.Transparency(); },
         [](C& c, int value) { c.SetTransparency(value); })
        .Default(0);
    b.Add("UseYOrigin", &C::UseYOrigin, &C::SetUseYOrigin).Default(true);
    b.Add("YOrigin", &C::YOrigin, &C::SetYOrigin).Stored([](TObject& o) {
        return PropertyInstance<C>(o).YOrigin() != 0;
    });
    b.Add("OnGetBarStyle", DefineMethodType("TGetBarStyleEvent"), &C::OnGetBarStyle,
          &C::OnGetBarStyle);
}

// ---- TBarSeries ---------------------------------------------------------------------------------

TBarSeries::TBarSeries(TComponent* owner) : TCustomBarSeries(owner) {
    Gradient().SetDirection(gdTopBottom);
    YValues().SetName("Bar");
}

void TBarSeries::RegisterProperties(TClassBuilder<TBarSeries>& b) {
    b.Add("CustomBarWidth", &TBarSeries::CustomBarWidth, &TBarSeries::SetCustomBarWidth).Default(0);
}

int TBarSeries::CalcXPos(int index) const {
    return categoryPos(index);
}

int TBarSeries::CalcYPos(int index) const {
    return valuePos(index);
}

void TBarSeries::CalcPointPosition(int index, int& x, int& y) const {
    TCustomBarSeries::CalcPointPosition(index, x, y);
    x = ClampPixel(static_cast<long long>(x) + (static_cast<unsigned>(BarSize()) >> 1));
}

void TBarSeries::HorizMargins(int& left, int& right) const {
    TCustomBarSeries::HorizMargins(left, right);
    const int margin = sideMargin();
    left = ClampPixel(static_cast<long long>(left) + margin);
    right = ClampPixel(static_cast<long long>(right) + margin);
}

void TBarSeries::VertMargins(int& top, int& bottom) const {
    TCustomBarSeries::VertMargins(top, bottom);
    // One font height was room enough only for a one-line mark in a small font: a taller box
    // (more lines, a bigger font, wider margins, a wide frame) would lose its top to the panel's
    // edge, or its bottom under a hanging bar.
    const int least = markRoom(0);
    const TMarkRoom box = largestMarkRoom();
    const int above = std::max(least, box.Up), below = std::max(least, box.Down);
    if (above <= 0 && below <= 0) return;
    const TChartAxis* axis = valueAxis();
    const bool inverted = axis && axis->Inverted();
    TChartValueList& values = YValues();
    if (UseYOrigin() && values.LowestValue() < YOrigin()) (inverted ? top : bottom) += below + 1;
    if (!UseYOrigin() || values.HighestValue() > YOrigin()) (inverted ? bottom : top) += above + 1;
    makeRoomForPiles(top, bottom);
}

void TBarSeries::makeRoomForPiles(int& top, int& bottom) const {
    TSeriesMarks* marks = Marks();
    TCustomAxisPanel* chart = ParentChart();
    const TChartAxis* axis = valueAxis();
    if (!AutoMarkPosition() || Count() == 0 || !marks || !marks->Visible() || !chart || !axis)
        return;
    if (!chart->Canvas() || !chart->Canvas()->DeviceHandle()) return;
    auto& self = const_cast<TBarSeries&>(*this);
    const int every = std::max(marks->DrawEvery(), 1);
    const long long start = axis->PixelStart(), size = axis->PixelEnd() - axis->PixelStart();
    if (size <= 0) return;
    const TRect& panel = chart->ChartBounds();
    const int len = calloutLength() + calloutDistance();
    const int half = BarSize() / 2;
    struct Mark {
        int index;
        std::string text;
    };
    std::vector<Mark> labelled;
    for (int i = 0; i < Count(); ++i) {
        if (i % every != 0 || !BarDrawable(i)) continue;
        std::string text = self.MarkText(i);
        if (!text.empty() && marks->ShapeFor(i)->Visible())
            labelled.push_back({i, std::move(text)});
    }
    if (labelled.size() < 2) return;
    // The value axis widens its range into the margins: a pixel y of the axis as it stands moves
    // to start + top + (y - start) * (size - top - bottom) / size. The marks are laid out there
    // as DrawMark will lay them out, and the margins grow by what still reaches past the axis;
    // a few rounds, since the squeezed bars can pile their marks higher.
    for (int round = 0; round < 4; ++round) {
        const long long room = size - top - bottom;
        if (room <= 0) return;
        const auto moved = [&](int y) {
            return ClampPixel(start + top + (static_cast<long long>(y) - start) * room / size);
        };
        std::vector<TRect> boxes, bars;
        int over = 0, under = 0;
        for (int i = 0; i < Count(); ++i) {
            if (!BarDrawable(i)) continue;
            TRect bar;
            GetBarRect(i, bar);
            bar.Top = moved(bar.Top);
            bar.Bottom = moved(bar.Bottom);
            bars.push_back(bar);
        }
        for (const Mark& mark : labelled) {
            const int i = mark.index;
            TSeriesMarkPosition position;
            self.CalcMarkBox(*marks->ShapeFor(i), mark.text, position, 0, 0);
            const int x = CalcXPos(i), y = moved(CalcYPos(i));
            const bool hanging = moved(OriginPos(i)) < y;
            const int lift = hanging ? -len - position.Height : len;
            position.LeftTop = {x - position.Width / 2 + half, y - position.Height + 1 - lift};
            // The box as drawn (frame, shadow) but not projected: the axis ends are flat too.
            const TPoint origin = marks->MarkOrigin(position);
            TRect box = OffsetRect(marks->MarkBox(i, position), position.LeftTop.X - origin.X,
                                   position.LeftTop.Y - origin.Y);
            // Brought in from the panel's sides first, as DrawMark does.
            if (box.Left < panel.Left)
                box = OffsetRect(box, panel.Left - box.Left, 0);
            else if (box.Right > panel.Right)
                box = OffsetRect(box, std::max(panel.Right - box.Right, panel.Left - box.Left), 0);
            // Kept clear of the marks before it and of the bars, as KeepMarkClear does.
            const std::size_t meets = boxes.size() + bars.size();
            bool piled = false;
            for (std::size_t moves = 0; moves < meets; ++moves) {
                int d = 0;
                for (const TRect& other : boxes) {
                    if (d == 0 && RectsIntersect(box, other))
                        d = hanging ? other.Bottom - box.Top : other.Top - box.Bottom;
                }
                for (const TRect& other : bars) {
                    if (d == 0 && RectsIntersect(box, other))
                        d = hanging ? other.Bottom - box.Top : other.Top - box.Bottom;
                }
                if (d == 0) break;
                box = OffsetRect(box, 0, d);
                piled = true;
            }
            boxes.push_back(box);
            // A mark left in its place has its room already.
            if (!piled) continue;
            over = std::max(over, axis->PixelStart() - box.Top);
            under = std::max(under, box.Bottom - axis->PixelEnd());
        }
        if (over <= 0 && under <= 0) return;
        // A pile taller than the axis is left to be held inside the panel: the bars keep a
        // third of the axis.
        const long long most = size - size / 3;
        const long long up = std::max(over, 0), down = std::max(under, 0);
        if (top + up + bottom + down > most) return;
        top = ClampPixel(top + up);
        bottom = ClampPixel(bottom + down);
    }
}

double TBarSeries::LargestYValue() {
    return valueAxisExtreme(true);
}

double TBarSeries::SmallestYValue() {
    return valueAxisExtreme(false);
}

double TBarSeries::LargestXValue() {
    if (MultiBar() == mbSideAll) return Count() + PreviousCount() - 1;
    if (MultiBar() == mbSelfStack) return seriesIndex();
    return TCustomBarSeries::LargestXValue();
}

double TBarSeries::SmallestXValue() {
    if (MultiBar() == mbSelfStack) return seriesIndex();
    return TCustomBarSeries::SmallestXValue();
}

bool TBarSeries::DrawSeriesForward() const {
    switch (MultiBar()) {
    case mbNone:
    case mbSide:
    case mbSideAll:
        return TCustomBarSeries::DrawSeriesForward();
    default: {
        const TChartAxis* axis = GetVertAxis();
        return !(axis && axis->Inverted());
    }
    }
}

bool TBarSeries::SharesZOrder() const {
    return MultiBar() != mbSideAll && TCustomBarSeries::SharesZOrder();
}

int TBarSeries::MarkSize(int) {
    TCustomAxisPanel* chart = ParentChart();
    return chart && chart->Canvas() ? chart->Canvas()->FontHeight() : 0;
}

// ---- THorizBarSeries ----------------------------------------------------------------------------

THorizBarSeries::THorizBarSeries(TComponent* owner) : TCustomBarSeries(owner) {
    MakeHorizontal();
    XValues().SetOrder(loNone);
    YValues().SetOrder(loAscending);
    Gradient().SetDirection(gdLeftRight);
    XValues().SetName("Bar");
}

void THorizBarSeries::RegisterProperties(TClassBuilder<THorizBarSeries>& b) {
    b.Add("CustomBarHeight", &THorizBarSeries::CustomBarHeight,
          &THorizBarSeries::SetCustomBarHeight)
        .Default(0);
}

int THorizBarSeries::CalcXPos(int index) const {
    return valuePos(index);
}

int THorizBarSeries::CalcYPos(int index) const {
    return categoryPos(index);
}

void THorizBarSeries::CalcPointPosition(int index, int& x, int& y) const {
    TCustomBarSeries::CalcPointPosition(index, x, y);
    y = ClampPixel(static_cast<long long>(y) + (static_cast<unsigned>(BarSize()) >> 1));
}

void THorizBarSeries::HorizMargins(int& left, int& right) const {
    TCustomBarSeries::HorizMargins(left, right);
    // The widest text alone left out the box's margins, frame and shadow and the callout's
    // distance: the mark of the longest bar lost its end to the panel's edge.
    const int least = markRoom(-1);
    const TMarkRoom box = largestMarkRoom();
    const int after = std::max(least, box.Right), before = std::max(least, box.Left);
    if (after <= 0 && before <= 0) return;
    const TChartAxis* axis = valueAxis();
    const bool inverted = axis && axis->Inverted();
    TChartValueList& values = XValues();
    if (UseYOrigin() && values.LowestValue() < YOrigin()) (inverted ? right : left) += before + 1;
    if (!UseYOrigin() || values.HighestValue() > YOrigin()) (inverted ? left : right) += after + 1;
}

void THorizBarSeries::VertMargins(int& top, int& bottom) const {
    TCustomBarSeries::VertMargins(top, bottom);
    const int margin = sideMargin();
    top = ClampPixel(static_cast<long long>(top) + margin);
    bottom = ClampPixel(static_cast<long long>(bottom) + margin);
}

double THorizBarSeries::LargestXValue() {
    return valueAxisExtreme(true);
}

double THorizBarSeries::SmallestXValue() {
    return valueAxisExtreme(false);
}

double THorizBarSeries::LargestYValue() {
    if (MultiBar() == mbSideAll) return Count() + PreviousCount() - 1;
    if (MultiBar() == mbSelfStack) return seriesIndex();
    return TCustomBarSeries::LargestYValue();
}

double THorizBarSeries::SmallestYValue() {
    if (MultiBar() == mbSelfStack) return seriesIndex();
    return TCustomBarSeries::SmallestYValue();
}

bool THorizBarSeries::DrawSeriesForward() const {
    switch (MultiBar()) {
    case mbNone:
        return TCustomBarSeries::DrawSeriesForward();
    case mbSide:
    case mbSideAll:
        return false;
    default: {
        const TChartAxis* axis = GetHorizAxis();
        return !(axis && axis->Inverted());
    }
    }
}

int THorizBarSeries::MarkSize(int valueIndex) {
    TSeriesMarks* marks = Marks();
    if (!marks) return 0;
    if (valueIndex >= 0) return marks->MarkTextWidth(valueIndex);
    int widest = 0;
    for (int i = 0; i < Count(); ++i)
        if (!IsNull(i)) widest = std::max(widest, marks->MarkTextWidth(i));
    return widest;
}

// ---- module -------------------------------------------------------------------------------------

void InitializeBarSeriesModule() {
    RegisterClasses<TBarSeries, THorizBarSeries>();
}

void FinalizeBarSeriesModule() {
    UnRegisterClass(THorizBarSeries::StaticClass());
    UnRegisterClass(TBarSeries::StaticClass());
}
