#include "chart/engine/vex_panel.h"

#include <algorithm>
#include <cstring>

#include "chart/canvas/vex_utils.h"
#include "platform/core/exception.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/graphics/color.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/region.h"

namespace {

// Process-wide: clipping stays allowed while printing and while recording metafiles, and the
// panel background is not painted on paper.
constexpr bool kClipWhenPrinting = true;
constexpr bool kClipWhenMetafiling = true;
constexpr bool kPrintBackground = false;

constexpr int kDefaultPrintMargin = 15;

// A margin or shadow side in pixels is held within this: far beyond any page, small enough
// that the plot rectangle and what the axes compute from it stay inside int.
constexpr long long kMaxPanelMarginPixels = 1 << 20;

int clampPanelMarginPixels(long long pixels) {
    return static_cast<int>(std::clamp(pixels, -kMaxPanelMarginPixels, kMaxPanelMarginPixels));
}

const TTypeInfo& TypeInfoShiftState() {
    static const TTypeInfo& type = DefineSetType(
        "TShiftState", DefineEnumType("TShiftKind", {"ssShift", "ssAlt", "ssCtrl", "ssLeft",
                                                     "ssRight", "ssMiddle", "ssDouble"}));
    return type;
}

} // namespace

const TTypeInfo& TypeInfoMouseButton() {
    static const TTypeInfo& type =
        DefineEnumType("TMouseButton", {"mbLeft", "mbRight", "mbMiddle"});
    return type;
}

const TTypeInfo& TypeInfoVexUnits() {
    static const TTypeInfo& type = DefineEnumType("TVexUnits", {"muPercent", "muPixels"});
    return type;
}

const TTypeInfo& TypeInfoPanningMode() {
    static const TTypeInfo& type =
        DefineEnumType("TPanningMode", {"pmNone", "pmHorizontal", "pmVertical", "pmBoth"});
    return type;
}

const TTypeInfo& TypeInfoVexZoomDirection() {
    static const TTypeInfo& type =
        DefineEnumType("TVexZoomDirection", {"tzdHorizontal", "tzdVertical", "tzdBoth"});
    return type;
}

const TTypeInfo& TypeInfoVexBackImageMode() {
    static const TTypeInfo& type =
        DefineEnumType("TVexBackImageMode", {"pbmStretch", "pbmTile", "pbmCenter", "pbmCustom"});
    return type;
}

// ---- listeners ----------------------------------------------------------------------------------

