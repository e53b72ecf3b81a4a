#include "controls/lx_panel.h"

#include "controls/lx_panel_dock_manager.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/resize_repaint.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/ui_types.h"

namespace {

const TTypeInfo& VisualStyleType() {
    static const TTypeInfo& t =
        DefineEnumType("TLxVisualStyle", {"vsClassic", "vsWinXP", "vsGradient"});
    return t;
}
const TTypeInfo& GradientColorStyleType() {
    static const TTypeInfo& t =
        DefineEnumType("TLxGradientColorStyle", {"gcsSystem", "gcsMSOffice", "gcsCustom"});
    return t;
}
const TTypeInfo& GradientDirectionType() {
    static const TTypeInfo& t =
        DefineEnumType("TGradientDirection",
                       {"gdDiagonalUp", "gdDiagonalDown", "gdHorizontalEnd", "gdHorizontalCenter",
                        "gdHorizontalBox", "gdVerticalEnd", "gdVerticalCenter", "gdVerticalBox",
                        "gdSquareBox", "gdBigSquareBox"});
    return t;
}
const TTypeInfo& GridStyleType() {
    static const TTypeInfo& t =
        DefineEnumType("TLxGridStyle", {"gsDots", "gsDottedLines", "gsSolidLines"});
    return t;
}
const TTypeInfo& GroupBoxStyleType() {
    static const TTypeInfo& t =
        DefineEnumType("TLxGroupBoxStyle", {"gsStandard", "gsCustom", "gsTopLine", "gsFlat",
                                            "gsBanner", "gsUnderline"});
    return t;
}

void ShrinkSides(TRect& r, TSides sides, int by) {
    if (HasSide(sides, sdLeft)) r.Left += by;
    if (HasSide(sides, sdTop)) r.Top += by;
    if (HasSide(sides, sdRight)) r.Right -= by;
    if (HasSide(sides, sdBottom)) r.Bottom -= by;
}

// A line from (x1, y1) to (x2, y2) exclusive, horizontal or vertical.
void Line(TCanvas& canvas, int x1, int y1, int x2, int y2, TColor color) {
    canvas.Pen().SetColor(color);
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

} // namespace

const TTypeInfo& TypeInfoFrameStyleEx() {
    static const TTypeInfo& t =
        DefineEnumType("TFrameStyleEx", {"fsNone", "fsFlat", "fsGroove", "fsBump", "fsLowered",
                                         "fsButtonDown", "fsRaised", "fsButtonUp", "fsStatus",
                                         "fsPopup", "fsFlatBold", "fsFlatRounded"});
    return t;
}

int BorderStyleWidth(TFrameStyleEx style, int bevelWidth) {
    switch (style) {
    case fsNone:
        return 0;
    case fsFlat:
        return 1;
    case fsStatus:
    case fsPopup:
        return bevelWidth;
    default:
        return 2;
    }
}

void FixBorderedClientRect(TRect& rect, bool includeBorderWidth, int borderWidth,
                           TFrameStyleEx borderOuter, TFrameStyleEx borderInner, TSides borderSides,
                           int bevelWidth) {
    if (includeBorderWidth) ShrinkSides(rect, sdAllSides, borderWidth);
    ShrinkSides(rect, borderSides, BorderStyleWidth(borderOuter, bevelWidth));
    ShrinkSides(rect, borderSides, BorderStyleWidth(borderInner, bevelWidth));
}

// ---- TLxCustomPanel
// ------------------------------------------------------------------------------

void TLxCustomPanel::RegisterProperties(TClassBuilder<TLxCustomPanel>& b) {
    using C = TLxCustomPanel;
    b.Add("Alignment", TypeInfoAlignment(), &C::Alignment, &C::SetAlignment).Default(taCenter);
    b.Add("BorderWidth", &C::BorderWidth, &C::SetBorderWidth).Default(0);
    b.Add("BevelWidth", &C::BevelWidth, &C::SetBevelWidth).Default(1);
    b.Add("Caption", &C::Caption, &C::SetCaption);
    b.Add("FullRepaint", &C::FullRepaint, &C::SetFullRepaint).Default(1);
    b.Add("Locked", &C::Locked, &C::SetLocked).Default(0);
    b.Add("BorderOuter", TypeInfoFrameStyleEx(), &C::BorderOuter, &C::SetBorderOuter)
        .Default(fsRaised);
    b.Add("BorderInner", TypeInfoFrameStyleEx(), &C::BorderInner, &C::SetBorderInner)
        .Default(fsNone);
    b.Add("BorderSides", TypeInfoSides(), &C::BorderSides, &C::SetBorderSides).Default(sdAllSides);
    b.Add("BorderColor", TypeInfoColor(), &C::BorderColor, &C::SetBorderColor).Default(clBtnFace);
    b.Add("BorderHighlight", TypeInfoColor(), &C::BorderHighlight, &C::SetBorderHighlight)
        .Default(clBtnHighlight);
    b.Add("BorderShadow", TypeInfoColor(), &C::BorderShadow, &C::SetBorderShadow)
        .Default(clBtnShadow);
    b.Add("FlatColor", TypeInfoColor(), &C::FlatColor, &C::SetFlatColor).Default(clBtnShadow);
    b.Add("FlatColorAdjustment", &C::FlatColorAdjustment, &C::SetFlatColorAdjustment).Default(30);
    b.Add("AlignmentVertical", TypeInfoAlignmentVertical(), &C::AlignmentVertical,
          &C::SetAlignmentVertical)
        .Default(avCenter);
    b.Add("TextMargin", &C::TextMargin, &C::SetTextMargin).Default(0);
    b.Add("TextMarginVertical", &C::TextMarginVertical, &C::SetTextMarginVertical).Default(0);
    b.Add("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(1);
    b.Add("VisualStyle", VisualStyleType(), &C::VisualStyle, &C::SetVisualStyle).Default(vsWinXP);
    b.Add("GradientColorStyle", GradientColorStyleType(), &C::GradientColorStyle,
          &C::SetGradientColorStyle)
        .Default(gcsSystem);
    b.Add("GradientColorStart", TypeInfoColor(), &C::GradientColorStart, &C::SetGradientColorStart)
        .Default(0xFFFFFF);
    b.Add("GradientColorStop", TypeInfoColor(), &C::GradientColorStop, &C::SetGradientColorStop)
        .Default(clBtnFace);
    b.Add("GradientDirection", GradientDirectionType(), &C::GradientDirection,
          &C::SetGradientDirection)
        .Default(gdHorizontalEnd);
    b.Add("ShowGrid", &C::ShowGrid, &C::SetShowGrid).Default(0);
    b.Add("GridColor", TypeInfoColor(), &C::GridColor, &C::SetGridColor).Default(clBtnShadow);
    b.Add("GridStyle", GridStyleType(), &C::GridStyle, &C::SetGridStyle).Default(gsDots);
    b.Add("GridXSize", &C::GridXSize, &C::SetGridXSize).Default(8);
    b.Add("GridYSize", &C::GridYSize, &C::SetGridYSize).Default(8);
    b.Add("PaintClientArea", &C::PaintClientArea, &C::SetPaintClientArea).Default(1);
    b.Add("Transparent", &C::Transparent, &C::SetTransparent).Default(0);
    b.Add("ShowDockClientCaptions", &C::ShowDockClientCaptions, &C::SetShowDockClientCaptions)
        .Default(1);
    b.Add("FrameController", &C::FrameController, &C::SetFrameController);
    b.Add("FrameControllerNotifications", TypeInfoFrameControllerNotifications(),
          &C::FrameControllerNotifications, &C::SetFrameControllerNotifications)
        .Default(fcnAll);
    b.Add("OnMouseEnter", DefineMethodType("TNotifyEvent"), &TControl::OnMouseEnter,
          &TControl::OnMouseEnter);
    b.Add("OnMouseLeave", DefineMethodType("TNotifyEvent"), &TControl::OnMouseLeave,
          &TControl::OnMouseLeave);
}

namespace {

// A new desktop style may come with another colour scheme, which the office gradients use.
void PanelSystemChanged(const TAppHookEvent& event, void* data) {
    if (event.System != scStyle) return;
    UpdateXPColorScheme();
    static_cast<TLxCustomPanel*>(data)->Invalidate();
}

} // namespace

TLxCustomPanel::TLxCustomPanel(TComponent* owner) : TCustomControl(owner) {
    // The window keeps its pixels through a size change; Resize decides what to repaint.
    SetRepaintWholeOnResize(*this, false);
    lastWidth_ = Width();
    lastHeight_ = Height();
    SetBounds(0, 0, 185, 41);
    AddAppHookListener(&PanelSystemChanged, this, AppHookBit(ahSystemChanged));
}

TLxCustomPanel::~TLxCustomPanel() {
    RemoveAppHookListener(&PanelSystemChanged, this);
    if (frameController_) {
        frameController_->UnregisterControl(this);
        frameController_->RemoveFreeNotification(this);
        frameController_ = nullptr;
    }
}

void TLxCustomPanel::BordersChanged() {
    Realign();
    Invalidate();
}

void TLxCustomPanel::InvalidateTransparentChildren() {
    Invalidate();
    InvalidateTransparentControls(*this);
}

void TLxCustomPanel::SetAlignment(TAlignment value) {
    if (ChangeValue(alignment_, value)) Invalidate();
}
void TLxCustomPanel::SetBorderWidth(int value) {
    if (ChangeValue(borderWidth_, std::max(0, value))) BordersChanged();
}
void TLxCustomPanel::SetBevelWidth(int value) {
    if (ChangeValue(bevelWidth_, std::max(1, value))) BordersChanged();
}
void TLxCustomPanel::SetBorderOuter(TFrameStyleEx value) {
    if (ChangeValue(borderOuter_, value)) BordersChanged();
}
void TLxCustomPanel::SetBorderInner(TFrameStyleEx value) {
    if (ChangeValue(borderInner_, value)) BordersChanged();
}
void TLxCustomPanel::SetBorderSides(TSides value) {
    if (ChangeValue(borderSides_, static_cast<TSides>(value & sdAllSides))) BordersChanged();
}
void TLxCustomPanel::SetBorderColor(TColor value) {
    if (ChangeValue(borderColor_, value)) Invalidate();
}
void TLxCustomPanel::SetBorderHighlight(TColor value) {
    if (ChangeValue(borderHighlight_, value)) Invalidate();
}
void TLxCustomPanel::SetBorderShadow(TColor value) {
    if (ChangeValue(borderShadow_, value)) Invalidate();
}
void TLxCustomPanel::SetFlatColor(TColor value) {
    if (ChangeValue(flatColor_, value)) Invalidate();
}
void TLxCustomPanel::SetFlatColorAdjustment(int value) {
    if (ChangeValue(flatColorAdjustment_, value)) Invalidate();
}
void TLxCustomPanel::SetAlignmentVertical(TAlignmentVertical value) {
    if (ChangeValue(alignmentVertical_, value)) Invalidate();
}
void TLxCustomPanel::SetTextMargin(int value) {
    if (ChangeValue(textMargin_, value)) Invalidate();
}
void TLxCustomPanel::SetTextMarginVertical(int value) {
    if (ChangeValue(textMarginVertical_, value)) Invalidate();
}
void TLxCustomPanel::SetWordWrap(bool value) {
    if (ChangeValue(wordWrap_, value)) Invalidate();
}
void TLxCustomPanel::SetVisualStyle(TLxVisualStyle value) {
    if (ChangeValue(visualStyle_, value)) Invalidate();
}
void TLxCustomPanel::SetGradientColorStyle(TLxGradientColorStyle value) {
    if (ChangeValue(gradientColorStyle_, value)) Invalidate();
}
void TLxCustomPanel::SetGradientColorStart(TColor value) {
    if (ChangeValue(gradientColorStart_, value)) InvalidateTransparentChildren();
}
void TLxCustomPanel::SetGradientColorStop(TColor value) {
    if (ChangeValue(gradientColorStop_, value)) InvalidateTransparentChildren();
}
void TLxCustomPanel::SetGradientDirection(TGradientDirection value) {
    if (ChangeValue(gradientDirection_, value)) InvalidateTransparentChildren();
}
void TLxCustomPanel::SetShowGrid(bool value) {
    if (ChangeValue(showGrid_, value)) Invalidate();
}
void TLxCustomPanel::SetGridColor(TColor value) {
    if (ChangeValue(gridColor_, value)) Invalidate();
}
void TLxCustomPanel::SetGridStyle(TLxGridStyle value) {
    if (ChangeValue(gridStyle_, value)) Invalidate();
}
void TLxCustomPanel::SetGridXSize(int value) {
    if (ChangeValue(gridXSize_, std::clamp(value, 0, 65535))) Invalidate();
}
void TLxCustomPanel::SetGridYSize(int value) {
    if (ChangeValue(gridYSize_, std::clamp(value, 0, 65535))) Invalidate();
}
void TLxCustomPanel::SetPaintClientArea(bool value) {
    if (ChangeValue(paintClientArea_, value)) Invalidate();
}
void TLxCustomPanel::SetTransparent(bool value) {
    if (!ChangeValue(transparent_, value)) return;
    Invalidate();
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->Invalidate();
}

// ---- geometry
// ------------------------------------------------------------------------------------

void TLxCustomPanel::FixClientRect(TRect& rect, bool includeBorderWidth) const {
    FixBorderedClientRect(rect, includeBorderWidth, borderWidth_, borderOuter_, borderInner_,
                          borderSides_, bevelWidth_);
}

TRect TLxCustomPanel::ContentRect() const {
    return {0, 0, Width(), Height()};
}

TRect TLxCustomPanel::ClientRect() const {
    TRect r = TCustomControl::ClientRect();
    if (!DockSite()) FixClientRect(r, false);
    return r;
}

TRect TLxCustomPanel::AlignRect() const {
    TRect r = ClientRect();
    ShrinkSides(r, sdAllSides, borderWidth_);
    // A dock site's client area keeps its borders; its docked clients stay inside them.
    if (DockSite()) FixClientRect(r, false);
    return r;
}

std::unique_ptr<TDockTree> TLxCustomPanel::CreateDockManager() {
    return std::make_unique<TLxPanelDockManager>(*this);
}

void TLxCustomPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    auto* m = dynamic_cast<TLxPanelDockManager*>(DockManager());
    if (!m || button != mbLeft || !UseDockManager()) return;
    TLxDockGrabberPart part = dgpNone;
    TControl* client = m->GrabberAt(x, y, part);
    if (part == dgpClose)
        client->Hide();
    else if (part == dgpCaption)
        client->BeginDrag(false);
}

void TLxCustomPanel::FocusChanged(TWinControl* newlyFocused) {
    TCustomControl::FocusChanged(newlyFocused);
    if (DockManager() && UseDockManager()) Invalidate();
}

TPoint TLxCustomPanel::InvalidateMargins() const {
    return {1, 1};
}

TRect TLxCustomPanel::PaintRect() const {
    return ContentRect();
}

void TLxCustomPanel::SetBounds(int left, int top, int width, int height) {
    if (Align() == alBottom && height != Height()) top = Top() + Height() - height;
    if (Align() == alRight && width != Width()) left = Left() + Width() - width;
    TCustomControl::SetBounds(left, top, width, height);
}

void TLxCustomPanel::Resize() {
    const int oldWidth = std::exchange(lastWidth_, Width());
    const int oldHeight = std::exchange(lastHeight_, Height());
    // A gradient fill and the dock grabbers are laid out over the whole size, and so is a
    // caption.
    const bool sizedContent = (visualStyle_ == vsGradient && paintClientArea_ && !transparent_) ||
                              (DockManager() && UseDockManager());
    if (fullRepaint_ || !Caption().empty() || sizedContent) {
        Invalidate();
    } else {
        const TPoint m = InvalidateMargins();
        // The old border strips become client area; the new ones need painting too when the
        // panel shrank and so uncovered nothing.
        for (const auto& [w, h] : {std::pair{oldWidth, oldHeight}, std::pair{Width(), Height()}}) {
            TRect inner{0, 0, w, h};
            FixClientRect(inner, true);
            if (Width() != oldWidth) InvalidateRect({inner.Right - m.X, 0, w, h});
            if (Height() != oldHeight) InvalidateRect({0, inner.Bottom - m.Y, w, h});
        }
    }
    TCustomControl::Resize();
}

TPoint TLxCustomPanel::CursorPosition() const {
    return ScreenToClient(MouseCursorPos());
}

// ---- painting
// ------------------------------------------------------------------------------------

std::pair<TColor, TColor> TLxCustomPanel::GetGradientColors() const {
    if (gradientColorStyle_ == gcsCustom) return {gradientColorStart_, gradientColorStop_};
    TColor start = clNone, stop = clNone;
    PanelGradientColors(gradientColorStyle_, start, stop);
    return {start, stop};
}

std::pair<TColor, int> TLxCustomPanel::GetFlatColors() const {
    if (visualStyle_ == vsGradient && gradientColorStyle_ != gcsCustom)
        return {PanelGradientFrameColor(gradientColorStyle_), 0};
    return {flatColor_, flatColorAdjustment_};
}

void TLxCustomPanel::Paint() {
    if (Width() <= 0 || Height() <= 0) return;
    PaintBuffered(*Canvas(), Width(), Height(), Color(), *Font(), [this](TCanvas& buffer) {
        PaintTo(buffer);
        if (TDockTree* m = DockManager(); m && UseDockManager()) m->PaintSite(buffer);
    });
    if (OnPaint) OnPaint(this);
}

void TLxCustomPanel::PaintTo(TCanvas& canvas) {
    const TRect r = ContentRect();
    const auto [flat, adjust] = GetFlatColors();
    // The parent is not invalidated from here: its repaint would repaint this panel again.
    if (transparent_ && paintClientArea_) PaintParentBackground(*this, canvas);
    const TColor parentColor = Parent() ? Parent()->Color() : Color();
    TRect inner =
        PaintPanelBorders(canvas, r, borderOuter_, borderInner_, borderWidth_, borderSides_,
                          bevelWidth_, borderColor_, borderHighlight_, borderShadow_, flat, adjust,
                          Color(), parentColor, transparent_);
    if (!transparent_ && paintClientArea_) {
        const bool rounded =
            (borderOuter_ == fsFlatRounded && borderInner_ == fsNone && borderWidth_ == 0) ||
            borderInner_ == fsFlatRounded;
        if (rounded) ShrinkSides(inner, borderSides_, -1);
        if (visualStyle_ == vsGradient) {
            const auto [start, stop] = GetGradientColors();
            FillGradient(canvas, inner, gradientDirection_, start, stop);
        } else {
            canvas.Brush().SetStyle(bsSolid);
            canvas.Brush().SetColor(Color());
            canvas.FillRect(inner);
        }
        if (rounded) {
            const TColor corner = ShiftColorLuminance(flat, adjust);
            const bool l = HasSide(borderSides_, sdLeft), t = HasSide(borderSides_, sdTop);
            const bool rt = HasSide(borderSides_, sdRight), b = HasSide(borderSides_, sdBottom);
            if (l && t) FillPixel(canvas, inner.Left, inner.Top, corner);
            if (rt && t) FillPixel(canvas, inner.Right - 1, inner.Top, corner);
            if (rt && b) FillPixel(canvas, inner.Right - 1, inner.Bottom - 1, corner);
            if (l && b) FillPixel(canvas, inner.Left, inner.Bottom - 1, corner);
            ShrinkSides(inner, borderSides_, 1);
        }
    }
    if (showGrid_) DrawGrid(canvas, inner);
    canvas.Brush().SetStyle(bsClear);
    DrawCaption(canvas, inner);
}

void TLxCustomPanel::DrawCaption(TCanvas& canvas, const TRect& inner) {
    const std::string caption = Caption();
    if (caption.empty()) return;
    canvas.SetFont(*Font());
    TRect t{inner.Left + textMargin_, inner.Top + textMarginVertical_, inner.Right - textMargin_,
            inner.Bottom - textMarginVertical_};
    const unsigned align = TextAlignmentFlag(alignment_);
    const unsigned wrap = wordWrap_ ? DT_WORDBREAK : 0u;
    TRect measure = t;
    DrawString(canvas, caption, measure, DT_CALCRECT | DT_EXPANDTABS | DT_VCENTER | align | wrap);
    const int h = measure.Height();
    switch (alignmentVertical_) {
    case avTop:
        t.Bottom = std::min(t.Bottom, t.Top + h);
        break;
    case avCenter:
        t.Top = (t.Top + t.Bottom - h) / 2;
        t.Bottom = std::min(t.Bottom, t.Top + h);
        break;
    case avBottom:
        t.Top = std::max(t.Top, t.Bottom - h - 1);
        break;
    }
    if (!Enabled()) canvas.Font().SetColor(clGrayText);
    DrawString(canvas, caption, t, DT_EXPANDTABS | DT_VCENTER | align | wrap);
}

void TLxCustomPanel::DrawGrid(TCanvas& canvas, const TRect& inner) {
    const int nx = gridXSize_ > 0 ? inner.Width() / gridXSize_ : 0;
    const int ny = gridYSize_ > 0 ? inner.Height() / gridYSize_ : 0;
    if (gridStyle_ == gsDots) {
        for (int i = 1; i <= nx; ++i)
            for (int j = 1; j <= ny; ++j)
                FillPixel(canvas, inner.Left + i * gridXSize_ - 1, inner.Top + j * gridYSize_ - 1,
                          gridColor_);
        return;
    }
    const bool dotted = gridStyle_ == gsDottedLines;
    auto vertical = [&](int x) {
        if (!dotted) return Line(canvas, x, inner.Top, x, inner.Bottom, gridColor_);
        for (int y = inner.Top + 1; y < inner.Bottom; y += 2)
            FillPixel(canvas, x, y, gridColor_);
    };
    auto horizontal = [&](int y) {
        if (!dotted) return Line(canvas, inner.Left, y, inner.Right, y, gridColor_);
        for (int x = inner.Left + 1; x < inner.Right; x += 2)
            FillPixel(canvas, x, y, gridColor_);
    };
    for (int i = 1; i <= nx; ++i)
        vertical(inner.Left + i * gridXSize_ - 1);
    for (int j = 1; j <= ny; ++j)
        horizontal(inner.Top + j * gridYSize_ - 1);
}

// ---- enabling, framing, streaming
// ----------------------------------------------------------------

void TLxCustomPanel::EnabledChanged() {
    TCustomControl::EnabledChanged();
    Invalidate();
    if (!Enabled()) {
        enabledList_.clear();
        for (int i = 0; i < ControlCount(); ++i)
            enabledList_.emplace_back(Controls(i), Controls(i)->Enabled());
        for (int i = 0; i < ControlCount(); ++i)
            Controls(i)->SetEnabled(false);
        return;
    }
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* child = Controls(i);
        const auto it = std::find_if(enabledList_.begin(), enabledList_.end(),
                                     [child](const auto& e) { return e.first == child; });
        if (it == enabledList_.end() || it->second) child->SetEnabled(true);
    }
}

