#include "chart/report/pgw_chart_view.h"

#include <algorithm>
#include <exception>

#include "chart/canvas/vex_attributes.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/engine/vex_series_types.h"
#include "chart/engine/vex_walls.h"
#include "chart/report/chart_binding.h"
#include "chart/report/chart_view_binding.h"
#include "platform/core/component_stream.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/core/string_list.h"
#include "platform/core/variant.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/metafile.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/module_startup.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/utils.h"
#include "report/xml_document.h"
#include "report/xml_serializer.h"

namespace {

constexpr int kChartImage = 25;

double NumberOrZero(const std::string& text) {
    return IsValidFloatText(text) ? ParseFloatValue(text) : 0;
}

// Moves field from to position to, as a list's Move does.
void MoveField(std::vector<std::string>& list, std::size_t from, std::size_t to) {
    if (from == to) return;
    std::string field = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(field));
}

std::string MessageOf(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e)) return ex->Message();
    return e.what();
}

} // namespace

const TTypeInfo& TpgwSeriesDataTypeType() {
    static const TTypeInfo& t =
        DefineEnumType("TpgwSeriesDataType", {"dtDBData", "dtBandData", "dtFixedData"});
    return t;
}

const TTypeInfo& TpgwSeriesSortOrderType() {
    static const TTypeInfo& t =
        DefineEnumType("TpgwSeriesSortOrder", {"soNone", "soAscending", "soDescending"});
    return t;
}

const TTypeInfo& TpgwSeriesXTypeType() {
    static const TTypeInfo& t = DefineEnumType("TpgwSeriesXType", {"xtText", "xtNumber", "xtDate"});
    return t;
}

const TTypeInfo& TpgwChartSeriesType() {
    static const TTypeInfo& t = []() -> const TTypeInfo& {
        std::vector<std::string> names;
        for (int i = 0; i < kChartSeriesNameCount; ++i)
            names.emplace_back(ChartSeriesName(i));
        return DefineEnumType("TpgwChartSeries", names);
    }();
    return t;
}

// ---- series item ------------------------------------------------------------------------------

TpgwSeriesItem::TpgwSeriesItem(TCollection* collection) : TCollectionItem(collection) {}

TpgwSeriesItem::~TpgwSeriesItem() = default;

void TpgwSeriesItem::RegisterProperties(TClassBuilder<TpgwSeriesItem>& b) {
    using I = TpgwSeriesItem;
    b.Add("DataType", TpgwSeriesDataTypeType(), &I::DataType, &I::SetDataType).Default(dtDBData);
    b.Add("DataBand", TypeInfoOfClass(TpgwDataBand::StaticClass()), &I::DataBand, &I::SetDataBand);
    b.Add("DataSet", TypeInfoOfClass(TpgwDataSet::StaticClass()), &I::DataSet, &I::SetDataSet);
    b.Add("DataSetName", TypeInfoString(), &I::DataSetName, &I::SetDataSetName);
    b.Add("SortOrder", TpgwSeriesSortOrderType(), &I::SortOrder, &I::SetSortOrder).Default(soNone);
    b.Add("TopN", TypeInfoInteger(), &I::TopN, &I::SetTopN).Default(0);
    b.Add("TopNCaption", TypeInfoString(), &I::TopNCaption, &I::SetTopNCaption);
    b.Add("XType", TpgwSeriesXTypeType(), &I::XType, &I::SetXType).Default(xtText);
    b.Add("Source1", TypeInfoString(), &I::Source1, &I::SetSource1);
    b.Add("Source2", TypeInfoString(), &I::Source2, &I::SetSource2);
    b.Add("Source3", TypeInfoString(), &I::Source3, &I::SetSource3);
    b.Add("Source4", TypeInfoString(), &I::Source4, &I::SetSource4);
    b.Add("Source5", TypeInfoString(), &I::Source5, &I::SetSource5);
    b.Add("Source6", TypeInfoString(), &I::Source6, &I::SetSource6);
    b.Add("Values1", TypeInfoString(), &I::Values1, &I::SetValues1);
    b.Add("Values2", TypeInfoString(), &I::Values2, &I::SetValues2);
    b.Add("Values3", TypeInfoString(), &I::Values3, &I::SetValues3);
    b.Add("Values4", TypeInfoString(), &I::Values4, &I::SetValues4);
    b.Add("Values5", TypeInfoString(), &I::Values5, &I::SetValues5);
    b.Add("Values6", TypeInfoString(), &I::Values6, &I::SetValues6);
    b.Add("XSource", TypeInfoString(), &I::XSource, &I::SetXSource);
    b.Add("YSource", TypeInfoString(), &I::YSource, &I::SetYSource);
    b.Add("XValues", TypeInfoString(), &I::XValues, &I::SetXValues);
    b.Add("YValues", TypeInfoString(), &I::YValues, &I::SetYValues);
}

