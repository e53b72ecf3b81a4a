#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"

namespace {

// The platform objects' change events carry the object itself.
template <class T> std::function<void(T&)> senderEvent(TNotifyEvent onChange) {
    if (!onChange) return {};
    return [onChange = std::move(onChange)](T& sender) { onChange(&sender); };
}

} // namespace

const TTypeInfo& TypeInfoPenEndStyle() {
    static const TTypeInfo& type =
        DefineEnumType("TPenEndStyle", {"esRound", "esSquare", "esFlat"});
    return type;
}

// ---- TChartPen --------------------------------------------------------------------------------

TChartPen::TChartPen(TNotifyEvent onChange, TPersistent* owner) : owner_(owner) {
    OnChange = senderEvent<TPen>(std::move(onChange));
}

void TChartPen::RegisterProperties(TClassBuilder<TChartPen>& b) {
    using P = TChartPen;
    b.Add("EndStyle", TypeInfoPenEndStyle(), &P::EndStyle, &P::SetEndStyle)
        .NoDefault()
        .Stored(&P::isEndStyleStored);
    b.Add("SmallDots", &P::SmallDots, &P::SetSmallDots).Default(false);
    b.Add("SmallSpace", &P::SmallSpace, &P::SetSmallSpace).Default(0);
    b.Add("Visible", &P::Visible, &P::SetVisible).NoDefault().Stored([](TObject& o) {
        return PropertyInstance<P>(o).IsVisibleStored();
    });
}

void TChartPen::Assign(const TPersistent* source) {
    const auto* pen = dynamic_cast<const TChartPen*>(source);
    if (!pen) return TPen::Assign(source);
    if (pen == this) return;
    // Every field is copied, whichever changed.
    bool differs = StoreChanged(visible_, pen->visible_);
    differs = StoreChanged(smallDots_, pen->smallDots_) || differs;
    differs = StoreChanged(smallSpace_, pen->smallSpace_) || differs;
    differs = StoreChanged(endStyle_, pen->endStyle_) || differs;
    if (Data() != pen->Data())
        TPen::Assign(*pen);
    else if (differs)
        Changed();
}

void TChartPen::SetVisible(bool value) {
    if (StoreChanged(visible_, value)) Changed();
}
void TChartPen::SetSmallDots(bool value) {
    if (StoreChanged(smallDots_, value)) Changed();
}
void TChartPen::SetSmallSpace(int value) {
    if (StoreChanged(smallSpace_, value)) Changed();
}
void TChartPen::SetEndStyle(TPenEndStyle value) {
    if (StoreChanged(endStyle_, value)) Changed();
}

TChartHiddenPen::TChartHiddenPen(TNotifyEvent onChange, TPersistent* owner)
    : TChartPen(std::move(onChange), owner) {
    InitVisible(false);
}

void TChartHiddenPen::RegisterProperties(TClassBuilder<TChartHiddenPen>&) {}

TDottedGrayPen::TDottedGrayPen(TNotifyEvent onChange, TPersistent* owner) : TChartPen({}, owner) {
    SetColor(clGray);
    SetStyle(psDot);
    OnChange = senderEvent<TPen>(std::move(onChange));
}

void TDottedGrayPen::RegisterProperties(TClassBuilder<TDottedGrayPen>& b) {
    b.Publish("Color").Default(clGray);
    b.Publish("Style").Default(psDot);
}

TDarkGrayPen::TDarkGrayPen(TNotifyEvent onChange, TPersistent* owner) : TChartPen({}, owner) {
    SetColor(clGray);
    OnChange = senderEvent<TPen>(std::move(onChange));
}

void TDarkGrayPen::RegisterProperties(TClassBuilder<TDarkGrayPen>& b) {
    b.Publish("Color").Default(clGray);
}

TWhitePen::TWhitePen(TNotifyEvent onChange, TPersistent* owner) : TChartPen({}, owner) {
    SetColor(clWhite);
    OnChange = senderEvent<TPen>(std::move(onChange));
}

void TWhitePen::RegisterProperties(TClassBuilder<TWhitePen>& b) {
    b.Publish("Color").Default(clWhite);
}

// ---- TChartBrush ------------------------------------------------------------------------------

