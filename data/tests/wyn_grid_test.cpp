// The query builder's column grid on a form: lines from ticks, the editors over the selected
// line and what they write, the move menu, selection reaching the diagram, column fitting and the
// edit with a button.

#include "data/wyn_grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tests/query_builder_fixture.h"
#include "platform/core/persistent.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/test_input.h"
#include "testing/golden_image.h"

namespace {

// A diagram without controls that records which panels were brought forward.
class RecordingArea final : public TwynTableArea {
public:
    std::vector<std::string> fronts;
    void BringTableToFront(TwynTable& table) override { fronts.push_back(table.Alias()); }

protected:
    int AreaWidth() const override { return 600; }
    int AreaHeight() const override { return 400; }
};

class TestGrid : public TwynGridControl {
public:
    using TwynGridControl::EndTrack;
    using TwynGridControl::TwynGridControl;
};

class WynGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 500, 300);
        form->Font()->SetName("Tahoma");
        form->Font()->SetSize(8);
        grid = new TestGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, 404, 161);
        TwynCore& core = wynCore();
        core.SetEngine(&engine);
        core.SetGrid(grid);
        core.SetTableArea(&area);
        form->Show();
    }
    void TearDown() override {
        TwynCore& core = wynCore();
        core.ClearModel();
        core.SetEngine(nullptr);
        core.SetGrid(nullptr);
        core.SetTableArea(nullptr);
        form.reset();
    }

    TwynTable& Add(const std::string& tableName) { return area.AddTableCascade(tableName); }
    void Tick(TwynTable& table, const std::string& field, bool checked = true) {
        table.ClickCheck(QueryModelTest::FieldIndex(table, field), checked);
    }
    // A line as shown: the caption and the five sub-texts.
    std::string Row(int index) const {
        TListItem* item = grid->Items().Item(index);
        std::string text = item->Caption();
        for (int i = 0; i < item->SubItems().Count(); ++i)
            text += "|" + item->SubItems().Strings(i);
        return text;
    }
    std::vector<TWinControl*> Editors() const {
        return {grid->VisibleEditor(), grid->WhereEditor(), grid->SortEditor(),
                grid->FunctionEditor(), grid->GroupEditor()};
    }
    // A user's pick in a combo box.
    static void Pick(TComboBox* combo, int index) {
        combo->SetItemIndex(index);
        combo->Selected();
    }
    int Line() const { return grid->TwynGrid::Selected(); }

    TFakeQueryEngine engine{nullptr};
    RecordingArea area;
    std::unique_ptr<TForm> form;
    TestGrid* grid = nullptr;
};

TEST_F(WynGridTest, TicksShowLinesAndColumnsFitTheWidth) {
    ASSERT_EQ(grid->Columns()->Count(), 6);
    std::string captions;
    for (int i = 0; i < 6; ++i)
        captions += grid->Columns()->Items(i)->Caption() + ",";
    EXPECT_EQ(captions, "Collumn,Visible,Where,Sort,Function,Group,");

    TwynTable& orders = Add("Orders");
    TwynTable& customers = Add("Customers");
    Tick(orders, "*");
    Tick(orders, "Order Date");
    Tick(customers, "Name");
    ASSERT_EQ(grid->Items().Count(), 3);
    EXPECT_EQ(Row(0), "*|||||");
    EXPECT_EQ(Row(1), "\"Order Date\"|||||");
    EXPECT_EQ(Row(2), "Name|||||");
    EXPECT_EQ(grid->Items().Item(1)->Data(), &grid->Lines(1));
    Tick(orders, "*", false);
    ASSERT_EQ(grid->Items().Count(), 2);
    EXPECT_EQ(Row(0), "\"Order Date\"|||||");

    // Every resize scales the columns to the width less 4, the last one taking the rest.
    grid->SetWidth(300);
    for (int i = 0; i < 6; ++i)
        grid->Columns()->Items(i)->SetWidth(100);
    grid->SetWidth(404);
    std::vector<int> widths;
    for (int i = 0; i < 6; ++i)
        widths.push_back(grid->Columns()->Items(i)->Width());
    EXPECT_EQ(widths, (std::vector<int>{67, 67, 67, 67, 67, 65}));
}

