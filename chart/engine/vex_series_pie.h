#pragma once
// Series drawn inside a circle (or ellipse) rather than against axes. TCircledSeries works out
// the circle from the chart rectangle, the marks' room, custom radii and the forced round shape,
// keeps a rotation, a background colour, a gradient and a shadow, and gives the chart a 3-D look
// of its own while it is there. TPieSeries turns the values into slices: angles, explosion, an
// "Other" slice for small values, several pies in a grid, 3-D pieces drawn back to front, marks
// on legs and the slice a click hits. The drawing is in vex_series_pie_draw.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_shadow.h"
#include "chart/engine/vex_series.h"

class TChartLegend;
class TPieSeries;

enum TPieOtherStyle : std::uint8_t { poNone, poBelowPercent, poBelowValue };
const TTypeInfo& TypeInfoPieOtherStyle();

enum TMultiPie : std::uint8_t { mpAutomatic, mpDisabled };
const TTypeInfo& TypeInfoMultiPie();

// The circle's shadow: grey, 3 pixels.
class TCircledShadow : public TVexShadow {
    LUMETRA_CLASS(TCircledShadow, TVexShadow)
public:
    static constexpr TColor kCircleShadowColor = 0xA0A0A0;
    explicit TCircledShadow(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);
};

class TCircledSeries : public TChartSeries {
    LUMETRA_CLASS(TCircledSeries, TChartSeries)
public:
    explicit TCircledSeries(TComponent* owner = nullptr);
    // The chart gets its own 3-D look back.
    ~TCircledSeries() override;

    // Circled, RotationAngle, the custom radii, CircleBackColor, Gradient and Shadow, then the
    // series base.
    void Assign(const TPersistent* source) override;

    // ---- settings
    // Also sets every series of the chart of this class (or one derived from it), resetting
    // their custom radii unless they are loading.
    bool Circled() const { return circled_; }
    void SetCircled(bool value);
    // 0: automatic. Also copied to the same series as Circled.
    int CustomXRadius() const { return customXRadius_; }
    void SetCustomXRadius(int value);
    int CustomYRadius() const { return customYRadius_; }
    void SetCustomYRadius(int value);
    TCircledShadow& Shadow() const { return *shadow_; }
    void SetShadow(const TVexShadow* value) { shadow_->Assign(value); }
    // Degrees, stored as value mod 360.
    int RotationAngle() const { return rotationAngle_; }
    void SetRotationAngle(int value);
    double RotationRadians() const { return rotationRadians_; }
    // clDefault: see CalcCircleBackColor.
    TColor CircleBackColor() const { return circleBackColor_; }
    void SetCircleBackColor(TColor value);
    // White while printing, else the chart's back wall colour (the panel's behind a
    // transparent wall), unless CircleBackColor says otherwise.
    TColor CalcCircleBackColor() const;
    TVexGradient& CircleGradient() const { return *gradient_; }
    void SetCircleGradient(const TVexGradient* value) { gradient_->Assign(value); }
    // The circle leaves room around itself for the marks.
    bool AdjustCircleForMarks() const { return adjustCircleForMarks_; }
    void SetAdjustCircleForMarks(bool value) { StoreBoolean(adjustCircleForMarks_, value); }

    // ---- the circle, as the last drawing worked it out
    const TRect& CircleRect() const { return circleRect_; }
    // Normalised: even sides of at least 4 pixels, centre and radii recomputed.
    void SetCircleRect(const TRect& value);
    int CircleWidth() const { return circleWidth_; }
    int CircleHeight() const { return circleHeight_; }
    int CircleXCenter() const { return circleXCenter_; }
    int CircleYCenter() const { return circleYCenter_; }
    int XRadius() const { return xRadius_; }
    int YRadius() const { return yRadius_; }
    // The pixel of an angle (radians, counter-clockwise from 3 o'clock, before rotation) at
    // the radii; a non-finite angle gives the centre.
    TPoint AngleToPos(double angle, double xRadius, double yRadius) const;