int TVexEventListeners::IndexOf(const IVexEventListener* listener) const {
    const auto it = std::find(items_.begin(), items_.end(), listener);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TVexEventListeners::Add(IVexEventListener* listener) {
    const int index = IndexOf(listener);
    if (index >= 0) return index;
    items_.push_back(listener);
    return Count() - 1;
}

int TVexEventListeners::Remove(const IVexEventListener* listener) {
    const int index = IndexOf(listener);
    if (index >= 0) items_.erase(items_.begin() + index);
    return index;
}

// ---- zoom and panning ---------------------------------------------------------------------------

void TZoomPanning::Activate(int x, int y) {
    X0 = X1 = x;
    Y0 = Y1 = y;
    Active = true;
}

void TZoomPanning::Normalize() {
    if (X0 > X1) std::swap(X0, X1);
    if (Y0 > Y1) std::swap(Y0, Y1);
}

TVexZoomPen::TVexZoomPen(TNotifyEvent onChange, TPersistent* owner)
    : TChartPen(std::move(onChange), owner) {
    SetColor(clWhite);
}

void TVexZoomPen::RegisterProperties(TClassBuilder<TVexZoomPen>& b) {
    b.Publish("Color").Default(clWhite);
}

TVexZoomBrush::TVexZoomBrush(TNotifyEvent onChange, TPersistent* owner)
    : TChartBrush(std::move(onChange), owner) {
    SetColor(clWhite);
    SetStyle(bsClear);
}

TVexZoom::TVexZoom(TPersistent* owner) : owner_(owner) {}
TVexZoom::~TVexZoom() = default;

void TVexZoom::RegisterProperties(TClassBuilder<TVexZoom>& b) {
    using Z = TVexZoom;
    b.Add("Allow", &Z::Allow, &Z::SetAllow).Default(true);
    b.Add("Animated", &Z::Animated, &Z::SetAnimated).Default(false);
    b.Add("AnimatedSteps", &Z::AnimatedSteps, &Z::SetAnimatedSteps).Default(8);
    b.Add(
         "Brush", TypeInfoOfClass(TVexZoomBrush::StaticClass()), [](Z& z) { return z.Brush(); },
         [](Z& z, TVexZoomBrush* value) { z.SetBrush(value); })
        .Stored([](TObject& o) { return PropertyInstance<Z>(o).HasBrush(); });
    b.Add("Direction", TypeInfoVexZoomDirection(), &Z::Direction, &Z::SetDirection)
        .Default(tzdBoth);
    b.Add("KeyShift", TypeInfoShiftState(), &Z::KeyShift, &Z::SetKeyShift).Default(0);
    b.Add("MinimumPixels", &Z::MinimumPixels, &Z::SetMinimumPixels).Default(16);
    b.Add("MouseButton", TypeInfoMouseButton(), &Z::MouseButton, &Z::SetMouseButton)
        .Default(mbLeft);
    b.Add(
         "Pen", TypeInfoOfClass(TVexZoomPen::StaticClass()), [](Z& z) { return z.Pen(); },
         [](Z& z, TVexZoomPen* value) { z.SetPen(value); })
        .Stored([](TObject& o) { return PropertyInstance<Z>(o).HasPen(); });
    b.Add("UpLeftZooms", &Z::UpLeftZooms, &Z::SetUpLeftZooms).Default(false);
}

void TVexZoom::Assign(const TPersistent* source) {
    const auto* zoom = dynamic_cast<const TVexZoom*>(source);
    if (!zoom) return TZoomPanning::Assign(source);
    if (zoom == this) return;
    allow_ = zoom->allow_;
    animated_ = zoom->animated_;
    animatedSteps_ = zoom->animatedSteps_;
    SetBrush(zoom->brush_.get());
    direction_ = zoom->direction_;
    keyShift_ = zoom->keyShift_;
    mouseButton_ = zoom->mouseButton_;
    SetPen(zoom->pen_.get());
}

TVexZoomPen* TVexZoom::Pen() {
    if (!pen_) pen_ = std::make_unique<TVexZoomPen>(TNotifyEvent{}, this);
    return pen_.get();
}

void TVexZoom::SetPen(const TChartPen* value) {
    if (!value)
        pen_.reset();
    else if (value != pen_.get())
        Pen()->Assign(value);
}

TVexZoomBrush* TVexZoom::Brush() {
    if (!brush_) brush_ = std::make_unique<TVexZoomBrush>(TNotifyEvent{}, this);
    return brush_.get();
}

void TVexZoom::SetBrush(const TChartBrush* value) {
    if (!value)
        brush_.reset();
    else if (value != brush_.get())
        Brush()->Assign(value);
}

// ---- back image ---------------------------------------------------------------------------------

TBackImage::TBackImage(TNotifyEvent onChange, TPersistent* owner)
    : TVexPicture(onChange, owner), onChange_(std::move(onChange)) {}

void TBackImage::RegisterProperties(TClassBuilder<TBackImage>& b) {
    using I = TBackImage;
    b.Add("Inside", &I::Inside, &I::SetInside).Default(false);
    b.Add("Left", &I::Left, &I::SetLeft).Default(0);
    b.Add("Top", &I::Top, &I::SetTop).Default(0);
    b.Add("Mode", TypeInfoVexBackImageMode(), &I::Mode, &I::SetMode).Default(pbmStretch);
}

void TBackImage::changed() {
    if (onChange_) onChange_(static_cast<TPersistent*>(this));
}

void TBackImage::Assign(const TPersistent* source) {
    if (const auto* image = dynamic_cast<const TBackImage*>(source)) {
        if (image == this) return;
        inside_ = image->inside_;
        left_ = image->left_;
        top_ = image->top_;
        mode_ = image->mode_;
    }
    TVexPicture::Assign(source);
}

void TBackImage::SetInside(bool value) {
    if (inside_ == value) return;
    inside_ = value;
    changed();
}

void TBackImage::SetLeft(int value) {
    if (left_ == value) return;
    left_ = value;
    changed();
}

void TBackImage::SetTop(int value) {
    if (top_ == value) return;
    top_ = value;
    changed();
}

void TBackImage::SetMode(TVexBackImageMode value) {
    if (mode_ == value) return;
    mode_ = value;
    changed();
}

// ---- the panel ----------------------------------------------------------------------------------

TCustomPanelNoCaption::TCustomPanelNoCaption(TComponent* owner)
    : TCustomControl(owner, TWidgetCreation::WhenPlaced) {}

void TCustomPanelNoCaption::RegisterProperties(TClassBuilder<TCustomPanelNoCaption>& b) {
    using P = TCustomPanelNoCaption;
    b.Add("BevelInner", TypeInfoBevelCut(), &P::BevelInner, &P::SetBevelInner).Default(bvNone);
    b.Add("BevelOuter", TypeInfoBevelCut(), &P::BevelOuter, &P::SetBevelOuter).Default(bvRaised);
    b.Add("BevelWidth", &P::BevelWidth, &P::SetBevelWidth).Default(1);
    b.Add("BorderWidth", &P::BorderWidth, &P::SetBorderWidth).Default(0);
}

void TCustomPanelNoCaption::SetBevelInner(TBevelCut value) {
    if (bevelInner_ == value) return;
    bevelInner_ = value;
    FrameChanged();
}

void TCustomPanelNoCaption::SetBevelOuter(TBevelCut value) {
    if (bevelOuter_ == value) return;
    bevelOuter_ = value;
    FrameChanged();
}

void TCustomPanelNoCaption::SetBevelWidth(int value) {
    if (bevelWidth_ == value) return;
    bevelWidth_ = std::max(1, value);
    FrameChanged();
}

void TCustomPanelNoCaption::SetBorderWidth(int value) {
    if (borderWidth_ == value) return;
    borderWidth_ = std::max(0, value);
    FrameChanged();
}

TCustomVexPanel::TCustomVexPanel(TComponent* owner)
    : TCustomPanelNoCaption(owner), idleCanvas_(MakeMeasuringCanvas(96)) {
    listeners_ = std::make_unique<TVexEventListeners>();
    const TNotifyEvent changed = [this](TObject* sender) { SubObjectChanged(sender); };
    view3DOptions_ = std::make_unique<TView3DOptions>(changed, this);
    canvas_ = std::make_unique<TVexCanvas3D>();
    canvas_->AttachCanvas(*idleCanvas_);
    panning_ = std::make_unique<TZoomPanning>();
    savedCursor_ = Cursor();
    shadow_ = std::make_unique<TVexShadow>(changed, this);
    border_ = std::make_unique<TChartHiddenPen>(changed, this);
    border_->SetDefaultEndStyle(esFlat);
    border_->SetEndStyle(esFlat);
    SetBounds(Left(), Top(), 400, 250);
}

TCustomVexPanel::~TCustomVexPanel() {
    // Listeners must not hear of a panel that is half gone.
    listeners_->Clear();
}

void TCustomVexPanel::RegisterProperties(TClassBuilder<TCustomVexPanel>& b) {
    using P = TCustomVexPanel;
    b.Add(
        "Border", TypeInfoOfClass(TChartHiddenPen::StaticClass()), [](P& p) { return p.Border(); },
        [](P& p, TChartHiddenPen* value) { p.SetBorder(value); });
    b.Add("BorderRound", &P::BorderRound, &P::SetBorderRound).Default(0);
    b.Add("MarginBottom", &P::MarginBottom, &P::SetMarginBottom).Default(4);
    b.Add("MarginLeft", &P::MarginLeft, &P::SetMarginLeft).Default(3);
    b.Add("MarginRight", &P::MarginRight, &P::SetMarginRight).Default(3);
    b.Add("MarginTop", &P::MarginTop, &P::SetMarginTop).Default(4);
    b.Add("MarginUnits", TypeInfoVexUnits(), &P::MarginUnits, &P::SetMarginUnits)
        .Default(muPercent);
    b.Add("Monochrome", &P::Monochrome, &P::SetMonochrome).Default(false);
    b.Add("PrintProportional", &P::PrintProportional, &P::SetPrintProportional).Default(true);
    b.Add(
        "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](P& p) { return p.Shadow(); },
        [](P& p, TVexShadow* value) { p.SetShadow(value); });
    b.Add("View3D", &P::View3D, &P::SetView3D).Default(true);
    b.Add(
        "View3DOptions", TypeInfoOfClass(TView3DOptions::StaticClass()),
        [](P& p) { return p.View3DOptions(); },
        [](P& p, TView3DOptions* value) { p.SetView3DOptions(value); });
    b.Add("OnBeforePrint", DefineMethodType("TVexPrintEvent"), &P::OnBeforePrint,
          &P::OnBeforePrint);
}

bool TCustomVexPanel::isPrintMarginsStored() const {
    const TRect& m = printMargins_;
    return m.Left != kDefaultPrintMargin || m.Top != kDefaultPrintMargin ||
           m.Right != kDefaultPrintMargin || m.Bottom != kDefaultPrintMargin;
}

void TCustomVexPanel::DefineProperties(TFiler& filer) {
    TCustomPanelNoCaption::DefineProperties(filer);
    filer.DefineProperty(
        "PrintMargins",
        [this](TReader& r) {
            r.ReadListBegin();
            TRect m;
            m.Left = r.ReadInteger();
            m.Top = r.ReadInteger();
            m.Right = r.ReadInteger();
            m.Bottom = r.ReadInteger();
            r.ReadListEnd();
            printMargins_ = m;
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            w.WriteInteger(printMargins_.Left);
            w.WriteInteger(printMargins_.Top);
            w.WriteInteger(printMargins_.Right);
            w.WriteInteger(printMargins_.Bottom);
            w.WriteListEnd();
        },
        isPrintMarginsStored());
    // Older charts kept the frame as a border style.
    filer.DefineProperty(
        "BorderStyle", [this](TReader& r) { border_->SetVisible(r.ReadIdent() == "bsSingle"); }, {},
        false);
}

void TCustomVexPanel::Loaded() {
    TCustomPanelNoCaption::Loaded();
    if (borderRound_ > 0) ApplyBorderRound();
}

void TCustomVexPanel::Assign(const TPersistent* source) {
    const auto* panel = dynamic_cast<const TCustomVexPanel*>(source);
    if (!panel) return TCustomPanelNoCaption::Assign(source);
    if (panel == this) return;
    SetBorder(panel->border_.get());
    SetBorderRound(panel->borderRound_);
    SetBufferedDisplay(panel->IsBufferedDisplay());
    printMargins_ = panel->printMargins_;
    printProportional_ = panel->printProportional_;
    printResolution_ = panel->printResolution_;
    margins_ = panel->margins_;
    marginUnits_ = panel->marginUnits_;
    SetMonochrome(panel->Monochrome());
    SetShadow(panel->shadow_.get());
    view3D_ = panel->view3D_;
    SetView3DOptions(panel->view3DOptions_.get());
    SetColor(panel->Color());
}

void TCustomVexPanel::SetBorder(const TChartPen* value) {
    if (value && value != border_.get()) border_->Assign(value);
}

void TCustomVexPanel::SetBorderRound(int value) {
    borderRound_ = value;
    if (!HasState(csLoading)) ApplyBorderRound();
    Invalidate();
}

void TCustomVexPanel::SetMargin(int index, int value) {
    UpdateIntegerProperty(margins_.at(static_cast<std::size_t>(index)), value);
}

void TCustomVexPanel::SetMarginUnits(TVexUnits value) {
    if (marginUnits_ == value) return;
    marginUnits_ = value;
    Invalidate();
}

bool TCustomVexPanel::Monochrome() const {
    return canvas_->IsMonochrome();
}

void TCustomVexPanel::SetMonochrome(bool value) {
    if (canvas_->IsMonochrome() == value) return;
    canvas_->SetMonochrome(value);
    Invalidate();
}

void TCustomVexPanel::SetShadow(const TVexShadow* value) {
    if (value && value != shadow_.get()) shadow_->Assign(value);
}

void TCustomVexPanel::SetView3D(bool value) {
    if (view3D_ == value) return;
    view3D_ = value;
    Invalidate();
    TVexView3DEvent event;
    BroadcastEvent(event);
}

void TCustomVexPanel::SetView3DOptions(const TView3DOptions* value) {
    if (!value || value == view3DOptions_.get()) return;
    view3DOptions_->Assign(value);
    Invalidate();
}

// ---- change and repaint -------------------------------------------------------------------------

void TCustomVexPanel::UpdateIntegerProperty(int& variable, int value) {
    if (variable == value) return;
    variable = value;
    Invalidate();
}

void TCustomVexPanel::UpdateBooleanProperty(bool& variable, bool value) {
    if (variable == value) return;
    variable = value;
    Invalidate();
}

void TCustomVexPanel::UpdateColorProperty(TColor& variable, TColor value) {
    if (variable == value) return;
    variable = value;
    Invalidate();
}

void TCustomVexPanel::UpdateDoubleProperty(double& variable, double value) {
    if (variable == value) return;
    variable = value;
    Invalidate();
}

void TCustomVexPanel::UpdateStringProperty(std::string& variable, const std::string& value) {
    if (variable == value) return;
    variable = value;
    Invalidate();
}

void TCustomVexPanel::Invalidate() {
    // Also without auto-repaint: a change then still rules out painting from a kept picture.
    changedSinceDrawn_ = true;
    if (!autoRepaint_ || !canvas_) return;
    canvas_->MarkDirty();
    TCustomPanelNoCaption::Invalidate();
}

void TCustomVexPanel::SubObjectChanged(TObject*) {
    Invalidate();
}

// ---- rendering ----------------------------------------------------------------------------------

TColor TCustomVexPanel::PanelColor() const {
    return Color();
}

void TCustomVexPanel::PaintChartBody(const TRect&) {}

TRect TCustomVexPanel::PanelRectangle() const {
    if (Parent()) return ClientRect();
    return {0, 0, Width(), Height()};
}

void TCustomVexPanel::Paint() {
    if (printing_) return;
    // The paint canvas lives only while Paint runs: the chart canvas draws on it meanwhile and
    // goes back to its idle canvas afterwards.
    struct Reattach {
        TVexCanvas3D& canvas;
        TCanvas& idle;
        ~Reattach() { canvas.AttachCanvas(idle); }
    } reattach{*canvas_, *idleCanvas_};
    canvas_->AttachCanvas(*platformCanvas());
    if (PaintWithoutDrawing(*platformCanvas())) return;
    if (!canvas_->RepaintFromBuffer()) PaintClient();
}

bool TCustomVexPanel::PaintWithoutDrawing(TCanvas&) {
    return false;
}

void TCustomVexPanel::PaintClient() {
    PaintTo(*platformCanvas(), ClientRect());
}

void TCustomVexPanel::PaintTo(TCanvas& canvas, const TRect& rect) {
    canvas_->SetupView(canvas, view3DOptions_.get(), chartBounds_, rect, view3D_);
    try {
        CalcMarginRect();
        RecalcChartSize();
        PaintChartBody(chartBounds_);
        changedSinceDrawn_ = false;
    } catch (...) {
        canvas_->AttachCanvas(*idleCanvas_);
        throw;
    }
    canvas_->FinishView(canvas, idleCanvas_.get(), {rect.Left, rect.Top});
}

void TCustomVexPanel::CalcMarginRect() {
    if (customChartRect_) return;
    long long frameWidth = BorderWidth();
    if (BevelInner() != bvNone) frameWidth += BevelWidth();
    if (BevelOuter() != bvNone) frameWidth += BevelWidth();
    if (border_->Visible()) frameWidth += border_->Width();
    const int frame = clampPanelMarginPixels(frameWidth);
    const TRect& b = chartBounds_;
    const bool pixels = marginUnits_ == muPixels;
    const auto size = [pixels](int m, int extent) {
        return clampPanelMarginPixels(pixels ? m : static_cast<long long>(m) * extent / 100);
    };
    const int width = b.Right - b.Left, height = b.Bottom - b.Top;
    plotRect_ = {
        b.Left + frame + size(margins_[0], width), b.Top + frame + size(margins_[1], height),
        b.Right - frame - size(margins_[2], width), b.Bottom - frame - size(margins_[3], height)};
    if (shadow_->Visible()) {
        const int h = clampPanelMarginPixels(2LL * shadow_->HorizSize());
        const int v = clampPanelMarginPixels(2LL * shadow_->VertSize());
        if (h <= 0)
            plotRect_.Left -= h;
        else
            plotRect_.Right -= h;
        if (v < 1)
            plotRect_.Top -= v;
        else
            plotRect_.Bottom -= v;
    }
}

void TCustomVexPanel::RecalcChartSize() {
    TRect& r = plotRect_;
    if (!customChartRect_) {
        r.Left = std::max(r.Left, chartBounds_.Left);
        r.Top = std::max(r.Top, chartBounds_.Top);
        if (r.Right < r.Left)
            r.Right = r.Left + 1;
        else if (r.Right == r.Left)
            r.Right = r.Left + Width();
        if (r.Bottom < r.Top)
            r.Bottom = r.Top + 1;
        else if (r.Bottom == r.Top)
            r.Bottom = r.Top + Height();
    }
    chartWidth_ = r.Right - r.Left;
    chartHeight_ = r.Bottom - r.Top;
    RectMiddle(r, chartXCenter_, chartYCenter_);
}

void TCustomVexPanel::DrawOnCanvas(TCanvas& canvas, const TRect& rect) {
    struct Restore {
        TCustomVexPanel& panel;
        bool buffered;
        ~Restore() {
            panel.SetBufferedDisplay(buffered);
            panel.canvas_->SetKeepBitmap(false);
            panel.Invalidate();
        }
    } restore{*this, IsBufferedDisplay()};
    canvas_->SetKeepBitmap(true);
    SetBufferedDisplay(false);
    PaintTo(canvas, rect);
}

std::unique_ptr<TMetafile> TCustomVexPanel::RenderChartToMetafile(bool /*enhanced*/,
                                                                  const TRect& rect) {
    // Our metafile is one format: the enhanced and the plain request make the same picture.
    auto metafile = std::make_unique<TMetafile>();
    metafile->SetSize(std::max(1, rect.Right - rect.Left), std::max(1, rect.Bottom - rect.Top));
    {
        TMetafileCanvas recorder(*metafile);
        struct Metafiling {
            TVexCanvas3D& canvas;
            ~Metafiling() { canvas.SetMetafiling(false); }
        } metafiling{*canvas_};
        canvas_->SetMetafiling(true);
        DrawOnCanvas(recorder, rect);
    }
    return metafile;
}

std::unique_ptr<TBitmap> TCustomVexPanel::RenderChartToBitmap(TColor backColor, const TRect& rect,
                                                              TPixelFormat pixelFormat) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(canvas_->HandlesFullRotation() ? pf24bit : pixelFormat);
    const int width = std::max(0, rect.Right - rect.Left);
    const int height = std::max(0, rect.Bottom - rect.Top);
    bitmap->SetSize(width, height);
    if (backColor != clWhite) {
        TCanvas& c = bitmap->Canvas();
        c.Brush().SetColor(ColorToRGB(backColor));
        c.Brush().SetStyle(bsSolid);
        c.FillRect({0, 0, width, height});
    }
    DrawOnCanvas(bitmap->Canvas(), rect);
    return bitmap;
}

