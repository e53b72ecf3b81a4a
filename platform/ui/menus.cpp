#include "platform/ui/menus.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/core/properties.h"
#include "platform/ui/application.h"
#include "platform/ui/control_p.h"

TShortCut ShortCut(std::uint16_t key, TShiftState shift) {
    TShortCut s = key & 0xFF;
    if (shift & ShiftBit(ssShift)) s |= scShift;
    if (shift & ShiftBit(ssCtrl)) s |= scCtrl;
    if (shift & ShiftBit(ssAlt)) s |= scAlt;
    return s;
}

namespace {

// The name of a key as menus show it; empty when it has none.
std::string KeyName(std::uint16_t vk) {
    switch (vk) {
    case VK_BACK: return "BkSp";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDn";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    case 0x6A: return "Num *";
    case 0x6B: return "Num +";
    case 0x6D: return "Num -";
    case 0x6E: return "Num Del";
    case 0x6F: return "Num /";
    case 0xBA: return ";";
    case 0xBB: return "=";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return ".";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "'";
    default: break;
    }
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, char(vk));
    if (vk >= 0x60 && vk <= 0x69) return "Num " + std::string(1, char('0' + vk - 0x60));
    if (vk >= VK_F1 && vk < VK_F1 + 24) return "F" + std::to_string(vk - VK_F1 + 1);
    return {};
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

QKeySequence ToKeySequence(TShortCut s) {
    const int vk = s & 0xFF;
    int key = 0;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        key = vk;
    else if (vk >= VK_F1 && vk <= VK_F12)
        key = Qt::Key_F1 + (vk - VK_F1);
    else {
        switch (vk) {
        case VK_RETURN:
            key = Qt::Key_Return;
            break;
        case VK_ESCAPE:
            key = Qt::Key_Escape;
            break;
        case VK_DELETE:
            key = Qt::Key_Delete;
            break;
        case VK_INSERT:
            key = Qt::Key_Insert;
            break;
        case VK_PRIOR:
            key = Qt::Key_PageUp;
            break;
        case VK_NEXT:
            key = Qt::Key_PageDown;
            break;
        case VK_HOME:
            key = Qt::Key_Home;
            break;
        case VK_END:
            key = Qt::Key_End;
            break;
        default:
            return {};
        }
    }
    int mods = 0;
    if (s & scShift) mods |= Qt::SHIFT;
    if (s & scCtrl) mods |= Qt::CTRL;
    if (s & scAlt) mods |= Qt::ALT;
    return QKeySequence(key | mods);
}

} // namespace

std::string ShortCutToText(TShortCut shortCut) {
    const std::string key = KeyName(shortCut & 0xFF);
    if (key.empty()) return {};
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + key;
}

