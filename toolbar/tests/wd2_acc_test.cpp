// Accessible objects of views and viewers: children, names, shortcuts, states, actions through
// the click queue, detaching, and what the toolkit's accessibility sees of a toolbar.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/accessibility.h"
#include "platform/ui/application.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tracking_loop.h"
#include "toolbar/wd2_acc.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_view.h"

namespace {

using R = TAccResult;
const Variant kSelf(CHILDID_SELF);

// Records the selection piece's operations that accessibility calls.
class RecordingView : public TWdView {
public:
    using TWdView::TWdView;
    std::vector<std::string> Calls;
    void RunModalLoop(int options) override {
        Calls.push_back("RunModalLoop " + std::to_string(options));
    }
    void RunSelected(bool raisePriority) override {
        Calls.push_back(raisePriority ? "RunSelected raise" : "RunSelected");
    }
    void ScrollIntoView() override { Calls.push_back("ScrollIntoView"); }
    void DismissChildPopups() override {
        Calls.push_back("DismissChildPopups");
        TWdView::DismissChildPopups();
    }
    void FinishModal() override {
        Calls.push_back("FinishModal");
        TWdView::FinishModal();
    }
    // What the popup piece does when it opens a submenu.
    void SetOpen(TWdItemViewer* viewer, TWdView* popupView) {
        openViewer_ = viewer;
        openPopupView_ = popupView;
    }
};

class AccTest : public ::testing::Test {
protected:
    AccTest() {
        window_ = new TCustomControl(&form_);
        window_->SetParent(&form_);
        window_->SetBounds(10, 20, 300, 24);
        window_->SetText("Standard");
        form_.SetBounds(100, 100, 400, 200);
        form_.Show();
    }
    ~AccTest() override {
        popup_.reset();
        view_.reset();
    }

    TWdCustomItem* Add(const std::string& caption, TShortCut shortCut = 0,
                       TWdCustomItem* parent = nullptr) {
        auto* item = new TWdItem(nullptr);
        item->SetCaption(caption);
        item->SetShortCut(shortCut);
        (parent ? parent : root_.get())->Add(item);
        return item;
    }
    TWdCustomItem* AddSubmenu(const std::string& caption) {
        auto* item = new TWdSubmenuItem(nullptr);
        item->SetCaption(caption);
        root_->Add(item);
        return item;
    }
    // A view of the root's items on the window, every viewer shown.
    RecordingView& MakeView(bool isToolbar, std::uint8_t style = 0) {
        view_ = std::make_unique<RecordingView>(nullptr, nullptr, root_.get(), window_, isToolbar,
                                                false, false);
        view_->Style = style;
        for (int i = 0; i < view_->ViewerCount(); ++i)
            view_->Viewers(i)->Show = true;
        return *view_;
    }
    TAccRef ViewerObject(int index) { return view_->Viewers(index)->GetAccObject(); }

    static std::string Name(TAccessibleObject& o) {
        std::string name;
        EXPECT_EQ(o.get_accName(kSelf, name), R::S_OK);
        return name;
    }
    static std::uint32_t State(TAccessibleObject& o) {
        std::uint32_t state = 0;
        EXPECT_EQ(o.get_accState(kSelf, state), R::S_OK);
        return state;
    }