void TLxCustomPanel::SetFrameController(TLxFrameController* value) {
    RelinkFrameController(*this, frameController_, value);
}

void TLxCustomPanel::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove) {
        if (component == frameController_) frameController_ = nullptr;
        // A child that goes must not be found again by address.
        std::erase_if(enabledList_, [component](const auto& e) { return e.first == component; });
    }
    TCustomControl::Notification(component, operation);
}

void TLxCustomPanel::CustomFramingChanged() {
    if (!frameController_ || !frameController_->FrameVisible() || !AcceptsCustomFraming()) return;
    auto accepts = [this](TLxFrameControllerProperty p) {
        return (notifications_ & NotificationBit(p)) != 0;
    };
    // Stored directly: the controller's frame does not realign the children.
    if (accepts(fcpFrameStyle)) borderOuter_ = frameController_->FrameStyle();
    if (accepts(fcpFrameSides)) borderSides_ = frameController_->FrameSides();
    if (accepts(fcpFrameColor)) {
        flatColor_ = frameController_->FrameColor();
        flatColorAdjustment_ = 0;
    }
    if (accepts(fcpColor)) SetColor(frameController_->Color());
    if (accepts(fcpParentColor)) SetParentColor(frameController_->ParentColor());
    if (accepts(fcpColor)) {
        borderHighlight_ = LightenColor(Color(), 100);
        borderShadow_ = DarkenColor(Color(), 50);
    }
    Invalidate();
}

