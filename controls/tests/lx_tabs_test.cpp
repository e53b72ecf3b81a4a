#include "controls/lx_tabs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tick_source.h"

namespace {

// Records what the descendants would do with a close or a move.
class TRecordingTabControl : public TLxTabControl {
public:
    using TLxTabControl::TLxTabControl;
    int closes = 0;
    std::vector<int> moves;

protected:
    void CloseActiveTab() override { ++closes; }
    void MoveActiveTab(int newIndex) override { moves.push_back(newIndex); }
};

// A shown form with an edit holding the focus and a tab control of the given captions.
struct TabForm {
    explicit TabForm(const std::vector<std::string>& captions)
        : form(std::make_unique<TForm>(nullptr)) {
        form->SetBounds(0, 0, 400, 300);
        edit = new TEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 250, 80, 22);
        tabs = new TRecordingTabControl(form.get());
        tabs->SetParent(form.get());
        tabs->SetBounds(10, 10, 300, 100);
        for (const std::string& caption : captions)
            tabs->Tabs().Add()->Caption = caption;
        tabs->UpdateTabs();
        form->Show();
        Application()->ProcessMessages();
        FocusControl(*edit);
        tabs->OnChanging = [this](TObject*, int index, bool& allow) {
            log.push_back("changing " + std::to_string(index));
            if (index == vetoed) allow = false;
        };
        tabs->OnChange = [this](TObject*) { log.push_back("change"); };
        tabs->OnPageChange = [this](TObject*) { log.push_back("page"); };
        tabs->OnTabClick = [this](TObject*) { log.push_back("click"); };
    }
    // A point inside tab index, checked by the hit test.
    TPoint Inside(int index) const {
        tabs->PrepareLayout();
        const TRect r = tabs->GetTabRect(index);
        const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 + 2};
        EXPECT_EQ(tabs->TabAtPos(p.X, p.Y), index);
        return p;
    }
    void Click(int index) {
        const TPoint p = Inside(index);
        MouseClick(*tabs, p.X, p.Y);
    }

    std::unique_ptr<TForm> form;
    TEdit* edit = nullptr;
    TRecordingTabControl* tabs = nullptr;
    std::vector<std::string> log;
    int vetoed = -1;
};

using Log = std::vector<std::string>;

} // namespace

TEST(LxTabsTest, AnIndexOutsideTheTabsSelectsNothing) {
    TabForm empty({});
    empty.tabs->SetTabIndex(0);
    EXPECT_EQ(empty.tabs->TabIndex(), -1);
    EXPECT_EQ(empty.tabs->TabAtPos(20, 10), -1);

    for (int value : {3, 7, -2}) {
        TabForm f({"One", "Two", "Three"});
        f.tabs->SetTabIndex(1);
        f.tabs->SetTabIndex(value);
        EXPECT_EQ(f.tabs->TabIndex(), -1) << value;
    }
}

TEST(LxTabsTest, SelectionFiresChangingThenChangeAndAVetoKeepsTheTab) {
    TabForm f({"One", "Two", "Three"});
    f.tabs->SetTabIndex(0);
    f.log.clear();
    f.tabs->SetTabIndex(1);
    EXPECT_EQ(f.log, (Log{"changing 1", "change", "page"}));

    f.vetoed = 2;
    f.log.clear();
    f.tabs->SetTabIndex(2);
    EXPECT_EQ(f.tabs->TabIndex(), 1);
    EXPECT_EQ(f.log, (Log{"changing 2"}));

    // The same by mouse: no change events and no tab click either.
    f.log.clear();
    f.Click(2);
    EXPECT_EQ(f.tabs->TabIndex(), 1);
    EXPECT_EQ(f.log, (Log{"changing 2"}));

    f.log.clear();
    f.Click(0);
    EXPECT_EQ(f.log, (Log{"changing 0", "change", "page", "click"}));
}

TEST(LxTabsTest, DisabledAndHiddenTabsCannotBeSelected) {
    TabForm f({"One", "Two", "Three"});
    f.tabs->SetTabIndex(0);
    f.tabs->Tabs()[1]->Enabled = false;
    f.tabs->Tabs()[2]->Visible = false;
    f.tabs->UpdateTabs();
    f.tabs->SetTabIndex(1);
    f.tabs->SetTabIndex(2);
    EXPECT_EQ(f.tabs->TabIndex(), 0);
}

