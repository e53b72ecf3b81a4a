#pragma once
// TChartAxis: one side of a chart as a scale. It keeps the range in effect (automatic from the
// series or fixed by the user, widened by pixel offsets and rounded to whole label steps),
// chooses the label step for numeric, logarithmic and date-time values, and maps values to
// pixels and back. The same class lays itself out in the chart rectangle and draws its labels
// and title (vex_axis_draw.cpp); the scale lives in vex_axis.cpp.
//
// TChartAxisTitle and TChartAxisPen, the axis's title box and line pen, are declared and built
// here too; their drawing belongs to the axis.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/engine/vex_panel.h"
#include "chart/engine/vex_shape.h"
#include "platform/core/collection.h"
#include "platform/graphics/geometry.h"

class TAxisGridPen;
class TAxisItems;
class TChartAxis;
class TChartSeries;
class TCustomAxisPanel;
class TVexFont;

LUMETRA_EXCEPTION(AxisException, Exception);

// The largest pixel coordinate a value maps to, either way; set by the engine's start-up.
extern int MaxPixelPos;

// A sum of pixels and sizes held inside that range, so no further sum can overflow.
inline int ClampPixel(long long value) {
    return static_cast<int>(value < -MaxPixelPos  ? -MaxPixelPos
                            : value > MaxPixelPos ? MaxPixelPos
                                                  : value);
}

// ---- date-time steps -----------------------------------------------------------------------

inline constexpr int kDateStepCount = 27;
// The index that means "no table step".
inline constexpr int kNoDateStep = 27;
// Label steps of date-time axes in days, from one microsecond (0) to one year (26).
extern const double DateStepTable[kDateStepCount];

// The next step of the 1-2-5 sequence above x (x > 0): 1 -> 2, 2 -> 5, 5 -> 10, 3.7 -> 5.
double NextLabelStep(double x);
// The table entry after the largest entry at or below x; one year below the first entry.
double NextDateStep(double x);
// The index of the table entry within a microsecond of x, searching from the year down;
// kNoDateStep when there is none.
int DateStepIndex(double x);

// ---- label and line settings ---------------------------------------------------------------

enum TAxisLabelStyle : std::uint8_t { talAuto, talNone, talValue, talMark, talText };
const TTypeInfo& TypeInfoAxisLabelStyle();
enum TAxisLabelAlign : std::uint8_t { alDefault, alOpposite };
const TTypeInfo& TypeInfoAxisLabelAlign();
enum TAxisLineMode : std::uint8_t { lmLine, lmCylinder, lmRectangle };
const TTypeInfo& TypeInfoAxisLineMode();

// The axis line: a chart pen two pixels wide, drawn as a line, a cylinder or a rectangle.
class TChartAxisPen : public TChartPen {
    LUMETRA_CLASS(TChartAxisPen, TChartPen)
public:
    explicit TChartAxisPen(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

    using TChartPen::Assign;
    void Assign(const TPersistent* source) override;

    TAxisLineMode LineMode() const { return lineMode_; }
    void SetLineMode(TAxisLineMode value);

private:
    static void RegisterProperties(TClassBuilder<TChartAxisPen>& b);
    TAxisLineMode lineMode_ = lmLine;
};

// The title of an axis: a framed shape, transparent unless told otherwise, with its caption and
// angle. The angle's stored default is the axis's own (90 left, 270 right, 0 otherwise).
class TChartAxisTitle : public TVexCustomShape {
    LUMETRA_CLASS(TChartAxisTitle, TVexCustomShape)
public:
    TChartAxisTitle(TCustomVexPanel* chart, TChartAxis* axis);

    // From another title: Angle and Caption, then the shape.
    void Assign(const TPersistent* source) override;

