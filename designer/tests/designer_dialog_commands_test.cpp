// Every editor dialog the designer window opens through a command: it comes up painted, and
// Cancel leaves the report as it was without an undo step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "designer/designer_form.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"

namespace {

class TGrabEditControl : public TpgwDialogControl {
    LUMETRA_CLASS(TGrabEditControl, TpgwDialogControl)
public:
    explicit TGrabEditControl(TComponent* owner) : TpgwDialogControl(owner) {
        AttachControl(std::make_unique<TEdit>(nullptr));
    }
};

// The share (per mille) of pixels that differ from the image's commonest colour: a dialog left
// blank, or only its frame drawn, has next to none.
int PaintedPixels(const TRasterImage& image) {
    if (image.Pixels.empty()) return 0;
    std::map<std::uint32_t, int> counts;
    for (std::uint32_t p : image.Pixels)
        ++counts[p & 0xFFFFFF];
    int most = 0;
    for (const auto& [colour, n] : counts)
        most = std::max(most, n);
    const auto all = static_cast<long long>(image.Pixels.size());
    return static_cast<int>((all - most) * 1000 / all);
}

class DialogCommands : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        RegisterClasses<TGrabEditControl>();
        Named<TpgwDataPage>(&report, "Data", 0, 0, 0, 0);
        page = Named<TpgwReportPage>(&report, "Page1", 0, 0, 0, 0);
        // As wide as the page: the surface leaves it as it is.
        auto* band = Named<TpgwMasterData>(page, "MasterData1", 0, 100, 0, 40);
        band->SetWidth(page->PaperWidth() * pg01cm);
        memo = Named<TpgwMemoView>(band, "Memo1", 10, 5, 120, 18);
        auto* dialog = Named<TpgwDialogPage>(&report, "Dialog1");
        Named<TGrabEditControl>(dialog, "Edit1", 10, 10, 100, 21);
        Named<TGrabEditControl>(dialog, "Edit2", 10, 40, 100, 21);
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
        Application()->ProcessMessages();
    }
    void TearDown() override {
        report.SetDesigner(nullptr);
        TDesignerWindowTest::TearDown();
    }
    TpgwReportPage* page = nullptr;
    TpgwMemoView* memo = nullptr;
};

TEST_F(DialogCommands, EachDialogComesUpPaintedAndCancelLeavesTheReport) {
    struct Case {
        const char* what;
        const char* dialogClass;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"page settings", "TpgwPageEditorForm", [this] { form->PageSettingsCmd->Execute(); }},
        {"report data", "TpgwReportDataForm", [this] { form->ReportDataCmd->Execute(); }},
        {"variables", "TpgwVarEditorForm", [this] { form->VariablesCmd->Execute(); }},
        {"styles", "TpgwStyleEditorForm", [this] { form->ReportStylesCmd->Execute(); }},
        {"report options", "TpgwReportEditorForm", [this] { form->ReportOptionsCmd->Execute(); }},
        {"view options", "TpgwOptionsEditor", [this] { form->OptionsCmd->Execute(); }},
        {"highlight", "TpgwHighlightEditorForm",
         [this] {
             form->ShowPage(page);
             form->SetSelection({memo});
             form->PropagateSelection(form);
             ASSERT_TRUE(form->HighlightB->Enabled());
             form->HighlightB->Click();
         }},
        {"tab order", "TpgwTabOrderEditorForm",
         [this] {
             form->ShowPage(report.FindObject("Dialog1"));
             ASSERT_TRUE(form->TabOrderMI->Visible());
             form->TabOrderMI->Click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->ShowPage(page);
        Application()->ProcessMessages();
        const std::string before = SavedXML(report);
        const int depth = form->UndoBuffer().UndoDepth();
        std::string shown;
        int painted = -1;
        Application()->QueueCall([&] {
            TCustomForm* dialog = ModalForm();
            if (!dialog) return;
            shown = dialog->ClassName();
            painted = PaintedPixels(dialog->GrabImage());
            dialog->SetModalResult(mrCancel);
        });
        c.run();
        Application()->ProcessMessages();
        EXPECT_EQ(shown, c.dialogClass);
        EXPECT_GT(painted, 30) << "the dialog is blank";
        EXPECT_EQ(SavedXML(report), before);
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);
    }
}

// A restricted command starts disabled, and running it all the same (a shortcut, a script, the
// handler itself) opens nothing; a restriction set after the window started is heeded too, though
// the command keeps the state it was given at start-up.
TEST_F(DialogCommands, RestrictedReportCommandsStartDisabledAndDoNothingWhenRun) {
    struct Case {
        const char* what;
        TpgwDesignerRestriction restriction;
        TAction* TpgwDesignerForm::*command;
        void (TpgwDesignerForm::*handler)(TObject*);
    };
    const Case cases[] = {
        {"report data", drDontEditReportData, &TpgwDesignerForm::ReportDataCmd,
         &TpgwDesignerForm::ReportDataCmdExecute},
        {"variables", drDontEditVariables, &TpgwDesignerForm::VariablesCmd,
         &TpgwDesignerForm::VariablesCmdExecute},
        {"styles", drDontChangeReportOptions, &TpgwDesignerForm::ReportStylesCmd,
         &TpgwDesignerForm::ReportStylesCmdExecute},
    };
    // Runs the command both ways; the name of any dialog that came up, else "".
    auto run = [this](const Case& c) {
        std::string shown;
        auto closeAny = [&] {
            if (TCustomForm* dialog = ModalForm()) {
                shown = dialog->ClassName();
                dialog->SetModalResult(mrCancel);
            }
        };
        Application()->QueueCall(closeAny);
        (form->*(c.command))->Execute();
        Application()->ProcessMessages();
        Application()->QueueCall(closeAny);
        (form->*(c.handler))(nullptr);
        Application()->ProcessMessages();
        return shown;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = SavedXML(report);

        // Restricted from the start.
        delete form;
        form = nullptr;
        component = new TpgwDesigner(nullptr);
        component->SetRestrictions(RestrictionBit(c.restriction));
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
        Application()->ProcessMessages();
        EXPECT_FALSE((form->*(c.command))->Enabled());
        EXPECT_EQ(run(c), "");
        EXPECT_FALSE(form->Modified());

        // Restricted after the window started.
        component->SetRestrictions(0);
        delete form;
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
        Application()->ProcessMessages();
        ASSERT_TRUE((form->*(c.command))->Enabled());
        component->SetRestrictions(RestrictionBit(c.restriction));
        EXPECT_EQ(run(c), "");
        EXPECT_TRUE((form->*(c.command))->Enabled());
        EXPECT_FALSE(form->Modified());
        EXPECT_EQ(SavedXML(report), before);

        // Lifted again: the same command opens its dialog.
        component->SetRestrictions(0);
        EXPECT_NE(run(c), "");

        report.SetDesigner(nullptr);
        delete form;
        form = nullptr;
        delete component;
        component = nullptr;
    }
}

} // namespace
