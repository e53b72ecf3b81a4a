#pragma once
// Framed shapes: the box under titles, legends, walls, axis titles and items, marks and
// pointers. A brush and a pen, a colour, gradient or picture fill, a rectangle, rounded
// rectangle or ellipse outline, a bevel, a shadow and transparency, possibly rotated, all drawn
// by one routine (DrawShape) on the owning panel's canvas.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_shadow.h"
#include "platform/core/persistent.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/ui_types.h"

class TBackImage;
class TCustomVexPanel;
class TTypeInfo;
template <class C> class TClassBuilder;

enum TChartObjectShapeStyle : std::uint8_t { fosRectangle, fosRoundRectangle, fosEllipse };
enum TTextFormat : std::uint8_t { ttfNormal, ttfHtml };
const TTypeInfo& TypeInfoChartObjectShapeStyle();
const TTypeInfo& TypeInfoTextFormat();

// The corners of rect turned by angle degrees (counter-clockwise on screen) about its centre:
// left-top, right-top, right-bottom, left-bottom.
std::array<TPoint, 4> RotateRectCorners(const TRect& rect, double angle);

// What a shape class chooses for itself: its brush and gradient classes, the shadow it starts
// with and the Transparent value it does not store.
struct TVexShapeTraits {
    std::function<std::unique_ptr<TChartBrush>(TNotifyEvent onChange, TPersistent* owner)>
        CreateBrush;
    std::function<std::unique_ptr<TVexGradient>(TNotifyEvent onChange, TPersistent* owner)>
        CreateGradient;
    TColor ShadowColor = clBlack;
    int ShadowSize = 3;
    bool DefaultTransparent = false;
};

// The traits of a shape that starts transparent, and does not store that default.
inline TVexShapeTraits TransparentShapeTraits() {
    TVexShapeTraits traits;
    traits.DefaultTransparent = true;
    return traits;
}

class TVexCustomShapeBrushPen : public TPersistent {
    LUMETRA_CLASS(TVexCustomShapeBrushPen, TPersistent)
public:
    explicit TVexCustomShapeBrushPen(TCustomVexPanel* panel = nullptr);
    ~TVexCustomShapeBrushPen() override;

    // Brush, Pen and Visible from another shape.
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override;

    TChartBrush* Brush() const { return brush_.get(); }
    void SetBrush(const TChartBrush* value);
    TChartPen* Pen() const { return pen_.get(); }
    void SetPen(const TChartPen* value);
    bool Visible() const { return visible_; }
    // Through the panel's setter (repaint on change) when there is a panel.
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    TCustomVexPanel* ParentPanel() const { return panel_; }
    virtual void SetParentPanel(TCustomVexPanel* panel);
    // The panel's Invalidate; nothing without a panel.
    void Repaint();
    // The change handler every owned object reports to.
    TNotifyEvent ChangeHandler() {
        return [this](TObject*) { Repaint(); };
    }

protected:
    // For descendants with a brush class of their own.
    TVexCustomShapeBrushPen(TCustomVexPanel* panel, const TVexShapeTraits& traits);

private:
    TCustomVexPanel* panel_ = nullptr;
    std::unique_ptr<TChartBrush> brush_;
    std::unique_ptr<TChartPen> pen_;
    bool visible_ = true;
};

class TVexCustomShape : public TVexCustomShapeBrushPen {
    LUMETRA_CLASS(TVexCustomShape, TVexCustomShapeBrushPen)
public:
    explicit TVexCustomShape(TCustomVexPanel* panel = nullptr);
    ~TVexCustomShape() override;

    // Bevel, BevelWidth, Color, Font, Gradient, ShapeStyle, Picture, RoundSize, Shadow,
    // TextFormat, Transparent, Transparency, then Brush, Pen and Visible.
    void Assign(const TPersistent* source) override;
    // Reads the obsolete "ShadowColor" (a colour name or number) and "ShadowSize".
    void DefineProperties(TFiler& filer) override;