    TChartAxis* Axis() const { return axis_; }
    int Angle() const { return angle_; }
    // Kept modulo 360 with the sign of the value.
    void SetAngle(int value);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    int DefaultAngle() const { return defaultAngle_; }
    // Within the bounds the title was last drawn in, turned by Angle; never for a hidden title
    // or one without a caption.
    bool Clicked(int x, int y) const;
    // For the chart that creates the axis: the angle and its stored default, no repaint.
    void InitAngle(int value) { angle_ = defaultAngle_ = value; }

private:
    static void RegisterProperties(TClassBuilder<TChartAxisTitle>& b);
    TChartAxis* axis_;
    int angle_ = 0;
    int defaultAngle_ = 0;
    std::string caption_;
};

// ---- events ----------------------------------------------------------------------------------

using TAxisDrawLabelEvent = std::function<void(TChartAxis& sender, int& x, int& y, int& z,
                                               std::string& text, bool& drawLabel)>;

// ---- the axis --------------------------------------------------------------------------------

class TChartAxis : public TCollectionItem {
    LUMETRA_CLASS(TChartAxis, TCollectionItem)
public:
    // A custom axis, item of a chart's CustomAxes; the chart is the collection's owner.
    explicit TChartAxis(TCollection* collection);
    // A standard axis of chart, in no collection.
    explicit TChartAxis(TCustomAxisPanel& chart);
    // Leaves the chart's axis list; a custom axis first hands its series back to the bottom
    // and left axes.
    ~TChartAxis() override;

    TCustomAxisPanel* ParentChart() const { return chart_; }

