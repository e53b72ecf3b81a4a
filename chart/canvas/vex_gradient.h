#pragma once
// Gradient settings of chart fills: TCustomVexGradient and its published forms TVexGradient,
// TSubGradient (painted over its parent, partly transparent) and TVexFontGradient (the fill
// of text glyphs). These objects hold, store and announce the settings; the canvas paints them.

#include <cstdint>
#include <memory>

#include "platform/core/persistent.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

class TBitmap;
class TCanvas3D;
class TVexCanvas;
class TTypeInfo;
template <class C> class TClassBuilder;
class TSubGradient;

// Turns the bitmap of a gradient drawn at an angle by that angle (degrees). The filter module
// installs it at start-up; without it such a gradient is drawn unrotated.
using TGradientRotateHook = void (*)(TBitmap& bitmap, int angle);
void SetGradientRotateHook(TGradientRotateHook hook);
TGradientRotateHook GradientRotateHook();

enum TGradientDirection : std::uint8_t {
    gdTopBottom,
    gdBottomTop,
    gdLeftRight,
    gdRightLeft,
    gdFromCenter,
    gdFromTopLeft,
    gdFromBottomLeft,
    gdRadial,
    gdDiagonalUp,
    gdDiagonalDown
};
const TTypeInfo& TypeInfoGradientDirection();

class TCustomVexGradient : public TPersistent {
    LUMETRA_CLASS(TCustomVexGradient, TPersistent)
public:
    explicit TCustomVexGradient(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);
    ~TCustomVexGradient() override;

    // From another gradient: every setting; the source's sub-gradient is copied into this one's,
    // and a source without one frees this one's.
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override { return owner_; }

    int Angle() const { return angle_; }
    void SetAngle(int value);
    int Balance() const { return balance_; }
    void SetBalance(int value);
    TGradientDirection Direction() const { return direction_; }
    void SetDirection(TGradientDirection value);
    TColor StartColor() const { return startColor_; }
    void SetStartColor(TColor value);
    TColor EndColor() const { return endColor_; }
    void SetEndColor(TColor value);
    // clNone without a middle colour; writing clNone removes the middle colour.
    TColor MidColor() const { return hasMidColor_ ? midColor_ : clNone; }
    void SetMidColor(TColor value);
    bool HasMidColor() const { return hasMidColor_; }
    int RadialX() const { return radialX_; }
    void SetRadialX(int value);
    int RadialY() const { return radialY_; }
    void SetRadialY(int value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    // Created on first use with this gradient's notification and owner, transparency 50.
    TSubGradient* SubGradient();
    // Copies value (its transparency included) into the sub-gradient; null frees it.
    void SetSubGradient(const TSubGradient* value);
    bool HasSubGradient() const { return subGradient_ != nullptr; }

    // Paints the gradient over rect (clipped to a rounded rectangle when roundRectSize > 0),
    // then a visible sub-gradient over it at the sub-gradient's transparency. At an Angle the
    // gradient is painted upright into a bitmap, turned and drawn clipped to rect, outlined
    // with the current pen.
    void Draw(TVexCanvas& canvas, const TRect& rect, int roundRectSize = 0) const;
    // Concentric ellipses from EndColor at the edge to StartColor at the centre, then the
    // sub-gradient. An empty rectangle paints nothing.
    void DrawRadial(TVexCanvas& canvas, const TRect& rect) const;
    // The four points filled with the gradient, without an outline (the pen becomes clear).
    void DrawQuad(TVexCanvas& canvas, const TPoint* points) const;
    void DrawQuadAtDepth(TCanvas3D& canvas, const TPoint* points, int z) const;

    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    void drawUpright(TVexCanvas& canvas, const TRect& rect, int roundRectSize) const;
    void drawRotated(TVexCanvas& canvas, const TRect& rect) const;
    void drawSubGradient(TVexCanvas& canvas, const TRect& rect, int roundRectSize) const;

    TPersistent* owner_;
    int angle_ = 0;
    int balance_ = 50;
    TGradientDirection direction_ = gdTopBottom;
    TColor startColor_ = clWhite;
    TColor endColor_ = clYellow;
    TColor midColor_ = clNone;
    bool hasMidColor_ = false;
    int radialX_ = 0;
    int radialY_ = 0;
    bool visible_ = false;
    std::unique_ptr<TSubGradient> subGradient_;
};

class TVexGradient : public TCustomVexGradient {
    LUMETRA_CLASS(TVexGradient, TCustomVexGradient)
public:
    using TCustomVexGradient::TCustomVexGradient;

private:
    static void RegisterProperties(TClassBuilder<TVexGradient>& b);
};

class TSubGradient : public TCustomVexGradient {
    LUMETRA_CLASS(TSubGradient, TCustomVexGradient)
public:
    explicit TSubGradient(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

    // Also copies the transparency from another sub-gradient.
    void Assign(const TPersistent* source) override;

    int Transparency() const { return transparency_; }
    void SetTransparency(int value);

private:
    static void RegisterProperties(TClassBuilder<TSubGradient>& b);
    int transparency_ = 50;
};

class TVexFontGradient : public TVexGradient {
    LUMETRA_CLASS(TVexFontGradient, TVexGradient)
public:
    using TVexGradient::TVexGradient;

    // Also copies Outline from another font gradient.
    void Assign(const TPersistent* source) override;

    // The gradient fills the widened outline of the glyphs instead of their inside.
    bool Outline() const { return outline_; }
    void SetOutline(bool value);

private:
    static void RegisterProperties(TClassBuilder<TVexFontGradient>& b);
    bool outline_ = false;
};
