#pragma once
// The item tree of toolbars and menus: non-visual components that hold caption, image, check
// state, shortcut, options and the click command, plus the subitems a submenu shows. Items know
// nothing of windows: views listen to the item whose subitems they show (AddListener) and get
// every change of its list, batched between chgBatchBegin and chgBatchEnd.
//
// Clicks chosen in a menu run later, through the per-thread click queue (QueueClick): the
// command starts once the menu machinery has finished, and an item freed meanwhile is skipped.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/exception.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/actions.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menus.h"
#include "platform/ui/ui_types.h"

class TControl;
class TWdCustomItem;
class TWdItemViewer;
class TWdView;
class TWdPopupWindow;
struct TWdPopupPositionRec; // the popup position record, with the popups

LUMETRA_EXCEPTION(EWdItemError, Exception);

// ---- kinds, flags and options ------------------------------------------------------------------

// What changed in an item's subitem list (the listener's Action).
enum TWdItemChange : std::uint8_t {
    chgInserted,             // Index: new index, Item: the new subitem
    chgDeleting,             // before removal; Index, Item: the subitem
    chgSubitemsReplaced,     // LinkSubitems changed
    chgBatchBegin,           // before an insertion or move
    chgBatchEnd,             // after it, also when it failed
    chgRepaint,              // Item: changed without a size change
    chgRepaintAndResize,     // Item: changed, its size may differ
    chgRebuildViewers,       // Item: its viewers must be rebuilt
    chgNameChanged,          // Item: its Name changed
    chgSubmenuImagesChanged, // SubMenuImages set or its list changed
};

using TWdItemStyle = std::uint16_t;
inline constexpr TWdItemStyle styHasSubmenu = 0x0001;
inline constexpr TWdItemStyle stySelectable = 0x0002;
inline constexpr TWdItemStyle styIsSeparator = 0x0004;
inline constexpr TWdItemStyle styInlineGroup = 0x0008;
inline constexpr TWdItemStyle styPassClicks = 0x0010;
inline constexpr TWdItemStyle stySplitButton = 0x0020;
inline constexpr TWdItemStyle styNoAutoOpen = 0x0040;
inline constexpr TWdItemStyle styNeverBreaksLine = 0x0100;
inline constexpr TWdItemStyle styAlignRight = 0x0200;
inline constexpr TWdItemStyle stySkipAsFirst = 0x0400;
inline constexpr TWdItemStyle styRepaintOnSelect = 0x0800;
inline constexpr TWdItemStyle styRepaintOnHover = 0x1000;
inline constexpr TWdItemStyle styFillLine = 0x2000;

enum TWdItemDisplayMode : std::uint8_t {
    nbdmDefault,         // image if there is one; caption in menus or without an image
    nbdmTextOnly,        //
    nbdmTextOnlyInMenus, // image only where the item has toolbar style
    nbdmImageAndText,
};

// Options: a set held as bits (bit = ordinal).
enum TWdItemOption : std::uint8_t {
    wdoDefault, // bold caption; never inherited
    wdoDropdownArrow,
    wdoImageAboveCaption,
    wdoLongHintInMenuOnly,
    wdoNoAutoHint,
    wdoNoRotation,
    wdoSameWidth,
    wdoShowHint,
    wdoToolbarStyle,
    wdoToolbarSize, // only together with wdoToolbarStyle
};
using TWdItemOptions = std::uint16_t;
constexpr TWdItemOptions OptionBit(TWdItemOption option) {
    return static_cast<TWdItemOptions>(1u << option);
}
// Drops wdoToolbarSize when wdoToolbarStyle is absent.
constexpr TWdItemOptions NormalizeOptions(TWdItemOptions options) {
    return (options & OptionBit(wdoToolbarStyle)) ? options : options & ~OptionBit(wdoToolbarSize);
}

// Popup alignment at a point, used when a popup has no parent view.
enum TWdPopupAlignment : std::uint8_t { wdpaLeft, wdpaRight, wdpaCenter };

using TWdPopupEvent = std::function<void(TWdCustomItem* sender, bool fromLink)>;
using TWdSelectEvent =
    std::function<void(TWdCustomItem* sender, TWdItemViewer* viewer, bool selecting)>;

// A listener of an item's subitem list: a procedure and its data (the listening view). Two
// listeners are the same when both pointers are equal; adding the same one again counts up,
// and it stays until removed as often. Relayed: the change happened below an inline group or
// a linked item, not in the listened item's own list.
using TWdItemChangeProc = void (*)(void* data, TWdCustomItem* ancestor, bool relayed,
                                   TWdCustomItem* item, int index, TWdItemChange action);

