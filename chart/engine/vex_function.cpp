#include "chart/engine/vex_function.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

#include "chart/canvas/vex_messages.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_series_sources.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"

const TTypeInfo& TypeInfoFunctionPeriodStyle() {
    static const TTypeInfo& type =
        DefineEnumType("TFunctionPeriodStyle", {"psNumPoints", "psRange"});
    return type;
}

const TTypeInfo& TypeInfoFunctionPeriodAlign() {
    static const TTypeInfo& type =
        DefineEnumType("TFunctionPeriodAlign", {"paFirst", "paCenter", "paLast"});
    return type;
}

TVexFunction::TVexFunction(TComponent* owner) : TComponent(owner) {}

TVexFunction::~TVexFunction() {
    if (series_ && series_->function_ == this) series_->function_ = nullptr;
    series_ = nullptr;
}

void TVexFunction::RegisterProperties(TClassBuilder<TVexFunction>& b) {
    using F = TVexFunction;
    b.Add("Period", &F::Period, &F::SetPeriod).Stored(true);
    b.Add("PeriodStyle", TypeInfoFunctionPeriodStyle(), &F::PeriodStyle, &F::SetPeriodStyle)
        .Default(psNumPoints);
    b.Add("PeriodAlign", TypeInfoFunctionPeriodAlign(), &F::PeriodAlign, &F::SetPeriodAlign)
        .Default(paCenter);
}

void TVexFunction::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TVexFunction*>(source);
    if (!other) {
        TComponent::Assign(source);
        return;
    }
    period_ = other->period_;
    periodStyle_ = other->periodStyle_;
    periodAlign_ = other->periodAlign_;
    Recalculate();
}

void TVexFunction::SetPeriod(double value) {
    // Not a number is no period either.
    if (!(value >= 0)) throw ChartException(ChartMessages()[msgFunctionPeriod]);
    if (value == period_) return;
    period_ = value;
    Recalculate();
}

void TVexFunction::SetPeriodStyle(TFunctionPeriodStyle value) {
    if (value == periodStyle_) return;
    periodStyle_ = value;
    Recalculate();
}

void TVexFunction::SetPeriodAlign(TFunctionPeriodAlign value) {
    if (value == periodAlign_) return;
    periodAlign_ = value;
    Recalculate();
}

void TVexFunction::Recalculate() {
    if (series_) series_->RequestRefresh();
}

TComponent* TVexFunction::GetParentComponent() const {
    return series_;
}

void TVexFunction::SetParentComponent(TComponent* value) {
    auto* series = dynamic_cast<TChartSeries*>(value);
    if (series && series != series_) series->SetFunction(this);
}

// ---- the calculation ----------------------------------------------------------------------------

void TVexFunction::AddPoints(TChartSeries* source) {
    // The series cannot be its own source: it is emptied as the walk begins.
    if (!source || !series_ || source == series_) return;
    if (series_->DataSources().Count() > 1) {
        computeMultiSource();
        return;
    }
    if (source->Count() > 0) RunCalculation(*source, source->NotMandatoryValueList());
}

void TVexFunction::RunCalculation(TChartSeries& source, TChartValueList& notMandatory) {
    if (period_ != 0)
        ComputeByPeriods(source, notMandatory);
    else
        ComputeOverAllPoints(source, notMandatory);
}

void TVexFunction::AddFunctionPoint(bool sourceIsYMandatory, double x, double value) {
    if (!series_) return;
    if (sourceIsYMandatory)
        series_->AddXY(x, value, {}, clDefault);
    else
        series_->AddXY(value, x, {}, clDefault);
}

void TVexFunction::AddPeriodResult(TChartSeries& source, int first, int last, double x) {
    AddFunctionPoint(source.YMandatory(), x, Calculate(source, first, last));
}

