// Report scripts fill chart series, add series to a chart object, read its series and items, and
// get clear errors for series types without a class and for series indexes past the list.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/report/chart_binding.h"
#include "chart/report/chart_view_binding.h"
#include "chart/report/pgw_chart_view.h"
#include "engine/tests/engine_fixture.h"
#include "platform/core/properties.h"
#include "platform/graphics/color.h"
#include "report/band.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "report/script_binding.h"
#include "script/classes_binding.h"
#include "script/runtime.h"
#include "script/tests/binding_fixture.h"
#include "script_ui/graphics_binding.h"

namespace {

class ChartScript : public BindingFixture {
protected:
    // The chart library's messages and series types.
    static void SetUpTestSuite() {
        RegisterChartModule();
        StartModules();
    }
    static void TearDownTestSuite() { StopModules(); }

    ChartScript() {
        AddModule<TksClassesModule>();
        ksRegisterGraphicsBinding();
        ksRegisterChartBinding();
        RegisterChartViewBinding();
        AddHostModules({"ks_igraphicsrtti"});
        AddModule<TpgwReportModule>();
        AddHostModules({"ks_ichartrtti", "pgwChartRTTI"});
        view.SetName("Chart1");
        AddHostObject("Chart1", &view);
    }

    // The statements as a program; each one's value written when asked.
    std::string RunSteps(const std::vector<std::pair<std::string, bool>>& steps) {
        return Run("begin\r\n" + StepsIn("PascalScript", steps) + "end.");
    }

    TChart& Chart() { return view.Chart(); }

    TpgwChartView view{nullptr};
};

TEST_F(ChartScript, ClearAndAddLeaveTheScriptsPoints) {
    view.AddSeries(csLine);
    Chart().SeriesAt(0)->Add(1, "old", clBlue);
    EXPECT_EQ(RunSteps({{"Chart1.Series[0].Clear", false},
                        {"Chart1.Series[0].Add(5, 'a', clRed)", false},
                        {"Chart1.Series[0].Count", true}}),
              "1\n");
    TChartSeries& series = *Chart().SeriesAt(0);
    ASSERT_EQ(series.Count(), 1);
    EXPECT_EQ(series.YValueAt(0), 5);
    EXPECT_EQ(series.LabelAt(0), "a");
    EXPECT_EQ(series.ValueColor(0), clRed);

    EXPECT_EQ(RunSteps({{"Chart1.Series[0].Delete(0)", false},
                        {"Chart1.Series[0].Count", true},
                        {"Chart1.Series[0].Active := False", false},
                        {"Chart1.Series[0].Active", true}}),
              "0\nFalse\n");
    EXPECT_EQ(series.Count(), 0);
    EXPECT_FALSE(series.Active());
}

TEST_F(ChartScript, AddSeriesSwitchesAxesWallsAndOrthogonalViewByPie) {
    const struct {
        const char* type;
        const char* seriesClass;
        const char* on;
    } cases[] = {
        {"csPie", "TPieSeries", "False"},
        {"csBar", "TBarSeries", "True"},
        {"csPie", "TPieSeries", "False"},
    };
    int count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ++count;
        const std::string last = "Chart1.Series[" + std::to_string(count - 1) + "]";
        const std::string on = c.on;
        EXPECT_EQ(RunSteps({{std::string("Chart1.AddSeries(") + c.type + ")", false},
                            {"Chart1.SeriesCount", true},
                            {"Chart1.SeriesData.Count", true},
                            {last + " is " + c.seriesClass, true},
                            {"Chart1.Chart.AxisVisible", true},
                            {"Chart1.Chart.View3DWalls", true},
                            {"Chart1.Chart.View3DOptions.Orthogonal", true}}),
                  std::to_string(count) + "\n" + std::to_string(count) + "\nTrue\n" + on + "\n" +
                      on + "\n" + on + "\n");
    }
    EXPECT_EQ(Chart().SeriesCount(), 3);
    EXPECT_EQ(view.SeriesData().Count(), 3);
    EXPECT_NE(dynamic_cast<TPieSeries*>(Chart().SeriesAt(2)), nullptr);
    EXPECT_FALSE(Chart().AxisVisible());
}