TChartBrush::TChartBrush(TNotifyEvent onChange, TPersistent* owner)
    : onChange_(std::move(onChange)), owner_(owner) {
    SetColor(clDefault);
    OnChange = senderEvent<TBrush>(onChange_);
}

TChartBrush::~TChartBrush() = default;

void TChartBrush::notify() {
    if (onChange_) onChange_(this);
}

void TChartBrush::RegisterProperties(TClassBuilder<TChartBrush>& b) {
    using B = TChartBrush;
    b.Add("BackColor", TypeInfoColor(), &B::BackColor, &B::SetBackColor).Default(clNone);
    b.Publish("Color").NoDefault().Stored([](TObject& o) {
        const auto& brush = PropertyInstance<B>(o);
        return brush.Color() != clDefault || brush.colorStartsOtherwise_;
    });
    b.Add(
         "Image", TypeInfoOfClass(TVexPicture::StaticClass()),
         [](B& brush) { return brush.Image(); },
         [](B& brush, TVexPicture* value) { brush.SetImage(value); })
        .Stored([](TObject& o) { return PropertyInstance<B>(o).HasImage(); });
}

void TChartBrush::Assign(const TPersistent* source) {
    const auto* brush = dynamic_cast<const TChartBrush*>(source);
    if (!brush) return TBrush::Assign(source);
    if (brush == this) return;
    if (brush->image_ || image_) SetImage(brush->image_.get());
    SetBackColor(brush->backColor_);
    TBrush::Assign(*brush);
}

void TChartBrush::SetColor(TColor color) {
    if (Style() != bsClear || !beingRead()) return TBrush::SetColor(color);
    TBrushData data = Data();
    data.Color = color;
    SetData(data);
}

bool TChartBrush::beingRead() const {
    for (TPersistent* owner = owner_; owner; owner = owner->GetOwner())
        if (const auto* component = dynamic_cast<const TComponent*>(owner))
            return component->HasState(csReading);
    return false;
}

void TChartBrush::SetBackColor(TColor value) {
    if (StoreChanged(backColor_, value)) Changed();
}

TVexPicture* TChartBrush::Image() {
    if (!image_) image_ = std::make_unique<TVexPicture>(onChange_, this);
    return image_.get();
}

void TChartBrush::SetImage(const TVexPicture* value) {
    if (value == image_.get() && value) return;
    if (!value) {
        image_.reset();
        notify();
        return;
    }
    Image()->Assign(static_cast<const TPersistent*>(value));
    notify();
}

// ---- chart default font -----------------------------------------------------------------------

// ---- TVexFont ---------------------------------------------------------------------------------

TVexFont::TVexFont(TNotifyEvent onChange, TPersistent* owner)
    : onChange_(std::move(onChange)), owner_(owner) {
    SetColor(clBlack);
    SetSize(ChartDefaultFontSize());
    SetName(ChartDefaultFontName());
    OnChange = senderEvent<TFont>(onChange_);
}

TVexFont::~TVexFont() {
    for (TVexCanvas* canvas : std::exchange(holders_, {}))
        canvas->ForgetFont(this);
}

void TVexFont::SelectOn(TVexCanvas* canvas) {
    canvas_ = canvas;
    if (std::find(holders_.begin(), holders_.end(), canvas) == holders_.end())
        holders_.push_back(canvas);
}

void TVexFont::ReleaseFrom(TVexCanvas* canvas) {
    std::erase(holders_, canvas);
    if (canvas_ == canvas) canvas_ = nullptr;
}

void TVexFont::notify() {
    if (onChange_) onChange_(this);
}