std::unique_ptr<TBitmap> TCustomVexPanel::ChartAsBitmap() {
    return RenderChartToBitmap(PanelColor(), PanelRectangle(), pfDevice);
}

void TCustomVexPanel::SetBufferedDisplay(bool value) {
    canvas_->SetBuffered(value);
}

bool TCustomVexPanel::IsBufferedDisplay() const {
    return canvas_->IsBuffered();
}

TPoint TCustomVexPanel::CursorPosition() const {
    return ScreenToClient(MouseCursorPos());
}

bool TCustomVexPanel::CanClip() const {
    if (canvas_->HandlesFullRotation()) return false;
    const bool metafiling = canvas_->Metafiling();
    return (!printing_ && !metafiling) || (printing_ && kClipWhenPrinting) ||
           (metafiling && kClipWhenMetafiling);
}

void TCustomVexPanel::SelectBrushWithBack(const TChartBrush& brush, TColor color,
                                          TColor backColor) {
    if (brush.Style() != bsSolid && color == backColor)
        color = backColor == clBlack ? clWhite : clBlack;
    canvas_->AssignBrushColor(brush, color, backColor);
}

double TCustomVexPanel::DeviceAspectRatio(const TCanvas& canvas) {
    const TSize size = canvas.PhysicalSizeMm();
    return size.cy == 0 ? 0 : static_cast<double>(size.cx) / size.cy;
}

