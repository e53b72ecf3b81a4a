// The designer options and report settings dialogs: what they read, what OK writes, what bad
// text and Cancel leave alone, and both opened through their designer commands.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/options_editor.h"
#include "designer/editors/report_editor.h"
#include "designer/editors/syntax_memo.h"
#include "designer/surface/report_workspace.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "engine/printers.h"
#include "platform/core/format.h"
#include "platform/core/ini_file.h"
#include "platform/core/string_list.h"
#include "testing/scoped_env.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/picture.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"
#include "report/band.h"
#include "report/dialog_page.h"
#include "report/options.h"
#include "report/page.h"

namespace fs = std::filesystem;

namespace {

// Runs step on the dialog of class T the designer opens, from the dialog's own event loop.
template <class T> void WhenOpen(TComponent* owner, std::function<void(T&)> step) {
    Application()->QueueCall([owner, step] {
        for (int i = 0; i < owner->ComponentCount(); ++i)
            if (auto* dialog = dynamic_cast<T*>(owner->Components(i));
                dialog && dialog->Visible()) {
                step(*dialog);
                if (dialog->ModalResult() == mrNone) {
                    ADD_FAILURE() << "the dialog is still open";
                    dialog->SetModalResult(mrCancel);
                }
                return;
            }
        ADD_FAILURE() << "no dialog open";
    });
}

class DesignerDialogs : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        dir = fs::path(::testing::TempDir()) / ("designer-options-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "config");
        env = std::make_unique<ScopedEnv>("LUMETRA_CONFIG_DIR", (dir / "config").string());
        report.SetIniFile((dir / "designer.ini").string());
        page = Named<TpgwReportPage>(&report, "Page1");
        // As wide as the page: the surface leaves it as it is.
        Named<TpgwMasterData>(page, "MasterData1", 0, 20, 793.7013, 40);
    }
    void TearDown() override {
        TDesignerWindowTest::TearDown();
        env.reset();
        fs::remove_all(dir);
    }
    void Open() {
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
        Application()->ProcessMessages();
    }
    TDesignerWorkspace& Surface() { return *form->Workspace; }
    fs::path dir;
    std::unique_ptr<ScopedEnv> env;
    TpgwReportPage* page = nullptr;
};

// ---- designer options --------------------------------------------------------------------------

class OptionsDialog : public DesignerDialogs {
protected:
    TpgwOptionsEditor& Show() {
        editor = std::make_unique<TpgwOptionsEditor>(nullptr, form);
        editor->FormShow(editor.get());
        return *editor;
    }
    std::unique_ptr<TpgwOptionsEditor> editor;
};

TEST(ReadDecimalText, CommaAndPointReadAlike) {
    const std::vector<std::pair<std::string, double>> good = {
        {"0,5", 0.5}, {"0.5", 0.5}, {"1,5", 1.5}, {"4", 4}, {" 2.25 ", 2.25}};
    for (const auto& [typed, expected] : good) {
        double value = -1;
        EXPECT_TRUE(ReadDecimalText(typed, value)) << typed;
        EXPECT_DOUBLE_EQ(value, expected) << typed;
    }
    for (const char* bad : {"", "x", "1,5cm", "1,2,3"}) {
        double value = -1;
        EXPECT_FALSE(ReadDecimalText(bad, value)) << bad;
        EXPECT_EQ(value, -1) << bad;
    }
}

