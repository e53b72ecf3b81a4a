#pragma once
// Series of points joined by lines, filled down to an origin as areas, or shown as pointers
// only. TCustomSeries carries the whole behaviour (nulls, stairs, stacking, pointer, area fill,
// clicks, margins and marks); TLineSeries, THorizLineSeries, TPointSeries, TAreaSeries and
// THorizAreaSeries choose which parts are on and publish their own properties.
// The drawing is in vex_series_line_draw.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_shadow.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_pointer.h"

class TCanvas3D;
class TChartAxis;

enum TTreatNullsStyle : std::uint8_t {
    tnDontPaint, // a null point breaks the line
    tnSkip,      // the line joins the points on either side
    tnIgnore     // drawn at its stored value like any other
};
const TTypeInfo& TypeInfoTreatNullsStyle();

enum TCustomSeriesStack : std::uint8_t { cssNone, cssOverlap, cssStack, cssStack100 };
const TTypeInfo& TypeInfoCustomSeriesStack();

// Stacked as the areas publish it.
enum TMultiArea : std::uint8_t { maNone, maStacked, maStacked100 };
const TTypeInfo& TypeInfoMultiArea();

class TCustomSeries;
using TOnGetPointerStyle = std::function<TSeriesPointerStyle(TChartSeries* sender, int valueIndex)>;
using TSeriesClickPointerEvent =
    std::function<void(TCustomSeries* sender, int valueIndex, int x, int y)>;

// The common base of the line family and of the fast line: the element pen is the line pen.
class TCustomLineSeries : public TChartSeries {
    LUMETRA_CLASS(TCustomLineSeries, TChartSeries)
public:
    explicit TCustomLineSeries(TComponent* owner = nullptr);

    // TreatNulls, then the series base.
    void Assign(const TPersistent* source) override;

    TChartPen& LinePen() const { return Pen(); }
    void SetLinePen(const TChartPen* value) { SetPen(value); }
    TTreatNullsStyle TreatNulls() const { return treatNulls_; }
    void SetTreatNulls(TTreatNullsStyle value);
    // Lines join the points (rather than one shape standing at each).
    bool DrawBetweenPoints() const { return drawBetweenPoints_; }

protected:
    void setDrawBetweenPoints(bool value) { drawBetweenPoints_ = value; }

private:
    TTreatNullsStyle treatNulls_ = tnDontPaint;
    bool drawBetweenPoints_ = false;
};

class TCustomSeries : public TCustomLineSeries {
    LUMETRA_CLASS(TCustomSeries, TCustomLineSeries)
public:
    explicit TCustomSeries(TComponent* owner = nullptr);
    ~TCustomSeries() override;

    // The switches, pens, brushes, pointer, shadow, stacking, transparency and gradient, then
    // the line base.
    void Assign(const TPersistent* source) override;

