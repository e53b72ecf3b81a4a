#pragma once
// The drawing attributes chart elements publish: chart pens, the chart brush, the chart font
// and the 3-D view options of a chart panel. Each tells its owner when a property changes so
// the chart repaints; the chart canvas reads them when it selects pens, brushes and fonts.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_canvas_module.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_picture.h"
#include "chart/canvas/vex_shadow.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/font.h"
#include "platform/graphics/pen.h"

class TTypeInfo;
class TVexCanvas;
template <class C> class TClassBuilder;

// ---- pens -------------------------------------------------------------------------------------

// Caps and joins of wide chart pens: round cap and join, square cap with bevel join, flat cap
// with mitre join.
enum TPenEndStyle : std::uint8_t { esRound, esSquare, esFlat };
const TTypeInfo& TypeInfoPenEndStyle();

class TChartPen : public TPen {
    LUMETRA_CLASS(TChartPen, TPen)
public:
    // onChange becomes the pen's change event, called with the pen as sender.
    explicit TChartPen(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

    using TPen::Assign;
    // From a chart pen: Visible, SmallDots, SmallSpace and EndStyle, then the platform pen.
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override { return owner_; }

    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    void Hide() { SetVisible(false); }
    void Show() { SetVisible(true); }
    // A pen of single dots, SmallSpace pixels apart (0: every other pixel).
    bool SmallDots() const { return smallDots_; }
    void SetSmallDots(bool value);
    int SmallSpace() const { return smallSpace_; }
    void SetSmallSpace(int value);
    TPenEndStyle EndStyle() const { return endStyle_; }
    void SetEndStyle(TPenEndStyle value);

    // What is not stored: owners whose pens start otherwise set these with the value.
    bool DefaultVisible() const { return defaultVisible_; }
    void SetDefaultVisible(bool value) { defaultVisible_ = value; }
    TPenEndStyle DefaultEndStyle() const { return defaultEndStyle_; }
    void SetDefaultEndStyle(TPenEndStyle value) { defaultEndStyle_ = value; }

    // Hides the pen as its owner's own start while hidden is still stored (the marks frame of
    // arrows and bubbles): shown is then stored as well, since reading starts from hidden.
    void HideByDefault() {
        hiddenByDefault_ = true;
        SetVisible(false);
    }

protected:
    virtual bool IsVisibleStored() const { return visible_ != defaultVisible_ || hiddenByDefault_; }
    // For the constructors of descendants: the value and its default, no notification.
    void InitVisible(bool value) { visible_ = defaultVisible_ = value; }

private:
    static void RegisterProperties(TClassBuilder<TChartPen>& b);
    bool isEndStyleStored() const { return endStyle_ != defaultEndStyle_; }

    TPersistent* owner_;
    bool visible_ = true;
    bool smallDots_ = false;
    int smallSpace_ = 0;
    TPenEndStyle endStyle_ = esRound;
    bool defaultVisible_ = true;
    bool hiddenByDefault_ = false;
    TPenEndStyle defaultEndStyle_ = esRound;
};

// Hidden until the user shows it.
class TChartHiddenPen : public TChartPen {
    LUMETRA_CLASS(TChartHiddenPen, TChartPen)
public:
    explicit TChartHiddenPen(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

private:
    static void RegisterProperties(TClassBuilder<TChartHiddenPen>& b);
};

class TDottedGrayPen : public TChartPen {
    LUMETRA_CLASS(TDottedGrayPen, TChartPen)
public:
    explicit TDottedGrayPen(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

private:
    static void RegisterProperties(TClassBuilder<TDottedGrayPen>& b);
};

class TDarkGrayPen : public TChartPen {
    LUMETRA_CLASS(TDarkGrayPen, TChartPen)
public:
    explicit TDarkGrayPen(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

private:
    static void RegisterProperties(TClassBuilder<TDarkGrayPen>& b);
};

// Visible is always stored.
class TWhitePen : public TChartPen {
    LUMETRA_CLASS(TWhitePen, TChartPen)
public:
    explicit TWhitePen(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

protected:
    bool IsVisibleStored() const override { return true; }

private:
    static void RegisterProperties(TClassBuilder<TWhitePen>& b);
};

// ---- brush ------------------------------------------------------------------------------------

class TChartBrush : public TBrush {
    LUMETRA_CLASS(TChartBrush, TBrush)
public:
    // Starts in clDefault (the owner's colour when drawn) with no background colour.
    explicit TChartBrush(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);
    ~TChartBrush() override;

    using TBrush::Assign;
    // From a chart brush: Image and BackColor, then the platform brush.
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override { return owner_; }

    // As the platform brush, except while its component is read from a stream: the stream
    // holds Style before Color, and a clear style read there stays clear.
    void SetColor(TColor color) override;
    // Sets the colour an owner starts the brush with, where that is not clDefault (a shape's
    // white): Color is then stored at clDefault as well, since reading starts from the other.
    void StartWithColor(TColor color) {
        colorStartsOtherwise_ = true;
        SetColor(color);
    }

    // The colour behind hatches; clNone leaves it transparent.
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor value);
    // A picture painted as the brush's pattern; created on first use.
    TVexPicture* Image();
    // Copies value into the image; null frees it. Notifies either way.
    void SetImage(const TVexPicture* value);
    bool HasImage() const { return image_ != nullptr; }

private:
    static void RegisterProperties(TClassBuilder<TChartBrush>& b);
    void notify();
    // Whether the component the brush belongs to is being read from a stream.
    bool beingRead() const;