    TScopedWdTextMeasurer measurer_{std::make_shared<TWdFixedTextMeasurer>()};
    TForm form_{nullptr};
    TCustomControl* window_;
    std::unique_ptr<TWdRootItem> root_ = std::make_unique<TWdRootItem>(nullptr);
    std::unique_ptr<RecordingView> view_;
    std::unique_ptr<RecordingView> popup_;
};

TEST_F(AccTest, ChildrenAreTheShownOffEdgeAndClippedViewersInOrder) {
    for (const char* c : {"A", "B", "C", "D", "E"})
        Add(c);
    RecordingView& view = MakeView(true);
    view.Viewers(1)->Show = false;
    view.Viewers(1)->OffEdge = true; // moved to the chevron
    view.Viewers(2)->Show = false;   // neither shown, off-edge nor clipped
    view.Viewers(3)->Show = false;
    view.Viewers(3)->OffEdge = true;
    view.Viewers(4)->Clipped = true;
    TAccRef acc = view.GetAccObject();

    int count = 0;
    EXPECT_EQ(acc->get_accChildCount(count), R::S_OK);
    EXPECT_EQ(count, 4);
    TAccRef child;
    EXPECT_EQ(acc->get_accChild(Variant(5), child), R::E_INVALIDARG);
    EXPECT_FALSE(child);
    EXPECT_EQ(acc->get_accChild(Variant(-1), child), R::E_INVALIDARG);
    EXPECT_EQ(acc->get_accChild(Variant("1"), child), R::E_INVALIDARG);
    EXPECT_EQ(acc->get_accChild(Variant(0), child), R::S_OK);
    EXPECT_EQ(child, acc);
    ASSERT_EQ(acc->get_accChild(Variant(3), child), R::S_OK);
    EXPECT_EQ(Name(*child), "D");
    // The same viewer answers with the same object while a client holds it.
    TAccRef again;
    acc->get_accChild(Variant(3), again);
    EXPECT_EQ(again, child);

    // Navigation skips the viewer that is not counted.
    TAccTarget end;
    ASSERT_EQ(ViewerObject(1)->accNavigate(NAVDIR_NEXT, kSelf, end), R::S_OK);
    EXPECT_EQ(Name(*end.Object), "D");
    ASSERT_EQ(ViewerObject(3)->accNavigate(NAVDIR_UP, kSelf, end), R::S_OK);
    EXPECT_EQ(Name(*end.Object), "B");
    EXPECT_EQ(ViewerObject(0)->accNavigate(NAVDIR_PREVIOUS, kSelf, end), R::S_FALSE);
    EXPECT_EQ(end.Kind, TAccTarget::akEmpty);
    ASSERT_EQ(acc->accNavigate(NAVDIR_LASTCHILD, kSelf, end), R::S_OK);
    EXPECT_EQ(Name(*end.Object), "E");
    TAccRef parent;
    ASSERT_EQ(end.Object->get_accParent(parent), R::S_OK);
    EXPECT_EQ(parent, acc);

    // Only the object itself is a valid child argument of the other operations.
    std::string name;
    EXPECT_EQ(acc->get_accName(Variant(1), name), R::E_INVALIDARG);
    EXPECT_EQ(acc->get_accName(Variant(), name), R::E_INVALIDARG);
    EXPECT_EQ(Name(*acc), "Standard");
}

TEST_F(AccTest, NamesAndKeyboardShortcutsFollowTheKindOfView) {
    struct Case {
        bool isToolbar;
        std::uint8_t style;
        int viewRole;
        const char* name;
        std::string shortcut;
    };
    const Case cases[] = {
        {false, 0, ROLE_SYSTEM_MENUPOPUP, "Open\tCtrl+O", "o"},
        {true, vopMenuBar, ROLE_SYSTEM_MENUBAR, "Open", AltKeyName() + "+o"},
        {true, 0, ROLE_SYSTEM_TOOLBAR, "Open", AltKeyName() + "+o"},
    };
    Add("&Open", ShortCut('O', ShiftBit(ssCtrl)));
    Add("Save");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewRole);
        RecordingView& view = MakeView(c.isToolbar, c.style);
        TAccRef open = ViewerObject(0);
        EXPECT_EQ(Name(*open), c.name);
        std::string shortcut;
        EXPECT_EQ(open->get_accKeyboardShortcut(kSelf, shortcut), R::S_OK);
        EXPECT_EQ(shortcut, c.shortcut);
        EXPECT_EQ(ViewerObject(1)->get_accKeyboardShortcut(kSelf, shortcut), R::S_FALSE);
        EXPECT_EQ(shortcut, "");

