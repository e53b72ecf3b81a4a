// Series data sources: attaching and detaching them, refusing loops, refilling a linked series,
// copying one series into another, and random sample values.

#include "chart/engine/vex_series_sources.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "chart/canvas/vex_messages.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_function.h"
#include "chart/engine/vex_series_list.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/core/date_time.h"
#include "platform/core/format.h"

namespace {

// An update bracket that closes even when the work inside raises.
class UpdateBracket {
public:
    explicit UpdateBracket(TChartSeries& series) : series_(series) { series_.BeginUpdate(); }
    ~UpdateBracket() { series_.EndUpdate(); }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    TChartSeries& series_;
};

// True when dest reading from source would close a loop: dest is source, or one of the data
// sources of source or of any series behind it. Every source counts, not only the first, and
// a chain that already loops (sources appended unchecked) is walked once.
bool closesLoop(const TChartSeries& dest, const TChartSeries& source) {
    std::vector<const TChartSeries*> pending{&source};
    std::vector<const TChartSeries*> seen;
    while (!pending.empty()) {
        const TChartSeries* series = pending.back();
        pending.pop_back();
        if (series == &dest) return true;
        if (std::find(seen.begin(), seen.end(), series) != seen.end()) continue;
        seen.push_back(series);
        for (TChartSeries* behind : series->DataSources().SourceSeries())
            pending.push_back(behind);
    }
    return false;
}

std::mt19937& generator() {
    static std::mt19937 engine(0);
    return engine;
}

std::uint32_t& startValue() {
    static std::uint32_t value = 0;
    return value;
}

} // namespace

// ---- the random generator -----------------------------------------------------------------------

int RandomInt(int limit) {
    if (limit < 1) return 0;
    // Scaled by hand: the standard distributions differ between libraries, the samples may not.
    const std::uint64_t raw = generator()();
    return static_cast<int>((raw * static_cast<std::uint64_t>(limit)) >> 32);
}

void SetRandomSeed(std::uint32_t value) {
    startValue() = value;
    generator() = std::mt19937(value);
}

std::uint32_t RandomSeed() {
    return startValue();
}

// ---- TDataSourcesList ---------------------------------------------------------------------------

TComponent* TDataSourcesList::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(::Format("List index out of bounds (%d)", {index}));
    return items_[std::size_t(index)].component;
}

int TDataSourcesList::IndexOf(const TComponent* component) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].component == component) return static_cast<int>(i);
    return -1;
}

std::vector<TChartSeries*> TDataSourcesList::SourceSeries() const {
    std::vector<TChartSeries*> result;
    for (const Entry& entry : items_)
        if (entry.series) result.push_back(entry.series);
    return result;
}

int TDataSourcesList::Add(TComponent* component) {
    return series_.AttachDataSource(component, false);
}

void TDataSourcesList::Remove(const TComponent* component) {
    const int index = IndexOf(component);
    if (index < 0) return;
    const Entry entry = items_[std::size_t(index)];
    items_.erase(items_.begin() + index);
    series_.sourceRemoved(entry.component, entry.series);
}

void TDataSourcesList::Clear() {
    while (!items_.empty()) {
        const Entry entry = items_.back();
        items_.pop_back();
        series_.sourceRemoved(entry.component, entry.series);
    }
}

void TDataSourcesList::Move(int currentIndex, int newIndex) {
    if (currentIndex == newIndex) return;
    Items(currentIndex);
    Items(newIndex);
    const Entry entry = items_[std::size_t(currentIndex)];
    items_.erase(items_.begin() + currentIndex);
    items_.insert(items_.begin() + newIndex, entry);
}

void TDataSourcesList::append(TComponent* component) {
    items_.push_back({component, dynamic_cast<TChartSeries*>(component)});
}

// ---- TChartSeries: data sources -----------------------------------------------------------------

TComponent* TChartSeries::DataSource() const {
    return dataSources_->Count() > 0 ? dataSources_->items_.front().component : nullptr;
}

void TChartSeries::SetDataSource(TComponent* value) {
    if (value)
        AttachDataSource(value, true);
    else if (TComponent* current = DataSource())
        DetachDataSource(current);
}

