#include "chart/report/chart_binding.h"

#include <memory>
#include <string>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_fastline.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/engine/vex_series_pointer.h"
#include "chart/engine/vex_value_list.h"
#include "chart/engine/vex_walls.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/script.h"

namespace {

constexpr const char* kChartModuleName = "ks_ichartrtti";

// The enumerations as scripts know them: the values of the library's own that report scripts
// use, numbered from 0 in this order.
constexpr struct {
    const char* Name;
    const char* Values;
} kEnums[] = {
    {"TLegendStyle", "lsAuto, lsSeries, lsValues, lsLastValues"},
    {"TLegendAlignment", "laLeft, laRight, laTop, laBottom"},
    {"TLegendTextStyle",
     "ltsPlain, ltsLeftValue, ltsRightValue, ltsLeftPercent,ltsRightPercent, ltsXValue"},
    {"TChartListOrder", "loNone, loAscending, loDescending"},
    {"TGradientDirection", "gdTopBottom, gdBottomTop, gdLeftRight, gdRightLeft"},
    {"TSeriesMarksStyle",
     "smsValue, smsPercent, smsLabel, smsLabelPercent, smsLabelValue, smsLegend, "
     "smsPercentTotal, smsLabelPercentTotal, smsXValue"},
    {"TAxisLabelStyle", "talAuto, talNone, talValue, talMark, talText"},
    {"THorizAxis", "aTopAxis, aBottomAxis"},
    {"TVertAxis", "aLeftAxis, aRightAxis"},
    {"TVexBackImageMode", "pbmStretch, pbmTile, pbmCenter"},
    {"TPanningMode", "pmNone, pmHorizontal, pmVertical, pmBoth"},
    {"TSeriesPointerStyle",
     "psRectangle, psCircle, psTriangle, psDownTriangle, psCross, psDiagCross, psStar, "
     "psDiamond, psSmallDot"},
    {"TMultiArea", "maNone, maStacked, maStacked100"},
    {"TMultiBar", "mbNone, mbSide, mbStacked, mbStacked100"},
    {"TBarStyle",
     "bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient"},
    {"TPenEndStyle", "esRound, esSquare, esFlat"},
    {"TPenMode",
     "pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
     "pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor"},
    {"TPenStyle", "psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame"},
};

class TksChartModule : public TksRTTIModule {
public:
    explicit TksChartModule(TksScript* script);

private:
    static Variant CallMethod(TObject* instance, const TClassInfo* cls, const std::string& name,
                              TksMethodHelper& caller);
    static Variant GetProp(TObject* instance, const TClassInfo* cls, const std::string& name);
    static void SetProp(TObject* instance, const TClassInfo* cls, const std::string& name,
                        const Variant& value);
};

TksChartModule::TksChartModule(TksScript* script) : TksRTTIModule(script) {
    TksScript& s = *script;
    s.AddType("TChartValue", kvtFloat);
    for (const auto& e : kEnums)
        s.AddEnum(e.Name, e.Values);

    const TksMethodCallback call = &TksChartModule::CallMethod;
    const TksPropertyGetter get = &TksChartModule::GetProp;
    const TksPropertySetter set = &TksChartModule::SetProp;

    s.AddClass(TChartValueList::StaticClass(), "TPersistent");
    s.AddClass(TChartAxisTitle::StaticClass(), "TPersistent");
    s.AddClass(TChartAxis::StaticClass(), "TPersistent");
    s.AddClass(TCustomChartLegend::StaticClass(), "TPersistent");
    s.AddClass(TChartLegend::StaticClass(), "TCustomChartLegend");
    s.AddClass(TSeriesMarks::StaticClass(), "TPersistent");
    s.AddClass(TVexGradient::StaticClass(), "TPersistent");
    s.AddClass(TChartWall::StaticClass(), "TPersistent");
    s.AddClass(TChartBrush::StaticClass(), "TBrush");
    s.AddClass(TChartTitle::StaticClass(), "TPersistent");
    s.AddClass(TView3DOptions::StaticClass(), "TPersistent");
    s.AddClass(TChartPen::StaticClass(), "TComponent");
    if (TksClassVariable* c = s.AddClass(TChartSeries::StaticClass(), "TComponent")) {
        c->AddMember("procedure Clear", call);
        c->AddMember("procedure Delete(Index: Integer)", call);
        c->AddMember("function Count: Integer", call);
        c->AddMember("procedure Add(const AValue: Double; const ALabel: String; AColor: TColor)",
                     call);
        c->AddProperty("Active", "Boolean", get, set);
    }
    s.AddClass(TSeriesPointer::StaticClass(), "TPersistent");
    s.AddClass(TCustomSeries::StaticClass(), "TChartSeries");
    s.AddClass(TLineSeries::StaticClass(), "TCustomSeries");
    s.AddClass(TPointSeries::StaticClass(), "TCustomSeries");
    s.AddClass(TAreaSeries::StaticClass(), "TCustomSeries");
    if (TksClassVariable* c = s.AddClass(TCustomBarSeries::StaticClass(), "TChartSeries"))
        c->AddProperty("Title", "String", get, set);
    s.AddClass(TBarSeries::StaticClass(), "TCustomBarSeries");
    s.AddClass(THorizBarSeries::StaticClass(), "TCustomBarSeries");
    s.AddClass(TCircledSeries::StaticClass(), "TChartSeries");
    s.AddClass(TPieSeries::StaticClass(), "TCircledSeries");
    s.AddClass(TFastLineSeries::StaticClass(), "TChartSeries");
    s.AddClass(TCustomChart::StaticClass(), "TWinControl");
    s.AddClass(TChart::StaticClass(), "TCustomChart");
}

// Members the module does not know answer 0 and do nothing.
Variant TksChartModule::CallMethod(TObject* instance, const TClassInfo* cls,
                                   const std::string& name, TksMethodHelper& caller) {
    if (cls != &TChartSeries::StaticClass()) return Variant(0);
    auto& series = ksAs<TChartSeries>(instance);
    if (name == "CLEAR") {
        series.Clear();
    } else if (name == "ADD") {
        series.Add(caller.Params(0).AsDouble(), VarToStr(caller.Params(1)),
                   static_cast<TColor>(caller.Params(2).AsInteger()));
    } else if (name == "DELETE") {
        series.Delete(caller.Params(0).AsInteger());
    } else if (name == "COUNT") {
        return Variant(series.XValues().Count());
    }
    return Variant(0);
}

Variant TksChartModule::GetProp(TObject* instance, const TClassInfo* cls, const std::string& name) {
    if (cls == &TChartSeries::StaticClass() && name == "ACTIVE")
        return Variant(ksAs<TChartSeries>(instance).Active());
    if (cls == &TCustomBarSeries::StaticClass() && name == "TITLE")
        return Variant(ksAs<TCustomBarSeries>(instance).Title());
    return Variant(0);
}

void TksChartModule::SetProp(TObject* instance, const TClassInfo* cls, const std::string& name,
                             const Variant& value) {
    if (cls == &TChartSeries::StaticClass() && name == "ACTIVE")
        ksAs<TChartSeries>(instance).SetActive(value.AsBool());
    else if (cls == &TCustomBarSeries::StaticClass() && name == "TITLE")
        ksAs<TCustomBarSeries>(instance).SetTitle(VarToStr(value));
}

} // namespace

void ksRegisterChartBinding() {
    ksRegisterHostModule(kChartModuleName, [](TksScript* script) {
        return std::unique_ptr<TksRTTIModule>(new TksChartModule(script));
    });
}

void ksUnregisterChartBinding() {
    ksUnregisterHostModule(kChartModuleName);
}
