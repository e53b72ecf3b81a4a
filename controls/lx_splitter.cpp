#include "controls/lx_splitter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/core/exception.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/overlay.h"
#include "platform/ui/ui_types.h"

namespace {

int loadingSplitters = 0;

// The drag feedback: a mid grey that shows on light and dark panes alike.
constexpr TColor kDragLineColor = RGB(128, 128, 128);

const TTypeInfo& FixedPaneType() {
    static const TTypeInfo& t = DefineEnumType("TFixedPane", {"fpUpperLeft", "fpLowerRight"});
    return t;
}
const TTypeInfo& SelectedPaneType() {
    static const TTypeInfo& t = DefineEnumType("TSelectedPane", {"spUpperLeft", "spLowerRight"});
    return t;
}
const TTypeInfo& SplitterStyleType() {
    static const TTypeInfo& t =
        DefineEnumType("TSplitterStyle", {"ssStandard", "ssGroove", "ssBump", "ssGroupBar"});
    return t;
}
const TTypeInfo& HotSpotDirectionType() {
    static const TTypeInfo& t =
        DefineEnumType("THotSpotDirection", {"hsdMin", "hsdMax", "hsdBoth"});
    return t;
}
const TTypeInfo& GradientPathType() {
    static const TTypeInfo& t =
        DefineEnumType("TLxGroupBarGradientPath", {"gpTopToBottom", "gpBottomToTop"});
    return t;
}

// ---- cursor images
// The bar cursors are drawn around their active point (8, 8); the hot-spot cursors put an
// arrow at (0, 0) with a small bar glyph below it. Black shapes get a white outline so they
// show on any background.

void SplitGlyph(TRasterImage& image, int ox, int oy, bool vertical) {
    auto set = [&](int along, int across) {
        const int x = vertical ? across : along, y = vertical ? along : across;
        image.At(ox + x, oy + y) = 0xFF000000u;
    };
    for (int i = 1; i <= 15; ++i) {
        set(7, i);
        set(9, i);
    }
    for (int i = 1; i <= 5; ++i) {
        set(i, 8);
        set(16 - i, 8);
    }
    for (int d = 1; d <= 2; ++d) {
        set(1 + d, 8 - d);
        set(1 + d, 8 + d);
        set(15 - d, 8 - d);
        set(15 - d, 8 + d);
    }
}

void Outline(TRasterImage& image) {
    const TRasterImage shape = image;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            if (shape.At(x, y) != 0) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < image.Width && ny < image.Height &&
                           shape.At(nx, ny) == 0xFF000000u;
                }
            if (near) image.At(x, y) = 0xFFFFFFFFu;
        }
}

TRasterImage SplitterCursorImage(bool vertical, bool hotSpot) {
    TRasterImage image(32, 32, 0x00000000u);
    image.HasAlpha = true;
    if (!hotSpot) {
        SplitGlyph(image, 0, 0, vertical);
    } else {
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x <= (y < 8 ? std::min(y, 6) : 9 - y); ++x)
                image.At(x, y) = 0xFF000000u;
        SplitGlyph(image, 12, 12, vertical);
    }
    Outline(image);
    return image;
}

} // namespace

int LoadingSplitters() {
    return loadingSplitters;
}

// ---- TLxSplitterPane
// ----------------------------------------------------------------------------

void TLxSplitterPane::RegisterProperties(TClassBuilder<TLxSplitterPane>& b) {
    b.Publish("BorderOuter").Default(fsNone);
    b.Publish("TabStop").Default(0);
}

TLxSplitterPane::TLxSplitterPane(TComponent* owner) : TLxCustomPanel(owner) {
    SetBorderOuter(fsNone);
    SetTabStop(false);
}

TLxSplitter* TLxSplitterPane::Splitter() const {
    return dynamic_cast<TLxSplitter*>(Parent());
}

int TLxSplitterPane::NonClientHitTest(int x, int y) const {
    const int hit = TLxCustomPanel::NonClientHitTest(x, y);
    if (hit != HTCLIENT || HasState(csDesigning) || DockSite()) return hit;
    return HTTRANSPARENT;
}

void TLxSplitterPane::PaintTo(TCanvas& canvas) {
    TLxCustomPanel::PaintTo(canvas);
    if (!HasState(csDesigning)) return;
    const TRect r = ClientRect();
    if (BorderOuter() == fsNone && BorderInner() == fsNone) {
        const TLxSplitter* splitter = Splitter();
        const bool horizontal = !splitter || splitter->Orientation() == orHorizontal;
        canvas.Brush().SetColor(static_cast<TColor>(0x808080));
        canvas.Brush().SetStyle(horizontal ? bsBDiagonal : bsFDiagonal);
        canvas.SetBackgroundMode(bmTransparent);
        canvas.FillRect(r);
        canvas.SetBackgroundMode(bmOpaque);
        canvas.Brush().SetStyle(bsSolid);
    }
    if (Parent() && Parent()->ControlCount() > 0 && Parent()->Controls(0) == this) {
        canvas.Pen().SetColor(clBlack);
        canvas.Pen().SetStyle(psDot);
        canvas.Pen().SetWidth(1);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(r);
        canvas.Pen().SetStyle(psSolid);
        canvas.Brush().SetStyle(bsSolid);
    }
}

void TLxSplitterPane::VisibleChanged() {
    TLxCustomPanel::VisibleChanged();
    if (TLxSplitter* s = Splitter()) s->AlignPanes();
}

void TLxSplitterPane::DoEnter() {
    TLxCustomPanel::DoEnter();
    Invalidate();
}

void TLxSplitterPane::DoExit() {
    TLxCustomPanel::DoExit();
    Invalidate();
}

// ---- TLxPaneData
// --------------------------------------------------------------------------------

