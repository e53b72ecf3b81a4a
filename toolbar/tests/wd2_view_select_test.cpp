// View selection and navigation: selectable viewers and accelerators, keys, presses on viewers,
// the submenu open and close delays and the scroll timers on the test clock, scrolling a popup
// taller than its monitor.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/popup_window.h"
#include "platform/ui/tick_source.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_view.h"

namespace {

// A popup window of the test's own that owns its view, as the library's does.
class TestPopup : public TPopupWindow {
public:
    using TPopupWindow::TPopupWindow;
    ~TestPopup() override { View.reset(); }
    std::unique_ptr<TWdView> View;
};

// A submenu whose popup is a TestPopup below its button: it records what opening asked for.
class TestSubmenu : public TWdSubmenuItem {
public:
    using TWdSubmenuItem::TWdSubmenuItem;
    int Opens = 0;
    bool LastSelectFirst = false;
    int MaxHeight = 0;

    TWdPopupWindow* OpenPopup(TWdView* parentView, TWdItemViewer* parentViewer, bool,
                              bool selectFirst, bool, TPoint, TWdPopupAlignment) override {
        ++Opens;
        LastSelectFirst = selectFirst;
        auto* w = new TestPopup(nullptr);
        w->View = std::make_unique<TWdView>(nullptr, parentView, this, w, false, false, false);
        TWdView& v = *w->View;
        v.State |= vfModalLoop;
        v.MaxHeight = MaxHeight;
        const TPoint size = v.RefreshPositions();
        // Below a toolbar button, beside a menu item.
        TPoint at{200, 300};
        if (TWinControl* pw = parentView->Window()) {
            const TRect& r = parentViewer->BoundsRect;
            at = pw->ClientToScreen(parentView->IsToolbar() ? TPoint{r.Left, r.Bottom}
                                                            : TPoint{r.Right, r.Top});
        }
        w->SetBounds(at.X, at.Y, size.X, size.Y);
        w->SetVisible(true);
        if (selectFirst) v.Select(v.FirstSelectableViewer(), false);
        parentView->SetOpenPopup(w, &v, parentViewer);
        if (parentView->IsToolbar()) parentView->State |= vfMenuMode;
        return nullptr;
    }
};

class SelectTest : public ::testing::Test {
protected:
    SelectTest() {
        bar_ = new TCustomControl(&form_);
        bar_->SetParent(&form_);
        bar_->SetBounds(0, 0, 400, 24);
        form_.SetBounds(100, 100, 420, 60);
        form_.Show();
    }
    ~SelectTest() override { view_.reset(); }

    static TWdItem* AddItem(TWdCustomItem* parent, const std::string& caption) {
        auto* item = new TWdItem(nullptr);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }
    static TestSubmenu* AddSubmenu(TWdCustomItem* parent, const std::string& caption) {
        auto* item = new TestSubmenu(nullptr);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }
    // The root's items in a view on the bar, laid out, in the modal loop.
    TWdView& MakeView(bool isToolbar) {
        view_ =
            std::make_unique<TWdView>(nullptr, nullptr, root_.get(), bar_, isToolbar, false, false);
        view_->State |= vfModalLoop;
        view_->EnsurePositions();
        return *view_;
    }
    std::string SelectedCaption(TWdView& v) {
        return v.Selected() ? v.Selected()->Item()->Caption() : "<none>";
    }
    TWdView* PopupOf(TWdView& v) { return v.OpenPopupView(); }

