// The bridge between our accessible objects and the toolkit's accessibility. A control with a
// source gets a toolkit interface of its own (through a factory) that answers from the source's
// object; objects below it that have no window get object-less interfaces, registered with the
// toolkit and kept per root control until its source goes.

#include "platform/ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QWidget>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/control_p.h"

// ---- References

TAccRef::TAccRef(TAccessibleObject* object) : object_(object) {
    if (object_) object_->AddRef();
}

TAccRef::TAccRef(const TAccRef& other) : object_(other.object_) {
    if (object_) object_->AddRef();
}

TAccRef::~TAccRef() {
    if (object_) object_->Release();
}

void TAccessibleObject::Release() {
    if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

bool AccessibilityAvailable() {
    return true;
}

namespace {

const Variant kSelf(CHILDID_SELF);

// ---- Sources (GUI thread only)

struct SourceEntry {
    std::weak_ptr<int> life;
    const void* owner = nullptr;
    TAccessibleSource source;
    const TAccessibleObject* last = nullptr; // the object the source gave last
    std::vector<QAccessible::Id> nodes;      // object-less interfaces made below it
};

// Never freed: the toolkit's interface cache may outlive every other static at exit.
std::unordered_map<const TControl*, SourceEntry>& Sources() {
    static auto* sources = new std::unordered_map<const TControl*, SourceEntry>();
    return *sources;
}
std::unordered_map<const TAccessibleObject*, QAccessible::Id>& NodeIds() {
    static auto* ids = new std::unordered_map<const TAccessibleObject*, QAccessible::Id>();
    return *ids;
}

void DropNodes(SourceEntry& entry) {
    std::vector<QAccessible::Id> nodes;
    nodes.swap(entry.nodes);
    for (QAccessible::Id id : nodes)
        if (QAccessible::accessibleInterface(id)) QAccessible::deleteAccessibleInterface(id);
}

SourceEntry* FindSource(const TControl* control) {
    auto& sources = Sources();
    const auto it = sources.find(control);
    if (it == sources.end()) return nullptr;
    if (it->second.life.expired()) {
        DropNodes(it->second);
        sources.erase(it);
        return nullptr;
    }
    return &it->second;
}

TAccRef SourceObject(const TControl* control) {
    SourceEntry* entry = FindSource(control);
    if (!entry || !entry->source) return {};
    TAccRef object;
    try {
        object = entry->source();
    } catch (...) {
        return {};
    }
    entry->last = object.Get();
    return object;
}

// The control whose own widget this is (not an inner or outer one).
TControl* OwnControl(QObject* o) {
    if (!o || !o->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(o);
    const QVariant v = w->property(kControlProperty);
    if (!v.isValid()) return nullptr;
    auto* c = static_cast<TControl*>(v.value<void*>());
    return c && c->Widget() == w ? c : nullptr;
}

// ---- Mapping answers

QAccessible::State ToToolkitState(std::uint32_t s) {
    QAccessible::State st;
    st.disabled = (s & STATE_SYSTEM_UNAVAILABLE) != 0;
    st.focused = (s & STATE_SYSTEM_FOCUSED) != 0;
    st.pressed = (s & STATE_SYSTEM_PRESSED) != 0;
    st.checked = (s & STATE_SYSTEM_CHECKED) != 0;
    st.checkable = st.checked;
    st.hotTracked = (s & STATE_SYSTEM_HOTTRACKED) != 0;
    st.invisible = (s & STATE_SYSTEM_INVISIBLE) != 0;
    st.focusable = (s & STATE_SYSTEM_FOCUSABLE) != 0;
    st.hasPopup = (s & STATE_SYSTEM_HASPOPUP) != 0;
    return st;
}

QString TextOf(TAccessibleObject* o, QAccessible::Text t) {
    std::string text;
    switch (t) {
    case QAccessible::Name:
        o->get_accName(kSelf, text);
        break;
    case QAccessible::Description:
        o->get_accDescription(kSelf, text);
        break;
    case QAccessible::Value:
        o->get_accValue(kSelf, text);
        break;
    case QAccessible::Help:
        o->get_accHelp(kSelf, text);
        break;
    case QAccessible::Accelerator:
        o->get_accKeyboardShortcut(kSelf, text);
        break;
    default:
        break;
    }
    return QString::fromStdString(text);
}

QRect RectOf(TAccessibleObject* o) {
    int l = 0, t = 0, w = 0, h = 0;
    if (o->accLocation(l, t, w, h, kSelf) != TAccResult::S_OK) return {};
    return {l, t, w, h};
}

int ChildCountOf(TAccessibleObject* o) {
    int n = 0;
    return o->get_accChildCount(n) == TAccResult::S_OK ? n : 0;
}

QStringList ActionNamesOf(TAccessibleObject* o) {
    std::string action;
    if (o->get_accDefaultAction(kSelf, action) != TAccResult::S_OK || action.empty()) return {};
    return {QString::fromStdString(action)};
}

void DoActionOf(TAccessibleObject* o, const QString& name) {
    if (ActionNamesOf(o).contains(name)) o->accDoDefaultAction(kSelf);
}

QStringList KeyBindingsOf(TAccessibleObject* o, const QString& name) {
    if (!ActionNamesOf(o).contains(name)) return {};
    const QString keys = TextOf(o, QAccessible::Accelerator);
    return keys.isEmpty() ? QStringList{} : QStringList{keys};
}

QAccessibleInterface* InterfaceFor(const TAccRef& object, const TControl* root);

QAccessibleInterface* ChildOf(TAccessibleObject* o, int index, const TControl* root) {
    TAccRef child;
    if (o->get_accChild(Variant(index + 1), child) != TAccResult::S_OK || !child) return nullptr;
    return InterfaceFor(child, root);
}

int IndexOfChildOf(const QAccessibleInterface* self, const QAccessibleInterface* child) {
    for (int i = 0; i < self->childCount(); ++i)
        if (self->child(i) == child) return i;
    return -1;
}

QAccessibleInterface* ChildAtOf(TAccessibleObject* o, int x, int y, const TControl* root) {
    TAccTarget hit;
    if (o->accHitTest(x, y, hit) != TAccResult::S_OK || hit.Kind != TAccTarget::akObject)
        return nullptr;
    return InterfaceFor(hit.Object, root);
}

// ---- The interfaces

// A control's own widget while it has a source; without one it is a plain widget.
class RootInterface : public QAccessibleWidget {
public:
    explicit RootInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}

    QAccessible::Role role() const override {
        const TAccRef o = Object();
        int role = 0;
        if (!o || o->get_accRole(kSelf, role) != TAccResult::S_OK) return QAccessibleWidget::role();
        return static_cast<QAccessible::Role>(role);
    }
    QString text(QAccessible::Text t) const override {
        const TAccRef o = Object();
        return o ? TextOf(o.Get(), t) : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        const TAccRef o = Object();
        std::uint32_t s = 0;
        if (o && o->get_accState(kSelf, s) == TAccResult::S_OK) {
            const QAccessible::State add = ToToolkitState(s);
            st.disabled |= add.disabled;
            st.pressed |= add.pressed;
            st.checked |= add.checked;
            st.hotTracked |= add.hotTracked;
            st.invisible |= add.invisible;
            st.hasPopup |= add.hasPopup;
        }
        return st;
    }
    QRect rect() const override {
        const TAccRef o = Object();
        return o ? RectOf(o.Get()) : QAccessibleWidget::rect();
    }
    int childCount() const override {
        const TAccRef o = Object();
        return o ? ChildCountOf(o.Get()) : QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override {
        const TAccRef o = Object();
        return o ? ChildOf(o.Get(), index, Control()) : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return Object() ? IndexOfChildOf(this, c) : QAccessibleWidget::indexOfChild(c);
    }
    QAccessibleInterface* parent() const override {
        const TAccRef o = Object();
        TAccRef p;
        if (o && o->get_accParent(p) == TAccResult::S_OK && p && !p->WindowControl())
            return InterfaceFor(p, Control());
        return QAccessibleWidget::parent();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const TAccRef o = Object();
        return o ? ChildAtOf(o.Get(), x, y, Control()) : QAccessibleWidget::childAt(x, y);
    }
    QStringList actionNames() const override {
        const TAccRef o = Object();
        return o ? ActionNamesOf(o.Get()) : QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        const TAccRef o = Object();
        if (o)
            DoActionOf(o.Get(), name);
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        const TAccRef o = Object();
        return o ? KeyBindingsOf(o.Get(), name) : QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    const TControl* Control() const { return OwnControl(widget()); }
    TAccRef Object() const {
        const TControl* c = Control();
        return c ? SourceObject(c) : TAccRef();
    }
};

// An object with no window of its own (a button, a menu item).
class NodeInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    NodeInterface(TAccRef object, const TControl* root) : object_(std::move(object)), root_(root) {}
    ~NodeInterface() override {
        auto& ids = NodeIds();
        const auto it = ids.find(object_.Get());
        if (it != ids.end() && QAccessible::accessibleInterface(it->second) == this) ids.erase(it);
    }

    bool isValid() const override {
        int role = 0;
        return object_->get_accRole(kSelf, role) == TAccResult::S_OK;
    }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        TAccRef p;
        if (object_->get_accParent(p) != TAccResult::S_OK || !p) return nullptr;
        return InterfaceFor(p, root_);
    }
    QAccessibleInterface* child(int index) const override {
        return ChildOf(object_.Get(), index, root_);
    }
    int childCount() const override { return ChildCountOf(object_.Get()); }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return IndexOfChildOf(this, c);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return ChildAtOf(object_.Get(), x, y, root_);
    }
    QString text(QAccessible::Text t) const override { return TextOf(object_.Get(), t); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return RectOf(object_.Get()); }
    QAccessible::Role role() const override {
        int role = 0;
        object_->get_accRole(kSelf, role);
        return static_cast<QAccessible::Role>(role);
    }
    QAccessible::State state() const override {
        std::uint32_t s = 0;
        object_->get_accState(kSelf, s);
        return ToToolkitState(s);
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override { return ActionNamesOf(object_.Get()); }
    void doAction(const QString& name) override { DoActionOf(object_.Get(), name); }
    QStringList keyBindingsForAction(const QString& name) const override {
        return KeyBindingsOf(object_.Get(), name);
    }

private:
    TAccRef object_;
    const TControl* root_;
};

QAccessibleInterface* InterfaceFor(const TAccRef& object, const TControl* root) {
    if (!object) return nullptr;
    if (TControl* c = object->WindowControl())
        return c->Widget() ? QAccessible::queryAccessibleInterface(c->Widget()) : nullptr;
    // The object some control offers as its own (a popup's view) is that control's interface.
    for (auto& [control, entry] : Sources())
        if (entry.last == object.Get() && !entry.life.expired() && control->Widget())
            return QAccessible::queryAccessibleInterface(control->Widget());
    auto& ids = NodeIds();
    if (const auto it = ids.find(object.Get()); it != ids.end())
        if (QAccessibleInterface* i = QAccessible::accessibleInterface(it->second)) return i;
    auto* node = new NodeInterface(object, root);
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(node);
    ids[object.Get()] = id;
    if (SourceEntry* entry = FindSource(root)) entry->nodes.push_back(id);
    return node;
}

QAccessibleInterface* Factory(const QString&, QObject* o) {
    TControl* c = nullptr;
    if (!o || !o->isWidgetType()) return nullptr;
    const QVariant v = o->property(kControlProperty);
    if (!v.isValid()) return nullptr;
    // Look the control up before touching it: only a live one has a source.
    c = static_cast<TControl*>(v.value<void*>());
    if (!FindSource(c) || c->Widget() != o) return nullptr;
    return new RootInterface(static_cast<QWidget*>(o));
}

void EnsureFactory() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(&Factory); });
}