    // ---- replaceable steps
    // Fills the circle with the gradient inside the shadow.
    virtual void DrawCircleGradient();
    // Room for other series sharing the chart, when the marks take none.
    virtual void AdjustCircleForOtherPies() {}
    // The chart's 3-D view as the series wants it.
    virtual void Apply3DLook() {}
    // Saves the chart's 3-D view and applies the series' look, or puts the saved view back.
    void Toggle3DLook(bool restore);
    bool Has3DLookSaved() const { return saved3DOptions_ != nullptr; }

    // ---- the series base
    bool UsesAxes() const override { return false; }
    bool UsesAxis(const TChartAxis& axis) const override {
        (void)axis;
        return true;
    }
    bool IsPointInChartRect(int index) const override {
        (void)index;
        return true;
    }
    void SetActive(bool value) override;
    void AttachedToChart() override;
    void DetachedFromChart() override;
    // The circle: from the chart rectangle, the marks' room and Circled; then the event.
    void FireBeforeDrawValues() override;
    void PrepareLegendCanvas(int index, TColor& backColor, TBrushStyle& brushStyle) override;

protected:
    // The radii from the custom ones or the circle, and the circle rebuilt around its centre.
    void calcRadius();
    void setCircleField(const TRect& value) { circleRect_ = value; }

private:
    static void RegisterProperties(TClassBuilder<TCircledSeries>& b);
    // The chart's series of this class or one derived from it (this one too).
    template <class F> void forSameSeries(F&& apply);

    bool circled_ = false;
    int customXRadius_ = 0;
    int customYRadius_ = 0;
    int rotationAngle_ = 0;
    double rotationRadians_ = 0;
    TColor circleBackColor_ = clDefault;
    bool adjustCircleForMarks_ = true;
    std::unique_ptr<TCircledShadow> shadow_;
    std::unique_ptr<TVexGradient> gradient_;
    std::unique_ptr<TView3DOptions> saved3DOptions_;

    TRect circleRect_{};
    int circleWidth_ = 0;
    int circleHeight_ = 0;
    int circleXCenter_ = 0;
    int circleYCenter_ = 0;
    int xRadius_ = 0;
    int yRadius_ = 0;
};

// ---- pie parts --------------------------------------------------------------------------------

// Small slices grouped into one "Other" slice.
class TPieOtherSlice : public TPersistent {
    LUMETRA_CLASS(TPieOtherSlice, TPersistent)
public:
    explicit TPieOtherSlice(TPieSeries* owner = nullptr);
    ~TPieOtherSlice() override;

    // Color, the legend (or none), Style, Text and Value.
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override;

    TColor Color() const { return color_; }
    void SetColor(TColor value);
    // Created on first read: a hidden legend of the pie's chart listing the grouped slices.
    TChartLegend* Legend();
    // Null frees it; otherwise copied, and it lists the pie again.
    void SetLegend(const TChartLegend* value);
    bool HasLegend() const { return legend_ != nullptr; }
    TPieOtherStyle Style() const { return style_; }
    void SetStyle(TPieOtherStyle value);
    // "Other" while no text of its own is set.
    std::string Text() const;
    void SetText(const std::string& value);
    bool HasText() const { return !text_.empty(); }
    // Slices below this (a percent of the total with poBelowPercent) are grouped.
    double Value() const { return value_; }
    void SetValue(double value);

    // The legend moves to the pie's new chart.
    void SetChart(TCustomAxisPanel* chart);

private:
    static void RegisterProperties(TClassBuilder<TPieOtherSlice>& b);
    void repaint() const;

    TPieSeries* owner_;
    TColor color_ = clDefault;
    std::unique_ptr<TChartLegend> legend_;
    TPieOtherStyle style_ = poNone;
    std::string text_;
    double value_ = 0;
};

// The legs of the marks: a horizontal piece at the end of each arrow.
class TPieMarks : public TPersistent {
    LUMETRA_CLASS(TPieMarks, TPersistent)
public:
    explicit TPieMarks(TPieSeries* owner = nullptr) : owner_(owner) {}

    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override;

