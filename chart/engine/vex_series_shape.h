#pragma once
// A series that draws one figure (rectangle, ellipse, lines, triangles, diamond, cube, crosses,
// star, pyramids) with text lines inside, placed by its first two points: point 0 is the corner
// (X0, Y0), point 1 the corner (X1, Y1). The corners are pixels, axis values, or an axis value
// with a size in pixels.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chart/canvas/vex_shadow.h"
#include "chart/engine/vex_series.h"

class TStringList;
class TStrings;
class TVexFont;
class TVexGradient;

enum TChartShapeStyle : std::uint8_t {
    chasRectangle,
    chasCircle,
    chasVertLine,
    chasHorizLine,
    chasTriangle,
    chasInvertTriangle,
    chasLine,
    chasDiamond,
    chasCube,
    chasCross,
    chasDiagCross,
    chasStar,
    chasPyramid,
    chasInvertPyramid
};
const TTypeInfo& TypeInfoChartShapeStyle();

enum TChartShapeXYStyle : std::uint8_t {
    xysPixels,    // both corners are pixel positions
    xysAxis,      // both corners are axis values
    xysAxisOrigin // corner 0 is an axis value, X1 and Y1 a width and height in pixels
};
const TTypeInfo& TypeInfoChartShapeXYStyle();

// Stored by the names vaTop, vaCenter and vaBottom.
enum TVexVertAlign : std::uint8_t { vvaTop, vvaCenter, vvaBottom };
const TTypeInfo& TypeInfoVexVertAlign();

class TChartShape : public TChartSeries {
    LUMETRA_CLASS(TChartShape, TChartSeries)
public:
    explicit TChartShape(TComponent* owner = nullptr);
    ~TChartShape() override;

    // Alignment, Font, Gradient, RoundRectangle, Style, Text, Transparency, Transparent,
    // VertAlign and XYStyle from another shape, then the series settings.
    void Assign(const TPersistent* source) override;

    // ---- properties
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TVexFont& Font() const { return *font_; }
    void SetFont(const TVexFont* value);
    TVexGradient& Gradient() const { return *gradient_; }
    void SetGradient(const TVexGradient* value);
    bool RoundRectangle() const { return roundRectangle_; }
    void SetRoundRectangle(bool value) { StoreBoolean(roundRectangle_, value); }
    TChartShapeStyle Style() const { return style_; }
    void SetStyle(TChartShapeStyle value);
    TStringList& Text() const { return *text_; }
    virtual void SetText(const TStrings* value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value) { StoreBoolean(transparent_, value); }
    TVexTransparency Transparency() const { return transparency_; }
    void SetTransparency(TVexTransparency value) { StoreInteger(transparency_, value); }
    TVexVertAlign VertAlign() const { return vertAlign_; }
    void SetVertAlign(TVexVertAlign value);
    TChartShapeXYStyle XYStyle() const { return xyStyle_; }
    void SetXYStyle(TChartShapeXYStyle value);

    // The corners. Reading or writing first adds points (0, 0) until the point exists; writing
    // makes the points the series' own data (stored with the chart) and repaints.
    double X0() { return corner(0, true); }
    void SetX0(double value) { setCorner(0, true, value); }
    double Y0() { return corner(0, false); }
    void SetY0(double value) { setCorner(0, false, value); }
    double X1() { return corner(1, true); }
    void SetX1(double value) { setCorner(1, true, value); }
    double Y1() { return corner(1, false); }
    void SetY1(double value) { setCorner(1, false, value); }

    // The figure's pixel rectangle as the corners give it (not normalised); empty without two
    // points.
    virtual TRect FigureRect() const;
    // FigureRect normalised, at least one pixel wide and high.
    TRect FigureBounds() const;

    // ---- the series base
    // Then the brush takes the colour.
    void SetSeriesColor(TColor value) override;
    // Pixel corners need no axes.
    bool UsesAxes() const override { return xyStyle_ != xysPixels; }
    void CalcZOrder() override;
    bool SharesZOrder() const override { return false; }
    // With a size in pixels, only the first corner is a value on the axes.
    double LargestXValue() override;
    double LargestYValue() override;
    double SmallestXValue() override;
    double SmallestYValue() override;
    // Only another shape.
    bool AcceptsSource(TComponent* source) const override;
    std::string EditorClassName() const override { return "TChartShapeEditor"; }
    // The whole figure, once, for point 0 of a series of exactly two points.
    void DrawValue(int valueIndex) override;
    // The figure in flat form.
    void DrawLegendShape(int index, const TRect& rect) override;
    // 0 on the figure, else -1.
    int ClickedPoint(int x, int y) override;
    // Two corners inside the chart's sample range; (0, 0) and (100, 100) when it has no width.
    void AddRandomPoints(int count, bool onlyMandatory) override;
    // "Normal", then one variant per figure and "Hollow".
    void FillSubGallery(const std::function<void(const std::string&)>& addItem) const override;
    void ApplySubGalleryStyle(int index) override;
    // Bold 12-point text, "123" in a circle for the chart's second series, "abc" in a triangle
    // for the others.
    void PrepareForGallery(bool enabled) override;

    // The figure over r, at the series' depth when is3D.
    void PaintFigure(bool is3D, const TRect& r);
    // The text lines inside r.
    void PaintFigureText(const TRect& r);

private:
    static void RegisterProperties(TClassBuilder<TChartShape>& b);
    double corner(int index, bool isX);
    void setCorner(int index, bool isX, double value);
    void ensurePoint(int index);
    // Drawn in 3-D: axis corners on a 3-D chart.
    bool drawsIn3D() const;

    TAlignment alignment_ = taCenter;
    TVexVertAlign vertAlign_ = vvaCenter;
    TChartShapeStyle style_ = chasCircle;
    TChartShapeXYStyle xyStyle_ = xysAxis;
    bool roundRectangle_ = false;
    bool transparent_ = false;
    TVexTransparency transparency_ = 0;
    std::unique_ptr<TVexFont> font_;
    std::unique_ptr<TVexGradient> gradient_;
    std::unique_ptr<TStringList> text_;
};

// Registers the shape class by name and as the "Shape" type of the gallery's standard page.
void InitializeShapeSeriesModule();
void FinalizeShapeSeriesModule();
