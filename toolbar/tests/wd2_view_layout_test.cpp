// The view layout over a fixed-pitch measurer (7 pixels a character, cells 12 high, no
// leading): sizes, separators, the chevron, wrapping, vertical views and popup clipping.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/image_list.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_view.h"

namespace {

// A toolbar-like view with a chevron item, as the toolbar control makes it.
class ChevronView : public TWdView {
public:
    ChevronView(TWdCustomItem* root, TWdCustomItem* chevron, TWinControl* window = nullptr)
        : TWdView(nullptr, nullptr, root, window, true, false, true), chevron_(chevron) {
        RebuildAllViewers(); // the chevron viewer needs this class's QueryChevronItem
    }
    TWdCustomItem* QueryChevronItem() override { return chevron_; }

private:
    TWdCustomItem* chevron_;
};

class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() : measurer_(std::make_shared<TWdFixedTextMeasurer>()) {}

    TWdItem* AddItem(const std::string& caption, TWdCustomItem* parent = nullptr) {
        auto* item = new TWdItem(nullptr);
        item->SetCaption(caption);
        (parent ? parent : root_.get())->Add(item);
        return item;
    }
    TWdSeparatorItem* AddSeparator(TWdItemStyle extra = 0) {
        auto* sep = new TWdSeparatorItem(nullptr);
        sep->SetItemStyle(sep->ItemStyle() | extra);
        root_->Add(sep);
        return sep;
    }
    std::unique_ptr<TWdView> MakeView(bool isToolbar) {
        return std::make_unique<TWdView>(nullptr, nullptr, root_.get(), nullptr, isToolbar, false,
                                         false);
    }
    static TRect BoundsOf(TWdView& view, TWdCustomItem* item) {
        return view.ViewerOfItem(item)->BoundsRect;
    }
    static bool Shown(TWdView& view, TWdCustomItem* item) { return view.ViewerOfItem(item)->Show; }

    TScopedWdTextMeasurer measurer_;
    std::unique_ptr<TWdRootItem> root_ = std::make_unique<TWdRootItem>(nullptr);
};

TEST_F(LayoutTest, CaptionOnlyButtonsAreTheCaptionPlusSixBy18InARow) {
    auto* print = AddItem("&Print"); // 5 characters once the marker goes
    auto* zoom = AddItem("Zoom In"); // 7
    auto view = MakeView(true);
    const TPoint size = view->RefreshPositions();
    EXPECT_EQ(BoundsOf(*view, print), Bounds(0, 0, 41, 18));
    EXPECT_EQ(BoundsOf(*view, zoom), Bounds(41, 0, 55, 18));
    EXPECT_EQ(size, Point(96, 18));
    EXPECT_EQ(view->BaseSize, Point(96, 18));
}

TEST_F(LayoutTest, MenuItemsAreAsWideAsTheWidestWithSeparatorsSpanningIt) {
    auto* open = AddItem("Open"); // 28 + 38
    AddSeparator();
    auto* save = AddItem("Save\tCtrl+S"); // 28 + 38 + shortcut 42 + 16 - 6
    auto* exp = AddItem("Export");        // 42 + 38
    auto view = MakeView(false);
    const TPoint size = view->RefreshPositions();
    EXPECT_EQ(BoundsOf(*view, open), Bounds(0, 0, 118, 16));
    EXPECT_EQ(BoundsOf(*view, root_->ItemAt(1)), Bounds(0, 16, 118, 8)); // two thirds of 12
    EXPECT_EQ(BoundsOf(*view, save), Bounds(0, 24, 118, 16));
    EXPECT_EQ(BoundsOf(*view, exp), Bounds(0, 40, 118, 16));
    EXPECT_EQ(size, Point(118, 56));

    // Measured alone, an item is its caption plus 38 wide.
    int w = 0, h = 0;
    TWdMeasureCanvas canvas(WdTextMeasurer(), view->GetFont());
    view->ViewerOfItem(exp)->MeasureSize(canvas, w, h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 16);
}

