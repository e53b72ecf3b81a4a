#include "chart/engine/vex_axis.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_messages.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_date_steps.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"

int MaxPixelPos = 67108863;

namespace {

constexpr double kSecond = 1.0 / 86400;
constexpr double kMinute = 60 * kSecond;
constexpr double kHour = 60 * kMinute;

// Quotients at or beyond this are too many labels to count in an int.
constexpr double kMaxLabelQuotient = 2147483647.0;
// A guard for logarithmic bases barely above 1, whose steps grow too slowly to reach the range
// in reasonable time.
constexpr int kMaxStepRounds = 1000000;

[[noreturn]] void raiseAxis(TChartMessage message) {
    throw AxisException(ChartMessages()[message]);
}

// Degrees modulo 360, the remainder keeping the value's sign.
int angleModulo(int value) {
    return value % 360;
}

double logBase(double value, double base) {
    return std::log(value) / std::log(base);
}

} // namespace

const double DateStepTable[kDateStepCount] = {
    1.0 / 86400000000.0, // one microsecond
    1.0 / 86400000.0,    // one millisecond
    kSecond,
    5 * kSecond,
    10 * kSecond,
    15 * kSecond,
    30 * kSecond,
    kMinute,
    5 * kMinute,
    10 * kMinute,
    15 * kMinute,
    30 * kMinute,
    kHour,
    2 * kHour,
    6 * kHour,
    12 * kHour,
    1,
    2,
    3,
    7,
    15,
    30,
    60,
    90,
    120,
    182,
    365,
};

double NextLabelStep(double x) {
    // Non-finite and non-positive values have no place in the sequence; 1 keeps callers moving.
    if (!(x > 0) || std::isinf(x)) return 1;
    int decades = 0;
    while (x >= 10) {
        x *= 0.1;
        ++decades;
    }
    int fractions = 0;
    while (x < 1) {
        x *= 10;
        ++fractions;
    }
    double step = x < 2 ? 2 : x < 5 ? 5 : 10;
    for (; fractions > 0; --fractions)
        step *= 0.1;
    for (; decades > 0; --decades)
        step *= 10;
    return step;
}

double NextDateStep(double x) {
    for (int i = kDateStepCount - 2; i >= 0; --i)
        if (x >= DateStepTable[i]) return DateStepTable[i + 1];
    return DateStepTable[kDateStepCount - 1];
}

int DateStepIndex(double x) {
    for (int i = kDateStepCount - 1; i >= 0; --i)
        if (std::fabs(DateStepTable[i] - x) < DateStepTable[0]) return i;
    return kNoDateStep;
}

const TTypeInfo& TypeInfoAxisLabelStyle() {
    static const TTypeInfo& type =
        DefineEnumType("TAxisLabelStyle", {"talAuto", "talNone", "talValue", "talMark", "talText"});
    return type;
}

const TTypeInfo& TypeInfoAxisLabelAlign() {
    static const TTypeInfo& type = DefineEnumType("TAxisLabelAlign", {"alDefault", "alOpposite"});
    return type;
}

const TTypeInfo& TypeInfoAxisLineMode() {
    static const TTypeInfo& type =
        DefineEnumType("TAxisLineMode", {"lmLine", "lmCylinder", "lmRectangle"});
    return type;
}

// ---- TChartAxisPen ---------------------------------------------------------------------------

TChartAxisPen::TChartAxisPen(TNotifyEvent onChange, TPersistent* owner)
    : TChartPen(std::move(onChange), owner) {
    SetWidth(2);
}

void TChartAxisPen::RegisterProperties(TClassBuilder<TChartAxisPen>& b) {
    b.Publish("Width").Default(2);
    b.Add("LineMode", TypeInfoAxisLineMode(), &TChartAxisPen::LineMode, &TChartAxisPen::SetLineMode)
        .Default(lmLine);
}

void TChartAxisPen::Assign(const TPersistent* source) {
    if (const auto* pen = dynamic_cast<const TChartAxisPen*>(source)) lineMode_ = pen->lineMode_;
    TChartPen::Assign(source);
}

void TChartAxisPen::SetLineMode(TAxisLineMode value) {
    if (lineMode_ == value) return;
    lineMode_ = value;
    Changed();
}

// ---- TChartAxisTitle -------------------------------------------------------------------------

TChartAxisTitle::TChartAxisTitle(TCustomVexPanel* chart, TChartAxis* axis)
    : TVexCustomShape(chart, TransparentShapeTraits()), axis_(axis) {}

void TChartAxisTitle::RegisterProperties(TClassBuilder<TChartAxisTitle>& b) {
    using T = TChartAxisTitle;
    b.Add("Angle", &T::Angle, &T::SetAngle).NoDefault().Stored([](TObject& o) {
        const auto& title = PropertyInstance<T>(o);
        return title.angle_ != title.defaultAngle_;
    });
    b.Add("Caption", &T::Caption, &T::SetCaption);
}

