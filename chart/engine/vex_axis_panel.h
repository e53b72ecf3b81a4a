#pragma once
// TCustomAxisPanel: the chart panel that holds series and axes. It creates its six standard
// axes, keeps every axis in its axes list and the custom ones in its CustomAxes collection,
// keeps the series list with its groups, picks series colours from the palette, pages the points
// and answers the axes' questions about the series: their extreme values, their walls, their
// labels. Also here are the small objects axes own (the custom label list with its items, the
// grid pen), the paging settings and the engine module's start-up.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_panel.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_list.h"
#include "chart/engine/vex_shape.h"
#include "platform/core/collection.h"

class TStrings;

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

// ---- events and paging
// ---------------------------------------------------------------------------

// A series changed (or, for seSwap, the order of the series).
class TVexSeriesEvent : public TVexEvent {
public:
    TCustomChartSeries* Series = nullptr;
    TVexSeriesEventKind Event = seAdd;
};

// The current page or the page size changed.
class TChartChangePage : public TVexEvent {};

// The points shown per page and the page shown.
class TChartPage : public TPersistent {
    LUMETRA_CLASS(TChartPage, TPersistent)
public:
    explicit TChartPage(TCustomAxisPanel* chart = nullptr) : chart_(chart) {}

    // The four settings.
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override;
    TCustomAxisPanel* Chart() const { return chart_; }

    // The mandatory axis scales to the points of the page alone.
    bool AutoScale() const { return autoScale_; }
    void SetAutoScale(bool value);
    // Limited to the page count, then to at least 1.
    int Current() const { return current_; }
    void SetCurrent(int value);
    // 0: no paging. Below 0 raises ChartException and keeps the value.
    int MaxPointsPerPage() const { return maxPointsPerPage_; }
    void SetMaxPointsPerPage(int value);
    // False: a short last page is scaled as if it were full.
    bool ScaleLastPage() const { return scaleLastPage_; }
    void SetScaleLastPage(bool value);

private:
    static void RegisterProperties(TClassBuilder<TChartPage>& b);
    void repaint() const;
    bool chartLoading() const;
    TCustomAxisPanel* chart_;
    bool autoScale_ = false;
    int current_ = 1;
    int maxPointsPerPage_ = 0;
    bool scaleLastPage_ = true;
};

