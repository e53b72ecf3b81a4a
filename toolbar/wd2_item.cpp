#include "toolbar/wd2_item.h"

#include <algorithm>

#include "platform/core/properties.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "toolbar/wd2_consts.h"
#include "toolbar/wd2_view.h"

namespace {

// An OnClick taken from an action's OnExecute. std::function cannot be compared, so the item
// copies the handler inside this wrapper, which remembers where it came from: an OnClick is
// "the action's OnExecute" exactly when it is such a wrapper for that action.
struct ActionExecuteHandler {
    const TBasicAction* action;
    TNotifyEvent handler;
    void operator()(TObject* sender) const {
        if (handler) handler(sender);
    }
};

TNotifyEvent HandlerFromAction(const TBasicAction& action) {
    if (!action.OnExecute) return {};
    return ActionExecuteHandler{&action, action.OnExecute};
}

bool IsActionHandler(const TNotifyEvent& onClick, const TBasicAction* action) {
    if (!action) return false;
    if (!onClick) return !action->OnExecute;
    const auto* h = onClick.target<ActionExecuteHandler>();
    return h && h->action == action && static_cast<bool>(action->OnExecute);
}

// Runs fn, handing an exception to the application's handler.
template <class F> void RunReportingException(F&& fn) {
    try {
        fn();
    } catch (...) {
        Application()->HandleCurrentException();
    }
}

// ---- the per-thread click queue

struct QueueSlot {
    enum Kind : std::uint8_t { Free, Dead, Item, Client };
    Kind kind = Free;
    void* object = nullptr;
};

class ClickQueue {
public:
    std::vector<QueueSlot> slots;

    void Arrived(int flag, std::size_t index) {
        QueueSlot slot;
        if (index < slots.size()) {
            slot = slots[index];
            slots[index] = QueueSlot{};
        }
        // Dead slots stay until their own message comes: reusing one earlier would let that
        // late message run the new occupant.
        while (!slots.empty() && slots.back().kind == QueueSlot::Free)
            slots.pop_back();
        if (slot.kind == QueueSlot::Item)
            RunReportingException([&] { static_cast<TWdCustomItem*>(slot.object)->Click(); });
        else if (slot.kind == QueueSlot::Client)
            RunReportingException(
                [&] { static_cast<TWdClickQueueClient*>(slot.object)->QueuedCallArrived(flag); });
    }
};

thread_local std::shared_ptr<ClickQueue> tQueue;
thread_local int tLiveMembers = 0;

void QueueObject(QueueSlot::Kind kind, void* object, int flag) {
    if (!object) return;
    if (!tQueue) tQueue = std::make_shared<ClickQueue>();
    auto& slots = tQueue->slots;
    auto free = std::find_if(slots.begin(), slots.end(),
                             [](const QueueSlot& s) { return s.kind == QueueSlot::Free; });
    std::size_t index = static_cast<std::size_t>(free - slots.begin());
    if (free == slots.end())
        slots.push_back({kind, object});
    else
        *free = {kind, object};
    // The queue's life is the live members'; a message that outlives it finds nothing.
    Application()->QueueCall([queue = std::weak_ptr<ClickQueue>(tQueue), flag, index] {
        if (auto q = queue.lock()) q->Arrived(flag, index);
    });
}

void JoinQueue() {
    ++tLiveMembers;
}

void MarkDead(const void* object) {
    if (!tQueue) return;
    for (QueueSlot& s : tQueue->slots)
        if (s.kind != QueueSlot::Free && s.object == object) s = {QueueSlot::Dead, nullptr};
}

void LeaveQueue() {
    if (--tLiveMembers <= 0) {
        tLiveMembers = 0;
        tQueue.reset();
    }
}

// Depth-first search for the item of a shortcut below root. top: the direct subitem of root
// that holds it (null when the found item is a direct subitem). Gives up after 25 link hops on
// one path, so linked items that refer to each other end.
struct ShortCutSearch {
    TShortCut shortCut;
    bool gaveUp = false;