void TChartAxisTitle::Assign(const TPersistent* source) {
    if (const auto* title = dynamic_cast<const TChartAxisTitle*>(source)) {
        angle_ = title->angle_;
        caption_ = title->caption_;
    }
    TVexCustomShape::Assign(source);
}

void TChartAxisTitle::SetAngle(int value) {
    value = angleModulo(value);
    if (angle_ == value) return;
    angle_ = value;
    Repaint();
}

void TChartAxisTitle::SetCaption(const std::string& value) {
    if (caption_ == value) return;
    caption_ = value;
    Repaint();
}

// ---- TChartAxis: creation ----------------------------------------------------------------------

TChartAxis::TChartAxis(TCollection* collection) : TCollectionItem(collection) {
    if (auto* axes = dynamic_cast<TChartCustomAxes*>(collection)) chart_ = axes->Chart();
    init();
}

TChartAxis::TChartAxis(TCustomAxisPanel& chart) : TCollectionItem(nullptr), chart_(&chart) {
    init();
}

void TChartAxis::init() {
    axisValuesFormat_ = ChartMessages()[msgValuesFormat];
    zPosition_ = 0.01;
    auto changed = [this](TObject* sender) { subObjectChanged(sender); };
    title_ = std::make_unique<TChartAxisTitle>(chart_, this);
    ticks_ = std::make_unique<TDarkGrayPen>(changed, this);
    minorTicks_ = std::make_unique<TDarkGrayPen>(changed, this);
    ticksInner_ = std::make_unique<TDarkGrayPen>(changed, this);
    grid_ = std::make_unique<TAxisGridPen>(changed, this);
    minorGrid_ = std::make_unique<TChartHiddenPen>(changed, this);
    axisPen_ = std::make_unique<TChartAxisPen>(changed, this);
    items_ = std::make_unique<TAxisItems>(*this);
    SelectPositionFunctions();
    if (chart_) chart_->AxesList().Add(this);
}

TChartAxis::~TChartAxis() {
    if (!chart_) return;
    if (Collection()) chart_->ReleaseCustomAxis(*this);
    chart_->AxesList().Remove(this);
}

std::string TChartAxis::DisplayName() const {
    const std::string& caption = title_->Caption();
    return caption.empty() ? TCollectionItem::DisplayName() : caption;
}

// ---- repainting -------------------------------------------------------------------------------

void TChartAxis::repaint() const {
    if (chart_) chart_->Invalidate();
}

void TChartAxis::subObjectChanged(TObject*) {
    repaint();
}

bool TChartAxis::chartLoading() const {
    return chart_ && chart_->HasState(csLoading);
}

// ---- scale properties -----------------------------------------------------------------------

void TChartAxis::SetAutomatic(bool value) {
    update(automatic_, value);
    if (chartLoading()) return;
    update(automaticMinimum_, value);
    update(automaticMaximum_, value);
}

void TChartAxis::SetAutomaticMaximum(bool value) {
    update(automaticMaximum_, value);
    if (!value)
        update(automatic_, false);
    else if (automaticMinimum_)
        update(automatic_, true);
}

void TChartAxis::SetAutomaticMinimum(bool value) {
    update(automaticMinimum_, value);
    if (!value)
        update(automatic_, false);
    else if (automaticMaximum_)
        update(automatic_, true);
}

void TChartAxis::SetMaximum(double value) {
    // A stream may hold Maximum before Minimum: the order is checked once the chart is read.
    if (!chartLoading() && value < minimum_) raiseAxis(msgAxisMaximum);
    update(maximum_, value);
}

void TChartAxis::SetMinimum(double value) {
    if (!chartLoading() && value > maximum_) raiseAxis(msgAxisMinimum);
    update(minimum_, value);
}

void TChartAxis::SetIncrement(double value) {
    if (!(value >= 0)) raiseAxis(msgAxisIncrement);
    update(increment_, value);
}

void TChartAxis::SetLogarithmic(bool value) {
    if (value == logarithmic_) return;
    if (value) {
        if (IsDateTime()) raiseAxis(msgDateTimeLogarithmic);
        logarithmic_ = true;
        ComputeAutoRange();
        if (iMinimum_ < 0 || iMaximum_ < 0) {
            logarithmic_ = false;
            CalcRange();
            raiseAxis(msgLogarithmicNegative);
        }
    } else {
        logarithmic_ = false;
        CalcRange();
    }
    SelectPositionFunctions();
    repaint();
}

