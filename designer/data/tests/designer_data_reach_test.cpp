// What a user of the designer reaches of a report's own data, with the modules started as the
// designer programs start them: the data page's palette, the database wizards' type lists, the
// query builder behind the query wizard, and the host's data sets after a new report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/ado_components.h"
#include "data/query_builder.h"
#include "data/wyn_designer.h"
#include "data/wyn_table_area.h"
#include "designer/data/conn_wizard.h"
#include "designer/data/data_link_dialog.h"
#include "designer/data/designer_data_module.h"
#include "designer/data_tree.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/std_wizard_generator.h"
#include "platform/core/string_list.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "platform/data/ado.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree_view.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/report_data_sets.h"

namespace {

int registryIndexOf(const TClassInfo& cls) {
    const TpgwObjectCollection& objects = GetRegisteredObjects();
    for (int i = 0; i < objects.Count(); ++i)
        if (objects.Items(i).ObjectClass == &cls) return i;
    return -1;
}

bool lists(TComboBox* box, const std::string& text) {
    return box->Items().IndexOf(text) >= 0;
}

// The checks of the start-up test, in a process that started only what the designer programs
// start. Prints each failure and returns their number.
int checkFreshDesignerProcess() {
    int failures = 0;
    auto fail = [&failures](const std::string& what) {
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        ++failures;
    };
    Application();
    RegisterDesignerModule();
    RegisterDesignerDataModule();
    StartModules();

    TempDir dir;
    const std::string connection = "Provider=SQLite;Data Source=" + (dir / "exams.db");
    {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(connection);
        c.Execute("create table patient (id INTEGER PRIMARY KEY, name VARCHAR(20))");
        c.Execute("create table exam (id INTEGER PRIMARY KEY, patient_id INTEGER)");
    }
    ScopedEnv config{"LUMETRA_CONFIG_DIR", dir.Path()};
    TpgwReport report(nullptr);
    report.EnsureDataPage();
    auto* page = new TpgwReportPage(&report);
    page->SetName("Page1");

    // The data page's palette: the database, the table and the query.
    auto* designer = new TpgwDesignerForm(nullptr, &report);
    report.SetDesigner(designer);
    designer->Show();
    {
        TpgwDesignerForm* form = designer;
        form->RebuildPageTabs(0);
        for (const TClassInfo* cls : {&TpgwADODatabase::StaticClass(), &TpgwADOTable::StaticClass(),
                                      &TpgwADOQuery::StaticClass()}) {
            const int index = registryIndexOf(*cls);
            bool shown = false;
            for (TToolButton* b : form->PaletteButtons())
                shown = shown || (index >= 0 && b->Tag() == index && b->Visible());
            if (!shown) fail("the data page's palette lacks " + cls->ClassName());
        }
    }

    // The query wizard on a report without a database: the connection tab lists the database
    // kind, "..." takes the connection, OK goes on to the query, whose builder lists the tables.
    const TConnectionStringPrompt savedPrompt =
        SetConnectionStringPrompt([connection](const std::string&) { return connection; });
    std::vector<std::string> builderTables;
    {
        TpgwConnectionWizardForm form(nullptr);
        form.Setup(designer, &report, cmQuery);
        form.FormShow();
        if (form.Mode() != cmConnection) fail("the query wizard did not ask for a connection");
        if (!lists(form.ConnCB, TpgwADODatabase(nullptr).ClassDescription()))
            fail("the connection types lack the ADO database");
        if (!lists(form.ConnCB2, TpgwADOQuery(nullptr).ClassDescription()))
            fail("the query types lack the ADO query");
        if (!lists(form.ConnCB1, TpgwADOTable(nullptr).ClassDescription()))
            fail("the table types lack the ADO table");
        form.ChooseB->Click();
        if (form.DatabaseE->Text() != connection) fail("... did not take the connection");
        form.LoginRB->SetChecked(true); // a file database asks for no login
        form.OkB->Click();
        if (form.Mode() != cmQuery || !form.Query()) {
            fail("OK on the connection did not go on to the query");
        } else {
            // The designer's data tree and bands offer the new query.
            if (!report.DataSets()->FindByDataSet(form.Query()))
                fail("the new query is not among the report's data sets");
            Application()->QueueCall([&builderTables] {
                auto* window = dynamic_cast<TwynDesigner*>(ModalForm());
                if (!window) return;
                TListBox* list = window->wynTableListBox1;
                for (int i = 0; list && i < list->Items().Count(); ++i)
                    builderTables.push_back(list->Items().Strings(i));
                window->SetModalResult(mrCancel);
            });
            form.BuildSQLB->Click();
            auto listed = [&builderTables](const char* t) {
                return std::find(builderTables.begin(), builderTables.end(), t) !=
                       builderTables.end();
            };
            if (!listed("exam") || !listed("patient")) {
                std::string got;
                for (const std::string& t : builderTables)
                    got += " " + t;
                fail("the query builder did not list the tables:" + got);
            }
        }
        form.SetModalResult(mrCancel);
    }
    SetConnectionStringPrompt(savedPrompt);
    delete designer;
    Application()->ProcessMessages();
    return failures;
}

// Started as pgwdesign starts: the palette and the wizards offer the report's database
// components, and the query wizard reaches the query builder. A process of its own, so that
// nothing another test registered can stand in for the start-up.
TEST(DesignerDataReach, TheDesignersStartUpOffersTheDatabaseComponents) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(std::exit(checkFreshDesignerProcess() == 0 ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
}

// ---- the host's data sets after a new report ---------------------------------------------------

TEST(DesignerDataReach, ANewReportKeepsTheHostsDataSets) {
    Application();
    RegisterDesignerModule();
    StartModules();
    TempDir dir;
    ScopedEnv config{"LUMETRA_CONFIG_DIR", dir.Path()};
    // As pgwdesign --data gives them: outside every report, in the report's list.
    TComponent host(nullptr);
    auto* given = new TpgwUserDataSet(&host);
    given->SetName("Given");
    given->SetUserName("Given");
    TpgwReport report(nullptr);
    auto* data = new TpgwDataPage(&report);
    data->SetName("Data");
    auto* own = new TpgwUserDataSet(&report);
    own->SetName("Own");
    own->SetUserName("Own");
    own->SetParent(data);
    auto* page = new TpgwReportPage(&report);
    page->SetName("Page1");
    report.DataSets()->Add(given);
    report.DataSets()->Add(own);

    auto* form = new TpgwDesignerForm(nullptr, &report);
    report.SetDesigner(form);
    form->Show();
    Application()->ProcessMessages();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form->NewReportCmd->Execute();
        Application()->ProcessMessages();
        ASSERT_EQ(report.DataSets()->Count(), 1);
        EXPECT_EQ(report.DataSets()->Items(0)->DataSet(), given);
        // The band's data-set list and the data tree offer it.
        TStringList names;
        report.FillDataSetList(names, false);
        EXPECT_EQ(names.IndexOf("Given"), 0);
        form->RefreshDataTree();
        Application()->ProcessMessages();
        TTreeNode* root = form->DataTree->DataTree->Items().GetFirstNode();
        TTreeNode* first = root ? root->GetFirstChild() : nullptr;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Text(), "Given");
    }
    // The standard wizard's report lists its data set first and still offers the host's; so
    // does a new report after it.
    auto* chosen = new TpgwUserDataSet(&report);
    chosen->SetName("Chosen");
    chosen->SetParent(report.PageAt(0));
    TpgwStdReportOptions options;
    options.DataSet = chosen;
    GenerateStdReport(report, options);
    ASSERT_EQ(report.DataSets()->Count(), 2);
    EXPECT_EQ(report.DataSets()->Items(0)->DataSet(), chosen);
    EXPECT_EQ(report.DataSets()->Items(1)->DataSet(), given);
    form->NewReportCmd->Execute();
    Application()->ProcessMessages();
    ASSERT_EQ(report.DataSets()->Count(), 1);
    EXPECT_EQ(report.DataSets()->Items(0)->DataSet(), given);

    delete form;
    Application()->ProcessMessages();
    StopModules();
}

} // namespace