    TWdCustomItem* Below(TWdCustomItem* item, int hops) {
        TWdCustomItem* source = item;
        if (item->LinkSubitems()) {
            if (++hops > 25) {
                gaveUp = true;
                return nullptr;
            }
            source = item->LinkSubitems();
        }
        for (int i = 0; i < source->Count(); ++i) {
            TWdCustomItem* child = source->ItemAt(i);
            if (child->ShortCut() == shortCut) return child;
            if (TWdCustomItem* found = Below(child, hops)) return found;
            if (gaveUp) return nullptr;
        }
        return nullptr;
    }
};

TWdCustomItem* FindShortCutItem(TWdCustomItem* root, TShortCut shortCut, TWdCustomItem*& top) {
    top = nullptr;
    ShortCutSearch search{shortCut};
    TWdCustomItem* source = TWdCustomItem::SubitemSource(root);
    for (int i = 0; i < source->Count(); ++i) {
        TWdCustomItem* child = source->ItemAt(i);
        if (child->ShortCut() == shortCut) return child;
        if (TWdCustomItem* found = search.Below(child, 0)) {
            top = child;
            return found;
        }
        if (search.gaveUp) return nullptr;
    }
    return nullptr;
}

// Restarts of TryShortCut before it gives up on OnPopup handlers that keep moving items.
constexpr int kMaxShortCutRestarts = 16;

// Options whose change alters an item's look or size.
constexpr TWdItemOptions kSizeOptions = 0x367;

TWdItemViewer* NewItemViewer(TWdView* view, TWdCustomItem* item, int groupLevel) {
    return new TWdItemViewer(view, item, groupLevel);
}

TWdItemViewer* NewSeparatorViewer(TWdView* view, TWdCustomItem* item, int groupLevel) {
    return new TWdSeparatorItemViewer(view, item, groupLevel);
}

} // namespace

// ---- click queue interface ---------------------------------------------------------------------

TWdClickQueueClient::TWdClickQueueClient() {
    JoinQueue();
}

TWdClickQueueClient::~TWdClickQueueClient() {
    MarkDead(this);
    LeaveQueue();
}

void QueueClick(TWdCustomItem* item) {
    QueueObject(QueueSlot::Item, item, 0);
}

void QueueClick(TWdClickQueueClient* client, int flag) {
    QueueObject(QueueSlot::Client, client, flag);
}

int WdLiveMemberCount() {
    return tLiveMembers;
}

int WdClickQueueSlotCount() {
    return tQueue ? static_cast<int>(tQueue->slots.size()) : 0;
}

// ---- action link -------------------------------------------------------------------------------

bool TWdCustomItemActionLink::IsCaptionLinked() const {
    return TActionLink::IsCaptionLinked() && client_->Caption() == CustomAction()->Caption();
}

bool TWdCustomItemActionLink::IsCheckedLinked() const {
    return TActionLink::IsCheckedLinked() && client_->Checked() == CustomAction()->Checked();
}

bool TWdCustomItemActionLink::IsEnabledLinked() const {
    return TActionLink::IsEnabledLinked() && client_->Enabled() == CustomAction()->Enabled();
}

bool TWdCustomItemActionLink::IsHintLinked() const {
    return TActionLink::IsHintLinked() && client_->Hint() == CustomAction()->Hint();
}

bool TWdCustomItemActionLink::IsImageIndexLinked() const {
    return TActionLink::IsImageIndexLinked() &&
           client_->ImageIndex() == CustomAction()->ImageIndex();
}

bool TWdCustomItemActionLink::IsVisibleLinked() const {
    return TActionLink::IsVisibleLinked() && client_->Visible() == CustomAction()->Visible();
}

bool TWdCustomItemActionLink::IsHelpContextLinked() const {
    return CustomAction() && client_->HelpContext() == CustomAction()->HelpContext();
}

bool TWdCustomItemActionLink::IsShortCutLinked() const {
    return CustomAction() && client_->ShortCut() == CustomAction()->ShortCut();
}

bool TWdCustomItemActionLink::IsOnExecuteLinked() const {
    return Action() && IsActionHandler(client_->OnClick, Action());
}

bool TWdCustomItemActionLink::IsAutoCheckLinked() const {
    return CustomAction() && CustomAction()->AutoCheck() == client_->AutoCheck();
}

void TWdCustomItemActionLink::SetCaption(const std::string& value) {
    if (IsCaptionLinked()) client_->SetCaption(value);
}

void TWdCustomItemActionLink::SetChecked(bool value) {
    if (IsCheckedLinked()) client_->SetChecked(value);
}

void TWdCustomItemActionLink::SetEnabled(bool value) {
    if (IsEnabledLinked()) client_->SetEnabled(value);
}

void TWdCustomItemActionLink::SetHint(const std::string& value) {
    if (IsHintLinked()) client_->hint_ = value;
}

void TWdCustomItemActionLink::SetImageIndex(int value) {
    if (IsImageIndexLinked()) client_->SetImageIndex(value);
}