void TVexFont::RegisterProperties(TClassBuilder<TVexFont>& b) {
    using F = TVexFont;
    // Each stored only where it differs from what the owner and the chart start with; those
    // can differ from the platform font's defaults, so the ordinal defaults are dropped.
    b.Publish("Color").NoDefault().Stored([](TObject& o) {
        return PropertyInstance<F>(o).Color() != PropertyInstance<F>(o).defaultColor_;
    });
    b.Add(
         "Gradient", TypeInfoOfClass(TVexFontGradient::StaticClass()),
         [](F& f) { return f.Gradient(); },
         [](F& f, TVexFontGradient* value) { f.SetGradient(value); })
        .Stored([](TObject& o) { return PropertyInstance<F>(o).HasGradient(); });
    b.Publish("Height").Stored(
        [](TObject& o) { return PropertyInstance<F>(o).Size() != ChartDefaultFontSize(); });
    b.Add("InterCharSize", &F::InterCharSize, &F::SetInterCharSize).Default(0);
    b.Publish("Name").Stored(
        [](TObject& o) { return PropertyInstance<F>(o).Name() != ChartDefaultFontName(); });
    b.Add(
         "OutLine", TypeInfoOfClass(TChartHiddenPen::StaticClass()),
         [](F& f) { return f.OutLine(); },
         [](F& f, TChartHiddenPen* value) { f.SetOutLine(value); })
        .Stored([](TObject& o) { return PropertyInstance<F>(o).HasOutLine(); });
    b.Add(
         "Picture", TypeInfoOfClass(TVexPicture::StaticClass()), [](F& f) { return f.Picture(); },
         [](F& f, TVexPicture* value) { f.SetPicture(value); })
        .Stored([](TObject& o) { return PropertyInstance<F>(o).HasPicture(); });
    b.Add(
         "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](F& f) { return f.Shadow(); },
         [](F& f, TVexShadow* value) { f.SetShadow(value); })
        .Stored([](TObject& o) { return PropertyInstance<F>(o).HasShadow(); });
    b.Publish("Style").NoDefault().Stored([](TObject& o) {
        return PropertyInstance<F>(o).Style() != PropertyInstance<F>(o).defaultStyle_;
    });
}

void TVexFont::Assign(const TPersistent* source) {
    const auto* font = dynamic_cast<const TVexFont*>(source);
    if (!font) return TFont::Assign(source);
    if (font == this) return;
    SetGradient(font->gradient_.get());
    SetInterCharSize(font->interCharSize_);
    SetOutLine(font->outLine_.get());
    SetShadow(font->shadow_.get());
    SetPicture(font->picture_.get());
    TFont::Assign(*font);
}

void TVexFont::SetInterCharSize(int value) {
    if (StoreChanged(interCharSize_, value)) Changed();
}

TChartHiddenPen* TVexFont::OutLine() {
    if (!outLine_) outLine_ = std::make_unique<TChartHiddenPen>(onChange_, this);
    return outLine_.get();
}

TVexShadow* TVexFont::Shadow() {
    if (!shadow_) shadow_ = std::make_unique<TVexShadow>(onChange_, this);
    return shadow_.get();
}

TVexFontGradient* TVexFont::Gradient() {
    // The gradient's changes are the font's own.
    if (!gradient_)
        gradient_ = std::make_unique<TVexFontGradient>([this](TObject*) { Changed(); }, this);
    return gradient_.get();
}

TVexPicture* TVexFont::Picture() {
    if (!picture_) picture_ = std::make_unique<TVexPicture>(onChange_, this);
    return picture_.get();
}

// Null frees the sub-object, anything else is copied into it (created when missing). A copy
// that changes something notifies through the sub-object itself.
namespace {
template <class T, class Create>
void setSubObject(std::unique_ptr<T>& field, const T* value, Create create,
                  const std::function<void()>& freed) {
    if (!value) {
        if (!field) return;
        field.reset();
        freed();
        return;
    }
    if (value != field.get()) create()->Assign(static_cast<const TPersistent*>(value));
}
} // namespace

void TVexFont::SetOutLine(const TChartHiddenPen* value) {
    setSubObject(
        outLine_, value, [this] { return OutLine(); }, [this] { notify(); });
}
void TVexFont::SetShadow(const TVexShadow* value) {
    setSubObject(
        shadow_, value, [this] { return Shadow(); }, [this] { notify(); });
}
void TVexFont::SetGradient(const TVexFontGradient* value) {
    setSubObject(
        gradient_, value, [this] { return Gradient(); }, [this] { notify(); });
}
void TVexFont::SetPicture(const TVexPicture* value) {
    setSubObject(
        picture_, value, [this] { return Picture(); }, [this] { notify(); });
}

// ---- TView3DOptions ---------------------------------------------------------------------------

