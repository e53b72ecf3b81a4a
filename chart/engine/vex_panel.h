#pragma once
// The chart panel base: TCustomVexPanel owns the 3-D canvas, margins, border, bevels, shadow
// and view options, computes the first chart rectangle (PlotRect) and renders the chart to its
// window, to a bitmap or to a metafile; TCustomVexPanelExtended adds the background gradient
// and picture, the zoom settings and panning. Charts with axes derive from the second and draw
// through PaintChartBody. Also here: the panel's event listeners, the zoom and back-image
// settings, and the change-and-repaint setters every charting class uses.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_picture.h"
#include "chart/canvas/vex_shadow.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/ui_types.h"

class TCustomVexPanel;
class TTypeInfo;
template <class C> class TClassBuilder;

enum TVexUnits : std::uint8_t { muPercent, muPixels };
enum TPanningMode : std::uint8_t { pmNone, pmHorizontal, pmVertical, pmBoth };
enum TVexZoomDirection : std::uint8_t { tzdHorizontal, tzdVertical, tzdBoth };
enum TVexBackImageMode : std::uint8_t { pbmStretch, pbmTile, pbmCenter, pbmCustom };
const TTypeInfo& TypeInfoVexUnits();
const TTypeInfo& TypeInfoPanningMode();
const TTypeInfo& TypeInfoVexZoomDirection();
const TTypeInfo& TypeInfoVexBackImageMode();
const TTypeInfo& TypeInfoMouseButton();

// ---- events and listeners
// ------------------------------------------------------------------------

// What a panel tells its listeners; Sender is set by the broadcast.
class TVexEvent {
public:
    virtual ~TVexEvent() = default;
    TCustomVexPanel* Sender = nullptr;
};

enum TVexMouseEventKind : std::uint8_t { meDown, meUp, meMove };

class TVexMouseEvent : public TVexEvent {
public:
    TVexMouseEventKind Kind = meDown;
    TMouseButton Button = mbLeft;
    TShiftState Shift = 0;
    int X = 0;
    int Y = 0;
};

// View3D changed.
class TVexView3DEvent : public TVexEvent {};

class IVexEventListener {
public:
    virtual ~IVexEventListener() = default;
    virtual void VexEvent(TVexEvent& event) = 0;
};

// Listeners in the order they were added; the list does not own them.
class TVexEventListeners {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    IVexEventListener* Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    int IndexOf(const IVexEventListener* listener) const;
    // Appends listener unless it is there already; its index either way.
    int Add(IVexEventListener* listener);
    // Its former index, or -1 when it was not there.
    int Remove(const IVexEventListener* listener);
    void Clear() { items_.clear(); }

private:
    std::vector<IVexEventListener*> items_;
};

// ---- zoom, panning and back image ---------------------------------------------------------------

class TZoomPanning : public TPersistent {
    LUMETRA_CLASS(TZoomPanning, TPersistent)
public:
    TZoomPanning() = default;

    // All four coordinates become the point; Active becomes true.
    void Activate(int x, int y);
    // Swaps coordinates so that X0 <= X1 and Y0 <= Y1.
    void Normalize();

    bool Active = false;
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

// The zoom rectangle's pen: white, and white is not stored.
class TVexZoomPen : public TChartPen {
    LUMETRA_CLASS(TVexZoomPen, TChartPen)
public:
    explicit TVexZoomPen(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

private:
    static void RegisterProperties(TClassBuilder<TVexZoomPen>& b);
};

// The zoom rectangle's brush: white, clear.
class TVexZoomBrush : public TChartBrush {
    LUMETRA_CLASS(TVexZoomBrush, TChartBrush)
public:
    explicit TVexZoomBrush(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);
};

class TVexZoom : public TZoomPanning {
    LUMETRA_CLASS(TVexZoom, TZoomPanning)
public:
    explicit TVexZoom(TPersistent* owner = nullptr);
    ~TVexZoom() override;

    // Allow, Animated, AnimatedSteps, Brush, Direction, KeyShift, MouseButton and Pen.
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override { return owner_; }

