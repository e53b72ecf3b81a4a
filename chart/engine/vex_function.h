#pragma once
// TVexFunction: the base of the calculation functions that fill a series from its sources, one
// result per period of source points or one per point index across several sources. Function
// types supply the arithmetic (Calculate, CalculateFromSources).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"

class TChartSeries;
class TChartValueList;
class TCustomAxisPanel;
class TTypeInfo;
template <class C> class TClassBuilder;

enum TFunctionPeriodStyle : std::uint8_t { psNumPoints, psRange };
const TTypeInfo& TypeInfoFunctionPeriodStyle();
// Where in its period a result is placed.
enum TFunctionPeriodAlign : std::uint8_t { paFirst, paCenter, paLast };
const TTypeInfo& TypeInfoFunctionPeriodAlign();

class TVexFunction : public TComponent {
    LUMETRA_CLASS(TVexFunction, TComponent)
public:
    explicit TVexFunction(TComponent* owner = nullptr);
    // The owning series forgets the function.
    ~TVexFunction() override;

    // Period, PeriodStyle and PeriodAlign of another function.
    void Assign(const TPersistent* source) override;

    // 0: one result over the whole source; otherwise a number of points or a range of X.
    double Period() const { return period_; }
    // Below 0 raises ChartException and keeps the period.
    void SetPeriod(double value);
    TFunctionPeriodStyle PeriodStyle() const { return periodStyle_; }
    void SetPeriodStyle(TFunctionPeriodStyle value);
    TFunctionPeriodAlign PeriodAlign() const { return periodAlign_; }
    void SetPeriodAlign(TFunctionPeriodAlign value);
    // Editors offer a period only when the function type can use one.
    bool CanUsePeriod() const { return canUsePeriod_; }
    // The function computes its points without source series (the chart's refill runs it
    // without a source).
    bool NoSourceRequired() const { return noSourceRequired_; }

    TChartSeries* ParentSeries() const { return series_; }
    // The owning series refills itself.
    void Recalculate();

    // Streaming inside the owning series.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    // A different series adopts the function; the old one lets it go.
    void SetParentComponent(TComponent* value) override;

    // What the series calls to refill itself: nothing without a source; the multi-source form
    // when the series reads from several series; else the periods of source.
    virtual void AddPoints(TChartSeries* source);

    // The result of one period, added to the series.
    virtual void AddPeriodResult(TChartSeries& source, int first, int last, double x);
    virtual void ComputeOverAllPoints(TChartSeries& source, TChartValueList& notMandatory);
    virtual void ComputeByPeriods(TChartSeries& source, TChartValueList& notMandatory);
    virtual void RunCalculation(TChartSeries& source, TChartValueList& notMandatory);
    virtual std::string EditorClassName() const { return "TVexFunctionEditor"; }
    // Every series of the panel gets its gallery look.
    virtual void PrepareForGallery(TCustomAxisPanel& panel);
    // The result over the points first .. last of source (-1, -1: all of them).
    virtual double Calculate(TChartSeries& source, int first, int last);
    // The result for one point index across the sources.
    virtual double CalculateFromSources(const std::vector<TChartSeries*>& sources, int index);

    // (x, value) into the series when the source shows Y values, (value, x) otherwise; no
    // label, the default colour.
    void AddFunctionPoint(bool sourceIsYMandatory, double x, double value);

protected:
    void setCanUsePeriod(bool value) { canUsePeriod_ = value; }
    void setNoSourceRequired(bool value) { noSourceRequired_ = value; }

private:
    friend class TChartSeries;
    static void RegisterProperties(TClassBuilder<TVexFunction>& b);
    void computeMultiSource();

    double period_ = 0;
    TFunctionPeriodStyle periodStyle_ = psNumPoints;
    TFunctionPeriodAlign periodAlign_ = paCenter;
    bool canUsePeriod_ = true;
    bool noSourceRequired_ = false;
    TChartSeries* series_ = nullptr;
};

// Functions stream as chart components and are created by class name. Run once by the chart
// library's start-up, after the engine module.
void InitializeFunctionModule();
void FinalizeFunctionModule();
