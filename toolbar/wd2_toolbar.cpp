#include "toolbar/wd2_toolbar.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/core/persistent.h"
#include "platform/core/properties.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/form.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_paint_helpers.h"

namespace {

constexpr int kChevronSize = 12;
constexpr int kSnapDistance = 12;

// Toolbars registered for the form's key routing, in registration order.
std::vector<TWdCustomToolbar*>& routedToolbars() {
    static auto* list = new std::vector<TWdCustomToolbar*>;
    return *list;
}

TWdViewOrientation OrientationOf(TWdDockType type) {
    switch (type) {
    case dtFloating:
        return vorFloating;
    case dtLeftRight:
        return vorVertical;
    default:
        return vorHorizontal;
    }
}

std::string ShortHint(const std::string& hint) {
    return hint.substr(0, hint.find('|'));
}

TWdItemViewer* NewChevronViewer(TWdView* view, TWdCustomItem* item, int level) {
    return new TWdChevronItemViewer(view, item, level);
}

} // namespace

// ---- TWdToolbarView
// -------------------------------------------------------------------------------

TWdToolbarView::TWdToolbarView(TWdCustomToolbar* toolbar, TWdCustomItem* rootItem,
                               bool usePriorityList)
    : TWdView(toolbar, nullptr, rootItem, toolbar, true, false, usePriorityList),
      toolbar_(toolbar) {}

void TWdToolbarView::ResizeWindow(int width, int height) {
    toolbar_->BaseSize = BaseSize;
    if (toolbar_->AutoResize() || toolbar_->Docked() || toolbar_->Floating())
        toolbar_->ResizeToContent(width, height);
}

void TWdToolbarView::Reposition(TPoint& size) {
    toolbar_->CurrentSize = 0;
    size = {0, 0};
    toolbar_->MinRowSizeOfOthers(size);
    if (toolbar_->FullSize()) {
        if (Orientation() == vorHorizontal) size.X = std::max(size.X, WrapOffset);
        if (Orientation() == vorVertical) size.Y = std::max(size.Y, WrapOffset);
    }
    ++toolbar_->DisableAlignArrange;
    struct Done {
        int& n;
        ~Done() { --n; }
    } done{toolbar_->DisableAlignArrange};
    TWdView::Reposition(size);
}

TWdCustomItem* TWdToolbarView::QueryChevronItem() {
    return toolbar_->ChevronItem();
}

TWdCustomItem* TWdToolbarView::GetTrailingItemsSource() {
    return toolbar_->TrailingItemsSource;
}

TWdCustomItem* TWdToolbarView::GetLeadingItem() {
    return toolbar_->LeadingItem;
}

const TFont& TWdToolbarView::GetFont() {
    if (toolbar_->SystemFont()) return TWdView::GetFont();
    return *toolbar_->Font();
}

void TWdToolbarView::MarkPositionsStale() {
    toolbar_->CurrentSize = 0;
    TWdView::MarkPositionsStale();
}

// ---- TWdChevronItem
// -------------------------------------------------------------------------------

TWdChevronItem::TWdChevronItem(TWdCustomToolbar* toolbar)
    : TWdCustomItem(nullptr), toolbar_(toolbar) {
    SetItemStyle(ItemStyle() | styHasSubmenu | styNoAutoOpen);
    SetHint(kWdChevronHint);
    SetCaption(DoubleAmpersands(ShortHint(kWdChevronHint)));
}

TWdView* TWdChevronItem::GetChevronSourceView() {
    return toolbar_->View();
}

TWdItemViewerClass TWdChevronItem::GetViewerClass(TWdView*) {
    return &NewChevronViewer;
}

void TWdChevronItemViewer::Paint(TCanvas& canvas, const TRect& r, bool, bool isPushed, bool) {
    const bool enabled = Item()->Enabled();
    const bool hot = View()->Selected() == this;
    if (enabled) {
        TRect e = r;
        if (isPushed)
            DrawEdge(canvas, e, BDR_SUNKENOUTER, BF_RECT);
        else if (hot && !View()->HasState(csDesigning))
            DrawEdge(canvas, e, BDR_RAISEDINNER, BF_RECT);
    }
    const bool vertical = View()->Orientation() == vorVertical;
    TRect g;
    if (vertical) {
        g.Left = r.Right - 9;
        g.Top = r.Top + 2;
    } else {
        g.Left = r.Left + 2;
        g.Top = 4;
    }
    if (isPushed) {
        ++g.Left;
        ++g.Top;
    }
    static constexpr std::uint8_t across[8] = {0xCC, 0x66, 0x33, 0x66, 0xCC, 0, 0, 0};
    static constexpr std::uint8_t down[8] = {0x88, 0xD8, 0x70, 0x20, 0x88, 0xD8, 0x70, 0x20};
    const std::uint8_t* rows = vertical ? down : across;
    auto pass = [&](int dy, TColor color) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (rows[y] & (0x80 >> x))
                    wdpaint::FillSolid(
                        canvas, {g.Left + x, g.Top + y + dy, g.Left + x + 1, g.Top + y + dy + 1},
                        color);
    };
    if (enabled) {
        pass(0, clBtnText);
    } else {
        pass(1, clBtnHighlight);
        pass(0, clBtnShadow);
    }
}

