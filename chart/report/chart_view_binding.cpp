#include "chart/report/chart_view_binding.h"

#include <memory>
#include <string>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_series.h"
#include "chart/report/pgw_chart_view.h"
#include "chart/report/pgw_series_helpers.h"
#include "platform/core/exception.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/script.h"

namespace {

constexpr const char* kChartViewModuleName = "pgwChartRTTI";

std::string ChartSeriesNames() {
    std::string names;
    for (int i = 0; i < kChartSeriesNameCount; ++i) {
        if (i > 0) names += ", ";
        names += ChartSeriesName(i);
    }
    return names;
}

class TpgwChartViewModule : public TksRTTIModule {
public:
    explicit TpgwChartViewModule(TksScript* script);

private:
    static Variant CallMethod(TObject* instance, const TClassInfo* cls, const std::string& name,
                              TksMethodHelper& caller);
    static Variant GetProp(TObject* instance, const TClassInfo* cls, const std::string& name);
};

TpgwChartViewModule::TpgwChartViewModule(TksScript* script) : TksRTTIModule(script) {
    TksScript& s = *script;
    s.AddEnum("TpgwSeriesDataType", "dtDBData, dtBandData, dtFixedData");
    s.AddEnum("TpgwChartSeries", ChartSeriesNames());

    const TksMethodCallback call = &TpgwChartViewModule::CallMethod;
    const TksPropertyGetter get = &TpgwChartViewModule::GetProp;

    s.AddClass(TpgwSeriesItem::StaticClass(), "TPersistent");
    // Under TCollection, which it is, so scripts have the collection's Count and Clear.
    if (TksClassVariable* c = s.AddClass(TpgwSeriesData::StaticClass(), "TCollection")) {
        c->AddMember("function Add: TpgwSeriesItem", call);
        c->AddDefaultIndexedProperty("Items", "Integer", "TpgwSeriesItem", call, true);
    }
    if (TksClassVariable* c = s.AddClass(TpgwChartView::StaticClass(), "TpgwView")) {
        c->AddProperty("Chart", "TChart", get);
        c->AddIndexedProperty("Series", "Integer", "TChartSeries", call, true);
        c->AddProperty("SeriesData", "TpgwSeriesData", get);
        c->AddProperty("SeriesCount", "Integer", get);
        c->AddMember("procedure AddSeries(ASeries:TpgwChartSeries)", call);
    }
}

// Members the module does not know answer 0 and do nothing.
Variant TpgwChartViewModule::CallMethod(TObject* instance, const TClassInfo* cls,
                                        const std::string& name, TksMethodHelper& caller) {
    if (cls == &TpgwSeriesData::StaticClass()) {
        auto& data = ksAs<TpgwSeriesData>(instance);
        if (name == "ADD") return ksObjectToValue(data.Add());
        if (name == "ITEMS.GET") return ksObjectToValue(data.Items(caller.Params(0).AsInteger()));
    } else if (cls == &TpgwChartView::StaticClass()) {
        auto& view = ksAs<TpgwChartView>(instance);
        if (name == "SERIES.GET") {
            // Scripts may ask past the series list; the chart's own access is unchecked.
            const int index = caller.Params(0).AsInteger();
            const int count = view.Chart().SeriesCount();
            if (index < 0 || index >= count)
                throw ERangeError("Series index " + std::to_string(index) + " is out of range (" +
                                  std::to_string(count) + " series)");
            return ksObjectToValue(view.Chart().SeriesAt(index));
        }
        if (name == "ADDSERIES") view.AddSeries(caller.Params(0).AsInteger());
    }
    return Variant(0);
}

Variant TpgwChartViewModule::GetProp(TObject* instance, const TClassInfo* cls,
                                     const std::string& name) {
    if (cls != &TpgwChartView::StaticClass()) return Variant(0);
    auto& view = ksAs<TpgwChartView>(instance);
    if (name == "CHART") return ksObjectToValue(&view.Chart());
    if (name == "SERIESCOUNT") return Variant(view.Chart().SeriesCount());
    if (name == "SERIESDATA") return ksObjectToValue(&view.SeriesData());
    return Variant(0);
}

} // namespace

void RegisterChartViewBinding() {
    ksRegisterHostModule(kChartViewModuleName, [](TksScript* script) {
        return std::unique_ptr<TksRTTIModule>(new TpgwChartViewModule(script));
    });
}

void UnregisterChartViewBinding() {
    ksUnregisterHostModule(kChartViewModuleName);
}