TEST_F(WynGridTest, EditorsWriteTheirTextAndTheRecord) {
    TwynTable& orders = Add("Orders");
    Tick(orders, "Total");
    Tick(orders, "CustID");
    // Nothing selected: a change goes nowhere.
    Pick(grid->SortEditor(), 2);
    EXPECT_EQ(grid->Lines(0).Sort, 0);
    EXPECT_EQ(Row(0), "Total|||||");

    grid->SetItemIndex(0);
    ASSERT_EQ(Line(), 0);
    const TGridColumn& line = grid->Lines(0);
    struct Case {
        TComboBox* combo;
        int index;
        const char* row;
    };
    const Case cases[] = {
        {grid->VisibleEditor(), 1, "Total|Not Visible||||"},
        {grid->SortEditor(), 2, "Total|Not Visible||Descending||"},
        {grid->FunctionEditor(), 5, "Total|Not Visible||Descending|SUM|"},
        {grid->GroupEditor(), 1, "Total|Not Visible||Descending|SUM|Grouping"},
        {grid->VisibleEditor(), 0, "Total|||Descending|SUM|Grouping"},
        {grid->SortEditor(), 0, "Total||||SUM|Grouping"},
        {grid->FunctionEditor(), 0, "Total|||||Grouping"},
        {grid->GroupEditor(), 0, "Total|||||"},
    };
    for (const Case& c : cases) {
        Pick(c.combo, c.index);
        EXPECT_EQ(Row(0), c.row) << c.combo->Tag() << " " << c.index;
        // The texts are what the records give.
        grid->Refresh();
        EXPECT_EQ(Row(0), c.row) << c.combo->Tag() << " " << c.index;
    }
    EXPECT_TRUE(line.Visible);
    EXPECT_EQ(line.Sort + line.Function + line.Group, 0);

    Pick(grid->VisibleEditor(), 1);
    Pick(grid->FunctionEditor(), 2);
    Pick(grid->SortEditor(), 1);
    grid->WhereEditor()->SetText("> 100");
    EXPECT_FALSE(line.Visible);
    EXPECT_EQ(line.Function, 2);
    EXPECT_EQ(line.Sort, 1);
    EXPECT_EQ(line.Where, "> 100");
    EXPECT_EQ(Row(0), "Total|Not Visible|> 100|Ascending|COUNT|");
    // The hidden line leaves the select list but keeps its criteria and order.
    EXPECT_EQ(wynCore().BuildSQL(), "SELECT O.CustID\r\nFROM\r\n    Orders O\r\nWHERE\r\n"
                                    "    O.Total > 100\r\nORDER BY O.Total\r\n");
    EXPECT_EQ(Row(1), "CustID|||||");
}

TEST_F(WynGridTest, EditorsLieOverTheSelectedLineWhileItIsInView) {
    TwynTable& orders = Add("Orders");
    TwynTable& customers = Add("Customers");
    TwynTable& products = Add("Products");
    for (TwynTable* t : {&orders, &customers, &products})
        for (int i = 0; i < t->Fields().Count(); ++i)
            t->ClickCheck(i, true);
    ASSERT_EQ(grid->LineCount(), 13);
    grid->Lines(1).Sort = 2;
    grid->Lines(1).Where = "<> 0";
    grid->Refresh();
    for (TWinControl* e : Editors())
        EXPECT_FALSE(e->Visible());

    auto expectPlaced = [&](int lineIndex) {
        const TRect r = grid->Items().Item(lineIndex)->DisplayRect(drBounds);
        int left = r.Left;
        for (int tag = 1; tag <= 5; ++tag) {
            TWinControl* e = Editors()[static_cast<std::size_t>(tag - 1)];
            left += grid->Columns()->Items(tag - 1)->Width();
            EXPECT_TRUE(e->Visible()) << tag;
            EXPECT_EQ(e->Left(), left) << tag;
            EXPECT_EQ(e->Top(), r.Top - 2) << tag;
            EXPECT_EQ(e->Width(), grid->Columns()->Items(tag)->Width() + 1) << tag;
            EXPECT_EQ(e->Height(), tag == 2 ? 18 : 19) << tag;
        }
    };
    grid->SetItemIndex(1);
    expectPlaced(1);
    EXPECT_EQ(grid->VisibleEditor()->ItemIndex(), -1); // a shown line has an empty cell
    EXPECT_EQ(grid->WhereEditor()->Text(), "<> 0");
    EXPECT_EQ(grid->SortEditor()->ItemIndex(), 2);
    EXPECT_EQ(grid->FunctionEditor()->ItemIndex(), -1); // an empty cell matches no item
    EXPECT_EQ(grid->GroupEditor()->ItemIndex(), -1);
    EXPECT_EQ(grid->Lines(1).Where, "<> 0") << "placing is no change";

    const int h = grid->ItemHeight();
    grid->Scroll(0, 3 * h);
    ASSERT_EQ(grid->TopItem()->Index(), 3);
    for (TWinControl* e : Editors())
        EXPECT_FALSE(e->Visible());
    grid->Scroll(0, -h);
    for (TWinControl* e : Editors())
        EXPECT_FALSE(e->Visible()) << "still above the top";
    grid->Scroll(0, -h);
    expectPlaced(1);

    grid->Scroll(0, 2 * h);
    grid->SetHeight(400); // every line fits: the view goes back to the first
    expectPlaced(1);

    grid->SetItemIndex(-1);
    EXPECT_EQ(Line(), -1);
    for (TWinControl* e : Editors())
        EXPECT_FALSE(e->Visible());
}

