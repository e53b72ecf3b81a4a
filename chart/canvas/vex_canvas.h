#pragma once
// The chart canvas: every pixel of a chart goes through TVexCanvas. It selects chart pens,
// brushes and fonts onto a platform canvas (raster, printer or recording) and draws lines,
// shapes, donut slices, bevel frames and shadowed, outlined, filled or rotated text, and clips
// to shapes. TVexCanvas3D is the one concrete canvas; TCanvas3D holds the depth state the
// projection works with.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/raster_image.h"

class TBitmap;
class TChartBrush;
class TCustomVexGradient;
class TGraphic;
class TVexCanvas;
class TVexFont;
class TView3DOptions;

// Background modes as the chart reads them back.
inline constexpr int kBackTransparent = 1;
inline constexpr int kBackOpaque = 2;

// A transparent drawing in progress over Rect: the area is saved when the blend begins and, when
// it ends, blended back over what was drawn there since, the saved pixels weighing Percent.
class TFilterItems;

class TVexBlend {
public:
    // Saves the area of rect, normalised and held to the canvas (at least one pixel each way).
    TVexBlend(TVexCanvas& canvas, const TRect& rect, int percent);
    virtual ~TVexBlend();
    TVexBlend(const TVexBlend&) = delete;
    TVexBlend& operator=(const TVexBlend&) = delete;
    const TRect& Rect() const { return rect_; }
    int Percent() const { return percent_; }
    TVexCanvas& Canvas() const { return canvas_; }
    // False when nothing could be saved (no pixels to read, or drawing into a metafile): the
    // drawing then simply stays as drawn.
    bool ValidSize() const { return valid_; }
    // Combines what was drawn since the blend began with what was there before.
    virtual void DoBlend();
    // Runs the filters over what was there before, so that a see-through shape shows it
    // filtered (blurred, tinted ...). Nothing when nothing was saved.
    void ApplyFilters(TFilterItems& filters);

private:
    TVexCanvas& canvas_;
    TRect rect_;
    int percent_;
    TRasterImage saved_;
    bool valid_ = false;
};

class TVexCanvas {
public:
    TVexCanvas();
    virtual ~TVexCanvas();
    TVexCanvas(const TVexCanvas&) = delete;
    TVexCanvas& operator=(const TVexCanvas&) = delete;

