#include "chart/engine/vex_series_list.h"

#include <algorithm>
#include <utility>

#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_series.h"
#include "platform/core/format.h"
#include "platform/core/properties.h"

namespace {

[[noreturn]] void seriesIndexError(int index) {
    throw EListError(::Format("List index out of bounds (%d)", {index}));
}

} // namespace

// ---- TCustomSeriesList
// ----------------------------------------------------------------------------

TChartSeries* TCustomSeriesList::ItemAt(int index) const {
    if (index < 0 || index >= Count()) seriesIndexError(index);
    return items_[std::size_t(index)];
}

void TCustomSeriesList::SetItemAt(int index, TChartSeries* series) {
    if (index < 0 || index >= Count()) seriesIndexError(index);
    items_[std::size_t(index)] = series;
}

int TCustomSeriesList::IndexOf(const TChartSeries* series) const {
    auto it = std::find(items_.begin(), items_.end(), series);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TCustomSeriesList::Insert(int index, TChartSeries* series) {
    if (index < 0 || index > Count()) seriesIndexError(index);
    items_.insert(items_.begin() + index, series);
}

void TCustomSeriesList::Delete(int index) {
    if (index < 0 || index >= Count()) seriesIndexError(index);
    items_.erase(items_.begin() + index);
}

int TCustomSeriesList::Remove(const TChartSeries* series) {
    const int index = IndexOf(series);
    if (index >= 0) items_.erase(items_.begin() + index);
    return index;
}

void TCustomSeriesList::Exchange(int a, int b) {
    if (a < 0 || a >= Count()) seriesIndexError(a);
    if (b < 0 || b >= Count()) seriesIndexError(b);
    std::swap(items_[std::size_t(a)], items_[std::size_t(b)]);
}

// ---- TSeriesGroup
// --------------------------------------------------------------------------------

const TTypeInfo& TypeInfoSeriesGroupActive() {
    static const TTypeInfo& type =
        DefineEnumType("TSeriesGroupActive", {"gaYes", "gaNo", "gaSome"});
    return type;
}

namespace {

TCustomAxisPanel* chartOf(TCollection* collection) {
    auto* groups = dynamic_cast<TSeriesGroups*>(collection);
    return groups ? groups->Chart() : nullptr;
}

} // namespace

TSeriesGroup::TSeriesGroup(TCollection* collection)
    : TCollectionItem(collection),
      series_(std::make_unique<TCustomSeriesList>(chartOf(collection))) {
    name_ = "Group" + std::to_string(collection ? collection->Count() : 1);
}

TSeriesGroup::~TSeriesGroup() = default;

void TSeriesGroup::RegisterProperties(TClassBuilder<TSeriesGroup>& b) {
    using G = TSeriesGroup;
    b.Add("Active", TypeInfoSeriesGroupActive(), &G::Active, &G::SetActive).NoDefault();
    b.Add(
        "Name", [](G& g) { return g.Name(); },
        [](G& g, const std::string& value) { g.SetName(value); });
}

void TSeriesGroup::Assign(const TPersistent* source) {
    const auto* group = dynamic_cast<const TSeriesGroup*>(source);
    if (!group) return TCollectionItem::Assign(source);
    name_ = group->name_;
    series_->Assign(*group->series_);
}

TSeriesGroupActive TSeriesGroup::Active() const {
    int active = 0;
    for (TChartSeries* series : series_->Items())
        if (series->Active()) ++active;
    if (active == series_->Count()) return gaYes;
    return active == 0 ? gaNo : gaSome;
}

void TSeriesGroup::SetActive(TSeriesGroupActive value) {
    if (value == gaSome || value == Active()) return;
    for (TChartSeries* series : series_->Items())
        series->SetActive(value == gaYes);
}

// ---- TSeriesGroups / TChartSeriesList
// --------------------------------------------------------------

TSeriesGroups::TSeriesGroups(TCustomAxisPanel* chart)
    : TCollection(TSeriesGroup::StaticClass(), chart), chart_(chart) {}

int GroupOfSeries(const TSeriesGroups& groups, const TChartSeries* series) {
    for (int i = 0; i < groups.Count(); ++i)
        if (groups.Items(i)->Series().Contains(series)) return i;
    return -1;
}

TChartSeriesList::TChartSeriesList(TCustomAxisPanel* owner)
    : TCustomSeriesList(owner), groups_(std::make_unique<TSeriesGroups>(owner)) {}

TChartSeriesList::~TChartSeriesList() = default;