TEST_F(WynGridTest, MoveMenuFollowsTheSelectionAndMovesTheLine) {
    TwynTable& orders = Add("Orders");
    for (const char* f : {"OrderID", "CustID", "Total"})
        Tick(orders, f);
    auto enabled = [&] {
        grid->GridMenu()->OnPopup(grid->GridMenu());
        return std::to_string(grid->MoveUpItem()->Enabled()) +
               std::to_string(grid->MoveDownItem()->Enabled());
    };
    EXPECT_EQ(grid->MoveUpItem()->Caption(), "Move up");
    EXPECT_EQ(grid->MoveDownItem()->Caption(), "Move down");
    EXPECT_EQ(grid->PopupMenu(), grid->GridMenu());
    EXPECT_EQ(enabled(), "00");
    grid->SetItemIndex(0);
    EXPECT_EQ(enabled(), "01");
    grid->SetItemIndex(1);
    EXPECT_EQ(enabled(), "11");
    grid->SetItemIndex(2);
    EXPECT_EQ(enabled(), "10");

    grid->SetItemIndex(0);
    Pick(grid->SortEditor(), 1);
    grid->MoveDownItem()->Click();
    EXPECT_EQ(Row(0), "CustID|||||");
    EXPECT_EQ(Row(1), "OrderID|||Ascending||");
    EXPECT_EQ(Line(), 1);
    EXPECT_EQ(grid->ItemIndex(), 1);
    EXPECT_EQ(grid->SortEditor()->Top(), grid->Items().Item(1)->DisplayRect(drBounds).Top - 2);
    EXPECT_EQ(grid->SortEditor()->ItemIndex(), 1);
    grid->MoveDownItem()->Click();
    grid->MoveUpItem()->Click();
    grid->MoveUpItem()->Click();
    EXPECT_EQ(Row(0), "OrderID|||Ascending||");
    EXPECT_EQ(grid->Lines(0).FieldName, "OrderID");
    EXPECT_EQ(Line(), 0);
    grid->MoveUpItem()->Click(); // the first line stays first
    EXPECT_EQ(Row(0), "OrderID|||Ascending||");
}

TEST_F(WynGridTest, MouseReleaseSelectsTheRowAndShowsItsFieldInItsOwnPanel) {
    TwynTable& first = Add("Orders");
    TwynTable& second = Add("Orders");
    Tick(first, "Total");
    Tick(second, "Total");
    Tick(second, "CustID");
    first.SetItemIndex(-1);
    second.SetItemIndex(-1);

    const TRect row = grid->Items().Item(1)->DisplayRect(drBounds);
    const int y = (row.Top + row.Bottom) / 2;
    MousePress(*grid, 300, y);
    MouseRelease(*grid, 300, y);
    EXPECT_EQ(Line(), 1);
    EXPECT_TRUE(grid->Items().Item(1)->Focused());
    EXPECT_EQ(area.fronts, std::vector<std::string>{"O1"});
    EXPECT_EQ(first.ItemIndex(), -1);
    ASSERT_NE(second.SelectedField(), nullptr);
    EXPECT_EQ(second.SelectedField()->Name(), "Total");
    EXPECT_TRUE(grid->GroupEditor()->Visible());

    // Below the last line: nothing is selected and the editors go.
    MouseRelease(*grid, 300, grid->Items().Item(2)->DisplayRect(drBounds).Bottom + 10);
    EXPECT_EQ(Line(), -1);
    EXPECT_FALSE(grid->GroupEditor()->Visible());
}

TEST_F(WynGridTest, ColumnEndTrackPlacesEditorsAndReportsTheWidth) {
    Tick(Add("Customers"), "Name");
    grid->SetItemIndex(0);
    std::vector<std::pair<int, int>> resized;
    grid->OnColumnResized = [&](TObject*, int column, int width) {
        resized.emplace_back(column, width);
    };
    TListColumn* where = grid->Columns()->Items(2);
    where->SetWidth(120);
    grid->EndTrack(where, 120);
    EXPECT_EQ(resized, (std::vector<std::pair<int, int>>{{2, 120}}));
    EXPECT_EQ(grid->WhereEditor()->Width(), 121);
    EXPECT_EQ(grid->SortEditor()->Left(),
              grid->Columns()->Items(0)->Width() + grid->Columns()->Items(1)->Width() + 120);
}

