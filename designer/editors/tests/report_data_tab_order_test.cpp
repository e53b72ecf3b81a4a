// The report-data dialog (data sets, or stored connections in a stand-alone designer) and the
// tab-order editor, as presenters and through the designer window's commands: Cancel leaves the
// report as it was, OK is one undo step.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "designer/editors/report_data_form.h"
#include "designer/editors/tab_order_editor.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "platform/core/settings_store.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "platform/ui/actions.h"
#include "platform/ui/check_list_box.h"
#include "platform/ui/std_controls.h"
#include "report/data_set.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report_data_sets.h"
#include "report/tests/stub_designer.h"

namespace {

class TTabEditControl : public TpgwDialogControl {
    LUMETRA_CLASS(TTabEditControl, TpgwDialogControl)
public:
    explicit TTabEditControl(TComponent* owner) : TpgwDialogControl(owner) {
        AttachControl(std::make_unique<TEdit>(nullptr));
    }
};

std::vector<std::string> Lines(TCheckListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Items().Count(); ++i)
        out.push_back((list.Checked(i) ? "[x] " : "[ ] ") + list.Items().Strings(i));
    return out;
}

std::vector<std::string> Names(const std::vector<TpgwComponent*>& list) {
    std::vector<std::string> out;
    for (TpgwComponent* c : list)
        out.push_back(c->Name());
    return out;
}

std::vector<std::string> UsedDataSets(TpgwReport& report) {
    std::vector<std::string> out;
    for (int i = 0; i < report.DataSets()->Count(); ++i)
        out.push_back(report.DataSets()->Items(i)->DataSetName());
    return out;
}

class ReportDialogs : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        RegisterClasses<TTabEditControl, TpgwUserDataSet>();
    }
    TpgwUserDataSet* DataSet(TComponent* owner, const std::string& name,
                             const std::string& userName) {
        auto* ds = new TpgwUserDataSet(owner);
        ds->SetName(name);
        ds->SetUserName(userName);
        return ds;
    }
    // A dialog page with three edits and a data set between them (not a control).
    TpgwDialogPage* BuildDialog() {
        dialog = Named<TpgwDialogPage>(&report, "Dialog1");
        for (const char* name : {"Edit1", "Edit2"})
            Named<TTabEditControl>(dialog, name, 10, 10, 100, 21);
        DataSet(dialog, "Set1", "Set1");
        Named<TTabEditControl>(dialog, "Edit3", 10, 40, 100, 21);
        return dialog;
    }
    std::vector<int> TabOrders() {
        std::vector<int> out;
        for (const char* name : {"Edit1", "Edit2", "Edit3"})
            out.push_back(dynamic_cast<TWinControl*>(
                              static_cast<TpgwDialogControl*>(dialog->FindObject(name))->Control())
                              ->TabOrder());
        return out;
    }
    void Open() {
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
    }
    TpgwDialogPage* dialog = nullptr;
};

// ---- report data ---------------------------------------------------------------------------

