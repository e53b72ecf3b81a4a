// Views and viewers: the viewer list in step with the item tree, priorities, hints and
// repositioning. Layout is in wd2_view_layout.cpp, painting in wd2_item_paint.cpp.

#include "toolbar/wd2_view.h"

#include <algorithm>

#include "platform/ui/control.h"
#include "platform/ui/hints.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menus.h"
#include "toolbar/wd2_acc.h"
#include "toolbar/wd2_consts.h"
#include "toolbar/wd2_paint_helpers.h"

namespace {

bool IsControlItem(const TWdCustomItem* item) {
    return dynamic_cast<const TWdControlItem*>(item) != nullptr;
}

// An item that cannot be asked anything any more: its own part is already gone.
bool IsDying(const TComponent* c) {
    return c == nullptr || c->HasState(csDestroying);
}

} // namespace

// ---- Measuring canvas

TWdMeasureCanvas::TWdMeasureCanvas(const TWdTextMeasurer& measurer, const TFont& font)
    : measurer_(measurer), font_(font) {}

int TWdMeasureCanvas::TextWidth(std::string_view text) const {
    return measurer_.TextWidth(font_.Data(), text);
}

int TWdMeasureCanvas::TextHeight() const {
    return measurer_.Metrics(font_.Data()).Height;
}

TTextMetric TWdMeasureCanvas::TextMetrics() const {
    return measurer_.Metrics(font_.Data());
}

// ---- TWdItemViewer

TWdItemViewer::TWdItemViewer(TWdView* view, TWdCustomItem* item, int groupLevel)
    : groupLevel_(groupLevel), item_(item), view_(view) {}

TWdItemViewer::~TWdItemViewer() {
    if (accObject_) accObject_->DetachClient();
}

bool TWdItemViewer::RecordClick() {
    TWdView* root = view_->RootView();
    root->PendingAction = TWdPendingAction{actClickItem, item_, nullptr, view_->IsPopup() ? 1 : 0};
    return true;
}

void TWdItemViewer::SelectionEntered(TWdItemViewer*) {
    if (item_->OnSelect) item_->OnSelect(item_, this, true);
}

void TWdItemViewer::SelectionLeft() {
    if (item_->OnSelect) item_->OnSelect(item_, this, false);
}

int TWdItemViewer::GetAccessibleRole() {
    if (IsControlItem(item_)) return 10;                            // client
    if (item_->ItemStyle() & styIsSeparator) return 21;             // separator
    if (view_->IsPopup() || (view_->Style & vopMenuBar)) return 12; // menu item
    return (item_->ItemStyle() & styHasSubmenu) ? 57 : 43;          // drop-down button, push button
}

bool TWdItemViewer::GetAccessibleValue(std::string&) {
    return false;
}

std::string TWdItemViewer::CaptionText() {
    const std::string& c = item_->Caption();
    return c.substr(0, c.find('\t'));
}

void TWdItemViewer::GetCursorAt(TPoint, TCursor&) {}

bool TWdItemViewer::HasToolbarSize() {
    return view_->IsToolbar() || HasOption(item_, wdoToolbarSize);
}

bool TWdItemViewer::HasToolbarStyle() {
    return view_->IsToolbar() || HasOption(item_, wdoToolbarStyle);
}

void TWdItemViewer::HandleKeyDown(std::uint16_t&, TShiftState) {}

void TWdItemViewer::CaptureLost() {
    view_->InvalidateViewer(this);
}

// A plain viewer does nothing with moves and the wheel; the press protocol is in
// wd2_view_select.cpp.
void TWdItemViewer::HandleMouseMove(int, int) {}
void TWdItemViewer::HandleMouseWheel(int, int, int) {}

bool TWdItemViewer::SharesWidth() {
    return HasOption(item_, wdoImageAboveCaption) && HasOption(item_, wdoSameWidth) &&
           HasToolbarSize();
}

bool TWdItemViewer::CaptionVisible() {
    const TWdItemDisplayMode mode = item_->DisplayMode();
    return (!CaptionText().empty() && (!HasToolbarSize() || item_->ImageIndex() < 0 ||
                                       mode == nbdmTextOnly || mode == nbdmImageAndText)) ||
           HasOption(item_, wdoImageAboveCaption);
}