void TLxCustomPanel::DefineProperties(TFiler& filer) {
    TCustomControl::DefineProperties(filer);
    filer.DefineProperty("FrameSides", &TLxOldPropReader::ReadObsoleteSet, nullptr, false);
    filer.DefineProperty("ThemeAware", &TLxOldPropReader::ReadObsoleteBoolean, nullptr, false);
    filer.DefineProperty(
        "UseGradients",
        [this](TReader& reader) {
            if (reader.ReadBoolean()) SetVisualStyle(vsGradient);
        },
        nullptr, false);
}

// ---- TLxCustomGroupBox
// ---------------------------------------------------------------------------

void TLxCustomGroupBox::RegisterProperties(TClassBuilder<TLxCustomGroupBox>& b) {
    using C = TLxCustomGroupBox;
    b.Publish("BorderOuter").Default(fsNone);
    b.Publish("Alignment").Default(taLeftJustify);
    b.Publish("AlignmentVertical").Default(avTop);
    b.Add("GroupStyle", GroupBoxStyleType(), &C::GroupStyle, &C::SetGroupStyle).Default(gsFlat);
    b.Add("BannerHeight", &C::BannerHeight, &C::SetBannerHeight).Default(0);
    b.Add("CaptionFont", &C::CaptionFont, &C::SetCaptionFont).Stored([](TObject& o) {
        return static_cast<C&>(o).CaptionFontChanged();
    });
}