    bool Allow() const { return allow_; }
    void SetAllow(bool value) { allow_ = value; }
    bool Animated() const { return animated_; }
    void SetAnimated(bool value) { animated_ = value; }
    int AnimatedSteps() const { return animatedSteps_; }
    void SetAnimatedSteps(int value) { animatedSteps_ = value; }
    TVexZoomDirection Direction() const { return direction_; }
    void SetDirection(TVexZoomDirection value) { direction_ = value; }
    TShiftState KeyShift() const { return keyShift_; }
    void SetKeyShift(TShiftState value) { keyShift_ = value; }
    int MinimumPixels() const { return minimumPixels_; }
    void SetMinimumPixels(int value) { minimumPixels_ = value; }
    TMouseButton MouseButton() const { return mouseButton_; }
    void SetMouseButton(TMouseButton value) { mouseButton_ = value; }
    bool UpLeftZooms() const { return upLeftZooms_; }
    void SetUpLeftZooms(bool value) { upLeftZooms_ = value; }

    // Created on first read; null frees, anything else is copied.
    TVexZoomPen* Pen();
    void SetPen(const TChartPen* value);
    bool HasPen() const { return pen_ != nullptr; }
    TVexZoomBrush* Brush();
    void SetBrush(const TChartBrush* value);
    bool HasBrush() const { return brush_ != nullptr; }

private:
    static void RegisterProperties(TClassBuilder<TVexZoom>& b);

    TPersistent* owner_;
    bool allow_ = true;
    bool animated_ = false;
    int animatedSteps_ = 8;
    TVexZoomDirection direction_ = tzdBoth;
    TShiftState keyShift_ = 0;
    int minimumPixels_ = 16;
    TMouseButton mouseButton_ = mbLeft;
    bool upLeftZooms_ = false;
    std::unique_ptr<TVexZoomPen> pen_;
    std::unique_ptr<TVexZoomBrush> brush_;
};

// A picture drawn behind a chart or in a framed shape: stretched, tiled, centred or placed.
class TBackImage : public TVexPicture {
    LUMETRA_CLASS(TBackImage, TVexPicture)
public:
    explicit TBackImage(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

    // Inside, Left, Top and Mode, then the picture.
    using TVexPicture::Assign;
    void Assign(const TPersistent* source) override;

    // Drawn inside the chart rectangle rather than over the whole panel.
    bool Inside() const { return inside_; }
    void SetInside(bool value);
    // Offsets of the custom mode.
    int Left() const { return left_; }
    void SetLeft(int value);
    int Top() const { return top_; }
    void SetTop(int value);
    TVexBackImageMode Mode() const { return mode_; }
    void SetMode(TVexBackImageMode value);

private:
    static void RegisterProperties(TClassBuilder<TBackImage>& b);
    void changed();

    TNotifyEvent onChange_;
    bool inside_ = false;
    int left_ = 0;
    int top_ = 0;
    TVexBackImageMode mode_ = pbmStretch;
};

// ---- the panel ----------------------------------------------------------------------------------

// A custom control with the platform panel's frame settings (bevels and border width) that
// never takes its caption from its name. It stays windowless until placed on a parent.
class TCustomPanelNoCaption : public TCustomControl {
    LUMETRA_CLASS(TCustomPanelNoCaption, TCustomControl)
public:
    explicit TCustomPanelNoCaption(TComponent* owner = nullptr);

    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);

protected:
    // A frame setting changed: repaint.
    virtual void FrameChanged() { Invalidate(); }

private:
    static void RegisterProperties(TClassBuilder<TCustomPanelNoCaption>& b);

    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
};

using TVexPrintEvent = std::function<void(TCustomVexPanel* sender, TCanvas* canvas, TRect& r)>;

class TCustomVexPanel : public TCustomPanelNoCaption {
    LUMETRA_CLASS(TCustomVexPanel, TCustomPanelNoCaption)
public:
    explicit TCustomVexPanel(TComponent* owner = nullptr);
    ~TCustomVexPanel() override;

    // From another chart panel: Border, BorderRound, the buffered display, the print settings,
    // the margins and their units, Monochrome, Shadow, View3D, View3DOptions and Color.
    void Assign(const TPersistent* source) override;
    void DefineProperties(TFiler& filer) override;
    void Loaded() override;