bool TWdItemViewer::ImageVisible() {
    if (item_->ImageIndex() < 0) return false;
    const TWdItemDisplayMode mode = item_->DisplayMode();
    return mode == nbdmDefault || mode == nbdmImageAndText ||
           (mode == nbdmTextOnlyInMenus && HasToolbarStyle());
}

TImageList* TWdItemViewer::ImageList() {
    if (item_->Images()) return item_->Images();
    for (TWdView* v = view_; v; v = v->ParentView()) {
        TWdCustomItem* shown = v->ParentItem();
        if (!shown) continue;
        if (shown->SubMenuImages()) return shown->SubMenuImages();
        if (shown->Parent() && shown->Parent()->SubMenuImages())
            return shown->Parent()->SubMenuImages();
    }
    return nullptr;
}

bool TWdItemViewer::IsRotated() {
    return view_->Orientation() == vorVertical && !HasOption(item_, wdoNoRotation) &&
           !HasOption(item_, wdoImageAboveCaption);
}

void TWdItemViewer::Execute(bool raisePriority) {
    if (RecordClick() && raisePriority) view_->RaisePriority(this);
}

std::string TWdItemViewer::HintText() {
    std::string text = GetShortHint(item_->Hint());
    if (text.empty() && !HasOption(item_, wdoNoAutoHint)) {
        const TWdItemStyle style = item_->ItemStyle();
        if (!(style & styHasSubmenu) || (style & stySplitButton) || !CaptionVisible())
            text = RemoveAccelMarkers(TrimTrailingPunctuation(CaptionText()));
    }
    // The platform's actions have no hint handler of their own to adjust the text, and the
    // application always adds shortcuts to hints.
    if (!text.empty() && item_->ShortCut() != 0)
        text = text + " (" + ShortCutToText(item_->ShortCut()) + ")";
    return text;
}

TPoint TWdItemViewer::ScreenToViewer(TPoint screen) const {
    TPoint p = screen;
    if (TWinControl* w = view_->Window()) p = w->ScreenToClient(screen);
    return {p.X - BoundsRect.Left, p.Y - BoundsRect.Top};
}

void TWdItemViewer::QueueAccEvent(int flag) {
    QueueClick(this, flag);
}

void TWdItemViewer::QueuedCallArrived(int flag) {
    PerformQueuedAccAction(this, flag != 0);
}

TAccRef TWdItemViewer::GetAccObject() {
    if (!accObject_ && AccessibilityAvailable()) accObject_ = new TWdItemViewerAccObject(this);
    return TAccRef(accObject_);
}

// ---- TWdView: construction and destruction

TWdView::TWdView(TComponent* owner, TWdView* parentView, TWdCustomItem* parentItem,
                 TWinControl* window, bool isToolbar, bool customizing, bool usePriorityList)
    : TComponent(owner), parentView_(parentView), parentItem_(parentItem), window_(window),
      isPopup_(!isToolbar), isToolbar_(isToolbar), customizing_(customizing),
      usePriorityList_(usePriorityList) {
    if (parentItem_) {
        parentItem_->AddListener(&TWdView::ListenerB, this);
        FreeNotification(parentItem_);
    }
    RefreshSourceItem();
    if (window_) SetAccessibleSource(*window_, this, [this] { return GetAccObject(); });
}

TWdView::~TWdView() {
    StopAllTimers();
    CloseOpenPopup();
    if (window_) ClearAccessibleSource(*window_, this);
    if (TWdBaseAccObject* acc = accObject_) {
        acc->DetachClient();
        accObject_ = nullptr;
        acc->Release();
    }
    // A popup view that goes first must not stay its parent's open popup view.
    if (parentView_ && parentView_->openPopupView_ == this) parentView_->openPopupView_ = nullptr;
    if (parentView_ && parentView_->IsToolbar()) {
        parentView_->State |= vfNoAnimation;
        if (parentView_->OpenViewer()) parentView_->InvalidateViewer(parentView_->OpenViewer());
    }
    if (!IsDying(sourceItem_)) sourceItem_->RemoveListener(&TWdView::ListenerA, this);
    if (!IsDying(parentItem_)) parentItem_->RemoveListener(&TWdView::ListenerB, this);
    priorityList_.clear();
    selected_ = nullptr;
    openViewer_ = nullptr;
    viewers_.clear();
    if (parentView_) parentView_->NotifyFocusEvent();
}