    // ---- the interface, in slot order ---------------------------------------------------------
    virtual TColor BackgroundColor() const = 0;
    // kBackTransparent or kBackOpaque.
    virtual int BackgroundMode() const = 0;
    // The platform canvas drawn on (null before AttachCanvas).
    virtual TCanvas* DeviceHandle() const = 0;
    virtual bool IsMonochrome() const = 0;
    virtual TColor PixelColor(int x, int y) const = 0;
    // True only for a canvas that renders depth itself: callers then skip smooth shadows,
    // geometric pens and bitmap effects.
    virtual bool HandlesFullRotation() const = 0;
    virtual unsigned TextAlignment() const = 0;
    virtual bool IsBuffered() const = 0;
    virtual void SetBackgroundColor(TColor color) = 0;
    virtual void SetBackgroundMode(int mode) = 0;
    virtual void SetMonochrome(bool value) = 0;
    virtual void SetPixelColor(int x, int y, TColor color) = 0;
    virtual void SetTextAlignment(unsigned flags) = 0;
    virtual void SetBuffered(bool value) = 0;
    // A chart pen selects its visibility, dots, width, caps and joins; any other pen is copied.
    virtual void SelectPen(const TPen& pen, TColor color);
    // Percent keeps its low 7 bits. The blend is handed back to EndTransparency.
    virtual std::unique_ptr<TVexBlend> BeginTransparency(const TRect& rect, int percent);
    virtual void EndTransparency(std::unique_ptr<TVexBlend> blend);
    virtual void ArcByPoints(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    // Angles in degrees, counter-clockwise from three o'clock.
    virtual void ArcByAngles(int left, int top, int right, int bottom, double startAngle,
                             double endAngle);
    // Angles in radians; holePercent of the radii is left out in the middle (0: a pie slice).
    virtual void DonutSlice(int xCenter, int yCenter, int xRadius, int yRadius, double startAngle,
                            double endAngle, double holePercent) = 0;
    // Nothing for a null or empty graphic.
    virtual void Draw(int x, int y, const TGraphic* graphic) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void FillRect(const TRect& rect) = 0;
    // width rings of one pixel inside rect, top-left and bottom-right in their colours; rect
    // comes back shrunk by width.
    virtual void BevelFrame(TRect& rect, TColor topLeftColor, int width, TColor bottomRightColor);
    virtual void LineTo(int x, int y) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) = 0;
    virtual void StretchDraw(const TRect& rect, const TGraphic* graphic) = 0;
    // UTF-8 text with the current chart font's shadow, outline, gradient and picture.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // The platform extent plus the size of the current chart font's visible shadow.
    virtual int TextWidth(const std::string& text);
    virtual int TextHeight(const std::string& text);
    virtual int WideTextWidth(const std::u16string& text);
    virtual int WideTextHeight(const std::u16string& text);
    // Clip operations narrow the clip and save the one before; ResetClip goes back to it.
    virtual void ClipRectangle(const TRect& rect) = 0;
    virtual void ClipRoundRectangle(const TRect& rect, int cornerSize);
    // Exclusive: the ellipse is xor-ed into the clip and nothing is saved.
    virtual void ClipEllipse(const TRect& rect, bool exclusive = false);
    // Takes the count of points, not the last index.
    virtual void ClipPolygon(const TPoint* points, int count, bool exclude = false);
    virtual void HorizontalLine(int x0, int x1, int y);
    virtual void VerticalLine(int x, int y0, int y1);
    virtual void EraseRect(const TRect& rect) = 0;
    virtual void GradientFill(const TRect& rect, TColor startColor, TColor endColor, int direction,
                              int balance = 50, int radialX = 0, int radialY = 0) = 0;
    virtual void MarkDirty() = 0;
    virtual void Line(int x0, int y0, int x1, int y1);
    virtual void Polyline(const TPoint* points, int lastIndex) = 0;
    virtual void Polygon(const TPoint* points, int lastIndex) = 0;
    virtual void PolygonGradient(const TPoint* points, int lastIndex,
                                 const TCustomVexGradient& gradient);
    // Angle in degrees, counter-clockwise.
    virtual void RotatedTextOut(int x, int y, const std::string& text, double angle) = 0;
    virtual void ResetClip() = 0;
    // The arrow of the 3-D canvas at depth z; bodyPercent is the shaft's share of headWidth.
    virtual void Arrow(bool filled, TPoint from, TPoint to, int headWidth, int headLength, int z,
                       double bodyPercent) = 0;

