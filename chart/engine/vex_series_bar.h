#pragma once
// Bar series: one bar per point, upright (TBarSeries) or lying (THorizBarSeries). The shared
// TCustomBarSeries holds what does not depend on the orientation: how the bar series of a chart
// share a category (side by side, stacked, stacked to 100 %, all side by side or each point on
// its own series' previous points), the bar size, origins, extremes, depth and visible range,
// the shadow, transparency, styles and hit test. The concrete types give pixel positions, bar
// bounds, margins, shapes and marks. The drawing is in vex_series_bar_draw.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_shadow.h"
#include "chart/engine/vex_series.h"

class TCanvas3D;
class TChartAxis;

enum TBarStyle : std::uint8_t {
    bsRectangle,
    bsPyramid,
    bsInvPyramid,
    bsCilinder,
    bsEllipse,
    bsArrow,
    bsRectGradient,
    bsCone,
    bsBevel,
    bsSlantCube,
    bsDiamond,
    bsInvArrow,
    bsInvCone
};
const TTypeInfo& TypeInfoBarStyle();

enum TMultiBar : std::uint8_t { mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack };
const TTypeInfo& TypeInfoMultiBar();

class TCustomBarSeries;
using TGetBarStyleEvent =
    std::function<void(TCustomBarSeries* sender, int valueIndex, TBarStyle& theBarStyle)>;

// The gradient of bsRectGradient bars: it ends in the bar's colour, or, Relative, in a colour
// between its start colour and the bar's as far as the value reaches towards the largest one.
class TBarSeriesGradient : public TCustomVexGradient {
    LUMETRA_CLASS(TBarSeriesGradient, TCustomVexGradient)
public:
    // Visible from the start.
    explicit TBarSeriesGradient(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);
    // Also Relative from another bar gradient.
    void Assign(const TPersistent* source) override;
    bool Relative() const { return relative_; }
    void SetRelative(bool value);

private:
    static void RegisterProperties(TClassBuilder<TBarSeriesGradient>& b);
    bool relative_ = false;
};

class TCustomBarSeries : public TChartSeries {
    LUMETRA_CLASS(TCustomBarSeries, TChartSeries)
public:
    explicit TCustomBarSeries(TComponent* owner = nullptr);
    ~TCustomBarSeries() override;

    // The bar settings (not AutoBarSize), then the series base.
    void Assign(const TPersistent* source) override;
    std::string EditorClassName() const override { return "TBarSeriesEditor"; }

