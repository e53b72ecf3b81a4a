// Views keep one viewer per shown item in step with the item tree: priorities, inline groups,
// the viewer lookup and hints.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/menus.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_consts.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_view.h"

namespace {

class ViewTest : public ::testing::Test {
protected:
    ViewTest() : measurer_(std::make_shared<TWdFixedTextMeasurer>()) {}

    TWdItem* AddItem(TWdCustomItem* parent, const std::string& caption) {
        auto* item = new TWdItem(nullptr);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }
    std::unique_ptr<TWdView> MakeView(bool isToolbar, bool usePriorityList) {
        return std::make_unique<TWdView>(nullptr, nullptr, root_.get(), nullptr, isToolbar, false,
                                         usePriorityList);
    }
    static std::vector<std::string> Captions(const std::vector<TWdItemViewer*>& viewers) {
        std::vector<std::string> out;
        for (TWdItemViewer* v : viewers)
            out.push_back(v->Item()->Caption());
        return out;
    }
    static std::vector<std::string> ViewerCaptions(const TWdView& view) {
        std::vector<TWdItemViewer*> all;
        for (int i = 0; i < view.ViewerCount(); ++i)
            all.push_back(view.Viewers(i));
        return Captions(all);
    }

    TScopedWdTextMeasurer measurer_;
    std::unique_ptr<TWdRootItem> root_ = std::make_unique<TWdRootItem>(nullptr);
};

using Names = std::vector<std::string>;

TEST_F(ViewTest, RunTimeInsertionsGoFirstInThePriorityListLoadedOnesLast) {
    AddItem(root_.get(), "A");
    AddItem(root_.get(), "B");
    auto view = MakeView(true, true);
    EXPECT_EQ(Captions(view->PriorityList()), (Names{"A", "B"}));

    AddItem(root_.get(), "C");
    EXPECT_EQ(ViewerCaptions(*view), (Names{"A", "B", "C"}));
    EXPECT_EQ(Captions(view->PriorityList()), (Names{"C", "A", "B"}));

    auto* loaded = new TWdItem(nullptr);
    loaded->SetCaption("L");
    loaded->BeginLoading();
    root_->Insert(0, loaded);
    loaded->Loaded();
    EXPECT_EQ(ViewerCaptions(*view), (Names{"L", "A", "B", "C"}));
    EXPECT_EQ(Captions(view->PriorityList()), (Names{"C", "A", "B", "L"}));

    // Without a priority list there is none to fill.
    auto plain = MakeView(true, false);
    AddItem(root_.get(), "D");
    EXPECT_TRUE(plain->PriorityList().empty());
}

TEST_F(ViewTest, InlineGroupsShowTheirSubitemsAndLeaveWithThem) {
    AddItem(root_.get(), "A");
    auto* group = AddItem(root_.get(), "G");
    group->SetItemStyle(group->ItemStyle() | styInlineGroup);
    AddItem(group, "X");
    AddItem(group, "Y");
    AddItem(root_.get(), "B");
    auto view = MakeView(true, true);
    EXPECT_EQ(ViewerCaptions(*view), (Names{"A", "G", "X", "Y", "B"}));
    EXPECT_EQ(view->ViewerOfItem(group->ItemAt(0))->GroupLevel(), 1);

    // A subitem added to the group reaches the view through the group and lands in its range.
    AddItem(group, "Z");
    EXPECT_EQ(ViewerCaptions(*view), (Names{"A", "G", "X", "Y", "Z", "B"}));
    group->Insert(0, new TWdItem(nullptr));
    EXPECT_EQ(view->Viewers(2)->Item(), group->ItemAt(0));

    root_->Remove(group);
    EXPECT_EQ(ViewerCaptions(*view), (Names{"A", "B"}));
    EXPECT_EQ(Captions(view->PriorityList()), (Names{"A", "B"}));
    delete group;
}

TEST_F(ViewTest, ViewerOfItemWithoutViewerRaises) {
    AddItem(root_.get(), "A");
    auto view = MakeView(false, false);
    TWdItem stranger(nullptr);
    try {
        view->ViewerOfItem(&stranger);
        FAIL() << "no error";
    } catch (const EWdItemError& e) {
        EXPECT_STREQ(e.what(), "An item viewer associated the specified item could not be found");
    }
}

TEST_F(ViewTest, ViewsSurviveTheirItemsAndChangesOfTheLinkedSource) {
    auto* other = new TWdSubmenuItem(nullptr);
    AddItem(other, "O1");
    AddItem(other, "O2");
    auto* submenu = new TWdSubmenuItem(nullptr);
    AddItem(submenu, "S1");
    auto view = std::make_unique<TWdView>(nullptr, nullptr, submenu, nullptr, false, false, false);
    EXPECT_EQ(ViewerCaptions(*view), (Names{"S1"}));

    submenu->SetLinkSubitems(other);
    EXPECT_EQ(view->SourceItem(), other);
    EXPECT_EQ(ViewerCaptions(*view), (Names{"O1", "O2"}));

    delete other; // the link goes with it: the submenu's own subitems show again
    EXPECT_EQ(view->SourceItem(), submenu);
    EXPECT_EQ(ViewerCaptions(*view), (Names{"S1"}));
    delete submenu;
    EXPECT_EQ(view->ParentItem(), nullptr);
    EXPECT_EQ(view->ViewerCount(), 0);
    view->RefreshPositions();
}

TEST_F(ViewTest, HintText) {
    const TShortCut ctrlS = ShortCut('S', ShiftBit(ssCtrl));
    struct Case {
        const char* caption;
        const char* hint;
        TShortCut shortCut;
        TWdItemOptions options;
        const char* expected;
    } cases[] = {
        {"&Save...", "", ctrlS, 0, "Save (Ctrl+S)"},
        {"Open:", "", 0, 0, "Open"},
        {"Export", "Export the page|Writes the page to a file", ctrlS, 0,
         "Export the page (Ctrl+S)"},
        {"Print", "", ctrlS, OptionBit(wdoNoAutoHint), ""},
        {"A&&B", "", 0, 0, "A&B"},
    };
    auto view = MakeView(true, false);
    for (const Case& c : cases) {
        auto* item = AddItem(root_.get(), c.caption);
        item->SetHint(c.hint);
        item->SetShortCut(c.shortCut);
        item->SetOptions(c.options);
        EXPECT_EQ(view->ViewerOfItem(item)->HintText(), c.expected) << c.caption;
    }
    // A submenu whose caption shows gets no hint from it; a split button does.
    auto* submenu = new TWdSubmenuItem(nullptr);
    submenu->SetCaption("More");
    root_->Add(submenu);
    EXPECT_EQ(view->ViewerOfItem(submenu)->HintText(), "");
    submenu->SetDropdownCombo(true);
    EXPECT_EQ(view->ViewerOfItem(submenu)->HintText(), "More");
}

TEST_F(ViewTest, RaisePriorityBringsAViewerBackFromTheChevronSide) {
    AddItem(root_.get(), "A");
    auto* b = AddItem(root_.get(), "B");
    auto view = MakeView(true, true);
    view->RaisePriority(view->ViewerOfItem(b));
    EXPECT_EQ(Captions(view->PriorityList()), (Names{"B", "A"}));
    EXPECT_EQ(view->TopPriorityVisibleViewer()->Item(), b);

    view->ViewerOfItem(b)->Execute(true);
    EXPECT_EQ(view->PendingAction.Kind, actClickItem);
    EXPECT_EQ(view->PendingAction.Item, b);
}

} // namespace