    // ---- published settings ---------------------------------------------------------------------
    TChartHiddenPen* Border() const { return border_.get(); }
    void SetBorder(const TChartPen* value);
    // Corner size of the rounded outline and frame (0: square).
    int BorderRound() const { return borderRound_; }
    void SetBorderRound(int value);
    // Index 0 left, 1 top, 2 right, 3 bottom.
    int Margin(int index) const { return margins_.at(static_cast<std::size_t>(index)); }
    void SetMargin(int index, int value);
    int MarginLeft() const { return Margin(0); }
    void SetMarginLeft(int value) { SetMargin(0, value); }
    int MarginTop() const { return Margin(1); }
    void SetMarginTop(int value) { SetMargin(1, value); }
    int MarginRight() const { return Margin(2); }
    void SetMarginRight(int value) { SetMargin(2, value); }
    int MarginBottom() const { return Margin(3); }
    void SetMarginBottom(int value) { SetMargin(3, value); }
    TVexUnits MarginUnits() const { return marginUnits_; }
    void SetMarginUnits(TVexUnits value);
    bool Monochrome() const;
    void SetMonochrome(bool value);
    TVexShadow* Shadow() const { return shadow_.get(); }
    void SetShadow(const TVexShadow* value);
    bool View3D() const { return view3D_; }
    void SetView3D(bool value);
    TView3DOptions* View3DOptions() const { return view3DOptions_.get(); }
    void SetView3DOptions(const TView3DOptions* value);
    bool PrintProportional() const { return printProportional_; }
    void SetPrintProportional(bool value) { printProportional_ = value; }
    // Left, Top, Right, Bottom in percent of the page (15 each).
    const TRect& PrintMargins() const { return printMargins_; }
    void SetPrintMargins(const TRect& value) { printMargins_ = value; }
    int PrintResolution() const { return printResolution_; }
    void SetPrintResolution(int value) { printResolution_ = value; }
    // Kept and streamed for stored charts; nothing here raises it.
    TVexPrintEvent OnBeforePrint;

    // ---- state ----------------------------------------------------------------------------------
    // The chart canvas (hides the control's platform canvas, which PaintClient draws on).
    TCanvas3D* Canvas() const { return canvas_.get(); }
    // The rectangle the canvas set-up returned for the last paint.
    const TRect& ChartBounds() const { return chartBounds_; }
    // The chart rectangle inside margins, frame and shadow.
    const TRect& PlotRect() const { return plotRect_; }
    // Sets the rectangle; with CustomChartRect on, margins no longer recompute it.
    void SetPlotRect(const TRect& value) { plotRect_ = value; }
    bool CustomChartRect() const { return customChartRect_; }
    void SetCustomChartRect(bool value) { customChartRect_ = value; }
    int ChartWidth() const { return chartWidth_; }
    int ChartHeight() const { return chartHeight_; }
    int ChartXCenter() const { return chartXCenter_; }
    int ChartYCenter() const { return chartYCenter_; }
    bool AutoRepaint() const { return autoRepaint_; }
    void SetAutoRepaint(bool value) { autoRepaint_ = value; }
    bool Printing() const { return printing_; }
    void SetPrinting(bool value) { printing_ = value; }
    bool CancelMouse() const { return cancelMouse_; }
    void SetCancelMouse(bool value) { cancelMouse_ = value; }
    bool ApplyDepthOrder() const { return applyDepthOrder_; }
    void SetApplyDepthOrder(bool value) { applyDepthOrder_ = value; }
    TCursor SavedCursor() const { return savedCursor_; }
    void SetSavedCursor(TCursor value) { savedCursor_ = value; }
    TZoomPanning* Panning() const { return panning_.get(); }
    TVexEventListeners& Listeners() const { return *listeners_; }

    // ---- change and repaint ---------------------------------------------------------------------
    // Store value and Invalidate, only when it differs.
    void UpdateIntegerProperty(int& variable, int value);
    void UpdateBooleanProperty(bool& variable, bool value);
    void UpdateColorProperty(TColor& variable, TColor value);
    void UpdateDoubleProperty(double& variable, double value);
    void UpdateStringProperty(std::string& variable, const std::string& value);
    // With auto-repaint on: the off-screen picture is marked dirty, then the window repaints.
    void Invalidate();