TLxCustomGroupBox::TLxCustomGroupBox(TComponent* owner)
    : TLxCustomPanel(owner), captionFont_(std::make_unique<TFont>()) {
    captionFont_->Assign(*Font());
    textHeight_ = TextHeight(*Font(), "Yy");
    captionFont_->OnChange = [this](TFont&) {
        if (followingFont_) return;
        captionFontChanged_ = true;
        Invalidate();
    };
    SetBorderOuter(fsNone);
    SetBorderInner(fsNone);
    SetAlignment(taLeftJustify);
    SetAlignmentVertical(avTop);
    SetHeight(105);
}

TLxCustomGroupBox::~TLxCustomGroupBox() {
    captionFont_->OnChange = nullptr;
}

void TLxCustomGroupBox::SetGroupStyle(TLxGroupBoxStyle value) {
    if (ChangeValue(groupStyle_, value)) BordersChanged();
}

void TLxCustomGroupBox::SetBannerHeight(int value) {
    if (ChangeValue(bannerHeight_, value)) BordersChanged();
}

void TLxCustomGroupBox::SetCaptionFont(TFont* value) {
    if (value) captionFont_->Assign(*value);
}

bool TLxCustomGroupBox::DialogChar(char16_t ch) {
    if (IsAccel(ch, Caption()) && CanFocus()) {
        TWinControl* first = nullptr;
        for (int i = 0; i < ControlCount(); ++i) {
            auto* child = dynamic_cast<TWinControl*>(Controls(i));
            if (!child || !child->TabStop() || !child->CanFocus()) continue;
            if (!first || child->TabOrder() < first->TabOrder()) first = child;
        }
        if (first) first->SetFocus();
        return true;
    }
    return TLxCustomPanel::DialogChar(ch);
}

