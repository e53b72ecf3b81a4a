#include "controls/lx_tab_buttons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/lx_tab_layout.h"
#include "controls/lx_tabs.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menus.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tick_source.h"

namespace {

// Three tabs with close and menu buttons, Margin 3, on a 301 x 100 control; buttons are 17
// pixels square (the fake font's "A" is 13 high), the scroller 33 x 17.
TLxTabLayout buttonLayout(TLxTabOrientation orientation, TLxTabSequence sequence, bool shadow,
                          int tabs = 3) {
    TLxTabLayout layout;
    layout.Options.Width = 301;
    layout.Options.Height = 100;
    layout.Options.TabOrientation = orientation;
    layout.Options.TabSequence = sequence;
    layout.Options.ShowShadow = shadow;
    layout.Options.ShowCloseButton = true;
    layout.Options.ShowMenuButton = true;
    layout.Options.Margin = 3;
    for (int i = 0; i < tabs; ++i)
        layout.Tabs.push_back({"Tab1"});
    layout.Prepare(TLxFixedTabMeasurer());
    return layout;
}

// A shown form to hold standalone buttons.
struct ButtonHost {
    ButtonHost() : form(std::make_unique<TForm>(nullptr)) {
        form->SetBounds(0, 0, 300, 200);
        form->Show();
        Application()->ProcessMessages();
    }
    template <class T> T* Add(int width, int height) {
        auto* b = new T(form.get());
        b->SetParent(form.get());
        b->SetBounds(10, 10, width, height);
        return b;
    }
    std::unique_ptr<TForm> form;
};

struct Item {
    std::string caption;
    bool checked;
    bool enabled;
    int image;
    friend bool operator==(const Item&, const Item&) = default;
};

} // namespace

TEST(LxTabButtons, PlacesAtTheEndWhereTheTabsRunOut) {
    struct Case {
        TLxTabOrientation orientation;
        TLxTabSequence sequence;
        bool shadow;
        TRect close;
        TRect menu;
        TRect scroller;
    } cases[] = {
        {toTop, tsStandard, false, {281, 0, 298, 17}, {262, 0, 279, 17}, {227, 0, 260, 17}},
        {toTop, tsStandard, true, {277, 0, 294, 17}, {258, 0, 275, 17}, {223, 0, 256, 17}},
        // Reverse: the close button at the strip's left end, the scroller to its right.
        {toTop, tsReverse, false, {3, 0, 20, 17}, {22, 0, 39, 17}, {41, 0, 74, 17}},
        {toBottom, tsStandard, false, {281, 82, 298, 99}, {262, 82, 279, 99}, {227, 82, 260, 99}},
        {toLeft, tsStandard, false, {17, 3, 34, 20}, {17, 22, 34, 39}, {17, 41, 34, 74}},
        {toLeft, tsReverse, false, {17, 80, 34, 97}, {17, 61, 34, 78}, {17, 26, 34, 59}},
        {toRight, tsStandard, false, {266, 80, 283, 97}, {266, 61, 283, 78}, {266, 26, 283, 59}},
        {toRight, tsReverse, false, {266, 3, 283, 20}, {266, 22, 283, 39}, {266, 41, 283, 74}},
    };
    for (const Case& c : cases) {
        const TLxTabLayout layout = buttonLayout(c.orientation, c.sequence, c.shadow);
        const std::string what = std::to_string(c.orientation) + "/" + std::to_string(c.sequence);
        EXPECT_EQ(StripButtonBounds(layout, sbCloseButton), c.close) << what;
        EXPECT_EQ(StripButtonBounds(layout, sbMenuButton), c.menu) << what;
        EXPECT_EQ(StripButtonBounds(layout, sbScroller), c.scroller) << what;
    }
    // Without tabs the close and menu buttons measure 0 and take no room.
    const TLxTabLayout empty = buttonLayout(toTop, tsStandard, false, 0);
    EXPECT_EQ(StripButtonBounds(empty, sbCloseButton), (TRect{}));
    EXPECT_EQ(StripButtonBounds(empty, sbMenuButton), (TRect{}));
    EXPECT_EQ(empty.ButtonsRoom(), 0);
    EXPECT_EQ(StripButtonBounds(empty, sbScroller).Right, 298);
}