void TLxPaneData::RegisterProperties(TClassBuilder<TLxPaneData>& b) {
    using C = TLxPaneData;
    b.Add("BorderColor", TypeInfoColor(), &C::BorderColor, &C::SetBorderColor).Default(clBtnFace);
    b.Add("BorderInner", TypeInfoFrameStyleEx(), &C::BorderInner, &C::SetBorderInner)
        .Default(fsNone);
    b.Add("BorderOuter", TypeInfoFrameStyleEx(), &C::BorderOuter, &C::SetBorderOuter)
        .Default(fsNone);
    b.Add("BorderWidth", &C::BorderWidth, &C::SetBorderWidth).Default(0);
    b.Add("Color", TypeInfoColor(), &C::Color, &C::SetColor).Default(clBtnFace);
    b.Add("FlatColor", TypeInfoColor(), &C::FlatColor, &C::SetFlatColor).Default(clBtnShadow);
    b.Add("FlatColorAdjustment", &C::FlatColorAdjustment, &C::SetFlatColorAdjustment).Default(30);
    b.Add("DockSite", &C::DockSite, &C::SetDockSite).Default(0);
    b.Add("ShowDockClientCaptions", &C::ShowDockClientCaptions, &C::SetShowDockClientCaptions)
        .Default(1);
    b.Add("Visible", &C::Visible, &C::SetVisible).Default(1);
}

// Data without a pane (a caller's template to copy from) answers the defaults.
TColor TLxPaneData::BorderColor() const {
    return pane_ ? pane_->BorderColor() : clBtnFace;
}
void TLxPaneData::SetBorderColor(TColor value) {
    if (pane_) pane_->SetBorderColor(value);
}
TFrameStyleEx TLxPaneData::BorderInner() const {
    return pane_ ? pane_->BorderInner() : fsNone;
}
void TLxPaneData::SetBorderInner(TFrameStyleEx value) {
    if (pane_) pane_->SetBorderInner(value);
}
TFrameStyleEx TLxPaneData::BorderOuter() const {
    return pane_ ? pane_->BorderOuter() : fsNone;
}
void TLxPaneData::SetBorderOuter(TFrameStyleEx value) {
    if (pane_) pane_->SetBorderOuter(value);
}
int TLxPaneData::BorderWidth() const {
    return pane_ ? pane_->BorderWidth() : 0;
}
void TLxPaneData::SetBorderWidth(int value) {
    if (pane_) pane_->SetBorderWidth(value);
}
TColor TLxPaneData::Color() const {
    return pane_ ? pane_->Color() : clBtnFace;
}
void TLxPaneData::SetColor(TColor value) {
    if (pane_) pane_->SetColor(value);
}
TColor TLxPaneData::FlatColor() const {
    return pane_ ? pane_->FlatColor() : clBtnShadow;
}
void TLxPaneData::SetFlatColor(TColor value) {
    if (pane_) pane_->SetFlatColor(value);
}
int TLxPaneData::FlatColorAdjustment() const {
    return pane_ ? pane_->FlatColorAdjustment() : 30;
}
void TLxPaneData::SetFlatColorAdjustment(int value) {
    if (pane_) pane_->SetFlatColorAdjustment(value);
}
bool TLxPaneData::DockSite() const {
    return pane_ && pane_->DockSite();
}
void TLxPaneData::SetDockSite(bool value) {
    if (pane_) pane_->SetDockSite(value);
}
bool TLxPaneData::ShowDockClientCaptions() const {
    return !pane_ || pane_->ShowDockClientCaptions();
}
void TLxPaneData::SetShowDockClientCaptions(bool value) {
    if (pane_) pane_->SetShowDockClientCaptions(value);
}
bool TLxPaneData::Visible() const {
    return !pane_ || pane_->Visible();
}
void TLxPaneData::SetVisible(bool value) {
    if (pane_) pane_->SetVisible(value);
}

void TLxPaneData::Assign(const TPersistent* source) {
    const auto* from = dynamic_cast<const TLxPaneData*>(source);
    if (!from) return TPersistent::Assign(source);
    SetBorderColor(from->BorderColor());
    SetBorderInner(from->BorderInner());
    SetBorderOuter(from->BorderOuter());
    SetBorderWidth(from->BorderWidth());
    SetColor(from->Color());
    SetFlatColor(from->FlatColor());
    SetFlatColorAdjustment(from->FlatColorAdjustment());
    SetDockSite(from->DockSite());
    SetShowDockClientCaptions(from->ShowDockClientCaptions());
    SetVisible(from->Visible());
}

// ---- TLxSplitter: construction and properties
// ---------------------------------------------------

