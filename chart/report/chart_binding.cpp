#include "chart/report/chart_binding.h"

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// A bridge whose native handler a function makes, given the bridge to call back through.
template <class MakeHandler> class TksChartEvent : public TksCustomEvent {
public:
    TksChartEvent(TObject* instance, TksProcVariable* handler, MakeHandler make)
        : TksCustomEvent(instance, handler), make_(std::move(make)) {}
    void InstallHandler(const std::string& eventName) override {
        ksInstallEventHandler(Instance, eventName, make_(*this));
    }

private:
    MakeHandler make_;
};

template <class MakeHandler> TksEventBridgeFactory chartBridge(MakeHandler make) {
    return [make](TObject* instance, TksProcVariable* handler) -> std::unique_ptr<TksCustomEvent> {
        return std::make_unique<TksChartEvent<MakeHandler>>(instance, handler, make);
    };
}

Variant mouseButton(TMouseButton button) {
    return Variant(static_cast<int>(button));
}
Variant shiftState(TShiftState shift) {
    return Variant(static_cast<int>(shift));
}

// The chart's events as scripts assign them ("Chart.OnClickSeries := 'SeriesClicked'"), with
// the parameters of the chart's own handler types; "var" parameters are read back. A legend
// rectangle goes as its four sides.
void addChartEvents(TksClassVariable& c) {
    const TksEventBridgeFactory notify = chartBridge([](TksCustomEvent& e) {
        return std::any(TNotifyEvent(
            [call = e.SafeCaller()](TObject* sender) { call({ksObjectToValue(sender)}); }));
    });
    for (const char* name :
         {"OnAfterDraw", "OnBeforeDrawAxes", "OnBeforeDrawChart", "OnBeforeDrawSeries",
          "OnPageChange", "OnScroll", "OnUndoZoom", "OnZoom"})
        c.AddEvent(name, notify);
    const TksEventBridgeFactory series = chartBridge([](TksCustomEvent& e) {
        return std::any(TSeriesNotifyEvent([call = e.SafeCaller()](TCustomChartSeries* sender) {
            call({ksObjectToValue(sender)});
        }));
    });
    c.AddEvent("OnAddSeries", series);
    c.AddEvent("OnRemoveSeries", series);
    const TksEventBridgeFactory click = chartBridge([](TksCustomEvent& e) {
        return std::any(
            TChartClick([call = e.SafeCaller()](TCustomChart* sender, TMouseButton button,
                                                TShiftState shift, int x, int y) {
                call({ksObjectToValue(sender), mouseButton(button), shiftState(shift), Variant(x),
                      Variant(y)});
            }));
    });
    c.AddEvent("OnClickBackground", click);
    c.AddEvent("OnClickLegend", click);
    c.AddEvent(
        "OnClickAxis", chartBridge([](TksCustomEvent& e) {
            return std::any(TChartClickAxis(
                [call = e.SafeCaller()](TCustomChart* sender, TChartAxis* axis, TMouseButton button,
                                        TShiftState shift, int x, int y) {
                    call({ksObjectToValue(sender), ksObjectToValue(axis), mouseButton(button),
                          shiftState(shift), Variant(x), Variant(y)});
                }));
        }));
    c.AddEvent(
        "OnClickSeries", chartBridge([](TksCustomEvent& e) {
            return std::any(TChartClickSeries(
                [call = e.SafeCaller()](TCustomChart* sender, TChartSeries* series, int valueIndex,
                                        TMouseButton button, TShiftState shift, int x, int y) {
                    call({ksObjectToValue(sender), ksObjectToValue(series), Variant(valueIndex),
                          mouseButton(button), shiftState(shift), Variant(x), Variant(y)});
                }));
        }));
    c.AddEvent(
        "OnClickTitle", chartBridge([](TksCustomEvent& e) {
            return std::any(TChartClickTitle(
                [call = e.SafeCaller()](TCustomChart* sender, TChartTitle* title,
                                        TMouseButton button, TShiftState shift, int x, int y) {
                    call({ksObjectToValue(sender), ksObjectToValue(title), mouseButton(button),
                          shiftState(shift), Variant(x), Variant(y)});
                }));
        }));
    c.AddEvent("OnAllowScroll", chartBridge([](TksCustomEvent& e) {
                   return std::any(TChartAllowScrollEvent(
                       [call = e.SafeCallerWithResults()](TChartAxis* sender, double& aMin,
                                                          double& aMax, bool& allowScroll) {
                           std::vector<Variant> args{ksObjectToValue(sender), Variant(aMin),
                                                     Variant(aMax), Variant(allowScroll)};
                           const int n = call(args);
                           if (n > 1) aMin = args[1].AsDouble();
                           if (n > 2) aMax = args[2].AsDouble();
                           if (n > 3) allowScroll = args[3].AsBool();
                       }));
               }));
    c.AddEvent("OnGetAxisLabel", chartBridge([](TksCustomEvent& e) {
                   return std::any(TAxisOnGetLabel([call = e.SafeCallerWithResults()](
                                                       TChartAxis& sender, TChartSeries* series,
                                                       int valueIndex, std::string& labelText) {
                       std::vector<Variant> args{ksObjectToValue(&sender), ksObjectToValue(series),
                                                 Variant(valueIndex), Variant(labelText)};
                       if (call(args) > 3) labelText = VarToStr(args[3]);
                   }));
               }));
    c.AddEvent("OnGetNextAxisLabel", chartBridge([](TksCustomEvent& e) {
                   return std::any(TAxisOnGetNextLabel(
                       [call = e.SafeCallerWithResults()](TChartAxis& sender, int labelIndex,
                                                          double& labelValue, bool& stop) {
                           std::vector<Variant> args{ksObjectToValue(&sender), Variant(labelIndex),
                                                     Variant(labelValue), Variant(stop)};
                           const int n = call(args);
                           if (n > 2) labelValue = args[2].AsDouble();
                           if (n > 3) stop = args[3].AsBool();
                       }));
               }));
    c.AddEvent("OnGetLegendText", chartBridge([](TksCustomEvent& e) {
                   return std::any(TOnGetLegendText(
                       [call = e.SafeCallerWithResults()](TCustomAxisPanel* sender,
                                                          TLegendStyle legendStyle, int index,
                                                          std::string& legendText) {
                           std::vector<Variant> args{ksObjectToValue(sender),
                                                     Variant(static_cast<int>(legendStyle)),
                                                     Variant(index), Variant(legendText)};
                           if (call(args) > 3) legendText = VarToStr(args[3]);
                       }));
               }));
    c.AddEvent("OnGetLegendPos", chartBridge([](TksCustomEvent& e) {
                   return std::any(TOnGetLegendPos(
                       [call = e.SafeCallerWithResults()](TCustomChart* sender, int index, int& x,
                                                          int& y, int& xColor) {
                           std::vector<Variant> args{ksObjectToValue(sender), Variant(index),
                                                     Variant(x), Variant(y), Variant(xColor)};
                           const int n = call(args);
                           if (n > 2) x = args[2].AsInteger();
                           if (n > 3) y = args[3].AsInteger();
                           if (n > 4) xColor = args[4].AsInteger();
                       }));
               }));
    c.AddEvent("OnGetLegendRect", chartBridge([](TksCustomEvent& e) {
                   return std::any(TOnGetLegendRect(
                       [call = e.SafeCallerWithResults()](TCustomChart* sender, TRect& rect) {
                           std::vector<Variant> args{ksObjectToValue(sender), Variant(rect.Left),
                                                     Variant(rect.Top), Variant(rect.Right),
                                                     Variant(rect.Bottom)};
                           const int n = call(args);
                           if (n > 1) rect.Left = args[1].AsInteger();
                           if (n > 2) rect.Top = args[2].AsInteger();
                           if (n > 3) rect.Right = args[3].AsInteger();
                           if (n > 4) rect.Bottom = args[4].AsInteger();
                       }));
               }));
}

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
    if (TksClassVariable* c = s.AddClass(TCustomChart::StaticClass(), "TWinControl"))
        addChartEvents(*c);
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