    TScopedTestClock clock_;
    TScopedWdTextMeasurer measurer_{std::make_shared<TWdFixedTextMeasurer>()};
    TForm form_{nullptr};
    TCustomControl* bar_;
    std::unique_ptr<TWdRootItem> root_ = std::make_unique<TWdRootItem>(nullptr);
    std::unique_ptr<TWdView> view_;
};

TEST_F(SelectTest, TabHomeAndEndWalkTheSelectableViewersCyclically) {
    AddItem(root_.get(), "A");
    auto* sep = new TWdSeparatorItem(nullptr);
    root_->Add(sep);
    AddItem(root_.get(), "Hidden")->SetVisible(false);
    AddItem(root_.get(), "B");
    AddItem(root_.get(), "Off")->SetEnabled(false); // disabled items stay selectable
    TWdView& v = MakeView(false);

    struct Step {
        std::uint16_t key;
        TShiftState shift;
        const char* expected;
    };
    const Step steps[] = {
        {VK_TAB, 0, "A"},
        {VK_TAB, 0, "B"},
        {VK_TAB, 0, "Off"},
        {VK_TAB, 0, "A"}, // wraps
        {VK_TAB, ShiftBit(ssShift), "Off"},
        {VK_TAB, ShiftBit(ssShift), "B"},
        {VK_HOME, 0, "A"},
        {VK_END, 0, "Off"},
        {VK_DOWN, 0, "A"},
        {VK_UP, 0, "Off"},
    };
    for (const Step& s : steps) {
        std::uint16_t key = s.key;
        v.HandleKeyDown(key, s.shift);
        EXPECT_EQ(key, 0);
        EXPECT_EQ(SelectedCaption(v), s.expected) << "key " << s.key;
    }
    std::uint16_t other = 'Q';
    v.HandleKeyDown(other, 0);
    EXPECT_EQ(other, 'Q');
}

TEST_F(SelectTest, FirstSelectableSkipsItemsMarkedSoAndNoneWithoutSelectables) {
    TWdView& empty = MakeView(false);
    EXPECT_EQ(empty.FirstSelectableViewer(), nullptr);
    EXPECT_EQ(empty.NextSelectableViewer(nullptr, false), nullptr);

    AddItem(root_.get(), "Skip")->SetItemStyle(stySelectable | stySkipAsFirst);
    AddItem(root_.get(), "Take");
    TWdView& v = MakeView(false);
    EXPECT_EQ(v.FirstSelectableViewer()->Item()->Caption(), "Take");
    root_->ItemAt(1)->SetItemStyle(stySelectable | stySkipAsFirst);
    EXPECT_EQ(v.FirstSelectableViewer()->Item()->Caption(), "Skip"); // all skip: the first
}

TEST_F(SelectTest, AcceleratorsCycleThroughDuplicatesAndAUniqueOneIsUnique) {
    AddItem(root_.get(), "&Open");
    AddItem(root_.get(), "Save");
    AddItem(root_.get(), "&Options");
    AddItem(root_.get(), "&Print");
    AddItem(root_.get(), "&Émail")->SetEnabled(false);
    AddItem(root_.get(), "select all"); // no accelerator: its first letter counts
    TWdView& v = MakeView(false);

    struct Case {
        char16_t ch;
        int from;
        bool primaryOnly;
        const char* expected;
        bool unique;
    };
    const Case cases[] = {
        {u'o', -1, false, "&Open", false}, {u'O', 0, false, "&Options", false},
        {u'o', 2, false, "&Open", false},  {u'p', -1, false, "&Print", true},
        {u'é', -1, false, "&Émail", true}, // only a disabled match: unique, found by case
        {u's', -1, false, "Save", false},  {u'S', 1, false, "select all", false},
        {u's', -1, true, nullptr, false},  {u'x', -1, false, nullptr, false},
        {u' ', -1, false, nullptr, false},
    };
    for (const Case& c : cases) {
        bool unique = !c.unique;
        TWdItemViewer* from = c.from >= 0 ? v.Viewers(c.from) : nullptr;
        TWdItemViewer* hit = v.NextByAccelerator(from, c.ch, unique, c.primaryOnly);
        SCOPED_TRACE(std::string(1, static_cast<char>(c.ch)) + " from " + std::to_string(c.from));
        if (!c.expected) {
            EXPECT_EQ(hit, nullptr);
            continue;
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->Item()->Caption(), c.expected);
        EXPECT_EQ(unique, c.unique);
    }
}

TEST_F(SelectTest, RunSelectedExecutesOpensOrCancels) {
    auto* plain = AddItem(root_.get(), "Plain");
    auto* sub = AddSubmenu(root_.get(), "Sub");
    AddItem(sub, "Inner");
    auto* off = AddItem(root_.get(), "Off");
    off->SetEnabled(false);
    TWdView& v = MakeView(true);

    v.Select(v.ViewerOfItem(plain), false);
    v.RunSelected(true);
    EXPECT_EQ(v.PendingAction.Kind, actClickItem);
    EXPECT_EQ(v.PendingAction.Item, plain);

    v.PendingAction = {};
    v.Select(v.ViewerOfItem(sub), false);
    v.RunSelected(true);
    EXPECT_EQ(sub->Opens, 1);
    EXPECT_TRUE(sub->LastSelectFirst);
    EXPECT_EQ(v.PendingAction.Kind, actNone);
    ASSERT_NE(PopupOf(v), nullptr);
    EXPECT_EQ(SelectedCaption(*PopupOf(v)), "Inner");

    v.Select(v.ViewerOfItem(off), false);
    EXPECT_EQ(PopupOf(v), nullptr); // a toolbar closes the popup as the selection moves on
    v.RunSelected(true);
    EXPECT_EQ(v.PendingAction.Kind, actCancel);
}

TEST_F(SelectTest, EscapeClosesOneLevelAndEndsTheLoopAtTheRoot) {
    auto* file = AddSubmenu(root_.get(), "File");
    auto* recent = AddSubmenu(file, "Recent");
    AddItem(recent, "a.txt");
    TWdView& v = MakeView(true);
    v.Select(v.ViewerOfItem(file), false);
    ASSERT_TRUE(v.OpenSelected(true));
    TWdView* first = PopupOf(v);
    ASSERT_TRUE(first->OpenSelected(true));
    TWdView* second = PopupOf(*first);
    ASSERT_NE(second, nullptr);

    std::uint16_t key = VK_ESCAPE;
    second->HandleKeyDown(key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(PopupOf(*first), nullptr);
    EXPECT_EQ(PopupOf(v), first);
    EXPECT_EQ(v.PendingAction.Kind, actNone);

    key = VK_ESCAPE;
    first->HandleKeyDown(key, 0);
    EXPECT_EQ(PopupOf(v), nullptr);
    EXPECT_FALSE(v.State & vfMenuMode);

    key = VK_ESCAPE;
    v.HandleKeyDown(key, 0);
    EXPECT_EQ(v.PendingAction.Kind, actCancel);
}

TEST_F(SelectTest, LeftAndRightInAPopupMoveAlongTheToolbarAndOpenTheNextPopup) {
    auto* file = AddSubmenu(root_.get(), "File");
    AddItem(file, "New");
    auto* edit = AddSubmenu(root_.get(), "Edit");
    AddItem(edit, "Cut");
    auto* view = AddSubmenu(root_.get(), "View");
    AddItem(view, "Zoom")->SetEnabled(false);
    TWdView& v = MakeView(true);
    v.Select(v.ViewerOfItem(file), false);
    v.OpenSelected(true);

    std::uint16_t key = VK_RIGHT;
    PopupOf(v)->HandleKeyDown(key, 0);
    EXPECT_EQ(SelectedCaption(v), "Edit");
    EXPECT_EQ(edit->Opens, 1);
    EXPECT_TRUE(edit->LastSelectFirst);
    ASSERT_NE(PopupOf(v), nullptr);
    EXPECT_EQ(SelectedCaption(*PopupOf(v)), "Cut");

    key = VK_LEFT;
    PopupOf(v)->HandleKeyDown(key, 0);
    EXPECT_EQ(SelectedCaption(v), "File");
    EXPECT_EQ(file->Opens, 2);

    // Down on a horizontal toolbar opens; F1 records the nearest help context up the chain.
    v.CloseOpenPopup();
    key = VK_DOWN;
    v.HandleKeyDown(key, 0);
    EXPECT_EQ(file->Opens, 3);
    file->SetHelpContext(77);
    key = VK_F1;
    PopupOf(v)->HandleKeyDown(key, 0);
    EXPECT_EQ(v.PendingAction.Kind, actHelp);
    EXPECT_EQ(v.PendingAction.SoundOrKey, 77);
}

TEST_F(SelectTest, SubmenuOpensAfterTheShowDelayAndClosesAfterItWhenLeft) {
    auto* top = AddSubmenu(root_.get(), "Top");
    auto* more = AddSubmenu(top, "More");
    AddItem(more, "Deep");
    AddItem(top, "Next");
    TWdView& v = MakeView(true);
    v.Select(v.ViewerOfItem(top), false);
    v.OpenSelected(false);
    TWdView& popup = *PopupOf(v);
    ASSERT_EQ(MenuShowDelayMs(), 400);

    popup.Select(popup.Viewers(0), true);
    clock_.Advance(399);
    EXPECT_EQ(more->Opens, 0);
    clock_.Advance(1);
    EXPECT_EQ(more->Opens, 1);
    ASSERT_NE(PopupOf(popup), nullptr);

    popup.Select(popup.Viewers(1), true); // moving on starts the close delay
    clock_.Advance(399);
    EXPECT_NE(PopupOf(popup), nullptr);
    clock_.Advance(1);
    EXPECT_EQ(PopupOf(popup), nullptr);
    clock_.Advance(1000);
    EXPECT_EQ(more->Opens, 1);

    // Coming back to the open item before the delay keeps its submenu.
    popup.Select(popup.Viewers(0), true);
    clock_.Advance(400);
    EXPECT_EQ(more->Opens, 2);
    popup.Select(popup.Viewers(1), true);
    clock_.Advance(200);
    popup.Select(popup.Viewers(0), true);
    clock_.Advance(1000);
    EXPECT_NE(PopupOf(popup), nullptr);
    EXPECT_EQ(more->Opens, 2);

    // Selecting inside the submenu puts the highlight back on its item and stops the timers.
    popup.Select(popup.Viewers(1), true);
    PopupOf(popup)->Select(PopupOf(popup)->Viewers(0), true);
    EXPECT_EQ(SelectedCaption(popup), "More");
    clock_.Advance(1000);
    EXPECT_NE(PopupOf(popup), nullptr);
    EXPECT_EQ(popup.ActiveTimers, 0);
}

TEST_F(SelectTest, PressesOnToolbarViewers) {
    auto* button = AddItem(root_.get(), "Button");
    auto* sub = AddSubmenu(root_.get(), "Export");
    AddItem(sub, "PDF");
    auto* off = AddItem(root_.get(), "Off");
    off->SetEnabled(false);
    TWdView& v = MakeView(true);

    // A plain button: down presses, up over it executes.
    TWdItemViewer* b = v.ViewerOfItem(button);
    v.Select(b, true);
    bool onMenu = false;
    b->HandleMouseDown(0, 2, 2, onMenu);
    EXPECT_TRUE(v.Pressing);
    v.HoverOnSelected = true;
    b->HandleMouseUp(2, 2, false);
    EXPECT_FALSE(v.Pressing);
    EXPECT_EQ(v.PendingAction.Kind, actClickItem);
    EXPECT_EQ(v.PendingAction.SoundOrKey, 0); // not from a popup: no sound

    // Up without the press before it, or away from the button, does not execute.
    v.PendingAction = {};
    b->HandleMouseUp(2, 2, false);
    EXPECT_EQ(v.PendingAction.Kind, actNone);
    v.HoverOnSelected = false;
    b->HandleMouseUp(2, 2, false);
    EXPECT_EQ(v.PendingAction.Kind, actCancel);

    // A submenu button: the first down opens, a second down on it flags the menu, and the up
    // after that ends the loop.
    v.PendingAction = {};
    TWdItemViewer* s = v.ViewerOfItem(sub);
    v.Select(s, true);
    s->HandleMouseDown(0, 2, 2, onMenu);
    EXPECT_FALSE(onMenu);
    EXPECT_EQ(sub->Opens, 1);
    v.HoverOnSelected = true;
    s->HandleMouseUp(2, 2, onMenu);
    EXPECT_EQ(v.PendingAction.Kind, actNone);
    s->HandleMouseDown(0, 2, 2, onMenu);
    EXPECT_TRUE(onMenu);
    EXPECT_EQ(sub->Opens, 1);
    s->HandleMouseUp(2, 2, onMenu);
    EXPECT_EQ(v.PendingAction.Kind, actCancel);

    // A disabled item ends the loop at once.
    v.PendingAction = {};
    onMenu = false;
    v.ViewerOfItem(off)->HandleMouseDown(0, 2, 2, onMenu);
    EXPECT_EQ(v.PendingAction.Kind, actCancel);
}

TEST_F(SelectTest, SplitButtonPartsAndDoubleClickRunsThePopupsDefaultItem) {
    auto* split = AddSubmenu(root_.get(), "Split");
    split->SetDropdownCombo(true);
    AddItem(split, "First");
    auto* def = AddItem(split, "Default");
    def->SetOptions(OptionBit(wdoDefault));
    auto* plain = AddSubmenu(root_.get(), "Menu");
    auto* def2 = AddItem(plain, "Default2");
    def2->SetOptions(OptionBit(wdoDefault));
    TWdView& v = MakeView(true);
    TWdItemViewer* s = v.ViewerOfItem(split);
    const int w = s->BoundsRect.Width();
    EXPECT_TRUE(s->IsInButtonPart(w - 12, 0));
    EXPECT_FALSE(s->IsInButtonPart(w - 11, 0));
    EXPECT_FALSE(v.ViewerOfItem(plain)->IsInButtonPart(0, 0));

    // The arrow part opens the popup; a double click there is no default-item click.
    v.Select(s, true);
    bool onMenu = false;
    s->HandleMouseDown(ShiftBit(ssDouble), w - 2, 2, onMenu);
    EXPECT_EQ(split->Opens, 1);
    EXPECT_EQ(v.PendingAction.Kind, actNone);

    TWdItemViewer* p = v.ViewerOfItem(plain);
    v.Select(p, true);
    p->HandleMouseDown(ShiftBit(ssDouble), 2, 2, onMenu);
    EXPECT_EQ(v.PendingAction.Kind, actClickItem);
    EXPECT_EQ(v.PendingAction.Item, def2);
}

TEST_F(SelectTest, TallPopupScrollsByItemsAndIntoView) {
    auto* sub = AddSubmenu(root_.get(), "Long");
    for (int i = 0; i < 20; ++i)
        AddItem(sub, "Item " + std::to_string(i));
    sub->MaxHeight = 150;
    TWdView& v = MakeView(true);
    v.Select(v.Viewers(0), false);
    v.OpenSelected(false);
    TWdView& p = *PopupOf(v);
    ASSERT_TRUE(p.ShowDownArrow);
    ASSERT_FALSE(p.ShowUpArrow);
    // One item down: the first clipped item's bottom lands on the band's edge.
    p.ScrollOneItem(true);
    const int oneStep = p.ScrollOffset;
    EXPECT_GT(oneStep, 0);
    EXPECT_TRUE(p.ShowUpArrow);
    int lastShown = -1;
    for (int i = 0; i < p.ViewerCount(); ++i)
        if (p.Viewers(i)->Show) lastShown = i;
    EXPECT_EQ(p.Viewers(lastShown)->BoundsRect.Bottom, 150 - 19);
    p.ScrollOneItem(false);
    EXPECT_EQ(p.ScrollOffset, 0);
    EXPECT_FALSE(p.ShowUpArrow);
    p.ScrollOneItem(false); // nothing above: nothing moves
    EXPECT_EQ(p.ScrollOffset, 0);

    // End scrolls the last item into view at the bottom; Home back to the top.
    std::uint16_t key = VK_END;
    p.HandleKeyDown(key, 0);
    EXPECT_EQ(SelectedCaption(p), "Item 19");
    EXPECT_TRUE(p.Selected()->Show);
    EXPECT_FALSE(p.ShowDownArrow);
    EXPECT_EQ(p.Selected()->BoundsRect.Bottom, 150);
    key = VK_HOME;
    p.HandleKeyDown(key, 0);
    EXPECT_TRUE(p.Selected()->Show);
    EXPECT_EQ(p.ScrollOffset, 0);

    // The scroll timers step every 100 ms while their arrow shows, then stop.
    p.StartTimer(tmScrollDown, 100);
    clock_.Advance(99);
    EXPECT_EQ(p.ScrollOffset, 0);
    clock_.Advance(1);
    EXPECT_EQ(p.ScrollOffset, oneStep);
    clock_.Advance(100 * 40);
    EXPECT_FALSE(p.ShowDownArrow);
    EXPECT_EQ(p.ActiveTimers, 0);
}

TEST_F(SelectTest, TrackingInAPopupFollowsTheMouseAndStartsTheScrollTimers) {
    auto* sub = AddSubmenu(root_.get(), "Menu");
    auto* inner = AddSubmenu(sub, "Inner");
    AddItem(inner, "x");
    for (int i = 0; i < 20; ++i)
        AddItem(sub, "Item " + std::to_string(i));
    sub->MaxHeight = 150;
    TWdView& v = MakeView(true);
    v.Select(v.Viewers(0), false);
    v.OpenSelected(false);
    TWdView& p = *PopupOf(v);
    const auto screen = [&](int x, int y) { return p.Window()->ClientToScreen(TPoint{x, y}); };
    const int h = p.Viewers(0)->BoundsRect.Height();

    p.TrackSelection(screen(5, h + 2), true);
    EXPECT_EQ(SelectedCaption(p), "Item 0");
    EXPECT_TRUE(p.State & vfMouseInside);
    p.TrackSelection(screen(-50, h + 2), true); // the highlight leaves with the mouse
    EXPECT_EQ(SelectedCaption(p), "<none>");
    EXPECT_FALSE(p.State & vfMouseInside);

    p.TrackSelection(screen(5, 2), true);
    ASSERT_TRUE(p.OpenSelected(false));
    p.TrackSelection(screen(-50, 2), true); // except on the item whose submenu is open
    EXPECT_EQ(SelectedCaption(p), "Inner");
    p.CloseOpenPopup();

    // Over the bottom band the popup scrolls every 100 ms; elsewhere it stops.
    p.TrackSelection(screen(5, 150 - 19), true);
    EXPECT_TRUE(p.ActiveTimers & (1u << tmScrollDown));
    clock_.Advance(100);
    const int scrolled = p.ScrollOffset;
    EXPECT_GT(scrolled, 0);
    p.TrackSelection(screen(5, 60), true);
    EXPECT_EQ(p.ActiveTimers, 0);
    clock_.Advance(500);
    EXPECT_EQ(p.ScrollOffset, scrolled);
    p.TrackSelection(screen(5, 18), true);
    EXPECT_TRUE(p.ActiveTimers & (1u << tmScrollUp));
    clock_.Advance(100 * 40);
    EXPECT_EQ(p.ScrollOffset, 0);
    EXPECT_EQ(p.ActiveTimers, 0);
}

TEST_F(SelectTest, AccelMarksShowOnlyWhenHiddenAccelsAllowIt) {
    AddItem(root_.get(), "&Open");
    TWdView& v = MakeView(true);
    v.ShowAccelMarks(false);
    EXPECT_TRUE(v.State & vfAccelsShown); // without hidden accelerators they always show
    v.Style = vopHiddenAccels;
    v.ShowAccelMarks(false);
    EXPECT_EQ(v.State & vfAccelsShown, KeyboardCuesAlwaysOn() ? vfAccelsShown : 0);
    v.ShowAccelMarks(true);
    EXPECT_TRUE(v.State & vfAccelsShown);
}

} // namespace
