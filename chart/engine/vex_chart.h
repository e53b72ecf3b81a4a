#pragma once
// TCustomChart: the axis panel with four titles, the walls and the legend, and TChart, the
// published component. The chart fills in the axis panel's drawing steps: the room for the
// depth and walls, the titles and legend around the series, the free-colour test and the
// legend symbol. TChartTitle and TChartFootTitle are the titles, each taking a band of lines
// from the top or the bottom of the chart rectangle.
//
// The walls (TChartWalls, and the chart's WallSizeForAxis, DrawWalls and DrawFrontWalls) live
// in vex_walls.{h,cpp}, the legend in vex_legend.{h,cpp}; the chart owns one of each.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_shape.h"

class TChartWalls;
class TStringList;
class TStrings;

// ---- titles
// ---------------------------------------------------------------------------------------

class TChartTitle : public TVexCustomShapePosition {
    LUMETRA_CLASS(TChartTitle, TVexCustomShapePosition)
public:
    explicit TChartTitle(TCustomVexPanel* panel = nullptr);
    ~TChartTitle() override;

    // AdjustFrame, Alignment, Text and VertMargin, then the positioned shape.
    void Assign(const TPersistent* source) override;

    TStringList& Text() const { return *text_; }
    void SetText(const TStrings* value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // The frame fits the widest line rather than the chart's width.
    bool AdjustFrame() const { return adjustFrame_; }
    void SetAdjustFrame(bool value);
    // Pixels between the title's band and the chart rectangle.
    int VertMargin() const { return vertMargin_; }
    void SetVertMargin(int value);
    // Titles take their band from the top; foot titles from the bottom.
    bool OnTop() const { return onTop_; }

    // Drawn only when visible with text; unless custom-positioned the band leaves PlotRect.
    void Draw() override;
    // Visible with text and (x, y) inside the rectangle the last Draw used.
    bool Clicked(int x, int y) const;

protected:
    void setOnTop(bool value) { onTop_ = value; }

private:
    static void RegisterProperties(TClassBuilder<TChartTitle>& b);

    std::unique_ptr<TStringList> text_;
    TAlignment alignment_ = taCenter;
    bool adjustFrame_ = true;
    int vertMargin_ = 5;
    bool onTop_ = true;
};

class TChartFootTitle : public TChartTitle {
    LUMETRA_CLASS(TChartFootTitle, TChartTitle)
public:
    explicit TChartFootTitle(TCustomVexPanel* panel = nullptr);
};

// ---- the chart
// --------------------------------------------------------------------------------------

class TCustomChart;

// ---- mouse
// --------------------------------------------------------------------------------------

// What lies under a point of the chart; the codes are stable.
enum TChartClickedPartStyle : std::uint8_t {
    hpNone = 0,
    hpLegend = 1,
    hpAxis = 2,
    hpSeries = 3,
    hpTitle = 4,
    hpFoot = 5,
    hpChartRect = 6,
    hpSeriesMarks = 7,
    hpSubTitle = 8,
    hpSubFoot = 9,
    hpAxisTitle = 10
};

struct TChartClickedPart {
    TChartClickedPartStyle Part = hpNone;
    // The point, mark or legend entry; -1 for none.
    int PointIndex = -1;
    TChartSeries* ASeries = nullptr;
    TChartAxis* AAxis = nullptr;
};

// One axis' scale as zooming or scrolling found it.
struct TAxisSavedScales {
    bool Auto = true;
    bool AutoMin = true;
    bool AutoMax = true;
    double Min = 0;
    double Max = 0;
};
// The scales of the non-depth axes, in axes-list order.
using TAllAxisSavedScales = std::vector<TAxisSavedScales>;

using TChartClick =
    std::function<void(TCustomChart* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TChartClickSeries =
    std::function<void(TCustomChart* sender, TChartSeries* series, int valueIndex,
                       TMouseButton button, TShiftState shift, int x, int y)>;
using TChartClickAxis = std::function<void(TCustomChart* sender, TChartAxis* axis,
                                           TMouseButton button, TShiftState shift, int x, int y)>;
using TChartClickTitle = std::function<void(TCustomChart* sender, TChartTitle* title,
                                            TMouseButton button, TShiftState shift, int x, int y)>;
// May change the new range, or refuse it.
using TChartAllowScrollEvent =
    std::function<void(TChartAxis* sender, double& aMin, double& aMax, bool& allowScroll)>;

using TOnGetLegendText = std::function<void(TCustomAxisPanel* sender, TLegendStyle legendStyle,
                                            int index, std::string& legendText)>;
using TOnGetLegendRect = std::function<void(TCustomChart* sender, TRect& rect)>;
using TOnGetLegendPos =
    std::function<void(TCustomChart* sender, int index, int& x, int& y, int& xColor)>;

class TCustomChart : public TCustomAxisPanel {
    LUMETRA_CLASS(TCustomChart, TCustomAxisPanel)
public:
    explicit TCustomChart(TComponent* owner = nullptr);
    ~TCustomChart() override;

    // From another chart: palette index, titles, legend, scroll button and walls, then the axis
    // panel's settings. Series are not copied.
    void Assign(const TPersistent* source) override;

    TChartTitle& Title() const { return *title_; }
    void SetTitle(const TChartTitle* value) { title_->Assign(value); }
    TChartTitle& SubTitle() const { return *subTitle_; }
    void SetSubTitle(const TChartTitle* value) { subTitle_->Assign(value); }
    TChartFootTitle& Foot() const { return *foot_; }
    void SetFoot(const TChartTitle* value) { foot_->Assign(value); }
    TChartFootTitle& SubFoot() const { return *subFoot_; }
    void SetSubFoot(const TChartTitle* value) { subFoot_->Assign(value); }
    TChartWalls& Walls() const { return *walls_; }
    TChartLegend& Legend() const { return *legend_; }
    void SetLegend(const TChartLegend* value);

    // One place towards the front (back) of the series list, with its owner's component order
    // and a group holding both; a series already first (last) or not on the chart stays put.
    void SeriesUp(TChartSeries* series);
    void SeriesDown(TChartSeries* series);

    TMouseButton ScrollMouseButton() const { return scrollMouseButton_; }
    void SetScrollMouseButton(TMouseButton value) { scrollMouseButton_ = value; }
    // 0: no palette chosen.
    int ColorPaletteIndex() const { return colorPaletteIndex_; }
    void SetColorPaletteIndex(int value);
    // Scales are saved before the next zoom or scroll.
    bool SaveScalesPending() const { return saveScalesPending_; }
    void SetSaveScalesPending(bool value) { saveScalesPending_ = value; }

    // The colour behind the series: the panel's with a transparent back wall, else the wall's.
    TColor BackColor() const;
    void SetBackColor(TColor value);

    // ---- the axis panel's steps
    void CalcChartRectangle() override;
    void DrawTitlesAndLegend(bool beforeSeries) override;
    bool IsFreeSeriesColor(TColor color, bool checkBackground,
                           const TChartSeries* series) const override;
    void DrawLegendSymbol(const TRect& rect) override;
    // The series' legend text of the point in the text style of the legend it is drawing in
    // (its own, or else the chart's), on one line.
    void LegendItemText(const TChartSeries* series, int index, std::string& text) const override;
    // A series that draws a legend of its own names it here while it does.
    const TCustomChartLegend* DrawingLegend() const { return drawingLegend_; }
    void SetDrawingLegend(const TCustomChartLegend* value) { drawingLegend_ = value; }

    // Raised by the legend for each entry's text, its rectangle and each entry's position.
    TOnGetLegendText OnGetLegendText;
    TOnGetLegendRect OnGetLegendRect;
    TOnGetLegendPos OnGetLegendPos;

    // ---- walls (vex_walls.cpp)
    int WallSizeForAxis(const TChartAxis& axis) const override;
    void DrawWalls() override;
    // The walls and grids facing the viewer, after the series.
    void DrawFrontWalls();

    // ---- mouse (vex_chart_mouse.cpp)
    // The first hit of: a custom-positioned legend, the series (last first; with onlyClickable
    // those that react to clicks), the axes and their titles, the legend, the titles, and the
    // chart rectangle when a series is active.
    void CalcClickedPart(TPoint point, bool onlyClickable, TChartClickedPart& part);
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // The platform's wheel turn, a notch at a time, into DoMouseWheelDown / DoMouseWheelUp.
    bool MouseWheel(TShiftState shift, int wheelDelta, int x, int y) override;
    // One notch: true when the chart scrolled (or the platform's handler took it).
    virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
    virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
    // Runs the panel's mouse-leave handling; derived charts call it first.
    void HandleMouseLeave();
    void MouseLeave() override { HandleMouseLeave(); }

    // Zooms to the panel's zoom rectangle.
    void ZoomToRect();
    // Zooms each axis to its target range, in animated steps when asked.
    void ZoomValues(double leftMin, double leftMax, double rightMin, double rightMax, double topMin,
                    double topMax, double bottomMin, double bottomMax);
    // Back to the scales saved by the first zoom or scroll.
    void UndoZoom();
    void SaveAxisScales(TAllAxisSavedScales& scales) const;
    // Restores and empties scales.
    void RestoreAxisScales(TAllAxisSavedScales& scales);
    // Scrolls the non-depth axes of one orientation when panning allows it; true when moved.
    bool PanAxes(bool horizontal, int newPos, int oldPos);
    void ScrollAxis(TChartAxis& axis, int oldPos, int newPos);
    // 3 % of each vertical axis' range, up or down.
    void WheelScroll(bool down);
    // True when a series under the point takes the mouse (cursor, enter and leave events).
    bool CheckMouseOverSeries(int x, int y);
    bool MouseOverSeries(TChartSeries& series, int x, int y);
    // The scales the next undo restores.
    const TAllAxisSavedScales& SavedScales() const { return savedScales_; }

    TChartClickSeries OnClickSeries;
    TChartClick OnClickLegend;
    TChartClickAxis OnClickAxis;
    TChartClickTitle OnClickTitle;
    TChartClick OnClickBackground;
    TChartAllowScrollEvent OnAllowScroll;

    // ---- storage (vex_chart_store.cpp)
    // "BackColor" of older charts (read only) and "ColorPaletteIndex".
    void DefineProperties(TFiler& filer) override;

private:
    void drawTitles(bool customPositioned);
    // Starts a zoom drag or panning for the button; true when one started.
    bool startZoomOrScroll(TMouseButton button, TShiftState shift, int x, int y);
    void backgroundClick(TMouseButton button, TShiftState shift, int x, int y);
    bool wheelNotch(bool down, TShiftState shift, TPoint mousePos);
    void drawLegend();

    std::unique_ptr<TChartTitle> title_;
    std::unique_ptr<TChartTitle> subTitle_;
    std::unique_ptr<TChartFootTitle> foot_;
    std::unique_ptr<TChartFootTitle> subFoot_;
    std::unique_ptr<TChartWalls> walls_;
    std::unique_ptr<TChartLegend> legend_;
    TMouseButton scrollMouseButton_ = mbRight;
    int colorPaletteIndex_ = 0;
    bool saveScalesPending_ = true;
    const TCustomChartLegend* drawingLegend_ = nullptr;
    TAllAxisSavedScales savedScales_;
    // Wheel turn short of a notch, carried to the next turn.
    int wheelRest_ = 0;
};

// The published chart component.
class TChart : public TCustomChart {
    LUMETRA_CLASS(TChart, TCustomChart)
public:
    explicit TChart(TComponent* owner = nullptr) : TCustomChart(owner) {}

private:
    static void RegisterProperties(TClassBuilder<TChart>& b);
};