    // ---- scale properties
    bool Automatic() const { return automatic_; }
    void SetAutomatic(bool value);
    bool AutomaticMaximum() const { return automaticMaximum_; }
    void SetAutomaticMaximum(bool value);
    bool AutomaticMinimum() const { return automaticMinimum_; }
    void SetAutomaticMinimum(bool value);
    double Maximum() const { return maximum_; }
    void SetMaximum(double value);
    double Minimum() const { return minimum_; }
    void SetMinimum(double value);
    // The smallest label step; 0 chooses it from the room for labels.
    double Increment() const { return increment_; }
    void SetIncrement(double value);
    bool Logarithmic() const { return logarithmic_; }
    void SetLogarithmic(bool value);
    double LogarithmicBase() const { return logarithmicBase_; }
    void SetLogarithmicBase(double value);
    int MaximumOffset() const { return maximumOffset_; }
    void SetMaximumOffset(int value);
    int MinimumOffset() const { return minimumOffset_; }
    void SetMinimumOffset(int value);
    bool MaximumRound() const { return maximumRound_; }
    void SetMaximumRound(bool value);
    bool MinimumRound() const { return minimumRound_; }
    void SetMinimumRound(bool value);
    bool Inverted() const { return inverted_; }
    virtual void SetInverted(bool value);
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool value);
    bool OtherSide() const { return otherSide_; }
    void SetOtherSide(bool value);
    // Percent of the chart's width, height or depth that the axis covers.
    double StartPosition() const { return startPosition_; }
    void SetStartPosition(double value);
    double EndPosition() const { return endPosition_; }
    void SetEndPosition(double value);
    double PositionPercent() const { return positionPercent_; }
    void SetPositionPercent(double value);
    TVexUnits PositionUnits() const { return positionUnits_; }
    void SetPositionUnits(TVexUnits value);
    // Depth in percent of the chart's depth (height for a depth axis); 0 is kept as 0.01.
    double ZPosition() const { return zPosition_; }
    void SetZPosition(double value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // Hides the axis as its panel's own default (the depth axes): a shown one is then stored
    // as shown, since reading starts from hidden.
    void HideByDefault() {
        hiddenByDefault_ = true;
        SetVisible(false);
    }
    bool RoundFirstLabel() const { return roundFirstLabel_; }
    void SetRoundFirstLabel(bool value);
    bool ExactDateTime() const { return exactDateTime_; }
    void SetExactDateTime(bool value);
    const std::string& AxisValuesFormat() const { return axisValuesFormat_; }
    void SetAxisValuesFormat(const std::string& value);
    const std::string& DateTimeFormat() const { return dateTimeFormat_; }
    void SetDateTimeFormat(const std::string& value);
    bool IsDepthAxis() const { return isDepthAxis_; }
    // For the chart that creates its axes: marks a depth axis (no repaint).
    void SetIsDepthAxis(bool value);

    // ---- label, tick, grid and title properties
    bool Labels() const;
    void SetLabels(bool value);
    TVexFont& LabelsFont() const;
    void SetLabelsFont(const TVexFont* value);
    TAxisLabelStyle LabelStyle() const { return labelStyle_; }
    void SetLabelStyle(TAxisLabelStyle value);
    TAxisLabelAlign LabelsAlign() const { return labelsAlign_; }
    void SetLabelsAlign(TAxisLabelAlign value);
    bool LabelsAlternate() const { return labelsAlternate_; }
    void SetLabelsAlternate(bool value);
    // Degrees, kept modulo 360 with the sign of the value.
    int LabelsAngle() const { return labelsAngle_; }
    void SetLabelsAngle(int value);
    bool LabelsExponent() const { return labelsExponent_; }
    void SetLabelsExponent(bool value);
    bool LabelsMultiLine() const { return labelsMultiLine_; }
    void SetLabelsMultiLine(bool value);
    bool LabelsOnAxis() const { return labelsOnAxis_; }
    void SetLabelsOnAxis(bool value);
    // Percent of a label's size kept free between labels; 0 lets labels overlap.
    int LabelsSeparation() const { return labelsSeparation_; }
    void SetLabelsSeparation(int value);
    // Pixels across the axis for labels; 0 measures them.
    int LabelsSize() const { return labelsSize_; }
    void SetLabelsSize(int value);
    TDarkGrayPen& Ticks() const { return *ticks_; }
    void SetTicks(const TChartPen* value);
    TDarkGrayPen& TicksInner() const { return *ticksInner_; }
    void SetTicksInner(const TChartPen* value);
    TDarkGrayPen& MinorTicks() const { return *minorTicks_; }
    void SetMinorTicks(const TChartPen* value);
    int TickLength() const { return tickLength_; }
    void SetTickLength(int value);
    int TickInnerLength() const { return tickInnerLength_; }
    void SetTickInnerLength(int value);
    int MinorTickLength() const { return minorTickLength_; }
    void SetMinorTickLength(int value);
    int MinorTickCount() const { return minorTickCount_; }
    void SetMinorTickCount(int value);
    bool TickOnLabelsOnly() const { return tickOnLabelsOnly_; }
    void SetTickOnLabelsOnly(bool value);
    TAxisGridPen& Grid() const { return *grid_; }
    void SetGrid(const TChartPen* value);
    bool GridCentered() const;
    void SetGridCentered(bool value);
    TChartHiddenPen& MinorGrid() const { return *minorGrid_; }
    void SetMinorGrid(const TChartPen* value);
    TChartAxisPen& Axis() const { return *axisPen_; }
    void SetAxis(const TChartPen* value);
    TChartAxisTitle& Title() const { return *title_; }
    void SetTitle(const TChartAxisTitle* value);
    int TitleSize() const { return titleSize_; }
    void SetTitleSize(int value);
    // The custom labels; automatic (and refilled by every Draw) until one is added.
    TAxisItems& Items() const { return *items_; }
    void SetItems(const TAxisItems* value);
    TAxisDrawLabelEvent OnDrawLabel;

    // ---- the scale in effect (recomputed on every repaint)
    double MinimumValue() const { return iMinimum_; }
    double MaximumValue() const { return iMaximum_; }
    double Range() const { return iRange_; }
    bool IsRangeZero() const { return iRangeZero_; }
    double LogMinimum() const { return iLogMin_; }
    double LogMaximum() const { return iLogMax_; }
    double LogRange() const { return iLogRange_; }
    int PixelStart() const { return iStartPos_; }
    int PixelEnd() const { return iEndPos_; }
    int PixelSize() const { return iAxisSize_; }
    int CenterPixel() const { return iCenterPos_; }
    int DepthPixels() const { return iDepthPixels_; }
    // The date-time flag of the last layout or draw (IsDateTime asks the series afresh).
    bool DateTimeInEffect() const { return iAxisDateTime_; }
    // Takes the date-time flag from the series (IsDateTime) for the steps and labels that follow.
    void RefreshDateTime() { iAxisDateTime_ = IsDateTime(); }

    // ---- scale operations, in the order the chart calls them
    void ComputeAutoRange();
    void ComputePixelExtent();
    // offsets: left (or top) and right (or bottom) hold the free pixels at the two ends.
    void WidenRangeForOffsets(const TRect& offsets);
    void RoundRangeToSteps();
    // range, logarithms and ratios from the minimum and maximum in effect and the pixel size.
    void CalcRange();
    // Picks the position functions for the orientation and scale.
    void SelectPositionFunctions();

    // Value to pixel along this axis, as a horizontal axis, as a vertical axis.
    int ValueToPixel(double value) const { return toPixel_(*this, value); }
    int ValueToPixelX(double value) const { return toPixelX_(*this, value); }
    int ValueToPixelY(double value) const { return toPixelY_(*this, value); }
    double PixelToValue(int pixel) const;
    // Pixels that value measures from 0.
    int ValueToPixelLength(double value) const;
    // Moves the whole pixel range by delta (a series drawing its shadow offset), values kept.
    void ShiftPixelRange(int delta) {
        iStartPos_ += delta;
        iEndPos_ += delta;
        iCenterPos_ += delta;
    }

    double ComputeLabelStep();
    double LabelStepForSize(int maxLabelSize);
    double LabelStepForCount(int maxLabels);
    bool IsDateTime() const;
    int AxisDepthPixels() const;
    void Scroll(double offset, bool checkLimits);
    void SetAxisRange(double minimum, double maximum);
    // Moves value one step up (increment) or down; calendar steps for exact date-time axes.
    void StepDateTime(bool increment, double& value, int stepIndex, double step) const;

    virtual TAxisLabelStyle ResolveLabelStyle() const;
    // LabelStyle, or ResolveLabelStyle for talAuto.
    TAxisLabelStyle EffectiveLabelStyle() const;

    // ---- layout and drawing (vex_axis_draw.cpp)
    void ReserveAxisRect(TRect& rect, bool inflate);
    void Draw(bool calcPosAxis);
    int LabelRoom();
    int TickRoom() const;
    int WidestAxisLabel();
    // The extent of the value's label along the axis.
    int LabelSize(double value);
    virtual std::string ValueLabelText(double value);
    // Draws one label or title text; shape null means the items' format.
    void PlaceAxisLabel(int x, int y, int z, TVexCustomShape* shape, std::string text, int angle);
    int OutwardPos(int position, int distance) const;
    int InitialAxisPos(const TRect& rect) const;
    int ApplyPositionPercent(int position, const TRect& rect) const;
    void InflateAxisRect(TRect& rect, int size) const;
    int ComputeAxisRoom(TVexFont& font, int angle, int fixedSize, const std::string& text);

    // Layout positions across the chart, valid from one layout to the next.
    int AxisPosition() const { return posAxis_; }
    void SetAxisPosition(int value) { posAxis_ = value; }
    int LabelsPosition() const { return posLabels_; }
    int TitlePosition() const { return posTitle_; }
    // The title just outside the labels as they measure now (after the range moved).
    void PlaceTitleOutsideLabels() { posTitle_ = OutwardPos(posLabels_, LabelRoom()); }
    // Set by the chart before the axis draws: the wall beside the axis.
    int WallSize() const { return wallSize_; }
    void SetWallSize(int value) { wallSize_ = value; }
    // Whether the chart shows the axis in the current drawing (its Visible, the chart's
    // AxisVisible, 3-D for depth axes and the series on it), set as the chart lays out.
    bool IsVisible() const { return isVisible_; }
    void SetIsVisible(bool value) { isVisible_ = value; }
    // Pixels of the ticks drawn by the last Draw.
    const std::vector<int>& TickPositions() const { return tickPositions_; }

    // ---- line, ticks, grids and hit tests (vex_axis_lines.cpp)
    // The last step of Draw: line, outer ticks, grid, inner ticks, minor ticks and minor grid
    // over the ticks the label pass recorded.
    void DrawAxisLineAndTicks();
    // Grid lines over the first count recorded ticks.
    void DrawAxisGrids(int count);
    // Nothing at or beyond the pixel start and end.
    void DrawGridLine(int pixel);
    void DrawTick(int pixel, int offset, int length);
    void DrawAxisLine(int from, int to);
    // The axis line, with its labels when shown; false when the chart does not show the axis.
    bool Clicked(int x, int y) const;
    // While the chart draws walls and grids in separate passes: no grid at the back wall, no
    // grid lines along the side walls.
    bool HideBackGrid() const { return hideBackGrid_; }
    void SetHideBackGrid(bool value) { hideBackGrid_ = value; }
    bool HideSideGrid() const { return hideSideGrid_; }
    void SetHideSideGrid(bool value) { hideSideGrid_ = value; }

    // From another axis: every setting but ZPosition and OnDrawLabel, without repainting.
    void Assign(const TPersistent* source) override;
    std::string DisplayName() const override;

protected:
    // Stores value and repaints the chart when it differs.
    template <class T> void update(T& field, const T& value);
    void repaint() const;
    // The pens' and shapes' change handler.
    void subObjectChanged(TObject* sender);
    bool chartLoading() const;

    // Layout and drawing state and helpers (vex_axis_draw.cpp).
    void drawTitle(int x, int y);
    void drawThisLabel(int pixel, const std::string& text, TVexCustomShape* shape);
    void addTick(int pixel) { tickPositions_.push_back(pixel); }
    int posAxis_ = 0;
    int posLabels_ = 0;
    int posTitle_ = 0;
    int wallSize_ = 0;
    bool hideBackGrid_ = false;
    bool hideSideGrid_ = false;
    bool isVisible_ = true;
    bool hiddenByDefault_ = false;
    std::vector<int> tickPositions_;
    std::vector<TChartSeries*> axisSeries_;

private:
    void init();
    static void RegisterProperties(TClassBuilder<TChartAxis>& b);
    bool isHorizontalStored() const;
    bool isZPositionStored() const;

    // Plain functions rather than member pointers: series call them for every point.
    using PositionFunction = int (*)(const TChartAxis& axis, double value);
    static int linearX(const TChartAxis& axis, double value);
    static int linearY(const TChartAxis& axis, double value);
    static int logX(const TChartAxis& axis, double value);
    static int logY(const TChartAxis& axis, double value);
    static int depthPixel(const TChartAxis& axis, double value);

    double numericLabelStep(int maxLabels) const;
    double dateTimeLabelStep(int maxLabels) const;
    double computeLabelStepOnce();
    bool seriesWantWholeSteps(int maxLabels) const;
    double chartSmallest() const;
    double chartLargest() const;
    void checkLogarithmicRange() const;

    TCustomAxisPanel* chart_ = nullptr;

    bool automatic_ = true;
    bool automaticMaximum_ = true;
    bool automaticMinimum_ = true;
    double maximum_ = 0;
    double minimum_ = 0;
    double increment_ = 0;
    bool logarithmic_ = false;
    double logarithmicBase_ = 10;
    int maximumOffset_ = 0;
    int minimumOffset_ = 0;
    bool maximumRound_ = false;
    bool minimumRound_ = false;
    bool inverted_ = false;
    bool horizontal_ = false;
    bool otherSide_ = false;
    double startPosition_ = 0;
    double endPosition_ = 100;
    double positionPercent_ = 0;
    TVexUnits positionUnits_ = muPercent;
    double zPosition_ = 0;
    bool visible_ = true;
    bool roundFirstLabel_ = true;
    bool exactDateTime_ = true;
    std::string axisValuesFormat_;
    std::string dateTimeFormat_;
    bool isDepthAxis_ = false;

    TAxisLabelStyle labelStyle_ = talAuto;
    TAxisLabelAlign labelsAlign_ = alDefault;
    bool labelsAlternate_ = false;
    int labelsAngle_ = 0;
    bool labelsExponent_ = false;
    bool labelsMultiLine_ = false;
    bool labelsOnAxis_ = true;
    int labelsSeparation_ = 10;
    int labelsSize_ = 0;
    int tickLength_ = 4;
    int tickInnerLength_ = 0;
    int minorTickLength_ = 2;
    int minorTickCount_ = 3;
    bool tickOnLabelsOnly_ = true;
    int titleSize_ = 0;

    std::unique_ptr<TDarkGrayPen> ticks_;
    std::unique_ptr<TDarkGrayPen> ticksInner_;
    std::unique_ptr<TDarkGrayPen> minorTicks_;
    std::unique_ptr<TAxisGridPen> grid_;
    std::unique_ptr<TChartHiddenPen> minorGrid_;
    std::unique_ptr<TChartAxisPen> axisPen_;
    std::unique_ptr<TChartAxisTitle> title_;
    std::unique_ptr<TAxisItems> items_;

    // The scale in effect.
    double iMinimum_ = 0;
    double iMaximum_ = 0;
    double iRange_ = 0;
    bool iRangeZero_ = true;
    double iLogMin_ = 0;
    double iLogMax_ = 0;
    double iLogRange_ = 0;
    int iStartPos_ = 0;
    int iEndPos_ = 0;
    int iAxisSize_ = 0;
    int iCenterPos_ = 0;
    double iAxisSizeRange_ = 0;
    double iAxisLogSizeRange_ = 0;
    int iDepthPixels_ = 0;
    bool iAxisDateTime_ = false;
    PositionFunction toPixel_ = &TChartAxis::linearY;
    PositionFunction toPixelX_ = &TChartAxis::linearX;
    PositionFunction toPixelY_ = &TChartAxis::linearY;

    // ---- label passes of Draw (vex_axis_draw.cpp)
    // The depth label row: the chart rectangle's bottom or top, moved by the axis depth.
    int depthLabelY() const;
    // One value label at its pixel, with its tick, recorded among the automatic items.
    void drawValueLabel(double value);
    void drawValueLabels(double step, int stepIndex);
    void drawLinearLabels(double step, int stepIndex);
    void drawLogarithmicLabels();
    void drawSeriesTitleLabels();
    // The points' labels (or their marks' texts) of the series drawn on the axis, at their
    // positions, each left out when it would come too near the last one drawn.
    void drawTextLabels(bool markTexts);
    // With LabelsAlternate: whether the next label stays on the labels row.
    bool alternateLabel_ = false;

    // ---- line, ticks and grids (vex_axis_lines.cpp)
    // Minor ticks, or with grid the minor grid, between and beyond the recorded ticks.
    void drawMinorMarks(bool grid);
    void drawMinorMark(int pixel, bool grid);
};

// The depth axes: values of series depth, labelled with series titles unless the series carry
// depth values; the two depth axes share Inverted.
class TChartDepthAxis : public TChartAxis {
    LUMETRA_CLASS(TChartDepthAxis, TChartAxis)
public:
    explicit TChartDepthAxis(TCollection* collection) : TChartAxis(collection) {}
    explicit TChartDepthAxis(TCustomAxisPanel& chart) : TChartAxis(chart) {}

    TAxisLabelStyle ResolveLabelStyle() const override;
    void SetInverted(bool value) override;
};

template <class T> void TChartAxis::update(T& field, const T& value) {
    if (field == value) return;
    field = value;
    repaint();
}
