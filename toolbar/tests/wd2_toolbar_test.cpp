// The toolbar control: its defaults and property side effects, chevron and floating-size limits,
// keyboard handling, shortcut routing from the form, and the main window's toolbar in its dock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/properties.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tracking_loop.h"
#include "report/tests/golden_image.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_toolbar.h"

namespace {

class WidgetApplication : public ::testing::Environment {
public:
    void SetUp() override { Application(); }
};
[[maybe_unused]] ::testing::Environment* const kWidgetApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetApplication);

class ToolbarTest : public ::testing::Test {
protected:
    ToolbarTest() {
        form_.SetBounds(0, 0, 718, 300);
        dock_ = new TWdDock(&form_);
        dock_->SetParent(&form_);
        dock_->SetBounds(0, 0, 718, 22);
        form_.Show();
    }
    ~ToolbarTest() override { Application()->ProcessMessages(); }
    TWdToolbar* NewToolbar() {
        auto* t = new TWdToolbar(&form_);
        t->SetSystemFont(false);
        return t;
    }
    TWdItem* Add(TWdCustomItem* parent, const std::string& caption) {
        auto* item = new TWdItem(&form_);
        item->SetCaption(caption);
        item->OnClick = [this, caption](TObject*) {
            clicks_ += caption + ";";
            clickedInLoop_ = clickedInLoop_ || CurrentTrackingLoop() != nullptr;
        };
        parent->Add(item);
        return item;
    }

    TScopedWdTextMeasurer measurer_{std::make_shared<TWdFixedTextMeasurer>()};
    TForm form_{nullptr};
    TWdDock* dock_;
    std::string clicks_;
    bool clickedInLoop_ = false;
};

TEST_F(ToolbarTest, NewToolbarDefaults) {
    TWdToolbar t(nullptr);
    EXPECT_EQ(t.Width(), 23);
    EXPECT_EQ(t.Height(), 22);
    EXPECT_EQ(t.ShrinkMode(), wdsmChevron);
    EXPECT_EQ(t.DockPos(), -1);
    EXPECT_EQ(t.EffectiveDockRow, -1);
    EXPECT_EQ(t.ChevronItem()->LinkSubitems(), t.Items());
    EXPECT_EQ(t.View()->BackgroundColor, clBtnFace);
}

TEST_F(ToolbarTest, MenuBarSwitchesItsCompanions) {
    TWdToolbar* t = NewToolbar();
    t->SetParent(dock_);
    const int listeners = AppKeyListenerCount();
    t->SetMenuBar(true);
    EXPECT_TRUE(t->FullSize());
    EXPECT_EQ(t->ShrinkMode(), wdsmWrap);
    EXPECT_FALSE(t->CloseButton());
    EXPECT_TRUE(t->ProcessShortCuts());
    EXPECT_EQ(t->View()->Style & (vopMenuBar | vopHiddenAccels), vopMenuBar | vopHiddenAccels);
    EXPECT_EQ(AppKeyListenerCount(), std::max(listeners, 1));
    t->SetMenuBar(false);
    EXPECT_EQ(t->ShrinkMode(), wdsmChevron);
    EXPECT_TRUE(t->CloseButton());
    EXPECT_FALSE(t->FullSize());
    EXPECT_EQ(t->View()->Style & vopMenuBar, 0);
}

TEST_F(ToolbarTest, ChevronHintStoredOnlyWhenChanged) {
    TWdToolbar t(nullptr);
    const TPropInfo* info = GetPropInfo(t, "ChevronHint");
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(IsStoredProp(t, *info));
    EXPECT_EQ(t.ChevronItem()->Caption(), "More Buttons");
    t.SetChevronHint("Save & Print|long");
    EXPECT_TRUE(IsStoredProp(t, *info));
    EXPECT_EQ(t.ChevronItem()->Caption(), "Save && Print");
    EXPECT_EQ(t.ChevronItem()->Hint(), "Save & Print|long");
}

TEST_F(ToolbarTest, UnshrunkChevronToolbarHidesNothing) {
    TWdToolbar* t = NewToolbar();
    for (int i = 0; i < 4; ++i)
        Add(t->Items(), "Item" + std::to_string(i));
    t->SetParent(dock_);
    EXPECT_EQ(t->CurrentSize, 0);
    EXPECT_EQ(t->View()->ChevronOffset, 0);
    for (int i = 0; i < t->View()->ViewerCount(); ++i)
        if (t->View()->Viewers(i)->Item() != t->ChevronItem())
            EXPECT_TRUE(t->View()->Viewers(i)->Show);
    // Squeezed by a narrow dock, the toolbar is shrunk and hides items behind its chevron.
    form_.SetBounds(0, 0, 120, 300);
    EXPECT_GT(t->CurrentSize, 0);
    EXPECT_GT(t->View()->ChevronOffset, 0);
    EXPECT_LE(t->Width(), 120);
}