    // ---- properties
    bool ClickableLine() const { return clickableLine_; }
    void SetClickableLine(bool value) { StoreBoolean(clickableLine_, value); }
    // Off is stored as always; on only where the type starts it off (the point-like series).
    bool IsClickableLineStored() const { return !clickableLine_ || clickableLineOffByDefault_; }
    // On is stored as always; off only where the type starts it on (the areas).
    bool IsDrawAreaStored() const { return drawArea_ || drawAreaOnByDefault_; }
    // For the constructors of types that start otherwise than the published default.
    void ClickableLineOffByDefault() {
        clickableLineOffByDefault_ = true;
        SetClickableLine(false);
    }
    void DrawAreaOnByDefault() {
        drawAreaOnByDefault_ = true;
        SetDrawArea(true);
    }
    bool ColorEachLine() const { return colorEachLine_; }
    void SetColorEachLine(bool value) { StoreBoolean(colorEachLine_, value); }
    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool value) { StoreBoolean(dark3D_, value); }
    bool DrawArea() const { return drawArea_; }
    void SetDrawArea(bool value) { StoreBoolean(drawArea_, value); }
    bool DrawLine() const { return drawLine_; }
    void SetDrawLine(bool value) { StoreBoolean(drawLine_, value); }
    bool InvertedStairs() const { return invertedStairs_; }
    void SetInvertedStairs(bool value) { StoreBoolean(invertedStairs_, value); }
    // The series brush's style: the fill of the 3-D ribbon.
    TBrushStyle LineBrush() const { return Brush().Style(); }
    void SetLineBrush(TBrushStyle value) { Brush().SetStyle(value); }
    int LineHeight() const { return lineHeight_; }
    void SetLineHeight(int value) { StoreInteger(lineHeight_, value); }
    TChartHiddenPen& OutLine() const { return *outLine_; }
    void SetOutLine(const TChartPen* value) { outLine_->Assign(value); }
    TSeriesPointer& Pointer() const { return *pointer_; }
    void SetPointer(const TSeriesPointer* value) { pointer_->Assign(value); }
    TVexShadow& Shadow() const { return *shadow_; }
    void SetShadow(const TVexShadow* value) { shadow_->Assign(value); }
    TCustomSeriesStack Stacked() const { return stacked_; }
    // Also sets every series of the chart of this class (or one derived from it).
    void SetStacked(TCustomSeriesStack value);
    bool Stairs() const { return stairs_; }
    void SetStairs(bool value) { StoreBoolean(stairs_, value); }
    TVexGradient& Gradient() const { return GetGradient(); }
    void SetGradient(const TVexGradient* value) { GetGradient().Assign(value); }
    TVexTransparency Transparency() const { return GetTransparency(); }
    TBrushStyle AreaBrush() const { return areaBrush_->Style(); }
    void SetAreaBrush(TBrushStyle value) { areaBrush_->SetStyle(value); }
    TChartBrush& AreaChartBrush() const { return *areaBrush_; }
    void SetAreaChartBrush(const TChartBrush* value) { areaBrush_->Assign(value); }
    // clDefault: each point's colour.
    TColor AreaColor() const { return areaColor_; }
    void SetAreaColor(TColor value);
    TChartPen& AreaLinesPen() const { return *areaLinesPen_; }
    void SetAreaLinesPen(const TChartPen* value) { areaLinesPen_->Assign(value); }
    TMultiArea MultiArea() const;
    void SetMultiArea(TMultiArea value);
    int StackGroup() const { return stackGroup_; }
    void SetStackGroup(int value) { StoreInteger(stackGroup_, value); }
    bool UseYOrigin() const { return useYOrigin_; }
    void SetUseYOrigin(bool value) { StoreBoolean(useYOrigin_, value); }
    double YOrigin() const { return yOrigin_; }
    void SetYOrigin(double value) { StoreDouble(yOrigin_, value); }

    TSeriesClickPointerEvent OnClickPointer;
    TOnGetPointerStyle OnGetPointerStyle;

    // ---- replaceable operations of the family
    // Room the marks need beyond a point along the value axis.
    virtual int MarksSpace();
    // The smallest or largest mandatory value, nulls left out unless they are ignored; 0 when
    // there is none.
    virtual double MandatoryExtreme(bool isMin) const;
    // Whether a click at (x, y) hits the pointer of the point at (px, py).
    virtual bool PointerHit(int valueIndex, int px, int py, int x, int y);
    virtual TVexGradient& GetGradient() const { return *gradient_; }
    virtual TVexTransparency GetTransparency() const { return transparency_; }
    virtual void SetTransparency(TVexTransparency value);
    virtual void BeforePointerHit(int valueIndex) { (void)valueIndex; }
    // Another series stacks with this one: the same kind.
    virtual bool StacksWith(const TChartSeries& series) const;
    // The pixel on the value axis where the point's area or stack starts.
    virtual int OriginPos(int valueIndex) const;
    // One point's pointer at (x, y).
    virtual void DrawValuePointer(int x, int y, int valueIndex, TColor color);

    // Sum of the values at index of the active series stacking with this one, in chart order up
    // to this series (all of them with includeAll), of the sign of this series' value.
    double StackSum(int index, bool includeAll) const;
    // The value-axis pixel of value stacked on the series before this one.
    int StackedPos(int index, double value) const;
    TSeriesPointerStyle GetPointerStyle(int valueIndex);

    // ---- the series base
    void SetParentChart(TCustomAxisPanel* value) override;
    // The pointer lets go of the chart too: a chart freed before its series leaves no pointer
    // repainting it.
    void DetachedFromChart() override;
    bool HasClickEvents() const override;
    // The pointer's rectangle around the point reaches into the chart rectangle.
    bool IsPointInChartRect(int index) const override;
    void CalcZOrder() override;
    int CalcXPos(int index) const override;
    int CalcYPos(int index) const override;
    double LargestXValue() override;
    double LargestYValue() override;
    double SmallestXValue() override;
    double SmallestYValue() override;
    void HorizMargins(int& left, int& right) const override;
    void VertMargins(int& top, int& bottom) const override;
    void CalcVisibleRange() override;
    int ClickedPoint(int x, int y) override;
    TColor ValueColor(int index) const override;
    void DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) override;

    // ---- drawing (vex_series_line_draw.cpp)
    // Shadow pass, outline pass, then the points.
    void DrawAllValues() override;
    // The point with the segment that enters it.
    void DrawValue(int valueIndex) override;
    void DrawLegendShape(int index, const TRect& rect) override;
    void PrepareLegendCanvas(int index, TColor& backColor, TBrushStyle& brushStyle) override;