    // ---- rendering ------------------------------------------------------------------------------
    virtual TColor PanelColor() const;
    // The chart's own drawing into the bounds; nothing here.
    virtual void PaintChartBody(const TRect& rect);
    // The change handler of border, shadow, gradient and back image: repaints.
    virtual void SubObjectChanged(TObject* sender);
    // Sets up the view on canvas for rect, lays out PlotRect, draws the body and copies the
    // off-screen picture to canvas.
    virtual void PaintTo(TCanvas& canvas, const TRect& rect);
    // The client rectangle in a window, else (0, 0, Width, Height).
    virtual TRect PanelRectangle() const;
    void PaintClient();
    // Into another canvas, without the off-screen picture (the buffered setting is restored
    // even when drawing fails).
    void DrawOnCanvas(TCanvas& canvas, const TRect& rect);
    // A new metafile of at least 1 x 1 pixels holding the chart drawn into rect.
    std::unique_ptr<TMetafile> RenderChartToMetafile(bool enhanced, const TRect& rect);
    // A new bitmap the size of rect, filled with backColor unless it is white.
    std::unique_ptr<TBitmap> RenderChartToBitmap(TColor backColor, const TRect& rect,
                                                 TPixelFormat pixelFormat);
    std::unique_ptr<TBitmap> ChartAsBitmap();
    void SetBufferedDisplay(bool value);
    bool IsBufferedDisplay() const;
    TPoint CursorPosition() const;
    // Whether drawing may be clipped on the current target.
    bool CanClip() const;
    // A hatched brush whose colour equals the background turns black (white on black).
    void SelectBrushWithBack(const TChartBrush& brush, TColor color, TColor backColor);
    // Physical width over height of canvas's surface; 0 when the height is 0.
    static double DeviceAspectRatio(const TCanvas& canvas);
    // Frame width, margins and shadow taken from the chart bounds.
    void CalcMarginRect();
    void RecalcChartSize();
    // The window region follows BorderRound (only in a window).
    void ApplyBorderRound();

    // ---- listeners ------------------------------------------------------------------------------
    int AddListener(IVexEventListener* listener);
    int RemoveListener(const IVexEventListener* listener);
    void BroadcastEvent(TVexEvent& event);
    void BroadcastMouse(TVexMouseEventKind kind, TMouseButton button, TShiftState shift, int x,
                        int y);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void DblClick() override;
    void MouseLeave() override;

protected:
    void Paint() override;
    void Resize() override;
    void ColorChanged() override;
    void FrameChanged() override { Invalidate(); }
    TColor DefaultColor() const override { return clBtnFace; }
    // A window paint that gets by without drawing the chart; true when it painted target.
    virtual bool PaintWithoutDrawing(TCanvas& target);
    TVexCanvas3D& VexCanvas() const { return *canvas_; }
    // Invalidate ran (with or without auto-repaint) since the last drawing finished.
    bool ChangedSinceDrawn() const { return changedSinceDrawn_; }

private:
    static void RegisterProperties(TClassBuilder<TCustomVexPanel>& b);
    bool isPrintMarginsStored() const;
    TCanvas* platformCanvas() const { return TCustomControl::Canvas(); }

    // What the chart canvas draws on between paints (measuring only).
    std::unique_ptr<TCanvas> idleCanvas_;
    std::unique_ptr<TVexCanvas3D> canvas_;
    std::unique_ptr<TChartHiddenPen> border_;
    std::unique_ptr<TVexShadow> shadow_;
    std::unique_ptr<TView3DOptions> view3DOptions_;
    std::unique_ptr<TZoomPanning> panning_;
    std::unique_ptr<TVexEventListeners> listeners_;
    int borderRound_ = 0;
    std::array<int, 4> margins_{3, 4, 3, 4};
    TVexUnits marginUnits_ = muPercent;
    bool view3D_ = true;
    bool printProportional_ = true;
    TRect printMargins_{15, 15, 15, 15};
    int printResolution_ = 0;
    TRect chartBounds_;
    TRect plotRect_;
    int chartWidth_ = 0, chartHeight_ = 0, chartXCenter_ = 0, chartYCenter_ = 0;
    bool customChartRect_ = false;
    bool autoRepaint_ = true;
    bool printing_ = false;
    bool cancelMouse_ = false;
    bool applyDepthOrder_ = true;
    bool applyingBorderRound_ = false;
    bool changedSinceDrawn_ = true;
    TCursor savedCursor_ = 0;
};

// Repainting on change stays off for the scope, also when construction or drawing fails.
class TNoRepaint {
public:
    explicit TNoRepaint(TCustomVexPanel& panel) : panel_(panel), saved_(panel.AutoRepaint()) {
        panel_.SetAutoRepaint(false);
    }
    ~TNoRepaint() { panel_.SetAutoRepaint(saved_); }
    TNoRepaint(const TNoRepaint&) = delete;
    TNoRepaint& operator=(const TNoRepaint&) = delete;

private:
    TCustomVexPanel& panel_;
    bool saved_;
};

class TCustomVexPanelExtended : public TCustomVexPanel {
    LUMETRA_CLASS(TCustomVexPanelExtended, TCustomVexPanel)
public:
    explicit TCustomVexPanelExtended(TComponent* owner = nullptr);
    ~TCustomVexPanelExtended() override;