void TCustomVexPanel::ApplyBorderRound() {
    if (applyingBorderRound_ || !Parent()) return;
    applyingBorderRound_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{applyingBorderRound_};
    if (borderRound_ > 0) {
        const TRegion region =
            TRegion::FromRoundRect({0, 0, Width(), Height()}, borderRound_, borderRound_);
        SetWindowRegion(&region);
    } else {
        SetWindowRegion(nullptr);
    }
}

void TCustomVexPanel::Resize() {
    if (borderRound_ > 0 && !HasState(csLoading)) ApplyBorderRound();
    // The off-screen picture has the old size.
    Invalidate();
    TCustomPanelNoCaption::Resize();
}

void TCustomVexPanel::ColorChanged() {
    TCustomPanelNoCaption::ColorChanged();
    Invalidate();
}

// ---- listeners and mouse ------------------------------------------------------------------------

int TCustomVexPanel::AddListener(IVexEventListener* listener) {
    return listeners_->Add(listener);
}

int TCustomVexPanel::RemoveListener(const IVexEventListener* listener) {
    return listeners_->Remove(listener);
}

void TCustomVexPanel::BroadcastEvent(TVexEvent& event) {
    if (HasState(csDestroying)) return;
    event.Sender = this;
    const bool mouse = dynamic_cast<TVexMouseEvent*>(&event) != nullptr;
    // By index: a listener may leave the list while it hears the event.
    for (int i = 0; i < listeners_->Count(); ++i) {
        listeners_->Items(i)->VexEvent(event);
        if (mouse && cancelMouse_) break;
    }
}

