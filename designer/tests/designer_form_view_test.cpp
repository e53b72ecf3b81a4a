// The designer window's view settings offscreen: the setters and what they hand to the surface,
// rulers and status bar, the zoom box and wheel, unit conversions, the position texts, the
// units panel and the tool-window and toolbar toggles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/data_tree.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/object_inspector.h"
#include "designer/report_tree.h"
#include "designer/surface/design_gestures.h"
#include "designer/surface/designer_controls.h"
#include "designer/surface/report_workspace.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "engine/dock_site.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/dialog_page.h"
#include "report/dmp_class.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/report.h"
#include "report/resources.h"

namespace {

class DesignerView : public ::testing::Test {
protected:
    void SetUp() override {
        Application()->ResetTerminated();
        RegisterDesignerModule();
        StartModules();
    }
    void TearDown() override {
        FormatSettings().DecimalSeparator = '.';
        delete form;
        form = nullptr;
        Application()->ProcessMessages();
    }

    // Data, an A4 report page with a band and a memo.
    void Open(bool dotMatrix = false) {
        data = new TpgwDataPage(&report);
        data->SetName("Data");
        page = dotMatrix ? new TpgwDMPPage(&report) : new TpgwReportPage(&report);
        page->SetName("Page1");
        page->ApplyDefaults();
        band = new TpgwMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 700, 40);
        memo = new TpgwMemoView(band);
        memo->SetName("Memo1");
        memo->SetBounds(10, 5, 120, 18);
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->SetBounds(0, 0, 900, 700);
        form->Show();
    }
    TDesignerWorkspace& Surface() { return *form->Workspace; }

    TpgwReport report{nullptr};
    TpgwDesignerForm* form = nullptr;
    TpgwDataPage* data = nullptr;
    TpgwReportPage* page = nullptr;
    TpgwBand* band = nullptr;
    TpgwMemoView* memo = nullptr;
};

// ---- defaults and setters ----------------------------------------------------------------------

TEST_F(DesignerView, OpensWithTheReadDefaultsOnEveryControl) {
    Open();
    EXPECT_EQ(form->Scale(), 1);
    EXPECT_EQ(form->ScaleCB->Text(), "100%");
    EXPECT_EQ(form->Units(), 0);
    EXPECT_EQ(form->StatusBar->Panels()->Items(0)->Text(), Res("dsCm"));
    EXPECT_EQ(Surface().GridKind(), gtCm);
    EXPECT_DOUBLE_EQ(Surface().GridStepX, 0.1 * pg1cm);
    EXPECT_TRUE(form->ShowGridB->Down());
    EXPECT_TRUE(Surface().ShowGrid());
    EXPECT_TRUE(form->AlignToGridB->Down());
    EXPECT_TRUE(Surface().GridAlign);
    EXPECT_TRUE(form->TopRuler->Visible());
    EXPECT_TRUE(form->ShowRulersCmd->Checked());
    EXPECT_TRUE(form->ShowGuidesCmd->Checked());
    EXPECT_TRUE(Surface().ShowGuides());
    EXPECT_EQ(form->ScaleCB->Items().Count(), 8);
    EXPECT_TRUE(form->OptionsCmd->Enabled());
}

// The two fitting items speak the report generator's language, as the preview's zoom box does.
TEST_F(DesignerView, TheFittingZoomItemsTakeTheLoadedLanguage) {
    auto texts = [](const std::string& pageWidth, const std::string& wholePage) {
        GetResources().AddXML(R"(<?xml version="1.0" encoding="utf-8"?><Resources CodePage="936">)"
                              R"(<StrRes Name="zmPageWidth" Text=")" +
                              pageWidth + R"("/><StrRes Name="zmWholePage" Text=")" + wholePage +
                              R"("/></Resources>)");
    };
    const std::string pageWidth = Res("zmPageWidth"), wholePage = Res("zmWholePage");
    texts("Page width", "Whole page");
    Open();
    const std::string item6 = form->ScaleCB->Items().Strings(6);
    const std::string item7 = form->ScaleCB->Items().Strings(7);
    texts(pageWidth, wholePage);
    EXPECT_EQ(item6, "Page width");
    EXPECT_EQ(item7, "Whole page");
}