// ---- TWdCustomToolbar
// -----------------------------------------------------------------------------

struct TWdCustomToolbar::SizeData {
    int side = 0;
    TRect start;
    int leftDistance = 0;
    int floatingWidth = 0;
    std::vector<TPoint> sizes; // outer sizes, largest first along the sizing axis
    int snap = kSnapDistance;
    int chosenWidth = 0;
    bool chosen = false;
    // The wanted extent of the last track, so that crossing back over the start snaps again.
    std::optional<int> lastWanted;
};

TWdCustomToolbar::TWdCustomToolbar(TComponent* owner) : TWdCustomDockableWindow(owner) {
    // The toolbar frees its items itself, after its view has stopped listening to them.
    items_ = new TWdRootItem(nullptr);
    items_->SetParentComponentField(this);
    chevronItem_ = new TWdChevronItem(this);
    chevronItem_->SetLinkSubitems(items_);
    view_ = new TWdToolbarView(this, items_, !HasState(csDesigning));
    // The base view could not ask this class for the chevron while it was being built.
    view_->RebuildAllViewers();
    view_->BackgroundColor = clBtnFace;
    SetColor(clBtnFace);
    ResizeStyles = 0;
    SetBounds(Left(), Top(), 23, 22);
    if (!HasState(csDesigning)) AddIdleListener(&TWdCustomToolbar::IdleProc, this);
    AddAppHookListener(&TWdCustomToolbar::SystemChangeProc, this, AppHookBit(ahSystemChanged));
}

TWdCustomToolbar::~TWdCustomToolbar() {
    if (mainWindowHookInstalled_) {
        mainWindowHookInstalled_ = false;
        DeleteFromList(routedToolbars(), this);
        RemoveAppKeyListener(&TWdCustomToolbar::AppKeyProc, nullptr);
    }
    RemoveIdleListener(&TWdCustomToolbar::IdleProc, this);
    RemoveAppHookListener(&TWdCustomToolbar::SystemChangeProc, this);
    if (hintQueryInstalled_) Hints().SetHintQuery(this, {});
    delete view_;
    view_ = nullptr;
    delete chevronItem_;
    chevronItem_ = nullptr;
    delete items_;
    items_ = nullptr;
}

// ---- Properties

void TWdCustomToolbar::SetChevronHint(const std::string& value) {
    if (value == chevronHint_) return;
    chevronHint_ = value;
    chevronItem_->SetHint(value);
    chevronItem_->SetCaption(DoubleAmpersands(ShortHint(value)));
}

void TWdCustomToolbar::SetChevronMoveItems(bool value) {
    if (value == chevronMoveItems_) return;
    chevronMoveItems_ = value;
    view_->EnablePriorityList(value && !HasState(csDesigning));
}

void TWdCustomToolbar::SetChevronPriorityForNewItems(TWdChevronPriorityForNewItems value) {
    chevronPriority_ = value;
    view_->NewViewersFirst = value == wdcpHighest;
}

void TWdCustomToolbar::SetFloatingWidth(int value) {
    if (value == floatingWidth_) return;
    floatingWidth_ = value;
    if (Floating()) Arrange();
}

void TWdCustomToolbar::SetMenuBar(bool value) {
    if (value == menuBar_) return;
    menuBar_ = value;
    if (value)
        view_->Style |= vopMenuBar | vopHiddenAccels;
    else
        view_->Style &= static_cast<std::uint8_t>(~(vopMenuBar | vopHiddenAccels));
    if (!HasState(csLoading)) {
        SetFullSize(value);
        SetShrinkMode(value ? wdsmWrap : wdsmChevron);
        SetCloseButton(!value);
        processShortCuts_ = value;
    }
    UpdateMainWindowHook();
}

void TWdCustomToolbar::SetProcessShortCuts(bool value) {
    if (value == processShortCuts_) return;
    processShortCuts_ = value;
    UpdateMainWindowHook();
}

void TWdCustomToolbar::SetShrinkMode(TWdShrinkMode value) {
    if (value == shrinkMode_) return;
    shrinkMode_ = value;
    if (Docked())
        CurrentDock()->LayOutRows();
    else if (!Floating())
        Arrange();
}

void TWdCustomToolbar::SetSystemFont(bool value) {
    if (value == systemFont_) return;
    systemFont_ = value;
    view_->MarkPositionsStale();
    Arrange();
}

// ---- Layout