void TLxSplitter::RegisterProperties(TClassBuilder<TLxSplitter>& b) {
    using C = TLxSplitter;
    b.Add("BorderInner", TypeInfoFrameStyleEx(), &C::BorderInner, &C::SetBorderInner)
        .Default(fsNone);
    b.Add("BorderOuter", TypeInfoFrameStyleEx(), &C::BorderOuter, &C::SetBorderOuter)
        .Default(fsNone);
    b.Add("BorderSides", TypeInfoSides(), &C::BorderSides, &C::SetBorderSides).Default(sdAllSides);
    b.Add("BorderWidth", &C::BorderWidth, &C::SetBorderWidth).Default(0);
    b.Add("Transparent", &C::Transparent, &C::SetTransparent).Default(0);
    b.Add("ParentColor", &C::ParentColor, &C::SetParentColor).Default(0);
    b.Add("Orientation", TypeInfoOrientation(), &C::Orientation, &C::SetOrientation)
        .Default(orHorizontal);
    b.Add("Position", &C::Position, &C::SetPosition).Default(100);
    b.Add("Percent", &C::Percent, &C::SetPercent).Default(50);
    b.Add("UsePercent", &C::UsePercent, &C::SetUsePercent).Default(0);
    b.Add("PercentMin", &C::PercentMin, &C::SetPercentMin).Default(0);
    b.Add("PercentMax", &C::PercentMax, &C::SetPercentMax).Default(100);
    b.Add("MarginMin", &C::MarginMin, &C::SetMarginMin).Default(0);
    b.Add("MarginMax", &C::MarginMax, &C::SetMarginMax).Default(0);
    b.Add("FixedPane", FixedPaneType(), &C::FixedPane, &C::SetFixedPane).Default(fpUpperLeft);
    b.Add("SplitterWidth", &C::SplitterWidth, &C::SetSplitterWidth).Default(4);
    b.Add("SplitterStyle", SplitterStyleType(), &C::SplitterStyle, &C::SetSplitterStyle)
        .Default(ssStandard);
    b.Add("RealTimeDrag", &C::RealTimeDrag, &C::SetRealTimeDrag).Default(0);
    b.Add("LockBar", &C::LockBar, &C::SetLockBar).Default(0);
    b.Add("SelectedPane", SelectedPaneType(), &C::SelectedPane, &C::SetSelectedPane)
        .Default(spUpperLeft);
    b.Add("HotSpotVisible", &C::HotSpotVisible, &C::SetHotSpotVisible).Default(0);
    b.Add("HotSpotDirection", HotSpotDirectionType(), &C::HotSpotDirection, &C::SetHotSpotDirection)
        .Default(hsdMin);
    b.Add("HotSpotSizePercent", &C::HotSpotSizePercent, &C::SetHotSpotSizePercent).Default(40);
    b.Add("HotSpotIgnoreMargins", &C::HotSpotIgnoreMargins, &C::SetHotSpotIgnoreMargins).Default(1);
    b.Add("HotSpotColor", TypeInfoColor(), &C::HotSpotColor, &C::SetHotSpotColor)
        .Default(clBtnFace);
    b.Add("HotSpotHighlight", TypeInfoColor(), &C::HotSpotHighlight, &C::SetHotSpotHighlight)
        .Default(clWindow);
    b.Add("HotSpotDotColor", TypeInfoColor(), &C::HotSpotDotColor, &C::SetHotSpotDotColor)
        .Default(clHighlight);
    b.Add("HotSpotFrameColor", TypeInfoColor(), &C::HotSpotFrameColor, &C::SetHotSpotFrameColor)
        .Default(clBtnShadow);
    b.Add("GradientPath", GradientPathType(), &C::GradientPath, &C::SetGradientPath)
        .Default(gpTopToBottom);
    b.Add("GradientColorAdjustment", &C::GradientColorAdjustment, &C::SetGradientColorAdjustment)
        .Default(30);
    b.Add("UpperLeft", &C::UpperLeft, &C::SetUpperLeft);
    b.Add("LowerRight", &C::LowerRight, &C::SetLowerRight);
    b.Add("OnChanging", DefineMethodType("TLxSplitterChangingEvent"), &C::OnChanging,
          &C::OnChanging);
    b.Add("OnChange", DefineMethodType("TNotifyEvent"), &C::OnChange, &C::OnChange);
    b.Add("OnHotSpotClick", DefineMethodType("TNotifyEvent"), &C::OnHotSpotClick,
          &C::OnHotSpotClick);
    // Each pane's dock events, raised with the splitter as sender.
    b.Add("OnLRDockDrop", DefineMethodType("TDockDropEvent"), &C::OnLRDockDrop, &C::OnLRDockDrop);
    b.Add("OnLRDockOver", DefineMethodType("TDockOverEvent"), &C::OnLRDockOver, &C::OnLRDockOver);
    b.Add("OnLRGetSiteInfo", DefineMethodType("TGetSiteInfoEvent"), &C::OnLRGetSiteInfo,
          &C::OnLRGetSiteInfo);
    b.Add("OnLRUnDock", DefineMethodType("TUnDockEvent"), &C::OnLRUnDock, &C::OnLRUnDock);
    b.Add("OnULDockDrop", DefineMethodType("TDockDropEvent"), &C::OnULDockDrop, &C::OnULDockDrop);
    b.Add("OnULDockOver", DefineMethodType("TDockOverEvent"), &C::OnULDockOver, &C::OnULDockOver);
    b.Add("OnULGetSiteInfo", DefineMethodType("TGetSiteInfoEvent"), &C::OnULGetSiteInfo,
          &C::OnULGetSiteInfo);
    b.Add("OnULUnDock", DefineMethodType("TUnDockEvent"), &C::OnULUnDock, &C::OnULUnDock);
}

TLxSplitter::TLxSplitter(TComponent* owner) : TLxCustomPanel(owner) {
    static std::once_flag paneClass;
    std::call_once(paneClass, [] { RegisterClasses<TLxSplitterPane>(); });
    SetBorderOuter(fsNone);
    for (int i = 0; i < 4; ++i)
        cursors_[i] = Screen().AddCursor(SplitterCursorImage(i >= 2, i % 2 == 1),
                                         i % 2 == 1 ? Point(0, 0) : Point(8, 8));
    upperLeftPane_ = new TLxSplitterPane(this);
    upperLeftPane_->SetParent(this);
    lowerRightPane_ = new TLxSplitterPane(this);
    lowerRightPane_->SetParent(this);
    // Each pane's dock events go out through the splitter's, the splitter as sender.
    auto forward = [this](TLxSplitterPane* pane, TGetSiteInfoEvent TLxSplitter::*info,
                          TDockOverEvent TLxSplitter::*over, TDockDropEvent TLxSplitter::*drop,
                          TUnDockEvent TLxSplitter::*undock) {
        pane->OnGetSiteInfo = [this, info](TObject*, TControl* client, TRect& r, TPoint p,
                                           bool& can) {
            if (this->*info) (this->*info)(this, client, r, p, can);
        };
        pane->OnDockOver = [this, over](TObject*, TDragDockObject* src, int x, int y,
                                        TDragState state, bool& accept) {
            if (this->*over) (this->*over)(this, src, x, y, state, accept);
        };
        pane->OnDockDrop = [this, drop](TObject*, TDragDockObject* src, int x, int y) {
            if (this->*drop) (this->*drop)(this, src, x, y);
        };
        pane->OnUnDock = [this, undock](TObject*, TControl* client, TWinControl* target,
                                        bool& allow) {
            if (this->*undock) (this->*undock)(this, client, target, allow);
        };
    };
    forward(upperLeftPane_, &TLxSplitter::OnULGetSiteInfo, &TLxSplitter::OnULDockOver,
            &TLxSplitter::OnULDockDrop, &TLxSplitter::OnULUnDock);
    forward(lowerRightPane_, &TLxSplitter::OnLRGetSiteInfo, &TLxSplitter::OnLRDockOver,
            &TLxSplitter::OnLRDockDrop, &TLxSplitter::OnLRUnDock);
    upperLeftData_ = std::make_unique<TLxPaneData>(upperLeftPane_);
    lowerRightData_ = std::make_unique<TLxPaneData>(lowerRightPane_);
    SetBounds(Left(), Top(), 200, 100);
    AlignPanes();
    UpdateFixedSize();
}

TLxSplitter::~TLxSplitter() {
    dragOverlay_.reset();
    for (TCursor c : cursors_)
        Screen().RemoveCursor(c);
}

TCursor TLxSplitter::SplitterCursor(TOrientation orientation, bool hotSpot) const {
    return cursors_[(orientation == orVertical ? 2 : 0) + (hotSpot ? 1 : 0)];
}

const std::vector<std::string>& TLxSplitter::PaneControlNames(int index) const {
    return paneControlNames_[index == 2 ? 1 : 0];
}