        int role = 0;
        EXPECT_EQ(view.GetAccObject()->get_accRole(kSelf, role), R::S_OK);
        EXPECT_EQ(role, c.viewRole);
        EXPECT_EQ(view.GetAccObject()->get_accKeyboardShortcut(kSelf, shortcut),
                  c.style & vopMenuBar ? R::S_OK : R::S_FALSE);
    }
    EXPECT_EQ(AltKeyName().empty(), false);
}

TEST_F(AccTest, DefaultActionsAndStates) {
    Add("Plain");
    TWdCustomItem* disabled = Add("Off");
    disabled->SetEnabled(false);
    TWdCustomItem* submenu = AddSubmenu("More");
    submenu->SetChecked(true);
    RecordingView& view = MakeView(true);
    view.State |= vfModalLoop;

    std::string action;
    EXPECT_EQ(ViewerObject(0)->get_accDefaultAction(kSelf, action), R::S_OK);
    EXPECT_EQ(action, "Press");
    EXPECT_EQ(ViewerObject(2)->get_accDefaultAction(kSelf, action), R::S_OK);
    EXPECT_EQ(action, "Open");

    // A disabled item has no action, and asking for it fails without touching the view.
    EXPECT_EQ(ViewerObject(1)->get_accDefaultAction(kSelf, action), R::S_FALSE);
    EXPECT_EQ(action, "");
    EXPECT_EQ(ViewerObject(1)->accDoDefaultAction(kSelf), R::E_FAIL);
    EXPECT_EQ(view.Selected(), nullptr);
    EXPECT_EQ(State(*ViewerObject(1)), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_UNAVAILABLE);

    view.Select(view.Viewers(0), false);
    view.HoverOnSelected = true;
    view.Pressing = true;
    EXPECT_EQ(State(*ViewerObject(0)), STATE_SYSTEM_HOTTRACKED | STATE_SYSTEM_FOCUSED |
                                           STATE_SYSTEM_PRESSED | STATE_SYSTEM_FOCUSABLE);
    TAccTarget focus;
    EXPECT_EQ(ViewerObject(0)->get_accFocus(focus), R::S_OK);
    EXPECT_EQ(focus.Kind, TAccTarget::akChild);
    EXPECT_EQ(State(*ViewerObject(2)),
              STATE_SYSTEM_HASPOPUP | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_CHECKED);
    view.Viewers(2)->Show = false;
    view.Viewers(2)->OffEdge = true;
    EXPECT_EQ(State(*ViewerObject(2)),
              STATE_SYSTEM_HASPOPUP | STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_CHECKED);
    // Out of sight in the chevron, it still acts.
    EXPECT_EQ(ViewerObject(2)->get_accDefaultAction(kSelf, action), R::S_OK);
    EXPECT_EQ(action, "Open");

    // A hidden window makes every viewer unreachable.
    form_.Hide();
    EXPECT_EQ(ViewerObject(0)->accDoDefaultAction(kSelf), R::E_FAIL);
    EXPECT_TRUE(State(*ViewerObject(0)) & STATE_SYSTEM_INVISIBLE);
}