void TpgwSeriesItem::Assign(const TPersistent* source) {
    auto* s = dynamic_cast<const TpgwSeriesItem*>(source);
    if (!s) return TCollectionItem::Assign(source);
    sources_ = s->sources_;
    values_ = s->values_;
    dataSetName_ = s->dataSetName_;
    topNCaption_ = s->topNCaption_;
    dataBand_ = s->dataBand_;
    dataSet_ = s->dataSet_;
    topN_ = s->topN_;
    dataType_ = s->dataType_;
    sortOrder_ = s->sortOrder_;
    xType_ = s->xType_;
    watch(dataBand_);
    watch(dataSet_);
}

TpgwSeriesData* TpgwSeriesItem::SeriesData() const {
    return dynamic_cast<TpgwSeriesData*>(Collection());
}

void TpgwSeriesItem::watch(TComponent* component) {
    TpgwSeriesData* data = SeriesData();
    if (component && data && data->View()) component->FreeNotification(data->View());
}

void TpgwSeriesItem::SetDataBand(TpgwDataBand* value) {
    dataBand_ = value;
    watch(value);
}

void TpgwSeriesItem::SetDataSet(TpgwDataSet* value) {
    dataSet_ = value;
    dataSetName_ = value ? value->UserName() : std::string();
    watch(value);
}

std::string TpgwSeriesItem::DataSetName() const {
    return dataSet_ ? dataSet_->UserName() : dataSetName_;
}

void TpgwSeriesItem::SetDataSetName(const std::string& value) {
    dataSetName_ = value;
    if (value.empty()) {
        dataSet_ = nullptr;
        return;
    }
    TpgwSeriesData* data = SeriesData();
    if (TpgwCustomReport* report = data ? data->Report() : nullptr) {
        dataSet_ = report->DataSetByName(value, dataSet_);
        watch(dataSet_);
    }
}

namespace {
std::size_t ColumnIndex(int k) {
    if (k < 1 || k > 6) throw ERangeError("Column " + std::to_string(k) + " is not 1 to 6");
    return static_cast<std::size_t>(k - 1);
}
} // namespace

const std::string& TpgwSeriesItem::Source(int k) const {
    return sources_[ColumnIndex(k)];
}

void TpgwSeriesItem::SetSource(int k, const std::string& value) {
    sources_[ColumnIndex(k)] = value;
}

const std::string& TpgwSeriesItem::Values(int k) const {
    return values_[ColumnIndex(k)];
}

void TpgwSeriesItem::SetValues(int k, const std::string& value) {
    values_[ColumnIndex(k)] = value;
}

void TpgwSeriesItem::ClearValues() {
    for (std::string& v : values_)
        v.clear();
}

// ---- series data ------------------------------------------------------------------------------

TpgwSeriesData::TpgwSeriesData(TpgwCustomReport* report, TpgwChartView* view)
    : TCollection(TpgwSeriesItem::StaticClass(), view), report_(report), view_(view) {}

TpgwSeriesData::~TpgwSeriesData() = default;

TpgwCustomReport* TpgwSeriesData::Report() const {
    // A view is made before it joins its report, so the report is looked up when needed.
    if (report_) return report_;
    return view_ ? view_->Report() : nullptr;
}

TpgwSeriesItem* TpgwSeriesData::Add() {
    return static_cast<TpgwSeriesItem*>(TCollection::Add());
}

TpgwSeriesItem* TpgwSeriesData::Items(int index) const {
    return static_cast<TpgwSeriesItem*>(TCollection::Items(index));
}

// ---- value lists ------------------------------------------------------------------------------

std::vector<std::string> SplitValueText(const std::string& text) {
    std::vector<std::string> fields;
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == ';') rest.remove_prefix(1);
    SplitText(rest, fields, ';');
    return fields;
}