int TLxSplitter::AxisSize() const {
    return orientation_ == orHorizontal ? Width() : Height();
}

int TLxSplitter::UsableSize() const {
    return AxisSize() - splitterWidth_ / 2;
}

void TLxSplitter::RecomputeMargins() {
    const int u = UsableSize();
    marginMin_ = RoundToInt(percentMin_ / 100.0 * u);
    marginMax_ = u - RoundToInt(percentMax_ / 100.0 * u);
}

void TLxSplitter::SetOrientation(TOrientation value) {
    if (!ChangeValue(orientation_, value)) return;
    barRect_ = {};
    if (usePercent_) {
        const int saved = percent_;
        RecomputeMargins();
        // The pixels may come out the same (a square splitter); the panes must turn all the same.
        ReapplyPosition(RoundToInt(percent_ / 100.0 * UsableSize()));
        percent_ = saved;
    } else {
        AlignPanes();
    }
    Invalidate();
}

void TLxSplitter::SetPercent(int value) {
    if (!ChangeValue(percent_, value) || Loading()) return;
    usePercent_ = true;
    SetPosition(RoundToInt(value / 100.0 * UsableSize()));
    // The position's own percentage is rounded from pixels; the one asked for stays.
    percent_ = value;
}

void TLxSplitter::SetUsePercent(bool value) {
    if (!ChangeValue(usePercent_, value)) return;
    if (value) {
        fixedPane_ = fpUpperLeft;
        RecomputeMargins();
    }
    // The new margins hold the position in at once.
    if (!Loading()) ReapplyPosition(position_);
    Invalidate();
}

void TLxSplitter::SetPercentMin(int value) {
    if (!ChangeValue(percentMin_, std::max(0, value))) return;
    if (!Loading() && usePercent_) RecomputeMargins();
    Invalidate();
}

void TLxSplitter::SetPercentMax(int value) {
    if (!ChangeValue(percentMax_, std::min(100, value))) return;
    if (!Loading() && usePercent_) RecomputeMargins();
    Invalidate();
}

void TLxSplitter::SetMarginMin(int value) {
    value = std::max(0, value);
    const int s = AxisSize();
    if (value + marginMax_ > s) value = std::max(0, s - marginMax_);
    if (ChangeValue(marginMin_, value)) Invalidate();
}

void TLxSplitter::SetMarginMax(int value) {
    value = std::max(0, value);
    const int s = AxisSize();
    if (value + marginMin_ > s) value = std::max(0, s - marginMin_);
    if (ChangeValue(marginMax_, value)) Invalidate();
}

void TLxSplitter::SetFixedPane(TFixedPane value) {
    if (!ChangeValue(fixedPane_, value)) return;
    if (value == fpLowerRight) usePercent_ = false;
    SetManualPosition(position_);
    UpdateFixedSize();
    Invalidate();
}

void TLxSplitter::SetSplitterWidth(int value) {
    value = std::clamp(value, 0, 65535);
    if (!ChangeValue(splitterWidth_, value)) return;
    if (orientation_ == orVertical)
        barRect_.Bottom = barRect_.Top + value;
    else
        barRect_.Right = barRect_.Left + value;
    AlignPanes();
    Invalidate();
}

void TLxSplitter::SetSplitterStyle(TSplitterStyle value) {
    if (!ChangeValue(splitterStyle_, value)) return;
    if (value != ssStandard && splitterWidth_ < 6) SetSplitterWidth(6);
    Invalidate();
}

void TLxSplitter::SetSelectedPane(TSelectedPane value) {
    // A designer would bring the pane forward; at run time only the value matters.
    selectedPane_ = value;
}

void TLxSplitter::SetHotSpotVisible(bool value) {
    if (!ChangeValue(hotSpotVisible_, value)) return;
    if (value && splitterWidth_ < 7) SetSplitterWidth(7);
    Invalidate();
}

void TLxSplitter::SetHotSpotDirection(THotSpotDirection value) {
    if (ChangeValue(hotSpotDirection_, value)) Invalidate();
}

void TLxSplitter::SetHotSpotSizePercent(int value) {
    if (!ChangeValue(hotSpotSizePercent_, value)) return;
    CalcHotSpotRect();
    Invalidate();
}

void TLxSplitter::SetHotSpotColor(TColor value) {
    if (ChangeValue(hotSpotColor_, value)) Invalidate();
}
void TLxSplitter::SetHotSpotHighlight(TColor value) {
    if (ChangeValue(hotSpotHighlight_, value)) Invalidate();
}
void TLxSplitter::SetHotSpotDotColor(TColor value) {
    if (ChangeValue(hotSpotDotColor_, value)) Invalidate();
}
void TLxSplitter::SetHotSpotFrameColor(TColor value) {
    if (ChangeValue(hotSpotFrameColor_, value)) Invalidate();
}
void TLxSplitter::SetGradientPath(TLxGroupBarGradientPath value) {
    if (ChangeValue(gradientPath_, value)) Invalidate();
}
void TLxSplitter::SetGradientColorAdjustment(int value) {
    if (ChangeValue(gradientColorAdjustment_, value)) Invalidate();
}

void TLxSplitter::SetParentColor(bool value) {
    TLxCustomPanel::SetParentColor(value);
    upperLeftPane_->SetParentColor(value);
    lowerRightPane_->SetParentColor(value);
}

void TLxSplitter::SetTransparent(bool value) {
    TLxCustomPanel::SetTransparent(value);
    upperLeftPane_->SetTransparent(value);
    lowerRightPane_->SetTransparent(value);
}

void TLxSplitter::SetBorderInner(TFrameStyleEx value) {
    TLxCustomPanel::SetBorderInner(value);
    AlignPanes();
}
void TLxSplitter::SetBorderOuter(TFrameStyleEx value) {
    TLxCustomPanel::SetBorderOuter(value);
    AlignPanes();
}
void TLxSplitter::SetBorderSides(TSides value) {
    TLxCustomPanel::SetBorderSides(value);
    AlignPanes();
}
void TLxSplitter::SetBorderWidth(int value) {
    TLxCustomPanel::SetBorderWidth(value);
    AlignPanes();
}

TLxPaneData* TLxSplitter::GetPaneData(int index) const {
    return index == 2 ? lowerRightData_.get() : upperLeftData_.get();
}