using TColorArray = std::vector<TColor>;
using TSeriesNotifyEvent = std::function<void(TCustomChartSeries* sender)>;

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

    // From another axis panel: Chart3DPercent, AxisBehind, AxisVisible, the axes, ClipPoints,
    // the palette, CustomAxes, Pages and View3DWalls; then the panel's settings.
    void Assign(const TPersistent* source) override;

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

    // ---- series list
    TChartSeriesList& SeriesList() const { return *seriesList_; }
    TSeriesGroups& SeriesGroups() const { return seriesList_->Groups(); }
    void SetSeriesGroups(const TSeriesGroups* value) { seriesList_->Groups().Assign(value); }
    int SeriesCount() const { return seriesList_->Count(); }
    TChartSeries* SeriesAt(int index) const { return seriesList_->ItemAt(index); }
    // Makes this panel the series' chart (which attaches it); returns the series.
    TChartSeries* AddSeries(TChartSeries* series);
    // A new series of the class, owned by the panel's owner, added.
    TChartSeries* AddSeriesOfClass(const TClassInfo& seriesClass);
    // Run by the series' ParentChart setter: nothing when the series is in the list already.
    void AttachSeries(TChartSeries* series);
    void DetachSeries(TChartSeries* series);
    // Nothing for an index below 0.
    void DetachSeriesAt(int index);
    // Detaches and frees every series of the class (of any class with null).
    void FreeAllSeries(const TClassInfo* seriesClass = nullptr);
    void ExchangeSeries(int a, int b);
    void ExchangeSeries(TChartSeries* a, TChartSeries* b);
    int CountActiveSeries() const;
    TChartSeries* FirstActiveSeries() const;
    // The most points of an active series; 0 without one.
    int MaxPointCount() const;
    void BroadcastSeriesEvent(TCustomChartSeries* series, TVexSeriesEventKind kind);
    // Creates an event of the type, passes it to the listeners and drops it.
    template <class E> void SendPanelEvent() {
        E event;
        BroadcastEvent(event);
    }
    // ---- series sources (vex_series_sources.cpp)
    // The series' own AcceptsSource.
    virtual bool AcceptsSeriesSource(const TChartSeries& series, TComponent* source) const;
    // Raises ChartException when dest reading from source would close a loop through any of
    // the sources behind source.
    void CheckCircularSource(const TChartSeries& dest, const TChartSeries* source) const;
    // Refills the series from its first data source, or through a function that needs none.
    virtual void RefreshSeriesData(TChartSeries& series);
    // The 3-D view is turned so far that the series are drawn back to front the other way
    // (set by drawing).
    virtual bool RotationReversed() const { return rotationReversed_; }
    // The depth order last handed out and the pixels one series takes in depth, both kept by
    // the drawing pipeline.
    int HighestDepthOrder() const { return highestDepthOrder_; }
    void SetHighestDepthOrder(int value) { highestDepthOrder_ = value; }
    int SeriesDepth() const { return seriesDepth_; }
    void SetSeriesDepth(int value) { seriesDepth_ = value; }
    int SeriesDepthVert() const { return seriesDepthVert_; }
    int TotalDepthVert() const { return totalDepthVert_; }

    // ---- names and legend
    // One line per series of list shown in editors: its title or name, with the series.
    void FillSeriesNames(TStrings& strings, const TCustomSeriesList& list, bool useTitles) const;
    // The component name, or "Series" + its place counted from 1 for an unnamed series.
    std::string SeriesNameOrDefault(const TChartSeries& series) const;
    // The title with column separators as spaces, or else SeriesNameOrDefault.
    std::string SeriesTitleOrName(const TChartSeries& series) const;
    // The index-th series shown in the legend (and active, with onlyActive), or null.
    TChartSeries* SeriesForLegend(int index, bool onlyActive) const;

    // ---- colours
    const TColorArray& ColorPalette() const { return colorPalette_; }
    void SetColorPalette(const TColorArray& value) { colorPalette_ = value; }
    // The chart's palette, round and round, or the default palette while it has none.
    TColor PaletteColor(int index) const;
    // The first palette colour no other series takes; the last one when all are taken.
    TColor FreeSeriesColor(bool checkBackground, const TChartSeries* series) const;
    // No series but the given one shows the colour, and (checkBackground) the chart's
    // background is another colour.
    virtual bool IsFreeSeriesColor(TColor color, bool checkBackground,
                                   const TChartSeries* series) const;
    void AssignAutomaticColors();

    // ---- paging
    TChartPage& Pages() const { return *pages_; }
    void SetPages(const TChartPage* value) { pages_->Assign(value); }
    int NumPages() const;
    int CurrentPage() const { return pages_->Current(); }
    int MaxPointsPerPage() const { return pages_->MaxPointsPerPage(); }

    // ---- what the series give the axes
    virtual double SmallestXValue(const TChartAxis& axis) const;
    virtual double LargestXValue(const TChartAxis& axis) const;
    virtual double SmallestYValue(const TChartAxis& axis) const;
    virtual double LargestYValue(const TChartAxis& axis) const;
    // The first active series on the axis (any series on it, when none is active).
    TChartSeries* FirstSeriesOnAxis(const TChartAxis& axis) const;
    // The active series on the axis with the most points (any, when none is active).
    TChartSeries* LongestSeriesOnAxis(const TChartAxis& axis) const;
    bool NoActiveSeriesOnAxis(const TChartAxis& axis) const;
    // Pixels of the wall next to the axis.
    virtual int WallSizeForAxis(const TChartAxis& axis) const;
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
    // SeriesTitleOrName of SeriesForLegend, or empty.
    std::string SeriesLegendTitle(int index, bool onlyActive) const;

    // ---- drawing (vex_axis_panel_draw.cpp)
    // The whole chart into the current canvas: frame, titles and legend, depth, walls, axes,
    // series and marks, with the events in between.
    void PaintChartBody(const TRect& rect) override;
    // Steps the chart class fills in; the bare panel has no titles, legend or walls.
    // PlotRect made room for the depth and the walls, then RecalcChartSize.
    virtual void CalcChartRectangle();
    // Before the series the titles and legend also take their room out of PlotRect.
    virtual void DrawTitlesAndLegend(bool beforeSeries) { (void)beforeSeries; }
    // The walls behind the series.
    virtual void DrawWalls() {}
    // The legend's text of a point; empty here.
    virtual void LegendItemText(const TChartSeries* series, int index, std::string& text) const;
    // A legend symbol with the current pen and brush, kept visible on the legend's colour.
    virtual void DrawLegendSymbol(const TRect& rect);
    // The plane of PlotRect at depth z faces away from the viewer.
    virtual bool IsDepthFaceHidden(int z) const;

    void FireBeforeDrawChart();
    void FireBeforeDrawAxes();
    void FireBeforeDrawSeries();
    void FireAfterDraw();

    // The pipeline's own steps, in the order PaintChartBody runs them.
    void CalcRotationReversed();
    void OrderSeriesDepth();
    // SeriesDepth, SeriesDepthVert, TotalDepth and TotalDepthVert from PlotRect's width.
    void CalcSize3D();
    void CalcAxisRect();
    bool ComputeAxisVisible(const TChartAxis& axis) const;
    void ApplySeriesMargins();
    void DrawAxes();
    void DrawAllSeries();
    void DrawSeries(TChartSeries& series);
    void DrawSeriesMarks(TChartSeries& series);
    // Clips to PlotRect's box (one pixel taller at each end) when the target allows clipping.
    void ClipChartRect();
    void UnclipChartRect();
    // Every active series draws on axes (true without active series): walls and grids belong.
    bool ActiveSeriesAllUseAxes() const;

    // The legend's background colour and the pen series draw legend symbols with (null: their
    // own), both set by the legend as it draws.
    TColor LegendColor() const { return legendColor_; }
    void SetLegendColor(TColor value) { legendColor_ = value; }
    const TChartPen* LegendPen() const { return legendPen_; }
    void SetLegendPen(const TChartPen* value) { legendPen_ = value; }

    TNotifyEvent OnBeforeDrawChart;
    TNotifyEvent OnBeforeDrawAxes;
    TNotifyEvent OnBeforeDrawSeries;

    TAxisOnGetLabel OnGetAxisLabel;
    TAxisOnGetNextLabel OnGetNextAxisLabel;
    TSeriesNotifyEvent OnAddSeries;
    TSeriesNotifyEvent OnRemoveSeries;
    TNotifyEvent OnPageChange;

    // ---- storage (vex_chart_store.cpp)
    // The window children, then every series of the series list.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
    // Paging settings of older charts, read into Pages and never written.
    void DefineProperties(TFiler& filer) override;
    // Series groups find their members among the series read.
    void Loaded() override;