int TWdCustomToolbar::WrapLimit(TWdDock* dock) const {
    if (!dock) return floatingWidth_;
    if (shrinkMode_ != wdsmWrap) return 0;
    if (dock->IsVertical()) return dock->Height() - dock->NonClientHeight() - NonClientHeight();
    return dock->Width() - dock->NonClientWidth() - NonClientWidth();
}

int TWdCustomToolbar::ChevronLimit(TWdDock* dock, TWdViewOrientation orientation) const {
    if (shrinkMode_ != wdsmChevron || !Docked() || dock != CurrentDock()) return 0;
    // 0: the dock did not shrink the toolbar.
    if (CurrentSize == 0) return 0;
    const int nc = orientation == vorVertical ? NonClientHeight() : NonClientWidth();
    return std::max(0, CurrentSize - nc);
}

void TWdCustomToolbar::ApplyOrientationAndOffsets() {
    const TWdDockType type = DockTypeOf(CurrentDock(), Floating());
    view_->SetOrientation(OrientationOf(type));
    view_->ChevronSize = kChevronSize;
    if (Docked() || Floating()) {
        view_->ChevronOffset = ChevronLimit(CurrentDock(), view_->Orientation());
        view_->WrapOffset = WrapLimit(Floating() ? nullptr : CurrentDock());
        return;
    }
    view_->ChevronOffset = 0;
    view_->WrapOffset = 0;
    const TAnchors a = Anchors();
    const bool bothSides = (a & AnchorBit(akLeft)) && (a & AnchorBit(akRight));
    if (!(AutoResize() && !bothSides)) {
        if (shrinkMode_ == wdsmChevron) view_->ChevronOffset = Width() - NonClientWidth();
        if (shrinkMode_ == wdsmWrap) view_->WrapOffset = Width() - NonClientWidth();
    }
}

void TWdCustomToolbar::ComputeContentSize(bool update, TWdDockType dockType, TPoint& size,
                                          TWdDock* dock, bool floating) {
    if (update) {
        ApplyOrientationAndOffsets();
        size = view_->RefreshPositions();
        UpdateTabOrder();
        return;
    }
    const TWdViewOrientation orientation = OrientationOf(DockTypeOf(dock, floating));
    (void)dockType;
    size = {0, 0};
    TPoint base;
    view_->ComputePositions(false, orientation, WrapLimit(floating ? nullptr : dock),
                            ChevronLimit(dock, orientation), kChevronSize, base, size,
                            LastWrappedLines);
}

void TWdCustomToolbar::BaseSizeOf(TPoint& size) {
    view_->EnsurePositions();
    size = view_->BaseSize;
}

void TWdCustomToolbar::MinRowSizeOf(TPoint& size) {
    const bool vertical = view_->Orientation() == vorVertical;
    const int nc = vertical ? NonClientHeight() : NonClientWidth();
    int extent = nc + kChevronSize;
    if (TWdItemViewer* v = view_->TopPriorityVisibleViewer())
        extent += vertical ? v->BoundsRect.Height() : v->BoundsRect.Width();
    if (vertical)
        size.Y = extent;
    else
        size.X = extent;
}

void TWdCustomToolbar::MinRowSizeOfOthers(TPoint& size) const {
    size = {0, 0};
    if (!Docked()) return;
    const int thickness = CurrentDock()->RowThicknessOfOthers(EffectiveDockRow, this);
    if (CurrentDock()->IsVertical())
        size.X = thickness;
    else
        size.Y = thickness;
}

TWdShrinkMode TWdCustomToolbar::ShrinkModeOf() {
    return shrinkMode_;
}

void TWdCustomToolbar::PointOnChildControl(TPoint p, bool& result) {
    TWdCustomDockableWindow::PointOnChildControl(p, result);
    if (result || HasState(csDesigning)) return;
    view_->TrackSelection(ClientToScreen(p), true);
    if (TWdItemViewer* v = view_->Selected()) result = !(v->Item()->ItemStyle() & styPassClicks);
}

void TWdCustomToolbar::ControlsAligned() {
    if (DisableAlignArrange == 0) Arrange();
}

void TWdCustomToolbar::ControlsChanged() {
    TWdCustomDockableWindow::ControlsChanged();
    if (!HasState(csLoading) && !HasState(csDestroying)) WrapChildControls();
}

void TWdCustomToolbar::WrapChildControls() {
    if (!items_) return;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        bool wrapped = false;
        for (int k = 0; k < items_->Count(); ++k)
            if (auto* ci = dynamic_cast<TWdControlItem*>(items_->ItemAt(k));
                ci && ci->Control() == c)
                wrapped = true;
        if (wrapped) continue;
        auto* item = new TWdControlItem(Owner(), c);
        if (HasState(csDesigning) && Owner()) {
            // The designer needs a name; the first number its owner has free.
            for (int n = 1;; ++n) {
                const std::string name = "WdControlItem" + std::to_string(n);
                if (!Owner()->FindComponent(name)) {
                    item->SetName(name);
                    break;
                }
            }
        }
        items_->Add(item);
    }
    // Control items whose control left the toolbar go, leaving the control alone.
    for (int k = items_->Count(); k-- > 0;) {
        auto* ci = dynamic_cast<TWdControlItem*>(items_->ItemAt(k));
        if (ci && ci->Control() && ci->Control()->Parent() != this) {
            ci->DontFreeControl = true;
            delete ci;
        }
    }
}