TEST_F(ReportDialogs, DataSetsAreListedByUserNameAndOkWritesTheTickedOnesInListOrder) {
    auto* data = Named<TpgwDataPage>(&report, "Data");
    TpgwUserDataSet* orders = DataSet(data, "OrdersSet", "Orders");
    DataSet(data, "CustomersSet", "customers");
    TForm host(nullptr);
    host.SetName("Host");
    DataSet(&host, "StaffSet", "Staff");
    TpgwReport other(nullptr);
    DataSet(Named<TpgwDataPage>(&other, "Data"), "ForeignSet", "Foreign");
    report.DataSets()->Add(orders);

    const struct {
        bool designing;
        const char* staff;
    } cases[] = {{false, "[ ] Staff"}, {true, "[ ] Staff  (Host.StaffSet)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.designing);
        TStubDesigner designer(&report);
        report.SetDesigner(c.designing ? &designer : nullptr);
        TpgwReportDataForm dialog(nullptr);
        dialog.SetConnectionMode(false);
        dialog.SetReport(&report);
        dialog.Show();
        EXPECT_EQ(dialog.Caption(), GetResources().GetTextById(2800));
        // Sorted whatever the case; another report's data set is not offered.
        EXPECT_EQ(Lines(*dialog.DatasetsLB),
                  (std::vector<std::string>{"[ ] customers", "[x] Orders", c.staff}));
        dialog.DatasetsLB->SetChecked(2, true);
        dialog.DatasetsLB->SetChecked(0, true);
        dialog.SetModalResult(mrCancel);
        dialog.Hide();
        EXPECT_EQ(UsedDataSets(report), std::vector<std::string>{"Orders"});
        report.SetDesigner(nullptr);
    }
    // A data set the report names but that is not here to offer is kept.
    static_cast<TpgwDataSetItem*>(report.DataSets()->TCollection::Add())->SetDataSetName("Gone");
    TpgwReportDataForm dialog(nullptr);
    dialog.SetConnectionMode(false);
    dialog.SetReport(&report);
    dialog.Show();
    EXPECT_EQ(dialog.DatasetsLB->Items().Count(), 3);
    dialog.DatasetsLB->SetChecked(2, true);
    dialog.DatasetsLB->SetChecked(0, true);
    dialog.DatasetsLB->SetChecked(1, false);
    dialog.SetModalResult(mrOk);
    dialog.Hide();
    EXPECT_EQ(UsedDataSets(report), (std::vector<std::string>{"customers", "Staff", "Gone"}));
}

TEST_F(ReportDialogs, WithoutTheGlobalListOnlyTheOfferedDataSetsAreListed) {
    auto* data = Named<TpgwDataPage>(&report, "Data");
    TpgwUserDataSet* orders = DataSet(data, "OrdersSet", "Orders");
    DataSet(data, "CustomersSet", "Customers");
    report.EngineOptions()->SetUseGlobalDataSetList(false);
    auto shown = [this] {
        TpgwReportDataForm dialog(nullptr);
        dialog.SetConnectionMode(false);
        dialog.SetReport(&report);
        dialog.Show();
        std::vector<std::string> lines = Lines(*dialog.DatasetsLB);
        dialog.SetModalResult(mrCancel);
        dialog.Hide();
        return lines;
    };
    // Nothing offered: nothing to choose from, not the report's own sets.
    EXPECT_EQ(shown(), std::vector<std::string>{});
    report.OfferedDataSets()->Add(orders);
    EXPECT_EQ(shown(), std::vector<std::string>{"[ ] Orders"});

    // The report's own lists: refilled, never added to what a list held.
    TStringList list;
    list.Add("stale");
    report.FillUsableDataSetList(list);
    EXPECT_EQ(list.CommaText(), "Orders");
    report.DataSets()->Add(orders);
    list.Add("stale");
    report.FillDataSetList(list);
    EXPECT_EQ(list.CommaText(), "Orders");
    report.EngineOptions()->SetUseGlobalDataSetList(true);
    report.FillUsableDataSetList(list);
    EXPECT_EQ(list.IndexOf("stale"), -1);
    EXPECT_GE(list.IndexOf("Customers"), 0);
}

TEST_F(ReportDialogs, ConnectionsOfBothStoresAreListedAndOneIsTicked) {
    TempDir user, machine;
    ScopedEnv userEnv{"LUMETRA_CONFIG_DIR", user / "config"};
    ScopedEnv machineEnv{"LUMETRA_SYSTEM_CONFIG_DIR", machine.Path()};
    TempDir::WriteAll(machine / "registry.ini",
                      "[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Connections]\n"
                      "Archive=Provider=SQLite;Data Source=/srv/a.db\n"
                      "Main=Provider=SQLite;Data Source=/srv/m.db\n"
                      "Timeout=dword:30\n"); // no connection: not listed
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Quillmark\\Connections", true));
        reg.WriteString("Archive", "Provider=SQLite;Data Source=/home/a.db");
        reg.WriteString("Local", "Provider=SQLite;Data Source=/home/l.db");
    }
    report.ReportOptions()->SetConnectionName("MAIN");

    // A stand-alone designer component puts the dialog in connection mode.
    component = new TpgwDesigner(nullptr);
    EXPECT_FALSE(TpgwReportDataForm(nullptr).ConnectionMode());
    component->SetStandalone(true);
    TpgwReportDataForm dialog(nullptr);
    ASSERT_TRUE(dialog.ConnectionMode());
    dialog.SetReport(&report);
    dialog.Show();
    EXPECT_EQ(dialog.Caption(), GetResources().GetTextById(5800));
    // A name in both stores is listed twice, the machine's first.
    EXPECT_EQ(Lines(*dialog.DatasetsLB),
              (std::vector<std::string>{"[ ] Archive", "[x] Main", "[ ] Archive", "[ ] Local"}));
    // Ticking one unticks the others.
    dialog.DatasetsLB->SetItemIndex(3);
    dialog.DatasetsLB->SetChecked(3, true);
    dialog.ClickCheck(dialog.DatasetsLB);
    EXPECT_EQ(Lines(*dialog.DatasetsLB),
              (std::vector<std::string>{"[ ] Archive", "[ ] Main", "[ ] Archive", "[x] Local"}));
    dialog.SetModalResult(mrOk);
    dialog.Hide();
    EXPECT_EQ(report.ReportOptions()->ConnectionName(), "Local");

    // Nothing ticked clears the name.
    dialog.Show();
    dialog.DatasetsLB->SetChecked(3, false);
    dialog.SetModalResult(mrOk);
    dialog.Hide();
    EXPECT_EQ(report.ReportOptions()->ConnectionName(), "");
}

