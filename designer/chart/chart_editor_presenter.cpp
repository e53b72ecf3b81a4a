#include <algorithm>
#include <exception>

#include "chart/editors/vex_gallery_hooks.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/engine/vex_series_types.h"
#include "chart/report/pgw_chart_view.h"
#include "chart/report/pgw_series_helpers.h"
#include "designer/chart/chart_editor.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/core/string_list.h"
#include "platform/ui/application.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/report.h"
#include "report/report_data_sets.h"

namespace {

std::vector<std::string> SplitCaptions(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        const auto end = text.find(';', start);
        if (end == std::string::npos) {
            if (start < text.size()) parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

int IndexOf(const std::vector<std::string>& list, const std::string& text) {
    const auto it = std::find(list.begin(), list.end(), text);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

const std::string* At(const std::vector<std::string>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

} // namespace

TpgwChartEditorPresenter::TpgwChartEditorPresenter(TpgwChartView& chart, TpgwCustomReport* report,
                                                   TpgwChartEditorLayout layout)
    : chart_(chart), report_(report), layout_(layout) {
    state_.ValuesHeight = layout_.ValuesHeight;
    state_.OptionsTop = layout_.ValuesTop + layout_.ValuesHeight + 8;
}

int TpgwChartEditorPresenter::seriesCount() const {
    return chart_.Chart().SeriesCount();
}

TpgwSeriesItem* TpgwChartEditorPresenter::Item() const {
    TpgwSeriesData& data = chart_.SeriesData();
    if (itemIndex_ < 0 || itemIndex_ >= data.Count() || itemIndex_ >= seriesCount()) return nullptr;
    return data.Items(itemIndex_);
}

std::string TpgwChartEditorPresenter::nodeText(int series) const {
    const TChartSeries& s = *chart_.Chart().SeriesAt(series);
    return SeriesTypeCaption(s) + " - " + s.Name();
}

TpgwDataSet* TpgwChartEditorPresenter::dataSetNamed(const std::string& name) const {
    return report_ && !name.empty() ? report_->GetDataset(name) : nullptr;
}

void TpgwChartEditorPresenter::inspect(TObject* object) {
    state_.Inspected = object;
    if (OnInspect) OnInspect(object);
}

void TpgwChartEditorPresenter::Showing() {
    state_.DataSets.clear();
    state_.DataBands.clear();
    if (auto* report = dynamic_cast<TpgwReport*>(report_)) {
        TStringList sets;
        sets.SetSorted(true);
        sets.SetDuplicates(dupIgnore);
        report->FillDataSetList(sets);
        for (int i = 0; i < sets.Count(); ++i)
            if (!sets.Strings(i).empty()) state_.DataSets.push_back(sets.Strings(i));
    }
    if (report_)
        for (TpgwComponent* c : report_->AllObjects())
            if (dynamic_cast<TpgwDataBand*>(c)) state_.DataBands.push_back(c->Name());

    state_.Nodes.assign(1, "Chart");
    for (int i = 0; i < seriesCount(); ++i)
        state_.Nodes.push_back(nodeText(i));
    state_.SelectedNode = 0;
    itemIndex_ = -1;
    modified_ = false;
    SelectSeriesItem(-1);
}

bool TpgwChartEditorPresenter::SelectSeriesItem(int index) {
    if (modified_ && !ApplyChanges()) {
        state_.SelectedNode = itemIndex_ + 1;
        return false;
    }
    // A series without an item (the object holds fewer items than series) still shows in the
    // inspector, but has no source to set.
    const bool validSeries = index >= 0 && index < seriesCount();
    itemIndex_ = validSeries ? index : -1;
    TpgwSeriesItem* item = Item();
    state_.HasItem = item != nullptr;
    state_.UpEnabled = item && itemIndex_ > 0;
    state_.DownEnabled = item && itemIndex_ < seriesCount() - 1;
    inspect(validSeries ? static_cast<TObject*>(chart_.Chart().SeriesAt(index))
                        : static_cast<TObject*>(&chart_.Chart()));
    LoadItem();
    return true;
}

void TpgwChartEditorPresenter::LoadItem() {
    TpgwSeriesItem* item = Item();
    if (!item) return;
    updating_ = true;
    state_.DataType = item->DataType();
    for (int k = 0; k < TpgwChartEditorState::kRows; ++k)
        state_.ValueTexts[static_cast<std::size_t>(k)] = item->Source(k + 1);

    const auto captions =
        SplitCaptions(CreateSeriesHelper(*chart_.Chart().SeriesAt(itemIndex_))->GetParamNames());
    const int n = static_cast<int>(captions.size());
    int height = layout_.ValuesHeight;
    for (int k = 0; k < TpgwChartEditorState::kRows; ++k) {
        const auto i = static_cast<std::size_t>(k);
        state_.RowVisible[i] = k == 0 || n >= k + 1;
        if (!state_.RowVisible[i]) height -= layout_.ComboHeight + 4;
        state_.ValueLabels[i] = k < n ? captions[i] : std::string();
    }
    state_.ValuesHeight = height;
    state_.OptionsTop = layout_.ValuesTop + height + 8;

    // The lists belong to the item's own source, not to the item shown before.
    state_.ValueItems.clear();
    state_.DataSetIndex = -1;
    if (item->DataSet() || !item->DataSetName().empty()) {
        state_.DataSetIndex = IndexOf(state_.DataSets, item->DataSetName());
        if (state_.DataSetIndex >= 0) DatasetsClick();
    }
    state_.DataBandIndex =
        item->DataBand() ? IndexOf(state_.DataBands, item->DataBand()->Name()) : -1;
    if (state_.DataBandIndex >= 0) DatabandsClick();

    state_.TopN = std::to_string(item->TopN());
    state_.TopNCaption = item->TopNCaption();
    state_.SortIndex = item->SortOrder();
    state_.XTypeIndex = item->XType();
    updating_ = false;
    modified_ = false;
}

bool TpgwChartEditorPresenter::ApplyChanges() {
    TpgwSeriesItem* item = Item();
    if (!item) {
        modified_ = false;
        return true;
    }
    int topN = 0;
    try {
        topN = StrToInt(state_.TopN);
    } catch (const EConvertError& e) {
        Application()->ShowException(e);
        return false;
    }
    item->SetDataType(static_cast<TpgwSeriesDataType>(std::clamp(state_.DataType, 0, 2)));
    TpgwDataBand* band = nullptr;
    if (const std::string* name = At(state_.DataBands, state_.DataBandIndex); name && report_)
        band = dynamic_cast<TpgwDataBand*>(report_->FindObject(*name));
    item->SetDataBand(band);
    const std::string* setName = At(state_.DataSets, state_.DataSetIndex);
    item->SetDataSet(setName ? dataSetNamed(*setName) : nullptr);
    for (int k = 0; k < TpgwChartEditorState::kRows; ++k)
        item->SetSource(k + 1, state_.ValueTexts[static_cast<std::size_t>(k)]);
    item->SetSortOrder(static_cast<TpgwSeriesSortOrder>(std::clamp(state_.SortIndex, 0, 2)));
    item->SetTopN(topN);
    item->SetTopNCaption(state_.TopNCaption);
    item->SetXType(static_cast<TpgwSeriesXType>(std::clamp(state_.XTypeIndex, 0, 2)));
    modified_ = false;
    return true;
}

void TpgwChartEditorPresenter::FillValueCombos(TpgwDataSet* dataSet) {
    state_.ValueItems.clear();
    if (!dataSet) return;
    TStringList fields;
    dataSet->GetFieldList(fields);
    const std::string alias = dataSet->UserName();
    for (int i = 0; i < fields.Count(); ++i)
        state_.ValueItems.push_back(alias + ".\"" + fields.Strings(i) + "\"");
}

void TpgwChartEditorPresenter::DatasetsClick() {
    const std::string* name = At(state_.DataSets, state_.DataSetIndex);
    FillValueCombos(name ? dataSetNamed(*name) : nullptr);
    MarkModified();
}

void TpgwChartEditorPresenter::DatabandsClick() {
    TpgwDataSet* dataSet = nullptr;
    if (const std::string* name = At(state_.DataBands, state_.DataBandIndex); name && report_)
        if (auto* band = dynamic_cast<TpgwDataBand*>(report_->FindObject(*name)))
            dataSet = band->DataSet();
    FillValueCombos(dataSet);
    MarkModified();
}

void TpgwChartEditorPresenter::RadioClick(int dataType) {
    state_.DataType = dataType;
    state_.DataSetIndex = -1;
    state_.DataBandIndex = -1;
    state_.ValueItems.clear();
    MarkModified();
}

void TpgwChartEditorPresenter::MarkModified() {
    if (!updating_) modified_ = true;
}

void TpgwChartEditorPresenter::TreeClick(int node) {
    state_.SelectedNode = std::clamp(node, 0, static_cast<int>(state_.Nodes.size()) - 1);
    SelectSeriesItem(state_.SelectedNode - 1);
}

bool TpgwChartEditorPresenter::CanEditNode(int node, std::string& text) const {
    if (node <= 0 || node > seriesCount()) return false;
    text = chart_.Chart().SeriesAt(node - 1)->Name();
    return true;
}

void TpgwChartEditorPresenter::NodeEdited(int node, const std::string& text) {
    if (node <= 0 || node > seriesCount()) return;
    try {
        chart_.Chart().SeriesAt(node - 1)->SetName(text);
    } catch (const std::exception& e) {
        Application()->ShowException(e);
    }
    if (node < static_cast<int>(state_.Nodes.size()))
        state_.Nodes[static_cast<std::size_t>(node)] = nodeText(node - 1);
}

void TpgwChartEditorPresenter::DeleteClick() {
    if (itemIndex_ < 0 || itemIndex_ >= seriesCount()) return;
    const int index = itemIndex_;
    // The inspector lets go of the series before it is freed.
    inspect(&chart_.Chart());
    delete chart_.Chart().SeriesAt(index);
    if (index < chart_.SeriesData().Count()) delete chart_.SeriesData().Items(index);
    if (index + 1 < static_cast<int>(state_.Nodes.size()))
        state_.Nodes.erase(state_.Nodes.begin() + index + 1);
    // What was typed for the deleted item goes with it.
    modified_ = false;
    itemIndex_ = -1;
    state_.SelectedNode = 0;
    SelectSeriesItem(-1);
}

void TpgwChartEditorPresenter::moveSelected(int delta) {
    const int from = itemIndex_;
    const int to = from + delta;
    if (from < 0 || to < 0 || to >= seriesCount()) return;
    // Pending edits belong to the item before it moves.
    if (modified_ && !ApplyChanges()) return;
    TpgwSeriesData& data = chart_.SeriesData();
    // Items pair with series by position: fill in the missing ones first, or an item would stay
    // behind and pass to the neighbouring series.
    while (data.Count() <= std::max(from, to))
        data.Add();
    chart_.Chart().ExchangeSeries(from, to);
    data.Items(from)->SetIndex(to);
    if (to + 1 < static_cast<int>(state_.Nodes.size()) &&
        from + 1 < static_cast<int>(state_.Nodes.size()))
        std::swap(state_.Nodes[static_cast<std::size_t>(from + 1)],
                  state_.Nodes[static_cast<std::size_t>(to + 1)]);
    itemIndex_ = to;
    state_.SelectedNode = to + 1;
    SelectSeriesItem(to);
}

void TpgwChartEditorPresenter::UpClick() {
    moveSelected(-1);
}

void TpgwChartEditorPresenter::DownClick() {
    moveSelected(1);
}

void TpgwChartEditorPresenter::AddClick(TComponent* owner) {
    TChartSeries* series = CallAddSeriesHook(owner, nullptr, &chart_.Chart());
    if (!series) return;
    if (series->ParentChart() != &chart_.Chart()) chart_.Chart().AddSeries(series);
    // Items missing behind the existing series are filled in, so the new one gets its own.
    while (chart_.SeriesData().Count() < seriesCount())
        chart_.SeriesData().Add();
    const bool pie = series->InheritsFrom(TPieSeries::StaticClass());
    chart_.Chart().View3DOptions()->SetOrthogonal(!pie);
    chart_.Chart().SetAxisVisible(!pie);
    chart_.Chart().SetView3DWalls(!pie);
    const int index = chart_.Chart().SeriesList().IndexOf(series);
    state_.Nodes.assign(1, "Chart");
    for (int i = 0; i < seriesCount(); ++i)
        state_.Nodes.push_back(nodeText(i));
    TreeClick(index + 1);
}

bool TpgwChartEditorPresenter::OkClick() {
    if (OnCommitInspector) OnCommitInspector();
    return SelectSeriesItem(-1);
}