TEST_F(OptionsDialog, ShowsTheSettingsAndOkWritesThemBack) {
    Open();
    form->SetGridSizeCM(0.2);
    form->SetShowGrid(false);
    form->SetMemoFontSize(12);
    form->Workspace->BandGap = 6;
    TpgwOptionsEditor& d = Show();
    EXPECT_TRUE(d.CMRB->Checked());
    EXPECT_EQ(d.CME->Text(), "0.2");
    EXPECT_EQ(d.InchesE->Text(), "0.1");
    EXPECT_EQ(d.PixelsE->Text(), "4");
    EXPECT_FALSE(d.ShowGridCB->Checked());
    EXPECT_EQ(d.MemoEditorSizeCB->Text(), "12");
    EXPECT_EQ(d.GapE->Text(), "6");
    EXPECT_TRUE(d.CMRB->Enabled());
    EXPECT_FALSE(d.StartupCB->Visible()); // no connections command in a hosted designer
    EXPECT_GT(d.CodeWindowSizeCB->Items().Count(), 0);

    d.InchesRB->SetChecked(true);
    d.InchesE->SetText("0,25");
    d.DialogFormE->SetText("2,5");
    d.ShowGridCB->SetChecked(true);
    d.DropFieldsCB->SetChecked(false);
    d.EditAfterInsCB->SetChecked(true);
    d.FreeBandsCB->SetChecked(true);
    d.BandsCaptionsCB->SetChecked(false);
    d.LCDCB->SetChecked(true);
    d.GapE->SetText("10");
    d.CodeWindowSizeCB->SetText("13");
    d.MemoEditorFontCB->SetText("Serif");
    d.OkB->Click();
    EXPECT_EQ(d.ModalResult(), mrOk);
    EXPECT_EQ(form->Units(), 1);
    EXPECT_EQ(form->SavedUnits(), 1);
    EXPECT_DOUBLE_EQ(form->GridSizeInch(), 0.25);
    EXPECT_DOUBLE_EQ(form->GridSizeDialog(), 2.5);
    EXPECT_TRUE(form->ShowGrid());
    EXPECT_FALSE(form->DropFields());
    EXPECT_TRUE(form->EditAfterInsert());
    EXPECT_TRUE(form->Workspace->FreeBands);
    EXPECT_FALSE(form->Workspace->ShowBandCaptions());
    EXPECT_TRUE(form->Workspace->GridLCD);
    EXPECT_EQ(form->Workspace->BandGap, 10);
    EXPECT_EQ(form->CodeWindow->Font()->Size(), 13);
    EXPECT_EQ(form->MemoFontName(), "Serif");
    EXPECT_EQ(Surface().GridKind(), gtInch);
}

TEST_F(OptionsDialog, TextThatIsNoNumberGivesAMessageAndAppliesNothing) {
    Open();
    const std::vector<std::function<void(TpgwOptionsEditor&)>> spoil = {
        [](TpgwOptionsEditor& d) { d.CME->SetText("x"); },
        [](TpgwOptionsEditor& d) { d.DialogFormE->SetText(""); },
        [](TpgwOptionsEditor& d) { d.GapE->SetText("1.5"); },
        [](TpgwOptionsEditor& d) { d.MemoEditorSizeCB->SetText("big"); },
    };
    for (std::size_t i = 0; i < spoil.size(); ++i) {
        SCOPED_TRACE(i);
        TpgwOptionsEditor& d = Show();
        d.ShowGridCB->SetChecked(false);
        d.InchesE->SetText("0,5");
        d.PixelsRB->SetChecked(true);
        spoil[i](d);
        const std::size_t boxes = recorder->Boxes.size();
        d.OkB->Click();
        EXPECT_NE(d.ModalResult(), mrOk);
        EXPECT_EQ(recorder->Boxes.size(), boxes + 1);
        EXPECT_TRUE(form->ShowGrid());
        EXPECT_DOUBLE_EQ(form->GridSizeInch(), 0.1);
        EXPECT_EQ(form->Units(), 0);
    }
}

TEST_F(OptionsDialog, OnADialogPageTheUnitsAreOffAndKept) {
    auto* dialogPage = Named<TpgwDialogPage>(&report, "DialogPage1");
    Open();
    form->SetSavedUnits(1);
    form->ShowPage(dialogPage);
    ASSERT_EQ(Surface().GridKind(), gtDialog);
    TpgwOptionsEditor& d = Show();
    for (TWinControl* c : std::initializer_list<TWinControl*>{d.CMRB, d.InchesRB, d.PixelsRB, d.CME,
                                                              d.InchesE, d.PixelsE})
        EXPECT_FALSE(c->Enabled());
    EXPECT_TRUE(d.InchesRB->Checked()); // the saved units, not the dialog page's
    d.CME->SetText("0,7");
    d.PixelsRB->SetChecked(true);
    d.DialogFormE->SetText("8");
    d.OkB->Click();
    EXPECT_DOUBLE_EQ(form->GridSizeCM(), 0.1);
    EXPECT_EQ(form->SavedUnits(), 1);
    EXPECT_DOUBLE_EQ(form->GridSizeDialog(), 8);
    EXPECT_EQ(Surface().GridKind(), gtDialog);
    EXPECT_DOUBLE_EQ(Surface().GridStepX, 8);
}

