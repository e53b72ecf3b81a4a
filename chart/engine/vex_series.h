#pragma once
// The series base classes: TCustomChartElement (pen, brush, Active, the chart it belongs to),
// TCustomChartSeries (title and legend) and TChartSeries (the points: value lists, sparse
// labels, lazy colours, null points, update brackets, linked series, axes and depth).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/engine/vex_value_list.h"
#include "platform/core/component.h"
#include "platform/graphics/color.h"
#include "platform/ui/ui_types.h"

class TCustomAxisPanel;
class TChartAxis;
class TChartSeries;
class TCustomSeriesList;
class TSeriesMarks;
class TSeriesPointer;
class TVexCustomShape;
struct TSeriesMarkPosition;
class TVexFunction;
class TStream;
class TDataSourcesList;

enum THorizAxis : std::uint8_t { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
enum TVertAxis : std::uint8_t { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };
const TTypeInfo& TypeInfoHorizAxis();
const TTypeInfo& TypeInfoVertAxis();

// What a series tells its chart's listeners (TVexSeriesEvent's kind).
enum TVexSeriesEventKind : std::uint8_t {
    seAdd,         // attached to the chart
    seRemove,      // detached
    seChangeTitle, //
    seChangeColor, //
    seSwap,        // two series exchanged (no series)
    seChangeActive,
    seDataChanged, // the outermost update bracket ended
};

// ---- marks hooks --------------------------------------------------------------------------------

// The series owns its marks, but the marks class lives in its own module. That module fills
// these hooks at start-up; until it does, series have no marks and everything that would touch
// them is skipped.
struct TSeriesMarksHooks {
    // A new marks object for the series (called from the series' constructor).
    TSeriesMarks* (*Create)(TChartSeries& series) = nullptr;
    void (*Destroy)(TSeriesMarks* marks) = nullptr;
    // Points start .. start + length - 1 were removed: drop the positions and items held for
    // them. A length below 0 means every point (Clear).
    void (*PointsDeleted)(TSeriesMarks& marks, int start, int length) = nullptr;
    // The series moved to another chart (or to none).
    void (*ChartChanged)(TSeriesMarks& marks, TCustomAxisPanel* chart) = nullptr;
    // The depth the marks are drawn at (the series' MiddleZ).
    void (*SetZPosition)(TSeriesMarks& marks, int z) = nullptr;
    // Copies another marks object's settings.
    void (*Assign)(TSeriesMarks& marks, const TSeriesMarks& source) = nullptr;
};
TSeriesMarksHooks& SeriesMarksHooks();

struct TSeriesMarksDeleter {
    void operator()(TSeriesMarks* marks) const;
};
using TSeriesMarksPtr = std::unique_ptr<TSeriesMarks, TSeriesMarksDeleter>;

// ---- labels
// --------------------------------------------------------------------------------------

// Texts parallel to the points, possibly shorter than the points: a missing or empty entry is a
// point without label.
class TLabelsList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Empty at or past the end.
    const std::string& LabelAt(int index) const;
    void SetLabelAt(int index, const std::string& text);
    // Nothing for an empty text into an empty list; else pads with empty entries up to index
    // and inserts there.
    void InsertLabel(int index, const std::string& text);
    void DeleteLabel(int index);
    // Removes the entries of start .. start + length - 1 the list holds.
    void DeleteRange(int start, int length);
    void AssignLabels(const TLabelsList& other);
    void Exchange(int a, int b);
    void Clear() { items_.clear(); }

private:
    std::vector<std::string> items_;
};

// ---- value lists
// ---------------------------------------------------------------------------------

// The series' value lists: X at 0, Y at 1, then the series type's own. The series holds X and Y;
// a series type holds the lists it adds.
class TChartValueLists {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TChartValueList* Items(int index) const;
    TChartValueList* operator[](int index) const { return Items(index); }
    void Add(TChartValueList& list) { items_.push_back(&list); }
    void Remove(const TChartValueList& list);

private:
    std::vector<TChartValueList*> items_;
};