void TWdCustomToolbar::Loaded() {
    TWdCustomDockableWindow::Loaded();
    WrapChildControls();
}

void TWdCustomToolbar::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    items_->GetChildren(proc, root);
    for (int i = 0; i < ControlCount(); ++i)
        if (Controls(i)->Owner() == root) proc(Controls(i));
}

void TWdCustomToolbar::SetChildOrder(TComponent* child, int order) {
    items_->SetChildOrder(child, order);
}

void TWdCustomToolbar::ReadPositionData(const TWdPositionReadIntProc& readInt) {
    TWdCustomDockableWindow::ReadPositionData(readInt);
    if (readInt) SetFloatingWidth(readInt(Name(), "FloatRightX", 0));
}

void TWdCustomToolbar::WritePositionData(const TWdPositionWriteIntProc& writeInt) {
    TWdCustomDockableWindow::WritePositionData(writeInt);
    if (writeInt) writeInt(Name(), "FloatRightX", floatingWidth_);
}

void TWdCustomToolbar::UpdateTabOrder() {
    std::vector<TControl*> hidden;
    view_->GatherHiddenControls(hidden);
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* c = dynamic_cast<TWinControl*>(Controls(i)))
            c->SetOutOfTabOrder(std::find(hidden.begin(), hidden.end(), c) != hidden.end());
}

void TWdCustomToolbar::ShowHintChanged() {
    TWdCustomDockableWindow::ShowHintChanged();
    if (ShowHint())
        view_->Style |= vopShowHints;
    else
        view_->Style &= static_cast<std::uint8_t>(~vopShowHints);
    if (ShowHint() && !hintQueryInstalled_ && !HasState(csDesigning)) {
        hintQueryInstalled_ = true;
        Hints().SetHintQuery(this, [this](THintInfo& info) { HintQuery(info); });
    }
}

void TWdCustomToolbar::HintQuery(THintInfo& info) {
    // Each item has its own hint, held while the mouse stays on it.
    info.HintStr.clear();
    TWdItemViewer* v = view_->ViewerAtPoint(info.CursorPos);
    if (!v || v->BoundsRect.Width() <= 0 || v->BoundsRect.Height() <= 0) return;
    info.CursorRect = v->BoundsRect;
    info.HintStr = v->HintText();
}

TCursor TWdCustomToolbar::CursorAt(int hitCode, int x, int y) {
    if (hitCode == HTCLIENT && !HasState(csDesigning)) {
        view_->TrackSelection(ClientToScreen({x, y}), true);
        if (TWdItemViewer* v = view_->Selected()) {
            TCursor cursor = crDefault;
            v->GetCursorAt({x - v->BoundsRect.Left, y - v->BoundsRect.Top}, cursor);
            if (cursor != crDefault) return cursor;
        }
    }
    return TWdCustomDockableWindow::CursorAt(hitCode, x, y);
}

void TWdCustomToolbar::ColorChanged() {
    TWdCustomDockableWindow::ColorChanged();
    if (view_) view_->BackgroundColor = Color();
}

void TWdCustomToolbar::FontChanged() {
    TWdCustomDockableWindow::FontChanged();
    if (view_ && !systemFont_) {
        view_->MarkPositionsStale();
        Arrange();
    }
}

void TWdCustomToolbar::PaintBackground(TCanvas& canvas, const TRect& r) {
    // The whole client area as it lands on the canvas, so that a pattern keeps its anchor.
    const TRect client = ClientRect();
    const TRect at{client.Left - r.Left, client.Top - r.Top, client.Right - r.Left,
                   client.Bottom - r.Top};
    TWdDock* dock = CurrentDock();
    if (dock && dock->BackgroundOnToolbars() && dock->DockBackgroundInUse())
        dock->PaintDockBackground(canvas, at);
    else
        wdpaint::FillSolid(canvas, at, Color());
}

void TWdCustomToolbar::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect client = ClientRect();
    PaintBackground(canvas, client);
    if (HasState(csDesigning) && !Docked()) {
        canvas.Pen().SetColor(clBtnShadow);
        canvas.Pen().SetStyle(psDot);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(client);
    }
    view_->DrawAll(canvas);
}

// ---- Floating resize