// ---- A window's own object

class WindowObject : public TAccessibleObject {
public:
    explicit WindowObject(TControl* control) : control_(control), life_(LifeOf(control)) {}

    TControl* WindowControl() const override { return Alive() ? control_ : nullptr; }

    TAccResult get_accParent(TAccRef& parent) override {
        parent.Reset();
        if (!Alive()) return TAccResult::E_FAIL;
        if (control_->Parent() && WindowAccessible(control_->Parent(), parent))
            return TAccResult::S_OK;
        return TAccResult::S_FALSE;
    }
    TAccResult get_accChildCount(int& count) override {
        count = 0;
        if (!Alive()) return TAccResult::E_FAIL;
        count = FindSource(control_) ? 1 : 0;
        return TAccResult::S_OK;
    }
    TAccResult get_accChild(const Variant& child, TAccRef& object) override {
        object.Reset();
        if (!Alive()) return TAccResult::E_FAIL;
        if (child.Kind() != VariantKind::Int32) return TAccResult::E_INVALIDARG;
        if (child.Int32Value() == CHILDID_SELF) {
            object = TAccRef(this);
            return TAccResult::S_OK;
        }
        if (child.Int32Value() == 1 && (object = SourceObject(control_))) return TAccResult::S_OK;
        return TAccResult::E_INVALIDARG;
    }
    TAccResult get_accName(const Variant& child, std::string& name) override {
        name.clear();
        if (const TAccResult r = Check(child); r != TAccResult::S_OK) return r;
        name = control_->Text();
        return TAccResult::S_OK;
    }
    TAccResult get_accValue(const Variant& child, std::string& value) override {
        return Empty(child, value);
    }
    TAccResult get_accDescription(const Variant& child, std::string& text) override {
        return Empty(child, text);
    }
    TAccResult get_accRole(const Variant& child, int& role) override {
        role = 0;
        if (const TAccResult r = Check(child); r != TAccResult::S_OK) return r;
        role = ROLE_SYSTEM_WINDOW;
        return TAccResult::S_OK;
    }
    TAccResult get_accState(const Variant& child, std::uint32_t& state) override {
        state = 0;
        if (const TAccResult r = Check(child); r != TAccResult::S_OK) return r;
        if (!control_->Showing()) state |= STATE_SYSTEM_INVISIBLE;
        if (!control_->Enabled()) state |= STATE_SYSTEM_UNAVAILABLE;
        if (dynamic_cast<TWinControl*>(control_)) state |= STATE_SYSTEM_FOCUSABLE;
        return TAccResult::S_OK;
    }
    TAccResult get_accHelp(const Variant& child, std::string& text) override {
        return Empty(child, text);
    }
    TAccResult get_accHelpTopic(std::string& helpFile, const Variant& child, int& topic) override {
        topic = 0;
        return Empty(child, helpFile);
    }
    TAccResult get_accKeyboardShortcut(const Variant& child, std::string& shortcut) override {
        return Empty(child, shortcut);
    }
    TAccResult get_accFocus(TAccTarget& focus) override {
        focus = {};
        return Alive() ? TAccResult::S_FALSE : TAccResult::E_FAIL;
    }
    TAccResult get_accSelection(TAccTarget& selection) override {
        selection = {};
        return Alive() ? TAccResult::S_FALSE : TAccResult::E_FAIL;
    }
    TAccResult get_accDefaultAction(const Variant& child, std::string& action) override {
        return Empty(child, action);
    }
    TAccResult accSelect(int, const Variant& child) override {
        const TAccResult r = Check(child);
        return r == TAccResult::S_OK ? TAccResult::S_FALSE : r;
    }
    TAccResult accLocation(int& left, int& top, int& width, int& height,
                           const Variant& child) override {
        left = top = width = height = 0;
        if (const TAccResult r = Check(child); r != TAccResult::S_OK) return r;
        const TRect s = ScreenRect();
        left = s.Left;
        top = s.Top;
        width = s.Width();
        height = s.Height();
        return TAccResult::S_OK;
    }
    TAccResult accNavigate(int direction, const Variant& start, TAccTarget& end) override {
        end = {};
        if (const TAccResult r = Check(start); r != TAccResult::S_OK) return r;
        if (direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD)
            return TAccResult::S_FALSE;
        end = TAccTarget::OfObject(SourceObject(control_));
        return end.Object ? TAccResult::S_OK : TAccResult::S_FALSE;
    }
    TAccResult accHitTest(int x, int y, TAccTarget& hit) override {
        hit = {};
        if (!Alive()) return TAccResult::E_FAIL;
        if (!RectContains(ScreenRect(), x, y)) return TAccResult::S_FALSE;
        TAccRef client = SourceObject(control_);
        hit = client ? TAccTarget::OfObject(client) : TAccTarget::Child(CHILDID_SELF);
        return TAccResult::S_OK;
    }
    TAccResult accDoDefaultAction(const Variant& child) override {
        const TAccResult r = Check(child);
        return r == TAccResult::S_OK ? TAccResult::S_FALSE : r;
    }
    TAccResult put_accName(const Variant& child, const std::string&) override {
        const TAccResult r = Check(child);
        return r == TAccResult::S_OK ? TAccResult::S_FALSE : r;
    }
    TAccResult put_accValue(const Variant& child, const std::string&) override {
        const TAccResult r = Check(child);
        return r == TAccResult::S_OK ? TAccResult::S_FALSE : r;
    }

private:
    bool Alive() const { return !life_.expired(); }
    TAccResult Check(const Variant& child) const {
        if (!Alive()) return TAccResult::E_FAIL;
        return IsChildSelf(child) ? TAccResult::S_OK : TAccResult::E_INVALIDARG;
    }
    TAccResult Empty(const Variant& child, std::string& text) const {
        text.clear();
        const TAccResult r = Check(child);
        return r == TAccResult::S_OK ? TAccResult::S_FALSE : r;
    }
    TRect ScreenRect() const {
        const TPoint o = control_->ClientToScreen({0, 0});
        TBorderWidths b;
        if (auto* wc = dynamic_cast<TWinControl*>(control_)) b = wc->NonClientBorders();
        return Bounds(o.X - b.Left, o.Y - b.Top, control_->Width(), control_->Height());
    }

