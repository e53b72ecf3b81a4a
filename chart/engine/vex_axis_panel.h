#pragma once
// TCustomAxisPanel: the chart panel that holds axes (and, later, series). It creates its six
// standard axes, keeps every axis in its axes list and the custom ones in its CustomAxes
// collection, and answers the axes' questions about the series: their extreme values, their
// walls, their labels. Also here are the small objects axes own: the custom label list with its
// items and the grid pen.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_panel.h"
#include "chart/engine/vex_shape.h"
#include "platform/core/collection.h"

class TChartSeries;

// Bottom, top, left, right, depth and depth-top come first in every axes list.
inline constexpr int kStandardAxisCount = 6;

// ---- grid pen ------------------------------------------------------------------------------

class TAxisGridPen : public TDottedGrayPen {
    LUMETRA_CLASS(TAxisGridPen, TDottedGrayPen)
public:
    explicit TAxisGridPen(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

    using TDottedGrayPen::Assign;
    // DrawEvery, the centred flag and ZPosition, then the pen.
    void Assign(const TPersistent* source) override;

    // Every how many labels a grid line is drawn.
    int DrawEvery() const { return drawEvery_; }
    void SetDrawEvery(int value);
    // Lines between labels rather than on them (the axis's GridCentered).
    bool Centered() const { return centered_; }
    void SetCentered(bool value);
    double ZPosition() const { return zPosition_; }
    void SetZPosition(double value);
    double DefaultZPosition() const { return defaultZPosition_; }
    // For the chart that creates its axes: the value and its stored default.
    void InitZPosition(double value) { zPosition_ = defaultZPosition_ = value; }

private:
    static void RegisterProperties(TClassBuilder<TAxisGridPen>& b);
    int drawEvery_ = 1;
    bool centered_ = false;
    double zPosition_ = 0;
    double defaultZPosition_ = 0;
};

// ---- custom labels -----------------------------------------------------------------------------

// One custom label of an axis: a value, its text and the box it is drawn in.
class TAxisItem : public TVexCustomShape {
    LUMETRA_CLASS(TAxisItem, TVexCustomShape)
public:
    TAxisItem(TCustomVexPanel* chart, double value, std::string text);

    double Value() const { return value_; }
    void SetValue(double value);
    // Empty: the axis prints the value.
    const std::string& Text() const { return text_; }
    void SetText(const std::string& value);

private:
    static void RegisterProperties(TClassBuilder<TAxisItem>& b);
    double value_;
    std::string text_;
};

// An axis's labels: automatic (filled by the axis as it draws) until the first custom label is
// added. The format shape draws every label that has no item of its own.
class TAxisItems {
public:
    explicit TAxisItems(TChartAxis& axis);
    ~TAxisItems();
    TAxisItems(const TAxisItems&) = delete;
    TAxisItems& operator=(const TAxisItems&) = delete;

    TChartAxis& Axis() const { return axis_; }
    bool Auto() const { return auto_; }
    void SetAuto(bool value) { auto_ = value; }
    TVexShape& Format() const { return *format_; }

    int Count() const { return static_cast<int>(items_.size()); }
    TAxisItem& Items(int index) const;
    TAxisItem& operator[](int index) const { return Items(index); }

    // A custom label: Auto becomes false.
    TAxisItem& Add(double value);
    TAxisItem& Add(double value, const std::string& text);
    // Releases every item and repaints the chart.
    void Clear();
    // The format, then copies of other's items (values and texts).
    void Assign(const TAxisItems& other);

    // For the axis while it draws automatic labels: recorded without touching Auto and
    // cleared without a repaint.
    TAxisItem& AddDrawnLabel(double value, const std::string& text);
    void ClearDrawnLabels() { items_.clear(); }

private:
    TChartAxis& axis_;
    bool auto_ = true;
    std::unique_ptr<TVexShape> format_;
    std::vector<std::unique_ptr<TAxisItem>> items_;
};

// ---- axes list and custom axes -------------------------------------------------------------

class TCustomAxisPanel;

// The panel's axes in creation order: the standard six, then custom axes. It does not own them:
// the panel owns the standard axes and CustomAxes the others, and every axis leaves the list
// as it is destroyed.
class TChartAxes {
public:
    explicit TChartAxes(TCustomAxisPanel& chart) : chart_(chart) {}

    TCustomAxisPanel& Chart() const { return chart_; }
    int Count() const { return static_cast<int>(axes_.size()); }
    TChartAxis* Items(int index) const;
    TChartAxis* operator[](int index) const { return Items(index); }
    int IndexOf(const TChartAxis* axis) const;
    void Add(TChartAxis* axis);
    void Remove(const TChartAxis* axis);

    TChartAxis* BottomAxis() const;
    TChartAxis* TopAxis() const;
    TChartAxis* LeftAxis() const;
    TChartAxis* RightAxis() const;
    TChartDepthAxis* DepthAxis() const;
    TChartDepthAxis* DepthTopAxis() const;

private:
    TCustomAxisPanel& chart_;
    std::vector<TChartAxis*> axes_;
};

// The collection custom axes are created in (CustomAxes of a chart).
class TChartCustomAxes : public TCollection {
    LUMETRA_CLASS(TChartCustomAxes, TCollection)
public:
    explicit TChartCustomAxes(TCustomAxisPanel* chart);

