#include "chart/canvas/vex_gradient.h"

#include "chart/canvas/vex_shadow.h"
#include "chart/canvas/vex_utils.h"
#include "platform/core/properties.h"

const TTypeInfo& TypeInfoGradientDirection() {
    static const TTypeInfo& type = DefineEnumType(
        "TGradientDirection",
        {"gdTopBottom", "gdBottomTop", "gdLeftRight", "gdRightLeft", "gdFromCenter",
         "gdFromTopLeft", "gdFromBottomLeft", "gdRadial", "gdDiagonalUp", "gdDiagonalDown"});
    return type;
}

namespace {
// The settings both published gradients share, in their stored order.
template <class G> void addColourProperties(TClassBuilder<G>& b) {
    b.Add("Angle", &G::Angle, &G::SetAngle).Default(0);
    b.Add("Balance", &G::Balance, &G::SetBalance).Default(50);
    b.Add("Direction", TypeInfoGradientDirection(), &G::Direction, &G::SetDirection)
        .Default(gdTopBottom);
    b.Add("EndColor", TypeInfoColor(), &G::EndColor, &G::SetEndColor).Default(clYellow);
    b.Add("MidColor", TypeInfoColor(), &G::MidColor, &G::SetMidColor).Default(clNone);
    b.Add("RadialX", &G::RadialX, &G::SetRadialX).Default(0);
    b.Add("RadialY", &G::RadialY, &G::SetRadialY).Default(0);
    b.Add("StartColor", TypeInfoColor(), &G::StartColor, &G::SetStartColor).Default(clWhite);
}
} // namespace

// ---- TCustomVexGradient -----------------------------------------------------------------------

TCustomVexGradient::TCustomVexGradient(TNotifyEvent onChange, TPersistent* owner)
    : OnChange(std::move(onChange)), owner_(owner) {}

TCustomVexGradient::~TCustomVexGradient() = default;

void TCustomVexGradient::Changed() {
    if (OnChange) OnChange(this);
}

void TCustomVexGradient::Assign(const TPersistent* source) {
    const auto* gradient = dynamic_cast<const TCustomVexGradient*>(source);
    if (!gradient) return TPersistent::Assign(source);
    if (gradient == this) return;
    angle_ = gradient->angle_;
    balance_ = gradient->balance_;
    direction_ = gradient->direction_;
    endColor_ = gradient->endColor_;
    midColor_ = gradient->midColor_;
    hasMidColor_ = gradient->hasMidColor_;
    radialX_ = gradient->radialX_;
    radialY_ = gradient->radialY_;
    startColor_ = gradient->startColor_;
    visible_ = gradient->visible_;
    SetSubGradient(gradient->subGradient_.get());
    Changed();
}

void TCustomVexGradient::SetAngle(int value) {
    if (StoreChanged(angle_, value)) Changed();
}
void TCustomVexGradient::SetBalance(int value) {
    if (StoreChanged(balance_, value)) Changed();
}
void TCustomVexGradient::SetDirection(TGradientDirection value) {
    if (StoreChanged(direction_, value)) Changed();
}
void TCustomVexGradient::SetStartColor(TColor value) {
    if (StoreChanged(startColor_, value)) Changed();
}
void TCustomVexGradient::SetEndColor(TColor value) {
    if (StoreChanged(endColor_, value)) Changed();
}
void TCustomVexGradient::SetMidColor(TColor value) {
    const bool has = value != clNone;
    bool differs = StoreChanged(hasMidColor_, has);
    differs = (has && StoreChanged(midColor_, value)) || differs;
    if (differs) Changed();
}
void TCustomVexGradient::SetRadialX(int value) {
    if (StoreChanged(radialX_, value)) Changed();
}
void TCustomVexGradient::SetRadialY(int value) {
    if (StoreChanged(radialY_, value)) Changed();
}
void TCustomVexGradient::SetVisible(bool value) {
    if (StoreChanged(visible_, value)) Changed();
}

TSubGradient* TCustomVexGradient::SubGradient() {
    if (!subGradient_) subGradient_ = std::make_unique<TSubGradient>(OnChange, owner_);
    return subGradient_.get();
}

void TCustomVexGradient::SetSubGradient(const TSubGradient* value) {
    if (!value) {
        if (!subGradient_) return;
        subGradient_.reset();
        Changed();
        return;
    }
    if (value != subGradient_.get()) SubGradient()->Assign(value);
}

void TVexGradient::RegisterProperties(TClassBuilder<TVexGradient>& b) {
    using G = TVexGradient;
    addColourProperties(b);
    // Read lazily: writing must not create a sub-gradient just to find it empty.
    b.Add(
         "SubGradient", TypeInfoOfClass(TSubGradient::StaticClass()),
         [](G& g) { return g.SubGradient(); },
         [](G& g, TSubGradient* value) { g.SetSubGradient(value); })
        .Stored([](TObject& o) { return PropertyInstance<G>(o).HasSubGradient(); });
    b.Add("Visible", &G::Visible, &G::SetVisible).Default(false);
}

// ---- TSubGradient -----------------------------------------------------------------------------

TSubGradient::TSubGradient(TNotifyEvent onChange, TPersistent* owner)
    : TCustomVexGradient(std::move(onChange), owner) {}

void TSubGradient::Assign(const TPersistent* source) {
    if (const auto* sub = dynamic_cast<const TSubGradient*>(source))
        transparency_ = sub->transparency_;
    TCustomVexGradient::Assign(source);
}

void TSubGradient::SetTransparency(int value) {
    if (StoreChanged(transparency_, value)) Changed();
}

void TSubGradient::RegisterProperties(TClassBuilder<TSubGradient>& b) {
    using G = TSubGradient;
    addColourProperties(b);
    b.Add("Transparency", TypeInfoVexTransparency(), &G::Transparency, &G::SetTransparency)
        .Default(50);
    b.Add("Visible", &G::Visible, &G::SetVisible).Default(false);
}

// ---- TVexFontGradient -------------------------------------------------------------------------

void TVexFontGradient::Assign(const TPersistent* source) {
    if (const auto* font = dynamic_cast<const TVexFontGradient*>(source)) outline_ = font->outline_;
    TVexGradient::Assign(source);
}

void TVexFontGradient::SetOutline(bool value) {
    if (StoreChanged(outline_, value)) Changed();
}

void TVexFontGradient::RegisterProperties(TClassBuilder<TVexFontGradient>& b) {
    b.Add("Outline", &TVexFontGradient::Outline, &TVexFontGradient::SetOutline).Default(false);
}

namespace {
TGradientRotateHook gRotateHook = nullptr;
} // namespace

void SetGradientRotateHook(TGradientRotateHook hook) {
    gRotateHook = hook;
}

TGradientRotateHook GradientRotateHook() {
    return gRotateHook;
}
