#include "controls/lx_page_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "testing/golden_image.h"

namespace {

using Log = std::vector<std::string>;

// A shown form with a page control whose sheets and events write to one log.
struct PageForm {
    explicit PageForm(int width = 300, int height = 150) : form(std::make_unique<TForm>(nullptr)) {
        form->SetBounds(0, 0, width + 40, height + 60);
        pc = new TLxPageControl(form.get());
        pc->SetParent(form.get());
        pc->SetBounds(10, 10, width, height);
        pc->OnChanging = [this](TObject*, int index, bool& allow) {
            log.push_back("changing " + std::to_string(index));
            allow = allowChange;
        };
        pc->OnChange = [this](TObject*) { log.push_back("change"); };
        pc->OnPageChange = [this](TObject*) { log.push_back("pagechange"); };
        pc->OnTabClick = [this](TObject*) { log.push_back("tabclick"); };
    }
    TLxTabSheet* Add(const std::string& caption, bool tabVisible = true) {
        auto* sheet = new TLxTabSheet(form.get());
        sheet->SetCaption(caption);
        sheet->SetTabVisible(tabVisible);
        sheet->SetPageControl(pc);
        sheet->OnShow = [this, sheet](TObject*) { log.push_back("show " + sheet->Caption()); };
        sheet->OnHide = [this, sheet](TObject*) { log.push_back("hide " + sheet->Caption()); };
        sheets.push_back(sheet);
        return sheet;
    }
    void Show() {
        form->Show();
        Application()->ProcessMessages();
    }
    // The centre of a tab, laid out as painted.
    TPoint TabCentre(int index) {
        pc->PrepareLayout();
        const TRect r = pc->GetTabRect(index);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (int i = 0; i < pc->PageCount(); ++i)
            out.push_back(pc->Pages(i)->Caption());
        return out;
    }
    std::vector<std::string> TabCaptions() const {
        std::vector<std::string> out;
        for (int i = 0; i < pc->Tabs().Count(); ++i)
            out.push_back(pc->Tabs()[i]->Caption);
        return out;
    }