    // ---- non-virtual operations ---------------------------------------------------------------
    // canvas becomes the drawing target; its pen, font and brush are the chart canvas's.
    void AttachCanvas(TCanvas& canvas);
    void ResetState();
    int FontHeight() { return TextHeight("W"); }
    void AssignVisiblePen(const TPen& pen) { SelectPen(pen, pen.Color()); }
    void AssignBrush(const TChartBrush& brush, TColor color);
    void AssignBrushColor(const TChartBrush& brush, TColor color, TColor backColor);
    void AssignFont(TVexFont& font);
    void DarkenBrush(TColor color, int amount);
    void RectangleR(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void EllipseR(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRectR(const TRect& r, int x3, int y3) {
        RoundRect(r.Left, r.Top, r.Right, r.Bottom, x3, y3);
    }
    void MoveToPoint(TPoint p) { MoveTo(p.X, p.Y); }
    void LineToPoint(TPoint p) { LineTo(p.X, p.Y); }
    void LinePoints(TPoint p0, TPoint p1) { Line(p0.X, p0.Y, p1.X, p1.Y); }
    void TextOutMarkup(int x, int y, bool isMarkup, const std::string& text);
    void ArrowDefault(bool filled, TPoint from, TPoint to, int headWidth, int headLength, int z) {
        Arrow(filled, from, to, headWidth, headLength, z, 50);
    }
    void Polyline(const std::vector<TPoint>& points) {
        if (!points.empty()) Polyline(points.data(), static_cast<int>(points.size()) - 1);
    }
    void Polygon(const std::vector<TPoint>& points) {
        if (!points.empty()) Polygon(points.data(), static_cast<int>(points.size()) - 1);
    }

    // The platform canvas's own pen, brush and font. The canvas must be attached.
    TPen& Pen() const { return Dc().Pen(); }
    TBrush& Brush() const { return Dc().Brush(); }
    TFont& Font() const { return Dc().Font(); }
    TCanvas* ReferenceCanvas() const {
        FlushLines();
        return canvas_;
    }
    // LineTo calls with one thin solid pen are drawn as one polyline (the same pixels, far
    // fewer platform calls). Every other call of the chart canvas, and reaching the platform
    // canvas through it, draws the pending run first; whoever reads or draws on the platform
    // canvas behind the chart canvas's back calls this first.
    void FlushLines() const;

    // Set by the chart panel while it records a metafile.
    bool Metafiling() const { return metafiling_; }
    void SetMetafiling(bool value) { metafiling_ = value; }
    // Metafiling, or a recording canvas as the target: no pixels to read back.
    bool DrawsIntoMetafile() const;
    // The percent of the transparent drawing in progress (0..127).
    int Transparency() const { return transparency_; }
    const TRect& Bounds() const { return bounds_; }
    void SetBounds(const TRect& r) { bounds_ = r; }
    // The chart font selected last (null after ResetState).
    TVexFont* CurrentFont() const { return font_; }
    // A font being destroyed leaves the canvas.
    void ForgetFont(const TVexFont* font);
    double FontZoom() const { return fontZoom_; }
    void SetFontZoom(double percent) { fontZoom_ = percent; }
    // How many clip operations ResetClip can still go back over.
    int SavedClipCount() const { return savedClips_; }

protected:
    // The platform canvas with the pending line run drawn.
    TCanvas& Dc() const {
        if (!run_.empty()) FlushLines();
        return *canvas_;
    }
    // Saves the clip in force, then combines region into it by mode (RGN_*).
    void ClipRegion(const TRegion& region, int mode);
    // The text cell at (x, y) under the canvas's text alignment.
    TRect TextRectAt(int x, int y, const std::string& text) const;
    bool HasVisibleShadow() const;
    // The platform font's line height. Every text is one line of it, so the last font's
    // height serves until the font changes: marks ask for it several times a point.
    int LineHeight() const;

    TCanvas* canvas_ = nullptr;
    bool metafiling_ = false;
    int transparency_ = 0;
    TRect bounds_;
    TVexFont* font_ = nullptr;
    double fontZoom_ = 100;
    // Clips saved on the platform canvas's clip stack by this canvas: each clip operation
    // that narrows the clip saves the one before, so nested clips come back in turn.
    int savedClips_ = 0;
    // The pending run of LineTo points (the first is where it starts) and its pen.
    mutable std::vector<TPoint> run_;
    mutable TPenData runPen_;
    mutable TFontData lineHeightFont_;
    mutable int lineHeight_ = -1;
};

// A point in chart space: X right, Y down (pixels), Z into the screen (depth pixels).
struct TPoint3D {
    int X = 0, Y = 0, Z = 0;
};
struct TPointFloat {
    double X = 0, Y = 0;
};

// Sides of cylinders and cones; the bar series sets 4 while it draws slanted cubes.
extern int CylinderSides;

// The canvas that takes depth coordinates: every (X, Y, Z) is projected to the screen.
class TCanvas3D : public TVexCanvas {
public:
    // ---- the depth interface, in slot order -----------------------------------------------------
    // Named groups ("title", "axis", series names ...) for canvases that keep structure.
    virtual void BeginGroup(const std::string&) {}
    virtual void EndGroup() {}
    virtual TColor PixelColorAtDepth(int x, int y, int z) = 0;
    // False: callers zoom fonts and project text positions themselves.
    virtual bool DrawsTextIn3D() const = 0;
    virtual void SetPixelAtDepth(int x, int y, int z, TColor color) = 0;
    // A screen point back to chart coordinates at depth z.
    virtual void UnprojectPoint(int& x, int& y, int z) const = 0;
    virtual TPoint ProjectPoint(int x, int y, int z) const = 0;
    // Per paint: options may be null; drawRect comes back as the rectangle to draw in.
    virtual void SetupView(TCanvas& canvas, TView3DOptions* options, TRect& drawRect,
                           const TRect& bounds, bool is3D) = 0;
    virtual void CopySettingsFrom(const TCanvas3D& canvas) = 0;
    virtual void CalculateProjection(int maxDepth, const TRect& rect) = 0;
    // Copies the off-screen picture to dest at origin, then draws on next (when given).
    virtual void FinishView(TCanvas& dest, TCanvas* next, TPoint origin) = 0;
    // True when the window was repainted from a clean off-screen picture.
    virtual bool RepaintFromBuffer() = 0;
    virtual void ClipBox(const TRect& rect, int z0, int z1) = 0;
    virtual void Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                      bool darkCover, int conePercent) = 0;
    virtual void Cuboid(int left, int right, int top, int bottom, int z0, int z1,
                        bool darkSides) = 0;
    virtual void Cylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                          bool darkCover) = 0;
    virtual void SuspendDepth() = 0;
    virtual void EllipseAtDepth(int x1, int y1, int x2, int y2, int z) = 0;
    virtual void ResumeDepth() = 0;
    virtual void HorizontalLineAtDepth(int x0, int x1, int y, int z) = 0;
    virtual void VerticalLineAtDepth(int x, int y0, int y1, int z) = 0;
    virtual void DepthLine(int x, int y, int z0, int z1) = 0;
    // Nested: depth stays suspended until the outermost EnableRotation.
    virtual void DisableRotation() = 0;
    virtual void EnableRotation() = 0;
    virtual void LineAtDepth(int x0, int y0, int x1, int y1, int z) = 0;
    virtual void MoveToAtDepth(int x, int y, int z) = 0;
    virtual void LineToAtDepth(int x, int y, int z) = 0;
    // Angles in radians; the face lies at z1, the far side at z0. gradient may be null.
    virtual void PieSlice3D(int xCenter, int yCenter, int xRadius, int yRadius, int z0, int z1,
                            double startAngle, double endAngle, bool darkSides, bool drawSides,
                            double donutPercent, const TCustomVexGradient* gradient) = 0;
    // The face p0 at z0, p1 at z0, p1 at z1, p0 at z1.
    virtual void PlaneBetween(TPoint p0, TPoint p1, int z0, int z1) = 0;
    virtual void QuadAtDepth(TPoint p0, TPoint p1, TPoint p2, TPoint p3, int z) = 0;
    // Four points: 0 and 1 at z0, 2 and 3 at z1.
    virtual void PlaneTwoDepths(const TPointFloat* points, int z0, int z1) = 0;
    virtual void Polygon3D(const TPoint3D* points, int lastIndex) = 0;
    virtual void PolygonAtDepth(const TPoint* points, int lastIndex, int z);
    virtual void PolylineAtDepth(const TPoint* points, int lastIndex, int z);
    virtual void Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                         bool darkSides) = 0;
    virtual void TruncatedPyramid(const TRect& rect, int z0, int z1, int truncX, int truncZ) = 0;
    virtual void RectangleAtDepth(const TRect& rect, int z) = 0;
    virtual void RectangleAtY(int left, int y, int right, int z0, int z1) = 0;
    virtual void RectangleAtX(int x, int top, int bottom, int z0, int z1) = 0;
    virtual void RotatedTextAtDepth(int x, int y, int z, const std::string& text, double angle) = 0;
    virtual void DiscAtDepth(int x, int y, int z, double radius) = 0;
    virtual void TextOutAtDepth(int x, int y, int z, const std::string& text) = 0;
    // Three points; the brush takes color unless it is clear.
    virtual void Triangle3D(const TPoint3D* points, TColor color) = 0;
    virtual void TriangleAtDepth(TPoint p0, TPoint p1, TPoint p2, int z) = 0;

    // ---- non-virtual
    // ------------------------------------------------------------------------------ The corners
    // (Left, Top) and (Right, Bottom) projected.
    TRect ProjectRect(const TRect& rect, int z) const;
    // The bounding rectangle of the four projected corners.
    TRect ProjectRectBounds(const TRect& rect, int z) const;
    void LineAtDepthP(TPoint p0, TPoint p1, int z) { LineAtDepth(p0.X, p0.Y, p1.X, p1.Y, z); }
    void EllipseAtDepthR(const TRect& r, int z) {
        EllipseAtDepth(r.Left, r.Top, r.Right, r.Bottom, z);
    }
    void CuboidR(const TRect& r, int z0, int z1, bool darkSides) {
        Cuboid(r.Left, r.Right, r.Top, r.Bottom, z0, z1, darkSides);
    }
    void QuadAtDepthR(const TPoint* points, int z) {
        QuadAtDepth(points[0], points[1], points[2], points[3], z);
    }
    void RectangleAtDepthI(int left, int top, int right, int bottom, int z) {
        RectangleAtDepth(TRect{left, top, right, bottom}, z);
    }

    TView3DOptions* View3DOptions() const { return view3DOptions_; }
    void SetView3DOptions(TView3DOptions* options) { view3DOptions_ = options; }
    bool IsOrthogonal() const { return orthogonal_; }
    int RotationDisabled() const { return rotationDisabled_; }
    int XCenter() const { return xc_; }
    int YCenter() const { return yc_; }
    int ZCenter() const { return zc_; }
    // An offset of the rotation centre; zero unless a caller sets it.
    void SetRotationCenter(double x, double y, double z) {
        rotationCenter_[0] = x, rotationCenter_[1] = y, rotationCenter_[2] = z;
    }