int TChartSeries::AttachDataSource(TComponent* source, bool clearOthers) {
    if (!source) return -1;
    if (TCustomAxisPanel* chart = ParentChart()) {
        if (!chart->AcceptsSeriesSource(*this, source)) {
            const std::string& name = source->Name().empty() ? source->ClassName() : source->Name();
            throw ChartException(Format(ChartMessages()[msgInvalidDataSource], {name}));
        }
    } else if (!AcceptsSource(source)) {
        throw ChartException(ChartMessages()[msgNoParentChartForDataSource]);
    }
    if (dataSources_->IndexOf(source) >= 0) return -1;
    // Checked with or without a chart: a loop of series would refill itself forever.
    if (auto* series = dynamic_cast<TChartSeries*>(source)) {
        if (TCustomAxisPanel* chart = ParentChart())
            chart->CheckCircularSource(*this, series);
        else if (closesLoop(*this, *series))
            throw ChartException(ChartMessages()[msgCircularSeries]);
    }
    if (clearOthers && !HasState(csLoading)) clearDataSources();
    const int index = AppendDataSource(source);
    RequestRefresh();
    return index;
}

int TChartSeries::AppendDataSource(TComponent* source) {
    // A series that read from itself would follow its own changes without end.
    if (!source || source == this) return -1;
    const int existing = dataSources_->IndexOf(source);
    if (existing >= 0) return existing;
    dataSources_->append(source);
    manualData_ = false;
    // Series sources are watched too: one that goes while this series is unlinked (detached
    // from its chart) must still leave the list.
    FreeNotification(source);
    if (auto* series = dynamic_cast<TChartSeries*>(source)) linkTo(*series);
    return dataSources_->Count() - 1;
}

void TChartSeries::DetachDataSource(TComponent* source) {
    if (HasState(csDestroying)) return;
    const int index = dataSources_->IndexOf(source);
    if (index == 0) {
        clearDataSources();
    } else if (index > 0) {
        // Not kept unwatched: a source that stays in the list must be one that is still there.
        dataSources_->Remove(source);
    }
    RequestRefresh();
}

void TChartSeries::clearDataSources() {
    LeaveSourceSeries();
    dataSources_->Clear();
    if (!manualData_) Clear();
}

void TChartSeries::sourceRemoved(TComponent* source, TChartSeries* series) {
    if (series) unlinkFrom(*series);
    RemoveFreeNotification(source);
}

void TChartSeries::linkTo(TChartSeries& source) {
    if (std::find(sourceSeries_.begin(), sourceSeries_.end(), &source) == sourceSeries_.end())
        sourceSeries_.push_back(&source);
    if (!source.linkedSeries_->Contains(this)) source.linkedSeries_->Add(this);
}

void TChartSeries::unlinkFrom(TChartSeries& source) {
    auto it = std::find(sourceSeries_.begin(), sourceSeries_.end(), &source);
    if (it == sourceSeries_.end()) return;
    sourceSeries_.erase(it);
    source.linkedSeries_->Remove(this);
}

void TChartSeries::LeaveSourceSeries() {
    for (TChartSeries* source : std::vector<TChartSeries*>(sourceSeries_))
        unlinkFrom(*source);
}

bool TChartSeries::AcceptsSource(TComponent* source) const {
    return source != this && dynamic_cast<TChartSeries*>(source) != nullptr &&
           FunctionAcceptsSource(source);
}

bool TChartSeries::FunctionAcceptsSource(TComponent* source) const {
    (void)source;
    return true;
}

void TChartSeries::SetFunction(TVexFunction* value) {
    if (value == function_) return;
    if (TVexFunction* old = function_) {
        function_ = nullptr;
        old->series_ = nullptr;
        RemoveFreeNotification(old);
        delete old;
    }
    if (value) {
        if (TChartSeries* previous = value->series_) {
            previous->function_ = nullptr;
            previous->RemoveFreeNotification(value);
        }
        value->series_ = this;
        function_ = value;
        manualData_ = false;
        FreeNotification(value);
    }
    RequestRefresh();
}