    // BackImage, Gradient, AllowPanning and Zoom, then the base panel's settings.
    void Assign(const TPersistent* source) override;
    void DefineProperties(TFiler& filer) override;

    TPanningMode AllowPanning() const { return allowPanning_; }
    void SetAllowPanning(TPanningMode value) { allowPanning_ = value; }
    TVexZoom* Zoom() const { return zoom_.get(); }
    void SetZoom(const TVexZoom* value);
    // Created on first read; null frees it.
    TVexGradient* Gradient();
    void SetGradient(const TVexGradient* value);
    bool HasGradient() const { return gradient_ != nullptr; }
    // Created on first read; null frees it and repaints; anything else is copied.
    TBackImage* BackImage();
    void SetBackImage(const TBackImage* value);
    bool HasBackImage() const { return backImage_ != nullptr; }
    // False when the back image has no graphic.
    bool BackImageInside() const;
    void SetBackImageInside(bool value);
    TVexBackImageMode BackImageMode();
    void SetBackImageMode(TVexBackImageMode value);
    // The graphic's transparency; set only when there is a graphic.
    bool BackImageTransp() const;
    void SetBackImageTransp(bool value);
    bool Zoomed() const { return zoomed_; }
    void SetZoomed(bool value) { zoomed_ = value; }

    TNotifyEvent OnAfterDraw;
    TNotifyEvent OnScroll;
    TNotifyEvent OnUndoZoom;
    TNotifyEvent OnZoom;

    // The gradient, or the panel colour (not for clNone, not while printing), over rect.
    virtual void FillBackground(const TRect& rect);
    // Shadow, background, back image (unless Inside), border and bevels; the chart calls it
    // first.
    virtual void DrawPanelFrame(const TRect& rect);
    // Border, then the outer bevel, the border-width frame and the inner bevel; rect comes
    // back as the inside.
    virtual void DrawBorderAndBevels(TRect& rect);
    // Raises OnUndoZoom, repaints, clears the zoomed flag.
    virtual void ResetZoom();
    // The back image at depth z, when it has a graphic.
    void DrawBackImageIn(const TRect& rect, int z);
    // The zoom rectangle while the user drags.
    void DrawZoomRectangle();
    // The zoom rectangle moved and nothing else: with a picture of the chart kept from its
    // last drawing the window's next paint copies it and draws only the rectangle over it;
    // without one it is an Invalidate.
    void InvalidateZoomRectangle();
    // The chart's drawing calls it just before the zoom rectangle: keeps what is drawn so far
    // for the following steps of the drag (only when it can stand for a full drawing).
    void KeepZoomPicture();
    void DropZoomPicture();
    bool HasZoomPicture() const { return zoomPicture_ != nullptr; }

protected:
    bool PaintWithoutDrawing(TCanvas& target) override;

private:
    static void RegisterProperties(TClassBuilder<TCustomVexPanelExtended>& b);

    TPanningMode allowPanning_ = pmBoth;
    std::unique_ptr<TVexZoom> zoom_;
    std::unique_ptr<TVexGradient> gradient_;
    std::unique_ptr<TBackImage> backImage_;
    bool zoomed_ = false;
    // The chart without the zoom rectangle, as its last drawing during the drag left it.
    std::unique_ptr<TBitmap> zoomPicture_;
    bool zoomStepPending_ = false;
};

// picture's filtered graphic drawn over rect by its mode at depth z on panel's canvas.
void DrawBackImage(TCustomVexPanel& panel, TBackImage& picture, const TRect& rect, int z);

// A bevel of kind cut and width inside rect (nothing for bvNone): square, or with borderRound
// > 0 a rounded outline in the top-left colour. rect comes back shrunk by the bevel.
void DrawBevel(TVexCanvas& canvas, TBevelCut cut, TRect& rect, int width, int borderRound = 0);