TEST(LxTabsTest, HomeEndAndArrowsFollowOrientationAndSequence) {
    struct Case {
        TLxTabOrientation orientation;
        TLxTabSequence sequence;
        std::uint16_t key;
        int expected;
    };
    // Four tabs, the last one disabled; the selection starts at 1.
    const Case cases[] = {
        {toLeft, tsStandard, VK_HOME, 2}, // the last selectable tab
        {toLeft, tsStandard, VK_END, 0},   {toTop, tsStandard, VK_HOME, 0},
        {toTop, tsStandard, VK_END, 2},    {toTop, tsReverse, VK_HOME, 2},
        {toBottom, tsReverse, VK_END, 0},  {toTop, tsStandard, VK_RIGHT, 2},
        {toTop, tsStandard, VK_UP, 0},     {toTop, tsReverse, VK_RIGHT, 0},
        {toLeft, tsStandard, VK_UP, 2},    {toLeft, tsReverse, VK_UP, 0},
        {toRight, tsStandard, VK_DOWN, 2},
    };
    for (const Case& c : cases) {
        TabForm f({"A", "B", "C", "D"});
        f.tabs->Tabs()[3]->Enabled = false;
        f.tabs->SetTabOrientation(c.orientation);
        f.tabs->SetTabSequence(c.sequence);
        f.tabs->UpdateTabs();
        f.tabs->SetTabIndex(1);
        FocusControl(*f.tabs);
        f.log.clear();
        PressKey(*f.tabs, c.key);
        EXPECT_EQ(f.tabs->TabIndex(), c.expected)
            << int(c.orientation) << " " << int(c.sequence) << " key " << c.key;
        // The search asks OnChanging once; the choice then fires the tab click.
        EXPECT_EQ(f.log, (Log{"changing " + std::to_string(c.expected), "change", "page", "click"}))
            << int(c.orientation) << " " << c.key;
    }
}

TEST(LxTabsTest, ArrowsWrapPastDisabledTabsAndStopWhenNothingElseIsSelectable) {
    TabForm f({"A", "B", "C"});
    f.tabs->Tabs()[2]->Enabled = false;
    f.tabs->UpdateTabs();
    f.tabs->SetTabIndex(1);
    FocusControl(*f.tabs);
    PressKey(*f.tabs, VK_RIGHT); // skips the disabled tab and wraps
    EXPECT_EQ(f.tabs->TabIndex(), 0);

    f.tabs->Tabs()[1]->Enabled = false;
    f.log.clear();
    PressKey(*f.tabs, VK_RIGHT);
    PressKey(*f.tabs, VK_LEFT);
    EXPECT_EQ(f.tabs->TabIndex(), 0);
    EXPECT_TRUE(f.log.empty());
}

TEST(LxTabsTest, AnAcceleratorFocusesAndSelectsItsTab) {
    TabForm f({"&One", "T&wo", "&&Three"});
    f.tabs->SetTabIndex(0);
    f.log.clear();
    EXPECT_TRUE(f.tabs->DialogChar(u'w'));
    EXPECT_TRUE(f.tabs->Focused());
    EXPECT_EQ(f.tabs->TabIndex(), 1);
    EXPECT_EQ(f.log, (Log{"changing 1", "change", "page", "click"}));
    // "&&" is a literal ampersand, not an accelerator.
    EXPECT_FALSE(f.tabs->DialogChar(u't'));
}

TEST(LxTabsTest, ClickingTheSelectedTabTakesTheFocusAnotherDoesNot) {
    TabForm f({"One", "Two", "Three"});
    f.tabs->SetTabIndex(0);
    f.Click(1);
    EXPECT_EQ(f.tabs->TabIndex(), 1);
    EXPECT_FALSE(f.tabs->Focused());
    EXPECT_TRUE(f.edit->Focused());
    f.Click(1);
    EXPECT_TRUE(f.tabs->Focused());
}

TEST(LxTabsTest, ClosingNeedsAHandlerThatAllowsIt) {
    TabForm f({"One", "Two"});
    f.tabs->SetTabIndex(0);
    f.tabs->DoCloseTab();
    EXPECT_EQ(f.tabs->closes, 0);

    f.tabs->OnClose = [](TObject*, bool& allow) { allow = true; };
    f.tabs->DoCloseTab();
    EXPECT_EQ(f.tabs->closes, 1);

    f.tabs->SetTabIndex(-1);
    f.tabs->DoCloseTab();
    EXPECT_EQ(f.tabs->closes, 1);
}

TEST(LxTabsTest, HotTrackingEndsOnTheWatchTickAfterTheMouseLeft) {
    TScopedTestClock clock;
    TabForm f({"One", "Two", "Three"});
    const TPoint p = f.Inside(1);
    MouseEnterControl(*f.tabs);
    MouseMoveTo(*f.tabs, p.X, p.Y, 0);
    EXPECT_EQ(f.tabs->HotTab(), 1);
    EXPECT_TRUE(f.tabs->HotTrackTimerActive());
    clock.Advance(120); // still over the tab: stays hot
    EXPECT_EQ(f.tabs->HotTab(), 1);

    // Leaving without a move over the control: only the watch notices.
    MouseLeaveControl(*f.tabs);
    MouseMoveTo(*f.edit, 5, 5, 0);
    clock.Advance(59);
    EXPECT_EQ(f.tabs->HotTab(), 1);
    clock.Advance(1);
    EXPECT_EQ(f.tabs->HotTab(), -1);
    EXPECT_FALSE(f.tabs->HotTrackTimerActive());
}