void TLxSplitter::SetPaneData(int index, TLxPaneData* value) {
    TLxPaneData* target = GetPaneData(index);
    if (value && value != target) target->Assign(value);
}

TWinControl* TLxSplitter::GetSelectedPaneControl() const {
    return selectedPane_ == spUpperLeft ? upperLeftPane_ : lowerRightPane_;
}

void TLxSplitter::ResetHotSpot() {
    hotSpotClosed_ = hotSpotClosedToMin_ = hotSpotClosedToMax_ = false;
}

// ---- position
// -----------------------------------------------------------------------------------

int TLxSplitter::TotalBorderWidth() const {
    auto styleWidth = [this](TFrameStyleEx style) {
        switch (style) {
        case fsFlat:
            return 1;
        case fsGroove:
        case fsBump:
        case fsLowered:
        case fsButtonDown:
        case fsRaised:
        case fsButtonUp:
            return 2;
        case fsStatus:
        case fsPopup:
            return BevelWidth();
        default:
            return 0;
        }
    };
    int total = BorderWidth();
    for (TFrameStyleEx style : {BorderOuter(), BorderInner()})
        for (TSide side : {sdLeft, sdTop})
            if (HasSide(BorderSides(), side)) total += styleWidth(style);
    return total;
}

void TLxSplitter::CheckPosition(int& pos) const {
    if (!upperLeftPane_->Visible() || !lowerRightPane_->Visible()) return;
    const bool free = hotSpotClosed_ && hotSpotIgnoreMargins_;
    const int low = free ? 0 : marginMin_, high = free ? 0 : marginMax_;
    if (pos < low) pos = low;
    const std::int64_t last =
        std::int64_t{AxisSize()} - high - splitterWidth_ - 2 * std::int64_t{TotalBorderWidth()};
    if (pos > last) pos = static_cast<int>(last);
    // A splitter narrower than its bar would hand the upper-left pane a negative size.
    if (pos < 0) pos = 0;
}

void TLxSplitter::SetPosition(int value) {
    if (value == position_ && !resizing_) return;
    CheckPosition(value);
    bool allow = true;
    if (OnChanging) OnChanging(this, value, allow);
    if (!allow) return;
    const bool changed = value != position_;
    position_ = value;
    const int u = UsableSize();
    percent_ = u == 0 ? 0 : RoundToInt(static_cast<double>(value) / u * 100.0);
    AlignPanes();
    UpdateFixedSize();
    if (OnChange) OnChange(this);
    if (HasState(csDesigning) && loadingSplitters == 0 && changed) NotifyDesignerModified(*this);
}

void TLxSplitter::ReapplyPosition(int value) {
    const bool wasResizing = resizing_;
    resizing_ = true;
    try {
        SetPosition(value);
    } catch (...) {
        resizing_ = wasResizing;
        throw;
    }
    resizing_ = wasResizing;
    // A refused position leaves the panes as they were; they still follow the orientation.
    AlignPanes();
}

void TLxSplitter::MoveBar(int pos) {
    if (pos == position_) return;
    SetPosition(pos);
    SetManualPosition(position_);
}

void TLxSplitter::SetManualPosition(int pos) {
    manualPosition_ = fixedPane_ == fpLowerRight ? AxisSize() - pos : pos;
}

void TLxSplitter::UpdateFixedSize() {
    fixedSize_ = fixedPane_ == fpLowerRight ? AxisSize() - position_ : position_;
}

void TLxSplitter::Resize() {
    TLxCustomPanel::Resize();
    if (!upperLeftPane_ || HasState(csWriting | csDestroying | csLoading)) return;
    resizing_ = true;
    const int s = AxisSize();
    const bool closed = hotSpotClosed_;
    const int closedPos = hotSpotClosedToMin_ ? 0 : kPositionToEnd;
    try {
        if (fixedPane_ == fpUpperLeft && usePercent_) {
            const int u = UsableSize(), kept = percent_;
            RecomputeMargins();
            SetPosition(!closed ? RoundToInt(percent_ / 100.0 * u) : hotSpotClosedToMin_ ? 0 : u);
            // A clamp while the splitter is small must not lose the share asked for.
            percent_ = kept;
        } else if (fixedPane_ == fpUpperLeft) {
            SetPosition(closed ? closedPos : position_);
            // A pane squeezed by shrinking grows back to the size chosen by hand.
            if (!closed && manualPosition_ > position_) SetPosition(manualPosition_);
        } else {
            // A collapsed pane stays collapsed whichever pane keeps its size.
            SetPosition(closed ? closedPos : s - fixedSize_);
            if (!closed) {
                // The lower-right pane goes back to its hand-chosen size once that fits the
                // limits again.
                const int wanted = s - manualPosition_;
                int fitted = wanted;
                CheckPosition(fitted);
                if (fitted == wanted && wanted != position_) SetPosition(wanted);
            } else {
                hotSpotPosition_ = s - manualPosition_;
            }
        }
    } catch (...) {
        resizing_ = false;
        throw;
    }
    resizing_ = false;
}

// ---- layout
// -------------------------------------------------------------------------------------

void TLxSplitter::AlignPanes() {
    if (Loading() || !upperLeftPane_ || !lowerRightPane_) return;
    const TRect c = AlignRect();
    const int w = std::max(0, c.Width()), h = std::max(0, c.Height());
    const int p = position_, b = splitterWidth_;
    const bool ulVisible = upperLeftPane_->Visible(), lrVisible = lowerRightPane_->Visible();
    const bool both = ulVisible && lrVisible;
    const bool horizontal = orientation_ == orHorizontal;
    // Along the axis: start offset and length; the other axis always spans C.
    auto place = [&](TControl& pane, int start, int length) {
        length = std::max(0, length);
        if (horizontal)
            pane.SetBounds(c.Left + start, c.Top, length, h);
        else
            pane.SetBounds(c.Left, c.Top + start, w, length);
    };
    const int whole = horizontal ? w : h;
    DisableAlign();
    place(*upperLeftPane_, 0, both ? p : ulVisible ? whole : 0);
    if (both)
        barRect_ = horizontal ? Bounds(c.Left + p, c.Top, b, h) : Bounds(c.Left, c.Top + p, w, b);
    else
        barRect_ = horizontal ? Bounds(c.Left, c.Top, 0, h) : Bounds(c.Left, c.Top, w, 0);
    CalcHotSpotRect();
    if (both)
        place(*lowerRightPane_, p + b, whole - p - b);
    else
        place(*lowerRightPane_, 0, lrVisible ? whole : 0);
    for (TLxSplitterPane* pane : {upperLeftPane_, lowerRightPane_})
        for (int i = 0; i < pane->ControlCount(); ++i)
            if (auto* inner = dynamic_cast<TLxSplitter*>(pane->Controls(i))) inner->AlignPanes();
    EnableAlign();
    if (realTimeDrag_) {
        upperLeftPane_->Repaint();
        lowerRightPane_->Repaint();
    }
    Invalidate();
}