TEST_F(ChartScript, BarTitleAndSeriesItemsAreReadAndWritten) {
    view.AddSeries(csBar);
    EXPECT_EQ(RunSteps({{"Chart1.Series[0].Title := 'Exams'", false},
                        {"Chart1.Series[0].Title", true},
                        {"Chart1.SeriesData[0].DataType := dtFixedData", false},
                        {"Chart1.SeriesData.Items[0].Source1 := 'a;b'", false},
                        {"Chart1.SeriesData.Add.Source2 := '1;2'", false},
                        {"Chart1.SeriesData.Count", true},
                        {"Chart1.SeriesData[1].YSource", true}}),
              "Exams\n2\n1;2\n");
    EXPECT_EQ(Chart().SeriesAt(0)->Title(), "Exams");
    EXPECT_EQ(view.SeriesData().Items(0)->DataType(), dtFixedData);
    EXPECT_EQ(view.SeriesData().Items(0)->Source1(), "a;b");
}

// What the engine calls: the module's callbacks under the class each member is registered on.
TEST_F(ChartScript, CallbacksAnswerTheirMembersAndZeroForUnknownOnes) {
    view.AddSeries(csBar);
    TChartSeries& bar = *Chart().SeriesAt(0);
    bar.SetTitle("Visits");
    bar.Add(3);
    auto member = [this](const char* cls, const char* name) {
        TksClassVariable* c = script.FindClass(cls);
        EXPECT_NE(c, nullptr) << cls;
        // Own members only: the published property of the same name is not the module's.
        if (c)
            for (auto& m : c->Members) {
                auto* p = dynamic_cast<TksPropertyHelper*>(m.get());
                if ((!p || !p->Published) && ksCompareNames(m->Name(), name) == 0) return m.get();
            }
        ADD_FAILURE() << cls << "." << name;
        return static_cast<TksCustomHelper*>(nullptr);
    };
    auto get = [&](const char* cls, const char* registered, TObject* object,
                   const std::string& name) {
        auto* p = dynamic_cast<TksPropertyHelper*>(member(cls, registered));
        return p ? p->Getter(object, p->HostClass, name) : Variant::Null();
    };
    EXPECT_EQ(VarToStr(get("TCustomBarSeries", "Title", &bar, "TITLE")), "Visits");
    EXPECT_TRUE(get("TChartSeries", "Active", &bar, "ACTIVE").AsBool());
    EXPECT_EQ(get("TpgwChartView", "SeriesCount", &view, "SERIESCOUNT").AsInteger(), 1);
    EXPECT_EQ(ksValueToObject(get("TpgwChartView", "Chart", &view, "CHART")), &Chart());

    // An unknown name under each class answers the integer 0 and changes nothing.
    for (auto [cls, registered, object] :
         std::vector<std::tuple<const char*, const char*, TObject*>>{
             {"TCustomBarSeries", "Title", &bar},
             {"TChartSeries", "Active", &bar},
             {"TpgwChartView", "SeriesCount", &view}}) {
        SCOPED_TRACE(cls);
        const Variant v = get(cls, registered, object, "UNKNOWN");
        EXPECT_EQ(v.Kind(), VariantKind::Int32);
        EXPECT_EQ(v.AsInteger(), 0);
        auto* p = dynamic_cast<TksPropertyHelper*>(member(cls, registered));
        if (p && p->Setter) p->Setter(object, p->HostClass, "UNKNOWN", Variant(1));
    }
    for (auto [cls, registered, object] :
         std::vector<std::tuple<const char*, const char*, TObject*>>{
             {"TChartSeries", "Clear", &bar},
             {"TpgwSeriesData", "Add", &view.SeriesData()},
             {"TpgwChartView", "AddSeries", &view}}) {
        SCOPED_TRACE(cls);
        auto* m = dynamic_cast<TksMethodHelper*>(member(cls, registered));
        ASSERT_NE(m, nullptr);
        const Variant v = m->Callback(object, m->HostClass, "UNKNOWN", *m);
        EXPECT_EQ(v.Kind(), VariantKind::Int32);
        EXPECT_EQ(v.AsInteger(), 0);
    }
    EXPECT_EQ(bar.Title(), "Visits");
    EXPECT_TRUE(bar.Active());
    EXPECT_EQ(bar.Count(), 1);
    EXPECT_EQ(Chart().SeriesCount(), 1);
    EXPECT_EQ(view.SeriesData().Count(), 1);
}