TEST_F(OptionsDialog, RestoreDefaultsClosesWithTheDefaultsInForce) {
    Open();
    form->SetGridSizeCM(0.5);
    form->SetShowGrid(false);
    form->SetMemoFontSize(14);
    form->SetEditAfterInsert(true);
    form->SetWorkspaceColor(clRed);
    TpgwOptionsEditor& d = Show();
    d.RestoreDefaultsB->Click();
    EXPECT_EQ(d.ModalResult(), mrOk);
    EXPECT_DOUBLE_EQ(form->GridSizeCM(), 0.1);
    EXPECT_TRUE(form->ShowGrid());
    EXPECT_EQ(form->MemoFontSize(), 10);
    EXPECT_EQ(form->WorkspaceColor(), clWindow);
    // The built-in layout's own value, not the setting's default.
    EXPECT_TRUE(form->EditAfterInsert());
    EXPECT_EQ(d.CME->Text(), "0.1");
}

TEST_F(OptionsDialog, AChosenColourWaitsForOk) {
    Open();
    form->SetWorkspaceColor(clWhite);
    TpgwOptionsEditor& d = Show();
    recorder->QueueDialogAnswer({.Confirmed = true, .Color = clYellow});
    d.WorkspaceB->Click();
    ASSERT_EQ(recorder->Dialogs.size(), 1u);
    EXPECT_EQ(recorder->Dialogs[0].Color, clWhite);
    EXPECT_EQ(recorder->Dialogs[0].CustomColors, std::vector<TColor>{ColorToRGB(clBtnFace)});
    EXPECT_EQ(d.ChosenWorkspaceColor(), clYellow);
    EXPECT_EQ(form->WorkspaceColor(), clWhite);
    recorder->QueueDialogAnswer({.Confirmed = false});
    d.ToolB->Click();
    EXPECT_EQ(d.ChosenToolsColor(), form->ToolsColor());
    d.OkB->Click();
    EXPECT_EQ(form->WorkspaceColor(), clYellow);
}