TEST_F(DesignerView, SetScaleLimitsAndHandsTheZoomOn) {
    Open();
    struct Case {
        double given, scale;
        const char* shown;
    } cases[] = {{1.5, 1.5, "150%"}, {0, 1, "100%"},        {30, 20, "2000%"},
                 {-2, 1, "100%"},    {0.125, 0.125, "12%"}, {0.375, 0.375, "38%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        form->SetScale(c.given);
        EXPECT_EQ(form->Scale(), c.scale);
        EXPECT_EQ(form->ScaleCB->Text(), c.shown);
        EXPECT_EQ(Surface().Scale(), c.scale);
        EXPECT_EQ(form->LeftRuler->Scale(), c.scale);
        EXPECT_EQ(form->TopRuler->Scale(), c.scale);
    }
}

TEST_F(DesignerView, RulersMeasureAtTheZoomThePageIsShownAt) {
    Open();
    form->RebuildPageTabs(0); // the data page is shown at 100 %
    bool handled = false;
    form->FormMouseWheel(form, ShiftBit(ssCtrl), 120, 0, 0, handled);
    EXPECT_DOUBLE_EQ(form->Scale(), 1.05);
    EXPECT_EQ(Surface().Scale(), 1);
    EXPECT_EQ(form->TopRuler->Scale(), 1);
    form->RebuildPageTabs(1);
    EXPECT_DOUBLE_EQ(Surface().Scale(), 1.05);
    EXPECT_DOUBLE_EQ(form->TopRuler->Scale(), 1.05);
    EXPECT_DOUBLE_EQ(form->LeftRuler->Scale(), 1.05);
    form->RebuildPageTabs(0);
    EXPECT_EQ(form->LeftRuler->Scale(), 1);
}

TEST_F(DesignerView, SetUnitsSetsPanelRulersAndGrid) {
    Open();
    form->SetGridSizeCM(0.2);
    form->SetGridSizeInch(0.25);
    form->SetGridSizePixels(8);
    struct Case {
        int units;
        const char* text;
        TpgwGridKind kind;
        double stepX, stepY;
    } cases[] = {{1, "dsInch", gtInch, 24, 24},
                 {2, "dsPix", gtPixels, 8, 8},
                 {3, "dsChars", gtChar, pg1CharX, pg1CharY},
                 {0, "dsCm", gtCm, 0.2 * pg1cm, 0.2 * pg1cm}};
    form->SetSelection({memo});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        form->SetUnits(c.units);
        EXPECT_EQ(form->StatusBar->Panels()->Items(0)->Text(), Res(c.text));
        EXPECT_EQ(form->LeftRuler->Units(), static_cast<TpgwRulerUnits>(c.units));
        EXPECT_EQ(form->TopRuler->Units(), static_cast<TpgwRulerUnits>(c.units));
        EXPECT_EQ(Surface().GridKind(), c.kind);
        EXPECT_DOUBLE_EQ(Surface().GridStepX, c.stepX);
        EXPECT_DOUBLE_EQ(Surface().GridStepY, c.stepY);
        // The selection's texts follow the units.
        EXPECT_FALSE(form->PositionText().empty());
    }
}

TEST_F(DesignerView, GridStepsIgnoreValuesNotAboveZero) {
    Open();
    form->SetGridSizeCM(0.5);
    form->SetGridSizeInch(0.5);
    form->SetGridSizePixels(5);
    form->SetGridSizeDialog(6);
    for (double bad : {0.0, -1.0}) {
        form->SetGridSizeCM(bad);
        form->SetGridSizeInch(bad);
        form->SetGridSizePixels(bad);
        form->SetGridSizeDialog(bad);
    }
    EXPECT_EQ(form->GridSizeCM(), 0.5);
    EXPECT_EQ(form->GridSizeInch(), 0.5);
    EXPECT_EQ(form->GridSizePixels(), 5);
    EXPECT_EQ(form->GridSizeDialog(), 6);
}

