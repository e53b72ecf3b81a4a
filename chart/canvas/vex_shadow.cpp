#include "chart/canvas/vex_shadow.h"

#include <algorithm>
#include <cstdlib>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_utils.h"
#include "platform/core/properties.h"

const TTypeInfo& TypeInfoVexTransparency() {
    static const TTypeInfo& type = DefineIntegerType("TVexTransparency", 0, 100);
    return type;
}

TVexShadow::TVexShadow(TNotifyEvent onChange, TPersistent* owner)
    : OnChange(std::move(onChange)), owner_(owner) {}

TVexShadow::~TVexShadow() = default;

void TVexShadow::RegisterProperties(TClassBuilder<TVexShadow>& b) {
    using S = TVexShadow;
    // Clip, Smooth, SmoothBlur and Transparency are always written, whatever their value.
    b.Add("Clip", &S::Clip, &S::SetClip).NoDefault();
    b.Add("Color", TypeInfoColor(), &S::Color, &S::SetColor).Stored(&S::isColorStored);
    b.Add("HorizSize", &S::HorizSize, &S::SetHorizSize).Stored(&S::isHorizSizeStored);
    b.Add("Smooth", &S::Smooth, &S::SetSmooth).NoDefault();
    b.Add("SmoothBlur", &S::SmoothBlur, &S::SetSmoothBlur).NoDefault();
    b.Add("Transparency", TypeInfoVexTransparency(), &S::Transparency, &S::SetTransparency)
        .NoDefault();
    b.Add("VertSize", &S::VertSize, &S::SetVertSize).Stored(&S::isVertSizeStored);
    b.Add("Visible", &S::Visible, &S::SetVisible).Stored(&S::isVisibleStored);
}

void TVexShadow::Assign(const TPersistent* source) {
    const auto* shadow = dynamic_cast<const TVexShadow*>(source);
    if (!shadow) return TPersistent::Assign(source);
    color_ = shadow->color_;
    horizSize_ = shadow->horizSize_;
    smooth_ = shadow->smooth_;
    smoothBlur_ = shadow->smoothBlur_;
    transparency_ = shadow->transparency_;
    vertSize_ = shadow->vertSize_;
    visible_ = shadow->visible_;
    changed();
}

void TVexShadow::changed() {
    if (OnChange) OnChange(this);
}

void TVexShadow::SetClip(bool value) {
    if (StoreChanged(clip_, value)) changed();
}
void TVexShadow::SetColor(TColor value) {
    if (StoreChanged(color_, value)) changed();
}
void TVexShadow::SetHorizSize(int value) {
    if (StoreChanged(horizSize_, value)) changed();
}
void TVexShadow::SetVertSize(int value) {
    if (StoreChanged(vertSize_, value)) changed();
}
void TVexShadow::SetSmooth(bool value) {
    if (StoreChanged(smooth_, value)) changed();
}
void TVexShadow::SetSmoothBlur(int value) {
    if (StoreChanged(smoothBlur_, value)) changed();
}
void TVexShadow::SetTransparency(TVexTransparency value) {
    if (StoreChanged(transparency_, value)) changed();
}
void TVexShadow::SetVisible(bool value) {
    if (StoreChanged(visible_, value)) changed();
}

int TVexShadow::ShadowSize() const {
    return std::max(std::abs(horizSize_), std::abs(vertSize_));
}

void TVexShadow::SetShadowSize(int value) {
    // Both sizes are stored, whichever changed.
    bool differs = StoreChanged(horizSize_, value);
    differs = StoreChanged(vertSize_, value) || differs;
    if (differs) changed();
}

void TVexShadow::SetDefaults(TColor color, int size) {
    color_ = defaultColor_ = color;
    horizSize_ = vertSize_ = defaultSize_ = size;
}