std::vector<TPoint> TWdCustomToolbar::FloatingSizes() {
    TRect margins;
    view_->QueryMargins(vorFloating, margins);
    const int minWidth = margins.Left + margins.Right;
    const int keep = floatingWidth_;
    std::vector<TPoint> list;
    auto trial = [&] {
        TPoint size;
        ComputeContentSize(false, dtFloating, size, nullptr, true);
        return size;
    };
    floatingWidth_ = 0;
    const TPoint first = trial();
    list.push_back(first);
    int lines = 1;
    for (int i = first.X - 1; i >= minWidth;) {
        floatingWidth_ = i;
        const TPoint s = trial();
        if (i < s.X) break;
        if (i == s.X) {
            if (LastWrappedLines == lines)
                list.back() = s;
            else
                list.push_back(s);
            lines = LastWrappedLines;
            --i;
        } else {
            i = s.X;
        }
    }
    floatingWidth_ = keep;
    return list;
}

void TWdCustomToolbar::SizingStarted(int side) {
    sizeData_ = std::make_unique<SizeData>();
    SizeData& d = *sizeData_;
    d.side = side;
    TWinControl* form = FloatParent() ? static_cast<TWinControl*>(FloatParent()) : this;
    d.start = form->BoundsRect();
    d.leftDistance = FloatParent() ? ClientToScreen({0, 0}).X - form->Left() : 0;
    d.floatingWidth = floatingWidth_;
    const TPoint nc = FloatParent() ? FloatParent()->FloatingNCSize() : TPoint{};
    d.sizes = FloatingSizes();
    for (TPoint& s : d.sizes) {
        s.X += nc.X;
        s.Y += nc.Y;
    }
    const bool vertical = side == 2 || side == 5;
    std::stable_sort(d.sizes.begin(), d.sizes.end(),
                     [vertical](TPoint a, TPoint b) { return vertical ? a.Y > b.Y : a.X > b.X; });
    for (std::size_t i = 0; i < d.sizes.size(); ++i) {
        if (d.sizes[i].X != d.start.Width() || d.sizes[i].Y != d.start.Height()) continue;
        auto along = [&](std::size_t k) { return vertical ? d.sizes[k].Y : d.sizes[k].X; };
        if (i > 0) d.snap = std::min(d.snap, std::abs(along(i - 1) - along(i)) - 1);
        if (i + 1 < d.sizes.size())
            d.snap = std::min(d.snap, std::abs(along(i) - along(i + 1)) - 1);
    }
    d.snap = std::max(d.snap, 0);
}

void TWdCustomToolbar::SizingTrack(TRect& rect, const TRect& startRect) {
    if (!sizeData_ || sizeData_->sizes.empty()) return;
    SizeData& d = *sizeData_;
    const bool vertical = d.side == 2 || d.side == 5;
    const int startExtent = vertical ? startRect.Height() : startRect.Width();
    int wanted;
    switch (d.side) {
    case 0:
        wanted = startRect.Right - rect.Left;
        break;
    case 2:
        wanted = startRect.Bottom - rect.Top;
        break;
    case 5:
        wanted = rect.Bottom - startRect.Top;
        break;
    default:
        wanted = rect.Right - startRect.Left;
        break;
    }
    const bool crossed =
        d.lastWanted &&
        (*d.lastWanted - startExtent) * static_cast<long long>(wanted - startExtent) < 0;
    d.lastWanted = wanted;
    if ((!d.chosen || crossed) && wanted >= startExtent - d.snap && wanted < startExtent + d.snap)
        wanted = startExtent;
    auto along = [&](TPoint s) { return vertical ? s.Y : s.X; };
    TPoint pick;
    if (wanted > startExtent) {
        pick = d.sizes.front();
        for (TPoint s : d.sizes)
            if (along(s) > wanted) pick = s;
    } else {
        pick = d.sizes.back();
        for (auto it = d.sizes.rbegin(); it != d.sizes.rend(); ++it)
            if (along(*it) <= wanted) pick = *it;
    }
    rect = startRect;
    switch (d.side) {
    case 0:
        rect.Left = rect.Right - pick.X;
        rect.Bottom = rect.Top + pick.Y;
        break;
    case 2:
        rect.Top = rect.Bottom - pick.Y;
        rect.Right = rect.Left + pick.X;
        break;
    case 5:
        rect.Bottom = rect.Top + pick.Y;
        rect.Right = rect.Left + pick.X;
        break;
    default:
        rect.Right = rect.Left + pick.X;
        rect.Bottom = rect.Top + pick.Y;
        break;
    }
    TPoint widest = d.sizes.front();
    for (TPoint s : d.sizes)
        if (s.X > widest.X) widest = s;
    d.chosenWidth = pick == widest ? 0 : pick.X - 2 * d.leftDistance;
    d.chosen = !(rect == startRect);
}

void TWdCustomToolbar::SizingAccept() {
    if (sizeData_ && sizeData_->chosen) SetFloatingWidth(sizeData_->chosenWidth);
}

void TWdCustomToolbar::SizingEnded() {
    sizeData_.reset();
}

// ---- Keyboard

