#pragma once
// TCustomChart: the axis panel with four titles, the walls and the legend, and TChart, the
// published component. The chart fills in the axis panel's drawing steps: the room for the
// depth and walls, the titles and legend around the series, the free-colour test and the
// legend symbol. TChartTitle and TChartFootTitle are the titles, each taking a band of lines
// from the top or the bottom of the chart rectangle.
//
// The walls (TChartWalls, and the chart's WallSizeForAxis, DrawWalls and DrawFrontWalls) live
// in vex_walls.{h,cpp}, the legend in vex_legend.{h,cpp}; the chart owns one of each.

#include <memory>
#include <string>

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

    // ---- storage (vex_chart_store.cpp)
    // "BackColor" of older charts (read only) and "ColorPaletteIndex".
    void DefineProperties(TFiler& filer) override;

private:
    void drawTitles(bool customPositioned);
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
};

// The published chart component.
class TChart : public TCustomChart {
    LUMETRA_CLASS(TChart, TCustomChart)
public:
    explicit TChart(TComponent* owner = nullptr) : TCustomChart(owner) {}

private:
    static void RegisterProperties(TClassBuilder<TChart>& b);
};