void TChartAxis::SetLogarithmicBase(double value) {
    if (!(value > 0) || value == 1) raiseAxis(msgLogarithmicBase);
    update(logarithmicBase_, value);
}

void TChartAxis::SetMaximumOffset(int value) {
    update(maximumOffset_, value);
}
void TChartAxis::SetMinimumOffset(int value) {
    update(minimumOffset_, value);
}
void TChartAxis::SetMaximumRound(bool value) {
    update(maximumRound_, value);
}
void TChartAxis::SetMinimumRound(bool value) {
    update(minimumRound_, value);
}
void TChartAxis::SetInverted(bool value) {
    update(inverted_, value);
}

void TChartAxis::SetHorizontal(bool value) {
    update(horizontal_, value);
    SelectPositionFunctions();
}

void TChartAxis::SetOtherSide(bool value) {
    update(otherSide_, value);
}
void TChartAxis::SetStartPosition(double value) {
    update(startPosition_, value);
}
void TChartAxis::SetEndPosition(double value) {
    update(endPosition_, value);
}
void TChartAxis::SetPositionPercent(double value) {
    update(positionPercent_, value);
}
void TChartAxis::SetPositionUnits(TVexUnits value) {
    update(positionUnits_, value);
}

void TChartAxis::SetZPosition(double value) {
    // 0 would put the axis on the front face exactly, where it hides behind the series.
    update(zPosition_, value == 0 ? 0.01 : value);
}

void TChartAxis::SetVisible(bool value) {
    update(visible_, value);
}
void TChartAxis::SetRoundFirstLabel(bool value) {
    update(roundFirstLabel_, value);
}
void TChartAxis::SetExactDateTime(bool value) {
    update(exactDateTime_, value);
}
void TChartAxis::SetAxisValuesFormat(const std::string& value) {
    update(axisValuesFormat_, value);
}
void TChartAxis::SetDateTimeFormat(const std::string& value) {
    update(dateTimeFormat_, value);
}

void TChartAxis::SetIsDepthAxis(bool value) {
    isDepthAxis_ = value;
    SelectPositionFunctions();
}

// ---- label, tick, grid and title properties --------------------------------------------------

bool TChartAxis::Labels() const {
    return items_->Format().Visible();
}
void TChartAxis::SetLabels(bool value) {
    items_->Format().SetVisible(value);
}
TVexFont& TChartAxis::LabelsFont() const {
    return *items_->Format().Font();
}

void TChartAxis::SetLabelsFont(const TVexFont* value) {
    items_->Format().SetFont(value);
}

void TChartAxis::SetLabelStyle(TAxisLabelStyle value) {
    update(labelStyle_, value);
}
void TChartAxis::SetLabelsAlign(TAxisLabelAlign value) {
    update(labelsAlign_, value);
}
void TChartAxis::SetLabelsAlternate(bool value) {
    update(labelsAlternate_, value);
}
void TChartAxis::SetLabelsAngle(int value) {
    update(labelsAngle_, angleModulo(value));
}
void TChartAxis::SetLabelsExponent(bool value) {
    update(labelsExponent_, value);
}
void TChartAxis::SetLabelsMultiLine(bool value) {
    update(labelsMultiLine_, value);
}
void TChartAxis::SetLabelsOnAxis(bool value) {
    update(labelsOnAxis_, value);
}

void TChartAxis::SetLabelsSeparation(int value) {
    if (value < 0) raiseAxis(msgLabelsSeparation);
    update(labelsSeparation_, value);
}

void TChartAxis::SetLabelsSize(int value) {
    update(labelsSize_, value);
}
void TChartAxis::SetTicks(const TChartPen* value) {
    ticks_->Assign(value);
}
void TChartAxis::SetTicksInner(const TChartPen* value) {
    ticksInner_->Assign(value);
}
void TChartAxis::SetMinorTicks(const TChartPen* value) {
    minorTicks_->Assign(value);
}
void TChartAxis::SetTickLength(int value) {
    update(tickLength_, value);
}
void TChartAxis::SetTickInnerLength(int value) {
    update(tickInnerLength_, value);
}
void TChartAxis::SetMinorTickLength(int value) {
    update(minorTickLength_, value);
}
void TChartAxis::SetMinorTickCount(int value) {
    update(minorTickCount_, value);
}
void TChartAxis::SetTickOnLabelsOnly(bool value) {
    update(tickOnLabelsOnly_, value);
}
void TChartAxis::SetGrid(const TChartPen* value) {
    grid_->Assign(value);
}
bool TChartAxis::GridCentered() const {
    return grid_->Centered();
}
void TChartAxis::SetGridCentered(bool value) {
    grid_->SetCentered(value);
}
void TChartAxis::SetMinorGrid(const TChartPen* value) {
    minorGrid_->Assign(value);
}
void TChartAxis::SetAxis(const TChartPen* value) {
    axisPen_->Assign(value);
}
void TChartAxis::SetTitle(const TChartAxisTitle* value) {
    title_->Assign(value);
}
void TChartAxis::SetTitleSize(int value) {
    update(titleSize_, value);
}
void TChartAxis::SetItems(const TAxisItems* value) {
    if (value) items_->Assign(*value);
}