void TCustomVexPanel::BroadcastMouse(TVexMouseEventKind kind, TMouseButton button,
                                     TShiftState shift, int x, int y) {
    if (listeners_->Count() == 0) return;
    TVexMouseEvent event;
    event.Kind = kind;
    event.Button = button;
    event.Shift = shift;
    event.X = x;
    event.Y = y;
    BroadcastEvent(event);
}

void TCustomVexPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    cancelMouse_ = false;
    TCustomPanelNoCaption::MouseDown(button, shift, x, y);
    BroadcastMouse(meDown, button, shift, x, y);
}

void TCustomVexPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomPanelNoCaption::MouseUp(button, shift, x, y);
    BroadcastMouse(meUp, button, shift, x, y);
}

void TCustomVexPanel::MouseMove(TShiftState shift, int x, int y) {
    cancelMouse_ = false;
    TCustomPanelNoCaption::MouseMove(shift, x, y);
    if (listeners_->Count() > 0 && !HasState(csDesigning))
        BroadcastMouse(meMove, mbLeft, shift, x, y);
}

void TCustomVexPanel::DblClick() {
    cancelMouse_ = false;
    TCustomPanelNoCaption::DblClick();
    if (cancelMouse_) throw EAbort("Operation aborted");
}

void TCustomVexPanel::MouseLeave() {
    SetCursor(savedCursor_);
    panning_->Active = false;
    TCustomPanelNoCaption::MouseLeave();
}