// ---- elements --------------------------------------------------------------------------------

class TCustomChartElement : public TComponent {
    LUMETRA_CLASS(TCustomChartElement, TComponent)
public:
    explicit TCustomChartElement(TComponent* owner = nullptr);
    ~TCustomChartElement() override;

    bool Active() const { return active_; }
    virtual void SetActive(bool value);
    TChartBrush& Brush() const { return *brush_; }
    void SetBrush(const TChartBrush* value);
    TChartPen& Pen() const { return *pen_; }
    virtual void SetPen(const TChartPen* value);
    TCustomAxisPanel* ParentChart() const { return parentChart_; }
    virtual void SetParentChart(TCustomAxisPanel* value);
    bool ShowInEditor() const { return showInEditor_; }
    void SetShowInEditor(bool value) { showInEditor_ = value; }

    // Streaming as a child of its chart: the element has a parent, its chart, and accepts only
    // an axis panel as parent.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* value) override;

    // The series type's editor dialog class; empty here.
    virtual std::string EditorClassName() const { return {}; }
    // Repaints the chart.
    virtual void PenBrushChanged(TObject* sender);
    // Invalidates the chart, when there is one.
    void Repaint() const;

    // Store the value when it differs from the field, then repaint.
    void StoreBoolean(bool& field, bool value);
    void StoreInteger(int& field, int value);
    void StoreDouble(double& field, double value);
    void StoreString(std::string& field, const std::string& value);

protected:
    // For the chart's attach and detach: only the reference.
    void setParentChartField(TCustomAxisPanel* value) { parentChart_ = value; }
    friend class TCustomAxisPanel;

private:
    static void RegisterProperties(TClassBuilder<TCustomChartElement>& b);
    bool active_ = true;
    bool showInEditor_ = true;
    TCustomAxisPanel* parentChart_ = nullptr;
    std::unique_ptr<TChartBrush> brush_;
    std::unique_ptr<TChartPen> pen_;
};

class TCustomChartSeries : public TCustomChartElement {
    LUMETRA_CLASS(TCustomChartSeries, TCustomChartElement)
public:
    explicit TCustomChartSeries(TComponent* owner = nullptr);

    void SetActive(bool value) override;
    bool ShowInLegend() const { return showInLegend_; }
    void SetShowInLegend(bool value);
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& value);
    // Six flag bits whose meaning the series types give.
    std::uint8_t StyleFlags() const { return styleFlags_; }
    void SetStyleFlags(std::uint8_t value) { styleFlags_ = value & 0x3F; }
    const std::string& Identifier() const { return identifier_; }
    void SetIdentifier(const std::string& value) { identifier_ = value; }

    // Extra pixels the series needs on either side of the chart rectangle.
    virtual void HorizMargins(int& left, int& right) const;
    virtual void VertMargins(int& top, int& bottom) const;
    // Called for every active series before the chart draws.
    virtual void PrepareForDraw() {}
    virtual void AttachedToChart() {}
    virtual void DetachedFromChart();
    // A gallery switched between 2-D and 3-D: the chart follows.
    virtual void GallerySwitched3D(bool is3D);

    // Broadcasts a series event to the chart's listeners, when there is a chart.
    void BroadcastSeriesEvent(TVexSeriesEventKind kind);

    // "Identifier" and "Style" (vex_series_store.cpp).
    void DefineProperties(TFiler& filer) override;

private:
    static void RegisterProperties(TClassBuilder<TCustomChartSeries>& b);
    bool showInLegend_ = true;
    std::string title_;
    std::uint8_t styleFlags_ = 0;
    std::string identifier_;
};

// ---- TChartSeries ----------------------------------------------------------------------------