// ---- stored properties --------------------------------------------------------------------

bool TChartAxis::isHorizontalStored() const {
    return chart_ && chart_->AxesList().IndexOf(this) >= kStandardAxisCount;
}

bool TChartAxis::isZPositionStored() const {
    if (isDepthAxis_) return false;
    return otherSide_ ? zPosition_ != 100 : zPosition_ > 0.011;
}

void TChartAxis::RegisterProperties(TClassBuilder<TChartAxis>& b) {
    using A = TChartAxis;
    b.Add("Automatic", &A::Automatic, &A::SetAutomatic).Default(true);
    b.Add("AutomaticMaximum", &A::AutomaticMaximum, &A::SetAutomaticMaximum).Default(true);
    b.Add("AutomaticMinimum", &A::AutomaticMinimum, &A::SetAutomaticMinimum).Default(true);
    b.Add(
        "Axis", [](A& a) { return a.axisPen_.get(); },
        [](A& a, TChartAxisPen* p) { a.SetAxis(p); });
    b.Add("AxisValuesFormat", &A::AxisValuesFormat, &A::SetAxisValuesFormat).Stored([](TObject& o) {
        return PropertyInstance<A>(o).axisValuesFormat_ != ChartMessages()[msgValuesFormat];
    });
    b.Add("DateTimeFormat", &A::DateTimeFormat, &A::SetDateTimeFormat);
    b.Add("ExactDateTime", &A::ExactDateTime, &A::SetExactDateTime).Default(true);
    b.Add(
        "Grid", [](A& a) { return a.grid_.get(); }, [](A& a, TAxisGridPen* p) { a.SetGrid(p); });
    b.Add("GridCentered", &A::GridCentered, &A::SetGridCentered).Default(false);
    b.Add("Horizontal", &A::Horizontal, &A::SetHorizontal)
        .NoDefault()
        .Stored(&A::isHorizontalStored);
    b.Add("Increment", &A::Increment, &A::SetIncrement).Stored([](TObject& o) {
        return PropertyInstance<A>(o).increment_ != 0;
    });
    b.Add("Inverted", &A::Inverted, [](A& a, bool v) { a.SetInverted(v); }).Default(false);
    b.Add("Labels", &A::Labels, &A::SetLabels).Default(true);
    b.Add("LabelsAlign", TypeInfoAxisLabelAlign(), &A::LabelsAlign, &A::SetLabelsAlign)
        .Default(alDefault);
    b.Add("LabelsAlternate", &A::LabelsAlternate, &A::SetLabelsAlternate).Default(false);
    b.Add("LabelsAngle", &A::LabelsAngle, &A::SetLabelsAngle).Default(0);
    b.Add("LabelsExponent", &A::LabelsExponent, &A::SetLabelsExponent).Default(false);
    b.Add(
        "LabelsFont", [](A& a) { return &a.LabelsFont(); },
        [](A& a, TVexFont* f) { a.SetLabelsFont(f); });
    b.Add("LabelsMultiLine", &A::LabelsMultiLine, &A::SetLabelsMultiLine).Default(false);
    b.Add("LabelsOnAxis", &A::LabelsOnAxis, &A::SetLabelsOnAxis).Default(true);
    b.Add("LabelsSeparation", &A::LabelsSeparation, &A::SetLabelsSeparation).Default(10);
    b.Add("LabelsSize", &A::LabelsSize, &A::SetLabelsSize).Default(0);
    b.Add("LabelStyle", TypeInfoAxisLabelStyle(), &A::LabelStyle, &A::SetLabelStyle)
        .Default(talAuto);
    b.Add("Logarithmic", &A::Logarithmic, &A::SetLogarithmic).Default(false);
    b.Add("LogarithmicBase", &A::LogarithmicBase, &A::SetLogarithmicBase).Stored([](TObject& o) {
        return PropertyInstance<A>(o).logarithmicBase_ != 10;
    });
    b.Add("Maximum", &A::Maximum, &A::SetMaximum).Stored([](TObject& o) {
        const auto& a = PropertyInstance<A>(o);
        return !a.automatic_ && !a.automaticMaximum_;
    });
    b.Add("MaximumOffset", &A::MaximumOffset, &A::SetMaximumOffset).Default(0);
    b.Add("MaximumRound", &A::MaximumRound, &A::SetMaximumRound).Default(false);
    b.Add("Minimum", &A::Minimum, &A::SetMinimum).Stored([](TObject& o) {
        const auto& a = PropertyInstance<A>(o);
        return !a.automatic_ && !a.automaticMinimum_;
    });
    b.Add("MinimumOffset", &A::MinimumOffset, &A::SetMinimumOffset).Default(0);
    b.Add("MinimumRound", &A::MinimumRound, &A::SetMinimumRound).Default(false);
    b.Add(
        "MinorGrid", [](A& a) { return a.minorGrid_.get(); },
        [](A& a, TChartHiddenPen* p) { a.SetMinorGrid(p); });
    b.Add("MinorTickCount", &A::MinorTickCount, &A::SetMinorTickCount).Default(3);
    b.Add("MinorTickLength", &A::MinorTickLength, &A::SetMinorTickLength).Default(2);
    b.Add(
        "MinorTicks", [](A& a) { return a.minorTicks_.get(); },
        [](A& a, TDarkGrayPen* p) { a.SetMinorTicks(p); });
    b.Add("StartPosition", &A::StartPosition, &A::SetStartPosition).Stored([](TObject& o) {
        return PropertyInstance<A>(o).startPosition_ != 0;
    });
    b.Add("EndPosition", &A::EndPosition, &A::SetEndPosition).Stored([](TObject& o) {
        return PropertyInstance<A>(o).endPosition_ != 100;
    });
    b.Add("PositionPercent", &A::PositionPercent, &A::SetPositionPercent).Stored([](TObject& o) {
        return PropertyInstance<A>(o).positionPercent_ != 0;
    });
    b.Add("PositionUnits", TypeInfoVexUnits(), &A::PositionUnits, &A::SetPositionUnits)
        .Default(muPercent);
    b.Add("RoundFirstLabel", &A::RoundFirstLabel, &A::SetRoundFirstLabel).Default(true);
    b.Add("TickInnerLength", &A::TickInnerLength, &A::SetTickInnerLength).Default(0);
    b.Add("TickLength", &A::TickLength, &A::SetTickLength).Default(4);
    b.Add("TickOnLabelsOnly", &A::TickOnLabelsOnly, &A::SetTickOnLabelsOnly).Default(true);
    b.Add(
        "Ticks", [](A& a) { return a.ticks_.get(); }, [](A& a, TDarkGrayPen* p) { a.SetTicks(p); });
    b.Add(
        "TicksInner", [](A& a) { return a.ticksInner_.get(); },
        [](A& a, TDarkGrayPen* p) { a.SetTicksInner(p); });
    b.Add(
        "Title", [](A& a) { return a.title_.get(); },
        [](A& a, TChartAxisTitle* t) { a.SetTitle(t); });
    b.Add("TitleSize", &A::TitleSize, &A::SetTitleSize).Default(0);
    // Hidden is stored as always; shown only where the panel hides the axis by default.
    b.Add("Visible", &A::Visible, &A::SetVisible).NoDefault().Stored([](TObject& o) {
        const auto& axis = PropertyInstance<A>(o);
        return !axis.Visible() || axis.hiddenByDefault_;
    });
    b.Add("ZPosition", &A::ZPosition, &A::SetZPosition).Stored(&A::isZPositionStored);
    b.Add("OnDrawLabel", DefineMethodType("TAxisDrawLabelEvent"), &A::OnDrawLabel, &A::OnDrawLabel);
}