TEST(LxTabsTest, DraggingATabMarksTheDropPlaceScrollsOutsideAndMovesOnDrop) {
    TScopedTestClock clock;
    std::vector<std::string> captions;
    for (int i = 0; i < 12; ++i)
        captions.push_back("Tab number " + std::to_string(i));
    TabForm f(captions);
    f.tabs->SetAllowTabDragging(true);
    f.tabs->SetTabIndex(0);
    f.tabs->PrepareLayout();
    ASSERT_TRUE(f.tabs->ScrollingNeeded());
    ASSERT_FALSE(f.tabs->IsTabFullyShown(11));

    const TPoint from = f.Inside(0);
    const TPoint to = f.Inside(1);
    MousePress(*f.tabs, from.X, from.Y);
    MouseMoveTo(*f.tabs, from.X + 10, from.Y);
    MouseMoveTo(*f.tabs, to.X, to.Y);
    EXPECT_TRUE(f.tabs->DropMarkerShown());
    EXPECT_EQ(f.tabs->DragOverTab(), 1);

    // Over the card (no tab) the auto-scroll starts; outside on the right it scrolls forward,
    // first after 400 ms, then every 300 ms.
    MouseMoveTo(*f.tabs, 150, 80);
    EXPECT_FALSE(f.tabs->DropMarkerShown());
    EXPECT_TRUE(f.tabs->DragAutoScrollActive());
    MouseMoveTo(*f.tabs, 330, 80);
    const int first = f.tabs->FirstShownTab();
    clock.Advance(399);
    EXPECT_EQ(f.tabs->FirstShownTab(), first);
    clock.Advance(1);
    EXPECT_EQ(f.tabs->FirstShownTab(), first + 1);
    clock.Advance(299);
    EXPECT_EQ(f.tabs->FirstShownTab(), first + 1);
    clock.Advance(1);
    EXPECT_EQ(f.tabs->FirstShownTab(), first + 2);

    // Back over a tab and dropped there: the selected tab moves to it.
    f.tabs->PrepareLayout();
    const int target = f.tabs->FirstShownTab() + 1;
    const TPoint over = f.Inside(target);
    MouseMoveTo(*f.tabs, over.X, over.Y);
    MouseRelease(*f.tabs, over.X, over.Y);
    EXPECT_EQ(f.tabs->moves, (std::vector<int>{target}));
    EXPECT_FALSE(f.tabs->DropMarkerShown());
    EXPECT_FALSE(f.tabs->DragAutoScrollActive());
}

TEST(LxTabsTest, PropertiesKeepTheirRulesAndDefaults) {
    TabForm f({"One"});
    TLxCustomTabControl& t = *f.tabs;
    EXPECT_EQ(t.Width(), 300);
    EXPECT_TRUE(t.TabStop());
    EXPECT_EQ(t.HotTrackColor(), static_cast<TColor>(0x149BF0));
    EXPECT_EQ(t.DragIndicatorColor(), static_cast<TColor>(0x505050));
    // Negative sizes are ignored.
    t.SetMargin(-1);
    t.SetRowIndent(-3);
    t.SetCutCornerSize(-2);
    EXPECT_EQ(t.Margin(), 0);
    EXPECT_EQ(t.RowIndent(), 5);
    EXPECT_EQ(t.CutCornerSize(), 6);
    // ShowFullFrame off clears ShowShadow; ShowShadow on sets ShowFullFrame.
    t.SetShowFullFrame(false);
    EXPECT_FALSE(t.ShowShadow());
    t.SetShowShadow(true);
    EXPECT_TRUE(t.ShowFullFrame());
    // BackgroundColor follows the parent until set.
    f.form->SetColor(clWindow);
    EXPECT_EQ(t.BackgroundColor(), clWindow);
    t.SetBackgroundColor(clRed);
    EXPECT_FALSE(t.ParentBackgroundColor());
    EXPECT_EQ(t.BackgroundColor(), clRed);
    // The region cache takes -1 or a positive capacity.
    EXPECT_THROW(t.SetRegionCacheCapacity(0), ELxTabControlError);
    t.SetRegionCacheCapacity(-1);
    EXPECT_EQ(t.RegionCacheCapacity(), -1);
}