// What a legend line shows of a point besides its label.
enum TLegendTextStyle : std::uint8_t {
    ltsPlain,
    ltsLeftValue,
    ltsRightValue,
    ltsLeftPercent,
    ltsRightPercent,
    ltsXValue,
    ltsValue,
    ltsPercent,
    ltsXAndValue,
    ltsXAndPercent
};
const TTypeInfo& TypeInfoLegendTextStyle();

using TSeriesOnBeforeAdd = std::function<bool(TChartSeries* sender)>;
using TSeriesOnAfterAdd = std::function<void(TChartSeries* sender, int valueIndex)>;
using TSeriesOnClearValues = std::function<void(TChartSeries* sender)>;
using TSeriesClick = std::function<void(TChartSeries* sender, int valueIndex, TMouseButton button,
                                        TShiftState shift, int x, int y)>;
using TSeriesOnGetMarkText =
    std::function<void(TChartSeries* sender, int valueIndex, std::string& markText)>;

class TChartSeries : public TCustomChartSeries, public TChartValueListOwner {
    LUMETRA_CLASS(TChartSeries, TCustomChartSeries)
public:
    explicit TChartSeries(TComponent* owner = nullptr);
    ~TChartSeries() override;

    // ---- points
    TChartValueLists& ValueLists() const { return *valueLists_; }
    TChartValueList& XValues() const { return *xValues_; }
    TChartValueList& YValues() const { return *yValues_; }
    // The setters copy the given list's settings.
    void SetXValues(const TChartValueList* value) { AssignValueList(*xValues_, value); }
    void SetYValues(const TChartValueList* value) { AssignValueList(*yValues_, value); }
    void AssignValueList(TChartValueList& target, const TChartValueList* source);
    TChartValueList& MandatoryValueList() const { return yMandatory_ ? *yValues_ : *xValues_; }
    TChartValueList& NotMandatoryValueList() const { return yMandatory_ ? *xValues_ : *yValues_; }
    bool YMandatory() const { return yMandatory_; }
    // X becomes the mandatory list (horizontal series types).
    void MakeHorizontal();
    TLabelsList& Labels() const { return *labels_; }
    // The point colours; empty until some point has a colour of its own.
    const std::vector<TColor>& Colors() const { return colors_; }
    bool HasColorList() const { return hasColorList_; }
    TSeriesMarks* Marks() const { return marks_.get(); }
    void SetMarks(const TSeriesMarks* value);
    // The series that read from this one.
    TCustomSeriesList& LinkedSeries() const { return *linkedSeries_; }
    // The series this one reads from (its data sources that are series).
    const std::vector<TChartSeries*>& SourceSeries() const { return sourceSeries_; }
    TVexFunction* FunctionObject() const { return function_; }

    int Count() const { return xValues_->Count(); }
    // The points a values legend lists; a series type may leave some out.
    virtual int PointCount() const { return Count(); }
    virtual double XValueAt(int index) const { return xValues_->ValueAt(index); }
    virtual double YValueAt(int index) const { return yValues_->ValueAt(index); }
    double MandatoryValueAt(int index) const { return MandatoryValueList().ValueAt(index); }
    virtual double MarkValue(int index) const { return MandatoryValueAt(index); }
    virtual int MapValueIndex(int index) const { return index; }
    const std::string& LabelAt(int index) const { return labels_->LabelAt(index); }

    // ---- adding and removing; the new index, or -1 when OnBeforeAdd refused
    virtual int AddXY(double x, double y, const std::string& label = {}, TColor color = clDefault);
    virtual int Add(double value, const std::string& label = {}, TColor color = clDefault);
    virtual int AddNull(const std::string& label = {});
    virtual int AddNullXY(double x, double y, const std::string& label = {});
    virtual void Delete(int valueIndex);
    virtual void DeleteRange(int start, int length, bool renumber = false);
    virtual void Clear();
    virtual void SwapValueIndex(int a, int b) override;