// ---- range ----------------------------------------------------------------------------------

double TChartAxis::chartSmallest() const {
    if (!chart_) return 0;
    return horizontal_ ? chart_->SmallestXValue(*this) : chart_->SmallestYValue(*this);
}

double TChartAxis::chartLargest() const {
    if (!chart_) return 0;
    return horizontal_ ? chart_->LargestXValue(*this) : chart_->LargestYValue(*this);
}

void TChartAxis::ComputeAutoRange() {
    if (automatic_ || automaticMaximum_) maximum_ = chartLargest();
    if (automatic_ || automaticMinimum_) minimum_ = chartSmallest();
    iMinimum_ = minimum_;
    iMaximum_ = maximum_;
    CalcRange();
    RoundRangeToSteps();
}

void TChartAxis::CalcRange() {
    iRange_ = iMaximum_ - iMinimum_;
    iRangeZero_ = iRange_ == 0;
    iAxisSizeRange_ = iRangeZero_ ? 0 : iAxisSize_ / iRange_;
    if (logarithmic_) {
        iLogMin_ = iMinimum_ > 0 ? std::log(iMinimum_) : 0;
        iLogMax_ = iMaximum_ > 0 ? std::log(iMaximum_) : 0;
        iLogRange_ = iLogMax_ - iLogMin_;
        iAxisLogSizeRange_ = iLogRange_ == 0 ? 0 : iAxisSize_ / iLogRange_;
    }
    iDepthPixels_ = AxisDepthPixels();
}

