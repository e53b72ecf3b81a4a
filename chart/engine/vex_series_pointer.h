#pragma once
// The small shape a point-like series draws at each value (TSeriesPointer), in thirteen styles,
// flat or in depth; the callout (a pointer with an arrow to it) and the callout that joins a
// series mark to its point.

#include <cstdint>
#include <memory>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_shadow.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_shape.h"
#include "platform/core/exception.h"
#include "platform/graphics/geometry.h"

class TCanvas3D;
class TChartSeries;
class TTypeInfo;
template <class C> class TClassBuilder;

enum TSeriesPointerStyle : std::uint8_t {
    psRectangle,
    psCircle,
    psTriangle,
    psDownTriangle,
    psCross,
    psDiagCross,
    psStar,
    psDiamond,
    psSmallDot,
    psNothing,
    psLeftTriangle,
    psRightTriangle,
    psHexagon
};
const TTypeInfo& TypeInfoSeriesPointerStyle();

enum TArrowHeadStyle : std::uint8_t { ahNone, ahLine, ahSolid };
const TTypeInfo& TypeInfoArrowHeadStyle();

class TSeriesPointer : public TVexCustomShapeBrushPen {
    LUMETRA_CLASS(TSeriesPointer, TVexCustomShapeBrushPen)
public:
    // The pointer draws on its series' chart and at its series' depth (0 without a series).
    explicit TSeriesPointer(TChartSeries* series = nullptr);
    ~TSeriesPointer() override;

    // Dark3D, Draw3D, Gradient, HorizSize, InflateMargins, Shadow, Style, Transparency,
    // VertSize, then Brush, Pen and Visible.
    void Assign(const TPersistent* source) override;

    TChartSeries* Series() const { return series_; }
    void SetSeries(TChartSeries* series);

    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool value);
    bool Draw3D() const { return draw3D_; }
    void SetDraw3D(bool value);
    TVexGradient* Gradient() const { return gradient_.get(); }
    void SetGradient(const TVexGradient* value);
    // Half-width and half-height in pixels; not above zero raises and keeps the size.
    int HorizSize() const { return horizSize_; }
    void SetHorizSize(int value);
    int VertSize() const { return vertSize_; }
    void SetVertSize(int value);
    // No check, no repaint: for series types that size each point.
    void SetSizeDirect(int value) { horizSize_ = value; }
    void SetVertSizeDirect(int value) { vertSize_ = value; }
    bool InflateMargins() const { return inflateMargins_; }
    void SetInflateMargins(bool value);
    TVexShadow* Shadow() const { return shadow_.get(); }
    void SetShadow(const TVexShadow* value);
    TSeriesPointerStyle Style() const { return style_; }
    void SetStyle(TSeriesPointerStyle value);
    TVexTransparency Transparency() const { return transparency_; }
    void SetTransparency(TVexTransparency value);
    // The brush colour.
    TColor Color() const;
    void SetColor(TColor value);

    // Whether the user may change the sizes (set on creation).
    bool AllowChangeSize = true;
    // The gradient keeps its own end colour instead of taking the point's.
    bool FullGradient() const { return fullGradient_; }

    // Widen left and right (top and bottom) to the size plus one when the pointer is visible
    // and inflates the margins.
    void HorizMargins(int& left, int& right) const;
    void VertMargins(int& top, int& bottom) const;

    // Selects the pointer's pen and brush for a point of color.
    void PrepareCanvas(TCanvas3D& canvas, TColor color);
    // On the chart's canvas with the brush colour.
    void PrepareCanvas();
    // One shape at (x, y) with the current pen and brush; color is the point's colour (the
    // gradient's end colour).
    void DrawPointer(TCanvas3D& canvas, bool is3D, int x, int y, int hSize, int vSize, TColor color,
                     TSeriesPointerStyle style);
    // DrawPointer on the chart's canvas, in the chart's view, with the pointer's sizes.
    void Draw(int x, int y, TColor color, TSeriesPointerStyle style);
    void Draw(int x, int y, TColor color) { Draw(x, y, color, style_); }

    // Hides the pointer as its series' own default (lines and areas): a pointer shown on such
    // a series is then stored as shown, since reading starts from hidden.
    void HideByDefault() {
        hiddenByDefault_ = true;
        SetVisible(false);
    }
    // Likewise for margins left as they are (arrows, bubbles): inflating ones are then stored.
    void KeepMarginsByDefault() {
        marginsKeptByDefault_ = true;
        SetInflateMargins(false);
    }