void TLxSplitter::CalcHotSpotRect() {
    if (orientation_ == orHorizontal) {
        const int length = barRect_.Height();
        const int mid = barRect_.Top + length / 2;
        const int half = RoundToInt(hotSpotSizePercent_ / 100.0 * length) / 2;
        hotSpotRect_ = {barRect_.Left, mid - half, barRect_.Right, mid + half};
    } else {
        const int length = barRect_.Width();
        const int mid = barRect_.Left + length / 2;
        const int half = RoundToInt(hotSpotSizePercent_ / 100.0 * length) / 2;
        hotSpotRect_ = {mid - half, barRect_.Top, mid + half, barRect_.Bottom};
    }
}

TPoint TLxSplitter::ClientToParentPoint(TPoint point, TWinControl* ancestor) const {
    if (!Parent()) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    if (!ancestor) ancestor = Parent();
    const TControl* c = this;
    for (; c && c != ancestor; c = c->Parent()) {
        point.X += c->Left();
        point.Y += c->Top();
    }
    if (!c) throw EInvalidOperation("Parent given is not a parent of '" + Name() + "'");
    return point;
}

// ---- painting
// -----------------------------------------------------------------------------------

// Showing the window needs no repaint of the panes of its own: the toolkit paints a window
// and all its children whenever it shows.
void TLxSplitter::PaintTo(TCanvas& canvas) {
    TLxCustomPanel::PaintTo(canvas);
    DrawSplitterBar(canvas);
}

void TLxSplitter::DrawSplitterBar(TCanvas& canvas) {
    const bool horizontal = orientation_ == orHorizontal;
    auto fill = [&](const TRect& r, TColor color) { FillSolid(canvas, r, color); };
    if (splitterStyle_ == ssGroove || splitterStyle_ == ssBump) {
        fill(barRect_, Color());
        const TFrameStyle grip = splitterStyle_ == ssBump ? fsPopup : fsStatus;
        if (horizontal) {
            const int mid = barRect_.Left + barRect_.Width() / 2;
            PaintStyleBorder(canvas, {mid - 3, barRect_.Top, mid, barRect_.Bottom}, grip);
            PaintStyleBorder(canvas, {mid, barRect_.Top, mid + 3, barRect_.Bottom}, grip);
        } else {
            const int mid = barRect_.Top + barRect_.Height() / 2;
            PaintStyleBorder(canvas, {barRect_.Left, mid - 3, barRect_.Right, mid}, grip);
            PaintStyleBorder(canvas, {barRect_.Left, mid, barRect_.Right, mid + 3}, grip);
        }
    } else if (splitterStyle_ == ssGroupBar && VisualStyle() != vsClassic) {
        PaintGroupBarBackground(canvas, barRect_, VisualStyle(), GradientColorStyle(),
                                gradientPath_ == gpBottomToTop, GradientColorStart(),
                                GradientColorStop());
    } else if (!FullRepaint()) {
        fill(barRect_, Color());
    }
    if (!hotSpotVisible_) return;
    if (refreshHotSpot_) {
        const TPoint mouse = CursorPosition();
        hotSpotHighlighted_ = InHotSpot(mouse.X, mouse.Y);
        outsideHotSpot_ = !hotSpotHighlighted_;
        hotSpotMouse_ = mouse;
        refreshHotSpot_ = false;
    }
    DrawHotSpot(canvas, hotSpotHighlighted_, hotSpotMouse_);
}

void TLxSplitter::DrawHotSpot(TCanvas& canvas, bool highlight, TPoint mousePos) {
    const TRect& hs = hotSpotRect_;
    if (hs.IsEmpty()) return;
    const bool horizontal = orientation_ == orHorizontal;
    // Along the bar's length (y for a vertical bar) and across it.
    const int start = horizontal ? hs.Top : hs.Left;
    const int end = horizontal ? hs.Bottom : hs.Right;
    const int mid = (start + end) / 2;
    const int c = horizontal ? (hs.Left + hs.Right) / 2 : (hs.Top + hs.Bottom) / 2;
    auto at = [&](int along, int across) {
        return horizontal ? Point(across, along) : Point(along, across);
    };
    auto span = [&](const TRect& inner, int from, int to) {
        return horizontal ? TRect{inner.Left, from, inner.Right, to}
                          : TRect{from, inner.Top, to, inner.Bottom};
    };
    auto fill = [&](const TRect& r, TColor color) { FillSolid(canvas, r, color); };

    const TRect inner = PaintSides(canvas, hs, hotSpotFrameColor_, hotSpotFrameColor_);
    const int innerStart = horizontal ? inner.Top : inner.Left;
    const int innerEnd = horizontal ? inner.Bottom : inner.Right;
    const bool both = hotSpotDirection_ == hsdBoth;
    if (both) {
        fill(inner, hotSpotColor_);
        if (highlight) {
            const int mouse = horizontal ? mousePos.Y : mousePos.X;
            if (hotSpotClosed_)
                fill(inner, hotSpotHighlight_);
            else if (mouse < mid)
                fill(span(inner, innerStart, mid), hotSpotHighlight_);
            else
                fill(span(inner, mid, innerEnd), hotSpotHighlight_);
        }
        if (!hotSpotClosed_) fill(span(inner, mid, mid + 1), hotSpotFrameColor_);
    } else {
        fill(inner, highlight ? hotSpotHighlight_ : hotSpotColor_);
    }

    // Arrows point across the bar: toward the start (left or up) or the end.
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(hotSpotDotColor_);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(hotSpotDotColor_);
    auto arrow = [&](int along, bool toStart) {
        const int s = toStart ? 1 : -1;
        canvas.Polygon({at(along - 2, c + s), at(along, c - s), at(along + 2, c + s)});
    };
    bool firstToStart = true, secondToStart = true;
    switch (hotSpotDirection_) {
    case hsdMin:
        firstToStart = secondToStart = !hotSpotClosed_;
        break;
    case hsdMax:
        firstToStart = secondToStart = hotSpotClosed_;
        break;
    case hsdBoth:
        if (hotSpotClosed_) {
            firstToStart = secondToStart = hotSpotClosedToMax_;
        } else {
            firstToStart = true;
            secondToStart = false;
        }
        break;
    }
    arrow(start + 8, firstToStart);
    arrow(end - 8, secondToStart);

    const int dots = (end - start - 32) / 3;
    for (int i = 0; i <= dots; ++i) {
        const int along = start + 15 + 3 * i;
        if (both && !hotSpotClosed_ && std::abs(along - mid) <= 3) continue;
        const TPoint p = at(along, c);
        fill({p.X, p.Y, p.X + 1, p.Y + 1}, hotSpotDotColor_);
    }
}