void TChartAxis::RoundRangeToSteps() {
    if (iAxisSize_ == 0 || iRangeZero_) return;
    bool rounded = false;
    double step = 0;
    bool haveStep = false;
    // Floor and Ceil stay in doubles: a range of more than 2^31 steps (0 to 1e12 by 1) must
    // round as well as a short one.
    if (maximumRound_ && (automatic_ || automaticMaximum_)) {
        step = ComputeLabelStep();
        haveStep = true;
        if (step != 0) {
            iMaximum_ = step * std::ceil(iMaximum_ / step);
            rounded = true;
        }
    }
    if (minimumRound_ && (automatic_ || automaticMinimum_)) {
        if (!haveStep) step = ComputeLabelStep();
        if (step != 0) {
            iMinimum_ = step * std::floor(iMinimum_ / step);
            rounded = true;
        }
    }
    if (rounded) CalcRange();
}

void TChartAxis::ComputePixelExtent() {
    int origin = 0;
    int length = 0;
    if (isDepthAxis_) {
        length = chart_ ? chart_->TotalDepth() : 0;
    } else if (chart_) {
        const TRect r = chart_->PlotRect();
        origin = horizontal_ ? r.Left : r.Top;
        length = horizontal_ ? r.Right - r.Left : r.Bottom - r.Top;
    }
    iStartPos_ = origin + RoundToInt(length * 0.01 * startPosition_);
    iEndPos_ = origin + RoundToInt(length * 0.01 * endPosition_);
    iAxisSize_ = iEndPos_ - iStartPos_;
    iCenterPos_ = (iStartPos_ + iEndPos_) / 2;
    CalcRange();
}

void TChartAxis::WidenRangeForOffsets(const TRect& offsets) {
    const int oldStart = iStartPos_;
    const int oldEnd = iEndPos_;
    iStartPos_ += horizontal_ ? offsets.Left : offsets.Top;
    iEndPos_ -= horizontal_ ? offsets.Right : offsets.Bottom;
    iAxisSize_ = iEndPos_ - iStartPos_;
    double first = PixelToValue(oldStart);
    double last = PixelToValue(oldEnd);
    ComputePixelExtent();
    if (first > last) std::swap(first, last);
    iMinimum_ = first;
    iMaximum_ = last;
    CalcRange();
}

int TChartAxis::AxisDepthPixels() const {
    if (!chart_) return 0;
    const int depth = isDepthAxis_ ? chart_->PlotRect().Height() : chart_->TotalDepth();
    return RoundToInt(zPosition_ * depth * 0.01);
}

void TChartAxis::Scroll(double offset, bool checkLimits) {
    if (checkLimits) {
        const bool canScroll =
            (offset > 0 && chartLargest() > maximum_) || (offset < 0 && chartSmallest() < minimum_);
        if (!canScroll) return;
    }
    automatic_ = automaticMaximum_ = automaticMinimum_ = false;
    maximum_ += offset;
    minimum_ += offset;
    repaint();
}

void TChartAxis::SetAxisRange(double minimum, double maximum) {
    automatic_ = automaticMaximum_ = automaticMinimum_ = false;
    if (minimum > maximum) std::swap(minimum, maximum);
    // Stored together, so neither value is checked against the other's old value.
    update(minimum_, minimum);
    update(maximum_, maximum);
    if (maximum_ - minimum_ < 1e-10) update(maximum_, minimum_ + 1e-10);
}

// ---- value <-> pixel --------------------------------------------------------------------------

namespace {

inline int clampedPixel(double p) {
    const double limit = MaxPixelPos;
    if (p >= -limit && p <= limit) {
#if defined(__SSE2__)
        // In range for an int; the conversion rounds to nearest, halves to even.
        return _mm_cvtsd_si32(_mm_set_sd(p));
#else
        return RoundToInt(p);
#endif
    }
    return p > 0 ? MaxPixelPos : p < 0 ? -MaxPixelPos : 0; // NaN: 0
}

// origin + offset, the offset rounded on its own as the logarithmic scale has it, held to the
// pixel limit as the linear scale is: an infinite value or a very narrow logarithmic range
// must not hand the drawing an int at the end of its range.
inline int offsetPixel(int origin, double offset) {
    const double limit = MaxPixelPos;
    if (!(offset >= -limit && offset <= limit)) return offset > 0 ? MaxPixelPos : -MaxPixelPos;
    return std::clamp(origin + RoundToInt(offset), -MaxPixelPos, MaxPixelPos);
}

} // namespace