private:
    double axisExtreme(const TChartAxis& axis, bool xValues, bool largest) const;
    int axisPageCount(const TChartAxis* axis) const;

    int chart3DPercent_ = 15;
    bool axisBehind_ = true;
    bool axisVisible_ = true;
    bool clipPoints_ = true;
    bool view3DWalls_ = true;
    int totalDepth_ = 0;
    int highestDepthOrder_ = -1;
    int seriesDepth_ = 0;
    int seriesDepthVert_ = 0;
    int totalDepthVert_ = 0;
    bool rotationReversed_ = false;
    bool clipped_ = false;
    TColor legendColor_ = clWhite;
    const TChartPen* legendPen_ = nullptr;
    TColorArray colorPalette_;
    std::unique_ptr<TChartSeriesList> seriesList_;
    std::unique_ptr<TChartPage> pages_;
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

// The gallery picture of a series class (found by its name or its parent's) at (x, y).
void DrawClassBitmap(TCanvas& canvas, const TClassInfo& seriesClass, int x, int y);

// Whether a class streams as a component of a chart: chart elements and functions, grouped
// under the platform's control class while the engine module runs.
bool IsChartClassGroupMember(const TClassInfo& cls);
// Function classes join the group when their module starts.
void AddChartClassGroupRoot(const TClassInfo& cls);

// The marks class registers itself by name here once its module exists; the engine registers
// and unregisters it with the axis classes.
void SetSeriesMarksClass(const TClassInfo* marksClass);

// Start-up of the engine module: the largest pixel coordinate, the class group and the axis and
// marks classes in the class registry; runs once until finalised.
void InitializeChartEngineModule();
void FinalizeChartEngineModule();