TEST_F(LayoutTest, MeasuringImagesArrowsAndRotation) {
    TImageList images(nullptr);
    images.SetSize(16, 16);
    struct Case {
        const char* name;
        bool submenu, splitButton, toolbar;
        TWdViewOrientation orientation;
        int imageIndex;
        TWdItemDisplayMode mode;
        TWdItemOptions options;
        int width, height;
    } cases[] = {
        {"image only", false, false, true, vorHorizontal, 0, nbdmDefault, 0, 23, 22},
        {"image beside caption", false, false, true, vorHorizontal, 0, nbdmImageAndText, 0, 51, 22},
        {"image above caption", false, false, true, vorHorizontal, 0, nbdmDefault,
         OptionBit(wdoImageAboveCaption), 34, 34},
        {"drop-down arrow", true, false, true, vorHorizontal, -1, nbdmDefault,
         OptionBit(wdoDropdownArrow), 42, 18},
        {"drop-down arrow, vertical", true, false, true, vorVertical, -1, nbdmDefault,
         OptionBit(wdoDropdownArrow), 18, 42},
        {"split button", true, true, true, vorHorizontal, -1, nbdmDefault, 0, 45, 18},
        {"rotated caption", false, false, true, vorVertical, -1, nbdmDefault, 0, 18, 34},
        {"not rotated", false, false, true, vorVertical, -1, nbdmDefault, OptionBit(wdoNoRotation),
         34, 18},
        {"menu item with images", false, false, false, vorHorizontal, 0, nbdmDefault, 0, 72, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_ = std::make_unique<TWdRootItem>(nullptr);
        TWdCustomItem* item = c.submenu ? static_cast<TWdCustomItem*>(new TWdSubmenuItem(nullptr))
                                        : new TWdItem(nullptr);
        item->SetCaption("Save"); // 28 wide
        item->SetImages(&images);
        item->SetImageIndex(c.imageIndex);
        item->SetDisplayMode(c.mode);
        item->SetOptions(c.options);
        if (c.splitButton) static_cast<TWdSubmenuItem*>(item)->SetDropdownCombo(true);
        root_->Add(item);
        auto view = MakeView(c.toolbar);
        view->SetOrientation(c.orientation);
        TWdMeasureCanvas canvas(WdTextMeasurer(), view->GetFont());
        int w = 0, h = 0;
        view->ViewerOfItem(item)->MeasureSize(canvas, w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST_F(LayoutTest, LeadingTrailingAndDoubledSeparatorsAreHidden) {
    auto* s1 = AddSeparator();
    auto* a = AddItem("A");
    auto* s2 = AddSeparator();
    auto* hidden = AddItem("H");
    hidden->SetVisible(false);
    auto* s3 = AddSeparator(); // doubled once H is hidden
    auto* b = AddItem("B");
    auto* s4 = AddSeparator();
    auto* s5 = AddSeparator();
    auto view = MakeView(true);
    view->RefreshPositions();
    EXPECT_FALSE(Shown(*view, s1));
    EXPECT_TRUE(Shown(*view, a));
    EXPECT_TRUE(Shown(*view, s2));
    EXPECT_FALSE(Shown(*view, hidden));
    EXPECT_FALSE(Shown(*view, s3));
    EXPECT_TRUE(Shown(*view, b));
    EXPECT_FALSE(Shown(*view, s4));
    EXPECT_FALSE(Shown(*view, s5));
    EXPECT_EQ(BoundsOf(*view, s2), Bounds(13, 0, 6, 18)); // a toolbar separator is 6 wide
    EXPECT_EQ(BoundsOf(*view, b).Left, 19);
}

TEST_F(LayoutTest, AnEmptyViewIs23By22) {
    AddSeparator(); // a lone separator shows nothing either
    for (bool toolbar : {true, false}) {
        auto view = MakeView(toolbar);
        EXPECT_EQ(view->RefreshPositions(), Point(23, 22));
        EXPECT_EQ(view->BaseSize, Point(23, 22));
    }
}

TEST_F(LayoutTest, ChevronHidesTheLowestPriorityFirstAndKeepsOneItem) {
    auto chevronOwner = std::make_unique<TWdSubmenuItem>(nullptr);
    TWdSubmenuItem* chevron = chevronOwner.get();
    chevron->SetEnabled(false);
    auto* a = AddItem("Abcd"); // every button 34 wide
    auto* b = AddItem("Bbcd");
    auto* c = AddItem("Cbcd");
    ChevronView view(root_.get(), chevron);
    auto* d = AddItem("Dbcd"); // inserted at run time: highest priority
    ASSERT_EQ(view.Viewers(view.ViewerCount() - 1)->Item(), chevron);

    view.ChevronOffset = 100;
    view.ChevronSize = 12;
    TPoint size;
    view.Reposition(size);
    // 136 wide, 88 free: C and then B go, D and A stay.
    EXPECT_TRUE(Shown(view, a));
    EXPECT_FALSE(Shown(view, b));
    EXPECT_FALSE(Shown(view, c));
    EXPECT_TRUE(Shown(view, d));
    EXPECT_TRUE(view.ViewerOfItem(b)->OffEdge);
    EXPECT_TRUE(view.ViewerOfItem(c)->OffEdge);
    EXPECT_EQ(BoundsOf(view, d), Bounds(34, 0, 34, 18));
    EXPECT_EQ(BoundsOf(view, chevron), Bounds(88, 0, 12, 18));
    EXPECT_TRUE(chevron->Enabled());
    EXPECT_EQ(view.BaseSize, Point(136, 18)); // the unconstrained length

    std::vector<TControl*> controls;
    view.GatherHiddenControls(controls);
    EXPECT_TRUE(controls.empty());

    view.ChevronOffset = 20; // no room at all: the top priority item stays
    view.RefreshPositions();
    EXPECT_TRUE(Shown(view, d));
    for (auto* gone : {a, b, c})
        EXPECT_FALSE(Shown(view, gone));
    EXPECT_EQ(view.TopPriorityVisibleViewer()->Item(), d);

    view.ChevronOffset = 0; // not shrunk: everything shows, no chevron
    view.RefreshPositions();
    for (auto* item : {a, b, c, d})
        EXPECT_TRUE(Shown(view, item));
    EXPECT_FALSE(Shown(view, chevron));
}

TEST_F(LayoutTest, ControlItemsArePlacedAndMovedOutOfSightInTheChevron) {
    Application();
    TPanel window(nullptr);
    window.SetBounds(0, 0, 300, 40);
    auto* control = new TPanel(nullptr);
    control->SetParent(&window);
    control->SetBounds(0, 0, 50, 20);
    auto* hosted = new TWdControlItem(nullptr, control);
    root_->Add(hosted);
    auto* a = AddItem("Abcd");
    auto* b = AddItem("Bbcd");
    auto chevronOwner = std::make_unique<TWdSubmenuItem>(nullptr);
    ChevronView view(root_.get(), chevronOwner.get(), &window);
    view.RefreshPositions();
    EXPECT_EQ(control->BoundsRect(), Bounds(0, 0, 50, 20));
    EXPECT_EQ(BoundsOf(view, a), Bounds(50, 1, 34, 18)); // centred on the 20-pixel line

    // The control has the lowest priority: it alone goes, and the chevron has nothing to show.
    view.RaisePriority(view.ViewerOfItem(b));
    view.RaisePriority(view.ViewerOfItem(a));
    view.ChevronOffset = 100;
    view.ChevronSize = 12;
    view.RefreshPositions();
    EXPECT_TRUE(view.ViewerOfItem(hosted)->OffEdge);
    EXPECT_EQ(control->Left(), window.ClientWidth());
    EXPECT_EQ(control->Top(), window.ClientHeight());
    EXPECT_EQ(BoundsOf(view, a), Bounds(0, 0, 34, 18));
    EXPECT_FALSE(chevronOwner->Enabled());
    std::vector<TControl*> hidden;
    view.GatherHiddenControls(hidden);
    EXPECT_EQ(hidden, std::vector<TControl*>{control});
}

TEST_F(LayoutTest, WrappingTurnsSeparatorsIntoLineBreaks) {
    // A group that does not fit after its separator breaks the line there.
    auto* a = AddItem("Abcd");
    auto* b = AddItem("Bbcd");
    auto* sep = AddSeparator();
    auto* c = AddItem("Cbcd");
    auto view = MakeView(true);
    view->WrapOffset = 80;
    TPoint size;
    view->Reposition(size);
    TWdItemViewer* sv = view->ViewerOfItem(sep);
    EXPECT_TRUE(sv->State & vsLineBreak);
    EXPECT_EQ(BoundsOf(*view, a), Bounds(0, 0, 34, 18));
    EXPECT_EQ(BoundsOf(*view, b), Bounds(34, 0, 34, 18));
    EXPECT_EQ(sv->BoundsRect, Rect(0, 18, 80, 24)); // spans the whole toolbar
    EXPECT_EQ(BoundsOf(*view, c), Bounds(0, 24, 34, 18));
    EXPECT_EQ(size, Point(80, 42));
}

TEST_F(LayoutTest, ASeparatorAfterAWrappedItemBreaksUnlessItNeverBreaksLines) {
    for (bool never : {false, true}) {
        SCOPED_TRACE(never);
        root_ = std::make_unique<TWdRootItem>(nullptr);
        AddItem("Abcd");
        AddItem("Bbcd");
        auto* c = AddItem("Cbcd"); // wraps
        auto* sep = AddSeparator(never ? styNeverBreaksLine : 0);
        auto* d = AddItem("Dbcd");
        auto view = MakeView(true);
        view->WrapOffset = 100;
        view->RefreshPositions();
        EXPECT_EQ(BoundsOf(*view, c), Bounds(0, 18, 34, 18));
        EXPECT_EQ((view->ViewerOfItem(sep)->State & vsLineBreak) != 0, !never);
        EXPECT_EQ(BoundsOf(*view, d), never ? Bounds(40, 18, 34, 18) : Bounds(0, 42, 34, 18));
    }
}

TEST_F(LayoutTest, AVerticalViewPutsItsFirstColumnOnTheRight) {
    auto* a = AddItem("Abcd"); // rotated: 18 wide, 34 high
    auto* b = AddItem("Bbcd");
    auto* c = AddItem("Cbcd");
    auto view = MakeView(true);
    view->SetOrientation(vorVertical);
    view->WrapOffset = 70;
    const TPoint size = view->RefreshPositions();
    EXPECT_EQ(BoundsOf(*view, a), Bounds(18, 0, 18, 34));
    EXPECT_EQ(BoundsOf(*view, b), Bounds(18, 34, 18, 34));
    EXPECT_EQ(BoundsOf(*view, c), Bounds(0, 0, 18, 34));
    EXPECT_EQ(size, Point(36, 70));
}

TEST_F(LayoutTest, APopupTallerThanItsRoomClipsUnderTheArrowBands) {
    std::vector<TWdItem*> items;
    for (int i = 0; i < 10; ++i)
        items.push_back(AddItem("Item" + std::to_string(i))); // 16 high
    auto view = MakeView(false);
    view->MaxHeight = 100;

    struct Case {
        int scroll;
        bool up, down;
        int firstShown, lastShown;
    } cases[] = {
        {0, false, true, 0, 4},   // down band from 81: item 5 (80..96) is clipped
        {40, true, true, 4, 6},   // up band to 19, down band from 81
        {500, true, false, 5, 9}, // clamped to the overflow of 60
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.scroll);
        view->ScrollOffset = k.scroll;
        const TPoint size = view->RefreshPositions();
        EXPECT_EQ(size.Y, 100);
        EXPECT_EQ(view->ShowUpArrow, k.up);
        EXPECT_EQ(view->ShowDownArrow, k.down);
        for (int i = 0; i < 10; ++i) {
            TWdItemViewer* v = view->ViewerOfItem(items[static_cast<size_t>(i)]);
            const bool shown = i >= k.firstShown && i <= k.lastShown;
            EXPECT_EQ(v->Show, shown) << i;
            EXPECT_EQ(v->Clipped, !shown) << i;
        }
    }
    EXPECT_EQ(view->ScrollOffset, 60);
}

TEST_F(LayoutTest, ChangesToItemsRelayOutTheView) {
    auto* a = AddItem("Ab");
    auto* b = AddItem("Cd");
    auto view = MakeView(true);
    view->RefreshPositions();
    a->SetCaption("Abcdef");
    EXPECT_TRUE(view->PositionsValid());
    EXPECT_EQ(BoundsOf(*view, b).Left, 48);
    root_->Move(1, 0);
    EXPECT_EQ(BoundsOf(*view, b).Left, 0);
    EXPECT_EQ(BoundsOf(*view, a).Left, 20);
}

} // namespace
