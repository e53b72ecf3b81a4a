#pragma once
// TVexShadow: the shadow settings of chart shapes and text, and the drawing of shape shadows in
// their three looks: flat (one colour), stepped (lines fading to white) and smooth (a blur
// multiplied into the canvas's off-screen picture), each possibly transparent.

#include <cstdint>
#include <memory>

#include "platform/core/persistent.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

class TCanvas3D;
class TTypeInfo;
class TVexBlend;
template <class C> class TClassBuilder;

// 0..100 percent; the type range-checks values that arrive through streams and scripts.
using TVexTransparency = int;
const TTypeInfo& TypeInfoVexTransparency();

class TVexShadow : public TPersistent {
    LUMETRA_CLASS(TVexShadow, TPersistent)
public:
    static constexpr TColor kDefaultColor = clSilver;

    explicit TVexShadow(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);
    ~TVexShadow() override;

    // From another shadow: everything but Clip (the clip belongs to where the shadow is used).
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override { return owner_; }

    bool Clip() const { return clip_; }
    void SetClip(bool value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    int HorizSize() const { return horizSize_; }
    void SetHorizSize(int value);
    int VertSize() const { return vertSize_; }
    void SetVertSize(int value);
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool value);
    int SmoothBlur() const { return smoothBlur_; }
    void SetSmoothBlur(int value);
    TVexTransparency Transparency() const { return transparency_; }
    void SetTransparency(TVexTransparency value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    // The larger of the two sizes; setting it sets both.
    int ShadowSize() const;
    void SetShadowSize(int value);

    // Owners call this in their constructors so their own defaults are not stored.
    void SetDefaults(TColor color, int size);
    void SetDefaultVisible(bool value) { defaultVisible_ = value; }
    // The whole shadow area is processed, not only its visible edges.
    bool FullDraw() const { return fullDraw_; }
    void SetFullDraw(bool value) { fullDraw_ = value; }

    // ---- drawing --------------------------------------------------------------------------------
    // False (nothing to draw) for the colour clNone or both sizes 0. Otherwise selects the
    // shadow's brush and a clear pen (unless it will be drawn smooth) and, with a transparency,
    // begins a blend over the shadow's area at depth z; FinishDrawing ends it.
    bool PrepareCanvas(TCanvas3D& canvas, const TRect& rect, int z = 0);
    void FinishDrawing(TCanvas3D& canvas);
    // Smooth shadows need a chart canvas with an off-screen picture that is not recording a
    // metafile.
    bool CanSmooth(const TCanvas3D& canvas) const;
    // The shadow of rect, the shape that casts it.
    void DrawRect(TCanvas3D& canvas, const TRect& rect) { DrawRoundRect(canvas, rect, 0, 0); }
    void DrawRoundRect(TCanvas3D& canvas, const TRect& rect, int roundSize, int z = 0);
    void DrawEllipse(TCanvas3D& canvas, const TRect& rect, int z = 0);
    void DrawPolygon(TCanvas3D& canvas, const TPoint* points, int lastIndex);

    TNotifyEvent OnChange;

private:
    enum class Shape : std::uint8_t { Rectangle, RoundRect, Ellipse, Polygon };
    void drawFlat(TCanvas3D& canvas, const TRect& rect, int roundSize, int z, bool rotation);
    void drawStepped(TCanvas3D& canvas, const TRect& rect, int z, bool rotation);
    void drawSmooth(TCanvas3D& canvas, const TRect& rect, Shape shape, int roundSize,
                    const TPoint* points, int lastIndex);
    static void RegisterProperties(TClassBuilder<TVexShadow>& b);
    void changed();
    bool isColorStored() const { return color_ != defaultColor_; }
    bool isHorizSizeStored() const { return horizSize_ != defaultSize_; }
    bool isVertSizeStored() const { return vertSize_ != defaultSize_; }
    bool isVisibleStored() const { return visible_ != defaultVisible_; }

    TPersistent* owner_;
    bool clip_ = false;
    TColor color_ = kDefaultColor;
    int horizSize_ = 0;
    int vertSize_ = 0;
    bool smooth_ = true;
    int smoothBlur_ = 0;
    TVexTransparency transparency_ = 0;
    bool visible_ = true;
    TColor defaultColor_ = kDefaultColor;
    int defaultSize_ = 0;
    bool defaultVisible_ = true;
    bool fullDraw_ = false;
    std::unique_ptr<TVexBlend> blend_;
};