void TWdCustomItemActionLink::SetVisible(bool value) {
    if (IsVisibleLinked()) client_->SetVisible(value);
}

void TWdCustomItemActionLink::SetAutoCheck(bool value) {
    if (IsAutoCheckLinked()) client_->autoCheck_ = value;
}

void TWdCustomItemActionLink::SetHelpContext(int value) {
    if (IsHelpContextLinked()) client_->helpContext_ = value;
}

void TWdCustomItemActionLink::SetShortCut(TShortCut value) {
    if (IsShortCutLinked()) client_->shortCut_ = value;
}

void TWdCustomItemActionLink::SetOnExecute(const TNotifyEvent& value) {
    if (IsOnExecuteLinked() && Action()) {
        client_->OnClick = value ? TNotifyEvent(ActionExecuteHandler{Action(), value}) : nullptr;
    }
}

// ---- TWdCustomItem: life -----------------------------------------------------------------------

TWdCustomItem::TWdCustomItem(TComponent* owner) : TComponent(owner) {
    JoinQueue();
}

TWdCustomItem::~TWdCustomItem() {
    Destroying();
    MarkDead(this);
    while (!items_.empty())
        delete items_.back();
    if (parent_) parent_->Remove(this);
    // Items that show this one's subitems forget it now, while it is whole: the component
    // notification would reach them only after this part of the object is gone.
    for (TWdCustomItem* linker : std::vector<TWdCustomItem*>(linkParents_))
        linker->SetLinkSubitems(nullptr);
    if (linkSubitems_) {
        auto& lp = linkSubitems_->linkParents_;
        lp.erase(std::remove(lp.begin(), lp.end(), this), lp.end());
        linkSubitems_ = nullptr;
    }
    actionLink_.reset();
    imagesLink_.reset();
    subMenuImagesLink_.reset();
    listeners_.clear();
    linkParents_.clear();
    LeaveQueue();
}

// ---- subitems ----------------------------------------------------------------------------------

TWdCustomItem* TWdCustomItem::ItemAt(int index) const {
    if (index < 0 || index >= Count()) throw EWdItemError(SWdItemIndexOutOfRange);
    return items_[static_cast<std::size_t>(index)];
}

int TWdCustomItem::IndexOf(const TWdCustomItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TWdCustomItem::Add(TWdCustomItem* item) {
    Insert(Count(), item);
}

void TWdCustomItem::Insert(int index, TWdCustomItem* item) {
    if (!item) throw EWdItemError("Toolbar item is nil");
    if (item->parent_) throw EWdItemError(SWdItemAlreadyInserted);
    if (index < 0 || index > Count()) throw EWdItemError(SWdItemIndexOutOfRange);
    // An item inside itself would make every walk of the tree endless.
    for (const TWdCustomItem* p = this; p; p = p->parent_)
        if (p == item) throw EWdItemError("Toolbar item cannot be inserted into itself");
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    NotifyListeners(chgBatchBegin, -1, nullptr);
    try {
        NotifyListeners(chgInserted, index, item);
        item->RecomputeOptions();
    } catch (...) {
        NotifyListeners(chgBatchEnd, -1, nullptr);
        throw;
    }
    NotifyListeners(chgBatchEnd, -1, nullptr);
}

void TWdCustomItem::Delete(int index) {
    TWdCustomItem* item = ItemAt(index);
    NotifyListeners(chgDeleting, index, item);
    // A listener may have rearranged the list meanwhile.
    const int at = IndexOf(item);
    if (at < 0) return;
    item->parent_ = nullptr;
    items_.erase(items_.begin() + at);
    items_.shrink_to_fit();
}

void TWdCustomItem::Remove(TWdCustomItem* item) {
    const int index = IndexOf(item);
    if (index >= 0) Delete(index);
}

void TWdCustomItem::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    if (newIndex < 0 || newIndex >= Count()) throw EWdItemError(SWdItemIndexOutOfRange);
    TWdCustomItem* item = ItemAt(curIndex);
    NotifyListeners(chgBatchBegin, -1, nullptr);
    try {
        Delete(curIndex);
        Insert(newIndex, item);
    } catch (...) {
        NotifyListeners(chgBatchEnd, -1, nullptr);
        throw;
    }
    NotifyListeners(chgBatchEnd, -1, nullptr);
}

TWdCustomItem* TWdCustomItem::SubitemSource(TWdCustomItem* item) {
    if (!item) return nullptr;
    return item->linkSubitems_ ? item->linkSubitems_ : item;
}

