// The accessibility bridge: a control's accessible objects as the toolkit's accessibility sees
// them, window objects, sources that come and go, and events.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/accessibility.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "ui_test_support.h"

namespace {

using R = TAccResult;

// A node with fixed answers; its children are further nodes, numbered from 1.
class FakeObject : public TAccessibleObject {
public:
    FakeObject(int role, std::string name) : Role(role), Name(std::move(name)) {}

    int Role;
    std::string Name;
    std::uint32_t State = 0;
    std::string DefaultAction;
    std::string Shortcut;
    TRect Location;
    std::vector<TAccRef> Children;
    TAccRef Parent;
    int ActionsDone = 0;

    TAccResult get_accParent(TAccRef& parent) override {
        parent = Parent;
        return parent ? R::S_OK : R::S_FALSE;
    }
    TAccResult get_accChildCount(int& count) override {
        count = static_cast<int>(Children.size());
        return R::S_OK;
    }
    TAccResult get_accChild(const Variant& child, TAccRef& object) override {
        object.Reset();
        if (child.Kind() != VariantKind::Int32) return R::E_INVALIDARG;
        const int n = child.Int32Value();
        if (n == 0)
            object = TAccRef(this);
        else if (n >= 1 && n <= static_cast<int>(Children.size()))
            object = Children[n - 1];
        else
            return R::E_INVALIDARG;
        return R::S_OK;
    }
    TAccResult get_accName(const Variant& c, std::string& name) override {
        return Text(c, name, Name);
    }
    TAccResult get_accValue(const Variant& c, std::string& v) override { return Text(c, v, ""); }
    TAccResult get_accDescription(const Variant& c, std::string& v) override {
        return Text(c, v, "");
    }
    TAccResult get_accRole(const Variant&, int& role) override {
        role = Role;
        return R::S_OK;
    }
    TAccResult get_accState(const Variant&, std::uint32_t& state) override {
        state = State;
        return R::S_OK;
    }
    TAccResult get_accHelp(const Variant& c, std::string& v) override { return Text(c, v, ""); }
    TAccResult get_accHelpTopic(std::string& file, const Variant& c, int& topic) override {
        topic = 0;
        return Text(c, file, "");
    }
    TAccResult get_accKeyboardShortcut(const Variant& c, std::string& v) override {
        return Text(c, v, Shortcut);
    }
    TAccResult get_accFocus(TAccTarget& t) override {
        t = {};
        return R::S_FALSE;
    }
    TAccResult get_accSelection(TAccTarget& t) override {
        t = {};
        return R::S_FALSE;
    }
    TAccResult get_accDefaultAction(const Variant& c, std::string& v) override {
        return Text(c, v, DefaultAction);
    }
    TAccResult accSelect(int, const Variant&) override { return R::S_FALSE; }
    TAccResult accLocation(int& l, int& t, int& w, int& h, const Variant&) override {
        l = Location.Left;
        t = Location.Top;
        w = Location.Width();
        h = Location.Height();
        return R::S_OK;
    }
    TAccResult accNavigate(int, const Variant&, TAccTarget& end) override {
        end = {};
        return R::S_FALSE;
    }
    TAccResult accHitTest(int x, int y, TAccTarget& hit) override {
        hit = {};
        for (const TAccRef& c : Children)
            if (RectContains(static_cast<FakeObject*>(c.Get())->Location, x, y)) {
                hit = TAccTarget::OfObject(c);
                return R::S_OK;
            }
        return R::S_FALSE;
    }
    TAccResult accDoDefaultAction(const Variant&) override {
        ++ActionsDone;
        return R::S_OK;
    }
    TAccResult put_accName(const Variant&, const std::string&) override { return R::S_FALSE; }
    TAccResult put_accValue(const Variant&, const std::string&) override { return R::S_FALSE; }

private:
    static TAccResult Text(const Variant& child, std::string& out, const std::string& value) {
        out.clear();
        if (!IsChildSelf(child)) return R::E_INVALIDARG;
        out = value;
        return value.empty() ? R::S_FALSE : R::S_OK;
    }
};

class AccessibilityTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        control = new TCustomControl(&form);
        control->SetParent(&form);
        control->SetBounds(5, 5, 200, 30);
        form.Show();