protected:
    // The extremes of the value axis (the one the mandatory list is drawn on).
    double valueAxisExtreme(bool largest);
    TChartAxis* valueAxis() const { return MandatoryAxis(); }
    // The length and distance of the marks' callout.
    int calloutLength() const;
    int calloutDistance() const;
    // The pointer is drawn in this pass.
    bool pointerShown() const { return pointer_->Visible() && !pointerSuppressed_; }

private:
    // ---- drawing helpers (vex_series_line_draw.cpp)
    TColor drawingSeriesColor() const;
    TColor areaColorOf(TColor pointColor) const;
    const TChartPen& effectiveLinePen() const;
    void drawPass();
    void drawSegment(int valueIndex, int x, int y, TColor color, bool withPointers);
    void drawRibbon(int valueIndex, int x, int y, TColor color);
    void drawLineFrontFace(int valueIndex, int x, int y);
    void drawLine2D(int x, int y, TColor color);
    void drawAreaPiece(int valueIndex, int x, int y, TColor brushColor);
    void drawAreaSideFace(int x, int y, bool dark, TColor color, TColor back);
    void drawStepOutline(int x, int y);
    void lineAt(int x0, int y0, int x1, int y1, int z);
    void selectLinePen(TColor color);
    // The segment entering the first visible point from before the visible range.
    void edgeEntry(int valueIndex, int x, int y, TColor color);
    int interpolatedAtEdge(int valueIndex, int edge) const;
    int previousInDrawingOrder(int valueIndex) const;

    bool clickableLine_ = true;
    bool clickableLineOffByDefault_ = false;
    bool drawAreaOnByDefault_ = false;
    bool colorEachLine_ = true;
    bool dark3D_ = true;
    bool drawArea_ = false;
    bool drawLine_ = false;
    bool invertedStairs_ = false;
    int lineHeight_ = 0;
    bool stairs_ = false;
    TCustomSeriesStack stacked_ = cssNone;
    int stackGroup_ = 0;
    bool useYOrigin_ = false;
    double yOrigin_ = 0;
    TColor areaColor_ = clDefault;
    TVexTransparency transparency_ = 0;
    std::unique_ptr<TSeriesPointer> pointer_;
    std::unique_ptr<TChartPen> areaLinesPen_;
    std::unique_ptr<TChartHiddenPen> outLine_;
    std::unique_ptr<TVexShadow> shadow_;
    std::unique_ptr<TChartBrush> areaBrush_;
    std::unique_ptr<TVexGradient> gradient_;

    // Drawing state, per pass.
    int prevX_ = 0;
    int prevY_ = 0;
    TColor prevColor_ = clNone;
    int prevOrigin_ = 0;
    int curOrigin_ = 0;
    double darkSlope_ = 1;
    // The shadow and outline passes draw in another colour, without pointers, with another pen.
    TColor colorOverride_ = clDefault;
    bool pointerSuppressed_ = false;
    const TChartPen* linePenOverride_ = nullptr;
    // The 2-D line pen selected last, so a run of segments keeps one pen (and one polyline);
    // trusted only inside a pass, where nothing else draws between the segments.
    bool inPass_ = false;
    bool linePenReady_ = false;
    TColor linePenColor_ = clNone;
};