protected:
    TView3DOptions* view3DOptions_ = nullptr;
    int rotationDisabled_ = 0;
    bool orthogonal_ = false;
    int xc_ = 0, yc_ = 0, zc_ = 0;
    double rotationCenter_[3] = {0, 0, 0};
};

// A named group open for the scope, closed also when drawing fails.
class TCanvasGroup {
public:
    TCanvasGroup(TCanvas3D& canvas, const std::string& name) : canvas_(canvas) {
        canvas_.BeginGroup(name);
    }
    ~TCanvasGroup() { canvas_.EndGroup(); }
    TCanvasGroup(const TCanvasGroup&) = delete;
    TCanvasGroup& operator=(const TCanvasGroup&) = delete;

private:
    TCanvas3D& canvas_;
};

// Depth rotation suspended for the scope (flat parts of a chart), also when drawing fails.
class TRotationDisabled {
public:
    explicit TRotationDisabled(TCanvas3D& canvas) : canvas_(canvas) { canvas_.DisableRotation(); }
    ~TRotationDisabled() { canvas_.EnableRotation(); }
    TRotationDisabled(const TRotationDisabled&) = delete;
    TRotationDisabled& operator=(const TRotationDisabled&) = delete;

private:
    TCanvas3D& canvas_;
};

// A transparent drawing over bounds for the scope when percent is above 0, blended also when
// drawing fails.
class TTransparencyScope {
public:
    TTransparencyScope(TVexCanvas& canvas, const TRect& bounds, int percent) : canvas_(canvas) {
        if (percent > 0) blend_ = canvas.BeginTransparency(bounds, percent);
    }
    ~TTransparencyScope() {
        if (blend_) canvas_.EndTransparency(std::move(blend_));
    }
    TTransparencyScope(const TTransparencyScope&) = delete;
    TTransparencyScope& operator=(const TTransparencyScope&) = delete;

private:
    TVexCanvas& canvas_;
    std::unique_ptr<TVexBlend> blend_;
};