void TChartAxis::SelectPositionFunctions() {
    if (isDepthAxis_) {
        toPixelX_ = toPixelY_ = &depthPixel;
    } else if (logarithmic_) {
        toPixelX_ = &logX;
        toPixelY_ = &logY;
    } else {
        toPixelX_ = &linearX;
        toPixelY_ = &linearY;
    }
    toPixel_ = horizontal_ ? toPixelX_ : toPixelY_;
}

int TChartAxis::linearX(const TChartAxis& a, double value) {
    if (a.iRangeZero_) return a.iCenterPos_;
    const double d = (value - a.iMinimum_) * a.iAxisSizeRange_;
    return clampedPixel(a.inverted_ ? a.iEndPos_ - d : a.iStartPos_ + d);
}

int TChartAxis::linearY(const TChartAxis& a, double value) {
    if (a.iRangeZero_) return a.iCenterPos_;
    const double d = (value - a.iMinimum_) * a.iAxisSizeRange_;
    return clampedPixel(a.inverted_ ? a.iStartPos_ + d : a.iEndPos_ - d);
}

int TChartAxis::logX(const TChartAxis& a, double value) {
    if (a.iLogRange_ == 0) return a.iCenterPos_;
    if (!(value > 0)) return a.inverted_ ? a.iEndPos_ : a.iStartPos_;
    const double l = std::log(value);
    return offsetPixel(a.iStartPos_, a.inverted_ ? a.iAxisLogSizeRange_ * (a.iLogMax_ - l)
                                                 : a.iAxisLogSizeRange_ * (l - a.iLogMin_));
}

int TChartAxis::logY(const TChartAxis& a, double value) {
    if (a.iLogRange_ == 0) return a.iCenterPos_;
    if (!(value > 0)) return a.inverted_ ? a.iStartPos_ : a.iEndPos_;
    const double l = std::log(value);
    return offsetPixel(a.iEndPos_, -(a.inverted_ ? a.iAxisLogSizeRange_ * (a.iLogMax_ - l)
                                                 : (l - a.iLogMin_) * a.iAxisLogSizeRange_));
}

int TChartAxis::depthPixel(const TChartAxis& a, double value) {
    if (a.iRangeZero_) return a.iCenterPos_;
    return clampedPixel(a.inverted_ ? a.iAxisSizeRange_ * (a.iMaximum_ - value)
                                    : (value - a.iMinimum_) * a.iAxisSizeRange_);
}

double TChartAxis::PixelToValue(int pixel) const {
    if (!logarithmic_) {
        if (iAxisSize_ < 1) return 0;
        const double a = (inverted_ ? iEndPos_ - pixel : pixel - iStartPos_) * iRange_ / iAxisSize_;
        return horizontal_ ? iMinimum_ + a : iMaximum_ - a;
    }
    // The ends answer exactly, so a widened or scrolled range starts on its values.
    const double lowValue = horizontal_ ? iMinimum_ : iMaximum_;
    const double highValue = horizontal_ ? iMaximum_ : iMinimum_;
    if (pixel == iStartPos_) return inverted_ ? highValue : lowValue;
    if (pixel == iEndPos_) return inverted_ ? lowValue : highValue;
    if (iLogRange_ == 0 || iAxisSize_ == 0) return iMinimum_;
    const double c = (inverted_ ? iEndPos_ - pixel : pixel - iStartPos_) * iLogRange_ / iAxisSize_;
    return horizontal_ ? std::exp(iLogMin_ + c) : std::exp(iLogMax_ - c);
}

int TChartAxis::ValueToPixelLength(double value) const {
    if (!(value > 0)) return 0;
    if (logarithmic_) return iLogRange_ != 0 ? RoundToInt(std::log(value) * iAxisLogSizeRange_) : 0;
    return iRange_ != 0 ? RoundToInt(value * iAxisSizeRange_) : 0;
}

// ---- label steps ------------------------------------------------------------------------------

bool TChartAxis::IsDateTime() const {
    return chart_ && chart_->AxisShowsDateTime(*this);
}

bool TChartAxis::seriesWantWholeSteps(int maxLabels) const {
    return chart_ && chart_->AxisWantsWholeSteps(*this, maxLabels);
}