// ---- the extended panel -------------------------------------------------------------------------

TCustomVexPanelExtended::TCustomVexPanelExtended(TComponent* owner)
    : TCustomVexPanel(owner), zoom_(std::make_unique<TVexZoom>(this)) {}

TCustomVexPanelExtended::~TCustomVexPanelExtended() = default;

void TCustomVexPanelExtended::RegisterProperties(TClassBuilder<TCustomVexPanelExtended>& b) {
    using P = TCustomVexPanelExtended;
    b.Add("AllowPanning", TypeInfoPanningMode(), &P::AllowPanning, &P::SetAllowPanning)
        .Default(pmBoth);
    b.Add(
         "BackImage", TypeInfoOfClass(TBackImage::StaticClass()),
         [](P& p) { return p.BackImage(); }, [](P& p, TBackImage* value) { p.SetBackImage(value); })
        .Stored([](TObject& o) { return PropertyInstance<P>(o).HasBackImage(); });
    // The back image's own settings under the panel's names: read from older charts, written
    // with the back image.
    b.Add("BackImageInside", &P::BackImageInside, &P::SetBackImageInside).Stored(false);
    b.Add("BackImageMode", TypeInfoVexBackImageMode(), &P::BackImageMode, &P::SetBackImageMode)
        .Stored(false);
    b.Add("BackImageTransp", &P::BackImageTransp, &P::SetBackImageTransp).Stored(false);
    b.Add(
         "Gradient", TypeInfoOfClass(TVexGradient::StaticClass()),
         [](P& p) { return p.Gradient(); }, [](P& p, TVexGradient* value) { p.SetGradient(value); })
        .Stored([](TObject& o) { return PropertyInstance<P>(o).HasGradient(); });
    b.Add(
        "Zoom", TypeInfoOfClass(TVexZoom::StaticClass()), [](P& p) { return p.Zoom(); },
        [](P& p, TVexZoom* value) { p.SetZoom(value); });
    b.Add("OnAfterDraw", DefineMethodType("TNotifyEvent"), &P::OnAfterDraw, &P::OnAfterDraw);
    b.Add("OnScroll", DefineMethodType("TNotifyEvent"), &P::OnScroll, &P::OnScroll);
    b.Add("OnUndoZoom", DefineMethodType("TNotifyEvent"), &P::OnUndoZoom, &P::OnUndoZoom);
    b.Add("OnZoom", DefineMethodType("TNotifyEvent"), &P::OnZoom, &P::OnZoom);
}

void TCustomVexPanelExtended::DefineProperties(TFiler& filer) {
    TCustomVexPanel::DefineProperties(filer);
    filer.DefineProperty(
        "AllowZoom", [this](TReader& r) { zoom_->SetAllow(r.ReadBoolean()); }, {}, false);
    filer.DefineProperty(
        "AnimatedZoom", [this](TReader& r) { zoom_->SetAnimated(r.ReadBoolean()); }, {}, false);
    filer.DefineProperty(
        "AnimatedZoomSteps", [this](TReader& r) { zoom_->SetAnimatedSteps(r.ReadInteger()); }, {},
        false);
}

void TCustomVexPanelExtended::Assign(const TPersistent* source) {
    if (const auto* panel = dynamic_cast<const TCustomVexPanelExtended*>(source);
        panel && panel != this) {
        SetBackImage(panel->backImage_.get());
        SetGradient(panel->gradient_.get());
        allowPanning_ = panel->allowPanning_;
        SetZoom(panel->zoom_.get());
    }
    TCustomVexPanel::Assign(source);
}

void TCustomVexPanelExtended::SetZoom(const TVexZoom* value) {
    if (value && value != zoom_.get()) zoom_->Assign(value);
}

TVexGradient* TCustomVexPanelExtended::Gradient() {
    if (!gradient_)
        gradient_ = std::make_unique<TVexGradient>(
            [this](TObject* sender) { SubObjectChanged(sender); }, this);
    return gradient_.get();
}

void TCustomVexPanelExtended::SetGradient(const TVexGradient* value) {
    if (!value) {
        gradient_.reset();
        Invalidate();
    } else if (value != gradient_.get()) {
        Gradient()->Assign(value);
    }
}

TBackImage* TCustomVexPanelExtended::BackImage() {
    if (!backImage_)
        backImage_ = std::make_unique<TBackImage>(
            [this](TObject* sender) { SubObjectChanged(sender); }, this);
    return backImage_.get();
}

void TCustomVexPanelExtended::SetBackImage(const TBackImage* value) {
    if (!value) {
        backImage_.reset();
        Invalidate();
    } else if (value != backImage_.get()) {
        BackImage()->Assign(value);
    }
}

bool TCustomVexPanelExtended::BackImageInside() const {
    return PictureHasGraphic(backImage_.get()) && backImage_->Inside();
}

void TCustomVexPanelExtended::SetBackImageInside(bool value) {
    BackImage()->SetInside(value);
}

TVexBackImageMode TCustomVexPanelExtended::BackImageMode() {
    return BackImage()->Mode();
}

void TCustomVexPanelExtended::SetBackImageMode(TVexBackImageMode value) {
    BackImage()->SetMode(value);
}

bool TCustomVexPanelExtended::BackImageTransp() const {
    return backImage_ && backImage_->Graphic() && backImage_->Graphic()->Transparent();
}

void TCustomVexPanelExtended::SetBackImageTransp(bool value) {
    if (backImage_ && backImage_->Graphic()) backImage_->Graphic()->SetTransparent(value);
}