    // ---- colours
    virtual TColor ValueColor(int index) const;
    virtual TColor LegendItemColor(int index) const { return ValueColor(index); }
    bool IsNull(int index) const { return ValueColor(index) == clNone; }
    // The point's own colour: clDefault when it has none.
    TColor StoredPointColor(int index) const;
    void SetPointColor(int index, TColor color);
    TColor SeriesColor() const { return color_ == clDefault ? automaticColor_ : color_; }
    virtual void SetSeriesColor(TColor value);
    TColor ExplicitColor() const { return color_; }
    TColor AutomaticColor() const { return automaticColor_; }
    void SetAutomaticColor(TColor value);
    bool ColorEachPoint() const { return colorEachPoint_; }
    virtual void SetColorEachPoint(bool value);

    // ---- axes and positions
    THorizAxis HorizAxis() const { return horizAxis_; }
    void SetHorizAxis(THorizAxis value);
    TVertAxis VertAxis() const { return vertAxis_; }
    void SetVertAxis(TVertAxis value);
    TChartAxis* CustomHorizAxis() const { return customHorizAxis_; }
    void SetCustomHorizAxis(TChartAxis* axis);
    TChartAxis* CustomVertAxis() const { return customVertAxis_; }
    void SetCustomVertAxis(TChartAxis* axis);
    // The axes drawing uses (none without a chart).
    TChartAxis* GetHorizAxis() const { return resolvedHorizAxis_; }
    TChartAxis* GetVertAxis() const { return resolvedVertAxis_; }
    void ResolveAxes();
    TChartAxis* MandatoryAxis() const;
    virtual bool UsesAxes() const { return true; }
    virtual bool UsesAxis(const TChartAxis& axis) const;
    virtual TChartValueList* ValueListOfAxis(const TChartAxis& axis) const;
    // A list from index 2 on by name (ignoring case), else the mandatory list.
    virtual TChartValueList& ValueListByName(const std::string& name) const;

    virtual int CalcXPos(int index) const;
    virtual int CalcYPos(int index) const;
    virtual void CalcPointPosition(int index, int& x, int& y) const;
    int HorizPixelOfValue(double value) const;
    int VertPixelOfValue(double value) const;
    int MandatoryPixelOfValue(double value) const;
    double HorizValueOfPixel(int pixel) const;
    virtual bool IsPointInChartRect(int index) const;

    // ---- extremes
    virtual double LargestXValue() { return xValues_->HighestValue(); }
    virtual double LargestYValue() { return yValues_->HighestValue(); }
    virtual double SmallestXValue() { return xValues_->LowestValue(); }
    virtual double SmallestYValue() { return yValues_->LowestValue(); }
    virtual double LargestZValue() { return EffectiveZOrder(); }
    virtual double SmallestZValue() { return EffectiveZOrder(); }

    // ---- depth
    int Depth() const { return depth_; }
    void SetDepth(int value) { StoreInteger(depth_, value); }
    int EffectiveZOrder() const { return zOrder_; }
    void SetZOrder(int value) { zOrder_ = value; }
    int StartZ() const { return startZ_; }
    int MiddleZ() const { return middleZ_; }
    int EndZ() const { return endZ_; }
    virtual void CalcZOrder();
    virtual void CalcDepthPositions();
    virtual bool SharesZOrder() const;
    bool IsFirstOfDepthGroup() const;

    // ---- visible range and drawing order
    int FirstValueIndex() const { return firstValueIndex_; }
    int LastValueIndex() const { return lastValueIndex_; }
    virtual void CalcVisibleRange();
    virtual bool DrawValuesForward() const;
    virtual bool DrawSeriesForward() const;
    int FirstDrawnIndex() const;
    int LastDrawnIndex() const;
    // First and last index of the chart's current page (-1, -1 without points).
    void PageRange(int& first, int& last) const;

    // ---- drawing (the pipeline calls these; series types draw their points)
    virtual void DrawValue(int valueIndex) { (void)valueIndex; }
    // DrawValue for every visible point in drawing order.
    virtual void DrawAllValues();
    // The marks of the visible points (vex_series_texts.cpp).
    virtual void DrawMarks();