TEST_F(ChartScript, SeriesTypesWithoutAClassAndIndexesPastTheListAreErrors) {
    view.AddSeries(csLine);
    const struct {
        const char* code;
        const char* exceptionClass;
        const char* message;
    } cases[] = {
        {"Chart1.AddSeries(20)", nullptr, "csBezier"},
        {"Chart1.AddSeries(csDonut)", nullptr, "csDonut"},
        {"Chart1.AddSeries(csBar3D)", nullptr, "csBar3D"},
        {"Chart1.AddSeries(44)", nullptr, "44"},
        {"Chart1.AddSeries(-1)", nullptr, "-1"},
        {"Chart1.Series[5].Clear", "ERangeError", "Series index 5"},
        {"Chart1.Series[1].Count", "ERangeError", "Series index 1"},
        {"Chart1.Series[-1].Clear", "ERangeError", "Series index -1"},
        {"Chart1.SeriesData[1].TopN := 3", "EListError", "out of bounds"},
        {"Chart1.Series[0].Delete(0)", nullptr, "out of bounds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        try {
            RunSteps({{c.code, false}});
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            if (c.exceptionClass) {
                EXPECT_STREQ(e.ClassName(), c.exceptionClass);
            }
            EXPECT_NE(std::string(e.Message()).find(c.message), std::string::npos) << e.Message();
        }
    }
    // Nothing was added.
    EXPECT_EQ(Chart().SeriesCount(), 1);
    EXPECT_EQ(view.SeriesData().Count(), 1);
}

TEST_F(ChartScript, ScriptsAssignEveryChartEventAndTheHandlersRun) {
    const char* events[] = {"OnAddSeries",        "OnAfterDraw",       "OnAllowScroll",
                            "OnBeforeDrawAxes",   "OnBeforeDrawChart", "OnBeforeDrawSeries",
                            "OnClickAxis",        "OnClickBackground", "OnClickLegend",
                            "OnClickSeries",      "OnClickTitle",      "OnGetAxisLabel",
                            "OnGetLegendPos",     "OnGetLegendRect",   "OnGetLegendText",
                            "OnGetNextAxisLabel", "OnPageChange",      "OnRemoveSeries",
                            "OnScroll",           "OnUndoZoom",        "OnZoom"};
    std::string program = "procedure Any(Sender: TObject);\r\nbegin\r\nend;\r\n"
                          "procedure Clicked(Sender: TObject; Series: TChartSeries; ValueIndex, "
                          "Button, Shift, X, Y: Integer);\r\nbegin\r\nWriteLn(IntToStr(ValueIndex)"
                          " + ' at ' + IntToStr(X) + ',' + IntToStr(Y))\r\nend;\r\n"
                          "procedure Text(Sender: TObject; LegendStyle, Index: Integer; var "
                          "LegendText: String);\r\nbegin\r\nLegendText := LegendText + ' #' + "
                          "IntToStr(Index)\r\nend;\r\nbegin\r\n";
    for (const char* name : events) {
        // Published where the template's objects and the inspector look for them.
        const TPropInfo* info = GetPropInfo(Chart(), name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->Kind(), TTypeKind::tkMethod) << name;
        program += std::string("Chart1.Chart.") + name + " := 'Any';\r\n";
    }
    program += "Chart1.Chart.OnClickSeries := 'Clicked';\r\n"
               "Chart1.Chart.OnGetLegendText := 'Text';\r\nend.";
    const TPropInfo* drawLabel = GetPropInfo(*Chart().LeftAxis(), "OnDrawLabel");
    ASSERT_NE(drawLabel, nullptr);
    EXPECT_EQ(drawLabel->Kind(), TTypeKind::tkMethod);
    Run(program);
    ASSERT_TRUE(Chart().OnClickSeries);
    ASSERT_TRUE(Chart().OnGetLegendText);
    view.AddSeries(csBar);
    Chart().OnClickSeries(&Chart(), Chart().SeriesAt(0), 2, mbLeft, 0, 10, 20);
    EXPECT_EQ(out, "2 at 10,20\n");
    std::string text = "Exams";
    Chart().OnGetLegendText(&Chart(), lsValues, 3, text);
    EXPECT_EQ(text, "Exams #3");
}