bool TWdCustomToolbar::AcceleratorSearch(char16_t ch) {
    view_->ShowAccelMarks(true);
    // Once a viewer is found the underlines stay while the keyboard loop runs and go with it;
    // when none is, they stay on.
    struct HideMarks {
        TWdView* view;
        ~HideMarks() { view->ShowAccelMarks(false); }
    };
    if (ch == 0) {
        TWdItemViewer* first = view_->FirstSelectableViewer();
        if (!first) return false;
        const HideMarks hide{view_};
        view_->Select(first, false);
        view_->RunModalLoop(0);
        return true;
    }
    bool unique = false;
    TWdItemViewer* v = view_->NextByAccelerator(nullptr, ch, unique, false);
    if (!v) return false;
    const HideMarks hide{view_};
    if (!v->Item()->Enabled()) return false;
    if (unique) {
        view_->Select(v, false);
        view_->RunModalLoop(2);
        return true;
    }
    if (!menuBar_) return false;
    view_->Select(v, false);
    view_->RunModalLoop(0);
    return true;
}

bool TWdCustomToolbar::DialogKey(std::uint16_t key, TShiftState shift) {
    if (key == VK_MENU && menuBar_) view_->ShowAccelMarks(true);
    return TWdCustomDockableWindow::DialogKey(key, shift);
}

bool TWdCustomToolbar::DialogChar(char16_t ch) {
    if (!menuBar_ && Enabled() && Showing() && ch != 0 && AcceleratorSearch(ch)) return true;
    return TWdCustomDockableWindow::DialogChar(ch);
}

bool TWdCustomToolbar::SysKeyMenu(char16_t ch) {
    // Alt+Space keeps the system menu.
    if (!menuBar_ || !Enabled() || !Showing() || ch == u' ' || CaptureControl()) return false;
    if (AcceleratorSearch(ch)) return true;
    // "-" stays for the window's system menu; any other key a menu bar refuses aloud.
    if (ch == u'-') return false;
    MessageBeep(0);
    return true;
}

bool TWdCustomToolbar::HandleShortCut(std::uint16_t key, TShiftState shift) {
    bool handled = false;
    if (OnShortCut) OnShortCut(this, key, shift, handled);
    return handled || items_->TryShortCut(key, shift);
}

// A menu bar's message hook would hand the main form the system characters typed into its MDI
// client; forms here have no MDI client, so no such characters arise and no hook is needed.
void TWdCustomToolbar::UpdateMainWindowHook() {
    const bool want = (processShortCuts_ || menuBar_) && !HasState(csDesigning);
    if (want == mainWindowHookInstalled_) return;
    mainWindowHookInstalled_ = want;
    if (want) {
        routedToolbars().push_back(this);
        AddAppKeyListener(&TWdCustomToolbar::AppKeyProc, nullptr);
    } else {
        DeleteFromList(routedToolbars(), this);
        RemoveAppKeyListener(&TWdCustomToolbar::AppKeyProc, nullptr);
    }
}

bool TWdCustomToolbar::AppKeyProc(const TAppKeyEvent& event, void*) {
    TCustomForm* active = Screen().ActiveForm();
    if (!active && event.Focused) active = event.Focused->ParentForm();
    if (event.Kind == akMenuKey) {
        // The system-menu key (Alt or F10 alone, or Alt with a character): the active form's
        // menu bars and docks, depth first; the first that answers ends the search.
        if (!active) return false;
        std::vector<TWinControl*> stack{active};
        while (!stack.empty()) {
            TWinControl* c = stack.back();
            stack.pop_back();
            if (!c->Visible() || !c->Enabled()) continue;
            if (auto* t = dynamic_cast<TWdCustomToolbar*>(c); t && t->SysKeyMenu(event.Char))
                return true;
            if (auto* d = dynamic_cast<TWdDock*>(c); d && d->SysKeyMenu(event.Char)) return true;
            for (int i = c->ControlCount(); i-- > 0;)
                if (auto* w = dynamic_cast<TWinControl*>(c->Controls(i))) stack.push_back(w);
        }
        return false;
    }
    TCustomForm* forms[2] = {active, Application()->MainForm()};
    if (forms[1] == forms[0]) forms[1] = nullptr;
    for (TCustomForm* form : forms) {
        if (!form) continue;
        for (TWdCustomToolbar* t : std::vector(routedToolbars())) {
            const auto& now = routedToolbars();
            if (std::find(now.begin(), now.end(), t) == now.end()) continue;
            if (t->TopForm() != form || !form->Enabled()) continue;
            if (t->HandleShortCut(event.Key, event.Shift)) return true;
        }
    }
    return false;
}

void TWdCustomToolbar::InitiateAction() {
    if (updateActions_) view_->UpdateItemActions();
}

void TWdCustomToolbar::IdleProc(void* data) {
    static_cast<TWdCustomToolbar*>(data)->InitiateAction();
}

void TWdCustomToolbar::SystemChangeProc(const TAppHookEvent& event, void* data) {
    // The desktop's menu font changed: the items were measured with the old one.
    if (event.System != scFonts) return;
    auto* t = static_cast<TWdCustomToolbar*>(data);
    t->view_->MarkPositionsStale();
    t->Arrange();
}