    // ---- clicks (series types answer for their own shapes)
    // The point under the mouse position (x, y), or -1.
    virtual int ClickedPoint(int x, int y) {
        (void)x;
        (void)y;
        return -1;
    }
    // Whether a click on the series does anything.
    virtual bool HasClickEvents() const { return OnClick || OnDblClick; }

    // ---- update brackets and notification
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }
    void RefreshLinked();
    void NotifyLinkedSeries(TLinkedSeriesChange change, int index) override;
    void RequestRefresh() override;
    void SetBooleanProperty(bool& variable, bool value) override;
    TPersistent* OwnerObject() const override { return const_cast<TChartSeries*>(this); }
    void AddValueList(TChartValueList& list) override { valueLists_->Add(list); }
    bool IsSameSeriesClass(const TChartSeries& other) const;

    // ---- data sources, linked series, copying and sample values (vex_series_sources.cpp)
    // The first data source, or null.
    TComponent* DataSource() const;
    // A component: AttachDataSource(value, true); null: the current source is detached.
    void SetDataSource(TComponent* value);
    TDataSourcesList& DataSources() const { return *dataSources_; }
    // Validates (the chart's AcceptsSeriesSource, or AcceptsSource without a chart) and refuses
    // circular chains; clearOthers empties the list first. The new index, or -1 when the
    // component is in the list already.
    int AttachDataSource(TComponent* source, bool clearOthers);
    // Appends without validation (itself excepted); the new index, or -1.
    int AppendDataSource(TComponent* source);
    // Detaching the first source clears the whole list.
    void DetachDataSource(TComponent* source);
    // Leaves the linked-series lists of every source series (the data sources stay).
    void LeaveSourceSeries();
    // Another series that the function (if any) accepts.
    virtual bool AcceptsSource(TComponent* source) const;
    virtual bool CanReadFrom(const TChartSeries& source) const { return &source != this; }
    virtual bool FunctionAcceptsSource(TComponent* source) const;
    // Takes the function as its own (the old one is freed) and refills.
    virtual void SetFunction(TVexFunction* value);
    virtual bool HasFunction() const { return function_ != nullptr; }

    // Adds the values of source's point index where this series' order puts them (X and Y
    // exchanged when the two differ in their mandatory list); no OnBeforeAdd. The new index.
    virtual int AddValuesFrom(const TChartSeries& source, int index);
    // AddValuesFrom with the point's colour and label, then AfterAdd unless updating.
    virtual void AddPointFrom(TChartSeries& source, int index);
    // Every point of source again, or through the function.
    virtual void AssignValuesFrom(TChartSeries& source);
    virtual void SourcePointDeleted(TChartSeries& source, int index);
    // Copies the settings, the function, and either the points or the data sources.
    void Assign(const TPersistent* source) override;

    // Random points: count 0 takes SampleCount or DefaultSampleCount; below 0 raises.
    virtual void FillSampleValues(int count = 0);
    virtual void AddRandomPoints(int count, bool onlyMandatory);
    virtual int DefaultSampleCount() const { return 25; }
    // 0: the series type's default.
    int SampleCount() const { return sampleCount_; }
    void SetSampleCount(int value) { sampleCount_ = value; }
    struct TSampleRange {
        double x0 = 0;
        double step = 1;
        double y0 = 0;
        double span = 1000;
        double minimum = 0;
    };
    TSampleRange SampleRange(int count);
    // Sorts by the mandatory list when it has an order (positions renumbered), then repaints.
    virtual void ApplyMandatoryOrder();
    // Sample points and the look of a series in the gallery.
    virtual void PrepareForGallery(bool enabled);
    // One call per gallery variant of the series type.
    virtual void FillSubGallery(const std::function<void(const std::string&)>& addItem) const;
    virtual void ApplySubGalleryStyle(int index) { (void)index; }

    // Streaming: a series' children are followed by its function.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TDataSourcesList;
    friend class TVexFunction;
    // This series joins (leaves) source's linked series.
    void linkTo(TChartSeries& source);
    void unlinkFrom(TChartSeries& source);
    // The list emptied through DetachDataSource; the points go unless held by hand.
    void clearDataSources();
    // An entry left the list: its link and its watch end.
    void sourceRemoved(TComponent* source, TChartSeries* series);
    // Destruction: function, sources and readers let go.
    void releaseSources();
    std::unique_ptr<TDataSourcesList> dataSources_;
    int sampleCount_ = 0;
    // Linked series are being told of a change: a loop of sources cannot recurse.
    bool notifying_ = false;