// ---- listeners ---------------------------------------------------------------------------------

void TWdCustomItem::AddListener(TWdItemChangeProc proc, void* data) {
    for (Listener& l : listeners_)
        if (l.proc == proc && l.data == data) {
            ++l.count;
            return;
        }
    listeners_.push_back({proc, data, 1});
}

void TWdCustomItem::RemoveListener(TWdItemChangeProc proc, void* data) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->proc == proc && it->data == data) {
            if (--it->count <= 0) listeners_.erase(it);
            if (listeners_.empty()) listeners_.shrink_to_fit();
            return;
        }
}

void TWdCustomItem::RelayThrough(TWdCustomItem* via, TWdCustomItem* ancestor, int relayDepth,
                                 TWdItemChange action, int index, TWdCustomItem* item) {
    if (relayDepth <= 10 && (via->itemStyle_ & styInlineGroup) && via->parent_)
        via->parent_->NotifyListeners(ancestor == this ? via : ancestor, relayDepth + 1, action,
                                      index, item);
}

void TWdCustomItem::NotifyListeners(TWdCustomItem* ancestor, int relayDepth, TWdItemChange action,
                                    int index, TWdCustomItem* item) {
    RelayThrough(this, ancestor, relayDepth, action, index, item);
    for (TWdCustomItem* linker : std::vector<TWdCustomItem*>(linkParents_))
        if (linker != parent_) RelayThrough(linker, ancestor, relayDepth, action, index, item);

    const bool relayed = ancestor != this;
    std::size_t i = 0;
    while (i < listeners_.size()) {
        const Listener l = listeners_[i];
        l.proc(l.data, ancestor, relayed, item, index, action);
        // A listener that removed itself leaves its successor at this position: call that one
        // next rather than skipping it.
        if (i >= listeners_.size()) break;
        if (listeners_[i].proc == l.proc && listeners_[i].data == l.data) ++i;
    }
}

// ---- options and groups ------------------------------------------------------------------------

void TWdCustomItem::RecomputeOptions() {
    TWdItemOptions base = 0;
    if (inheritOptions_ && parent_) base = parent_->effectiveOptions_ & ~OptionBit(wdoDefault);
    const TWdItemOptions value =
        NormalizeOptions(static_cast<TWdItemOptions>((base & ~maskOptions_) | options_));
    if (value == effectiveOptions_) return;
    const TWdItemOptions old = effectiveOptions_;
    effectiveOptions_ = value;
    if ((old ^ value) & kSizeOptions) NotifyChanged(true);
    for (TWdCustomItem* sub : std::vector<TWdCustomItem*>(items_))
        if (sub->inheritOptions_) sub->RecomputeOptions();
}

void TWdCustomItem::SetOptions(TWdItemOptions value) {
    value = NormalizeOptions(value);
    if (value == options_) return;
    options_ = value;
    RecomputeOptions();
}

void TWdCustomItem::SetMaskOptions(TWdItemOptions value) {
    if (value == maskOptions_) return;
    maskOptions_ = value;
    RecomputeOptions();
}

void TWdCustomItem::SetInheritOptions(bool value) {
    if (value == inheritOptions_) return;
    inheritOptions_ = value;
    RecomputeOptions();
}

void TWdCustomItem::UncheckGroupSiblings() {
    if (groupIndex_ == 0 || !parent_) return;
    for (TWdCustomItem* sibling : std::vector<TWdCustomItem*>(parent_->items_))
        if (sibling != this && sibling->groupIndex_ == groupIndex_) sibling->SetChecked(false);
}

// ---- property setters --------------------------------------------------------------------------

TBasicAction* TWdCustomItem::Action() const {
    return actionLink_ ? actionLink_->Action() : nullptr;
}

void TWdCustomItem::SetAction(TBasicAction* value) {
    if (!value) {
        actionLink_.reset();
        return;
    }
    if (!actionLink_) actionLink_ = std::make_unique<TWdCustomItemActionLink>(this);
    actionLink_->SetAction(value);
    ApplyAction(value->HasState(csLoading));
    value->FreeNotification(this);
}