TEST_F(OptionsDialog, TheViewCommandAppliesAndStoresTheSettings) {
    Open();
    ASSERT_TRUE(form->OptionsCmd->Enabled());
    WhenOpen<TpgwOptionsEditor>(form, [](TpgwOptionsEditor& d) {
        d.ShowGridCB->SetChecked(false);
        d.CME->SetText("0,3");
        d.OkB->Click();
    });
    form->OptionsCmd->Execute();
    EXPECT_FALSE(form->ShowGrid());
    EXPECT_DOUBLE_EQ(form->GridSizeCM(), 0.3);
    TMemIniFile ini((dir / "designer.ini").string());
    EXPECT_FALSE(ini.ReadBool("Form4.TpgwDesignerForm", "ShowGrid", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Form4.TpgwDesignerForm", "Grid1", 0), 0.3);

    WhenOpen<TpgwOptionsEditor>(form, [](TpgwOptionsEditor& d) {
        d.ShowGridCB->SetChecked(true);
        d.CancelB->Click();
    });
    form->OptionsCmd->Execute();
    EXPECT_FALSE(form->ShowGrid());
}

// ---- report settings ---------------------------------------------------------------------------

class ReportDialog : public DesignerDialogs {
protected:
    TpgwReportEditorForm& Show() {
        editor = std::make_unique<TpgwReportEditorForm>(nullptr, &report, form);
        editor->Show();
        return *editor;
    }
    std::unique_ptr<TpgwReportEditorForm> editor;
    TpgwScopedPrinters printers{std::vector<std::string>{"Laser", "Plotter"}};
};

TEST_F(ReportDialog, ShowsTheReportAndOkWritesIt) {
    Open();
    TpgwReportOptions& o = *report.ReportOptions();
    o.SetName("Exam");
    o.SetAuthor("Ward 3");
    o.SetVersionMajor("2");
    o.SetPassword("secret");
    report.PrintOptions()->SetPrinter("Plotter");
    report.PrintOptions()->SetCopies(2);
    report.EngineOptions()->SetDoublePass(true);
    TpgwReportEditorForm& d = Show();
    ASSERT_EQ(d.PrintersLB->Items().Count(), 3);
    EXPECT_EQ(d.PrintersLB->Items().Strings(0), Res("prDefault"));
    EXPECT_EQ(d.PrintersLB->ItemIndex(), 2);
    EXPECT_EQ(d.CopiesE->Text(), "2");
    EXPECT_TRUE(d.DoublePassCB->Checked());
    EXPECT_EQ(d.PasswordE->Text(), "secret");
    EXPECT_TRUE(d.PasswordE->Enabled());
    EXPECT_EQ(d.NameE->Text(), "Exam");
    EXPECT_EQ(d.AuthorE->Text(), "Ward 3");
    EXPECT_EQ(d.MajorE->Text(), "2");
    EXPECT_EQ(d.InheritStateL->Caption(), Res("riNotInherited"));
    EXPECT_FALSE(d.DetachRB->Enabled());
    EXPECT_TRUE(d.DontChangeRB->Checked());

    d.PrintersLB->SetItemIndex(1);
    d.CopiesE->SetText("3");
    d.CollateCB->SetChecked(true);
    d.DoublePassCB->SetChecked(false);
    d.PrintIfEmptyCB->SetChecked(true);
    d.PasswordE->SetText("other");
    d.DescriptionE->SetText("line 1\nline 2");
    d.BuildE->SetText("17");
    d.OkB->Click();
    EXPECT_EQ(d.ModalResult(), mrOk);
    EXPECT_EQ(report.PrintOptions()->Printer(), "Laser");
    EXPECT_EQ(report.PrintOptions()->Copies(), 3);
    EXPECT_TRUE(report.PrintOptions()->Collate());
    EXPECT_FALSE(report.EngineOptions()->DoublePass());
    EXPECT_TRUE(report.EngineOptions()->PrintIfEmpty());
    EXPECT_EQ(o.Password(), "other");
    EXPECT_EQ(o.Description()->Count(), 2);
    EXPECT_EQ(o.Description()->Strings(1), "line 2");
    EXPECT_EQ(o.VersionBuild(), "17");
    EXPECT_EQ(o.Name(), "Exam");
}

TEST_F(ReportDialog, APrinterThatIsNotInstalledStays) {
    Open();
    report.PrintOptions()->SetPrinter("Gone");
    TpgwReportEditorForm& d = Show();
    EXPECT_EQ(d.PrintersLB->ItemIndex(), -1);
    d.OkB->Click();
    EXPECT_EQ(report.PrintOptions()->Printer(), "Gone");
}

TEST_F(ReportDialog, CopiesThatAreNoNumberChangeNothing) {
    Open();
    report.PrintOptions()->SetPrinter("Laser");
    report.ReportOptions()->SetName("Exam");
    const std::string before = SavedXML(report);
    TpgwReportEditorForm& d = Show();
    d.PrintersLB->SetItemIndex(2);
    d.NameE->SetText("Other");
    d.DoublePassCB->SetChecked(true);
    d.PageControl->SetActivePage(d.InheritTS);
    for (const char* typed : {"x", "", "2.5"}) {
        SCOPED_TRACE(typed);
        d.CopiesE->SetText(typed);
        const std::size_t boxes = recorder->Boxes.size();
        d.OkB->Click();
        EXPECT_NE(d.ModalResult(), mrOk);
        EXPECT_EQ(recorder->Boxes.size(), boxes + 1);
        EXPECT_EQ(SavedXML(report), before);
        EXPECT_EQ(d.PageControl->ActivePage(), d.GeneralTS);
    }
}

TEST_F(ReportDialog, APresetPasswordIsNeitherShownNorChanged) {
    Open();
    report.ReportOptions()->SetPassword("template's");
    report.ReportOptions()->SetPresetPassword("host's");
    TpgwReportEditorForm& d = Show();
    EXPECT_FALSE(d.PasswordE->Enabled());
    EXPECT_EQ(d.PasswordE->Text(), "");
    EXPECT_EQ(d.PasswordE->Color(), static_cast<TColor>(8421504));
    d.OkB->Click();
    EXPECT_EQ(report.ReportOptions()->Password(), "template's");
}

TEST_F(ReportDialog, TheTemplatesOfTheFolderAreListedSorted) {
    Open();
    const fs::path templates = dir / "templates";
    fs::create_directories(templates);
    for (const char* name : {"b.pg3", "a.pg3", "notes.txt"})
        std::ofstream(templates / name) << "<x/>";
    form->SetTemplateDir(templates.string());
    TpgwReportEditorForm& d = Show();
    EXPECT_EQ(d.PathE->Text(), templates.string());
    ASSERT_EQ(d.InheritLV->Items().Count(), 2);
    EXPECT_EQ(d.InheritLV->Items().Item(0)->Caption(), "a.pg3");
    EXPECT_EQ(d.InheritLV->Items().Item(1)->Caption(), "b.pg3");
    EXPECT_EQ(d.Templates().Strings(0), (templates / "a.pg3").string());
    // Shown as the wizard's template icon.
    EXPECT_EQ(d.InheritLV->ViewStyle(), vsIcon);
    EXPECT_EQ(d.InheritLV->LargeImages(), &GetWizardImages());
    EXPECT_GT(GetWizardImages().Count(), 5);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(d.InheritLV->Items().Item(i)->ImageIndex(), 5) << i;

    // Inherit without a chosen template leaves the report alone.
    const std::string before = SavedXML(report);
    d.InheritRB->SetChecked(true);
    d.OkB->Click();
    EXPECT_EQ(d.ModalResult(), mrOk);
    EXPECT_EQ(report.ParentReport(), "");
    EXPECT_EQ(SavedXML(report), before);
}

TEST_F(ReportDialog, InheritAndDetachGoThroughTheChosenTemplate) {
    const fs::path templates = dir / "templates";
    fs::create_directories(templates);
    {
        TpgwReport base(nullptr);
        auto* basePage = Named<TpgwReportPage>(&base, "BasePage");
        Named<TpgwPageHeader>(basePage, "BaseHeader", 0, 0, 793.7013, 30);
        base.SaveToFile((templates / "base.pg3").string());
    }
    Open();
    TpgwReportEditorForm& d = Show();
    recorder->QueueDialogAnswer({.Confirmed = true, .FileName = templates.string()});
    d.BrowseB->Click();
    EXPECT_EQ(form->TemplateDir(), templates.string());
    ASSERT_EQ(d.InheritLV->Items().Count(), 1);
    d.InheritRB->SetChecked(true);
    d.InheritLV->SetSelected(d.InheritLV->Items().Item(0));
    d.OkB->Click();
    EXPECT_EQ(d.ModalResult(), mrOk);
    EXPECT_EQ(report.ParentReport(), (templates / "base.pg3").string());
    EXPECT_NE(report.FindObject("BaseHeader"), nullptr);

    TpgwReportEditorForm& again = Show();
    EXPECT_EQ(again.InheritStateL->Caption(), Format(Res("riInherited"), {report.ParentReport()}));
    EXPECT_TRUE(again.DetachRB->Enabled());
    again.DetachRB->SetChecked(true);
    again.OkB->Click();
    EXPECT_EQ(report.ParentReport(), "");
}

TEST_F(ReportDialog, ThePictureButtonTakesTheEditedPictureOnlyOnOk) {
    Open();
    TpgwReportEditorForm& d = Show();
    bool confirm = false;
    ReportPictureEditHook() = [&](TPicture& picture) {
        TBitmap bitmap;
        bitmap.SetSize(8, 6);
        picture.Bitmap().Assign(bitmap);
        return confirm;
    };
    d.PictureB->Click();
    EXPECT_TRUE(d.Picture().Empty());
    confirm = true;
    d.PictureB->Click();
    EXPECT_EQ(d.Picture().Width(), 8);
    EXPECT_TRUE(report.ReportOptions()->Picture()->Empty());
    d.OkB->Click();
    EXPECT_EQ(report.ReportOptions()->Picture()->Width(), 8);
    ReportPictureEditHook() = nullptr;
}

TEST_F(ReportDialog, TheReportCommandCancelsWithoutTraceAndOkIsOneUndoStep) {
    report.ReportOptions()->SetName("Exam");
    Open();
    ASSERT_TRUE(form->ReportOptionsCmd->Enabled());
    const std::string before = SavedXML(report);
    const int depth = form->UndoBuffer().UndoDepth();

    WhenOpen<TpgwReportEditorForm>(form, [](TpgwReportEditorForm& d) {
        d.NameE->SetText("Changed");
        d.CopiesE->SetText("4");
        d.CancelB->Click();
    });
    form->ReportOptionsCmd->Execute();
    EXPECT_EQ(SavedXML(report), before);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);

    WhenOpen<TpgwReportEditorForm>(form, [](TpgwReportEditorForm& d) {
        d.NameE->SetText("Changed");
        d.CopiesE->SetText("4");
        d.OkB->Click();
    });
    form->ReportOptionsCmd->Execute();
    EXPECT_EQ(report.ReportOptions()->Name(), "Changed");
    EXPECT_EQ(report.PrintOptions()->Copies(), 4);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
    form->UndoCmd->Execute();
    EXPECT_EQ(SavedXML(report), before);
}

} // namespace