    TControl* control_;
    std::weak_ptr<int> life_;
};

std::function<void(const TAccEventRecord&)>& EventListener() {
    static std::function<void(const TAccEventRecord&)> listener;
    return listener;
}

} // namespace

bool WindowAccessible(TControl* window, TAccRef& object) {
    object.Reset();
    if (!window || !window->Widget()) return false;
    object = TAccRef(new WindowObject(window));
    return true;
}

void SetAccessibleSource(TControl& control, const void* owner, TAccessibleSource source) {
    EnsureFactory();
    auto& sources = Sources();
    if (const auto it = sources.find(&control); it != sources.end()) DropNodes(it->second);
    sources[&control] = SourceEntry{LifeOf(&control), owner, std::move(source), nullptr, {}};
    // An interface the toolkit made before has to make way for one that asks the source.
    if (QWidget* w = control.Widget())
        if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
            i && !dynamic_cast<RootInterface*>(i))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}

void ClearAccessibleSource(TControl& control, const void* owner) {
    // The control may be half destroyed: only its address is used.
    auto& sources = Sources();
    const auto it = sources.find(&control);
    if (it == sources.end() || it->second.owner != owner) return;
    DropNodes(it->second);
    sources.erase(it);
}

void NotifyAccessibilityEvent(std::uint32_t event, TControl* window, int objectId, int childId) {
    if (EventListener()) EventListener()(TAccEventRecord{event, window, objectId, childId});
    if (!window || !window->Widget() || !QAccessible::isActive()) return;
    QAccessible::Event type;
    switch (event) {
    case EVENT_OBJECT_FOCUS:
        type = QAccessible::Focus;
        break;
    case EVENT_SYSTEM_MENUSTART:
        type = QAccessible::MenuStart;
        break;
    case EVENT_SYSTEM_MENUEND:
        type = QAccessible::MenuEnd;
        break;
    case EVENT_SYSTEM_MENUPOPUPSTART:
        type = QAccessible::PopupMenuStart;
        break;
    case EVENT_SYSTEM_MENUPOPUPEND:
        type = QAccessible::PopupMenuEnd;
        break;
    default:
        return;
    }
    QAccessibleEvent ev(window->Widget(), type);
    if (objectId == OBJID_CLIENT && childId > 0) ev.setChild(childId - 1);
    QAccessible::updateAccessibility(&ev);
}

TScopedAccessibilityEvents::TScopedAccessibilityEvents(
    std::function<void(const TAccEventRecord&)> listener)
    : previous_(std::exchange(EventListener(), std::move(listener))) {}

TScopedAccessibilityEvents::~TScopedAccessibilityEvents() {
    EventListener() = std::move(previous_);
}

std::string AltKeyName() {
    const QString name = QKeySequence(Qt::Key_Alt).toString(QKeySequence::NativeText);
    return name.isEmpty() ? std::string("Alt") : name.toStdString();
}

TToolkitAccessibleInfo ToolkitAccessibleInfo(TControl& control) {
    TToolkitAccessibleInfo info;
    QWidget* w = control.Widget();
    if (!w) return info;
    EnsureFactory();
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    if (!i) return info;
    info.Valid = true;
    info.Role = static_cast<int>(i->role());
    info.Name = i->text(QAccessible::Name).toStdString();
    info.ChildCount = i->childCount();
    const QRect r = i->rect();
    info.Rect = Bounds(r.x(), r.y(), r.width(), r.height());
    return info;
}