void TWdCustomItem::ApplyAction(bool withDefaultCheck) {
    auto* action = dynamic_cast<TCustomAction*>(Action());
    if (!action) return;
    const bool d = withDefaultCheck;
    if (!d || !autoCheck_) SetAutoCheck(action->AutoCheck());
    if (!d || caption_.empty()) SetCaption(action->Caption());
    if (!d || !checked_) SetChecked(action->Checked());
    if (!d || enabled_) SetEnabled(action->Enabled());
    if (!d || helpContext_ == 0) SetHelpContext(action->HelpContext());
    if (!d || hint_.empty()) SetHint(action->Hint());
    if (!d || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
    if (!d || shortCut_ == 0) SetShortCut(action->ShortCut());
    if (!d || visible_) SetVisible(action->Visible());
    if (!d || !OnClick) OnClick = HandlerFromAction(*action);
}

void TWdCustomItem::SetAutoCheck(bool value) {
    autoCheck_ = value;
}

void TWdCustomItem::SetCaption(const std::string& value) {
    if (value == caption_) return;
    caption_ = value;
    NotifyChanged(true);
}

void TWdCustomItem::SetChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    NotifyChanged(false);
    if (value) UncheckGroupSiblings();
}

void TWdCustomItem::SetDisplayMode(TWdItemDisplayMode value) {
    if (value == displayMode_) return;
    displayMode_ = value;
    NotifyChanged(true);
}

void TWdCustomItem::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    NotifyEnabledChanged();
}

void TWdCustomItem::SetGroupIndex(int value) {
    if (value == groupIndex_) return;
    groupIndex_ = value;
    if (checked_) UncheckGroupSiblings();
}

void TWdCustomItem::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    const bool needResize = (imageIndex_ == -1) != (value == -1);
    imageIndex_ = value;
    NotifyChanged(needResize);
}

void TWdCustomItem::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    NotifyChanged(true);
}

void TWdCustomItem::SetLinkSubitems(TWdCustomItem* value) {
    if (value == this) value = nullptr;
    if (value == linkSubitems_) return;
    if (linkSubitems_) {
        auto& lp = linkSubitems_->linkParents_;
        lp.erase(std::remove(lp.begin(), lp.end(), this), lp.end());
    }
    linkSubitems_ = value;
    if (value) {
        value->FreeNotification(this);
        if (std::find(value->linkParents_.begin(), value->linkParents_.end(), this) ==
            value->linkParents_.end())
            value->linkParents_.push_back(this);
    }
    NotifyListeners(chgSubitemsReplaced, -1, nullptr);
}

// ---- images ------------------------------------------------------------------------------------

bool TWdCustomItem::ChangeImages(TImageList*& list, TImageList* newList,
                                 std::unique_ptr<TWdImageChangeLink>& link) {
    int oldWidth = -1, oldHeight = -1;
    if (list) {
        oldWidth = list->Width();
        oldHeight = list->Height();
        if (link) list->UnRegisterChanges(link.get());
        if (!newList) {
            link.reset();
            list = nullptr;
            return true;
        }
    }
    list = newList;
    if (!newList) return false;
    const bool changed = newList->Width() != oldWidth || newList->Height() != oldHeight;
    if (!link) {
        link = std::make_unique<TWdImageChangeLink>();
        TWdImageChangeLink* raw = link.get();
        link->OnChange = [this, raw](TObject*) { ImageListChanged(raw); };
    }
    link->LastWidth = newList->Width();
    link->LastHeight = newList->Height();
    newList->RegisterChanges(link.get());
    newList->FreeNotification(this);
    return changed;
}

void TWdCustomItem::ImageListChanged(TWdImageChangeLink* link) {
    TImageList* list = link->Sender();
    if (!list) return;
    const bool sizeChanged = list->Width() != link->LastWidth || list->Height() != link->LastHeight;
    link->LastWidth = list->Width();
    link->LastHeight = list->Height();
    if (link == subMenuImagesLink_.get())
        NotifyListeners(chgSubmenuImagesChanged, -1, nullptr);
    else if (link == imagesLink_.get())
        NotifyChanged(sizeChanged);
}

void TWdCustomItem::SetImages(TImageList* value) {
    if (value == images_) return;
    NotifyChanged(ChangeImages(images_, value, imagesLink_));
}

void TWdCustomItem::SetSubMenuImages(TImageList* value) {
    if (value == subMenuImages_) return;
    ChangeImages(subMenuImages_, value, subMenuImagesLink_);
    NotifyListeners(chgSubmenuImagesChanged, -1, nullptr);
}

// ---- other operations --------------------------------------------------------------------------

std::string TWdCustomItem::ShortCutText() const {
    const auto tab = caption_.find('\t');
    if (tab != std::string::npos) return caption_.substr(tab + 1);
    if (shortCut_ != 0) return ShortCutToText(shortCut_);
    return {};
}