void TCustomVexPanelExtended::FillBackground(const TRect& rect) {
    TCanvas3D& canvas = *Canvas();
    if (gradient_ && gradient_->Visible()) {
        gradient_->Draw(canvas, rect, BorderRound());
        return;
    }
    const TColor color = PanelColor();
    if (color == clNone || (Printing() && !kPrintBackground)) return;
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(ColorToRGB(color));
    canvas.Pen().SetStyle(psClear);
    if (BorderRound() > 0)
        canvas.RoundRect(rect.Left, rect.Top, rect.Right, rect.Bottom, BorderRound(),
                         BorderRound());
    else
        canvas.FillRect(rect);
}

void TCustomVexPanelExtended::DrawPanelFrame(const TRect& rect) {
    TCanvas3D& canvas = *Canvas();
    const TRotationDisabled flat(canvas);
    TRect r = rect;
    TVexShadow& shadow = *Shadow();
    const int h = shadow.HorizSize(), v = shadow.VertSize();
    if (shadow.Visible() && (h != 0 || v != 0)) {
        const TColor back = Parent() ? Parent()->Color() : PanelColor();
        if (back != clNone) {
            canvas.Brush().SetStyle(bsSolid);
            canvas.Brush().SetColor(ColorToRGB(back));
            canvas.FillRect(r);
        }
        if (h <= 0)
            r.Left += 1 - 2 * h;
        else
            r.Right -= 2 * h + 1;
        if (v <= 0)
            r.Top += 1 - 2 * v;
        else
            r.Bottom -= 2 * v + 1;
        shadow.SetFullDraw(BorderRound() != 0);
        shadow.DrawRoundRect(canvas, r, BorderRound());
        if (h <= 0)
            r.Left -= 1;
        else
            r.Right += 1;
        if (v <= 0)
            r.Top -= 1;
        else
            r.Bottom += 1;
    }
    FillBackground(r);
    if (PictureHasGraphic(backImage_.get()) && !backImage_->Inside())
        DrawBackImage(*this, *backImage_, r, 0);
    DrawBorderAndBevels(r);
}

void DrawBevel(TVexCanvas& canvas, TBevelCut cut, TRect& rect, int width, int borderRound) {
    if (cut == bvNone) return;
    const TColor topLeft = ColorToRGB(cut == bvLowered ? clBtnShadow : clBtnHighlight);
    const TColor bottomRight = ColorToRGB(cut == bvRaised ? clBtnShadow : clBtnHighlight);
    if (borderRound <= 0) {
        canvas.BevelFrame(rect, topLeft, width, bottomRight);
        return;
    }
    canvas.Pen().SetColor(topLeft);
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    canvas.RoundRect(rect.Left, rect.Top, rect.Right, rect.Bottom, borderRound, borderRound);
    rect = {rect.Left + width, rect.Top + width, rect.Right - width, rect.Bottom - width};
}

void TCustomVexPanelExtended::DrawBorderAndBevels(TRect& rect) {
    TCanvas3D& canvas = *Canvas();
    canvas.Brush().SetStyle(bsClear);
    TChartHiddenPen& border = *Border();
    if (border.Visible()) {
        int a = 1;
        if (!border.SmallDots()) {
            const int w = border.Width();
            a = w - 1;
            if (w >= 2) {
                rect.Left += a / 2 + a % 2;
                rect.Top += a / 2 + a % 2;
                rect.Right -= a / 2;
                rect.Bottom -= a / 2;
                a /= 2;
            }
        }
        canvas.AssignVisiblePen(border);
        if (BorderRound() <= 0) {
            canvas.Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom);
            if (!border.SmallDots()) ++a;
        } else {
            rect.Right -= 1;
            rect.Bottom -= 1;
            canvas.RoundRect(rect.Left, rect.Top, rect.Right, rect.Bottom, BorderRound(),
                             BorderRound());
        }
        rect = {rect.Left + a, rect.Top + a, rect.Right - a, rect.Bottom - a};
    }
    if (Printing() && !kPrintBackground) return;
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetMode(pmCopy);
    DrawBevel(canvas, BevelOuter(), rect, BevelWidth(), BorderRound());
    if (BorderWidth() != 0) {
        const TColor color = ColorToRGB(PanelColor());
        canvas.BevelFrame(rect, color, BorderWidth(), color);
    }
    DrawBevel(canvas, BevelInner(), rect, BevelWidth(), BorderRound());
}

void TCustomVexPanelExtended::ResetZoom() {
    if (OnUndoZoom) OnUndoZoom(this);
    Invalidate();
    zoomed_ = false;
}

void TCustomVexPanelExtended::DrawBackImageIn(const TRect& rect, int z) {
    if (PictureHasGraphic(backImage_.get())) DrawBackImage(*this, *backImage_, rect, z);
}

void TCustomVexPanelExtended::DrawZoomRectangle() {
    TCanvas3D& canvas = *Canvas();
    const TColor back = ColorToRGB(PanelColor()) & 0xFFFFFF;
    const TColor flip = 0xFFFFFF - back;
    TVexZoom& zoom = *zoom_;
    if (zoom.HasBrush())
        SelectBrushWithBack(*zoom.Brush(), zoom.Brush()->Color() ^ flip, back);
    else
        canvas.Brush().SetStyle(bsClear);
    TVexZoomPen& pen = *zoom.Pen();
    pen.SetMode(pmNotXor);
    canvas.SelectPen(pen, pen.Color() ^ flip);
    if (!zoom.HasBrush() || zoom.Brush()->Style() == bsClear)
        canvas.SetBackgroundMode(kBackTransparent);
    canvas.Rectangle(zoom.X0, zoom.Y0, zoom.X1, zoom.Y1);
}