// ---- Mouse

void TWdCustomToolbar::MouseMove(TShiftState shift, int x, int y) {
    TWdCustomDockableWindow::MouseMove(shift, x, y);
    if (HasState(csDesigning)) return;
    view_->TrackSelection(ClientToScreen({x, y}), true);
    TWdItemViewer* v = view_->Selected();
    if (v && !(v->Item()->EffectiveOptions() & OptionBit(wdoLongHintInMenuOnly)))
        SetHint(v->Item()->Hint());
    else
        SetHint("");
    if (v) {
        const TRect b = v->BoundsRect;
        v->HandleMouseMove(x - b.Left, y - b.Top);
    }
    TrackMouseLeave(*this);
}

void TWdCustomToolbar::MouseLeave() {
    TWdCustomDockableWindow::MouseLeave();
    if (IgnoreMouseLeave || CaptureControl() == this) return;
    view_->TrackSelection(std::nullopt, true);
}

void TWdCustomToolbar::DoContextPopup(TPoint mousePos, bool& handled) {
    if (CaptureControl() != this) view_->TrackSelection(std::nullopt, true);
    TWdCustomDockableWindow::DoContextPopup(mousePos, handled);
}

void TWdCustomToolbar::NonClientMouseMove(int hitCode, TShiftState shift, int x, int y) {
    TWdCustomDockableWindow::NonClientMouseMove(hitCode, shift, x, y);
    if (HasState(csDesigning) || CaptureControl() == this) return;
    // On the frame or the drag handle no item stays hot, nor keeps its hint on the toolbar.
    SetHint("");
    view_->TrackSelection(std::nullopt, true);
}

void TWdCustomToolbar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl* parentBefore = Parent();
    TWdCustomDockableWindow::MouseDown(button, shift, x, y);
    if (button != mbLeft || HasState(csDesigning) || Parent() != parentBefore) return;
    view_->TrackSelection(ClientToScreen({x, y}), true);
    TWdItemViewer* v = view_->Selected();
    if (!v || (v->Item()->ItemStyle() & styPassClicks)) return;
    IgnoreMouseLeave = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{IgnoreMouseLeave};
    view_->RunModalLoop(1);
}

// ---- Published form

