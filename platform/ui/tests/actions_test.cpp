// Actions and their links: what a linked control takes, which changes reach it, what a click
// runs, checked groups, and either side going first.

#include "platform/ui/actions.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "ui_test_support.h"

namespace {

class ActionsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        action = new TAction(form.get());
        action->SetCaption("Run");
        action->SetHint("Runs it");
        action->OnExecute = [this](TObject*) { ++executed; };
    }
    TButton* NewButton() {
        auto* b = new TButton(form.get());
        b->SetParent(form.get());
        return b;
    }
    std::unique_ptr<TForm> form;
    TAction* action = nullptr;
    int executed = 0;
};

TEST_F(ActionsTest, ChangesReachOnlyControlsShowingTheActionsValue) {
    TButton* linked = NewButton();
    TButton* own = NewButton();
    linked->SetAction(action);
    own->SetAction(action);
    EXPECT_EQ(linked->Caption(), "Run");
    EXPECT_EQ(linked->Hint(), "Runs it");
    own->SetCaption("Mine");

    action->SetCaption("Go");
    action->SetEnabled(false);
    EXPECT_EQ(linked->Caption(), "Go");
    EXPECT_EQ(own->Caption(), "Mine");
    EXPECT_FALSE(linked->Enabled());
    EXPECT_FALSE(own->Enabled());
}

TEST_F(ActionsTest, ClickRunsTheActionOnlyWithoutOnClickAndWhileEnabled) {
    TButton* b = NewButton();
    b->SetAction(action);
    b->Click();
    EXPECT_EQ(executed, 1);

    int clicked = 0;
    b->OnClick = [&](TObject*) { ++clicked; };
    b->Click();
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(executed, 1);

    b->OnClick = nullptr;
    action->SetEnabled(false);
    b->Click();
    EXPECT_EQ(executed, 1);
}

TEST_F(ActionsTest, CheckedGroupsAndAutoCheck) {
    auto* other = new TAction(form.get());
    action->SetGroupIndex(1);
    other->SetGroupIndex(1);
    action->SetChecked(true);
    other->SetChecked(true);
    EXPECT_FALSE(action->Checked());

    auto* toggle = new TAction(form.get());
    toggle->SetAutoCheck(true);
    toggle->Execute();
    EXPECT_TRUE(toggle->Checked());
    toggle->Execute();
    EXPECT_FALSE(toggle->Checked());

    // A checked member of a group stays checked when run again.
    other->SetAutoCheck(true);
    other->Execute();
    EXPECT_TRUE(other->Checked());
}

TEST_F(ActionsTest, EitherSideMayGoFirst) {
    TButton* b = NewButton();
    b->SetAction(action);
    EXPECT_EQ(action->ClientCount(), 1);
    delete action;
    EXPECT_EQ(b->Action(), nullptr);
    b->Click(); // nothing left to run, and nothing dangling

    action = new TAction(form.get());
    b->SetAction(action);
    delete b;
    EXPECT_EQ(action->ClientCount(), 0);
    action->SetCaption("After");
}

TEST_F(ActionsTest, LoadingActionFillsOnlyDefaults) {
    TButton* b = NewButton();
    b->SetCaption("Kept");
    action->BeginLoading();
    b->SetAction(action);
    EXPECT_EQ(b->Caption(), "Kept");
    EXPECT_EQ(b->Hint(), "Runs it");
    action->Loaded();
}

} // namespace