TEST_F(AccTest, AnOpenSubmenuIsTheViewersChildAndItsActionClosesIt) {
    TWdCustomItem* submenu = AddSubmenu("&Export");
    Add("PDF", 0, submenu);
    RecordingView& bar = MakeView(true, vopMenuBar);
    bar.State |= vfModalLoop;
    popup_ = std::make_unique<RecordingView>(nullptr, &bar, submenu, nullptr, false, false, false);
    bar.SetOpen(bar.Viewers(0), popup_.get());

    TAccRef opener = ViewerObject(0);
    int count = 0;
    EXPECT_EQ(opener->get_accChildCount(count), R::S_OK);
    EXPECT_EQ(count, 1);
    TAccRef popupAcc;
    ASSERT_EQ(opener->get_accChild(Variant(1), popupAcc), R::S_OK);
    EXPECT_EQ(popupAcc, popup_->GetAccObject());
    TAccRef parent;
    ASSERT_EQ(popupAcc->get_accParent(parent), R::S_OK);
    EXPECT_EQ(parent, opener);
    EXPECT_EQ(Name(*popupAcc), "Export");
    int role = 0;
    popupAcc->get_accRole(kSelf, role);
    EXPECT_EQ(role, ROLE_SYSTEM_MENUPOPUP);

    std::string action;
    EXPECT_EQ(opener->get_accDefaultAction(kSelf, action), R::S_OK);
    EXPECT_EQ(action, "Close");
    EXPECT_EQ(opener->accDoDefaultAction(kSelf), R::S_OK);
    EXPECT_EQ(bar.Calls, (std::vector<std::string>{"DismissChildPopups", "FinishModal"}));
    EXPECT_EQ(bar.PendingAction.Kind, actCancel);
    bar.SetOpen(nullptr, nullptr);
}

TEST_F(AccTest, SelectTakesOnlyTheFocusFlagAndAReachableShownViewer) {
    Add("A");
    Add("B");
    RecordingView& view = MakeView(true);
    view.State |= vfModalLoop;
    view.Viewers(1)->Show = false;
    view.Viewers(1)->OffEdge = true;

    EXPECT_EQ(ViewerObject(0)->accSelect(SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION, kSelf),
              R::E_INVALIDARG);
    EXPECT_EQ(ViewerObject(0)->accSelect(SELFLAG_TAKEFOCUS, Variant(1)), R::E_INVALIDARG);
    EXPECT_EQ(ViewerObject(1)->accSelect(SELFLAG_TAKEFOCUS, kSelf), R::E_FAIL);
    EXPECT_EQ(view.Selected(), nullptr);
    EXPECT_EQ(view.GetAccObject()->accSelect(SELFLAG_TAKEFOCUS, kSelf), R::DISP_E_MEMBERNOTFOUND);

    // Inside the modal loop selecting queues nothing.
    EXPECT_EQ(ViewerObject(0)->accSelect(SELFLAG_TAKEFOCUS, kSelf), R::S_OK);
    EXPECT_EQ(view.Selected(), view.Viewers(0));
    Application()->ProcessMessages();
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"ScrollIntoView"}));

    view.State &= static_cast<std::uint8_t>(~vfModalLoop);
    form_.Hide();
    EXPECT_EQ(ViewerObject(0)->accSelect(SELFLAG_TAKEFOCUS, kSelf), R::E_FAIL);
}

TEST_F(AccTest, TheDefaultActionRunsOnlyFromTheClickQueue) {
    Add("A");
    Add("B");
    RecordingView& view = MakeView(true);
    view.State |= vfModalLoop;

    // The client lets go of the object at once (a temporary): the request still runs.
    EXPECT_EQ(ViewerObject(1)->accDoDefaultAction(kSelf), R::S_OK);
    EXPECT_EQ(WdAccObjectListHead(), nullptr);
    EXPECT_EQ(view.Selected(), view.Viewers(1));
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"ScrollIntoView"}));
    view.Calls.clear();
    Application()->ProcessMessages();
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"ScrollIntoView", "RunSelected"}));

    // Outside the loop a root view starts it, asked to execute at once; accSelect starts it
    // without executing.
    view.State &= static_cast<std::uint8_t>(~vfModalLoop);
    FocusControl(*window_);
    ASSERT_TRUE(WdViewReachable(&view));
    view.Calls.clear();
    EXPECT_EQ(ViewerObject(0)->accDoDefaultAction(kSelf), R::S_OK);
    EXPECT_EQ(ViewerObject(1)->accSelect(SELFLAG_TAKEFOCUS, kSelf), R::S_OK);
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"ScrollIntoView", "ScrollIntoView"}));
    Application()->ProcessMessages();
    EXPECT_EQ(view.Calls,
              (std::vector<std::string>{"ScrollIntoView", "ScrollIntoView", "ScrollIntoView",
                                        "RunModalLoop 6", "ScrollIntoView", "RunModalLoop 4"}));

    // A request whose viewer is gone before the queue delivers it is dropped.
    view.Calls.clear();
    EXPECT_EQ(ViewerObject(0)->accDoDefaultAction(kSelf), R::S_OK);
    delete root_->ItemAt(0);
    Application()->ProcessMessages();
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"ScrollIntoView"}));
}