TEST_F(ToolbarTest, FloatingSizesAndSnap) {
    TWdToolbar* t = NewToolbar();
    Add(t->Items(), "OnlyOne");
    t->SetParent(&form_);
    t->SetFloating(true);
    ASSERT_TRUE(t->Floating());
    EXPECT_EQ(t->FloatingSizes().size(), 1u); // one item cannot wrap narrower

    TWdToolbar* wide = NewToolbar();
    for (int i = 0; i < 4; ++i)
        Add(wide->Items(), "Btn" + std::to_string(i));
    wide->SetParent(&form_);
    wide->SetFloating(true);
    const auto sizes = wide->FloatingSizes();
    ASSERT_GE(sizes.size(), 2u);
    const TRect start = wide->FloatParent()->BoundsRect();
    wide->SizingStarted(1);
    TRect r = start;
    r.Right += 5; // under the snap distance
    wide->SizingTrack(r, start);
    EXPECT_EQ(r, start);
    r = start;
    r.Right -= 30;
    wide->SizingTrack(r, start);
    EXPECT_LT(r.Width(), start.Width());
    EXPECT_GT(r.Height(), start.Height());
    wide->SizingAccept();
    wide->SizingEnded();
    EXPECT_GT(wide->FloatingWidth(), 0);
}

TEST_F(ToolbarTest, AltAloneWithNothingSelectableIsUnhandled) {
    TWdToolbar* t = NewToolbar();
    t->SetParent(dock_);
    t->SetMenuBar(true);
    // A loop started by mistake ends, so that the failure shows.
    Application()->QueueCallAfter(2000, [] {
        if (CurrentTrackingLoop()) CurrentTrackingLoop()->End();
    });
    EXPECT_FALSE(t->AcceleratorSearch(0));
    EXPECT_FALSE(t->SysKeyMenu(0));
}

TEST_F(ToolbarTest, ItemShortCutRunsFromAnotherControl) {
    TWdToolbar* t = NewToolbar();
    t->SetParent(dock_);
    t->SetProcessShortCuts(true);
    TWdItem* print = Add(t->Items(), "Print");
    print->SetShortCut(ShortCut('P', ShiftBit(ssCtrl)));
    auto* edit = new TEdit(&form_);
    edit->SetParent(&form_);
    edit->SetBounds(10, 100, 100, 22);
    FocusControl(*edit);
    PressKey(*edit, 'P', ShiftBit(ssCtrl));
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "Print;");
    PressKey(*edit, 'Q', ShiftBit(ssCtrl));
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "Print;");
}

// The main window's toolbar: zoom, page modes, the export submenu and print.
TEST_F(ToolbarTest, MainWindowToolbar) {
    TWdToolbar* t = new TWdToolbar(&form_);
    TFont font;
    font.SetName("Liberation Sans");
    font.SetHeight(-11);
    t->SetFont(&font);
    t->SetSystemFont(false);
    TScopedWdTextMeasurer real{std::make_shared<TWdFontTextMeasurer>()};
    for (const char* c : {"缩小", "放大", "100%"})
        Add(t->Items(), c);
    t->Items()->Add(new TWdSeparatorItem(&form_));
    for (const char* c : {"整页显示", "页面宽度", "多页显示"})
        Add(t->Items(), c);
    t->Items()->Add(new TWdSeparatorItem(&form_));
    auto* exportItem = new TWdSubmenuItem(&form_);
    exportItem->SetCaption("导出");
    t->Items()->Add(exportItem);
    for (const char* c : {"PDF", "Excel", "Word", "HTML", "JPEG", "Text"})
        Add(exportItem, c);
    t->Items()->Add(new TWdSeparatorItem(&form_));
    TWdItem* print = Add(t->Items(), "打印");
    t->SetParent(dock_);
    Application()->ProcessMessages();

    EXPECT_EQ(dock_->Height(), 22);
    EXPECT_EQ(t->EffectiveDockRow, 0);
    EXPECT_EQ(t->Height(), 22);
    EXPECT_LT(t->Width(), 718);
    EXPECT_TRUE(golden::MatchesGolden(dock_->GrabImage(), "wd2_main_toolbar"));

    // A click on print runs its handler once the menu loop is over.
    const TRect b = t->View()->ViewerOfItem(print)->BoundsRect;
    const TPoint p = t->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
    auto running = std::make_shared<bool>(true);
    Application()->QueueCallAfter(3000, [running] {
        if (*running && CurrentTrackingLoop()) CurrentTrackingLoop()->End();
    });
    PostScreenMousePress(p.X, p.Y);
    // Once the loop runs, the button comes up over the item.
    Application()->QueueCall(
        [p] { Application()->QueueCall([p] { PostScreenMouseRelease(p.X, p.Y); }); });
    Application()->ProcessMessages();
    *running = false;
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "打印;");
    EXPECT_FALSE(clickedInLoop_);
}

} // namespace