class TLineSeries : public TCustomSeries {
    LUMETRA_CLASS(TLineSeries, TCustomSeries)
public:
    explicit TLineSeries(TComponent* owner = nullptr);
    // Then: the pointer hides unless the source is a line series, the line is on, the area off.
    void Assign(const TPersistent* source) override;
    std::string EditorClassName() const override { return "TCustomSeriesEditor"; }
    // The gallery's variants: "Normal", "Stairs", "Points", "Height", "Hollow", "Colors",
    // "Marks", "No Border", "Outline".
    void FillSubGallery(const std::function<void(const std::string&)>& addItem) const override;
    void ApplySubGalleryStyle(int index) override;

private:
    static void RegisterProperties(TClassBuilder<TLineSeries>& b);
};

// A line with its values along the horizontal axis.
class THorizLineSeries : public TLineSeries {
    LUMETRA_CLASS(THorizLineSeries, TLineSeries)
public:
    explicit THorizLineSeries(TComponent* owner = nullptr);
    // The widest mark.
    int MarksSpace() override;
    void DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) override;
};

class TPointSeries : public TCustomSeries {
    LUMETRA_CLASS(TPointSeries, TCustomSeries)
public:
    explicit TPointSeries(TComponent* owner = nullptr);
    // The gallery look: pointers of 6 (4 on a chart under 50 pixels wide), triangles for the
    // chart's second series.
    void ApplyGalleryLook();
    void PrepareForGallery(bool enabled) override {
        TCustomSeries::PrepareForGallery(enabled);
        ApplyGalleryLook();
    }
    // Then the point defaults again: pointer shown, no line, no area, lines not clickable.
    void Assign(const TPersistent* source) override;
    std::string EditorClassName() const override { return "TSeriesPointerEditor"; }
    // "Normal", "Colors", "Marks", "Hollow", "No Border", "Gradient", then the pointer styles
    // when the type offers them.
    void FillSubGallery(const std::function<void(const std::string&)>& addItem) const override;
    void ApplySubGalleryStyle(int index) override;
    // Each pointer takes its point's colour.
    void SetColorEachPoint(bool value) override;
    // The pointer's.
    TVexTransparency GetTransparency() const override;
    void SetTransparency(TVexTransparency value) override;
    // The gallery offers the pointer styles (types built on points may not).
    virtual bool SubGalleryHasPointerStyles() const { return true; }

private:
    static void RegisterProperties(TClassBuilder<TPointSeries>& b);
};

class TAreaSeries : public TCustomSeries {
    LUMETRA_CLASS(TAreaSeries, TCustomSeries)
public:
    explicit TAreaSeries(TComponent* owner = nullptr);
    // Then area and line on; YOrigin, StackGroup and UseYOrigin from another area, else the
    // pointer hides.
    void Assign(const TPersistent* source) override;
    std::string EditorClassName() const override { return "TAreaSeriesEditor"; }
    // "Normal", "Stairs", "Marks", "Colors", "Hollow", "No Lines", "Stack", "Stack 100%",
    // "Points", "Gradient".
    void FillSubGallery(const std::function<void(const std::string&)>& addItem) const override;
    void ApplySubGalleryStyle(int index) override;
    // The gallery look after the base switch: gradient on, palette colours 3 and 0.
    void GallerySwitched3D(bool is3D) override;
    // The gallery look of an area: gradient from palette colour 3 to palette colour 0.
    void ApplyGalleryLook();
    void PrepareForGallery(bool enabled) override {
        TCustomSeries::PrepareForGallery(enabled);
        ApplyGalleryLook();
    }
    // Same kind and the same stack group.
    bool StacksWith(const TChartSeries& series) const override;
    // Stacked areas share the depth of the first series they stack on.
    void CalcZOrder() override;
    bool DrawSeriesForward() const override;

private:
    static void RegisterProperties(TClassBuilder<TAreaSeries>& b);
};

// An area with its values along the horizontal axis.
class THorizAreaSeries : public TAreaSeries {
    LUMETRA_CLASS(THorizAreaSeries, TAreaSeries)
public:
    explicit THorizAreaSeries(TComponent* owner = nullptr);
    int DefaultSampleCount() const override { return 10; }
    void DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) override;
};

// Registers the line, area and point classes by name, so stored charts can create them.
void InitializeLineSeriesModule();
void FinalizeLineSeriesModule();