void TLxCustomGroupBox::FontChanged() {
    TLxCustomPanel::FontChanged();
    if (!captionFont_) return; // still constructing
    textHeight_ = TextHeight(*Font(), "Yy");
    if (!captionFontChanged_) {
        followingFont_ = true;
        captionFont_->SetName(Font()->Name());
        captionFont_->SetSize(Font()->Size());
        followingFont_ = false;
    }
    Realign();
    Invalidate();
}

int TLxCustomGroupBox::TextHeight(const TFont& font, const char* text) const {
    const auto canvas = MakeMeasuringCanvas(96);
    canvas->SetFont(font);
    return canvas->TextHeight(text);
}

TRect TLxCustomGroupBox::ClientRect() const {
    TRect r = TLxCustomPanel::ClientRect();
    const int hT = textHeight_;
    const int half = hT / 2 - 1;
    switch (groupStyle_) {
    case gsStandard:
    case gsFlat:
        r.Top += half < BorderWidth() ? half : hT - BorderWidth();
        ShrinkSides(r, sdAllSides, groupStyle_ == gsStandard ? 2 : 1);
        break;
    case gsCustom:
        if (!Caption().empty()) r.Top += hT;
        ShrinkSides(r, sdAllSides, 2);
        break;
    case gsTopLine:
        r.Top += hT;
        break;
    case gsBanner:
        r.Top += bannerHeight_ != 0 ? bannerHeight_ : hT + 8;
        break;
    case gsUnderline:
        r.Top += hT + 4;
        break;
    }
    return r;
}