TShortCut TextToShortCut(std::string_view text) {
    static constexpr std::pair<std::string_view, TShortCut> modifiers[] = {
        {"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};
    TShortCut shift = 0;
    for (bool found = true; found;) {
        found = false;
        for (const auto& [name, bit] : modifiers)
            if (text.size() > name.size() && EqualNoCase(text.substr(0, name.size()), name)) {
                shift |= bit;
                text.remove_prefix(name.size());
                found = true;
            }
    }
    for (int vk = 0x08; vk <= 0xFF; ++vk) {
        const std::string name = KeyName(static_cast<std::uint16_t>(vk));
        if (!name.empty() && EqualNoCase(name, text)) return static_cast<TShortCut>(vk | shift);
    }
    return 0;
}

// ---- TMenuItem
// -----------------------------------------------------------------------------------

void TMenuItem::RegisterProperties(TClassBuilder<TMenuItem>& b) {
    b.Add("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    b.Add("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(0);
    b.Add("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(1);
    b.Add("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
    b.Add("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    b.Add("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
    b.Add("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(0);
    b.Add("ShortCut", TypeInfoShortCut(), &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0);
    b.Add("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(1);
    b.AddMethod("OnClick", "TNotifyEvent");
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {
    Application();
    action_ = new QAction();
    QObject::connect(action_, &QAction::triggered, [this] { SafeCall([this] { Click(); }); });
}

TMenuItem::~TMenuItem() {
    while (!items_.empty())
        delete items_.back();
    if (parent_) parent_->Remove(this);
    delete subMenu_;
    delete action_;
}

void TMenuItem::SetCaption(const std::string& caption) {
    caption_ = caption;
    action_->setSeparator(IsLine());
    // A separator's "-" is no text: styles draw a separator's text as a section title.
    action_->setText(IsLine() ? QString() : QString::fromStdString(caption));
    Changed();
}

void TMenuItem::SetChecked(bool value) {
    checked_ = value;
    action_->setCheckable(value || radioItem_);
    action_->setChecked(value);
    // Radio items of one group exclude each other.
    if (value && radioItem_ && parent_)
        for (TMenuItem* sib : parent_->items_)
            if (sib != this && sib->radioItem_ && sib->groupIndex_ == groupIndex_ &&
                sib->checked_) {
                sib->checked_ = false;
                sib->action_->setChecked(false);
            }
}

void TMenuItem::SetEnabled(bool value) {
    enabled_ = value;
    action_->setEnabled(value);
}

void TMenuItem::SetVisible(bool value) {
    visible_ = value;
    action_->setVisible(value);
}

void TMenuItem::SetRadioItem(bool value) {
    radioItem_ = value;
    action_->setCheckable(value || checked_);
}

void TMenuItem::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    imageIndex_ = value;
    UpdateImage();
}

void TMenuItem::SetShortCut(TShortCut value) {
    shortCut_ = value;
    action_->setShortcut(ToKeySequence(value));
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<std::size_t>(index)];
}

int TMenuItem::MenuIndex() const {
    if (!parent_) return -1;
    const auto& list = parent_->items_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    if (item->parent_) throw EInvalidOperation("Menu inserted twice");
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    item->SetMenu(menu_);
    Rebuild();
}

void TMenuItem::Remove(TMenuItem* item) {
    const auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    item->SetMenu(nullptr);
    Rebuild();
}

void TMenuItem::Clear() {
    while (!items_.empty())
        delete items_.back();
}

TMenuItem* TMenuItem::Find(const std::string& caption) const {
    for (TMenuItem* i : items_) {
        std::string plain;
        for (char ch : i->caption_)
            if (ch != '&') plain += ch;
        if (i->caption_ == caption || plain == caption) return i;
    }
    return nullptr;
}

void TMenuItem::Click() {
    if (radioItem_) SetChecked(true);
    if (OnClick) OnClick(this);
}

void TMenuItem::SetMenu(TMenu* menu) {
    menu_ = menu;
    for (TMenuItem* i : items_)
        i->SetMenu(menu);
    UpdateImage();
}

void TMenuItem::UpdateImage() {
    const TImageList* images = menu_ ? menu_->Images() : nullptr;
    if (images && imageIndex_ >= 0 && imageIndex_ < images->Count())
        action_->setIcon(QIcon(QPixmap::fromImage(ToQImage(images->Image(imageIndex_)))));
    else
        action_->setIcon(QIcon());
    for (TMenuItem* i : items_)
        i->UpdateImage();
}

void TMenuItem::Rebuild() {
    if (items_.empty()) {
        action_->setMenu(nullptr);
    } else {
        if (!subMenu_) {
            subMenu_ = new QMenu();
            // Opening a submenu is a click on its item: the handler can set up the sub-items.
            QObject::connect(subMenu_, &QMenu::aboutToShow, [this] {
                SafeCall([this] {
                    if (OnClick) OnClick(this);
                });
            });
        }
        subMenu_->clear();
        for (TMenuItem* i : items_)
            subMenu_->addAction(i->action_);
        if (parent_ || !menu_) action_->setMenu(subMenu_);
    }
    Changed();
}

void TMenuItem::Changed() {
    if (menu_) menu_->MenuChanged();
}

// ---- menus
// ---------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {
    items_->SetMenu(this);
    imageLink_.OnChange = [this](TObject*) { items_->UpdateImage(); };
}

TMenu::~TMenu() = default;

void TMenu::SetImages(TImageList* value) {
    if (images_ == value) return;
    if (images_) RemoveFreeNotification(images_);
    images_ = value;
    imageLink_.SetSender(value);
    if (value) FreeNotification(value);
    items_->UpdateImage();
}

void TMenu::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == images_) {
        images_ = nullptr;
        items_->UpdateImage();
    }
    TComponent::Notification(component, operation);
}

// Catches what changes a bar's height without a change of our items: caption and font changes
// of its actions, style changes.
class TMenuBarWatcher : public QObject {
public:
    explicit TMenuBarWatcher(TMainMenu& menu) : menu_(menu) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ActionChanged:
        case QEvent::ActionAdded:
        case QEvent::ActionRemoved:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutRequest:
            if (!menu_.refilling_) menu_.BarMayHaveChanged();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TMainMenu& menu_;
};

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

TMainMenu::~TMainMenu() {
    OnBarChanged = nullptr;
    if (bar_) {
        bar_->removeEventFilter(barWatcher_);
        bar_->clear();
        delete bar_;
    }
    delete barWatcher_;
}

void TMainMenu::AttachTo(QWidget* formWidget) {
    if (bar_) {
        bar_->removeEventFilter(barWatcher_);
        bar_->clear();
        delete bar_;
        bar_ = nullptr;
    }
    laidOutHeight_ = -1;
    if (!formWidget) return;
    bar_ = new QMenuBar(formWidget);
    bar_->setNativeMenuBar(false);
    if (!barWatcher_) barWatcher_ = new TMenuBarWatcher(*this);
    bar_->installEventFilter(barWatcher_);
    MenuChanged();
    bar_->show();
}

int TMainMenu::BarHeight() const {
    return bar_ ? bar_->sizeHint().height() : 0;
}

void TMainMenu::MenuChanged() {
    if (!bar_) return;
    // Most changes are below the bar (a form's menus are built item by item into their
    // submenus): the bar keeps its actions then. Refilled, it sends an event for every action
    // taken off and put back, and each would measure the whole bar again.
    const QList<QAction*> shown = bar_->actions();
    bool same = shown.size() == Items()->Count();
    for (int i = 0; same && i < Items()->Count(); ++i)
        same = shown[i] == Items()->Items(i)->Action();
    if (!same) {
        refilling_ = true;
        bar_->clear();
        for (int i = 0; i < Items()->Count(); ++i)
            bar_->addAction(Items()->Items(i)->Action());
        refilling_ = false;
    }
    BarMayHaveChanged();
}

void TMainMenu::BarMayHaveChanged() {
    if (!bar_) return;
    const int height = BarHeight();
    if (height == laidOutHeight_ && bar_->height() == height) return;
    laidOutHeight_ = height;
    if (OnBarChanged) OnBarChanged();
}

void TPopupMenu::RegisterProperties(TClassBuilder<TPopupMenu>& b) {
    b.Add("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(1);
    b.AddMethod("OnPopup", "TNotifyEvent");
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

void TPopupMenu::Popup(int x, int y) {
    if (OnPopup) OnPopup(this);
    QMenu* m = Items()->SubMenu();
    if (!m) return;
    // The window system's menus swallow the click that dismisses them.
    m->setAttribute(Qt::WA_NoMouseReplay, true);
    const int width = m->sizeHint().width();
    if (alignment_ == paRight) x -= width;
    else if (alignment_ == paCenter) x -= width / 2;
    m->popup(QPoint(x, y));
}

bool TPopupMenu::Showing() const {
    QMenu* m = Items()->SubMenu();
    return m && m->isVisible();
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == popupComponent_)
        popupComponent_ = nullptr;
    TMenu::Notification(component, operation);
}