public:
    // ---- chart attachment
    void SetParentChart(TCustomAxisPanel* value) override;
    void AttachedToChart() override;
    void DetachedFromChart() override;

    // ---- published switches and settings
    const std::string& ValueFormat() const { return valueFormat_; }
    virtual void SetValueFormat(const std::string& value);
    const std::string& PercentFormat() const { return percentFormat_; }
    void SetPercentFormat(const std::string& value);
    const std::string& ColorSource() const { return colorSource_; }
    void SetColorSource(const std::string& value);
    const std::string& XLabelsSource() const { return xLabelsSource_; }
    void SetXLabelsSource(const std::string& value);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor value) { cursor_ = value; }
    bool ManualData() const { return manualData_; }
    void SetManualData(bool value) { manualData_ = value; }
    bool LimitToVisible() const { return limitToVisible_; }
    void SetLimitToVisible(bool value) { limitToVisible_ = value; }
    bool KeepEdgePoint() const { return keepEdgePoint_; }
    void SetKeepEdgePoint(bool value) { keepEdgePoint_ = value; }
    bool StoresPositions() const { return storesPositions_; }
    bool SinglePointAllowed() const { return singlePointAllowed_; }
    bool FollowsSeriesColor() const { return followsSeriesColor_; }
    bool MouseOver() const { return mouseOver_; }
    void SetMouseOver(bool value) { mouseOver_ = value; }

    TSeriesOnBeforeAdd OnBeforeAdd;
    TSeriesOnAfterAdd OnAfterAdd;
    TSeriesOnClearValues OnClearValues;
    TSeriesClick OnClick;
    TSeriesClick OnDblClick;
    TSeriesOnGetMarkText OnGetMarkText;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent BeforeDrawValues;
    TNotifyEvent AfterDrawValues;

protected:
    // After a point was added outside an update bracket: OnAfterAdd, lcAdd, repaint.
    virtual void AfterAdd(int valueIndex);
    // Empties every value list, the colours, the labels and the marks' positions.
    virtual void ClearLists();
    void CreateColorList();
    // For series types' constructors.
    void setStoresPositions(bool value) { storesPositions_ = value; }
    void setSinglePointAllowed(bool value) { singlePointAllowed_ = value; }
    void setFollowsSeriesColor(bool value) { followsSeriesColor_ = value; }
    // For series types that widen the range CalcVisibleRange found.
    void setVisibleRange(int first, int last) {
        firstValueIndex_ = first;
        lastValueIndex_ = last;
    }
    // For series types that take less depth than CalcDepthPositions gave them; the middle (and
    // the marks' depth) follows.
    void setDepthPositions(int startZ, int endZ);