protected:
    // For the callouts: the gradient keeps its end colour.
    void SetFullGradient(bool value) { fullGradient_ = value; }
    // The series' chart, else the panel set; its canvas. Null without either.
    TCustomVexPanel* ChartPanel() const;
    TCanvas3D* ChartCanvas() const;
    bool ChartIs3D() const;

private:
    static void RegisterProperties(TClassBuilder<TSeriesPointer>& b);
    struct Depths {
        int Start = 0, Middle = 0, End = 0;
    };
    Depths seriesDepths() const;
    void drawShape(TCanvas3D& canvas, bool is3D, int x, int y, int hSize, int vSize,
                   TSeriesPointerStyle style, const Depths& z);
    void drawShadow(TCanvas3D& canvas, bool is3D, const TRect& box, TSeriesPointerStyle style,
                    const std::vector<TPoint>& hexagon, int z);
    void drawGradient(TCanvas3D& canvas, bool is3D, int x, int y, int hSize, int vSize,
                      TColor color, TSeriesPointerStyle style, int z);

    TChartSeries* series_ = nullptr;
    bool dark3D_ = true;
    bool draw3D_ = true;
    std::unique_ptr<TVexGradient> gradient_;
    int horizSize_ = 4;
    int vertSize_ = 4;
    bool inflateMargins_ = true;
    std::unique_ptr<TVexShadow> shadow_;
    TSeriesPointerStyle style_ = psRectangle;
    TVexTransparency transparency_ = 0;
    bool fullGradient_ = false;
    bool hiddenByDefault_ = false;
    bool marginsKeptByDefault_ = false;
};

// A pointer at the tip of an arrow.
class TCallout : public TSeriesPointer {
    LUMETRA_CLASS(TCallout, TSeriesPointer)
public:
    explicit TCallout(TChartSeries* series = nullptr);
    ~TCallout() override;

    // Distance, Arrow, ArrowHead, ArrowHeadSize, then the pointer settings.
    void Assign(const TPersistent* source) override;

    TWhitePen* Arrow() const { return arrow_.get(); }
    void SetArrow(const TChartPen* value);
    TArrowHeadStyle ArrowHead() const { return arrowHead_; }
    void SetArrowHead(TArrowHeadStyle value);
    int ArrowHeadSize() const { return arrowHeadSize_; }
    void SetArrowHeadSize(int value);
    int Distance() const { return distance_; }
    void SetDistance(int value);

    using TSeriesPointer::Draw;
    // The arrow from tail to tip (through bend when hasBend) at depth z, and the pointer at the
    // tip when the arrow has no head. Points are in chart panel coordinates.
    void Draw(TColor color, TPoint tip, TPoint bend, bool hasBend, int z, TPoint tail);

private:
    static void RegisterProperties(TClassBuilder<TCallout>& b);

    std::unique_ptr<TWhitePen> arrow_;
    TArrowHeadStyle arrowHead_ = ahNone;
    int arrowHeadSize_ = 8;
    int distance_ = 0;
};

// The arrow between a series mark and its point: the arrow's tip at the point, its tail at the
// mark box.
class TMarksCallout : public TCallout, public IMarksCallout {
    LUMETRA_CLASS(TMarksCallout, TCallout)
public:
    explicit TMarksCallout(TChartSeries* series = nullptr);

    // Length, then the callout settings.
    void Assign(const TPersistent* source) override;

    int Length() const override { return length_; }
    void SetLength(int value) override;

    // Box and arrow end go up by Length + Distance, the arrow start by Distance.
    void ApplyToPosition(TSeriesMarkPosition& position) override;

    // ---- what the marks ask of their callout ----
    using TCallout::Arrow;
    TChartPen* Arrow() override { return TCallout::Arrow(); }
    bool CalloutVisible() const override { return Visible(); }
    void DrawCallout(TColor color, TPoint from, TPoint to, int z, const TPoint* bend) override;
    void SetCalloutPanel(TCustomVexPanel* panel) override { SetParentPanel(panel); }
    void AssignCallout(const IMarksCallout& source) override;

private:
    static void RegisterProperties(TClassBuilder<TMarksCallout>& b);

    int length_ = 8;
};

// Gives series marks their callouts (engine start-up).
void InitializeSeriesPointerModule();