void TVexFunction::ComputeOverAllPoints(TChartSeries& source, TChartValueList& notMandatory) {
    if (!series_) return;
    const double value = Calculate(source, -1, -1);
    const double lowest = notMandatory.LowestValue();
    const double highest = notMandatory.HighestValue();
    if (!series_->SinglePointAllowed()) {
        // Lines and areas cannot show one point: the result spans the source instead.
        AddFunctionPoint(source.YMandatory(), lowest, value);
        AddFunctionPoint(source.YMandatory(), highest, value);
        return;
    }
    const double middle = lowest + 0.5 * (highest - lowest);
    if (series_->YMandatory())
        series_->AddXY(middle, value, {}, clDefault);
    else
        series_->AddXY(value, middle, {}, clDefault);
}

void TVexFunction::ComputeByPeriods(TChartSeries& source, TChartValueList& notMandatory) {
    const int n = std::min(source.Count(), notMandatory.Count());
    if (n == 0) return;
    const std::span<const double> values = notMandatory.Values();
    // Every period below either moves S on or ends the walk.
    int points = 0;
    if (periodStyle_ == psNumPoints) {
        // A period that rounds below one point still takes one; one longer than the source
        // is a single partial period.
        const double period = std::min(period_, double(n) + 1);
        points = static_cast<int>(std::max<std::int64_t>(1, Round(period)));
    }
    const int stepIndex = DateStepIndex(period_);
    TChartAxis* axis = source.GetHorizAxis();
    double periodStart = values[0];
    int s = 0;
    while (s <= n - 1) {
        int e = s;
        double startX = 0;
        double endX = 0;
        double previousStart = periodStart;
        if (periodStyle_ == psNumPoints) {
            e = s + points - 1;
            // A trailing period with fewer points adds nothing, and nothing follows it.
            if (e >= n) break;
            startX = values[std::size_t(s)];
            endX = values[std::size_t(e)];
        } else {
            if (axis)
                axis->StepDateTime(true, periodStart, stepIndex, period_);
            else
                periodStart += period_;
            startX = previousStart;
            endX = periodStart - period_ * 0.001;
            while (e < n - 1 && values[std::size_t(e) + 1] < periodStart)
                ++e;
        }
        double x = (startX + endX) * 0.5;
        if (periodAlign_ == paFirst)
            x = startX;
        else if (periodAlign_ == paLast)
            x = endX;

        const double first = values[std::size_t(s)];
        if (periodStyle_ == psNumPoints || first < periodStart) {
            AddPeriodResult(source, s, e, x);
            s = e + 1;
        } else if (periodStart > previousStart && std::isfinite(first)) {
            // An empty range: a zero in its place, and the next range tries the same point.
            AddFunctionPoint(source.YMandatory(), x, 0);
        } else {
            // The range did not move on (a period too small to change the position) or the
            // point has no place on the axis: no later range could take it.
            break;
        }
    }
}

void TVexFunction::computeMultiSource() {
    const std::vector<TChartSeries*> sources = series_->DataSources().SourceSeries();
    TChartSeries* longest = nullptr;
    for (TChartSeries* source : sources)
        if (!longest || source->Count() > longest->Count()) longest = source;
    if (!longest) return;
    const TChartValueList& positions = longest->NotMandatoryValueList();
    for (int i = 0; i < longest->Count() && i < positions.Count(); ++i) {
        double x = positions.ValueAt(i);
        double y = CalculateFromSources(sources, i);
        if (!longest->YMandatory()) std::swap(x, y);
        series_->AddXY(x, y, longest->LabelAt(i), clDefault);
    }
}

double TVexFunction::Calculate(TChartSeries& source, int first, int last) {
    (void)source;
    (void)first;
    (void)last;
    return 0;
}

double TVexFunction::CalculateFromSources(const std::vector<TChartSeries*>& sources, int index) {
    (void)sources;
    (void)index;
    return 0;
}

void TVexFunction::PrepareForGallery(TCustomAxisPanel& panel) {
    for (int i = 0; i < panel.SeriesCount(); ++i)
        panel.SeriesAt(i)->PrepareForGallery(true);
}

// ---- module start-up ----------------------------------------------------------------------------

void InitializeFunctionModule() {
    AddChartClassGroupRoot(TVexFunction::StaticClass());
    RegisterClass(TVexFunction::StaticClass());
}

void FinalizeFunctionModule() {
    UnRegisterClass(TVexFunction::StaticClass());
}