private:
    static void RegisterProperties(TClassBuilder<TChartSeries>& b);
    bool isColorStored() const { return color_ != clDefault; }
    void deleteFromLists(int start, int length);
    void resolveOne(bool horizontal);

    std::unique_ptr<TChartValueLists> valueLists_;
    std::unique_ptr<TChartValueList> xValues_;
    std::unique_ptr<TChartValueList> yValues_;
    std::unique_ptr<TLabelsList> labels_;
    std::vector<TColor> colors_;
    bool hasColorList_ = false;
    TSeriesMarksPtr marks_;
    std::unique_ptr<TCustomSeriesList> linkedSeries_;
    std::vector<TChartSeries*> sourceSeries_;
    TVexFunction* function_ = nullptr;
    bool yMandatory_ = true;
    bool manualData_ = false;
    int zOrder_ = 0;
    int depth_ = -1;
    int startZ_ = 0;
    int middleZ_ = 0;
    int endZ_ = 0;
    THorizAxis horizAxis_ = aBottomAxis;
    TVertAxis vertAxis_ = aLeftAxis;
    TChartAxis* customHorizAxis_ = nullptr;
    TChartAxis* customVertAxis_ = nullptr;
    TChartAxis* resolvedHorizAxis_ = nullptr;
    TChartAxis* resolvedVertAxis_ = nullptr;
    TColor color_ = clDefault;
    TColor automaticColor_ = clDefault;
    bool colorEachPoint_ = false;
    TCursor cursor_ = 0;
    std::string valueFormat_;
    std::string percentFormat_;
    std::string colorSource_;
    std::string xLabelsSource_;
    int firstValueIndex_ = -1;
    int lastValueIndex_ = -1;
    bool limitToVisible_ = true;
    bool keepEdgePoint_ = false;
    bool storesPositions_ = true;
    bool singlePointAllowed_ = true;
    bool followsSeriesColor_ = true;
    int updating_ = 0;
    bool mouseOver_ = false;

    // ---- mark and legend texts, the marks loop and the legend symbol (vex_series_texts.cpp)
public:
    // The text of the point's mark in the marks' style (or the mark item's own text), passed
    // through OnGetMarkText.
    std::string MarkText(int index);
    // The legend line that lists a point (the inverse of MapValueIndex).
    int LegendPosition(int index) const;
    // The legend line of a point: its label, with the value, percent or X position in the
    // style's order; the two columns apart by character 6.
    virtual std::string ValueLegendText(int index, TLegendTextStyle style) const;
    virtual void FireBeforeDrawValues();
    virtual void FireAfterDrawValues();
    virtual void DrawMark(int index, const std::string& text, TSeriesMarkPosition& position);
    // Sizes position for the text in the item's font and places it over the point (x, y).
    void CalcMarkBox(TVexCustomShape& item, const std::string& text, TSeriesMarkPosition& position,
                     int x, int y);
    // The legend symbol of a point, or of the series for index -1: nothing for a null point,
    // nor for the series when its points are listed.
    virtual void DrawLegendItem(int index, const TRect& rect);
    // The symbol's shape with the canvas prepared; the chart's legend symbol here.
    virtual void DrawLegendShape(int index, const TRect& rect);
    // Series types adjust the symbol's background colour and brush style.
    virtual void PrepareLegendCanvas(int index, TColor& backColor, TBrushStyle& brushStyle);

    // ---- storage (vex_series_store.cpp)
public:
    // "DataSources", "CustomHorizAxis", "CustomVertAxis" and, for manual data, "Data".
    void DefineProperties(TFiler& filer) override;
    // The data sources named in the stream are looked up among the owner's components, the
    // custom axes read before the series had a chart are found; then a refresh.
    void Loaded() override;
    // The "Data" block: a flags byte, the point count and one record per point. The flags come
    // from every point, so nothing past the first thousands of points is dropped.
    virtual void WritePoints(TStream& stream);
    // Replaces the points by the block's. A block that ends early or counts below zero keeps
    // the whole points read and raises EReadError naming the series; the update bracket is
    // closed either way.
    void ReadPoints(TStream& stream);

private:
    void readCustomAxis(TReader& reader, bool horizontal);
    void applyPendingAxes();
    std::vector<std::string> pendingSourceNames_;
    bool hasPendingSourceNames_ = false;
    int pendingHorizAxis_ = -1;
    int pendingVertAxis_ = -1;
};