TEST_F(DesignerView, GridButtonsRulerAndGuideCommandsToggle) {
    Open();
    form->ShowGridB->Click();
    EXPECT_FALSE(form->ShowGrid());
    EXPECT_FALSE(Surface().ShowGrid());
    form->AlignToGridB->Click();
    EXPECT_FALSE(form->GridAlign());
    EXPECT_FALSE(Surface().GridAlign);
    form->ShowRulersCmd->Execute();
    EXPECT_FALSE(form->ShowRulersCmd->Checked());
    TMenuItem* rulersItem = form->ViewMenu->Find(form->ShowRulersCmd->Caption());
    ASSERT_NE(rulersItem, nullptr);
    EXPECT_FALSE(rulersItem->Checked());
    EXPECT_FALSE(form->LeftRuler->Visible());
    EXPECT_FALSE(form->TopRuler->Visible());
    form->ShowGuidesCmd->Execute();
    EXPECT_FALSE(form->ShowGuidesCmd->Checked());
    EXPECT_FALSE(Surface().ShowGuides());
    // And back.
    form->SetShowGrid(true);
    EXPECT_TRUE(form->ShowGridB->Down());
    rulersItem->Click();
    EXPECT_TRUE(form->TopRuler->Visible());
    EXPECT_TRUE(rulersItem->Checked());
}

TEST_F(DesignerView, ColoursGoToTheSurfaceButNotOntoADialogPage) {
    Open();
    form->SetWorkspaceColor(clYellow);
    EXPECT_EQ(Surface().Color(), clYellow);
    form->SetToolsColor(clAqua);
    EXPECT_EQ(form->ToolsColor(), clAqua);

    auto* dialog = new TpgwDialogPage(&report);
    dialog->SetName("Dialog1");
    form->ShowPage(dialog);
    const TColor dialogColor = Surface().Color();
    form->SetWorkspaceColor(clLime);
    EXPECT_EQ(Surface().Color(), dialogColor);
    EXPECT_EQ(form->WorkspaceColor(), clLime);
    form->ShowPage(page);
    EXPECT_EQ(Surface().Color(), clLime);
}

TEST_F(DesignerView, ADialogPageShowsPixelsOnItsOwnGridAndKeepsThem) {
    Open();
    form->SetGridSizeDialog(6);
    auto* dialog = new TpgwDialogPage(&report);
    dialog->SetName("Dialog1");
    form->ShowPage(dialog);
    EXPECT_EQ(form->Units(), 2);
    EXPECT_EQ(Surface().GridKind(), gtDialog);
    EXPECT_EQ(Surface().GridStepX, 6);
    MouseDoubleClick(*form->StatusBar, 10, 5);
    EXPECT_EQ(form->Units(), 2);
    EXPECT_EQ(form->SavedUnits(), 0);
    form->ShowPage(page);
    EXPECT_EQ(form->Units(), 0);
}

// ---- units -------------------------------------------------------------------------------------