double TChartAxis::numericLabelStep(int maxLabels) const {
    double step;
    if (increment_ > 0) {
        step = increment_;
    } else {
        step = iRangeZero_ ? 1 : std::fabs(iRange_) / (maxLabels + 1);
        if (logarithmic_)
            step = std::pow(logarithmicBase_, RoundHalfEven(logBase(step, logarithmicBase_)));
        if (iRange_ >= 1.1 && seriesWantWholeSteps(maxLabels)) step = std::max(step, 1.0);
    }
    if (labelsSeparation_ > 0) {
        auto grow = [this](double s) {
            return logarithmic_ ? s * logarithmicBase_ : NextLabelStep(s);
        };
        double count = maxLabels + 1.0;
        for (int round = 0; round < kMaxStepRounds; ++round) {
            const double quotient = iRange_ / step;
            if (std::fabs(quotient) < kMaxLabelQuotient) {
                count = RoundHalfEven(quotient);
                if (count > maxLabels) step = grow(step);
            } else {
                step = grow(step);
            }
            if (count <= maxLabels || step > iRange_ || std::isinf(step) || std::isnan(step)) break;
        }
    }
    if (std::isinf(step)) return iRange_;
    return std::max(1e-12, step);
}

double TChartAxis::dateTimeLabelStep(int maxLabels) const {
    double step = std::max(DateStepTable[0], increment_);
    if (step > 0 && maxLabels > 0) {
        // At most a million steps to climb: the ladder below is walked one rung at a time.
        if (iRange_ / step > 1000000) step = iRange_ / 1000000;
        while (maxLabels < RoundHalfEven(iRange_ / step)) {
            if (step >= DateStepTable[dsOneYear])
                step *= 2;
            else if (step >= DateStepTable[2])
                step = NextDateStep(step);
            else
                step = NextLabelStep(step);
        }
    }
    return std::max(DateStepTable[0], step);
}

double TChartAxis::LabelStepForCount(int maxLabels) {
    if (maxLabels < 1) return iAxisDateTime_ ? DateStepTable[0] : 1e-12;
    return iAxisDateTime_ ? dateTimeLabelStep(maxLabels) : numericLabelStep(maxLabels);
}

double TChartAxis::LabelStepForSize(int maxLabelSize) {
    int maxLabels = 1;
    if (maxLabelSize > 0 && iAxisSize_ > 0) {
        int room = maxLabelSize;
        if (labelsSeparation_ > 0) room += RoundToInt(labelsSeparation_ * 0.01 * maxLabelSize);
        maxLabels = RoundToInt(static_cast<double>(iAxisSize_) / room);
    }
    return LabelStepForCount(maxLabels);
}

double TChartAxis::computeLabelStepOnce() {
    double low = iMinimum_;
    double high = iMaximum_;
    if (roundFirstLabel_ && increment_ != 0) {
        low = std::fabs(iMinimum_) <= 9.22e18 ? RoundHalfEven(iMinimum_) * increment_
                                              : iMinimum_ * increment_;
        high = std::trunc(iMaximum_) * increment_;
    }
    double middle = (low + high) * 0.5;
    while (middle != 0 && middle - std::trunc(middle) == 0)
        middle *= 0.5;
    int size = std::max({LabelSize(middle), LabelSize(high), LabelSize(low)});
    if (increment_ != 0)
        size = std::max({size, LabelSize(high - increment_), LabelSize(low + increment_)});
    return LabelStepForSize(size);
}

double TChartAxis::ComputeLabelStep() {
    double step = computeLabelStepOnce();
    if (!labelsAlternate_ && increment_ == 0 && step >= 2) {
        // Steps of 2 and more label whole numbers, which may be narrower than the fractions
        // measured first: measure again with whole-number labels.
        increment_ = 1;
        try {
            step = computeLabelStepOnce();
        } catch (...) {
            increment_ = 0;
            throw;
        }
        increment_ = 0;
    }
    if (labelsAlternate_) step = logarithmic_ ? step / logarithmicBase_ : step * 0.5;
    return step;
}

void TChartAxis::StepDateTime(bool increment, double& value, int stepIndex, double step) const {
    if (exactDateTime_ && iAxisDateTime_ && stepIndex >= dsHalfMonth)
        AdvanceDateByStep(true, increment, value, stepIndex, step);
    else
        value += increment ? step : -step;
}

// ---- label styles ----------------------------------------------------------------------------

TAxisLabelStyle TChartAxis::ResolveLabelStyle() const {
    if (!chart_ || !chart_->ActiveSeriesUseAxis(*this)) return talNone;
    return chart_->AxisShowsPointLabels(*this) ? talText : talValue;
}

TAxisLabelStyle TChartAxis::EffectiveLabelStyle() const {
    return labelStyle_ == talAuto ? ResolveLabelStyle() : labelStyle_;
}

TAxisLabelStyle TChartDepthAxis::ResolveLabelStyle() const {
    return ParentChart() && ParentChart()->SeriesHaveDepthValues() ? talValue : talText;
}

void TChartDepthAxis::SetInverted(bool value) {
    TChartAxis::SetInverted(value);
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return;
    TChartAxis* other = this == chart->DepthAxis() ? chart->DepthTopAxis() : chart->DepthAxis();
    if (other && other != this) other->TChartAxis::SetInverted(value);
}