// ---- tab order -----------------------------------------------------------------------------

TEST_F(ReportDialogs, MovesReorderChildrenAndTabOrdersAndCancelPutsBothBack) {
    BuildDialog();
    const std::vector<int> before = TabOrders();
    ASSERT_EQ(before, (std::vector<int>{0, 1, 2}));
    for (TModalResult result : {mrCancel, mrOk}) {
        SCOPED_TRACE(result);
        TpgwTabOrderEditorForm editor(nullptr);
        editor.SetContainer(dialog);
        editor.Show();
        EXPECT_EQ(editor.ControlsLB->Items().Count(), 3);
        EXPECT_EQ(editor.ControlsLB->Items().Strings(0), "Edit1: TTabEditControl");
        editor.MoveUp(); // the first stays
        editor.MoveDown();
        EXPECT_EQ(editor.ControlsLB->ItemIndex(), 1);
        editor.ControlsLB->SetItemIndex(2);
        editor.MoveUp();
        editor.ControlsLB->SetItemIndex(2);
        editor.MoveDown(); // the last stays
        EXPECT_EQ(Names(dialog->Objects()),
                  (std::vector<std::string>{"Edit2", "Edit3", "Set1", "Edit1"}));
        EXPECT_EQ(TabOrders(), (std::vector<int>{2, 0, 1}));
        editor.SetModalResult(result);
        editor.Hide();
        if (result == mrCancel) {
            EXPECT_EQ(Names(dialog->Objects()),
                      (std::vector<std::string>{"Edit1", "Edit2", "Set1", "Edit3"}));
            EXPECT_EQ(TabOrders(), before);
        } else {
            EXPECT_EQ(TabOrders(), (std::vector<int>{2, 0, 1}));
        }
    }
}

// ---- through the designer window ----------------------------------------------------------

TEST_F(ReportDialogs, ReportDataAndTabOrderCommandsCancelCleanlyAndUndoInOneStep) {
    auto* data = Named<TpgwDataPage>(&report, "Data");
    DataSet(data, "OrdersSet", "Orders");
    Named<TpgwReportPage>(&report, "Page1");
    BuildDialog();
    Open();
    ASSERT_TRUE(form->ReportDataCmd->Enabled());
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> run;
        std::function<void(bool ok)> answer;
    };
    const Case cases[] = {
        {"report data", [] {}, [this] { form->ReportDataCmd->Execute(); },
         [](bool ok) {
             AnswerModal<TpgwReportDataForm>(
                 [](TpgwReportDataForm& f) {
                     ASSERT_GE(f.DatasetsLB->Items().Count(), 1);
                     f.DatasetsLB->SetChecked(0, !f.DatasetsLB->Checked(0));
                 },
                 ok ? mrOk : mrCancel);
         }},
        {"tab order",
         [this] {
             // Undo above read the report anew.
             form->ShowPage(report.FindObject("Dialog1"));
         },
         [this] { form->TabOrderMI->Click(); },
         [](bool ok) {
             AnswerModal<TpgwTabOrderEditorForm>(
                 [](TpgwTabOrderEditorForm& f) {
                     f.ControlsLB->SetItemIndex(0);
                     f.MoveDown();
                 },
                 ok ? mrOk : mrCancel);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const std::string before = SavedXML(report);
        const int depth = form->UndoBuffer().UndoDepth();
        c.answer(false);
        c.run();
        EXPECT_EQ(SavedXML(report), before);
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);
        c.answer(true);
        c.run();
        EXPECT_NE(SavedXML(report), before);
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
        form->UndoCmd->Execute();
        EXPECT_EQ(SavedXML(report), before);
    }
}

} // namespace