void TCustomVexPanelExtended::InvalidateZoomRectangle() {
    if (!AutoRepaint()) return;
    if (!zoomPicture_ || ChangedSinceDrawn() || VexCanvas().IsDirty()) {
        Invalidate();
        return;
    }
    zoomStepPending_ = true;
    TCustomPanelNoCaption::Invalidate();
}

void TCustomVexPanelExtended::KeepZoomPicture() {
    TVexCanvas3D& canvas = VexCanvas();
    TBitmap* buffer = canvas.BufferBitmap();
    // Only a window's buffered drawing, and nothing drawn after the rectangle: the handler
    // would be left out of the steps painted from the picture.
    if (!zoom_->Active || !canvas.IsBuffered() || !buffer || buffer->Empty() ||
        canvas.ReferenceCanvas() != &buffer->Canvas() || OnAfterDraw) {
        DropZoomPicture();
        return;
    }
    canvas.FlushLines();
    const int width = buffer->Width(), height = buffer->Height();
    if (!zoomPicture_) {
        zoomPicture_ = std::make_unique<TBitmap>();
        zoomPicture_->SetPixelFormat(pf24bit);
    }
    zoomPicture_->SetSize(width, height);
    const TBitmap& source = *buffer;
    for (int y = 0; y < height; ++y)
        std::memcpy(zoomPicture_->ScanLine(y), source.ScanLine(y),
                    static_cast<std::size_t>(width) * sizeof(std::uint32_t));
}

void TCustomVexPanelExtended::DropZoomPicture() {
    zoomPicture_.reset();
    zoomStepPending_ = false;
}

bool TCustomVexPanelExtended::PaintWithoutDrawing(TCanvas& target) {
    const bool step = zoomStepPending_;
    zoomStepPending_ = false;
    if (!zoom_->Active) {
        DropZoomPicture();
        return false;
    }
    if (!step || !zoomPicture_) return false;
    TVexCanvas3D& canvas = VexCanvas();
    TBitmap* buffer = canvas.BufferBitmap();
    const TRect client = ClientRect();
    // Anything but the rectangle changed, or the window's size: the chart is drawn again.
    if (ChangedSinceDrawn() || canvas.IsDirty() || !canvas.IsBuffered() || !buffer ||
        buffer->Width() != zoomPicture_->Width() || buffer->Height() != zoomPicture_->Height() ||
        client.Right - client.Left != buffer->Width() ||
        client.Bottom - client.Top != buffer->Height())
        return false;
    const int width = buffer->Width(), height = buffer->Height();
    const TBitmap& picture = *zoomPicture_;
    for (int y = 0; y < height; ++y)
        std::memcpy(buffer->ScanLine(y), picture.ScanLine(y),
                    static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    canvas.AttachCanvas(buffer->Canvas());
    DrawZoomRectangle();
    canvas.ResetState();
    canvas.CopyBufferTo(client.Left, client.Top, target);
    return true;
}

// ---- back image drawing -------------------------------------------------------------------------

void DrawBackImage(TCustomVexPanel& panel, TBackImage& picture, const TRect& rect, int z) {
    TGraphic* graphic = picture.Filtered();
    if (!graphic || graphic->Empty()) return;
    TCanvas3D& canvas = *panel.Canvas();
    auto* vexCanvas = dynamic_cast<TVexCanvas3D*>(&canvas);
    const bool orthogonal = canvas.IsOrthogonal();
    const auto atDepth = [&](const TRect& r) {
        if (vexCanvas)
            vexCanvas->PictureAtDepth(r, graphic, 2, z);
        else
            canvas.StretchDraw(canvas.ProjectRect(r, z), graphic);
    };
    if (picture.Mode() == pbmStretch) {
        if (z <= 0)
            canvas.StretchDraw(rect, graphic);
        else if (orthogonal)
            canvas.StretchDraw(canvas.ProjectRect(rect, z), graphic);
        else
            atDepth(rect);
        return;
    }
    const bool clip = panel.CanClip();
    if (clip) {
        if (z == 0)
            canvas.ClipRectangle(rect);
        else
            canvas.ClipBox(rect, 0, z);
    }
    TRect r = rect;
    if (z > 0 && orthogonal) {
        r = canvas.ProjectRect(rect, z);
        if (!panel.View3D()) {
            ++r.Top;
            ++r.Bottom;
        }
    }
    const int w = graphic->Width(), h = graphic->Height();
    if (picture.Mode() == pbmTile) {
        if (w > 0 && h > 0)
            for (int y = r.Top; y - r.Top < r.Bottom - r.Top; y += h)
                for (int x = r.Left; x - r.Left < r.Right - r.Left; x += w) {
                    if (z > 0 && !orthogonal)
                        atDepth({x, y, x + w, y + h});
                    else
                        canvas.Draw(x, y, graphic);
                }
    } else {
        if (auto* extended = dynamic_cast<TCustomVexPanelExtended*>(&panel))
            extended->FillBackground(r);
        TRect place;
        if (picture.Mode() == pbmCustom) {
            place = {r.Left + picture.Left(), r.Top + picture.Top(), 0, 0};
        } else {
            const int dx = (w - (r.Right - r.Left)) / 2, dy = (h - (r.Bottom - r.Top)) / 2;
            place = {r.Left - dx, r.Top - dy, 0, 0};
        }
        place.Right = place.Left + w;
        place.Bottom = place.Top + h;
        if (z < 1 || orthogonal)
            canvas.Draw(place.Left, place.Top, graphic);
        else
            atDepth(place);
    }
    if (clip) canvas.ResetClip();
}