TRect TLxCustomGroupBox::CaptionRect() const {
    const std::string caption = Caption();
    if (caption.empty() || groupStyle_ == gsCustom) return {};
    const auto canvas = MakeMeasuringCanvas(96);
    canvas->SetFont(*captionFont_);
    const TSize size = canvas->TextExtent(RemoveAmpersands(caption));
    const int w = Width();
    // Where the system reads right to left the caption starts at the right-hand end.
    const bool mirrored = SystemProfile().RightToLeftReading;
    switch (groupStyle_) {
    case gsStandard:
    case gsFlat:
        return mirrored ? TRect{w - size.cx - 8, 0, w - 8, size.cy}
                        : TRect{8, 0, size.cx + 8, size.cy};
    case gsTopLine:
        return mirrored ? TRect{w - size.cx - 4, 0, w - 4, size.cy}
                        : TRect{0, 0, size.cx + 4, size.cy};
    case gsBanner:
        return {0, 0, w, bannerHeight_ != 0 ? bannerHeight_ : size.cy + 6};
    case gsUnderline:
        return {0, 0, w, size.cy + 2};
    default:
        return {};
    }
}

void TLxCustomGroupBox::PaintTo(TCanvas& canvas) {
    // The platform's themed group box is not used: visual styles take the classic path here.
    if (groupStyle_ == gsCustom) {
        TLxCustomPanel::PaintTo(canvas);
        return;
    }
    canvas.SetFont(*captionFont_);
    const int half = canvas.TextHeight("Pp") / 2 - 1;
    TRect c = CaptionRect();
    const std::string caption = Caption();
    const int w = Width(), h = Height();
    canvas.SaveClip();
    if (!Transparent()) {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(Color());
        canvas.FillRect({0, 0, w, h});
    } else {
        PaintParentBackground(*this, canvas);
        if (groupStyle_ != gsBanner && !c.IsEmpty()) canvas.ExcludeClipRect(c);
    }
    const TRect b{0, half, w, h};
    const TColor flat = ShiftColorLuminance(FlatColor(), FlatColorAdjustment());
    switch (groupStyle_) {
    case gsStandard:
        if (BorderOuter() == fsNone)
            PaintStyleBorderSides(canvas, b, fsGroove, sdAllSides);
        else if (BorderOuter() == fsFlat)
            PaintBoxOutline(canvas, b, flat);
        else if (BorderOuter() == fsFlatBold)
            PaintBoxOutline(canvas, PaintBoxOutline(canvas, b, flat), flat);
        else
            PaintStyleBorderSides(canvas, b, BorderOuter(), sdAllSides);
        break;
    case gsTopLine:
        if (BorderOuter() == fsNone) {
            PaintStyleBorderSides(canvas, b, fsGroove, SideBit(sdTop));
        } else if (BorderOuter() == fsFlat || BorderOuter() == fsFlatBold) {
            Line(canvas, b.Left + 2, b.Top, b.Right - 2, b.Top, flat);
            if (BorderOuter() == fsFlatBold)
                Line(canvas, b.Left + 2, b.Top + 1, b.Right - 2, b.Top + 1, flat);
        } else {
            PaintStyleBorderSides(canvas, b, BorderOuter(), SideBit(sdTop));
        }
        break;
    case gsFlat:
        Line(canvas, b.Left, b.Top + 2, b.Left, b.Bottom - 2, flat);
        Line(canvas, b.Left + 2, b.Top, b.Right - 2, b.Top, flat);
        Line(canvas, b.Right - 1, b.Top + 2, b.Right - 1, b.Bottom - 2, flat);
        Line(canvas, b.Left + 2, b.Bottom - 1, b.Right - 2, b.Bottom - 1, flat);
        FillPixel(canvas, b.Left + 1, b.Top + 1, flat);
        FillPixel(canvas, b.Right - 2, b.Top + 1, flat);
        FillPixel(canvas, b.Right - 2, b.Bottom - 2, flat);
        FillPixel(canvas, b.Left + 1, b.Bottom - 2, flat);
        break;
    case gsBanner: {
        TColor top = GradientColorStart(), bottom = GradientColorStop(), outline = flat;
        if (GradientColorStyle() != gcsCustom) {
            TColor start = clNone, stop = clNone;
            StatusBarGradientColors(GradientColorStyle(), start, stop, outline);
            top = stop;
            bottom = start;
        }
        Line(canvas, c.Left, c.Top + 1, c.Left, c.Bottom - 1, outline);
        Line(canvas, c.Left + 1, c.Top, c.Right - 1, c.Top, outline);
        Line(canvas, c.Right - 1, c.Top + 1, c.Right - 1, c.Bottom - 1, outline);
        Line(canvas, c.Left + 1, c.Bottom - 1, c.Right - 1, c.Bottom - 1, outline);
        FillGradient(canvas, {c.Left + 1, c.Top + 1, c.Right - 1, c.Bottom - 1}, gdHorizontalEnd,
                     top, bottom);
        break;
    }
    case gsUnderline:
        Line(canvas, c.Left, c.Bottom, c.Right, c.Bottom, flat);
        break;
    default:
        break;
    }
    canvas.RestoreClip();
    if (!caption.empty()) {
        if (!Transparent() && groupStyle_ != gsBanner) {
            canvas.Brush().SetStyle(bsSolid);
            canvas.Brush().SetColor(Color());
            canvas.FillRect(c);
        }
        if (groupStyle_ == gsBanner) c = {c.Left + 4, c.Top + 1, c.Right - 4, c.Bottom - 1};
        canvas.Brush().SetStyle(bsClear);
        if (!Enabled())
            canvas.Font().SetColor(clGrayText);
        else if (VisualStyle() == vsWinXP && VisualStylesEnabled())
            canvas.Font().SetColor(GetXPThemeColor(6));
        DrawString(canvas, caption, c, TextAlignmentFlag(Alignment()) | DT_VCENTER | DT_SINGLELINE);
    }
    canvas.SetFont(*Font());
}

void RegisterPanelClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxPanel, TLxGroupBox>(); });
}
