#pragma once
// Tasks as horizontal bars: each point runs from its start (X) to its end on the horizontal axis
// in its row (Y), and may name the point that follows it, to which a stepped connector is drawn.
// The bar is the series pointer stretched from start to end.

#include <memory>
#include <string>

#include "chart/engine/vex_series_line.h"

class TGanttSeries : public TPointSeries {
    LUMETRA_CLASS(TGanttSeries, TPointSeries)
public:
    explicit TGanttSeries(TComponent* owner = nullptr);
    ~TGanttSeries() override;

    // ConnectingPen from another Gantt series, then the point-series copy.
    void Assign(const TPersistent* source) override;
    std::string EditorClassName() const override { return "TGanttSeriesEditor"; }

    // ---- values
    TChartValueList& StartValues() const { return XValues(); }
    void SetStartValues(const TChartValueList* value) { SetXValues(value); }
    TChartValueList& EndValues() const { return *endValues_; }
    void SetEndValues(const TChartValueList* value) { AssignValueList(*endValues_, value); }
    // The index of the point that follows each point, -1 for none.
    TChartValueList& NextTask() const { return *nextTask_; }
    void SetNextTask(const TChartValueList* value) { AssignValueList(*nextTask_, value); }
    TChartPen& ConnectingPen() const { return LinePen(); }
    void SetConnectingPen(const TChartPen* value) { SetLinePen(value); }

    // The new index, or -1 when OnBeforeAdd refused the point.
    int AddGanttBar(double start, double end, double y, const std::string& label = {});
    int AddColouredGanttBar(double start, double end, double y, const std::string& label,
                            TColor color);
    // Every point starts without a next task, unless one was put in NextTask's pending slot.
    int AddXY(double x, double y, const std::string& label = {}, TColor color = clDefault) override;

    // The index NextTask[index] names when it names a point of the series, else -1.
    int NextTaskIndex(int index) const;

    // ---- the series base
    bool AcceptsSource(TComponent* source) const override;
    double LargestXValue() override;
    bool PointerHit(int valueIndex, int px, int py, int x, int y) override;
    // The bars alone: none of the line family's shadow and outline passes.
    void DrawAllValues() override;
    void DrawValue(int valueIndex) override;
    void DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) override;
    void AddRandomPoints(int count, bool onlyMandatory) override;
    // Sorting by start keeps the rows: the Y list holds rows, not positions.
    void ApplyMandatoryOrder() override;
    void PrepareForGallery(bool enabled) override;

private:
    static void RegisterProperties(TClassBuilder<TGanttSeries>& b);
    std::unique_ptr<TChartValueList> endValues_;
    std::unique_ptr<TChartValueList> nextTask_;
};

// Registers the class by name and as the "Gantt" series type.
void InitializeGanttSeriesModule();
void FinalizeGanttSeriesModule();