// What an item's GetViewerClass answers: the constructor of the viewer kind that shows it.
using TWdItemViewerClass = TWdItemViewer* (*)(TWdView* view, TWdCustomItem* item, int groupLevel);
// What GetPopupClass answers: the constructor of the popup window kind.
using TWdPopupWindowClass = TWdPopupWindow* (*)(TComponent* owner, bool customizing,
                                                TWdCustomItem* parentItem, TWdView* parentView);

// The published type of TWdItemOptions.
const TTypeInfo& TypeInfoWdItemOptions();

// The component that holds a toolbar's items (the toolbar): streaming puts children read
// under it into that item.
class IWdItemContainer {
public:
    virtual ~IWdItemContainer() = default;
    virtual TWdCustomItem* GetItems() = 0;
};

// ---- links -------------------------------------------------------------------------------------

// An image list change link that remembers the list's size as last seen.
class TWdImageChangeLink : public TChangeLink {
public:
    int LastWidth = 0;
    int LastHeight = 0;
};

// An item's tie to an action. A property is linked while the item shows the action's value;
// only linked properties follow the action.
class TWdCustomItemActionLink : public TActionLink {
public:
    explicit TWdCustomItemActionLink(TWdCustomItem* client) : client_(client) {}
    TWdCustomItem* Client() const { return client_; }

    bool IsCaptionLinked() const override;
    bool IsCheckedLinked() const override;
    bool IsEnabledLinked() const override;
    bool IsHintLinked() const override;
    bool IsImageIndexLinked() const override;
    bool IsVisibleLinked() const override;
    // Never linked here: the item keeps its own help context and shortcut.
    bool IsHelpContextLinked() const override;
    bool IsShortCutLinked() const override;
    // The item's OnClick is the action's OnExecute, as the item took it from the action.
    virtual bool IsOnExecuteLinked() const;
    virtual bool IsAutoCheckLinked() const;

    void SetCaption(const std::string& value) override;
    void SetChecked(bool value) override;
    void SetEnabled(bool value) override;
    void SetHint(const std::string& value) override;
    void SetImageIndex(int value) override;
    void SetVisible(bool value) override;
    virtual void SetAutoCheck(bool value);
    void SetHelpContext(int value) override;
    void SetShortCut(TShortCut value) override;
    virtual void SetOnExecute(const TNotifyEvent& value);

private:
    TWdCustomItem* client_;
};

// ---- the click queue ---------------------------------------------------------------------------

// Besides items, anything that takes queued calls (a viewer, for an accessibility event) derives
// from this: it counts among the thread's live members while it exists, and its queued calls
// are dropped once it is gone.
class TWdClickQueueClient {
public:
    TWdClickQueueClient(const TWdClickQueueClient&) = delete;
    TWdClickQueueClient& operator=(const TWdClickQueueClient&) = delete;
    // A queued call for this object arrived, with the flag it was queued with.
    virtual void QueuedCallArrived(int flag) = 0;

protected:
    TWdClickQueueClient();
    virtual ~TWdClickQueueClient();
};

// Queues item's Click for the next event dispatch (flag 0). An exception from the click goes to
// the application's exception handler.
void QueueClick(TWdCustomItem* item);
// Queues a call of client->QueuedCallArrived(flag).
void QueueClick(TWdClickQueueClient* client, int flag);
// Live items and queue clients of this thread; the queue is freed when it drops to 0.
int WdLiveMemberCount();
// Slots of this thread's queue (free, dead and taken); 0 when the queue does not exist.
int WdClickQueueSlotCount();

// ---- items -------------------------------------------------------------------------------------

class TWdCustomItem : public TComponent {
    LUMETRA_CLASS(TWdCustomItem, TComponent)
public:
    explicit TWdCustomItem(TComponent* owner);
    // Frees the subitems (last first), leaves the parent, drops its queued clicks.
    ~TWdCustomItem() override;