    TBevelCut Bevel() const { return bevel_; }
    void SetBevel(TBevelCut value);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TVexFont* Font() const { return font_.get(); }
    void SetFont(const TVexFont* value);
    // Created on first read; null frees it, anything else is copied.
    TVexGradient* Gradient();
    void SetGradient(const TVexGradient* value);
    bool HasGradient() const { return gradient_ != nullptr; }
    TBackImage* Picture();
    void SetPicture(const TBackImage* value);
    bool HasPicture() const { return picture_ != nullptr; }
    int RoundSize() const { return roundSize_; }
    void SetRoundSize(int value);
    // Null once set to null: the shape then casts no shadow.
    TVexShadow* Shadow() const { return shadow_.get(); }
    void SetShadow(const TVexShadow* value);
    TChartObjectShapeStyle ShapeStyle() const { return shapeStyle_; }
    void SetShapeStyle(TChartObjectShapeStyle value);
    TTextFormat TextFormat() const { return textFormat_; }
    void SetTextFormat(TTextFormat value);
    TVexTransparency Transparency() const { return transparency_; }
    void SetTransparency(TVexTransparency value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool DefaultTransparent() const { return defaultTransparent_; }
    // For owners whose shapes start see-through (a bubble's marks).
    void SetDefaultTransparent(bool value) { defaultTransparent_ = value; }
    // For owners whose shapes start see-through while still storing that (an arrow's marks):
    // opaque is then stored as well, since reading starts from see-through.
    void TransparentByDefault() {
        transparentByDefault_ = true;
        SetTransparent(true);
    }
    // The stored rule of Transparent, for the classes that publish it.
    bool IsTransparentStored() const {
        return transparent_ != defaultTransparent_ || transparentByDefault_;
    }

    // The rectangle the owner fills before drawing; hit-testing reads it.
    TRect& ShapeBounds() { return bounds_; }
    const TRect& ShapeBounds() const { return bounds_; }
    void SetShapeBounds(const TRect& value) { bounds_ = value; }
    int ShapeWidth() const { return bounds_.Right - bounds_.Left + 1; }
    int ShapeHeight() const { return bounds_.Bottom - bounds_.Top + 1; }
    // Keeps the top.
    void SetShapeHeight(int value) { bounds_.Bottom = bounds_.Top + value - 1; }

    // The shape in rect, turned by angle degrees, at depth z, on the panel's canvas (nothing
    // without a panel).
    void DrawShape(const TRect& rect, double angle = 0, int z = 0);
    // DrawShape over ShapeBounds.
    virtual void Draw();

protected:
    TVexCustomShape(TCustomVexPanel* panel, const TVexShapeTraits& traits);

private:
    void drawShadow(TCanvas3D& canvas, const TRect& rect, double angle, int z,
                    const std::array<TPoint, 4>& corners);
    void drawOutline(TCanvas3D& canvas, const TRect& rect, double angle, int z,
                     const std::array<TPoint, 4>& corners);
    void drawGradient(TCanvas3D& canvas, const TRect& rect, double angle, int z,
                      const std::array<TPoint, 4>& corners);

    std::function<std::unique_ptr<TVexGradient>(TNotifyEvent, TPersistent*)> createGradient_;
    TBevelCut bevel_ = bvNone;
    int bevelWidth_ = 2;
    TColor color_ = clWhite;
    std::unique_ptr<TVexFont> font_;
    std::unique_ptr<TVexGradient> gradient_;
    std::unique_ptr<TBackImage> picture_;
    int roundSize_ = 16;
    std::unique_ptr<TVexShadow> shadow_;
    TChartObjectShapeStyle shapeStyle_ = fosRectangle;
    TTextFormat textFormat_ = ttfNormal;
    TVexTransparency transparency_ = 0;
    bool transparent_ = false;
    bool defaultTransparent_ = false;
    bool transparentByDefault_ = false;
    TRect bounds_;
};

// The published shape: Bevel, BevelWidth, Color, Font, Gradient, Picture, RoundSize, Shadow,
// ShapeStyle, Transparent and Visible.
class TVexShape : public TVexCustomShape {
    LUMETRA_CLASS(TVexShape, TVexCustomShape)
public:
    explicit TVexShape(TCustomVexPanel* panel = nullptr) : TVexCustomShape(panel) {}

protected:
    TVexShape(TCustomVexPanel* panel, const TVexShapeTraits& traits)
        : TVexCustomShape(panel, traits) {}

private:
    static void RegisterProperties(TClassBuilder<TVexShape>& b);
};

// A shape its owner places itself (legend, chart titles) unless CustomPosition asks for Left
// and Top. Writing Left or Top turns CustomPosition on.
class TVexCustomShapePosition : public TVexCustomShape {
    LUMETRA_CLASS(TVexCustomShapePosition, TVexCustomShape)
public:
    explicit TVexCustomShapePosition(TCustomVexPanel* panel = nullptr) : TVexCustomShape(panel) {}

    // CustomPosition and, when set, Left and Top; then the shape.
    void Assign(const TPersistent* source) override;

    bool CustomPosition() const { return customPosition_; }
    void SetCustomPosition(bool value);
    int Left() const { return ShapeBounds().Left; }
    void SetLeft(int value);
    int Top() const { return ShapeBounds().Top; }
    void SetTop(int value);
    // The class's own default of CustomPosition (stored only when it differs).
    virtual bool DefaultCustomPosition() const { return false; }

protected:
    TVexCustomShapePosition(TCustomVexPanel* panel, const TVexShapeTraits& traits)
        : TVexCustomShape(panel, traits) {}

private:
    bool customPosition_ = false;
};
