#pragma once
// TFastLineSeries: a plain polyline drawn with the least work per point. One pen, no pointers,
// areas or 3-D ribbon; points that land on the pixel drawn last are passed over (with
// DrawAllPoints off, every point on the same pixel column), and with AutoRepaint off a new
// point draws only its own segment instead of repainting the chart.

#include <functional>
#include <string>

#include "chart/engine/vex_series_line.h"

class TFastLineSeries : public TCustomLineSeries {
    LUMETRA_CLASS(TFastLineSeries, TCustomLineSeries)
public:
    explicit TFastLineSeries(TComponent* owner = nullptr);

    // AutoRepaint, DrawAllPoints, IgnoreNulls, InvertedStairs and Stairs, then the line base.
    void Assign(const TPersistent* source) override;
    std::string EditorClassName() const override { return "TFastLineSeriesEditor"; }

    // ---- properties
    // Off: adding a point draws its segment on the chart's picture and repaints nothing.
    bool AutoRepaint() const { return autoRepaint_; }
    void SetAutoRepaint(bool value) { autoRepaint_ = value; }
    // Off: a point on the pixel column of the point before is passed over.
    bool DrawAllPoints() const { return drawAllPoints_; }
    void SetDrawAllPoints(bool value) { StoreBoolean(drawAllPoints_, value); }
    // On: null points are joined like any other; off: TreatNulls decides.
    bool IgnoreNulls() const { return ignoreNulls_; }
    void SetIgnoreNulls(bool value) { StoreBoolean(ignoreNulls_, value); }
    // The step rises at the start of the interval rather than at its end.
    bool InvertedStairs() const { return invertedStairs_; }
    void SetInvertedStairs(bool value) { StoreBoolean(invertedStairs_, value); }
    bool Stairs() const { return stairs_; }
    void SetStairs(bool value) { StoreBoolean(stairs_, value); }

    // ---- the series base
    // The line pen takes the colour too.
    void SetSeriesColor(TColor value) override;
    // The series takes the pen's colour.
    void SetPen(const TChartPen* value) override;
    // The base margins, each widened for the line pen.
    void HorizMargins(int& left, int& right) const override;
    void VertMargins(int& top, int& bottom) const override;
    // The point whose pixel is the click, or the first point of the segment (of either line of
    // a step) under it; -1 elsewhere.
    int ClickedPoint(int x, int y) override;
    // "Normal", "Marks", "Dotted", "Stairs".
    void FillSubGallery(const std::function<void(const std::string&)>& addItem) const override;
    void ApplySubGalleryStyle(int index) override;

    // ---- drawing
    // The line pen selected once, then the segment entering the visible range and one segment
    // per visible point.
    void DrawAllValues() override;
    // The segment from the pixel drawn last to the point's, unless the point shares that pixel
    // (that column, with DrawAllPoints off) or a gap in the line leaves it out. A point whose
    // values are not finite leaves a gap: the line starts again at the next point.
    void DrawValue(int valueIndex) override;
    void PrepareLegendCanvas(int index, TColor& backColor, TBrushStyle& brushStyle) override;
    // A horizontal line across the middle of the rectangle.
    void DrawLegendShape(int index, const TRect& rect) override;

protected:
    // With AutoRepaint off the event and the linked series are told as usual, but only the new
    // segment is drawn, on the chart's off-screen picture when it has one.
    void AfterAdd(int valueIndex) override;

private:
    static void RegisterProperties(TClassBuilder<TFastLineSeries>& b);
    // The point's pixel, false when its values are not finite.
    bool pointPixel(int index, int& x, int& y) const;
    // Where the line goes on from: the canvas pen moves there (at the middle depth in 3-D).
    void startAt(int x, int y);
    // DrawValue for a point whose pixel is known.
    void drawPointAt(int valueIndex, int x, int y);
    void lineTo(int x, int y);
    void selectPen();
    void drawAddedSegment(int valueIndex);

    bool autoRepaint_ = true;
    bool drawAllPoints_ = true;
    bool ignoreNulls_ = true;
    bool invertedStairs_ = false;
    bool stairs_ = false;

    // Drawing state: the pixel drawn last, whether the line must start again at the next point,
    // and the depth of the chart being drawn.
    int prevX_ = 0;
    int prevY_ = 0;
    bool restart_ = false;
    bool is3D_ = false;
};

// Registers the fast line class by name, so stored charts can create it.
void InitializeFastLineSeriesModule();
void FinalizeFastLineSeriesModule();
