// Dockable windows: re-parenting and its notices, the double-click action, the handle's size
// and the floating visibility rule.

#include <gtest/gtest.h>

#include "toolbar/tests/dock_test_support.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "toolbar/wd2_dock.h"
#include "toolbar/wd2_dockable.h"

namespace {

class DockableTest : public ::testing::Test {
protected:
    DockableTest() {
        form_.SetBounds(0, 0, 400, 300);
        dock_ = new TWdDock(&form_);
        dock_->SetParent(&form_);
        form_.Show();
    }
    Window* Docked(int pos = -1) {
        auto* w = new Window(&form_);
        w->SetDockPos(pos);
        w->SetParent(dock_);
        return w;
    }
    TForm form_{nullptr};
    TWdDock* dock_;
};

TEST_F(DockableTest, ReparentingFiresItsNoticesInOrder) {
    auto* w = new Window(&form_);
    w->SetParent(&form_);
    std::vector<std::string> log;
    w->OnDockChanging = [&](TObject*, bool floating, TWdDock* dock) {
        log.push_back(std::string("changing ") + (floating ? "floating" : dock ? "dock" : "form"));
    };
    w->OnRecreating = [&](TObject*) { log.push_back("recreating"); };
    w->OnDockChangingHidden = [&](TObject*, bool, TWdDock*) {
        log.push_back(std::string("hidden ") + (w->WindowHidden() ? "yes" : "no"));
    };
    w->OnMove = [&](TObject*) { log.push_back("move"); };
    w->OnRecreated = [&](TObject*) { log.push_back("recreated"); };
    w->OnDockChanged = [&](TObject*) {
        log.push_back(std::string("changed ") + (w->Docked() ? "docked" : "not docked"));
    };
    w->SetCurrentDock(dock_);
    EXPECT_EQ(log, (std::vector<std::string>{"changing dock", "recreating", "hidden yes", "move",
                                             "recreated", "changed docked"}));
    EXPECT_TRUE(w->Showing());
    EXPECT_EQ(dock_->DockList().size(), 1u);
    EXPECT_EQ(w->LastDock(), dock_); // UseLastDock keeps it
}

TEST_F(DockableTest, DoubleClickFloatsOnlyWhenAllowed) {
    Window* w = Docked();
    w->SetDockMode(dmCannotFloat);
    w->DoubleClick();
    EXPECT_TRUE(w->Docked());
    w->SetDockMode(dmCanFloat);
    w->DoubleClick();
    EXPECT_TRUE(w->Floating());
    ASSERT_NE(w->FloatParent(), nullptr);
    EXPECT_EQ(w->FloatParent()->ParentForm(), &form_);
    EXPECT_EQ(w->FloatParent()->WindowOwner(), &form_);
    EXPECT_TRUE(w->FloatParent()->NoActivate());
    // Back into its last dock.
    w->DoubleClick();
    EXPECT_TRUE(w->Docked());
    EXPECT_EQ(w->FloatParent(), nullptr);
}

TEST_F(DockableTest, FloatingWithoutDocksStaysFloating) {
    auto* w = new Window(&form_);
    w->SetParent(&form_);
    w->SetFloating(true);
    ASSERT_TRUE(w->Floating());
    EXPECT_EQ(w->LastDock(), nullptr);
    w->DoubleClick();
    EXPECT_TRUE(w->Floating());
}

// The window manager's minimising of the form reaches a floating window kept over it, and so
// does its restoring.
TEST_F(DockableTest, AFloatingWindowHidesWhileTheWindowManagerKeepsItsFormMinimised) {
    auto* w = new Window(&form_);
    w->SetParent(&form_);
    w->SetHideWhenInactive(false);
    w->SetFloatingMode(fmOnTopOfParentForm);
    w->SetFloating(true);
    ASSERT_TRUE(w->Floating());
    ASSERT_TRUE(w->FloatParent()->Visible());
    form_.WindowStateChangedBySystem(wsMinimized);
    EXPECT_EQ(form_.WindowState(), wsMinimized);
    EXPECT_FALSE(w->FloatParent()->Visible());
    form_.WindowStateChangedBySystem(wsNormal);
    EXPECT_TRUE(w->FloatParent()->Visible());
    // Kept over all forms, it stays.
    w->SetFloatingMode(fmOnTopOfAllForms);
    form_.WindowStateChangedBySystem(wsMinimized);
    EXPECT_TRUE(w->FloatParent()->Visible());
    form_.WindowStateChangedBySystem(wsNormal);
}

TEST_F(DockableTest, DefaultDockPutsItFirstInRowZero) {
    Window* other = Docked(0);
    auto* w = new Window(&form_);
    w->SetParent(&form_);
    w->SetDockRow(3);
    w->SetDefaultDock(dock_);
    w->SetFloating(true);
    w->DoubleClick();
    ASSERT_TRUE(w->Docked());
    EXPECT_EQ(w->EffectiveDockRow, 0);
    EXPECT_EQ(w->Left(), 0);
    EXPECT_GT(other->Left(), w->Left());
}

TEST_F(DockableTest, DragHandleSizes) {
    Window* w = Docked();
    struct Case {
        TWdDragHandleStyle style;
        int plain, withClose;
    };
    for (const Case c : {Case{dhDouble, 9, 14}, Case{dhNone, 0, 14}, Case{dhSingle, 6, 14}}) {
        w->SetDragHandleStyle(c.style);
        w->SetCloseButtonWhenDocked(false);
        EXPECT_EQ(w->DragHandleSize(), c.plain);
        EXPECT_EQ(w->NonClientBorders().Left, 2 + c.plain);
        w->SetCloseButtonWhenDocked(true);
        EXPECT_EQ(w->DragHandleSize(), 14);
        EXPECT_EQ(w->NonClientBorders().Left, 16);
    }
    // Without dragging there is no handle.
    dock_->SetAllowDrag(false);
    EXPECT_EQ(w->NonClientBorders().Left, 2);
}

TEST_F(DockableTest, CloseAsksFirst) {
    Window* w = Docked();
    bool allow = false;
    int closed = 0;
    w->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
    w->OnClose = [&](TObject*) { ++closed; };
    w->Close();
    EXPECT_TRUE(w->Visible());
    allow = true;
    w->Close();
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(dock_->VisibleList().empty());
}

// Every move of the window, or of the floating form that carries it, fires OnMove once; only
// the window's own moves set Moved; sizes alone and moves made while re-parenting fire nothing
// more.
TEST_F(DockableTest, MovesOfTheWindowAndItsFloatingFormFireOnMove) {
    auto* w = new Window(&form_);
    w->SetParent(&form_);
    Docked(0); // a neighbour in the row
    int moves = 0;
    w->OnMove = [&](TObject*) { ++moves; };
    struct Step {
        const char* what;
        std::function<void()> act;
        int moves;
        bool moved;
    };
    const Step steps[] = {
        {"standalone moved", [&] { w->SetBounds(30, 40, w->Width(), w->Height()); }, 1, true},
        {"standalone sized", [&] { w->SetBounds(30, 40, 90, 30); }, 0, false},
        {"held",
         [&] {
             ++w->DisableOnMove;
             w->SetBounds(5, 6, w->Width(), w->Height());
             --w->DisableOnMove;
         },
         0, true},
        // Re-parenting moves the window with OnMove held, then fires it once.
        {"floated", [&] { w->SetFloating(true); }, 1, true},
        {"form moved",
         [&] {
             w->FloatParent()->SetBounds(150, 120, w->FloatParent()->Width(),
                                         w->FloatParent()->Height());
         },
         1, false},
        {"form sized", [&] { w->FloatParent()->SetBounds(150, 120, 200, 50); }, 0, false},
        {"form moved again", [&] { w->FloatParent()->SetBounds(10, 10, 200, 50); }, 1, false},
        {"docked first",
         [&] {
             w->SetDockPos(-8);
             w->SetCurrentDock(dock_);
         },
         1, false},
        // Placed after the neighbour: the dock moves the window along its row.
        {"moved along", [&] { w->SetDockPos(500); }, 1, true},
        {"placed again", [&] { w->SetDockPos(500); }, 0, false},
    };
    for (const Step& s : steps) {
        moves = 0;
        w->Moved = false;
        s.act();
        EXPECT_EQ(moves, s.moves) << s.what;
        EXPECT_EQ(w->Moved, s.moved) << s.what;
    }
}

TEST(WdFloatingVisibility, Rule) {
    struct Case {
        TWdFloatingMode mode;
        bool minimised, active, hideWhenInactive, visible;
    };
    const Case cases[] = {
        {fmOnTopOfParentForm, false, true, true, true},
        {fmOnTopOfParentForm, true, true, true, false},
        {fmOnTopOfParentForm, false, false, true, false},
        {fmOnTopOfParentForm, false, false, false, true},
        {fmOnTopOfAllForms, true, true, true, true},
        {fmOnTopOfAllForms, true, false, true, false},
        {fmOnTopOfAllForms, true, false, false, true},
    };
    for (const Case& c : cases) {
        TWdFloatingVisibility in;
        in.mode = c.mode;
        in.formMinimised = c.minimised;
        in.appActive = c.active;
        in.hideWhenInactive = c.hideWhenInactive;
        EXPECT_EQ(WdFloatingWindowVisible(in), c.visible)
            << c.mode << c.minimised << c.active << c.hideWhenInactive;
    }
}

TEST(WdDockableWindow, NoTopFormIsAnError) {
    Window w(nullptr);
    w.SetName("Bar1");
    try {
        w.SetFloating(true);
        FAIL();
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Control 'Bar1' has no parent window");
    }
}

} // namespace