TEST_F(ChartScript, EnumerationsAndTheValueTypeHaveTheLibrarysValues) {
    const std::pair<const char*, int> cases[] = {
        {"csLine", 0},       {"csChartShape", 10}, {"csDonut", 19},      {"csBar3D", 43},
        {"dtFixedData", 2},  {"lsLastValues", 3},  {"laBottom", 3},      {"ltsXValue", 5},
        {"loDescending", 2}, {"gdRightLeft", 3},   {"smsXValue", 8},     {"talText", 4},
        {"aBottomAxis", 1},  {"aRightAxis", 1},    {"pbmCenter", 2},     {"pmBoth", 3},
        {"psSmallDot", 8},   {"maStacked100", 2},  {"mbStacked100", 3},  {"bsRectGradient", 6},
        {"esFlat", 2},       {"pmNotXor", 15},     {"psInsideFrame", 6},
    };
    std::vector<std::pair<std::string, bool>> steps;
    std::string expected;
    for (const auto& [name, value] : cases) {
        steps.push_back({name, true});
        expected += std::to_string(value) + "\n";
    }
    EXPECT_EQ(RunSteps(steps), expected);
    EXPECT_EQ(Run("var V: TChartValue;\r\nbegin\r\nV := 3;\r\nWriteLn(V / 2);\r\nend."), "1.5\n");
}

// A report's script gets both modules from the started modules; its run-time errors go to the
// report's error list and the run ends without a crash.
class ChartReportScript : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterChartModule();
        StartModules();
        report->EngineOptions()->SetNewSilentMode(simSilent);
        auto* page = new TpgwReportPage(report.get());
        page->SetName("Page1");
        auto* band = new TpgwMasterData(page);
        band->SetName("MasterData1");
        auto* chart = new TpgwChartView(band);
        chart->SetName("Chart1");
        chart->AddSeries(csBar);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        StopModules();
    }
    bool RunScript(const std::string& statements) {
        report->ScriptText()->SetText("begin\r\n" + statements + "\r\nend.");
        return Prepare();
    }
};

TEST_F(ChartReportScript, BadSeriesTypesAndIndexesAreErrorsInTheReportsList) {
    for (auto [code, message] : {std::pair{"Chart1.AddSeries(20);", "csBezier"},
                                 std::pair{"Chart1.Series[5].Clear;", "下标 5 超出范围"}}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(RunScript(code));
        EXPECT_TRUE(HasError(message)) << report->Errors().Text();
        auto* chart = Find<TpgwChartView>("Chart1");
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->Chart().SeriesCount(), 1);
        EXPECT_EQ(chart->SeriesData().Count(), 1);
    }
    // The same script reaches the chart when it asks within bounds.
    EXPECT_TRUE(RunScript("Chart1.AddSeries(csPie);\r\nChart1.Series[1].Add(2, 'b', clRed);"))
        << report->Errors().Text();
}

} // namespace