void SortSeriesValues(std::array<std::vector<std::string>, 6>& lists, bool descending) {
    auto& labels = lists[0];
    auto& values = lists[1];
    if (labels.size() != values.size()) return;
    std::vector<double> numbers;
    numbers.reserve(values.size());
    for (const std::string& v : values)
        numbers.push_back(NumberOrZero(v));
    const double d = descending ? -1 : 1;
    for (std::size_t p = 0; p < numbers.size(); ++p) {
        // Starting from field p itself always chooses a field, even among values at the
        // far ends of the range.
        std::size_t chosen = p;
        for (std::size_t i = p + 1; i < numbers.size(); ++i)
            if (d * numbers[chosen] > d * numbers[i]) chosen = i;
        if (chosen == p) continue;
        const double number = numbers[chosen];
        numbers.erase(numbers.begin() + static_cast<std::ptrdiff_t>(chosen));
        numbers.insert(numbers.begin() + static_cast<std::ptrdiff_t>(p), number);
        MoveField(labels, chosen, p);
        MoveField(values, chosen, p);
        for (std::size_t k = 2; k < lists.size(); ++k)
            if (lists[k].size() > chosen) MoveField(lists[k], chosen, p);
    }
}

void ApplyTopN(std::array<std::vector<std::string>, 6>& lists, TpgwSeriesItem& item) {
    auto& labels = lists[0];
    auto& values = lists[1];
    if (labels.size() != values.size()) return;
    const int n = item.TopN();
    if (n <= 0 || static_cast<std::size_t>(n) >= values.size()) return;
    item.SetSortOrder(soDescending);
    SortSeriesValues(lists, true);
    double sum = 0;
    for (std::size_t i = values.size(); i-- > static_cast<std::size_t>(n - 1);) {
        sum += ParseFloatValue(values[i]);
        for (auto& list : lists)
            if (list.size() > i) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    labels.push_back(item.TopNCaption());
    values.push_back(FloatToStr(sum));
}

// ---- chart view -------------------------------------------------------------------------------

TpgwChartView::TpgwChartView(TComponent* owner) : TpgwView(owner) {
    chart_ = CreateChart();
    seriesData_ = std::make_unique<TpgwSeriesData>(Report(), this);
    seriesData_->SetPropName("SeriesData");
}

TpgwChartView::~TpgwChartView() {
    delete chart_;
    chart_ = nullptr;
}

void TpgwChartView::RegisterProperties(TClassBuilder<TpgwChartView>& b) {
    PublishViewProperties(b, {"BrushStyle", "Color", "Cursor", "Frame", "TagStr", "URL"});
    // Only prepared pages write it; the template keeps the values inside "SeriesData".
    b.Add("SeriesValues", TypeInfoString(), &TpgwChartView::SeriesValues,
          &TpgwChartView::SetSeriesValues)
        .Stored(false);
}

std::string TpgwChartView::SeriesValues() const {
    std::string text;
    for (int i = 0; i < seriesData_->Count(); ++i)
        for (int k = 1; k <= 6; ++k) {
            const std::string& v = seriesData_->Items(i)->Values(k);
            text += std::to_string(v.size()) + ":" + v;
        }
    return text;
}

void TpgwChartView::SetSeriesValues(const std::string& value) {
    std::size_t pos = 0;
    for (int field = 0; pos < value.size(); ++field) {
        const std::size_t colon = value.find(':', pos);
        if (colon == std::string::npos) break;
        std::size_t length = 0;
        for (std::size_t i = pos; i < colon; ++i) {
            const char c = value[i];
            // A damaged text ends here: what was read so far stays.
            if (c < '0' || c > '9' || length > value.size()) return;
            length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        if (colon == pos || length > value.size() - colon - 1) return;
        const int item = field / 6;
        if (item < seriesData_->Count())
            seriesData_->Items(item)->SetValues(field % 6 + 1, value.substr(colon + 1, length));
        pos = colon + 1 + length;
    }
}

std::string TpgwChartView::ChangedAttributes(TpgwComponent* reference) {
    std::string text = TpgwView::ChangedAttributes(reference);
    auto* ref = dynamic_cast<TpgwChartView*>(reference);
    const std::string values = SeriesValues();
    if (!ref || ref->SeriesValues() != values)
        AddAttribute(text, "SeriesValues", EncodeXMLText(values));
    return text;
}

void TpgwChartView::listError(const std::exception& e) {
    TpgwCustomReport* report = Report();
    if (!report) return;
    const std::string text = Name() + ": " + MessageOf(e);
    if (report->Errors().IndexOf(text) < 0) report->Errors().Add(text);
}

std::string TpgwChartView::ClassDescription() const {
    return GetResources().GetText("obChart");
}

const TClassInfo& TpgwChartView::ChartClass() const {
    return TChart::StaticClass();
}

TChart* TpgwChartView::CreateChart() {
    auto* chart = static_cast<TChart*>(ChartClass().Create(this));
    chart->SetColor(clWhite);
    chart->SetBevelInner(bvNone);
    chart->SetBevelOuter(bvNone);
    chart->SetName("Chart");
    chart->Walls().Back()->Pen()->SetVisible(false);
    chart->View3DOptions()->SetRotation(0);
    chart->Title().Text().Clear();
    return chart;
}

void TpgwChartView::SetWidth(double value) {
    TpgwView::SetWidth(BoundedLength(value, kMaxChartLength));
}

void TpgwChartView::SetHeight(double value) {
    TpgwView::SetHeight(BoundedLength(value, kMaxChartLength));
}

void TpgwChartView::DefineProperties(TFiler& filer) {
    TpgwView::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Chart", [this](TStream& s) { readChart(s); }, [this](TStream& s) { writeChart(s); }, true);
    filer.DefineProperty(
        "ChartElevation",
        [this](TReader& r) { chart_->View3DOptions()->SetElevation(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(chart_->View3DOptions()->Elevation()); }, true);
    filer.DefineProperty(
        "SeriesData", [this](TReader& r) { ReadCollectionData(*seriesData_, r, this); },
        [this](TWriter& w) { WriteCollectionData(*seriesData_, w, this); }, true);
}

void TpgwChartView::writeChart(TStream& stream) {
    WriteComponentToStream(stream, *chart_);
}

void TpgwChartView::readChart(TStream& stream) {
    delete chart_;
    chart_ = nullptr;
    chart_ = CreateChart();
    try {
        ReadComponentFromStream(stream, chart_);
    } catch (Exception& e) {
        // The chart keeps what was read; the template's error list names the object.
        e.SetMessage(Name() + ": " + e.Message());
        throw;
    } catch (const std::exception& e) {
        throw EReadError(Name() + ": " + MessageOf(e));
    }
}

void TpgwChartView::Notification(TComponent* component, TOperation operation) {
    TpgwView::Notification(component, operation);
    if (operation != TOperation::opRemove || !seriesData_) return;
    for (int i = 0; i < seriesData_->Count(); ++i) {
        TpgwSeriesItem* item = seriesData_->Items(i);
        if (item->DataSet() && item->DataSet() == component) item->SetDataSet(nullptr);
        if (item->DataBand() && item->DataBand() == component) item->SetDataBand(nullptr);
    }
}

TChartSeries* TpgwChartView::AddSeries(int seriesType) {
    const TClassInfo* cls = ChartSeriesClass(seriesType);
    if (!cls) {
        const char* name = ChartSeriesName(seriesType);
        throw ChartException(*name ? std::string("No series class for ") + name
                                   : "No series type " + std::to_string(seriesType));
    }
    auto* series = static_cast<TChartSeries*>(cls->Create(chart_));
    series->SetName(NewSeriesName(chart_));
    chart_->AddSeries(series);
    seriesData_->Add();
    const bool pie = series->InheritsFrom(TPieSeries::StaticClass());
    chart_->View3DOptions()->SetOrthogonal(!pie);
    chart_->SetAxisVisible(!pie);
    chart_->SetView3DWalls(!pie);
    return series;
}

void TpgwChartView::PrepareForRun() {
    TpgwView::PrepareForRun();
    for (int i = 0; i < seriesData_->Count(); ++i)
        seriesData_->Items(i)->ClearValues();
    auto* report = dynamic_cast<TpgwReport*>(Report());
    if (!report || !report->Engine()) return;
    auto& listeners = report->Engine()->BandShownListeners();
    if (std::find(listeners.begin(), listeners.end(), this) == listeners.end())
        listeners.push_back(this);
}

void TpgwChartView::NotifyBandShown(TpgwComponent* band) {
    TpgwView::NotifyBandShown(band);
    TpgwCustomReport* report = Report();
    if (!report || !band) return;
    for (int i = 0; i < seriesData_->Count(); ++i) {
        TpgwSeriesItem* item = seriesData_->Items(i);
        if (item->DataType() != dtBandData || item->DataBand() != band) continue;
        if (auto* r = dynamic_cast<TpgwReport*>(report)) r->SetActiveObjectName(Name());
        for (int k = 1; k <= 6; ++k)
            if (!item->Source(k).empty())
                item->SetValues(k, item->Values(k) + ";" + VarToStr(report->Calc(item->Source(k))));
    }
}

void TpgwChartView::FetchData() {
    TpgwView::FetchData();
    TpgwCustomReport* report = Report();
    for (int i = 0; i < seriesData_->Count(); ++i) {
        TpgwSeriesItem* item = seriesData_->Items(i);
        switch (item->DataType()) {
        case dtDBData: {
            TpgwDataSet* ds = item->DataSet();
            if (!ds) break;
            item->ClearValues();
            if (!report) break;
            ds->First();
            while (!ds->Eof()) {
                for (int k = 1; k <= 6; ++k)
                    if (!item->Source(k).empty())
                        item->SetValues(k, item->Values(k) + ";" +
                                               VarToStr(report->Calc(item->Source(k))));
                ds->Next();
            }
            break;
        }
        case dtFixedData:
            for (int k = 1; k <= 6; ++k)
                item->SetValues(k, item->Source(k));
            break;
        default:
            break;
        }
    }
    // A value no series can take is named now, while the report collects its errors; the
    // drawing of the prepared page later skips the chart.
    try {
        FillAllSeries();
    } catch (const std::exception& e) {
        listError(e);
    }
}

void TpgwChartView::RestoreAfterPrint() {
    // The view's own step too: the bounds and expanded texts must not carry into the next
    // output.
    TpgwView::RestoreAfterPrint();
    for (int i = 0; i < seriesData_->Count(); ++i)
        seriesData_->Items(i)->ClearValues();
}

void TpgwChartView::FillSeries(TpgwSeriesItem& item, TChartSeries& series) {
    series.Clear();
    std::array<std::vector<std::string>, 6> lists;
    for (int k = 1; k <= 6; ++k)
        lists[static_cast<std::size_t>(k - 1)] = SplitValueText(item.Values(k));
    const std::unique_ptr<TpgwSeriesHelper> helper = CreateSeriesHelper(series);
    const std::size_t count = lists[1].size();
    if (count == 0) return;
    if (item.TopN() > 0 && static_cast<std::size_t>(item.TopN()) < count)
        ApplyTopN(lists, item);
    else if (item.SortOrder() != soNone)
        SortSeriesValues(lists, item.SortOrder() == soDescending);
    static const std::string kEmpty;
    auto field = [&](std::size_t k, std::size_t i) -> const std::string& {
        return i < lists[k].size() ? lists[k][i] : kEmpty;
    };
    for (std::size_t i = 0; i < lists[1].size(); ++i)
        helper->AddValues(series, field(0, i), field(1, i), field(2, i), field(3, i), field(4, i),
                          field(5, i), item.XType());
}

void TpgwChartView::FillAllSeries() {
    for (int i = 0; i < seriesData_->Count(); ++i) {
        // The series list may have been changed behind the items' back.
        if (i >= chart_->SeriesCount()) break;
        if (TChartSeries* series = chart_->SeriesAt(i)) FillSeries(*seriesData_->Items(i), *series);
    }
}

void TpgwChartView::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                         double offsetY) {
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    DrawBackground();
    try {
        FillAllSeries();
    } catch (const std::exception& e) {
        // One bad value costs this chart, not the page.
        listError(e);
        return;
    }
    chart_->SetColor(Color() == clNone ? clWhite : Color());
    chart_->SetBufferedDisplay(true);
    const TRect rect{0, 0, static_cast<int>(Round(Width())), static_cast<int>(Round(Height()))};
    std::unique_ptr<TMetafile> metafile = chart_->RenderChartToMetafile(false, rect);
    canvas.StretchDraw(TRect{X(), Y(), X1(), Y1()}, *metafile);
    DrawFrame();
}

// ---- registration -----------------------------------------------------------------------------

TpgwChartObject::TpgwChartObject(TComponent* owner) : TComponent(owner) {}

TpgwChartObject::~TpgwChartObject() = default;

void RegisterChartViewClasses() {
    RegisterClasses<TpgwChartView, TpgwChartObject>();
    GetRegisteredObjects().RegisterObject(TpgwChartView::StaticClass(), nullptr, 0, kChartImage);
    // The prepared pages' record of the values is no setting to edit.
    HideProperties(TpgwChartView::StaticClass(), "SeriesValues");
}

void UnregisterChartViewClasses() {
    GetRegisteredObjects().Unregister(TpgwChartView::StaticClass());
}

void RegisterChartModule() {
    RegisterModule(TpgwModuleStage::ObjectClasses, "pgwChart", RegisterChartViewClasses,
                   UnregisterChartViewClasses);
    RegisterModule(TpgwModuleStage::ChartSeries, "vexChart", InitializeChartLibrary,
                   FinalizeChartLibrary);
    RegisterModule(TpgwModuleStage::ChartBindings, "ks_ichartrtti", ksRegisterChartBinding,
                   ksUnregisterChartBinding);
    RegisterModule(TpgwModuleStage::ChartBindings, "pgwChartRTTI", RegisterChartViewBinding,
                   UnregisterChartViewBinding);
}