    // -- properties
    TBasicAction* Action() const;
    void SetAction(TBasicAction* value);
    TWdCustomItemActionLink* ActionLink() const { return actionLink_.get(); }
    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool value);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    TWdItemDisplayMode DisplayMode() const { return displayMode_; }
    void SetDisplayMode(TWdItemDisplayMode value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    TWdItemOptions EffectiveOptions() const { return effectiveOptions_; }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& value) { hint_ = value; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* value);
    bool InheritOptions() const { return inheritOptions_; }
    void SetInheritOptions(bool value);
    TWdItemStyle ItemStyle() const { return itemStyle_; }
    void SetItemStyle(TWdItemStyle value) { itemStyle_ = value; }
    TWdItemOptions MaskOptions() const { return maskOptions_; }
    void SetMaskOptions(TWdItemOptions value);
    TWdItemOptions Options() const { return options_; }
    void SetOptions(TWdItemOptions value);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut value) { shortCut_ = value; }
    TImageList* SubMenuImages() const { return subMenuImages_; }
    void SetSubMenuImages(TImageList* value);
    // Another item whose subitems this one shows; the item itself counts as none.
    TWdCustomItem* LinkSubitems() const { return linkSubitems_; }
    void SetLinkSubitems(TWdCustomItem* value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    // The item whose subitem this is (not owning).
    TWdCustomItem* Parent() const { return parent_; }
    // Set by a toolbar on its root item; reported to streaming.
    TComponent* ParentComponentField() const { return parentComponent_; }
    void SetParentComponentField(TComponent* value) { parentComponent_ = value; }

    TNotifyEvent OnClick;
    TWdPopupEvent OnPopup;
    TWdSelectEvent OnSelect;

    // -- subitems: the item owns them; Delete and Remove give them up without freeing
    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EWdItemError "Toolbar item index out of range".
    TWdCustomItem* ItemAt(int index) const;
    int IndexOf(const TWdCustomItem* item) const;
    void Add(TWdCustomItem* item);
    // Raises EWdItemError "Toolbar item already inserted" for an item with a parent, and the
    // range error outside 0..Count(); the tree is then unchanged.
    void Insert(int index, TWdCustomItem* item);
    void Delete(int index);
    void Remove(TWdCustomItem* item);
    void Move(int curIndex, int newIndex);
    // LinkSubitems when set, else the item itself; null for null.
    static TWdCustomItem* SubitemSource(TWdCustomItem* item);

    // -- listeners
    void AddListener(TWdItemChangeProc proc, void* data);
    void RemoveListener(TWdItemChangeProc proc, void* data);
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    // Relays through inline groups (at most ten levels) and the items linked here, then calls
    // this item's listeners in order; they may remove themselves or others meanwhile.
    void NotifyListeners(TWdCustomItem* ancestor, int relayDepth, TWdItemChange action, int index,
                         TWdCustomItem* item);
    void NotifyListeners(TWdItemChange action, int index, TWdCustomItem* item) {
        NotifyListeners(this, 0, action, index, item);
    }

    // -- other operations
    // The caption's text after its first tab, else the shortcut's text, else empty.
    std::string ShortCutText() const;
    void UncheckGroupSiblings();
    void RecomputeOptions();
    // Runs the command whose shortcut is key with shift below this (root) item, firing the
    // submenus' OnPopup on the way. False when none is found or it is disabled; also when
    // OnPopup handlers keep moving the items (it gives up after 16 new starts).
    bool TryShortCut(std::uint16_t key, TShiftState shift);
    // Items that link their subitems to this one.
    const std::vector<TWdCustomItem*>& LinkParents() const { return linkParents_; }

    // -- virtual operations
    virtual void NotifyChanged(bool needResize);
    // Opens the popup of the subitems (wd2_popup.cpp).
    virtual TWdPopupWindow* OpenPopup(TWdView* parentView, TWdItemViewer* parentViewer,
                                      bool positionAsSubmenu, bool selectFirst, bool customizing,
                                      TPoint point, TWdPopupAlignment alignment);
    virtual void FirePopup(TWdCustomItem* sender, bool fromLink);
    virtual void NotifyEnabledChanged();
    virtual TWdView* GetChevronSourceView();
    // The viewer kind for this item: TWdItemViewer's constructor; separators
    // TWdSeparatorItemViewer's. The view calls it and owns the result.
    virtual TWdItemViewerClass GetViewerClass(TWdView* view);
    virtual void PlacePopup(TWdView* parentView, TWdPopupWindow* popupWindow,
                            TWdPopupPositionRec& position);
    // The maker of TWdPopupWindow.
    virtual TWdPopupWindowClass GetPopupClass();
    virtual bool ViewerNeedsRecreate(TWdItemViewer* viewer);
    virtual void Click();
    virtual void UpdateFromAction();

    // -- component overrides and streaming
    void Loaded() override;
    void SetName(const std::string& name) override;
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
    virtual void SetChildOrder(TComponent* child, int order);
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* value) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TWdCustomItemActionLink;
    struct Listener {
        TWdItemChangeProc proc;
        void* data;
        int count;
    };

    // Copies the action's properties; withDefaultCheck: only those still at their default.
    void ApplyAction(bool withDefaultCheck);
    bool ChangeImages(TImageList*& list, TImageList* newList,
                      std::unique_ptr<TWdImageChangeLink>& link);
    void ImageListChanged(TWdImageChangeLink* link);
    void RelayThrough(TWdCustomItem* via, TWdCustomItem* ancestor, int relayDepth,
                      TWdItemChange action, int index, TWdCustomItem* item);

    std::unique_ptr<TWdCustomItemActionLink> actionLink_;
    bool autoCheck_ = false;
    std::string caption_;
    bool checked_ = false;
    TWdItemDisplayMode displayMode_ = nbdmDefault;
    bool enabled_ = true;
    TWdItemOptions effectiveOptions_ = 0;
    int groupIndex_ = 0;
    int helpContext_ = 0;
    std::string hint_;
    int imageIndex_ = -1;
    TImageList* images_ = nullptr;
    std::unique_ptr<TWdImageChangeLink> imagesLink_;
    std::vector<TWdCustomItem*> items_;
    TWdItemStyle itemStyle_ = stySelectable | styRepaintOnSelect | styRepaintOnHover;
    std::vector<TWdCustomItem*> linkParents_;
    TWdItemOptions maskOptions_ = 0;
    TWdItemOptions options_ = 0;
    bool inheritOptions_ = true;
    std::vector<Listener> listeners_;
    TWdCustomItem* parent_ = nullptr;
    TComponent* parentComponent_ = nullptr;
    TShortCut shortCut_ = 0;
    TImageList* subMenuImages_ = nullptr;
    std::unique_ptr<TWdImageChangeLink> subMenuImagesLink_;
    TWdCustomItem* linkSubitems_ = nullptr;
    bool visible_ = true;
};