// ---- mouse and keys
// -----------------------------------------------------------------------------

bool TLxSplitter::InHotSpot(int x, int y) const {
    return RectContains(hotSpotRect_, x, y);
}

void TLxSplitter::UpdateHotSpotHighlight(TPoint mouse, bool inside) {
    if (!hotSpotVisible_) return;
    if (inside && InHotSpot(mouse.X, mouse.Y)) {
        if (outsideHotSpot_ || hotSpotDirection_ == hsdBoth) {
            hotSpotHighlighted_ = true;
            hotSpotMouse_ = mouse;
            Invalidate();
        }
        outsideHotSpot_ = false;
    } else if (!outsideHotSpot_) {
        hotSpotHighlighted_ = false;
        outsideHotSpot_ = true;
        Invalidate();
    }
}

void TLxSplitter::UpdateCursor(int x, int y) {
    TCursor cursor = crDefault;
    if (RectContains(barRect_, x, y) && !lockBar_)
        cursor = SplitterCursor(orientation_, hotSpotVisible_ && InHotSpot(x, y));
    if (cursor != Cursor()) SetCursor(cursor);
}

void TLxSplitter::AllocateDragDC() {
    if (realTimeDrag_) return;
    // Over the parent, so the feedback is not cut off at the splitter's edge.
    TWinControl* host = Parent() ? Parent() : this;
    dragOrigin_ = Parent() ? ClientToParentPoint({0, 0}) : TPoint{0, 0};
    dragOverlay_ = std::make_unique<TOverlay>(*host);
}

void TLxSplitter::ReleaseDragDC() {
    dragOverlay_.reset();
}

void TLxSplitter::PaintDragLine(int pos) {
    if (realTimeDrag_ || !dragOverlay_) return;
    // The bar as it would stand at pos.
    const TRect c = AlignRect();
    TRect r = orientation_ == orHorizontal
                  ? Bounds(c.Left + pos, barRect_.Top, barRect_.Width(), barRect_.Height())
                  : Bounds(barRect_.Left, c.Top + pos, barRect_.Width(), barRect_.Height());
    r = {r.Left + dragOrigin_.X, r.Top + dragOrigin_.Y, r.Right + dragOrigin_.X,
         r.Bottom + dragOrigin_.Y};
    dragOverlay_->Toggle(r, kDragLineColor);
}

void TLxSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TLxCustomPanel::MouseDown(button, shift, x, y);
    if (button != mbLeft || sliding_ || !RectContains(barRect_, x, y)) return;
    // At design time Shift with Ctrl leaves the press to the designer (to pick the splitter up).
    if (HasState(csDesigning) && (shift & ShiftBit(ssShift)) && (shift & ShiftBit(ssCtrl))) return;
    const bool onHotSpot = hotSpotVisible_ && InHotSpot(x, y);
    if (lockBar_ && !onHotSpot) return;
    // With the focus, Escape reaches the splitter during the drag.
    if (!HasState(csDesigning) && !realTimeDrag_ && CanFocus()) SetFocus();
    SetMouseCapture(true);
    sliding_ = true;
    hotSpotting_ = onHotSpot;
    centerOffset_ = (orientation_ == orHorizontal ? x : y) - AxisSize() / 2;
    AllocateDragDC();
    origPos_ = position_;
    PaintDragLine(position_);
    lastPos_ = position_;
}

void TLxSplitter::MouseMove(TShiftState shift, int x, int y) {
    TLxCustomPanel::MouseMove(shift, x, y);
    if (!sliding_) {
        UpdateHotSpotHighlight({x, y}, true);
        UpdateCursor(x, y);
        return;
    }
    if (hotSpotting_ && lockBar_) return;
    int pos = (orientation_ == orHorizontal ? x : y) + origPos_ - AxisSize() / 2 - centerOffset_;
    CheckPosition(pos);
    bool allow = true;
    if (OnChanging) OnChanging(this, pos, allow);
    if (!allow) return;
    if (pos != lastPos_) {
        ResetHotSpot();
        hotSpotting_ = false;
        PaintDragLine(lastPos_);
        PaintDragLine(pos);
        if (realTimeDrag_) {
            SetPosition(pos);
            manualPosition_ = fixedPane_ == fpLowerRight ? AxisSize() - pos : pos;
        }
    }
    lastPos_ = pos;
}

void TLxSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TLxCustomPanel::MouseUp(button, shift, x, y);
    if ((button == mbLeft && sliding_) || hotSpotting_) EndSlide(true, {x, y});
}

void TLxSplitter::MouseLeave() {
    TLxCustomPanel::MouseLeave();
    UpdateHotSpotHighlight({}, false);
}

void TLxSplitter::KeyDown(std::uint16_t& key, TShiftState shift) {
    TLxCustomPanel::KeyDown(key, shift);
    if (key == VK_ESCAPE && sliding_) {
        EndSlide(false, {});
        key = 0;
    }
}

void TLxSplitter::MouseCaptureLost() {
    // Another control took the mouse: the drag cannot finish, so it is given up.
    if (sliding_) EndSlide(false, {});
}