void TWdView::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    // The item is past its own destructor here: forget it without asking it anything.
    if (component == sourceItem_) {
        // Its subitems left it before (their viewers went then); the internal viewers stay.
        sourceItem_ = nullptr;
        for (int i = ViewerCount() - trailingInternalViewers_ - 1; i >= leadingInternalViewers_;
             --i)
            RemoveViewerAt(i);
        MarkPositionsStale();
    }
    if (component == parentItem_) {
        parentItem_ = nullptr;
        RefreshSourceItem();
    }
    if (OpenPopupWindow && static_cast<TObject*>(component) == OpenPopupWindow) {
        OpenPopupWindow = nullptr;
        openPopupView_ = nullptr;
        openViewer_ = nullptr;
    }
    if (component == ChevronSourceView) ChevronSourceView = nullptr;
}

// ---- Overridable operations

void TWdView::ResizeWindow(int, int) {}

TWdCustomItem* TWdView::QueryChevronItem() {
    return nullptr;
}

void TWdView::QueryMargins(TWdViewOrientation orientation, TRect& margins) {
    margins = orientation == vorFloating ? TRect{4, 2, 4, 1} : TRect{};
}

TWdCustomItem* TWdView::GetTrailingItemsSource() {
    return nullptr;
}

TWdCustomItem* TWdView::GetLeadingItem() {
    return nullptr;
}

const TFont& TWdView::GetFont() {
    font_ = MenuFont();
    return font_;
}

void TWdView::MarkPositionsStale() {
    if (!positionsValid_) return;
    positionsValid_ = false;
    if (window_) window_->Invalidate();
}

void TWdView::NotifyFocusEvent() {
    if (!(State & vfModalLoop) || !(RootView()->State & vfModalLoop)) return;
    if (!window_ || !window_->Showing()) return;
    if (selected_ && selected_->IsShownOrClipped()) {
        int childId = 1;
        for (const auto& v : viewers_) {
            if (v.get() == selected_) break;
            if (v->IsShownOrClipped()) ++childId;
        }
        NotifyAccessibilityEvent(EVENT_OBJECT_FOCUS, window_, OBJID_CLIENT, childId);
    } else if (parentView_) {
        parentView_->NotifyFocusEvent();
    }
}

TAccRef TWdView::GetAccObject() {
    if (!accObject_ && AccessibilityAvailable()) {
        accObject_ = new TWdViewAccObject(this);
        accObject_->AddRef();
    }
    return TAccRef(accObject_);
}

// ---- The source item and the listeners

void TWdView::RefreshSourceItem() {
    TWdCustomItem* s = TWdCustomItem::SubitemSource(parentItem_);
    if (s == sourceItem_) return;
    CloseOpenPopup();
    if (sourceItem_) {
        if (!IsDying(sourceItem_)) sourceItem_->RemoveListener(&TWdView::ListenerA, this);
        if (sourceItem_ != parentItem_) RemoveFreeNotification(sourceItem_);
    }
    if (s) {
        s->AddListener(&TWdView::ListenerA, this);
        FreeNotification(s);
    }
    sourceItem_ = s;
    RebuildAllViewers();
    if (s && !s->HasState(csDesigning)) UpdateItemActions();
}

void TWdView::ListenerA(void* data, TWdCustomItem* ancestor, bool relayed, TWdCustomItem* item,
                        int index, TWdItemChange change) {
    static_cast<TWdView*>(data)->SourceItemChanged(ancestor, relayed, item, index, change);
}

void TWdView::ListenerB(void* data, TWdCustomItem* ancestor, bool relayed, TWdCustomItem* item,
                        int index, TWdItemChange change) {
    static_cast<TWdView*>(data)->ParentItemChanged(ancestor, relayed, item, index, change);
}