TEST(LxTabButtons, ScrollerRepeatsWhileHeldInside) {
    TScopedTestClock clock;
    ButtonHost host;
    auto* s = host.Add<TLxTabScroller>(33, 17);
    int up = 0;
    int down = 0;
    s->OnUpRightClick = [&](TObject*) { ++up; };
    s->OnDownLeftClick = [&](TObject*) { ++down; };

    // Held on the right half: once after 400 ms, then every 100 ms, and once more at release.
    MousePress(*s, 25, 8);
    clock.Advance(399);
    EXPECT_EQ(up, 0);
    clock.Advance(1);
    EXPECT_EQ(up, 1);
    clock.Advance(200);
    EXPECT_EQ(up, 3);
    MouseRelease(*s, 25, 8);
    EXPECT_EQ(up, 4);
    clock.Advance(1000);
    EXPECT_EQ(up, 4);
    EXPECT_FALSE(s->RepeatActive());

    // A click scrolls once; the left half scrolls the other way.
    MouseClick(*s, 3, 8);
    EXPECT_EQ(down, 1);
    EXPECT_EQ(up, 4);

    // Dragged off the pressed half (onto the other one) it stops; back on, it goes on; a
    // release outside does nothing.
    MousePress(*s, 25, 8);
    MouseMoveTo(*s, 5, 8);
    clock.Advance(1000);
    EXPECT_EQ(up, 4);
    EXPECT_EQ(down, 1);
    MouseMoveTo(*s, 20, 8);
    clock.Advance(100);
    EXPECT_EQ(up, 5);
    MouseMoveTo(*s, 40, 8);
    MouseRelease(*s, 40, 8);
    clock.Advance(1000);
    EXPECT_EQ(up, 5);
    EXPECT_EQ(down, 1);
}

TEST(LxTabButtons, ScrollerHalvesFollowItsOrientation) {
    ButtonHost host;
    auto* s = host.Add<TLxTabScroller>(33, 17);
    EXPECT_EQ(s->HalfAt(15, 8), 0);
    EXPECT_EQ(s->HalfAt(16, 8), 1);
    s->SetOrientation(orVertical);
    s->SetBounds(10, 10, 17, 33);
    EXPECT_EQ(s->HalfAt(8, 16), 1); // the upper half scrolls up/right
    EXPECT_EQ(s->HalfAt(8, 17), 0);
}

TEST(LxTabButtons, CloseButtonFiresOnAReleaseInside) {
    ButtonHost host;
    auto* b = host.Add<TLxTabControlCloseButton>(17, 17);
    int closes = 0;
    b->OnClose = [&](TObject*) { ++closes; };
    MousePress(*b, 8, 8);
    EXPECT_TRUE(b->PressedInside());
    MouseMoveTo(*b, 30, 8);
    EXPECT_FALSE(b->PressedInside());
    MouseRelease(*b, 30, 8);
    EXPECT_EQ(closes, 0);
    MouseClick(*b, 8, 8);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(b->Pressing());
}

TEST(LxTabButtons, MenuListsTheVisibleTabs) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 200);
    auto* tabs = new TLxTabControl(&form);
    tabs->SetParent(&form);
    for (const char* caption : {"Beta", "alpha", "Hidden", "Gamma", "Delta"})
        tabs->Tabs().Add()->Caption = caption;
    tabs->Tabs()[2]->Visible = false;
    tabs->Tabs()[4]->Enabled = false;
    tabs->Tabs()[4]->ImageIndex = 1;
    tabs->Tabs()[4]->DisabledIndex = 7;
    tabs->Tabs()[1]->ImageIndex = 3;
    auto* images = new TImageList(&form);
    tabs->SetImages(images);
    tabs->UpdateTabs();
    tabs->SetTabIndex(3);
    tabs->SetShowMenuButton(true);
    form.Show();
    Application()->ProcessMessages();
    TLxTabMenuButton* button = tabs->MenuButton();
    ASSERT_NE(button, nullptr);

    const auto items = [&] {
        std::vector<Item> out;
        TMenuItem* root = button->PopupMenu()->Items();
        for (int i = 0; i < root->Count(); ++i) {
            const TMenuItem* m = root->Items(i);
            out.push_back({m->Caption(), m->Checked(), m->Enabled(), m->ImageIndex()});
        }
        return out;
    };
    tabs->SetSortTabMenu(false);
    button->DisplayMenu();
    EXPECT_EQ(items(), (std::vector<Item>{{"Beta", false, true, -1},
                                          {"alpha", false, true, 3},
                                          {"Gamma", true, true, -1},
                                          {"Delta", false, false, 7}}));
    // The image indexes show from the tabs' list, and follow it when it changes.
    EXPECT_EQ(button->PopupMenu()->Images(), images);
    tabs->SetImages(nullptr);
    button->DisplayMenu();
    EXPECT_EQ(button->PopupMenu()->Images(), nullptr);
    tabs->SetImages(images);
    // Sorted without regard to case; the old items are gone.
    tabs->SetSortTabMenu(true);
    button->DisplayMenu();
    EXPECT_EQ(items(), (std::vector<Item>{{"alpha", false, true, 3},
                                          {"Beta", false, true, -1},
                                          {"Delta", false, false, 7},
                                          {"Gamma", true, true, -1}}));
    // Choosing an item selects its tab.
    button->PopupMenu()->Items()->Items(1)->Click();
    EXPECT_EQ(tabs->TabIndex(), 0);
}