bool TWdCustomItem::TryShortCut(std::uint16_t key, TShiftState shift) {
    const TShortCut sc = ::ShortCut(key, shift);
    const bool designing = HasState(csDesigning);
    for (int restarts = 0; restarts <= kMaxShortCutRestarts; ++restarts) {
        TWdCustomItem* top = nullptr;
        if (!FindShortCutItem(this, sc, top)) return false;
        TWdCustomItem* cur = this;
        for (;;) {
            if (!cur->enabled_) return false;
            TWdCustomItem* source = SubitemSource(cur);
            if (!designing)
                for (TWdCustomItem* sub : std::vector<TWdCustomItem*>(source->items_))
                    sub->UpdateFromAction();
            if (!(cur->itemStyle_ & styInlineGroup)) {
                RunReportingException([&] {
                    if (source != cur) source->FirePopup(cur, true);
                    cur->FirePopup(cur, false);
                });
            }
            TWdCustomItem* found = FindShortCutItem(cur, sc, top);
            if (!found) break; // moved away by OnPopup: start over
            if (top) {
                cur = top;
                continue;
            }
            if (!found->enabled_) return false;
            RunReportingException([&] { found->Click(); });
            return true;
        }
    }
    return false;
}

// ---- virtual operations ------------------------------------------------------------------------

void TWdCustomItem::NotifyChanged(bool needResize) {
    if (parent_) parent_->NotifyListeners(needResize ? chgRepaintAndResize : chgRepaint, -1, this);
}

void TWdCustomItem::FirePopup(TWdCustomItem* sender, bool fromLink) {
    if (OnPopup) {
        const TWdPopupEvent handler = OnPopup;
        handler(sender, fromLink);
    }
    if (!(itemStyle_ & stySplitButton)) Click();
}

void TWdCustomItem::NotifyEnabledChanged() {
    NotifyChanged(false);
}

TWdView* TWdCustomItem::GetChevronSourceView() {
    return nullptr;
}

TWdItemViewerClass TWdCustomItem::GetViewerClass(TWdView*) {
    return &NewItemViewer;
}

bool TWdCustomItem::ViewerNeedsRecreate(TWdItemViewer*) {
    return false;
}

void TWdCustomItem::Click() {
    if (!enabled_) return;
    if (autoCheck_ && (!actionLink_ || !actionLink_->IsAutoCheckLinked())) SetChecked(!checked_);
    // Copies: the handler may free the item.
    const TNotifyEvent onClick = OnClick;
    TBasicAction* action = Action();
    if (onClick && action && !IsActionHandler(onClick, action)) {
        onClick(this);
    } else if (!HasState(csDesigning) && actionLink_) {
        actionLink_->Execute();
    } else if (onClick) {
        onClick(this);
    }
}

void TWdCustomItem::UpdateFromAction() {
    if (actionLink_) actionLink_->Update();
}

// ---- component overrides -----------------------------------------------------------------------

void TWdCustomItem::Loaded() {
    TComponent::Loaded();
    if (actionLink_) ApplyAction(true);
}

void TWdCustomItem::SetName(const std::string& name) {
    if (name == Name()) return;
    TComponent::SetName(name);
    if (parent_) parent_->NotifyListeners(chgNameChanged, -1, this);
}

void TWdCustomItem::GetChildren(const std::function<void(TComponent*)>& proc, TComponent*) {
    for (TWdCustomItem* sub : std::vector<TWdCustomItem*>(items_))
        proc(sub);
}

void TWdCustomItem::SetChildOrder(TComponent* child, int order) {
    const int index = IndexOf(dynamic_cast<TWdCustomItem*>(child));
    if (index >= 0) Move(index, order);
}

TComponent* TWdCustomItem::GetParentComponent() const {
    if (parent_ && parent_->parentComponent_) return parent_->parentComponent_;
    return parent_;
}

void TWdCustomItem::SetParentComponent(TComponent* value) {
    if (parent_) parent_->Remove(this);
    if (auto* item = dynamic_cast<TWdCustomItem*>(value))
        item->Add(this);
    else if (auto* container = dynamic_cast<IWdItemContainer*>(value))
        container->GetItems()->Add(this);
}