    // 0: no leg.
    int LegSize() const { return legSize_; }
    void SetLegSize(int value);
    // The arrow ends at the middle of the mark's height.
    bool VertCenter() const { return vertCenter_; }
    void SetVertCenter(bool value);

private:
    static void RegisterProperties(TClassBuilder<TPieMarks>& b);
    void repaint() const;

    TPieSeries* owner_;
    int legSize_ = 0;
    bool vertCenter_ = false;
};

// ---- the pie ----------------------------------------------------------------------------------

// The angles of one slice in radians, counter-clockwise from 3 o'clock, before the rotation.
struct TPieAngle {
    double StartAngle = 0;
    double MidAngle = 0;
    double EndAngle = 0;
};

class TPieSeries : public TCircledSeries {
    LUMETRA_CLASS(TPieSeries, TCircledSeries)
public:
    // X of a point grouped into the "Other" slice, and X of the "Other" slice itself.
    static constexpr double kGroupedX = -1;
    static constexpr double kOtherSliceX = 2147483647;

    explicit TPieSeries(TComponent* owner = nullptr);
    ~TPieSeries() override;

    // The pie's settings and its explode and height lists, then the circled ones; each point
    // then has its own colour.
    void Assign(const TPersistent* source) override;
    std::string EditorClassName() const override { return "TPieSeriesEditor"; }

    // ---- published
    int AngleSize() const { return angleSize_; }
    void SetAngleSize(int value) { StoreInteger(angleSize_, value); }
    bool AutoMarkPosition() const { return autoMarkPosition_; }
    void SetAutoMarkPosition(bool value) { StoreBoolean(autoMarkPosition_, value); }
    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool value) { StoreBoolean(dark3D_, value); }
    int DarkPen() const { return darkPen_; }
    void SetDarkPen(int value) { StoreInteger(darkPen_, value); }
    // Percent the largest slice is exploded by; applied at once and before each drawing.
    int ExplodeBiggest() const { return explodeBiggest_; }
    void SetExplodeBiggest(int value);
    TVexGradient& Gradient() const { return CircleGradient(); }
    void SetGradient(const TVexGradient* value) { SetCircleGradient(value); }
    int GradientBright() const { return gradientBright_; }
    // 0 also gives the gradient a white start again.
    void SetGradientBright(int value);
    TMultiPie MultiPie() const { return multiPie_; }
    void SetMultiPie(TMultiPie value);
    TPieOtherSlice& OtherSlice() const { return *otherSlice_; }
    void SetOtherSlice(const TPieOtherSlice* value) { otherSlice_->Assign(value); }
    TPieMarks& PieMarks() const { return *pieMarks_; }
    void SetPieMarks(const TPieMarks* value) { pieMarks_->Assign(value); }
    TChartPen& PiePen() const { return Pen(); }
    void SetPiePen(const TChartPen* value) { SetPen(value); }
    TChartValueList& PieValues() const { return YValues(); }
    void SetPieValues(const TChartValueList* value) { SetYValues(value); }
    bool UsePatterns() const { return usePatterns_; }
    void SetUsePatterns(bool value) { StoreBoolean(usePatterns_, value); }

    // ---- slices
    // Percent a slice is moved out of the pie (0 for a slice without an entry).
    int ExplodedSlice(int index) const;
    void SetExplodedSlice(int index, int percent);
    bool HasExplodedSlices() const { return !explode_.empty(); }
    // Percent of the series' depth a 3-D slice takes (full depth without an entry).
    int SliceHeight(int index) const;
    void SetSliceHeight(int index, int percent);
    bool HasSliceHeights() const { return !heights_.empty(); }
    // Puts ExplodeBiggest on the largest slice.
    void ApplyExplodeBiggest();
    // The angles of the last drawing, one per point (empty before it).
    const std::vector<TPieAngle>& Angles() const { return angles_; }
    // Works the angles out from the values (the drawing does this itself).
    void CalcAngles();
    bool IsGrouped(int index) const { return XValues().ValueAt(index) == kGroupedX; }
    // The "Other" slice's index, or -1.
    int OtherSliceIndex() const;
    // The brush style of a point: a hatch by index with patterns (or on a monochrome chart).
    TBrushStyle PointPattern(int index) const;
    // The explode offset of a slice in pixels (dy counts upwards).
    void ExplodeOffset(int index, int& dx, int& dy) const;
    // The radii a slice's explosion moves its marks and position out to.
    void ExplodedRadius(int index, int& xRadius, int& yRadius) const;
    // The depth a 3-D slice's face lies at.
    int SliceEndZ(int index) const;
    // The slices in the order the last 3-D drawing drew them.
    const std::vector<int>& SortedSlices() const { return sorted_; }

    // ---- replaceable
    virtual void DrawSlice(int valueIndex);

    // ---- the series base
    bool SharesZOrder() const override { return false; }
    void CalcZOrder() override { SetZOrder(-1); }
    int CalcXPos(int index) const override;
    void CalcPointPosition(int index, int& x, int& y) const override;
    int DefaultSampleCount() const override { return 8; }
    void AddRandomPoints(int count, bool onlyMandatory) override;
    void Delete(int valueIndex) override;
    void SwapValueIndex(int a, int b) override;
    void WritePoints(TStream& stream) override;
    void ApplyMandatoryOrder() override;
    void SetParentChart(TCustomAxisPanel* value) override;
    void DetachedFromChart() override;
    // The legend of the grouped slices lists only those; the others leave them out.
    int PointCount() const override;
    int MapValueIndex(int index) const override;
    // Groups the small values into the "Other" slice.
    void PrepareForDraw() override;
    void CalcVisibleRange() override;
    void PrepareForGallery(bool enabled) override;
    void GallerySwitched3D(bool is3D) override;
    // "Normal", "Patterns", "Exploded", "Shadow", "Marks", "Semi Pie", "No Border",
    // "Dark Border".
    void FillSubGallery(const std::function<void(const std::string&)>& addItem) const override;
    void ApplySubGalleryStyle(int index) override;
    void Apply3DLook() override;
    // Then the grid cell of this pie among the chart's pies.
    void FireBeforeDrawValues() override;
    // The chart rectangle comes back.
    void FireAfterDrawValues() override;
    void PrepareLegendCanvas(int index, TColor& backColor, TBrushStyle& brushStyle) override;

    // ---- drawing (vex_series_pie_draw.cpp)
    void DrawAllValues() override;
    void DrawValue(int valueIndex) override;
    void DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) override;
    int ClickedPoint(int x, int y) override;
    void DrawLegendShape(int index, const TRect& rect) override;