void TWdView::SourceItemChanged(TWdCustomItem* ancestor, bool, TWdCustomItem* item, int,
                                TWdItemChange change) {
    switch (change) {
    case chgInserted:
        ItemInserted(ancestor, item);
        break;
    case chgDeleting:
        ItemDeleting(item);
        break;
    case chgSubitemsReplaced:
        RebuildAllViewers();
        break;
    case chgBatchBegin:
        BeginUpdate();
        break;
    case chgBatchEnd:
        EndUpdate();
        break;
    case chgRepaint:
        for (const auto& v : viewers_)
            if (v->Item() == item) InvalidateViewer(v.get());
        break;
    case chgRepaintAndResize:
        MarkPositionsStale();
        break;
    case chgRebuildViewers:
        MarkPositionsStale();
        for (int i = 0; i < ViewerCount(); ++i)
            if (Viewers(i)->Item() == item) RebuildViewer(i);
        break;
    case chgSubmenuImagesChanged:
        RefreshImages();
        break;
    case chgNameChanged:
        return;
    }
    ValidatePositionsIfNeeded();
}

void TWdView::ParentItemChanged(TWdCustomItem*, bool, TWdCustomItem*, int, TWdItemChange change) {
    if (change == chgSubitemsReplaced)
        RefreshSourceItem();
    else if (change == chgSubmenuImagesChanged && parentItem_ != sourceItem_)
        RefreshImages();
}

void TWdView::RefreshImages() {
    MarkPositionsStale();
    ValidatePositionsIfNeeded();
    if (openPopupView_) openPopupView_->RefreshImages();
}

void TWdView::ItemInserted(TWdCustomItem* ancestor, TWdCustomItem* item) {
    MarkPositionsStale();
    const int count = ViewerCount();
    int level = 0;
    int first = 0;
    int last = count; // the range is [first, last)
    if (ancestor != sourceItem_) {
        // Inside an inline group: find the group's viewer whose range lacks the item.
        bool found = false;
        for (int g = 0; g < count && !found; ++g) {
            TWdItemViewer* gv = Viewers(g);
            if (gv->Item() != ancestor || !(ancestor->ItemStyle() & styInlineGroup)) continue;
            level = gv->GroupLevel() + 1;
            first = g + 1;
            last = first;
            while (last < count && Viewers(last)->GroupLevel() >= level)
                ++last;
            bool already = false;
            for (int k = first; k < last; ++k)
                if (Viewers(k)->GroupLevel() == level && Viewers(k)->Item() == item) already = true;
            found = !already;
        }
        if (!found) return;
    }
    if (last == count) last = std::max(first, count - trailingInternalViewers_);
    // Before the viewer of the item that follows it in its parent, else at the range's end.
    int at = last;
    if (TWdCustomItem* parent = item->Parent()) {
        const int next = parent->IndexOf(item) + 1;
        if (next > 0 && next < parent->Count()) {
            TWdCustomItem* follower = parent->ItemAt(next);
            for (int k = first; k < last; ++k)
                if (Viewers(k)->GroupLevel() == level && Viewers(k)->Item() == follower) {
                    at = k;
                    break;
                }
        }
    }
    const bool atFront = !item->HasState(csLoading) && NewViewersFirst;
    AddViewersForItem(at, item, atFront, true, level);
}

void TWdView::ItemDeleting(TWdCustomItem* item) {
    MarkPositionsStale();
    for (int i = 0; i < ViewerCount();) {
        if (Viewers(i)->Item() != item) {
            ++i;
            continue;
        }
        const int level = Viewers(i)->GroupLevel();
        RemoveViewerAt(i);
        // The inline group's contents follow it at deeper levels.
        while (i < ViewerCount() && Viewers(i)->GroupLevel() > level)
            RemoveViewerAt(i);
    }
}

// ---- Viewer list

void TWdView::ForgetViewer(TWdItemViewer* viewer) {
    if (viewer == selected_) selected_ = nullptr;
    if (viewer == openViewer_) CloseOpenPopup();
    if (viewer == openViewer_) openViewer_ = nullptr;
}