void TChartSeries::Notification(TComponent* component, TOperation operation) {
    const bool removed = operation == TOperation::opRemove && component;
    // Only a component on its way out is let go; the notification also comes when one merely
    // leaves its owner. Nothing here may look into it beyond its TComponent part.
    if (removed && component->HasState(csDestroying)) {
        if (component == function_) function_ = nullptr;
        const int index = dataSources_->IndexOf(component);
        if (index >= 0) {
            TChartSeries* dead = dataSources_->items_[std::size_t(index)].series;
            if (index == 0 && !dead && !HasState(csDestroying)) {
                DetachDataSource(component);
            } else {
                // Dropped without a word to it: a series source is already half gone (a linked
                // one took itself out of this list before it got here), and a series that goes
                // with the same owner refills nothing.
                dataSources_->items_.erase(dataSources_->items_.begin() + index);
                if (dead) std::erase(sourceSeries_, dead);
            }
        }
    }
    TCustomChartSeries::Notification(component, operation);
    // The base forgot the watch; a component that stays referenced is watched again.
    if (removed && !component->HasState(csDestroying) &&
        (component == function_ || dataSources_->IndexOf(component) >= 0))
        FreeNotification(component);
}

void TChartSeries::releaseSources() {
    // The series that read from this one let go of it while it is whole.
    while (linkedSeries_->Count() > 0) {
        TChartSeries* reader = linkedSeries_->ItemAt(0);
        reader->dataSources_->Remove(this);
        linkedSeries_->Remove(reader);
    }
    if (TVexFunction* function = function_) {
        function_ = nullptr;
        function->series_ = nullptr;
        RemoveFreeNotification(function);
        delete function;
    }
    std::vector<TComponent*> owned;
    for (const TDataSourcesList::Entry& entry : dataSources_->items_)
        if (entry.component->Owner() == this) owned.push_back(entry.component);
    dataSources_->Clear();
    for (TComponent* component : owned)
        delete component;
}

void TChartSeries::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    TCustomChartSeries::GetChildren(proc, root);
    if (function_) proc(function_);
}

// ---- TChartSeries: copying points ---------------------------------------------------------------

int TChartSeries::AddValuesFrom(const TChartSeries& source, int index) {
    double x = source.XValues().ValueAt(index);
    double y = source.YValues().ValueAt(index);
    if (yMandatory_ != source.yMandatory_) std::swap(x, y);
    const int k = xValues_->AddValue(x);
    yValues_->InsertValueAt(k, y);
    for (int j = 2; j < valueLists_->Count(); ++j) {
        const TChartValueList* other =
            j < source.valueLists_->Count() ? source.valueLists_->Items(j) : nullptr;
        valueLists_->Items(j)->InsertValueAt(
            k, other && index < other->Count() ? other->ValueAt(index) : 0.0);
    }
    return k;
}

void TChartSeries::AddPointFrom(TChartSeries& source, int index) {
    if (index < 0 || index >= source.Count()) return;
    const int k = AddValuesFrom(source, index);
    if (source.hasColorList_ && index < int(source.colors_.size())) {
        const TColor color = source.colors_[std::size_t(index)];
        if (hasColorList_) {
            colors_.insert(colors_.begin() + k, color);
        } else {
            CreateColorList();
            colors_[std::size_t(k)] = color;
        }
    } else if (hasColorList_) {
        // Colours stay parallel to the points.
        colors_.insert(colors_.begin() + k, clDefault);
    }
    // An empty label still goes in where later labels would otherwise shift onto other points.
    const std::string& label = source.LabelAt(index);
    if (!label.empty() || k < labels_->Count()) labels_->InsertLabel(k, label);
    if (!Updating()) AfterAdd(k);
}

void TChartSeries::AssignValuesFrom(TChartSeries& source) {
    if (&source == this) return;
    UpdateBracket bracket(*this);
    Clear();
    if (function_) {
        xValues_->SetDateTime(source.XValues().DateTime());
        yValues_->SetDateTime(source.YValues().DateTime());
        function_->AddPoints(&source);
    } else if (CanReadFrom(source)) {
        for (int i = 0; i < source.Count(); ++i)
            AddPointFrom(source, i);
    }
}

