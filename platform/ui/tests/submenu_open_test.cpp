// An item with sub-items hears of its submenu opening through OnClick, before the sub-items
// show, so that it can set them up (check marks, dynamic items).

#include <QAction>
#include <QMenu>

#include "platform/ui/menus.h"
#include "ui_test_support.h"

namespace {

class SubmenuOpenTest : public UiTest {};

TEST_F(SubmenuOpenTest, OpeningTheSubmenuClicksItsItemOnly) {
    TPopupMenu menu(nullptr);
    auto* parent = new TMenuItem(&menu);
    parent->SetCaption("Toolbars");
    menu.Items()->Add(parent);
    auto* child = new TMenuItem(&menu);
    child->SetCaption("Standard");
    parent->Add(child);
    int opened = 0, childClicks = 0;
    parent->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, parent);
        ++opened;
        child->SetChecked(true);
    };
    child->OnClick = [&](TObject*) { ++childClicks; };
    QMenu* sub = parent->Action()->menu();
    ASSERT_NE(sub, nullptr);
    emit sub->aboutToShow();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(childClicks, 0);
    EXPECT_TRUE(child->Action()->isChecked());
    // An item without a handler opens quietly.
    parent->OnClick = nullptr;
    emit sub->aboutToShow();
    EXPECT_EQ(opened, 1);
}

} // namespace