class TVexCanvas3D : public TCanvas3D {
public:
    TVexCanvas3D();
    ~TVexCanvas3D() override;

    TColor BackgroundColor() const override;
    int BackgroundMode() const override;
    TCanvas* DeviceHandle() const override { return ReferenceCanvas(); }
    bool IsMonochrome() const override { return monochrome_; }
    TColor PixelColor(int x, int y) const override;
    bool HandlesFullRotation() const override { return false; }
    unsigned TextAlignment() const override;
    bool IsBuffered() const override { return buffered_; }
    void SetBackgroundColor(TColor color) override;
    void SetBackgroundMode(int mode) override;
    void SetMonochrome(bool value) override;
    void SetPixelColor(int x, int y, TColor color) override;
    void SetTextAlignment(unsigned flags) override;
    void SetBuffered(bool value) override;
    void ArcByPoints(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void DonutSlice(int xCenter, int yCenter, int xRadius, int yRadius, double startAngle,
                    double endAngle, double holePercent) override;
    void Draw(int x, int y, const TGraphic* graphic) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const TRect& rect) override;
    void LineTo(int x, int y) override;
    void MoveTo(int x, int y) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) override;
    void StretchDraw(const TRect& rect, const TGraphic* graphic) override;
    void TextOut(int x, int y, const std::string& text) override;
    void ClipRectangle(const TRect& rect) override;
    void EraseRect(const TRect& rect) override { FillRect(rect); }
    void GradientFill(const TRect& rect, TColor startColor, TColor endColor, int direction,
                      int balance = 50, int radialX = 0, int radialY = 0) override;
    void MarkDirty() override { dirty_ = true; }
    void Polyline(const TPoint* points, int lastIndex) override;
    void Polygon(const TPoint* points, int lastIndex) override;
    void RotatedTextOut(int x, int y, const std::string& text, double angle) override;
    void ResetClip() override;
    void Arrow(bool filled, TPoint from, TPoint to, int headWidth, int headLength, int z,
               double bodyPercent) override;
    using TVexCanvas::Polygon;
    using TVexCanvas::Polyline;

    // ---- depth (projection) ---------------------------------------------------------------------
    TColor PixelColorAtDepth(int x, int y, int z) override;
    bool DrawsTextIn3D() const override { return false; }
    void SetPixelAtDepth(int x, int y, int z, TColor color) override;
    void UnprojectPoint(int& x, int& y, int z) const override;
    TPoint ProjectPoint(int x, int y, int z) const override;
    // The same projection from floating X and Y (always the tilt form).
    TPoint ProjectPointF(double x, double y, int z) const;
    void SetupView(TCanvas& canvas, TView3DOptions* options, TRect& drawRect, const TRect& bounds,
                   bool is3D) override;
    void CopySettingsFrom(const TCanvas3D& canvas) override;
    void CalculateProjection(int maxDepth, const TRect& rect) override;
    void FinishView(TCanvas& dest, TCanvas* next, TPoint origin) override;
    bool RepaintFromBuffer() override;
    void SuspendDepth() override;
    void ResumeDepth() override;
    void HorizontalLineAtDepth(int x0, int x1, int y, int z) override;
    void VerticalLineAtDepth(int x, int y0, int y1, int z) override;
    void DepthLine(int x, int y, int z0, int z1) override;
    void DisableRotation() override;
    void EnableRotation() override;
    void LineAtDepth(int x0, int y0, int x1, int y1, int z) override;
    void MoveToAtDepth(int x, int y, int z) override;
    void LineToAtDepth(int x, int y, int z) override;
    void RotatedTextAtDepth(int x, int y, int z, const std::string& text, double angle) override;
    void TextOutAtDepth(int x, int y, int z, const std::string& text) override;
    // The canvas takes bitmap as its off-screen picture (null: none).
    virtual void SetBufferBitmap(std::unique_ptr<TBitmap> bitmap);
    virtual void FreeBuffer();
    // The whole off-screen picture onto canvas at (x, y), pixel for pixel.
    virtual void CopyBufferTo(int x, int y, TCanvas& canvas);
    void SetKeepBitmap(bool value) { keepBitmap_ = value; }
    bool Is3D() const { return is3D_; }

    // ---- solids ---------------------------------------------------------------------------------
    void ClipBox(const TRect& rect, int z0, int z1) override;
    void Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
              bool darkCover, int conePercent) override;
    void Cuboid(int left, int right, int top, int bottom, int z0, int z1, bool darkSides) override;
    void Cylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                  bool darkCover) override;
    void EllipseAtDepth(int x1, int y1, int x2, int y2, int z) override;
    void PieSlice3D(int xCenter, int yCenter, int xRadius, int yRadius, int z0, int z1,
                    double startAngle, double endAngle, bool darkSides, bool drawSides,
                    double donutPercent, const TCustomVexGradient* gradient) override;
    void PlaneBetween(TPoint p0, TPoint p1, int z0, int z1) override;
    void QuadAtDepth(TPoint p0, TPoint p1, TPoint p2, TPoint p3, int z) override;
    void PlaneTwoDepths(const TPointFloat* points, int z0, int z1) override;
    void Polygon3D(const TPoint3D* points, int lastIndex) override;
    void Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                 bool darkSides) override;
    void TruncatedPyramid(const TRect& rect, int z0, int z1, int truncX, int truncZ) override;
    void RectangleAtDepth(const TRect& rect, int z) override;
    void RectangleAtY(int left, int y, int right, int z0, int z1) override;
    void RectangleAtX(int x, int top, int bottom, int z0, int z1) override;
    void DiscAtDepth(int x, int y, int z, double radius) override;
    void Triangle3D(const TPoint3D* points, TColor color) override;
    void TriangleAtDepth(TPoint p0, TPoint p1, TPoint p2, int z) override;
    // The four scratch points as a polygon.
    virtual void DrawScratchQuad();
    // A picture laid pixel by pixel on a plane: 0 at X = depth, 1 at Y = depth, 2 at Z = depth.
    void PictureAtDepth(const TRect& rect, const TGraphic* graphic, int plane, int depth);

    bool IsDirty() const { return dirty_; }
    // The off-screen bitmap (null until a buffered view needs one).
    TBitmap* BufferBitmap() const { return bitmap_.get(); }
    // The off-screen bitmap while the chart is drawn on it; null while drawing goes to another
    // canvas (unbuffered, with the bitmap kept for the screen). Effects that work on the
    // bitmap's pixels take this one.
    TBitmap* TargetBitmap() const;
    double ZoomFactor() const { return zoom_; }
    bool ZoomText() const { return zoomText_; }
    // Depth scale per pixel of the rotated view (0 without perspective).
    double PerspectiveFactor() const { return perspective_; }