// A column's divider dragged with the mouse: the columns stand still until the release, so
// the editors over the line never stand apart from them; on release both move together.
TEST_F(WynGridTest, DraggedDividersMoveColumnsAndEditorsTogetherOnRelease) {
    Tick(Add("Customers"), "Name");
    grid->SetItemIndex(0);
    Application()->ProcessMessages();
    std::vector<std::pair<int, int>> resized;
    grid->OnColumnResized = [&](TObject*, int column, int width) {
        resized.emplace_back(column, width);
    };
    const auto width = [&](int column) { return grid->Columns()->Items(column)->Width(); };
    const auto inStep = [&] {
        EXPECT_EQ(grid->WhereEditor()->Left(), width(0) + width(1));
        EXPECT_EQ(grid->SortEditor()->Left(), width(0) + width(1) + width(2));
    };
    inStep();
    const int before = width(1);
    const int divider = width(0) + width(1) - 1;
    const TPoint press = grid->ClientToScreen({divider, 5});
    PostScreenMousePress(press.X, press.Y);
    PostScreenMouseMove(press.X + 15, press.Y, ShiftBit(ssLeft));
    PostScreenMouseMove(press.X + 30, press.Y, ShiftBit(ssLeft));
    Application()->ProcessMessages();
    EXPECT_EQ(width(1), before);
    inStep();
    EXPECT_TRUE(resized.empty());
    PostScreenMouseRelease(press.X + 30, press.Y);
    Application()->ProcessMessages();
    EXPECT_EQ(width(1), before + 30);
    inStep();
    EXPECT_EQ(resized, (std::vector<std::pair<int, int>>{{1, before + 30}}));
}

TEST_F(WynGridTest, GridWithEditorsLooksAsDrawnBefore) {
    TwynTable& customers = Add("Customers");
    TwynTable& orders = Add("Orders");
    Tick(customers, "Name");
    Tick(orders, "Total");
    Tick(orders, "Order Date");
    grid->Lines(0).Group = 1;
    grid->Lines(1).Function = 5;
    grid->Lines(1).Sort = 2;
    grid->Lines(1).Where = "> 100";
    grid->Lines(2).Visible = false;
    grid->Refresh();
    grid->SetItemIndex(1);
    Application()->ProcessMessages();
    EXPECT_TRUE(golden::MatchesGolden(grid->GrabImage(), "wyn_grid"));
}

TEST_F(WynGridTest, EditButtonHiddenUntilShownThenFocusesAndReports) {
    auto* edit = new TwynEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 200, 120, 21);
    EXPECT_FALSE(edit->ButtonShown());
    EXPECT_FALSE(edit->ButtonPanel()->Visible());
    EXPECT_EQ(edit->TextRect(), (TRect{0, 0, edit->ClientWidth(), edit->ClientHeight() + 1}));

    edit->SetButtonShown(true);
    EXPECT_TRUE(edit->ButtonPanel()->Visible());
    EXPECT_EQ(edit->ButtonPanel()->Width(), 18);
    EXPECT_EQ(edit->TextRect().Right, edit->ClientWidth() - 19);
    edit->SetHeight(25);
    EXPECT_EQ(edit->ButtonPanel()->Width(), 22);
    EXPECT_EQ(edit->TextRect().Right, edit->ClientWidth() - 23);

    int clicks = 0;
    edit->OnButtonClick = [&](TObject* sender) {
        EXPECT_EQ(sender, edit);
        ++clicks;
    };
    Application()->ProcessMessages();
    grid->SetFocus();
    Application()->ProcessMessages();
    ASSERT_TRUE(grid->Focused());
    edit->Button()->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(edit->Focused());
}

TEST(WynGridClasses, RegisteredAndTakenOutWithoutThePlatformsComboBox) {
    RegisterWynGridClasses();
    EXPECT_NE(GetClass("TwynEdit"), nullptr);
    EXPECT_EQ(GetClass("TComboBox"), &TComboBox::StaticClass());
    UnregisterWynGridClasses();
    EXPECT_EQ(GetClass("TwynEdit"), nullptr);
    EXPECT_EQ(GetClass("TComboBox"), &TComboBox::StaticClass());
}

} // namespace