protected:
    void ClearLists() override;

private:
    static void RegisterProperties(TClassBuilder<TPieSeries>& b);
    // The legend of the grouped slices is drawing.
    bool otherLegendDrawing() const;
    int groupedCount() const;
    void groupSmallSlices(bool hasSavedPosition, const TSeriesMarkPosition& saved);
    void drawSorted();
    void drawOtherLegend();
    // The slice colour as drawn: black on a monochrome chart.
    TColor sliceColor(int index) const;
    // The gradient in a slice's colours.
    const TVexGradient& sliceGradient(TColor color);
    void selectSlicePen(TColor color);
    bool hasFiniteAngles(int index) const;

    int angleSize_ = 360;
    bool autoMarkPosition_ = true;
    bool dark3D_ = true;
    int darkPen_ = 0;
    int explodeBiggest_ = 0;
    int gradientBright_ = 0;
    TMultiPie multiPie_ = mpAutomatic;
    bool usePatterns_ = false;
    std::unique_ptr<TPieOtherSlice> otherSlice_;
    std::unique_ptr<TPieMarks> pieMarks_;

    std::vector<int> explode_;
    std::vector<int> heights_;
    std::vector<TPieAngle> angles_;
    std::vector<int> sorted_;
    bool exploded_ = false;
    TRect savedChartRect_{};
    bool chartRectSaved_ = false;
    // What one slice is drawn with, so drawing leaves the published brush and gradient alone.
    std::unique_ptr<TChartBrush> sliceBrush_;
    std::unique_ptr<TVexGradient> sliceGradient_;
};

// Registers the pie classes by name, so stored charts can create them.
void InitializePieSeriesModule();
void FinalizePieSeriesModule();