void TLxSplitter::EndSlide(bool apply, TPoint at) {
    sliding_ = false;
    if (MouseCapture()) SetMouseCapture(false);
    if (!apply) {
        if (!realTimeDrag_) {
            PaintDragLine(lastPos_);
            SetManualPosition(position_);
        }
        hotSpotting_ = false;
        ReleaseDragDC();
        return;
    }
    if (!realTimeDrag_) {
        PaintDragLine(lastPos_);
        SetPosition(lastPos_);
        SetManualPosition(lastPos_);
    }
    const bool click = hotSpotting_ && InHotSpot(at.X, at.Y);
    hotSpotting_ = false;
    ReleaseDragDC();
    refreshHotSpot_ = true;
    Invalidate();
    if (!click) return;
    if (!hotSpotClosed_) {
        hotSpotPosition_ = position_;
        const int mid = orientation_ == orHorizontal ? (hotSpotRect_.Top + hotSpotRect_.Bottom) / 2
                                                     : (hotSpotRect_.Left + hotSpotRect_.Right) / 2;
        const int along = orientation_ == orHorizontal ? at.Y : at.X;
        const bool toStart =
            hotSpotDirection_ == hsdMin || (hotSpotDirection_ == hsdBoth && along < mid);
        // Closed first, so the clamp may ignore the margins.
        hotSpotClosed_ = true;
        (toStart ? hotSpotClosedToMin_ : hotSpotClosedToMax_) = true;
        SetPosition(toStart ? 0 : kPositionToEnd);
    } else {
        ResetHotSpot();
        SetPosition(hotSpotPosition_);
        SetManualPosition(position_);
    }
    if (OnHotSpotClick) OnHotSpotClick(this);
}

// ---- streaming
// ----------------------------------------------------------------------------------

void TLxSplitter::Loaded() {
    TLxCustomPanel::Loaded();
    ++loadingSplitters;
    try {
        TForm* form = ParentForm();
        TWinControl* active = form ? form->ActiveControl() : nullptr;
        SetManualPosition(position_);
        AlignPanes();
        DisableAlign();
        TComponent* owner = Owner();
        for (int i = 0; i < 2; ++i) {
            TLxSplitterPane* pane = i == 0 ? upperLeftPane_ : lowerRightPane_;
            // The pane's tab order follows the order the controls had, not the list's.
            std::vector<std::pair<int, TWinControl*>> tabbed;
            for (const std::string& name : paneControlNames_[i]) {
                auto* control =
                    owner ? dynamic_cast<TControl*>(owner->FindComponent(name)) : nullptr;
                // A name the owner does not have is skipped.
                if (!control || control == pane || control == this) continue;
                if (auto* win = dynamic_cast<TWinControl*>(control); win && win->Parent())
                    tabbed.emplace_back(win->TabOrder(), win);
                control->SetParent(pane);
            }
            std::stable_sort(tabbed.begin(), tabbed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (std::size_t k = 0; k < tabbed.size(); ++k)
                if (tabbed[k].second->Parent() == pane)
                    tabbed[k].second->SetTabOrder(static_cast<int>(k));
        }
        EnableAlign();
        if (form && active && form->ActiveControl() != active && active->CanFocus())
            form->SetActiveControl(active);
    } catch (...) {
        --loadingSplitters;
        throw;
    }
    --loadingSplitters;
}

void TLxSplitter::ShowControl(TControl* control) {
    auto* pane = dynamic_cast<TLxSplitterPane*>(control);
    if (pane && (pane == upperLeftPane_ || pane == lowerRightPane_) && !pane->Visible() &&
        loadingSplitters == 0 && !HasState(csLoading)) {
        // The focus may not stay in a part that changes its layout under it.
        TForm* form = ParentForm();
        TWinControl* active = form ? form->ActiveControl() : nullptr;
        bool inside = false;
        for (TWinControl* p = active; p && !inside; p = p->Parent())
            inside = p == this;
        if (inside && active != this && CanFocus()) form->SetActiveControl(this);
        pane->SetVisible(true);
    }
    TLxCustomPanel::ShowControl(control);
}

void TLxSplitter::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    // The panes are the splitter's own; what the form put into them streams as its children.
    for (TLxSplitterPane* pane : {upperLeftPane_, lowerRightPane_})
        for (int i = 0; i < pane->ControlCount(); ++i)
            if (pane->Controls(i)->Owner() == root) proc(pane->Controls(i));
}

void TLxSplitter::DefineProperties(TFiler& filer) {
    TLxCustomPanel::DefineProperties(filer);
    filer.DefineProperty(
        "BarSize",
        [this](TReader& r) {
            r.ReadListBegin();
            int v[4] = {};
            for (int& x : v)
                x = r.ReadInteger();
            r.ReadListEnd();
            barRect_ = {v[0], v[1], v[2], v[3]};
            CalcHotSpotRect();
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            for (int x : {barRect_.Left, barRect_.Top, barRect_.Right, barRect_.Bottom})
                w.WriteInteger(x);
            w.WriteListEnd();
        },
        true);
    auto flag = [&](const char* name, bool& field) {
        filer.DefineProperty(
            name, [&field](TReader& r) { field = r.ReadBoolean(); },
            [&field](TWriter& w) { w.WriteBoolean(field); }, hotSpotClosed_);
    };
    flag("HotSpotClosed", hotSpotClosed_);
    flag("HotSpotClosedToMin", hotSpotClosedToMin_);
    flag("HotSpotClosedToMax", hotSpotClosedToMax_);
    filer.DefineProperty(
        "HotSpotPosition", [this](TReader& r) { hotSpotPosition_ = r.ReadInteger(); },
        [this](TWriter& w) { w.WriteInteger(hotSpotPosition_); }, hotSpotClosed_);
    for (int i = 0; i < 2; ++i) {
        TLxSplitterPane* pane = i == 0 ? upperLeftPane_ : lowerRightPane_;
        std::vector<std::string>& names = paneControlNames_[i];
        filer.DefineProperty(
            i == 0 ? "UpperLeftControls" : "LowerRightControls",
            [&names](TReader& r) {
                names.clear();
                r.ReadListBegin();
                while (!r.EndOfList())
                    names.push_back(r.ReadIdent());
                r.ReadListEnd();
            },
            [pane](TWriter& w) {
                w.WriteListBegin();
                for (int k = 0; k < pane->ControlCount(); ++k)
                    if (!pane->Controls(k)->Name().empty()) w.WriteIdent(pane->Controls(k)->Name());
                w.WriteListEnd();
            },
            true);
    }
    filer.DefineProperty("PositionMin", &TLxOldPropReader::ReadObsoleteInteger, nullptr, false);
    filer.DefineProperty("PositionMax", &TLxOldPropReader::ReadObsoleteInteger, nullptr, false);
}

void RegisterSplitterClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxSplitter, TLxSplitterPane>(); });
}