void TWdToolbar::RegisterProperties(TClassBuilder<TWdToolbar>& b) {
    using T = TWdToolbar;
    using W = TWdCustomDockableWindow;
    static const TTypeInfo& shrinkType =
        DefineEnumType("TWdShrinkMode", {"wdsmNone", "wdsmWrap", "wdsmChevron"});
    static const TTypeInfo& priorityType =
        DefineEnumType("TWdChevronPriorityForNewItems", {"wdcpHighest", "wdcpLowest"});
    static const TTypeInfo& dockModeType = DefineEnumType(
        "TWdDockMode", {"dmCanFloat", "dmCannotFloat", "dmCannotFloatOrChangeDocks"});
    static const TTypeInfo& handleType =
        DefineEnumType("TWdDragHandleStyle", {"dhDouble", "dhNone", "dhSingle"});
    static const TTypeInfo& floatingModeType =
        DefineEnumType("TWdFloatingMode", {"fmOnTopOfParentForm", "fmOnTopOfAllForms"});
    const TTypeInfo& dockType = TypeInfoOfClass(TWdDock::StaticClass());
    // Docked or floating, the dock or the floating form decides the size.
    auto standalone = [](TObject& o) {
        const auto& t = static_cast<T&>(static_cast<TPersistent&>(o));
        return !t.Docked() && !t.Floating();
    };
    b.Add("ActivateParent", &W::ActivateParent, &W::SetActivateParent).Default(1);
    b.Add("AutoResize", &W::AutoResize, &W::SetAutoResize).Default(1);
    b.Add("BorderStyle", TypeInfoFormBorderStyle(), &W::BorderStyle, &W::SetBorderStyle)
        .Default(bsSingle);
    b.Add("Caption", &TControl::Caption, &TControl::SetCaption);
    b.Add("ChevronHint", &T::ChevronHint, &T::SetChevronHint).Stored([](TObject& o) {
        return static_cast<T&>(static_cast<TPersistent&>(o)).ChevronHint() != kWdChevronHint;
    });
    b.Add("ChevronMoveItems", &T::ChevronMoveItems, &T::SetChevronMoveItems).Default(1);
    b.Add("ChevronPriorityForNewItems", priorityType, &T::ChevronPriorityForNewItems,
          &T::SetChevronPriorityForNewItems)
        .Default(wdcpHighest);
    b.Add("CloseButton", &W::CloseButton, &W::SetCloseButton).Default(1);
    b.Add("CloseButtonWhenDocked", &W::CloseButtonWhenDocked, &W::SetCloseButtonWhenDocked)
        .Default(0);
    b.Publish("Color").Default(clBtnFace);
    b.Add("CurrentDock", dockType, &W::CurrentDock, &W::SetCurrentDock).Stored(false);
    b.Add("DefaultDock", dockType, &W::DefaultDock, &W::SetDefaultDock);
    b.Add("DockableTo", TypeInfoWdDockableTo(), &W::DockableTo, &W::SetDockableTo)
        .Default(kWdAllDockPositions);
    b.Add("DockMode", dockModeType, &W::DockMode, &W::SetDockMode).Default(dmCanFloat);
    b.Add("DockPos", &W::DockPos, &W::SetDockPos).Default(-1);
    b.Add("DockRow", &W::DockRow, &W::SetDockRow).Default(0);
    b.Add("DragHandleStyle", handleType, &W::DragHandleStyle, &W::SetDragHandleStyle)
        .Default(dhSingle);
    b.Add("FloatingMode", floatingModeType, &W::FloatingMode, &W::SetFloatingMode)
        .Default(fmOnTopOfParentForm);
    b.Add("FloatingWidth", &T::FloatingWidth, &T::SetFloatingWidth).Default(0);
    b.Add("FullSize", &W::FullSize, &W::SetFullSize).Default(0);
    b.Add("HideWhenInactive", &W::HideWhenInactive, &W::SetHideWhenInactive).Default(1);
    b.Add("Images", TypeInfoOfClass(TImageList::StaticClass()), &T::Images, &T::SetImages);
    b.Add("Items", TypeInfoOfClass(TWdRootItem::StaticClass()), &T::Items, nullptr);
    b.Add("LastDock", dockType, &W::LastDock, &W::SetLastDock).Stored([](TObject& o) {
        return !static_cast<T&>(static_cast<TPersistent&>(o)).Docked();
    });
    b.Add("LinkSubitems", TypeInfoOfClass(TWdCustomItem::StaticClass()), &T::LinkSubitems,
          &T::SetLinkSubitems);
    b.Add("MenuBar", &T::MenuBar, &T::SetMenuBar).Default(0);
    b.Add("Options", TypeInfoWdItemOptions(), &T::Options, &T::SetOptions).Default(0);
    b.Add("ProcessShortCuts", &T::ProcessShortCuts, &T::SetProcessShortCuts).Default(0);
    b.Add("Resizable", &W::Resizable, &W::SetResizable).Default(1);
    b.Add("ShowCaption", &W::ShowCaption, &W::SetShowCaption).Default(1);
    b.Add("ShrinkMode", shrinkType, &T::ShrinkMode, &T::SetShrinkMode).Default(wdsmChevron);
    b.Add("SmoothDrag", &W::SmoothDrag, &W::SetSmoothDrag).Default(1);
    b.Add("Stretch", &W::Stretch, &W::SetStretch).Default(0);
    b.Add("SystemFont", &T::SystemFont, &T::SetSystemFont).Default(1);
    b.Add("UpdateActions", &T::UpdateActions, &T::SetUpdateActions).Default(1);
    b.Add("UseLastDock", &W::UseLastDock, &W::SetUseLastDock).Default(1);
    b.Publish("Width").Stored(standalone);
    b.Publish("Height").Stored(standalone);
    b.Add("OnClose", DefineMethodType("TNotifyEvent"), &W::OnClose, &W::OnClose);
    b.Add("OnCloseQuery", DefineMethodType("TCloseQueryEvent"), &W::OnCloseQuery, &W::OnCloseQuery);
    b.Add("OnContextPopup", DefineMethodType("TWdContextPopupEvent"), &W::OnContextPopup,
          &W::OnContextPopup);
    b.Add("OnDockChanged", DefineMethodType("TNotifyEvent"), &W::OnDockChanged, &W::OnDockChanged);
    b.Add("OnDockChanging", DefineMethodType("TWdDockChangingEvent"), &W::OnDockChanging,
          &W::OnDockChanging);
    b.Add("OnDockChangingHidden", DefineMethodType("TWdDockChangingEvent"),
          &W::OnDockChangingHidden, &W::OnDockChangingHidden);
    b.Add("OnMove", DefineMethodType("TNotifyEvent"), &W::OnMove, &W::OnMove);
    b.Add("OnRecreated", DefineMethodType("TNotifyEvent"), &W::OnRecreated, &W::OnRecreated);
    b.Add("OnRecreating", DefineMethodType("TNotifyEvent"), &W::OnRecreating, &W::OnRecreating);
    b.Add("OnShortCut", DefineMethodType("TWdShortCutEvent"), &T::OnShortCut, &T::OnShortCut);
    b.Add("OnVisibleChanged", DefineMethodType("TNotifyEvent"), &W::OnVisibleChanged,
          &W::OnVisibleChanged);
}

void RegisterWdToolbarClasses() {
    RegisterWdDockClasses();
    RegisterClasses<TWdToolbar>();
}