void TWdCustomItem::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove) {
        auto it = std::find(linkParents_.begin(), linkParents_.end(), component);
        if (it != linkParents_.end()) linkParents_.erase(it);
        // A freed action has already left its links, so an orphaned link goes too.
        if (actionLink_ && (actionLink_->Action() == component || !actionLink_->Action()))
            SetAction(nullptr);
        // A list being freed is already half gone: forget it without asking it anything.
        if (component == images_) {
            images_ = nullptr;
            imagesLink_.reset();
            NotifyChanged(true);
        }
        if (component == subMenuImages_) {
            subMenuImages_ = nullptr;
            subMenuImagesLink_.reset();
            NotifyListeners(chgSubmenuImagesChanged, -1, nullptr);
        }
        if (component == linkSubitems_) SetLinkSubitems(nullptr);
    }
    TComponent::Notification(component, operation);
}

// ---- kinds -------------------------------------------------------------------------------------

TWdSubmenuItem::TWdSubmenuItem(TComponent* owner) : TWdCustomItem(owner) {
    SetItemStyle(ItemStyle() | styHasSubmenu);
}

void TWdSubmenuItem::SetDropdownCombo(bool value) {
    if (value == DropdownCombo()) return;
    SetItemStyle(static_cast<TWdItemStyle>(value ? ItemStyle() | stySplitButton
                                                 : ItemStyle() & ~stySplitButton));
    NotifyChanged(true);
}

TWdSeparatorItem::TWdSeparatorItem(TComponent* owner) : TWdCustomItem(owner) {
    SetItemStyle(static_cast<TWdItemStyle>(
        (ItemStyle() & ~(stySelectable | styRepaintOnSelect | styRepaintOnHover)) | styIsSeparator |
        styPassClicks));
}

void TWdSeparatorItem::SetBlank(bool value) {
    if (value == blank_) return;
    blank_ = value;
    NotifyChanged(false);
}

TWdItemViewerClass TWdSeparatorItem::GetViewerClass(TWdView*) {
    return &NewSeparatorViewer;
}

TWdControlItem::TWdControlItem(TComponent* owner) : TWdCustomItem(owner) {
    SetItemStyle(static_cast<TWdItemStyle>((ItemStyle() & ~stySelectable) | styPassClicks));
}

TWdControlItem::TWdControlItem(TComponent* owner, TControl* control) : TWdControlItem(owner) {
    control_ = control;
    if (control) control->FreeNotification(this);
}

TWdControlItem::~TWdControlItem() {
    TControl* control = control_;
    control_ = nullptr;
    if (control && !DontFreeControl && !control->HasState(csAncestor)) delete control;
}

void TWdControlItem::SetControl(TControl* value) {
    if (value == control_) return;
    control_ = value;
    if (value) value->FreeNotification(this);
    NotifyChanged(true);
}

void TWdControlItem::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == control_) SetControl(nullptr);
    TWdCustomItem::Notification(component, operation);
}

// ---- published properties ----------------------------------------------------------------------