TEST_F(AccTest, ADetachedObjectFailsEverything) {
    Add("A");
    MakeView(false);
    TAccRef viewAcc = view_->GetAccObject();
    TAccRef viewerAcc = ViewerObject(0);
    EXPECT_EQ(WdAccObjectListHead(), viewerAcc.Get());
    view_.reset();

    for (TAccessibleObject* o : {viewAcc.Get(), viewerAcc.Get()}) {
        TAccRef ref;
        int n = 0;
        std::uint32_t state = 0;
        std::string text = "x";
        TAccTarget target;
        int l, t, w, h;
        EXPECT_EQ(o->get_accParent(ref), R::E_FAIL);
        EXPECT_EQ(o->get_accChildCount(n), R::E_FAIL);
        EXPECT_EQ(o->get_accChild(kSelf, ref), R::E_FAIL);
        EXPECT_EQ(o->get_accName(kSelf, text), R::E_FAIL);
        EXPECT_EQ(text, "");
        EXPECT_EQ(o->get_accRole(kSelf, n), R::E_FAIL);
        EXPECT_EQ(o->get_accState(kSelf, state), R::E_FAIL);
        EXPECT_EQ(o->get_accKeyboardShortcut(kSelf, text), R::E_FAIL);
        EXPECT_EQ(o->get_accDefaultAction(kSelf, text), R::E_FAIL);
        EXPECT_EQ(o->get_accFocus(target), R::E_FAIL);
        EXPECT_EQ(o->accSelect(SELFLAG_TAKEFOCUS, kSelf), R::E_FAIL);
        EXPECT_EQ(o->accLocation(l, t, w, h, kSelf), R::E_FAIL);
        EXPECT_EQ(o->accNavigate(NAVDIR_FIRSTCHILD, kSelf, target), R::E_FAIL);
        EXPECT_EQ(o->accHitTest(0, 0, target), R::E_FAIL);
        EXPECT_EQ(o->accDoDefaultAction(kSelf), R::E_FAIL);
    }
    // Both stay on the live list until their last client lets go.
    viewerAcc.Reset();
    EXPECT_EQ(WdAccObjectListHead(), viewAcc.Get());
    viewAcc.Reset();
    EXPECT_EQ(WdAccObjectListHead(), nullptr);
}

TEST_F(AccTest, AViewerMakesANewObjectAfterItsClientsLetGo) {
    Add("A");
    MakeView(true);
    EXPECT_TRUE(ViewerObject(0)); // released at once: freed
    EXPECT_EQ(WdAccObjectListHead(), nullptr);
    TAccRef again = ViewerObject(0);
    ASSERT_TRUE(again);
    EXPECT_EQ(Name(*again), "A");
    DisconnectAllAccObjects();
    std::string name;
    EXPECT_EQ(again->get_accName(kSelf, name), R::E_FAIL);
}