        root = new FakeObject(ROLE_SYSTEM_TOOLBAR, "Tools");
        rootRef = TAccRef(root);
        for (const char* name : {"Zoom", "Print"}) {
            auto* button = new FakeObject(ROLE_SYSTEM_PUSHBUTTON, name);
            button->Parent = rootRef;
            root->Children.push_back(TAccRef(button));
        }
        Button(0)->State = STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_CHECKED;
        Button(1)->DefaultAction = "Press";
        Button(1)->Shortcut = "Alt+p";
        Button(1)->Location = Bounds(40, 50, 30, 20);
    }
    void TearDown() override {
        ClearAccessibleSource(*control, this);
        // The children point back at the root: break the cycle.
        for (TAccRef& c : root->Children)
            static_cast<FakeObject*>(c.Get())->Parent.Reset();
        root->Children.clear();
        rootRef.Reset();
        UiTest::TearDown();
    }
    FakeObject* Button(int i) { return static_cast<FakeObject*>(root->Children[i].Get()); }
    void Offer() {
        SetAccessibleSource(*control, this, [this] { return rootRef; });
    }
    QAccessibleInterface* Iface() {
        return QAccessible::queryAccessibleInterface(control->Widget());
    }

    TForm form{nullptr};
    TCustomControl* control = nullptr;
    FakeObject* root = nullptr;
    TAccRef rootRef;
};

TEST_F(AccessibilityTest, TheToolkitSeesTheOfferedTree) {
    // An interface the toolkit made before the source came makes way for one that asks it.
    ASSERT_NE(Iface(), nullptr);
    EXPECT_NE(Iface()->role(), QAccessible::ToolBar);
    Offer();
    QAccessibleInterface* i = Iface();
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->role(), QAccessible::ToolBar);
    EXPECT_EQ(i->text(QAccessible::Name), "Tools");
    ASSERT_EQ(i->childCount(), 2);

    QAccessibleInterface* zoom = i->child(0);
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->isValid());
    EXPECT_EQ(zoom->role(), QAccessible::Button);
    EXPECT_EQ(zoom->text(QAccessible::Name), "Zoom");
    EXPECT_TRUE(zoom->state().disabled);
    EXPECT_TRUE(zoom->state().checked);
    EXPECT_FALSE(zoom->state().focused);
    EXPECT_EQ(zoom->parent(), i);
    EXPECT_EQ(i->indexOfChild(zoom), 0);
    // The same object keeps its interface.
    EXPECT_EQ(i->child(0), zoom);

    QAccessibleInterface* print = i->child(1);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->rect(), QRect(40, 50, 30, 20));
    EXPECT_EQ(i->childAt(45, 55), print);
    EXPECT_EQ(i->childAt(0, 0), nullptr);
    QAccessibleActionInterface* actions = print->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList{"Press"});
    EXPECT_EQ(actions->keyBindingsForAction("Press"), QStringList{"Alt+p"});
    actions->doAction("Other");
    EXPECT_EQ(Button(1)->ActionsDone, 0);
    actions->doAction("Press");
    EXPECT_EQ(Button(1)->ActionsDone, 1);
    EXPECT_TRUE(zoom->actionInterface()->actionNames().isEmpty());
}

