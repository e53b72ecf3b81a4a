// The designer window's Extra Tools bar: one button per wizard registered for it, and a click
// that runs the wizard on the window's report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/tests/designer_test_support.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menus.h"
#include "platform/ui/tool_bar.h"
#include "report/abstract_bases.h"
#include "report/page.h"
#include "report/registries.h"
#include "report/report.h"

namespace {

// What the stand-in wizards saw when they ran.
struct WizardRun {
    std::string Name;
    TComponent* Owner;
    TpgwReport* Report;
};
std::vector<WizardRun> runs;

// Adds a page to the report it was given.
class TPageTool : public TpgwCustomWizard {
    LUMETRA_CLASS(TPageTool, TpgwCustomWizard)
public:
    explicit TPageTool(TComponent* owner) : TpgwCustomWizard(owner) {}
    std::string WizardCaption() const override { return "Add a page"; }
    bool Execute() override {
        runs.push_back({"page", Owner(), Report()});
        if (!Report()) return false;
        Named<TpgwReportPage>(Report(), "ToolPage");
        return true;
    }
};

// Changes nothing.
class TIdleTool : public TpgwCustomWizard {
    LUMETRA_CLASS(TIdleTool, TpgwCustomWizard)
public:
    explicit TIdleTool(TComponent* owner) : TpgwCustomWizard(owner) {}
    std::string WizardCaption() const override { return "Look only"; }
    bool Execute() override {
        runs.push_back({"idle", Owner(), Report()});
        return false;
    }
};

// Offered by the new-item dialog only.
class TDialogOnlyWizard : public TpgwCustomWizard {
    LUMETRA_CLASS(TDialogOnlyWizard, TpgwCustomWizard)
public:
    explicit TDialogOnlyWizard(TComponent* owner) : TpgwCustomWizard(owner) {}
    std::string WizardCaption() const override { return "Dialog only"; }
    bool Execute() override {
        runs.push_back({"dialog", Owner(), Report()});
        return false;
    }
};

class ExtraTools : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        saved = GetWizards();
        runs.clear();
        Named<TpgwDataPage>(&report, "Data");
        Named<TpgwReportPage>(&report, "Page1");
    }
    void TearDown() override {
        TDesignerWindowTest::TearDown();
        GetWizards() = saved;
    }
    // The toolbar wizards: one with a teal bitmap, one without.
    void RegisterTools() {
        picture.Canvas().Brush().SetColor(clTeal);
        picture.Canvas().FillRect(TRect{0, 0, 16, 16});
        GetWizards().Register(TDialogOnlyWizard::StaticClass(), 1);
        GetWizards().Register(TPageTool::StaticClass(), &picture, true);
        GetWizards().Register(TIdleTool::StaticClass(), nullptr, true);
    }
    std::vector<std::string> Hints() const {
        std::vector<std::string> out;
        for (int i = 0; i < form->ExtraToolsTB->ButtonCount(); ++i)
            out.push_back(form->ExtraToolsTB->Buttons(i)->Hint());
        return out;
    }

    TpgwWizardCollection saved;
    TBitmap picture{16, 16};
};

TEST_F(ExtraTools, TheBarHoldsTheToolbarWizardsAndShowsOnlyWithThem) {
    // The standard wizards are not toolbar wizards.
    OpenWindow();
    EXPECT_EQ(form->ExtraToolsTB->ButtonCount(), 0);
    EXPECT_FALSE(form->ExtraToolsTB->Visible());
    EXPECT_FALSE(form->ToolsMI->Visible());
    delete form;
    form = nullptr;

    const int first = GetWizards().Count();
    RegisterTools();
    const int imagesBefore = GetMainButtonImages().Count();
    OpenWindow();
    TToolBar* bar = form->ExtraToolsTB;
    ASSERT_EQ(bar->ButtonCount(), 2);
    EXPECT_TRUE(bar->Visible());
    EXPECT_TRUE(form->ToolsMI->Visible());
    // The menu item is the bar's switch in the toolbars menu.
    EXPECT_EQ(form->ToolsMI->Parent(), form->ToolbarsCmd);
    form->ToolsMI->Click();
    EXPECT_FALSE(bar->Visible());
    form->ToolsMI->Click();
    EXPECT_TRUE(bar->Visible());
    EXPECT_EQ(Hints(), (std::vector<std::string>{"Add a page", "Look only"}));
    EXPECT_EQ(bar->Buttons(0)->Tag(), first + 1);
    EXPECT_EQ(bar->Buttons(1)->Tag(), first + 2);
    // The bitmap joins the designer's button images, which the bar draws from.
    EXPECT_EQ(bar->Images(), &GetMainButtonImages());
    EXPECT_EQ(GetMainButtonImages().Count(), imagesBefore + 1);
    EXPECT_EQ(bar->Buttons(0)->ImageIndex(), imagesBefore);
    EXPECT_EQ(GetMainButtonImages().Image(imagesBefore).At(8, 8) & 0xFFFFFFu, 0x008080u);
    EXPECT_EQ(bar->Buttons(1)->ImageIndex(), -1);
    // The button shows, laid out on the bar.
    EXPECT_FALSE(bar->Buttons(1)->BoundsRect().IsEmpty());
    // Filled again (another window does the same): the bitmap is not added twice.
    form->FillExtraTools();
    EXPECT_EQ(bar->ButtonCount(), 2);
    EXPECT_EQ(GetMainButtonImages().Count(), imagesBefore + 1);
    EXPECT_EQ(bar->Buttons(0)->ImageIndex(), imagesBefore);
    GetMainButtonImages().Delete(imagesBefore);
    GetDisabledButtonImages().Delete(imagesBefore);
}

TEST_F(ExtraTools, AClickRunsTheWizardOnTheWindowsReportAndRecordsWhatItMade) {
    RegisterTools();
    OpenWindow();
    ASSERT_EQ(form->ExtraToolsTB->ButtonCount(), 2);
    const int pages = report.PageListCount();
    const int owned = form->ComponentCount();

    form->ExtraToolsTB->Buttons(1)->Click();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Name, "idle");
    EXPECT_EQ(runs[0].Owner, form);
    EXPECT_EQ(runs[0].Report, &report);
    EXPECT_FALSE(form->Modified());

    form->ExtraToolsTB->Buttons(0)->Click();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].Name, "page");
    EXPECT_EQ(report.PageListCount(), pages + 1);
    EXPECT_TRUE(form->Modified());
    // The wizards are freed once they have run.
    EXPECT_EQ(form->ComponentCount(), owned);
    // What the wizard made is one undo step.
    form->UndoCmdExecute();
    EXPECT_EQ(report.PageListCount(), pages);

    // A wizard unregistered since the bar was filled is not run.
    GetWizards().Unregister(TPageTool::StaticClass());
    GetWizards().Unregister(TIdleTool::StaticClass());
    form->ExtraToolsTB->Buttons(0)->Click();
    form->ExtraToolsTB->Buttons(1)->Click();
    EXPECT_EQ(runs.size(), 2u);
}

} // namespace