    TCustomAxisPanel* Chart() const { return chart_; }
    TChartAxis* Items(int index) const {
        return static_cast<TChartAxis*>(TCollection::Items(index));
    }
    TChartAxis* Add() { return static_cast<TChartAxis*>(TCollection::Add()); }

private:
    TCustomAxisPanel* chart_;
};

// ---- the panel ----------------------------------------------------------------------------------

using TAxisOnGetLabel = std::function<void(TChartAxis& sender, TChartSeries* series, int valueIndex,
                                           std::string& labelText)>;
using TAxisOnGetNextLabel =
    std::function<void(TChartAxis& sender, int labelIndex, double& labelValue, bool& stop)>;

class TCustomAxisPanel : public TCustomVexPanelExtended {
    LUMETRA_CLASS(TCustomAxisPanel, TCustomVexPanelExtended)
public:
    explicit TCustomAxisPanel(TComponent* owner = nullptr);
    ~TCustomAxisPanel() override;

    // ---- axes
    TChartAxis* BottomAxis() const { return bottomAxis_.get(); }
    TChartAxis* TopAxis() const { return topAxis_.get(); }
    TChartAxis* LeftAxis() const { return leftAxis_.get(); }
    TChartAxis* RightAxis() const { return rightAxis_.get(); }
    TChartDepthAxis* DepthAxis() const { return depthAxis_.get(); }
    TChartDepthAxis* DepthTopAxis() const { return depthTopAxis_.get(); }
    // The axis setters copy the given axis into the panel's own.
    void SetBottomAxis(const TChartAxis* value) { bottomAxis_->Assign(value); }
    void SetTopAxis(const TChartAxis* value) { topAxis_->Assign(value); }
    void SetLeftAxis(const TChartAxis* value) { leftAxis_->Assign(value); }
    void SetRightAxis(const TChartAxis* value) { rightAxis_->Assign(value); }
    void SetDepthAxis(const TChartAxis* value) { depthAxis_->Assign(value); }
    void SetDepthTopAxis(const TChartAxis* value) { depthTopAxis_->Assign(value); }
    TChartAxes& AxesList() const { return *axesList_; }
    TChartCustomAxes& CustomAxes() const { return *customAxes_; }
    void SetCustomAxes(const TChartCustomAxes* value) { customAxes_->Assign(value); }

    // ---- drawing settings
    int Chart3DPercent() const { return chart3DPercent_; }
    // 1 to 100; anything else raises and keeps the value.
    void SetChart3DPercent(int value);
    bool AxisBehind() const { return axisBehind_; }
    void SetAxisBehind(bool value) { UpdateBooleanProperty(axisBehind_, value); }
    bool AxisVisible() const { return axisVisible_; }
    void SetAxisVisible(bool value) { UpdateBooleanProperty(axisVisible_, value); }
    bool ClipPoints() const { return clipPoints_; }
    void SetClipPoints(bool value) { UpdateBooleanProperty(clipPoints_, value); }
    bool View3DWalls() const { return view3DWalls_; }
    void SetView3DWalls(bool value) { UpdateBooleanProperty(view3DWalls_, value); }
    // The depth of the 3-D chart in pixels, set as the chart lays itself out (0 in 2-D).
    int TotalDepth() const { return totalDepth_; }
    void SetTotalDepth(int value) { totalDepth_ = value; }

    // ---- what the series give the axes (no series yet: 0, false, empty)
    virtual double SmallestXValue(const TChartAxis& axis) const;
    virtual double LargestXValue(const TChartAxis& axis) const;
    virtual double SmallestYValue(const TChartAxis& axis) const;
    virtual double LargestYValue(const TChartAxis& axis) const;
    // Pixels of the wall next to the axis.
    virtual int WallSizeForAxis(const TChartAxis& axis) const;
    int CountActiveSeries() const { return 0; }
    // Some active series is drawn on the axis.
    virtual bool ActiveSeriesUseAxis(const TChartAxis& axis) const;
    // Some active series on the axis, without depth values of its own, shows its other values
    // on it and has a point label: the axis labels with texts.
    virtual bool AxisShowsPointLabels(const TChartAxis& axis) const;
    // The first active series with values on the axis holds date-times.
    virtual bool AxisShowsDateTime(const TChartAxis& axis) const;
    // Some active series on the axis shows its other values on it with at most maxLabels
    // points: steps below 1 would fall between its points.
    virtual bool AxisWantsWholeSteps(const TChartAxis& axis, int maxLabels) const;
    // Some active series has depth values of its own.
    virtual bool SeriesHaveDepthValues() const;
    // A custom axis is going: the series drawn on it go back to the bottom and left axes.
    virtual void ReleaseCustomAxis(TChartAxis& axis);

    // ---- label sizes and texts
    // The widest piece of text split at line separators (character 13), and their number.
    int MultiLineTextWidth(const std::string& text, int& lines) const;
    int MaxLabelsWidth() const;
    int MaxMarkWidth() const;
    std::string SeriesLegendTitle(int index, bool onlyActive) const;

    TAxisOnGetLabel OnGetAxisLabel;
    TAxisOnGetNextLabel OnGetNextAxisLabel;

private:
    int chart3DPercent_ = 15;
    bool axisBehind_ = true;
    bool axisVisible_ = true;
    bool clipPoints_ = true;
    bool view3DWalls_ = true;
    int totalDepth_ = 0;
    // Declared before the axes: every axis leaves the list when it goes.
    std::unique_ptr<TChartAxes> axesList_;
    std::unique_ptr<TChartCustomAxes> customAxes_;
    std::unique_ptr<TChartAxis> bottomAxis_;
    std::unique_ptr<TChartAxis> topAxis_;
    std::unique_ptr<TChartAxis> leftAxis_;
    std::unique_ptr<TChartAxis> rightAxis_;
    std::unique_ptr<TChartDepthAxis> depthAxis_;
    std::unique_ptr<TChartDepthAxis> depthTopAxis_;
};

// Start-up of the engine module: the largest pixel coordinate and the axis classes in the class
// registry; runs once until finalised.
void InitializeChartEngineModule();
void FinalizeChartEngineModule();