TEST_F(DesignerView, MillimetresAndUnitsConvertBothWays) {
    Open();
    struct Case {
        int units;
        double mm, x, y;
    } cases[] = {
        {0, 25, 2.5, 2.5},
        {1, 25.4, 1, 1},
        {2, 25.4, 96, 96},
        // 10 mm: 37.7953 / 9.6 = 3.94 cells across, / 17 = 2.22 down.
        {3, 10, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        form->SetUnits(c.units);
        EXPECT_NEAR(form->MillimetresToUnits(c.mm, true), c.x, 1e-9);
        EXPECT_NEAR(form->MillimetresToUnits(c.mm, false), c.y, 1e-9);
        if (c.units != 3) {
            EXPECT_NEAR(form->UnitsToMillimetres(c.x, true), c.mm, 1e-9);
            EXPECT_NEAR(form->UnitsToMillimetres(c.y, false), c.mm, 1e-9);
        }
    }
    // Characters are whole cells, halves to even.
    form->SetUnits(3);
    EXPECT_NEAR(form->UnitsToMillimetres(4, true), 4 * pg1CharX / pg01cm, 1e-9);
    EXPECT_NEAR(form->UnitsToMillimetres(2.5, false), 2 * pg1CharY / pg01cm, 1e-9);
    EXPECT_NEAR(form->UnitsToMillimetres(3.5, false), 4 * pg1CharY / pg01cm, 1e-9);
}

TEST_F(DesignerView, EachPageKindShowsItsUnits) {
    Open();
    form->SetUnits(1);
    form->SetSavedUnits(1);
    form->RebuildPageTabs(0); // the data page
    EXPECT_EQ(form->Units(), 2);
    EXPECT_EQ(Surface().GridKind(), gtNone);
    form->RebuildPageTabs(1);
    EXPECT_EQ(form->Units(), 1);
    EXPECT_EQ(Surface().GridKind(), gtInch);
}

TEST_F(DesignerView, ADotMatrixPageShowsCharacters) {
    Open(true);
    EXPECT_EQ(form->Units(), 3);
    EXPECT_EQ(Surface().GridKind(), gtChar);
    EXPECT_EQ(form->SavedUnits(), 0);
}

TEST_F(DesignerView, UnitsChangedInTheOptionsBecomeTheSavedOnes) {
    Open();
    form->ApplyOptions(0);
    EXPECT_EQ(form->SavedUnits(), 0);
    form->SetUnits(2);
    form->ApplyOptions(0);
    EXPECT_EQ(form->SavedUnits(), 2);
}

// ---- the units panel ---------------------------------------------------------------------------

TEST_F(DesignerView, DoubleClickOnTheUnitsPanelCyclesUnits) {
    Open();
    for (int expected : {1, 2, 0}) {
        MouseDoubleClick(*form->StatusBar, 10, 5);
        EXPECT_EQ(form->Units(), expected);
        EXPECT_EQ(form->SavedUnits(), expected);
    }
    // Outside the first panel nothing changes.
    MouseDoubleClick(*form->StatusBar, 150, 5);
    EXPECT_EQ(form->Units(), 0);
}

TEST_F(DesignerView, DoubleClickOnADotMatrixPageDoesNothing) {
    Open(true);
    MouseDoubleClick(*form->StatusBar, 10, 5);
    EXPECT_EQ(form->Units(), 3);
    EXPECT_EQ(form->SavedUnits(), 0);
}

// ---- zoom --------------------------------------------------------------------------------------

TEST_F(DesignerView, TypedZoomAppliesOnEnter) {
    Open();
    struct Case {
        const char* typed;
        double scale;
        const char* shown;
    } cases[] = {
        {"150", 1.5, "150%"},
        {"150 %", 1.5, "150%"},
        {"3000", 20, "2000%"},
        {"37,5", 0.375, "37,5%"},
        {"62.5%", 0.625, "62.5%"},
        // Nothing that reads as a zoom: the box shows the zoom in force again.
        {"abc", 0.625, "62%"},
        // Below 25 %, down to nothing and negative, it is 25 %.
        {"12,5", 0.25, "25%"},
        {"-5", 0.25, "25%"},
        {"-50", 0.25, "25%"},
        {"0", 0.25, "25%"},
        {"25", 0.25, "25%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        form->ScaleCB->SetItemIndex(-1);
        form->ScaleCB->SetText(c.typed);
        PressKey(*form->ScaleCB, VK_RETURN);
        EXPECT_DOUBLE_EQ(form->Scale(), c.scale);
        EXPECT_EQ(form->ScaleCB->Text(), c.shown);
    }
    // An empty box ends the command.
    form->ScaleCB->SetText(" % ");
    form->ScaleCBApply();
    EXPECT_DOUBLE_EQ(form->Scale(), 0.25);
}

TEST_F(DesignerView, ListItemsZoomToPercentagesPageWidthAndWholePage) {
    Open();
    form->ScaleCB->SetItemIndex(4);
    form->ScaleCBApply();
    EXPECT_DOUBLE_EQ(form->Scale(), 1.5);

    const int width = form->ScrollBox->Width(), height = form->ScrollBox->Height();
    const double paperW = page->PaperWidth() * 96 / 25.4;
    form->ScaleCB->SetItemIndex(6);
    form->ScaleCBApply();
    EXPECT_DOUBLE_EQ(form->Scale(), Round((width - 40) / paperW * 100) / 100.0);

    const double w = width - 20, h = height - 20;
    const double pw = Round(paperW), ph = Round(page->PaperHeight() * 96 / 25.4);
    form->ScaleCB->SetItemIndex(7);
    form->ScaleCBApply();
    const double whole = w / pw < h / ph ? w / pw : h / ph;
    EXPECT_DOUBLE_EQ(form->Scale(), Round(whole * 100) / 100.0);
    EXPECT_EQ(form->ScaleCB->Text(), IntToStr(Round(whole * 100)) + "%");

    // Typing over a pick zooms to what was typed.
    form->ScaleCB->SetItemIndex(6);
    form->ScaleCB->SetText("80");
    PressKey(*form->ScaleCB, VK_RETURN);
    EXPECT_DOUBLE_EQ(form->Scale(), 0.8);
}

TEST_F(DesignerView, CtrlWheelZoomsInStepsNotBelowThirtyPercent) {
    Open();
    bool handled = false;
    form->FormMouseWheel(form, ShiftBit(ssCtrl), 120, 0, 0, handled);
    EXPECT_TRUE(handled);
    EXPECT_DOUBLE_EQ(form->Scale(), 1.05);
    EXPECT_EQ(form->ScaleCB->Text(), "105%");
    form->SetScale(0.3);
    form->FormMouseWheel(form, ShiftBit(ssCtrl), -120, 0, 0, handled);
    EXPECT_DOUBLE_EQ(form->Scale(), 0.3);
    EXPECT_EQ(form->ScaleCB->Text(), "30%");
    // Without Ctrl the window leaves the wheel alone.
    handled = false;
    form->FormMouseWheel(form, 0, 120, 0, 0, handled);
    EXPECT_FALSE(handled);
    EXPECT_DOUBLE_EQ(form->Scale(), 0.3);
}

TEST_F(DesignerView, CtrlWheelOverThePageZoomsThroughTheEventQueue) {
    Open();
    const TPoint at = form->ScrollBox->ClientToScreen(TPoint{50, 50});
    PostScreenMouseWheel(at.X, at.Y, 120, ShiftBit(ssCtrl));
    Application()->ProcessMessages();
    EXPECT_DOUBLE_EQ(form->Scale(), 1.05);
    EXPECT_EQ(form->ScaleCB->Text(), "105%");
}

TEST_F(DesignerView, WheelOverTheScrollBoxScrollsSixteenPixelsANotch) {
    Open();
    form->SetScale(3);
    Application()->ProcessMessages();
    TControlScrollBar* bar = form->ScrollBox->VertScrollBar();
    bar->SetPosition(100);
    ASSERT_EQ(bar->Position(), 100);
    bool handled = false;
    form->ScrollBoxMouseWheel(form->ScrollBox, 0, -240, 0, 0, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(bar->Position(), 132);
    form->ScrollBoxMouseWheel(form->ScrollBox, 0, 120, 0, 0, handled);
    EXPECT_EQ(bar->Position(), 116);
    // Half a notch from a fine-grained wheel scrolls half the step.
    form->ScrollBoxMouseWheel(form->ScrollBox, 0, -60, 0, 0, handled);
    EXPECT_EQ(bar->Position(), 124);
    EXPECT_DOUBLE_EQ(form->Scale(), 3);
}

TEST_F(DesignerView, RulersTakeDragsFromTheSurfaceOnly) {
    Open();
    for (TpgwRuler* ruler : {form->LeftRuler, form->TopRuler}) {
        bool accept = false;
        ruler->OnDragOver(ruler, form->Workspace, 5, 5, dsDragMove, accept);
        EXPECT_TRUE(accept);
        ruler->OnDragOver(ruler, form->ScrollBox, 5, 5, dsDragMove, accept);
        EXPECT_FALSE(accept);
    }
}

// ---- page size ---------------------------------------------------------------------------------

TEST_F(DesignerView, PageSizeFollowsPaperAndLargeDesignHeight) {
    Open();
    const int width = static_cast<int>(Round(page->PaperWidth() * 96 / 25.4));
    const int height = static_cast<int>(Round(page->PaperHeight() * 96 / 25.4));
    EXPECT_EQ(Surface().PageWidth(), width);
    EXPECT_EQ(Surface().PageHeight(), height);
    EXPECT_EQ(Surface().Margins().Left, static_cast<int>(Round(page->LeftMargin() * 96 / 25.4)));
    page->SetLargeDesignHeight(true);
    form->UpdatePageSize();
    EXPECT_EQ(Surface().PageHeight(), static_cast<int>(Round(5 * page->PaperHeight() * 96 / 25.4)));
    EXPECT_EQ(Surface().PageWidth(), width);

    // The data page hands on its own size, rounded, without margins.
    data->SetWidth(640.4);
    data->SetHeight(480.6);
    form->RebuildPageTabs(0);
    EXPECT_EQ(Surface().PageWidth(), 640);
    EXPECT_EQ(Surface().PageHeight(), 481);
    EXPECT_EQ(Surface().Margins().Left, 0);
    EXPECT_EQ(Surface().Margins().Bottom, 0);
}

TEST_F(DesignerView, RulersFollowTheSurfacesPlaceInTheScrollBox) {
    Open();
    form->SetScale(3);
    Application()->ProcessMessages();
    form->PlaceRulers();
    const int left = Surface().Left(), top = Surface().Top();
    ASSERT_GT(top, 0);
    EXPECT_EQ(form->TopRuler->Offset(), form->ScrollBox->Left() + left + 2);
    EXPECT_EQ(form->TopRuler->Start(), 0);
    EXPECT_EQ(form->LeftRuler->Offset(), top + 2);
    EXPECT_EQ(form->LeftRuler->Start(), 0);
    // Scrolled past the surface's top: the ruler starts inside the page.
    form->ScrollBox->VertScrollBar()->SetPosition(top + 100);
    ASSERT_EQ(form->ScrollBox->VertScrollBar()->Position(), top + 100);
    EXPECT_EQ(form->LeftRuler->Offset(), 2);
    EXPECT_EQ(form->LeftRuler->Start(), 100);
}

// ---- status texts ------------------------------------------------------------------------------

TEST_F(DesignerView, PositionTextsFollowUnitsModeAndLocale) {
    Open();
    form->SetSelection({memo});
    struct Case {
        int units;
        TpgwRect bounds;
        const char* position;
        const char* size;
    } cases[] = {
        {0, {37.7953, 75.5906, 113.3859, 18.89765}, "1.00; 2.00", "3.00; 0.50"},
        {1, {96, 48, 192, 24}, "1.00; 0.50", "2.00; 0.25"},
        {2, {10.5, 20, 30, 40}, "10.50; 20.00", "30.00; 40.00"},
        // Whole cells: 4.0 and 2.5 round to 4 and 2.
        {3, {38.4, 42.5, 14.4, 17}, "4.00; 2.00", "2.00; 1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        form->SetUnits(c.units);
        form->ShowSurfacePosition(c.bounds);
        EXPECT_EQ(form->PositionText(), c.position);
        EXPECT_EQ(form->SizeText(), c.size);
        EXPECT_EQ(form->ScaleText(), "");
    }
    form->SetUnits(0);
    FormatSettings().DecimalSeparator = ',';
    form->ShowSurfacePosition({37.7953, 75.5906, 0, 0});
    EXPECT_EQ(form->PositionText(), "1,00; 2,00");
    // The rulers mark the place.
    EXPECT_NEAR(form->TopRuler->Position(), 1, 1e-6);
    EXPECT_NEAR(form->LeftRuler->Position(), 2, 1e-6);

    // The page selected: its place only.
    form->SetSelection({page});
    form->ShowSurfacePosition({37.7953, 75.5906, 10, 10});
    EXPECT_EQ(form->PositionText(), "1,00; 2,00");
    EXPECT_EQ(form->SizeText(), "");
}

TEST_F(DesignerView, OnTheCodePageTheCaretIsThePosition) {
    Open();
    form->ShowCodeAt(3, 2);
    form->ShowSurfacePosition({37.7953, 75.5906, 0, 0});
    EXPECT_EQ(form->PositionText(), "2; 3");
}

TEST_F(DesignerView, GroupScalingShowsRatiosAndOtherDragsNothing) {
    Open();
    form->SetSelection({memo});
    Surface().SetMouseDownFlag(true);
    Surface().SetMode(mdGroupScale);
    form->ShowSurfacePosition({37.7953, 37.7953, 1.5, 0.5});
    EXPECT_EQ(form->PositionText(), "1.00; 1.00");
    EXPECT_EQ(form->SizeText(), "");
    EXPECT_EQ(form->ScaleText(), "%150.00; %50.00");
    Surface().SetMode(mdRubberBand);
    form->ShowSurfacePosition({37.7953, 37.7953, 1.5, 0.5});
    EXPECT_EQ(form->PositionText(), "");
    EXPECT_EQ(form->ScaleText(), "");
    Surface().SetMode(mdSize);
    form->ShowSurfacePosition({0, 0, 37.7953, 37.7953});
    EXPECT_EQ(form->SizeText(), "1.00; 1.00");
    Surface().SetMouseDownFlag(false);
    Surface().SetMode(mdIdle);
}

TEST_F(DesignerView, TheSecondPanelDrawsItsTextsInPlace) {
    Open();
    form->SetSelection({memo});
    form->ShowSurfacePosition({37.7953, 75.5906, 37.7953, 37.7953});
    TBitmap bitmap(260, 16);
    const TRect rect{0, 0, 260, 16};
    auto inked = [&](int from, int to) {
        for (int y = 0; y < 16; ++y) {
            const auto* row = static_cast<const std::uint32_t*>(bitmap.ScanLine(y));
            for (int x = from; x < to; ++x)
                if ((row[x] & 0xFFFFFF) != (row[0] & 0xFFFFFF)) return true;
        }
        return false;
    };
    form->DrawStatusPanel(bitmap.Canvas(), rect);
    EXPECT_TRUE(inked(20, 100));
    EXPECT_TRUE(inked(130, 250));
    form->SetSelection({page});
    form->ShowSurfacePosition({37.7953, 75.5906, 37.7953, 37.7953});
    form->DrawStatusPanel(bitmap.Canvas(), rect);
    EXPECT_TRUE(inked(20, 100));
    EXPECT_FALSE(inked(110, 260));
}

// ---- commands ----------------------------------------------------------------------------------

TEST_F(DesignerView, DeleteGuidesClearsThemAsOneUndoableChange) {
    Open();
    page->HGuides()->Add("10");
    page->VGuides()->Add("20");
    form->NotifyChanged(true);
    const std::string before = SavedXML(report);
    form->DeleteGuidesCmd->Execute();
    EXPECT_EQ(page->HGuides()->Count(), 0);
    EXPECT_EQ(page->VGuides()->Count(), 0);
    EXPECT_TRUE(form->Modified());
    form->UndoCmdExecute();
    EXPECT_EQ(SavedXML(report), before);
}

TEST_F(DesignerView, ToolWindowsAndToolbarsToggle) {
    Open();
    form->Inspector->SetVisible(true);
    std::uint16_t key = 122;
    form->FormKeyDown(form, key, 0);
    EXPECT_FALSE(form->Inspector->Visible());
    EXPECT_FALSE(form->InspectorTBCmd->Checked());
    key = 122;
    form->FormKeyDown(form->Inspector, key, 0);
    EXPECT_TRUE(form->Inspector->Visible());
    EXPECT_EQ(key, 0);

    // The mark follows the visibility when the submenu opens, whatever closed the window.
    form->DataTree->SetVisible(true);
    form->ReportTree->SetVisible(false);
    form->TextTB->SetVisible(false);
    form->ToolbarsCmd->Click();
    EXPECT_TRUE(form->DataTreeTBCmd->Checked());
    EXPECT_FALSE(form->ReportTreeTBCmd->Checked());
    EXPECT_FALSE(form->TextTBCmd->Checked());
    EXPECT_TRUE(form->StandardTBCmd->Checked());
    EXPECT_TRUE(form->ToolbarsCmd->Find(form->DataTreeTBCmd->Caption())->Checked());
    EXPECT_FALSE(form->ToolbarsCmd->Find(form->ReportTreeTBCmd->Caption())->Checked());
    form->DataTreeTBCmd->Execute();
    EXPECT_FALSE(form->DataTree->Visible());
    form->ReportTreeTBCmd->Execute();
    EXPECT_TRUE(form->ReportTree->Visible());
    form->TextTBCmd->Execute();
    EXPECT_TRUE(form->TextTB->Visible());
    EXPECT_TRUE(form->TextTBCmd->Checked());
    form->StandardTBCmd->Execute();
    EXPECT_FALSE(form->StandardTB->Visible());
}

TEST_F(DesignerView, ADockedToolWindowComesBackAtItsWidth) {
    Open();
    form->Inspector->SetVisible(true);
    ASSERT_TRUE(form->Inspector->ManualDock(form->LeftDockSite1));
    form->Inspector->SetWidth(230);
    form->InspectorTBCmd->Execute();
    EXPECT_FALSE(form->Inspector->Visible());
    EXPECT_EQ(form->LeftDockSite1->Size(), 230);
    form->Inspector->SetWidth(40);
    form->InspectorTBCmd->Execute();
    EXPECT_TRUE(form->Inspector->Visible());
    EXPECT_EQ(form->Inspector->Width(), 230);
}

} // namespace