    // ---- properties
    bool AutoBarSize() const { return autoBarSize_; }
    void SetAutoBarSize(bool value) { StoreBoolean(autoBarSize_, value); }
    bool AutoMarkPosition() const { return autoMarkPosition_; }
    void SetAutoMarkPosition(bool value) { StoreBoolean(autoMarkPosition_, value); }
    TChartBrush& BarBrush() const { return Brush(); }
    void SetBarBrush(const TChartBrush* value) { SetBrush(value); }
    TChartPen& BarPen() const { return Pen(); }
    void SetBarPen(const TChartPen* value) { SetPen(value); }
    TBarStyle BarStyle() const { return barStyle_; }
    void SetBarStyle(TBarStyle value);
    int BarWidthPercent() const { return barWidthPercent_; }
    void SetBarWidthPercent(int value) { StoreInteger(barWidthPercent_, value); }
    int BevelSize() const { return bevelSize_; }
    void SetBevelSize(int value) { StoreInteger(bevelSize_, value); }
    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool value) { StoreBoolean(dark3D_, value); }
    // 0: the pen's own colour; above 0 the point's colour darkened by 255 - DarkPen.
    int DarkPen() const { return darkPen_; }
    void SetDarkPen(int value) { StoreInteger(darkPen_, value); }
    int DepthPercent() const { return depthPercent_; }
    void SetDepthPercent(int value) { StoreInteger(depthPercent_, value); }
    TBarSeriesGradient& Gradient() const { return *gradient_; }
    void SetGradient(const TCustomVexGradient* value) { gradient_->Assign(value); }
    TMultiBar MultiBar() const { return multiBar_; }
    // Also on every bar series of the chart of this class (or one derived from it).
    void SetMultiBar(TMultiBar value);
    int OffsetPercent() const { return offsetPercent_; }
    void SetOffsetPercent(int value) { StoreInteger(offsetPercent_, value); }
    TVexShadow& Shadow() const { return *shadow_; }
    void SetShadow(const TVexShadow* value) { shadow_->Assign(value); }
    // Like MultiBar, shared by the bar series of the chart.
    bool SideMargins() const { return sideMargins_; }
    void SetSideMargins(bool value);
    int StackGroup() const { return stackGroup_; }
    void SetStackGroup(int value) { StoreInteger(stackGroup_, value); }
    TChartHiddenPen& TickLines() const { return *tickLines_; }
    void SetTickLines(const TChartPen* value) { tickLines_->Assign(value); }
    TVexTransparency Transparency() const { return transparency_; }
    void SetTransparency(TVexTransparency value) { StoreInteger(transparency_, value); }
    bool UseYOrigin() const { return useYOrigin_; }
    void SetUseYOrigin(bool value) { StoreBoolean(useYOrigin_, value); }
    double YOrigin() const { return yOrigin_; }
    void SetYOrigin(double value) { StoreDouble(yOrigin_, value); }
    // The bar size in pixels when not 0 (CustomBarWidth, CustomBarHeight).
    int CustomBarSize() const { return customBarSize_; }
    void SetCustomBarSize(int value) { StoreInteger(customBarSize_, value); }
    // A cone's top in percent of its base.
    int ConePercent() const { return conePercent_; }
    void SetConePercent(int value) { StoreInteger(conePercent_, value); }

    TGetBarStyleEvent OnGetBarStyle;

    // ---- layout worked out by the preparation pass and the margins
    int BarSize() const { return barSize_; }
    int NumBars() const { return numBars_; }
    int MaxBarPoints() const { return maxBarPoints_; }
    int OrderPosition() const { return orderPos_; }
    int PreviousCount() const { return previousCount_; }
    const TRect& BarBounds() const { return barBounds_; }
    TColor NormalBarColor() const { return normalBarColor_; }

    // ---- operations of the bar family
    // The mark's extent along the value axis (-1: the widest); 0 here.
    virtual int MarkSize(int valueIndex);
    // Whether (x, y) lies on the point's bar; false here.
    virtual bool InBar(int valueIndex, int x, int y);
    // The gallery may offer the stacked variants.
    virtual bool SubGalleryHasStacks() const { return true; }
    // The point's bar; empty here.
    virtual void GetBarRect(int valueIndex, TRect& rect) const;
    // One bar between the value-axis pixels startPos and endPos; nothing here.
    virtual void DrawBar(int valueIndex, int startPos, int endPos);
    // The value the point's bar starts at: what is stacked under it, or YOrigin.
    virtual double StackBaseValue(int valueIndex, bool includeAll) const;
    // One tick line across the bar being drawn; nothing here.
    virtual void DrawTickLine(int position, TBarStyle style);

    // The pixel on the value axis where the point's bar starts.
    int OriginPos(int valueIndex) const;
    // The style drawn for the point: BarStyle, or what OnGetBarStyle makes of it.
    TBarStyle BarStyleOf(int valueIndex);
    // The bar is drawn: not null, its value and stack finite, and (stacked to 100 %) a total
    // to take its share of.
    bool BarDrawable(int valueIndex) const;

    // ---- the series base
    void PrepareForDraw() override;
    void CalcZOrder() override;
    void CalcDepthPositions() override;
    void CalcVisibleRange() override;
    int ClickedPoint(int x, int y) override;
    bool IsPointInChartRect(int index) const override;
    void DrawValue(int valueIndex) override;
    void DrawLegendShape(int index, const TRect& rect) override;
    void PrepareLegendCanvas(int index, TColor& backColor, TBrushStyle& brushStyle) override;
    // "Normal", "Colors", "Pyramid", "Ellipse", "Inv. Pyramid", "Gradient", the stacked
    // variants when offered, "Sides", "Side All".
    void FillSubGallery(const std::function<void(const std::string&)>& addItem) const override;
    void ApplySubGalleryStyle(int index) override;
    // Then MultiBar and SideMargins from the first bar series of the chart of this class.
    void SetParentChart(TCustomAxisPanel* value) override;
    int DefaultSampleCount() const override;
    void PrepareForGallery(bool enabled) override;
    void AddRandomPoints(int count, bool onlyMandatory) override;
    // Placed by the orientation; nothing for a bar that is not drawn.
    void DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) override;

protected:
    TChartAxis* valueAxis() const { return MandatoryAxis(); }
    TChartAxis* categoryAxis() const { return YMandatory() ? GetHorizAxis() : GetVertAxis(); }
    // Another series this one shares categories with: one class derives from the other.
    bool sameKind(const TChartSeries& series) const;
    // The category pixel of the point: the base position moved by the layout.
    int categoryPos(int index) const;
    // The value pixel of the point, stacked in the stacked modes.
    int valuePos(int index) const;
    // The largest or smallest value on the value axis.
    double valueAxisExtreme(bool largest);
    // The series' place in the chart's series list (0 without a chart).
    int seriesIndex() const;
    // Works out the bar size from the category axis and returns the side margin.
    int sideMargin() const;
    // The room the marks need along the value axis, for the point (-1: the widest).
    int markRoom(int index) const;
    // The room beside the bars on each side for the largest mark box as it will be drawn: its
    // lines, margins, frame and shadow, and the callout's length and distance. All 0 when no
    // mark is drawn or there is nothing to measure on.
    struct TMarkRoom {
        int Left = 0, Up = 0, Right = 0, Down = 0;
    };
    TMarkRoom largestMarkRoom() const;
    int calloutLength() const;
    int calloutDistance() const;
    // Moves a point's mark box: the orientation's own rule, applied to a centred box.
    virtual void placeMark(int index, TSeriesMarkPosition& position) {
        (void)index;
        (void)position;
    }

    // ---- drawing helpers (vex_series_bar_draw.cpp)
    // Selects the bar's pen and brush in the normal bar colour.
    void prepareBarCanvas(int valueIndex);
    // The bar's shape in its style, upright or lying (vex_series_bar_draw.cpp).
    void drawBarShape(int valueIndex, int startPos, int endPos, bool upright);
    // The gradient fill of a bsRectGradient bar over rect (left, startPos, right, endPos).
    void drawBarGradient(int valueIndex, const TRect& rect);
    void drawBevel(const TRect& rect);
    void drawTickLines(int startPos, int endPos, TBarStyle style);
    // The 2-D rectangle, kept visible when it is thinner than its outline.
    void drawRectangle2D(const TRect& rect);
    void drawShadow(int valueIndex, TBarStyle style);

    mutable int barSize_ = 0;
    int numBars_ = 0;
    int maxBarPoints_ = -1;
    int orderPos_ = 1;
    int previousCount_ = 0;
    TRect barBounds_{};
    TColor normalBarColor_ = clDefault;
    // The shadow pass: the outline takes the shadow colour.
    bool shadowPass_ = false;

