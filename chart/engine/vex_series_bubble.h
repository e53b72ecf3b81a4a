#pragma once
// Bubbles: a point series whose pointer takes its size, per point, from a third value, the
// radius in axis units. The size is set before a point is drawn, hit-tested or checked against
// the chart rectangle.

#include <functional>
#include <memory>
#include <string>

#include "chart/engine/vex_series_line.h"

class TBubbleSeries : public TPointSeries {
    LUMETRA_CLASS(TBubbleSeries, TPointSeries)
public:
    explicit TBubbleSeries(TComponent* owner = nullptr);
    ~TBubbleSeries() override;

    // Squared from another bubble series, then the point series' copy.
    void Assign(const TPersistent* source) override;

    // ---- properties
    TChartValueList& RadiusValues() const { return *radiusValues_; }
    void SetRadiusValues(const TChartValueList* value) { AssignValueList(*radiusValues_, value); }
    // The horizontal size follows the vertical one (round bubbles whatever the axis scales).
    bool Squared() const { return squared_; }
    void SetSquared(bool value) { StoreBoolean(squared_, value); }

    // The radius goes with the point; the new index, or -1 when OnBeforeAdd refused it.
    int AddBubblePoint(double x, double y, double radius, const std::string& label = {},
                       TColor color = clDefault);
    // The pointer's horizontal and vertical size for the point, in pixels, set directly.
    void SizePointerFor(int valueIndex) const;

    // ---- the series base
    // Only another bubble series.
    bool AcceptsSource(TComponent* source) const override;
    std::string EditorClassName() const override { return "TBubbleSeriesEditor"; }
    int DefaultSampleCount() const override { return 8; }
    void AddRandomPoints(int count, bool onlyMandatory) override;
    // The point series' look with the gradient on.
    void PrepareForGallery(bool enabled) override;
    TVexGradient& GetGradient() const override { return *Pointer().Gradient(); }
    // The values extended by each bubble's radius.
    double LargestYValue() override;
    double SmallestYValue() override;
    double LargestZValue() override;
    double SmallestZValue() override;
    bool IsPointInChartRect(int index) const override;
    void BeforePointerHit(int valueIndex) override { SizePointerFor(valueIndex); }
    // By the shape of the point's pointer around its centre.
    bool PointerHit(int valueIndex, int px, int py, int x, int y) override;
    void DrawValue(int valueIndex) override;
    void DrawLegendShape(int index, const TRect& rect) override;

private:
    static void RegisterProperties(TClassBuilder<TBubbleSeries>& b);
    std::unique_ptr<TChartValueList> radiusValues_;
    bool squared_ = true;
};

// Registers the bubble class by name and as the "Bubble" type of the gallery's standard page.
void InitializeBubbleSeriesModule();
void FinalizeBubbleSeriesModule();