    std::unique_ptr<TForm> form;
    TLxPageControl* pc = nullptr;
    std::vector<TLxTabSheet*> sheets;
    Log log;
    bool allowChange = true;
};

std::string ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ELxTabControlError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(LxPageControlTest, AUserClickSwitchesPagesInTheFixedEventOrderAndAVetoKeepsThePage) {
    PageForm f;
    TLxTabSheet* a = f.Add("A");
    TLxTabSheet* b = f.Add("B");
    f.Add("C");
    f.pc->SetActivePage(a);
    f.Show();
    EXPECT_EQ(f.pc->ActivePage(), a);
    EXPECT_TRUE(a->Visible());
    EXPECT_FALSE(b->Visible());
    // Sheets fill the display rectangle.
    f.pc->PrepareLayout();
    EXPECT_EQ(a->BoundsRect(), f.pc->DisplayRect());

    f.log.clear();
    const TPoint at = f.TabCentre(1);
    MouseClick(*f.pc, at.X, at.Y);
    EXPECT_EQ(f.log, (Log{"changing 1", "show B", "hide A", "change", "pagechange", "tabclick"}));
    EXPECT_EQ(f.pc->ActivePage(), b);
    EXPECT_EQ(f.pc->TabIndex(), 1);
    EXPECT_EQ(f.pc->ActivePageIndex(), 1);
    EXPECT_FALSE(a->Visible());
    EXPECT_EQ(b->BoundsRect(), f.pc->DisplayRect());

    // A veto shows and hides nothing and fires neither OnChange nor OnPageChange.
    f.log.clear();
    f.allowChange = false;
    const TPoint third = f.TabCentre(2);
    MouseClick(*f.pc, third.X, third.Y);
    EXPECT_EQ(f.log, Log{"changing 2"});
    EXPECT_EQ(f.pc->ActivePage(), b);
    EXPECT_EQ(f.pc->TabIndex(), 1);
}

TEST(LxPageControlTest, ATablessControlSwitchesByIndexWithPageChangeButNoChange) {
    PageForm f;
    TLxTabSheet* report = f.Add("report", false);
    TLxTabSheet* exam = f.Add("exam", false);
    f.Show();
    EXPECT_EQ(f.pc->Tabs().Count(), 0);
    f.pc->SetActivePageIndex(1);
    EXPECT_EQ(f.log, (Log{"show exam", "pagechange"}));
    EXPECT_EQ(f.pc->ActivePage(), exam);
    EXPECT_EQ(f.pc->TabIndex(), -1);
    f.log.clear();
    f.pc->ShowPageByIndex(0);
    EXPECT_EQ(f.log, (Log{"show report", "hide exam", "pagechange"}));
    EXPECT_EQ(f.pc->ActivePage(), report);
    EXPECT_TRUE(report->Visible());
    EXPECT_FALSE(exam->Visible());
    // The whole control is the page.
    f.pc->PrepareLayout();
    EXPECT_EQ(report->BoundsRect(), f.pc->DisplayRect());
}

TEST(LxPageControlTest, AnIndexOutsideThePagesClearsTheTabAndKeepsTheActivePage) {
    PageForm f;
    TLxTabSheet* a = f.Add("A");
    f.Add("B");
    f.pc->SetActivePage(a);
    f.Show();
    for (int index : {2, -1, 7}) {
        f.pc->ShowPageByIndex(0);
        f.log.clear();
        f.pc->ShowPageByIndex(index);
        EXPECT_EQ(f.pc->TabIndex(), -1) << index;
        EXPECT_EQ(f.pc->ActivePage(), a) << index;
        EXPECT_TRUE(a->Visible()) << index;
        EXPECT_TRUE(f.log.empty()) << index;
    }
}

TEST(LxPageControlTest, LoadingFiresNoEventsAndActivePageDefaultWins) {
    struct Case {
        bool withDefault;
        int expected;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        PageForm f;
        f.pc->BeginLoading();
        TLxTabSheet* streamed = f.Add("A");
        TLxTabSheet* preferred = f.Add("B");
        f.Add("C");
        f.pc->SetActivePage(streamed);
        if (c.withDefault) f.pc->SetActivePageDefault(preferred);
        f.pc->Loaded();
        for (const std::string& entry : f.log)
            EXPECT_TRUE(entry.starts_with("show") || entry.starts_with("hide")) << entry;
        EXPECT_EQ(f.pc->ActivePageIndex(), c.expected) << c.withDefault;
        EXPECT_EQ(f.pc->TabIndex(), c.expected) << c.withDefault;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.sheets[static_cast<std::size_t>(i)]->Visible(), i == c.expected)
                << c.withDefault << " sheet " << i;
    }
}

TEST(LxPageControlTest, ActivePageDefaultIsForgottenWhenItsSheetGoes) {
    PageForm f;
    f.Add("A");
    TLxTabSheet* b = f.Add("B");
    f.pc->SetActivePageDefault(b);
    delete b;
    EXPECT_EQ(f.pc->ActivePageDefault(), nullptr);
    EXPECT_EQ(f.pc->PageCount(), 1);
}

TEST(LxPageControlTest, CtrlTabStepsThroughPagesWithTabsWrappingAroundAndBack) {
    PageForm f;
    std::vector<TEdit*> edits;
    for (const char* caption : {"A", "B", "hidden", "D"}) {
        TLxTabSheet* sheet = f.Add(caption, std::string(caption) != "hidden");
        auto* edit = new TEdit(f.form.get());
        edit->SetParent(sheet);
        edit->SetBounds(5, 5, 80, 22);
        edits.push_back(edit);
    }
    auto* outside = new TEdit(f.form.get());
    outside->SetParent(f.form.get());
    outside->SetBounds(10, 170, 80, 22);
    f.pc->SetActivePage(f.sheets[0]);
    f.Show();
    FocusControl(*edits[0]);
    ASSERT_TRUE(edits[0]->Focused());

    const TShiftState ctrl = ShiftBit(ssCtrl);
    const TShiftState ctrlShift = ShiftBit(ssCtrl) | ShiftBit(ssShift);
    std::vector<std::string> visited;
    auto press = [&](TShiftState shift) {
        PressKey(*f.form->ActiveControl(), VK_TAB, shift);
        visited.push_back(f.pc->ActivePage()->Caption());
    };
    press(ctrl);
    press(ctrl);
    press(ctrl);
    press(ctrlShift);
    press(ctrlShift);
    EXPECT_EQ(visited, (std::vector<std::string>{"B", "D", "A", "D", "B"}));
    // The focus went along into each page.
    EXPECT_TRUE(edits[1]->Focused());

    // From outside the control the keys are not the control's.
    FocusControl(*outside);
    PressKey(*outside, VK_TAB, ctrl);
    EXPECT_EQ(f.pc->ActivePage()->Caption(), "B");
}