TEST_F(AccessibilityTest, SourcesComeAndGoByOwner) {
    Offer();
    EXPECT_EQ(ToolkitAccessibleInfo(*control).Role, ROLE_SYSTEM_TOOLBAR);
    EXPECT_EQ(ToolkitAccessibleInfo(*control).ChildCount, 2);

    // Another owner's clearing leaves the source in place.
    int other = 0;
    ClearAccessibleSource(*control, &other);
    EXPECT_EQ(Iface()->role(), QAccessible::ToolBar);

    // The source is asked each time: a changed role shows at once.
    root->Role = ROLE_SYSTEM_MENUBAR;
    EXPECT_EQ(Iface()->role(), QAccessible::MenuBar);

    ASSERT_NE(Iface()->child(0), nullptr);
    EXPECT_EQ(Button(0)->RefCount(), 2);

    ClearAccessibleSource(*control, this);
    EXPECT_NE(Iface()->role(), QAccessible::MenuBar);
    // The interfaces made below it are gone and hold no object any more.
    EXPECT_EQ(Button(0)->RefCount(), 1);
}

TEST_F(AccessibilityTest, AFreedControlsSourceIsForgotten) {
    auto* other = new TCustomControl(&form);
    other->SetParent(&form);
    int calls = 0;
    SetAccessibleSource(*other, this, [&] {
        ++calls;
        return rootRef;
    });
    EXPECT_EQ(ToolkitAccessibleInfo(*other).Role, ROLE_SYSTEM_TOOLBAR);
    const int before = calls;
    delete other;
    // A control made later (perhaps at the same address) has no source.
    auto* fresh = new TCustomControl(&form);
    fresh->SetParent(&form);
    EXPECT_NE(ToolkitAccessibleInfo(*fresh).Role, ROLE_SYSTEM_TOOLBAR);
    EXPECT_EQ(calls, before);
}

TEST_F(AccessibilityTest, AWindowsObjectHoldsItsClientObject) {
    TAccRef window;
    EXPECT_FALSE(WindowAccessible(nullptr, window));
    ASSERT_TRUE(WindowAccessible(control, window));
    EXPECT_EQ(window->WindowControl(), control);
    int role = 0, count = -1;
    const Variant self(CHILDID_SELF);
    EXPECT_EQ(window->get_accRole(self, role), R::S_OK);
    EXPECT_EQ(role, ROLE_SYSTEM_WINDOW);
    EXPECT_EQ(window->get_accChildCount(count), R::S_OK);
    EXPECT_EQ(count, 0);

    Offer();
    window->get_accChildCount(count);
    EXPECT_EQ(count, 1);
    TAccRef client;
    EXPECT_EQ(window->get_accChild(Variant(1), client), R::S_OK);
    EXPECT_EQ(client, rootRef);
    std::string name;
    EXPECT_EQ(window->get_accName(Variant(1), name), R::E_INVALIDARG);

    int l = 0, t = 0, w = 0, h = 0;
    EXPECT_EQ(window->accLocation(l, t, w, h, self), R::S_OK);
    const QPoint origin = control->Widget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ((TRect{l, t, w, h}), (TRect{origin.x(), origin.y(), 200, 30}));

    // A root object whose parent is its own window keeps the toolkit's parent, not itself.
    root->Parent = window;
    EXPECT_NE(Iface()->parent(), nullptr);
    EXPECT_NE(Iface()->parent(), Iface());
    root->Parent.Reset();
}

TEST_F(AccessibilityTest, EventsReachTheListener) {
    std::vector<TAccEventRecord> events;
    {
        TScopedAccessibilityEvents scope([&](const TAccEventRecord& e) { events.push_back(e); });
        Offer();
        NotifyAccessibilityEvent(EVENT_OBJECT_FOCUS, control, OBJID_CLIENT, 2);
        NotifyAccessibilityEvent(EVENT_SYSTEM_MENUPOPUPSTART, nullptr, OBJID_CLIENT, 0);
    }
    NotifyAccessibilityEvent(EVENT_OBJECT_FOCUS, control, OBJID_CLIENT, 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Event, EVENT_OBJECT_FOCUS);
    EXPECT_EQ(events[0].Window, control);
    EXPECT_EQ(events[0].ChildId, 2);
    EXPECT_EQ(events[1].Event, EVENT_SYSTEM_MENUPOPUPSTART);
    EXPECT_FALSE(AltKeyName().empty());
}

} // namespace