void TChartSeries::SourcePointDeleted(TChartSeries& source, int index) {
    // An index this series does not have cannot be followed point by point: refill instead.
    if (index < 0 || index >= Count()) {
        AssignValuesFrom(source);
        return;
    }
    Delete(index);
}

void TChartSeries::Assign(const TPersistent* value) {
    const auto* source = dynamic_cast<const TChartSeries*>(value);
    if (!source) {
        TCustomChartSeries::Assign(value);
        return;
    }
    if (source == this) return;
    auto& from = const_cast<TChartSeries&>(*source);

    // The element and the series base.
    SetActive(source->Active());
    Brush().Assign(&source->Brush());
    Pen().Assign(&source->Pen());
    SetTag(source->Tag());
    SetShowInLegend(source->ShowInLegend());
    SetTitle(source->Title());
    SetStyleFlags(source->StyleFlags());
    SetIdentifier(source->Identifier());

    SetDataSource(nullptr);

    if (yMandatory_ == source->yMandatory_) {
        xValues_->Assign(source->xValues_.get());
        yValues_->Assign(source->yValues_.get());
    } else {
        xValues_->Assign(source->yValues_.get());
        yValues_->Assign(source->xValues_.get());
    }
    xLabelsSource_ = source->xLabelsSource_;
    colorSource_ = source->colorSource_;
    const int lists = std::min(valueLists_->Count(), source->valueLists_->Count());
    for (int j = 2; j < lists; ++j)
        valueLists_->Items(j)->Assign(source->valueLists_->Items(j));

    SetMarks(source->Marks());
    SetAutomaticColor(source->automaticColor_);
    color_ = source->color_;
    colorEachPoint_ = source->colorEachPoint_;
    valueFormat_ = source->valueFormat_;
    percentFormat_ = source->percentFormat_;
    // Another chart's axes could go while this series still points at them.
    const bool sameChart = ParentChart() && ParentChart() == source->ParentChart();
    customHorizAxis_ = sameChart ? source->customHorizAxis_ : nullptr;
    customVertAxis_ = sameChart ? source->customVertAxis_ : nullptr;
    horizAxis_ = source->horizAxis_;
    vertAxis_ = source->vertAxis_;
    cursor_ = source->cursor_;
    depth_ = source->depth_;
    ResolveAxes();

    if (source->function_ && !function_ && source->function_->ClassType().CanCreate()) {
        auto* copy = static_cast<TVexFunction*>(source->function_->ClassType().Create(Owner()));
        copy->Assign(source->function_);
        SetFunction(copy);
    }
    manualData_ = source->manualData_;

    if (source->dataSources_->Count() == 0 || source->manualData_) {
        UpdateBracket bracket(*this);
        Clear();
        for (int i = 0; i < source->Count(); ++i)
            AddPointFrom(from, i);
    } else {
        clearDataSources();
        for (const TDataSourcesList::Entry& entry : source->dataSources_->items_) {
            // Sources that would make this series read from itself are left out.
            if (entry.series && closesLoop(*this, *entry.series)) continue;
            AppendDataSource(entry.component);
        }
    }
    Repaint();
    RequestRefresh();
}

// ---- TChartSeries: sample values ----------------------------------------------------------------

void TChartSeries::FillSampleValues(int count) {
    if (count < 0) throw ChartException(ChartMessages()[msgFillSampleCount]);
    if (count == 0) count = sampleCount_ > 0 ? sampleCount_ : DefaultSampleCount();
    Clear();
    SetRandomSeed(static_cast<std::uint32_t>(RandomInt(7774444)));
    {
        UpdateBracket bracket(*this);
        AddRandomPoints(count, false);
        ApplyMandatoryOrder();
    }
    manualData_ = false;
}