TEST(LxPageControlTest, ClosingTheActivePageSelectsTheTabBeforeIt) {
    struct Case {
        int closed;
        std::vector<std::string> left;
        std::string active;
        int tabIndex;
    };
    for (const Case& c :
         {Case{0, {"B", "C"}, "B", 0}, Case{1, {"A", "C"}, "A", 0}, Case{2, {"A", "B"}, "B", 1}}) {
        PageForm f;
        for (const char* caption : {"A", "B", "C"})
            f.Add(caption);
        f.pc->OnClose = [](TObject*, bool& allow) { allow = true; };
        f.pc->SetActivePage(f.sheets[static_cast<std::size_t>(c.closed)]);
        f.Show();
        f.pc->DoCloseTab();
        EXPECT_EQ(f.Captions(), c.left) << c.closed;
        ASSERT_NE(f.pc->ActivePage(), nullptr) << c.closed;
        EXPECT_EQ(f.pc->ActivePage()->Caption(), c.active) << c.closed;
        EXPECT_EQ(f.pc->TabIndex(), c.tabIndex) << c.closed;
        EXPECT_TRUE(f.pc->ActivePage()->Visible()) << c.closed;
    }
}

TEST(LxPageControlTest, PageIndexMovesTheSheetAndRejectsValuesOutsideThePages) {
    PageForm f;
    TLxTabSheet* a = f.Add("A");
    TLxTabSheet* b = f.Add("B");
    f.pc->SetActivePage(a);
    f.Show();
    std::vector<std::pair<int, int>> moves;
    f.pc->OnTabOrderChange = [&](TObject*, int from, int to) { moves.emplace_back(from, to); };

    EXPECT_EQ(ErrorOf([&] { a->SetPageIndex(2); }),
              "2 is an invalid PageIndex value. PageIndex must be between 0 and 1");
    EXPECT_EQ(ErrorOf([&] { a->SetPageIndex(-1); }),
              "-1 is an invalid PageIndex value. PageIndex must be between 0 and 1");
    EXPECT_EQ(f.Captions(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(moves.empty());

    b->SetPageIndex(0);
    EXPECT_EQ(f.Captions(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(f.TabCaptions(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 0}}));
    // The selection stays with the active sheet.
    EXPECT_EQ(f.pc->ActivePage(), a);
    EXPECT_EQ(f.pc->TabIndex(), 1);
    // Outside a page control there is nothing to move.
    TLxTabSheet loose(nullptr);
    loose.SetPageIndex(5);
    EXPECT_EQ(loose.PageIndex(), -1);
}

TEST(LxPageControlTest, TabsFollowTheSheetsAndVisibleCannotBeSet) {
    PageForm f;
    TLxTabSheet* a = f.Add("A");
    TLxTabSheet* b = f.Add("B");
    TLxTabSheet* c = f.Add("C");
    f.pc->SetActivePage(c);
    f.Show();
    b->SetTabVisible(false);
    EXPECT_EQ(f.TabCaptions(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(c->TabIndexOfSheet(), 1);
    EXPECT_EQ(b->TabIndexOfSheet(), -1);
    EXPECT_EQ(f.pc->TabIndex(), 1);
    a->SetTabEnabled(false);
    a->SetImageIndex(3);
    a->SetCaption("&First");
    EXPECT_FALSE(f.pc->Tabs()[0]->Enabled);
    EXPECT_EQ(f.pc->Tabs()[0]->ImageIndex, 3);
    EXPECT_EQ(f.pc->Tabs()[0]->Caption, "&First");
    // Hiding the active page's tab leaves it active without a selected tab.
    c->SetTabVisible(false);
    EXPECT_EQ(f.pc->TabIndex(), -1);
    EXPECT_EQ(f.pc->ActivePage(), c);

    EXPECT_EQ(ErrorOf([&] { a->SetVisible(true); }),
              "You cannot change the Visible property of a page");
    EXPECT_FALSE(a->Visible());
}

TEST(LxPageControlTest, SheetColoursFollowTheControlUntilOneDiffers) {
    PageForm f;
    TLxTabSheet* a = f.Add("A");
    TLxTabSheet* b = f.Add("B");
    f.pc->SetColor(clWindow);
    EXPECT_EQ(a->Color(), clWindow);
    EXPECT_EQ(b->Color(), clWindow);
    EXPECT_FALSE(f.pc->UseColoredTabs());
    b->SetColor(static_cast<TColor>(0x00C0FF));
    EXPECT_TRUE(f.pc->UseColoredTabs());
    EXPECT_EQ(f.pc->Tabs()[1]->Color, static_cast<TColor>(0x00C0FF));
    // Turning coloured tabs off gives every sheet the control's colour again.
    f.pc->SetUseColoredTabs(false);
    EXPECT_EQ(b->Color(), clWindow);
}

TEST(LxPageControlTest, AFailingOnShowIsReportedAndThePageStillSwitches) {
    PageForm f;
    TLxTabSheet* a = f.Add("A");
    TLxTabSheet* b = f.Add("B");
    f.pc->SetActivePage(a);
    f.Show();
    std::vector<std::string> reported;
    Application()->OnException = [&](TObject*, const std::exception& e) {
        reported.push_back(e.what());
    };
    b->OnShow = [](TObject*) { throw Exception("broken"); };
    f.pc->SetActivePage(b);
    Application()->OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{"broken"});
    EXPECT_EQ(f.pc->ActivePage(), b);
    EXPECT_FALSE(a->Visible());
    EXPECT_EQ(f.pc->TabIndex(), 1);
}

TEST(LxPageControlTest, MainWindowBottomPageControl) {
    PageForm f(360, 106);
    TLxPageControl* pc = f.pc;
    pc->Font()->SetName("AR PL UMing CN");
    pc->Font()->SetHeight(-15);
    pc->SetTabOrientation(toBottom);
    pc->SetFixedDimension(21);
    pc->SetHotTrackColor(static_cast<TColor>(0x149BF0));
    TLxTabSheet* still = f.Add("静态图像");
    f.Add("动态图像");
    pc->SetActivePage(still);
    // As in the main window, the focus is elsewhere and the mouse away.
    auto* elsewhere = new TEdit(f.form.get());
    elsewhere->SetParent(f.form.get());
    elsewhere->SetBounds(10, 130, 80, 22);
    f.Show();
    FocusControl(*elsewhere);
    MouseLeaveControl(*pc);
    pc->PrepareLayout();
    EXPECT_EQ(pc->FixedDimension(), 21);
    EXPECT_EQ(still->BoundsRect(), pc->DisplayRect());
    EXPECT_TRUE(golden::MatchesGolden(pc->GrabImage(), "lx_page_control_bottom"));
}

TEST(LxPageControlTest, AResizeOnceShownPlacesTheActivePageAtOnce) {
    PageForm f;
    TLxTabSheet* sheet = f.Add("One");
    f.Add("Two");
    f.pc->SetActivePage(sheet);
    f.Show();
    f.form->Repaint();
    const TRect before = sheet->BoundsRect();
    // Placed from the next paint instead, the page would be laid out and painted twice.
    f.pc->SetBounds(10, 10, 250, 120);
    const TRect after = sheet->BoundsRect();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, f.pc->DisplayRect());
    EXPECT_LE(after.Right, 250);
    EXPECT_LE(after.Bottom, 120);
}