void TWdView::RemoveViewerAt(int index) {
    TWdItemViewer* v = Viewers(index);
    ForgetViewer(v);
    priorityList_.erase(std::remove(priorityList_.begin(), priorityList_.end(), v),
                        priorityList_.end());
    // The internal counts describe the ends of the list.
    if (index < leadingInternalViewers_)
        --leadingInternalViewers_;
    else if (index >= ViewerCount() - trailingInternalViewers_)
        --trailingInternalViewers_;
    viewers_.erase(viewers_.begin() + index);
}

void TWdView::FreeAllViewers() {
    selected_ = nullptr;
    openViewer_ = nullptr;
    priorityList_.clear();
    viewers_.clear();
    leadingInternalViewers_ = trailingInternalViewers_ = 0;
}

std::unique_ptr<TWdItemViewer> TWdView::NewViewerFor(TWdCustomItem* item, int level) {
    TWdItemViewerClass make = item->GetViewerClass(this);
    TWdItemViewer* v = make ? make(this, item, level) : new TWdItemViewer(this, item, level);
    return std::unique_ptr<TWdItemViewer>(v);
}

int TWdView::AddViewersForItem(int index, TWdCustomItem* item, bool atFront, bool addToPriority,
                               int level) {
    if (level > 10) return 0;
    std::unique_ptr<TWdItemViewer> v = NewViewerFor(item, level);
    TWdItemViewer* raw = v.get();
    viewers_.insert(viewers_.begin() + index, std::move(v));
    if (addToPriority && usePriorityList_) {
        if (atFront)
            priorityList_.insert(priorityList_.begin(), raw);
        else
            priorityList_.push_back(raw);
    }
    int inserted = 1;
    if (!customizing_ && (item->ItemStyle() & styInlineGroup)) {
        TWdCustomItem* source = TWdCustomItem::SubitemSource(item);
        for (int i = 0; i < source->Count(); ++i)
            inserted += AddViewersForItem(index + inserted, source->ItemAt(i), atFront,
                                          addToPriority, level + 1);
    }
    return inserted;
}

void TWdView::RebuildAllViewers() {
    CloseOpenPopup();
    Select(nullptr, false);
    MarkPositionsStale();
    FreeAllViewers();
    if (TWdCustomItem* leading = GetLeadingItem())
        leadingInternalViewers_ += AddViewersForItem(ViewerCount(), leading, false, false, 0);
    if (sourceItem_)
        for (int i = 0; i < sourceItem_->Count(); ++i)
            AddViewersForItem(ViewerCount(), sourceItem_->ItemAt(i), false, true, 0);
    if (TWdCustomItem* trailing = GetTrailingItemsSource())
        for (int i = 0; i < trailing->Count(); ++i)
            trailingInternalViewers_ +=
                AddViewersForItem(ViewerCount(), trailing->ItemAt(i), false, false, 0);
    if (TWdCustomItem* chevron = QueryChevronItem())
        trailingInternalViewers_ += AddViewersForItem(ViewerCount(), chevron, false, false, 0);
}

void TWdView::RebuildViewer(int index) {
    TWdItemViewer* old = Viewers(index);
    ForgetViewer(old);
    std::unique_ptr<TWdItemViewer> fresh = NewViewerFor(old->Item(), old->GroupLevel());
    std::replace(priorityList_.begin(), priorityList_.end(), old, fresh.get());
    viewers_[static_cast<size_t>(index)] = std::move(fresh);
}

TWdItemViewer* TWdView::ViewerOfItem(TWdCustomItem* item) const {
    for (const auto& v : viewers_)
        if (v->Item() == item) return v.get();
    throw EWdItemError(SWdViewerNotFound);
}

int TWdView::ViewerIndex(const TWdItemViewer* viewer) const {
    for (int i = 0; i < ViewerCount(); ++i)
        if (Viewers(i) == viewer) return i;
    return -1;
}

TWdItemViewer* TWdView::ViewerAtPoint(TPoint p) {
    EnsurePositions();
    for (const auto& v : viewers_)
        if (v->Show && RectContains(v->BoundsRect, p.X, p.Y)) return v.get();
    return nullptr;
}

void TWdView::InvalidateViewer(TWdItemViewer* viewer) {
    if (!positionsValid_ || !window_ || !viewer->Show || viewer->BoundsRect.IsEmpty() ||
        IsControlItem(viewer->Item()))
        return;
    viewer->State |= vsRepaintOffScreen;
    window_->InvalidateRect(viewer->BoundsRect);
}