private:
    void drawOutlinedText(int x, int y, const std::string& text);
    void calcRotationConstants();
    // Offsets from the projection centre to the screen.
    TPoint projectRotated(double dx, double dy, double dz, bool tilt) const;
    // Leaves the off-screen picture when it is the drawing target.
    void detachBuffer();

    // Projection state, set up per view.
    long double sE_ = 0, cE_ = 1, sR_ = 0, cR_ = 1, sT_ = 0, cT_ = 1;
    // The same as doubles for the per-point arithmetic, which extended precision slows down.
    double sEd_ = 0, cEd_ = 1, sRd_ = 0, cRd_ = 1, sTd_ = 0, cTd_ = 1;
    double c2s3_ = 0, c2c3_ = 1, tempXX_ = 1, tempYX_ = 0, tempXZ_ = 0, tempYZ_ = 0;
    bool hasPerspective_ = false;
    bool hasTilt_ = false;
    double orthoX_ = 1, orthoY_ = 1;
    double perspective_ = 0;
    double zoom_ = 1;
    bool zoomText_ = true;
    bool buffered_ = true;
    bool is3D_ = false;
    bool was3D_ = false;
    bool keepBitmap_ = false;
    std::unique_ptr<TBitmap> bitmap_;
    bool dirty_ = true;
    bool monochrome_ = false;
    int xo_ = 0, yo_ = 0;
    TPoint scratch_[4]{};
};
