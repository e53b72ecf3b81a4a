#pragma once
// TVexShadow: the shadow settings of chart shapes and text. The canvas and the shapes draw
// them; this object only holds them, stores them and tells its owner when they change.

#include <cstdint>

#include "platform/core/persistent.h"
#include "platform/graphics/color.h"

class TTypeInfo;
template <class C> class TClassBuilder;

// 0..100 percent; the type range-checks values that arrive through streams and scripts.
using TVexTransparency = int;
const TTypeInfo& TypeInfoVexTransparency();

class TVexShadow : public TPersistent {
    LUMETRA_CLASS(TVexShadow, TPersistent)
public:
    static constexpr TColor kDefaultColor = clSilver;

    explicit TVexShadow(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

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

    TNotifyEvent OnChange;

private:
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
};