void TWdView::RaisePriority(TWdItemViewer* viewer) {
    if (ChevronSourceView) {
        const int i = ViewerIndex(viewer) + ChevronSourceView->LeadingInternalViewers();
        if (i >= 0 && i < ChevronSourceView->ViewerCount())
            ChevronSourceView->RaisePriority(ChevronSourceView->Viewers(i));
        return;
    }
    auto it = std::find(priorityList_.begin(), priorityList_.end(), viewer);
    if (it != priorityList_.end()) {
        priorityList_.erase(it);
        priorityList_.insert(priorityList_.begin(), viewer);
        if (!positionsValid_ || viewer->OffEdge) RefreshPositions();
    }
    if (parentView_ && parentView_->OpenViewer())
        parentView_->RaisePriority(parentView_->OpenViewer());
}

void TWdView::EnablePriorityList(bool value) {
    if (value == usePriorityList_) return;
    usePriorityList_ = value;
    RebuildAllViewers();
}

TWdItemViewer* TWdView::TopPriorityVisibleViewer() {
    EnsurePositions();
    auto visible = [](TWdItemViewer* v) {
        return v->Show && !(v->Item()->ItemStyle() & styIsSeparator);
    };
    if (!priorityList_.empty()) {
        for (TWdItemViewer* v : priorityList_)
            if (visible(v)) return v;
        return nullptr;
    }
    for (const auto& v : viewers_)
        if (visible(v.get())) return v.get();
    return nullptr;
}

void TWdView::GatherHiddenControls(std::vector<TControl*>& list) {
    for (const auto& v : viewers_)
        if (v->OffEdge)
            if (auto* ci = dynamic_cast<TWdControlItem*>(v->Item()); ci && ci->Control())
                list.push_back(ci->Control());
}

void TWdView::UpdateItemActions() {
    for (const auto& v : viewers_)
        v->Item()->UpdateFromAction();
}

bool TWdView::IsAncestorOf(const TWdView* view) const {
    for (; view; view = view->ParentView())
        if (view == this) return true;
    return false;
}

TWdView* TWdView::RootView() {
    TWdView* v = this;
    while (v->ParentView())
        v = v->ParentView();
    return v;
}

TWdView* TWdView::NearestToolbarView() {
    for (TWdView* v = this; v; v = v->ParentView())
        if (v->IsToolbar()) return v;
    return nullptr;
}

// ---- Positions

void TWdView::EnsurePositions() {
    if (!positionsValid_) RefreshPositions();
}

TPoint TWdView::RefreshPositions() {
    TPoint size;
    Reposition(size);
    return size;
}

void TWdView::ValidatePositionsIfNeeded() {
    if (updating_ != 0) return;
    if (parentItem_) {
        if (parentItem_->HasState(csLoading)) return;
        if (parentItem_->Owner() && parentItem_->Owner()->HasState(csLoading)) return;
    }
    EnsurePositions();
}

void TWdView::BeginUpdate() {
    ++updating_;
}

void TWdView::EndUpdate() {
    if (--updating_ == 0) ValidatePositionsIfNeeded();
}

void TWdView::Reposition(TPoint& size) {
    int wrapped = 1;
    const bool moved = ComputePositions(true, orientation_, WrapOffset, ChevronOffset, ChevronSize,
                                        BaseSize, size, wrapped);
    if (!moved) {
        positionsValid_ = true;
        ResizeWindow(size.X, size.Y);
        return;
    }
    if (HasState(csDesigning)) {
        MarkPositionsStale();
        positionsValid_ = true;
        ResizeWindow(size.X, size.Y);
        return;
    }
    positionsValid_ = true;
    ResizeWindow(size.X, size.Y);
    // Everything moved: the whole window repaints in one go. Not at once: a re-layout can come
    // from inside another control's paint (a page control placing its sheets as it paints),
    // and a paint nested there breaks the paint of the window under way.
    if (window_ && window_->Visible() && window_->ClientWidth() > 0 &&
        window_->ClientHeight() > 0) {
        window_->Invalidate();
    }
}