namespace {

const TTypeInfo& DisplayModeType() {
    static const TTypeInfo& t =
        DefineEnumType("TWdItemDisplayMode",
                       {"nbdmDefault", "nbdmTextOnly", "nbdmTextOnlyInMenus", "nbdmImageAndText"});
    return t;
}

const TTypeInfo& OptionsType() {
    static const TTypeInfo& option = DefineEnumType(
        "TWdItemOption", {"wdoDefault", "wdoDropdownArrow", "wdoImageAboveCaption",
                          "wdoLongHintInMenuOnly", "wdoNoAutoHint", "wdoNoRotation", "wdoSameWidth",
                          "wdoShowHint", "wdoToolbarStyle", "wdoToolbarSize"});
    static const TTypeInfo& t = DefineSetType("TWdItemOptions", option);
    return t;
}

// Stored unless the action link reports the property as linked.
template <bool (TWdCustomItemActionLink::*Linked)() const> bool NotLinked(TObject& o) {
    const auto* link = static_cast<TWdCustomItem&>(static_cast<TPersistent&>(o)).ActionLink();
    return !link || !(link->*Linked)();
}

// The properties of commands and submenus, in name order, a submenu's own among them.
template <class C> void AddCommandProperties(TClassBuilder<C>& b) {
    constexpr bool submenu = std::is_same_v<C, TWdSubmenuItem>;
    using I = TWdCustomItem;
    using L = TWdCustomItemActionLink;
    b.Add("Action", TypeInfoOfClass(TBasicAction::StaticClass()), &I::Action, &I::SetAction);
    b.Add("AutoCheck", &I::AutoCheck, &I::SetAutoCheck)
        .Default(0)
        .Stored(&NotLinked<&L::IsAutoCheckLinked>);
    b.Add("Caption", &I::Caption, &I::SetCaption).Stored(&NotLinked<&L::IsCaptionLinked>);
    b.Add("Checked", &I::Checked, &I::SetChecked)
        .Default(0)
        .Stored(&NotLinked<&L::IsCheckedLinked>);
    b.Add("DisplayMode", DisplayModeType(), &I::DisplayMode, &I::SetDisplayMode)
        .Default(nbdmDefault);
    if constexpr (submenu)
        b.Add("DropdownCombo", &TWdSubmenuItem::DropdownCombo, &TWdSubmenuItem::SetDropdownCombo)
            .Default(0);
    b.Add("Enabled", &I::Enabled, &I::SetEnabled)
        .Default(1)
        .Stored(&NotLinked<&L::IsEnabledLinked>);
    b.Add("GroupIndex", &I::GroupIndex, &I::SetGroupIndex).Default(0);
    b.Add("HelpContext", &I::HelpContext, &I::SetHelpContext)
        .Default(0)
        .Stored(&NotLinked<&L::IsHelpContextLinked>);
    b.Add("Hint", &I::Hint, &I::SetHint).Stored(&NotLinked<&L::IsHintLinked>);
    b.Add("ImageIndex", &I::ImageIndex, &I::SetImageIndex)
        .Default(-1)
        .Stored(&NotLinked<&L::IsImageIndexLinked>);
    b.Add("Images", TypeInfoOfClass(TImageList::StaticClass()), &I::Images, &I::SetImages);
    b.Add("InheritOptions", &I::InheritOptions, &I::SetInheritOptions).Default(1);
    if constexpr (submenu)
        b.Add("LinkSubitems", TypeInfoOfClass(TWdCustomItem::StaticClass()), &I::LinkSubitems,
              &I::SetLinkSubitems);
    b.Add("MaskOptions", OptionsType(), &I::MaskOptions, &I::SetMaskOptions).Default(0);
    b.Add("Options", OptionsType(), &I::Options, &I::SetOptions).Default(0);
    b.Add("ShortCut", TypeInfoShortCut(), &I::ShortCut, &I::SetShortCut)
        .Default(0)
        .Stored(&NotLinked<&L::IsShortCutLinked>);
    if constexpr (submenu)
        b.Add("SubMenuImages", TypeInfoOfClass(TImageList::StaticClass()), &I::SubMenuImages,
              &I::SetSubMenuImages);
    b.Add("Visible", &I::Visible, &I::SetVisible)
        .Default(1)
        .Stored(&NotLinked<&L::IsVisibleLinked>);
    b.Add("OnClick", DefineMethodType("TNotifyEvent"), &I::OnClick, &I::OnClick)
        .Stored(&NotLinked<&L::IsOnExecuteLinked>);
    if constexpr (submenu)
        b.Add("OnPopup", DefineMethodType("TWdPopupEvent"), &I::OnPopup, &I::OnPopup);
    b.Add("OnSelect", DefineMethodType("TWdSelectEvent"), &I::OnSelect, &I::OnSelect);
}

} // namespace

void TWdItem::RegisterProperties(TClassBuilder<TWdItem>& b) {
    AddCommandProperties(b);
}

void TWdSubmenuItem::RegisterProperties(TClassBuilder<TWdSubmenuItem>& b) {
    AddCommandProperties(b);
}

void TWdSeparatorItem::RegisterProperties(TClassBuilder<TWdSeparatorItem>& b) {
    using I = TWdCustomItem;
    using L = TWdCustomItemActionLink;
    b.Add("Blank", &TWdSeparatorItem::Blank, &TWdSeparatorItem::SetBlank).Default(0);
    b.Add("Hint", &I::Hint, &I::SetHint).Stored(&NotLinked<&L::IsHintLinked>);
    b.Add("Visible", &I::Visible, &I::SetVisible)
        .Default(1)
        .Stored(&NotLinked<&L::IsVisibleLinked>);
}

void TWdControlItem::RegisterProperties(TClassBuilder<TWdControlItem>& b) {
    b.Add("Control", TypeInfoOfClass(TControl::StaticClass()), &TWdControlItem::Control,
          &TWdControlItem::SetControl);
}

void RegisterWdItemClasses() {
    RegisterClasses<TWdItem, TWdSubmenuItem, TWdSeparatorItem, TWdControlItem, TWdRootItem>();
}

const TTypeInfo& TypeInfoWdItemOptions() {
    return OptionsType();
}