TChartSeries::TSampleRange TChartSeries::SampleRange(int count) {
    double minimum = 0;
    double maximum = 1000;
    double start = 0;
    double end = count - 1;
    TCustomAxisPanel* chart = ParentChart();
    bool fromChart = false;
    if (chart && resolvedHorizAxis_ && resolvedVertAxis_)
        for (int i = 0; i < chart->SeriesCount() && !fromChart; ++i)
            fromChart = chart->SeriesAt(i)->Active() && chart->SeriesAt(i)->Count() > 0;
    if (fromChart) {
        minimum = chart->SmallestYValue(*resolvedVertAxis_);
        maximum = chart->LargestYValue(*resolvedVertAxis_);
        if (minimum == maximum) maximum = minimum == 0 ? 1000 : 2 * minimum;
        start = chart->SmallestXValue(*resolvedHorizAxis_);
        end = chart->LargestXValue(*resolvedHorizAxis_);
        if (start == end) end = start == 0 ? count - 1 : 2 * start;
        if (!yMandatory_) {
            std::swap(minimum, start);
            std::swap(maximum, end);
        }
    } else if (xValues_->DateTime()) {
        start = std::floor(Date());
        end = start + count - 1;
    }
    TSampleRange range;
    range.minimum = minimum;
    range.x0 = start;
    range.step = count > 1 ? (end - start) / (count - 1) : end - start;
    range.span = std::clamp(maximum - minimum, -2147483647.0, 2147483647.0);
    range.y0 = RandomInt(100) * range.span * 0.01 + minimum;
    return range;
}

void TChartSeries::AddRandomPoints(int count, bool onlyMandatory) {
    const TSampleRange range = SampleRange(count);
    const double c = range.span * 0.25;
    double y0 = range.y0;
    double x = range.x0;
    for (int i = 0; i < count; ++i) {
        // A random walk around the previous value.
        const double y = std::fabs(c * RandomInt(100) * 0.01 + y0 - c * 0.5);
        y0 = y;
        if (onlyMandatory)
            Add(y);
        else if (yMandatory_)
            AddXY(x, y);
        else
            AddXY(y, x);
        x += range.step;
    }
}

void TChartSeries::ApplyMandatoryOrder() {
    TChartValueList& mandatory = MandatoryValueList();
    if (mandatory.Order() != loNone) {
        mandatory.SortByOrder();
        TChartValueList& positions = NotMandatoryValueList();
        if (positions.ValueSource().empty()) positions.FillWithIndexes();
    }
    Repaint();
}

void TChartSeries::PrepareForGallery(bool enabled) {
    FillSampleValues(4);
    if (TSeriesMarks* marks = Marks()) {
        marks->SetVisible(false);
        marks->Font()->SetSize(7);
        if (IMarksCallout* callout = marks->Callout()) callout->SetLength(4);
        marks->SetDrawEvery(2);
    }
    SetColorEachPoint(true);
    if (!enabled) {
        SetSeriesColor(clSilver);
    } else if (TCustomAxisPanel* chart = ParentChart()) {
        const bool first = chart->SeriesCount() > 0 && chart->SeriesAt(0) == this;
        SetSeriesColor(chart->PaletteColor(first ? 0 : 3));
    }
}

void TChartSeries::FillSubGallery(const std::function<void(const std::string&)>& addItem) const {
    addItem(ChartMessages()[msgNormal]);
}

// ---- the chart's side ---------------------------------------------------------------------------

bool TCustomAxisPanel::AcceptsSeriesSource(const TChartSeries& series, TComponent* source) const {
    return series.AcceptsSource(source);
}

void TCustomAxisPanel::CheckCircularSource(const TChartSeries& dest,
                                           const TChartSeries* source) const {
    if (source && closesLoop(dest, *source))
        throw ChartException(ChartMessages()[msgCircularSeries]);
}

void TCustomAxisPanel::RefreshSeriesData(TChartSeries& series) {
    if (series.HasState(csLoading)) return;
    if (series.DataSource()) {
        const std::vector<TChartSeries*> sources = series.DataSources().SourceSeries();
        if (!sources.empty() && sources.front() == series.DataSource())
            series.AssignValuesFrom(*sources.front());
        return;
    }
    TVexFunction* function = series.FunctionObject();
    if (function && function->NoSourceRequired()) {
        UpdateBracket bracket(series);
        series.Clear();
        function->AddPoints(nullptr);
    }
}