TView3DOptions::TView3DOptions(TNotifyEvent onChange, TPersistent* owner)
    : OnChange(std::move(onChange)), owner_(owner) {}

void TView3DOptions::RegisterProperties(TClassBuilder<TView3DOptions>& b) {
    using V = TView3DOptions;
    b.Add("Elevation", &V::Elevation, &V::SetElevation).Default(345);
    b.Add("FontZoom", &V::FontZoom, &V::SetFontZoom).Default(100);
    b.Add("HorizOffset", &V::HorizOffset, &V::SetHorizOffset).Default(0);
    b.Add("OrthoAngle", &V::OrthoAngle, &V::SetOrthoAngle).Default(45);
    b.Add("Orthogonal", &V::Orthogonal, &V::SetOrthogonal).Default(true);
    b.Add("Perspective", &V::Perspective, &V::SetPerspective).Default(15);
    b.Add("Rotation", &V::Rotation, &V::SetRotation).Default(345);
    b.Add("Tilt", &V::Tilt, &V::SetTilt).Default(0);
    b.Add("VertOffset", &V::VertOffset, &V::SetVertOffset).Default(0);
    b.Add("Zoom", &V::Zoom, &V::SetZoom).Default(100);
    b.Add("ZoomText", &V::ZoomText, &V::SetZoomText).Default(true);
}

void TView3DOptions::Assign(const TPersistent* source) {
    const auto* view = dynamic_cast<const TView3DOptions*>(source);
    if (!view) return TPersistent::Assign(source);
    elevation_ = view->elevation_;
    rotation_ = view->rotation_;
    tilt_ = view->tilt_;
    perspective_ = view->perspective_;
    zoom_ = view->zoom_;
    fontZoom_ = view->fontZoom_;
    horizOffset_ = view->horizOffset_;
    vertOffset_ = view->vertOffset_;
    orthogonal_ = view->orthogonal_;
    orthoAngle_ = view->orthoAngle_;
    zoomText_ = view->zoomText_;
}

void TView3DOptions::repaint() {
    if (OnChange) OnChange(this);
}

int TView3DOptions::Elevation() const {
    return static_cast<int>(Round(elevation_));
}
int TView3DOptions::Rotation() const {
    return static_cast<int>(Round(rotation_));
}
int TView3DOptions::Zoom() const {
    return static_cast<int>(Round(zoom_));
}

void TView3DOptions::SetElevationFloat(double value) {
    if (StoreChanged(elevation_, value)) repaint();
}
void TView3DOptions::SetRotationFloat(double value) {
    if (StoreChanged(rotation_, value)) repaint();
}
void TView3DOptions::SetTilt(int value) {
    if (StoreChanged(tilt_, value)) repaint();
}
void TView3DOptions::SetPerspective(int value) {
    if (StoreChanged(perspective_, std::min(value, 100))) repaint();
}

void TView3DOptions::SetZoomFloat(double value) {
    if (zoom_ == value) return;
    if (OnZoomChanged) OnZoomChanged(static_cast<int>(Round(value)));
    zoom_ = value;
    repaint();
}

void TView3DOptions::SetFontZoom(int value) {
    if (StoreChanged(fontZoom_, value)) repaint();
}

void TView3DOptions::SetHorizOffset(int value) {
    if (!StoreChanged(horizOffset_, value)) return;
    if (OnScrolled) OnScrolled(true);
    repaint();
}

void TView3DOptions::SetVertOffset(int value) {
    if (!StoreChanged(vertOffset_, value)) return;
    if (OnScrolled) OnScrolled(false);
    repaint();
}

void TView3DOptions::SetOrthogonal(bool value) {
    if (StoreChanged(orthogonal_, value)) repaint();
}
void TView3DOptions::SetOrthoAngle(int value) {
    if (StoreChanged(orthoAngle_, value)) repaint();
}
void TView3DOptions::SetZoomText(bool value) {
    if (StoreChanged(zoomText_, value)) repaint();
}

double TView3DOptions::OrthoSlope() const {
    if (!orthogonal_) return 1;
    const int angle = orthoAngle_ > 90 ? 180 - orthoAngle_ : orthoAngle_;
    return std::tan(angle * std::numbers::pi / 180.0);
}