inline bool HasOption(const TWdCustomItem* item, TWdItemOption option) {
    return (item->EffectiveOptions() & OptionBit(option)) != 0;
}

// A command.
class TWdItem : public TWdCustomItem {
    LUMETRA_CLASS(TWdItem, TWdCustomItem)
public:
    explicit TWdItem(TComponent* owner) : TWdCustomItem(owner) {}
    static void RegisterProperties(TClassBuilder<TWdItem>& b);
};

// An item with a popup of subitems.
class TWdSubmenuItem : public TWdCustomItem {
    LUMETRA_CLASS(TWdSubmenuItem, TWdCustomItem)
public:
    explicit TWdSubmenuItem(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TWdSubmenuItem>& b);
    // A split button: the button part clicks, the arrow opens the popup.
    bool DropdownCombo() const { return (ItemStyle() & stySplitButton) != 0; }
    void SetDropdownCombo(bool value);
};

class TWdSeparatorItem : public TWdCustomItem {
    LUMETRA_CLASS(TWdSeparatorItem, TWdCustomItem)
public:
    explicit TWdSeparatorItem(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TWdSeparatorItem>& b);
    // Drawn as empty space.
    bool Blank() const { return blank_; }
    void SetBlank(bool value);
    TWdItemViewerClass GetViewerClass(TWdView* view) override;

private:
    bool blank_ = false;
};

// Hosts a control placed by the layout. The item frees the control after itself unless
// DontFreeControl is set or the control comes from a form ancestor.
class TWdControlItem : public TWdCustomItem {
    LUMETRA_CLASS(TWdControlItem, TWdCustomItem)
public:
    explicit TWdControlItem(TComponent* owner);
    TWdControlItem(TComponent* owner, TControl* control);
    ~TWdControlItem() override;
    static void RegisterProperties(TClassBuilder<TWdControlItem>& b);
    TControl* Control() const { return control_; }
    void SetControl(TControl* value);
    bool DontFreeControl = false;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TControl* control_ = nullptr;
};

// The root of a toolbar's tree.
class TWdRootItem : public TWdCustomItem {
    LUMETRA_CLASS(TWdRootItem, TWdCustomItem)
public:
    explicit TWdRootItem(TComponent* owner) : TWdCustomItem(owner) {}
};

// Registers the item classes for creation by class name (streaming).
void RegisterWdItemClasses();