TEST_F(AccTest, LocationsAndHitTestsAreInScreenCoordinates) {
    Add("A");
    Add("B");
    RecordingView& view = MakeView(true);
    view.Viewers(0)->BoundsRect = {0, 0, 30, 22};
    view.Viewers(1)->BoundsRect = {30, 0, 60, 22};
    const TPoint origin = window_->ClientToScreen({0, 0});
    int l = 0, t = 0, w = 0, h = 0;
    ASSERT_EQ(ViewerObject(1)->accLocation(l, t, w, h, kSelf), R::S_OK);
    EXPECT_EQ((TRect{l, t, w, h}), (TRect{origin.X + 30, origin.Y, 30, 22}));
    ASSERT_EQ(view.GetAccObject()->accLocation(l, t, w, h, kSelf), R::S_OK);
    EXPECT_EQ((TRect{l, t, w, h}), (TRect{origin.X, origin.Y, 300, 24}));

    TAccTarget hit;
    EXPECT_EQ(ViewerObject(1)->accHitTest(origin.X + 35, origin.Y + 5, hit), R::S_OK);
    EXPECT_EQ(hit.Kind, TAccTarget::akChild);
    EXPECT_EQ(ViewerObject(0)->accHitTest(origin.X + 35, origin.Y + 5, hit), R::S_FALSE);
    EXPECT_EQ(view.GetAccObject()->accHitTest(origin.X - 1, origin.Y, hit), R::S_FALSE);
}

TEST_F(AccTest, TheFocusEventCountsOnlyTheViewObjectsChildren) {
    for (const char* c : {"A", "B", "C"})
        Add(c);
    RecordingView& view = MakeView(true);
    view.Viewers(0)->Show = false; // not a child
    std::vector<TAccEventRecord> events;
    TScopedAccessibilityEvents scope([&](const TAccEventRecord& e) { events.push_back(e); });
    view.Select(view.Viewers(2), false);
    view.NotifyFocusEvent();
    EXPECT_TRUE(events.empty()); // only inside the modal loop
    view.State |= vfModalLoop;
    view.NotifyFocusEvent();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Event, EVENT_OBJECT_FOCUS);
    EXPECT_EQ(events[0].Window, window_);
    EXPECT_EQ(events[0].ObjectId, OBJID_CLIENT);
    EXPECT_EQ(events[0].ChildId, 2);
}

TEST_F(AccTest, TheToolkitSeesAToolbarWithTheSameChildren) {
    for (const char* c : {"A", "B", "C", "D", "E"})
        Add(c);
    RecordingView& view = MakeView(true);
    view.Viewers(2)->Show = false;
    const TToolkitAccessibleInfo info = ToolkitAccessibleInfo(*window_);
    ASSERT_TRUE(info.Valid);
    EXPECT_EQ(info.Role, ROLE_SYSTEM_TOOLBAR);
    EXPECT_EQ(info.ChildCount, 4);
    EXPECT_EQ(info.Name, "Standard");

    // A menu bar's window changes its role with the view; without a view it is a plain window.
    view.Style = vopMenuBar;
    EXPECT_EQ(ToolkitAccessibleInfo(*window_).Role, ROLE_SYSTEM_MENUBAR);
    view_.reset();
    EXPECT_NE(ToolkitAccessibleInfo(*window_).Role, ROLE_SYSTEM_MENUBAR);
}

} // namespace

namespace {

TEST_F(AccTest, InALiveLoopTheDefaultActionClicksOnceAfterTheLoop) {
    TWdCustomItem* print = Add("打印");
    int clicks = 0;
    bool clickedInLoop = false;
    print->OnClick = [&](TObject*) {
        ++clicks;
        clickedInLoop = clickedInLoop || CurrentTrackingLoop() != nullptr;
    };
    TWdView view(nullptr, nullptr, root_.get(), window_, true, false, false);
    view.RefreshPositions();
    Application()->ProcessMessages();
    FocusControl(*window_);
    ASSERT_TRUE(WdViewReachable(&view));

    EXPECT_EQ(view.Viewers(0)->GetAccObject()->accDoDefaultAction(kSelf), R::S_OK);
    EXPECT_EQ(clicks, 0) << "never inside the client's call";
    Application()->ProcessMessages();
    Application()->ProcessMessages();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(clickedInLoop);
    EXPECT_EQ(view.State & vfModalLoop, 0);
    EXPECT_EQ(view.Selected(), nullptr);
    EXPECT_EQ(CaptureControl(), nullptr);
}

} // namespace