private:
    static void RegisterProperties(TClassBuilder<TCustomBarSeries>& b);
    void shareLayout(TMultiBar multiBar, bool sideMargins);

    bool autoBarSize_ = false;
    bool autoMarkPosition_ = true;
    TBarStyle barStyle_ = bsRectangle;
    int barWidthPercent_ = 70;
    int bevelSize_ = 1;
    bool dark3D_ = true;
    int darkPen_ = 0;
    int depthPercent_ = 100;
    TMultiBar multiBar_ = mbSide;
    int offsetPercent_ = 0;
    bool sideMargins_ = true;
    int stackGroup_ = 0;
    TVexTransparency transparency_ = 0;
    bool useYOrigin_ = true;
    double yOrigin_ = 0;
    int customBarSize_ = 0;
    int conePercent_ = 0;
    std::unique_ptr<TBarSeriesGradient> gradient_;
    std::unique_ptr<TVexShadow> shadow_;
    std::unique_ptr<TChartHiddenPen> tickLines_;
};

// Upright bars: categories along the horizontal axis, values up the vertical one.
class TBarSeries : public TCustomBarSeries {
    LUMETRA_CLASS(TBarSeries, TCustomBarSeries)
public:
    explicit TBarSeries(TComponent* owner = nullptr);

    int CustomBarWidth() const { return CustomBarSize(); }
    void SetCustomBarWidth(int value) { SetCustomBarSize(value); }

    // The canvas font's height.
    int MarkSize(int valueIndex) override;
    bool InBar(int valueIndex, int x, int y) override;
    void GetBarRect(int valueIndex, TRect& rect) const override;
    void DrawBar(int valueIndex, int startPos, int endPos) override;
    void DrawTickLine(int position, TBarStyle style) override;

    int CalcXPos(int index) const override;
    int CalcYPos(int index) const override;
    void CalcPointPosition(int index, int& x, int& y) const override;
    void HorizMargins(int& left, int& right) const override;
    void VertMargins(int& top, int& bottom) const override;
    double LargestXValue() override;
    double SmallestXValue() override;
    double LargestYValue() override;
    double SmallestYValue() override;
    bool DrawSeriesForward() const override;
    bool SharesZOrder() const override;

protected:
    void placeMark(int index, TSeriesMarkPosition& position) override;

private:
    static void RegisterProperties(TClassBuilder<TBarSeries>& b);
    // Grows the top and bottom margins (pixels) until the marks that keeping them apart piles
    // up stay within the value axis once it has made that room.
    void makeRoomForPiles(int& top, int& bottom) const;
};

// Lying bars: categories up the vertical axis, values along the horizontal one.
class THorizBarSeries : public TCustomBarSeries {
    LUMETRA_CLASS(THorizBarSeries, TCustomBarSeries)
public:
    explicit THorizBarSeries(TComponent* owner = nullptr);

    int CustomBarHeight() const { return CustomBarSize(); }
    void SetCustomBarHeight(int value) { SetCustomBarSize(value); }

    // The width of the point's mark, or of the widest one for -1.
    int MarkSize(int valueIndex) override;
    bool InBar(int valueIndex, int x, int y) override;
    void GetBarRect(int valueIndex, TRect& rect) const override;
    void DrawBar(int valueIndex, int startPos, int endPos) override;
    void DrawTickLine(int position, TBarStyle style) override;

    int CalcXPos(int index) const override;
    int CalcYPos(int index) const override;
    void CalcPointPosition(int index, int& x, int& y) const override;
    void HorizMargins(int& left, int& right) const override;
    void VertMargins(int& top, int& bottom) const override;
    double LargestXValue() override;
    double SmallestXValue() override;
    double LargestYValue() override;
    double SmallestYValue() override;
    bool DrawSeriesForward() const override;

protected:
    void placeMark(int index, TSeriesMarkPosition& position) override;

private:
    static void RegisterProperties(TClassBuilder<THorizBarSeries>& b);
};

// Registers the bar classes by name, so stored charts can create them.
void InitializeBarSeriesModule();
void FinalizeBarSeriesModule();
