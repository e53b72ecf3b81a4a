#pragma once
// Each point as an arrow from its start (X, Y) to its end (EndX, EndY). The pointer's sizes are
// the arrow head's.

#include <memory>
#include <string>

#include "chart/engine/vex_series_line.h"

class TArrowSeries : public TPointSeries {
    LUMETRA_CLASS(TArrowSeries, TPointSeries)
public:
    explicit TArrowSeries(TComponent* owner = nullptr);
    ~TArrowSeries() override;

    std::string EditorClassName() const override { return "TArrowSeriesEditor"; }

    // ---- properties
    // The head's width and length: the pointer's sizes (not above zero raises).
    int ArrowWidth() const { return Pointer().HorizSize(); }
    void SetArrowWidth(int value) { Pointer().SetHorizSize(value); }
    int ArrowHeight() const { return Pointer().VertSize(); }
    void SetArrowHeight(int value) { Pointer().SetVertSize(value); }
    // The shaft's share of the head's width, when filled.
    int ArrowPercent() const { return arrowPercent_; }
    void SetArrowPercent(int value) { StoreInteger(arrowPercent_, value); }
    TChartValueList& StartXValues() const { return XValues(); }
    void SetStartXValues(const TChartValueList* value) { SetXValues(value); }
    TChartValueList& StartYValues() const { return YValues(); }
    void SetStartYValues(const TChartValueList* value) { SetYValues(value); }
    TChartValueList& EndXValues() const { return *endXValues_; }
    void SetEndXValues(const TChartValueList* value) { AssignValueList(*endXValues_, value); }
    TChartValueList& EndYValues() const { return *endYValues_; }
    void SetEndYValues(const TChartValueList* value) { AssignValueList(*endYValues_, value); }

    // The new index, or -1 when OnBeforeAdd refused the point.
    int AddArrowPoint(double x0, double y0, double x1, double y1, const std::string& label = {},
                      TColor color = clDefault);
    // The pixel positions of the arrow's start and end.
    void ArrowPoints(int index, TPoint& start, TPoint& end) const;

    // ---- the series base
    bool AcceptsSource(TComponent* source) const override;
    bool SubGalleryHasPointerStyles() const override { return false; }
    double LargestXValue() override;
    double SmallestXValue() override;
    double LargestYValue() override;
    double SmallestYValue() override;
    // The first arrow, in index order, whose line passes within the pen's width of (x, y).
    int ClickedPoint(int x, int y) override;
    // The arrows alone: none of the line family's shadow and outline passes.
    void DrawAllValues() override;
    void DrawValue(int valueIndex) override;
    void AddRandomPoints(int count, bool onlyMandatory) override;
    void PrepareForGallery(bool enabled) override;

private:
    static void RegisterProperties(TClassBuilder<TArrowSeries>& b);
    std::unique_ptr<TChartValueList> endXValues_;
    std::unique_ptr<TChartValueList> endYValues_;
    int arrowPercent_ = 50;
};

// Registers the class by name and as the "Arrow" series type.
void InitializeArrowSeriesModule();
void FinalizeArrowSeriesModule();