    TNotifyEvent onChange_;
    TPersistent* owner_;
    TColor backColor_ = clNone;
    std::unique_ptr<TVexPicture> image_;
    bool colorStartsOtherwise_ = false;
};

// ---- font -------------------------------------------------------------------------------------

class TVexFont : public TFont {
    LUMETRA_CLASS(TVexFont, TFont)
public:
    // Black, no style, the chart default size and name.
    explicit TVexFont(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);
    ~TVexFont() override;

    using TFont::Assign;
    // From a chart font: Gradient, InterCharSize, OutLine, Shadow and Picture, then the
    // platform font.
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override { return owner_; }

    // Extra pixels between characters.
    int InterCharSize() const { return interCharSize_; }
    void SetInterCharSize(int value);

    // The sub-objects are created on first use; setting null frees one, anything else is
    // copied into it.
    TChartHiddenPen* OutLine();
    void SetOutLine(const TChartHiddenPen* value);
    bool HasOutLine() const { return outLine_ != nullptr; }
    TVexShadow* Shadow();
    void SetShadow(const TVexShadow* value);
    bool HasShadow() const { return shadow_ != nullptr; }
    TVexFontGradient* Gradient();
    void SetGradient(const TVexFontGradient* value);
    bool HasGradient() const { return gradient_ != nullptr; }
    TVexPicture* Picture();
    void SetPicture(const TVexPicture* value);
    bool HasPicture() const { return picture_ != nullptr; }

    // What the owner starts with and so does not store.
    TColor DefaultColor() const { return defaultColor_; }
    void SetDefaultColor(TColor value) { defaultColor_ = value; }
    TFontStyles DefaultStyle() const { return defaultStyle_; }
    void SetDefaultStyle(TFontStyles value) { defaultStyle_ = value; }

    // The chart canvas that selected this font last (it applies the font's extras).
    TVexCanvas* SelectedCanvas() const { return canvas_; }
    // For the chart canvas: it takes this font as its current font, or leaves it. A font
    // freed while canvases hold it leaves every one of them.
    void SelectOn(TVexCanvas* canvas);
    void ReleaseFrom(TVexCanvas* canvas);

private:
    static void RegisterProperties(TClassBuilder<TVexFont>& b);
    void notify();

    TNotifyEvent onChange_;
    TPersistent* owner_;
    int interCharSize_ = 0;
    TColor defaultColor_ = clBlack;
    TFontStyles defaultStyle_;
    TVexCanvas* canvas_ = nullptr;
    std::vector<TVexCanvas*> holders_;
    std::unique_ptr<TChartHiddenPen> outLine_;
    std::unique_ptr<TVexShadow> shadow_;
    std::unique_ptr<TVexFontGradient> gradient_;
    std::unique_ptr<TVexPicture> picture_;
};

// ---- 3-D view options -------------------------------------------------------------------------

class TView3DOptions : public TPersistent {
    LUMETRA_CLASS(TView3DOptions, TPersistent)
public:
    // owner is the chart panel; OnChange repaints it.
    explicit TView3DOptions(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

    // Every property, without the notifications and without repainting.
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override { return owner_; }

    int Elevation() const;
    void SetElevation(int value) { SetElevationFloat(value); }
    double ElevationFloat() const { return elevation_; }
    void SetElevationFloat(double value);
    int Rotation() const;
    void SetRotation(int value) { SetRotationFloat(value); }
    double RotationFloat() const { return rotation_; }
    void SetRotationFloat(double value);
    int Tilt() const { return tilt_; }
    void SetTilt(int value);
    // Above 100 is kept as 100; below 0 means no perspective.
    int Perspective() const { return perspective_; }
    void SetPerspective(int value);
    int Zoom() const;
    void SetZoom(int value) { SetZoomFloat(value); }
    double ZoomFloat() const { return zoom_; }
    // Tells OnZoomChanged the new zoom (rounded) before storing it.
    void SetZoomFloat(double value);
    int FontZoom() const { return fontZoom_; }
    void SetFontZoom(int value);
    // Each also tells OnScrolled: true for horizontal, false for vertical.
    int HorizOffset() const { return horizOffset_; }
    void SetHorizOffset(int value);
    int VertOffset() const { return vertOffset_; }
    void SetVertOffset(int value);
    bool Orthogonal() const { return orthogonal_; }
    void SetOrthogonal(bool value);
    int OrthoAngle() const { return orthoAngle_; }
    void SetOrthoAngle(int value);
    bool ZoomText() const { return zoomText_; }
    void SetZoomText(bool value);

    // Slope of the depth axis in orthogonal view: tan of OrthoAngle (or of 180 - OrthoAngle
    // above 90); 1 when not orthogonal.
    double OrthoSlope() const;

    TNotifyEvent OnChange;
    std::function<void(int zoom)> OnZoomChanged;
    std::function<void(bool horizontal)> OnScrolled;

private:
    static void RegisterProperties(TClassBuilder<TView3DOptions>& b);
    void repaint();

    TPersistent* owner_;
    double elevation_ = 345;
    double rotation_ = 345;
    int tilt_ = 0;
    int perspective_ = 15;
    double zoom_ = 100;
    int fontZoom_ = 100;
    int horizOffset_ = 0;
    int vertOffset_ = 0;
    bool orthogonal_ = true;
    int orthoAngle_ = 45;
    bool zoomText_ = true;
};
