#pragma once
// Menus: TMenuItem trees under a TMainMenu (the form's menu bar) or a TPopupMenu (a control's
// context menu). An item with the caption "-" is a separator.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/image_list.h"
#include "platform/ui/ui_types.h"

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;
class TMenu;
class TCustomForm;
template <class C> class TClassBuilder;

using TShortCut = std::uint16_t; // virtual key | scShift | scCtrl | scAlt
inline constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(std::uint16_t key, TShiftState shift);
// A shortcut as menus show it: "Shift+", "Ctrl+", "Alt+" in that order, then the key ("S",
// "F4", "Ins", "PgDn", ...). Empty for 0 and for keys without a name.
std::string ShortCutToText(TShortCut shortCut);
// The reverse, ignoring case (modifiers in any order); 0 when the text names no shortcut.
TShortCut TextToShortCut(std::string_view text);

class TMenuItem : public TComponent {
    LUMETRA_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* owner);
    // Frees its sub-items.
    ~TMenuItem() override;
    static void RegisterProperties(TClassBuilder<TMenuItem>& b);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value) { groupIndex_ = value; }
    int ImageIndex() const { return imageIndex_; }
    // Shown from the menu's Images; -1 (or any index outside the list) shows none.
    void SetImageIndex(int value);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint) { hint_ = hint; }
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut value);
    bool IsLine() const { return caption_ == "-"; }

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return parent_; }
    int MenuIndex() const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Takes the item out without freeing it.
    void Remove(TMenuItem* item);
    // Frees every sub-item.
    void Clear();
    TMenuItem* Find(const std::string& caption) const;

    // Fires OnClick (a radio item is checked first). An item with sub-items fires OnClick as
    // its submenu opens.
    virtual void Click();
    TNotifyEvent OnClick;

    // Toolkit side (platform/ui internals).
    QAction* Action() const { return action_; }
    QMenu* SubMenu() const { return subMenu_; }
    void SetMenu(TMenu* menu);
    // Takes the icon of ImageIndex from the menu's images, for this item and those below.
    void UpdateImage();

private:
    void Rebuild();
    void Changed();

    std::string caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool radioItem_ = false;
    int groupIndex_ = 0;
    int imageIndex_ = -1;
    std::string hint_;
    TShortCut shortCut_ = 0;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;
    QAction* action_ = nullptr;
    QMenu* subMenu_ = nullptr;
};

class TMenu : public TComponent {
    LUMETRA_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    // The invisible root item whose sub-items are the menu.
    TMenuItem* Items() const { return items_.get(); }
    // Called when an item below changed.
    virtual void MenuChanged() {}
    // The images the items (submenus' included) show by ImageIndex; not owned, dropped when
    // the list is freed.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* value);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::unique_ptr<TMenuItem> items_;
    TImageList* images_ = nullptr;
    TChangeLink imageLink_;
};

class TMainMenu : public TMenu {
    LUMETRA_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;
    // Shows the items in a bar on the form's widget (null: detaches).
    void AttachTo(QWidget* formWidget);
    QMenuBar* MenuBar() const { return bar_; }
    int BarHeight() const;
    void MenuChanged() override;
    // Runs when the bar's height may have changed (items, captions, fonts): the form lays the
    // bar and its client out again, or items that no longer fit go behind the bar's chevron.
    std::function<void()> OnBarChanged;

private:
    QMenuBar* bar_ = nullptr;
    QObject* barWatcher_ = nullptr;
    int laidOutHeight_ = -1;
    bool refilling_ = false;
    friend class TMenuBarWatcher;
    void BarMayHaveChanged();
};

// Where a popup stands relative to its point: its left edge, its right edge or its middle there.
enum TPopupAlignment : std::uint8_t { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
    LUMETRA_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TPopupMenu>& b);
    // Shows the menu at a screen position, placed by Alignment (returns at once; items click
    // later). A click outside that closes it ends there: the control under it never sees it.
    void Popup(int x, int y);
    // The menu is open on the screen.
    bool Showing() const;
    TPopupAlignment Alignment() const { return alignment_; }
    void SetAlignment(TPopupAlignment value) { alignment_ = value; }
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool value) { autoPopup_ = value; }
    // The control the menu was last shown for.
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* component) {
        popupComponent_ = component;
        if (component) component->FreeNotification(this);
    }
    TNotifyEvent OnPopup;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool autoPopup_ = true;
    TPopupAlignment alignment_ = paLeft;
    TComponent* popupComponent_ = nullptr;
};
