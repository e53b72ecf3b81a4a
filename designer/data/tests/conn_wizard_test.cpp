// The connection, table and query wizards over SQLite files the tests make: the detour through
// the connection tab when a table finds no database, what Cancel leaves behind, an existing
// database edited and left alone, and the wizards' registration. The database's name editor
// and the table-name list are small stand-ins for the ADO property editors.

#include "designer/data/conn_wizard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/ado_components.h"
#include "data/query_builder.h"
#include "designer/data/params_editor.h"
#include "designer/designer_resources.h"
#include "designer/editors/std_wizard.h"
#include "designer/editors/syntax_memo.h"
#include "designer/editors/tests/modal_answer.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/hints.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tick_source.h"
#include "platform/ui/tool_bar.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/property_editors.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "report/tests/stub_designer.h"
#include "testing/temp_dir.h"

namespace {

// What the connection-string dialog would answer.
std::string nextConnection;

class TStubDatabaseNameProperty : public TpgwStringProperty {
    LUMETRA_CLASS(TStubDatabaseNameProperty, TpgwStringProperty)
public:
    using TpgwStringProperty::TpgwStringProperty;
    int GetAttributes() override { return eaDialog; }
    bool Edit() override {
        auto* db = dynamic_cast<TpgwCustomDatabase*>(GetInstance());
        const bool connected = db->GetConnected();
        db->SetConnected(false);
        db->SetDatabaseName(nextConnection);
        db->SetConnected(connected);
        return true;
    }
};

class TStubTableNameProperty : public TpgwStringProperty {
    LUMETRA_CLASS(TStubTableNameProperty, TpgwStringProperty)
public:
    using TpgwStringProperty::TpgwStringProperty;
    int GetAttributes() override { return eaValueList | eaSortedList; }
    void GetValues() override {
        TpgwStringProperty::GetValues();
        auto* table = dynamic_cast<TpgwADOTable*>(GetInstance());
        if (TADOConnection* c = table ? table->Table().Connection() : nullptr)
            ListTableNames(*c, Values());
    }
};

// The query builder's window without a screen: it picks a column of a table the engine it was
// given lists.
class TFakeBuilder : public TwynDesignerWindow {
public:
    explicit TFakeBuilder(bool confirm) : confirm_(confirm) {}
    TwynGrid& Grid() override { return grid; }
    TwynTableArea& TableArea() override { return area; }
    bool ShowModal() override {
        TStringList tables;
        wynCore().Engine().FillTableList(tables);
        if (tables.IndexOf("patient") < 0) return false;
        TwynTable& table = area.AddTable(10, 10, "patient");
        for (int i = 0; i < table.Fields().Count(); ++i)
            if (table.Fields().Items(i)->Name() == "name") table.ClickCheck(i, true);
        return confirm_;
    }
    TwynHeadlessGrid grid;
    TwynHeadlessTableArea area;

private:
    bool confirm_;
};

class TRebuildCountingDesigner : public TStubDesigner {
public:
    using TStubDesigner::TStubDesigner;
    void RebuildFromReport() override { ++rebuilds; }
    std::string EditExpressionDialog(const std::string&) override { return expressionAnswer; }
    int rebuilds = 0;
    std::string expressionAnswer;
};

class ConnWizardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Application();
        RegisterDesignerModule();
        StartModules();
        RegisterCustomDBClasses();
        RegisterADOComponentClasses();
    }
    static void TearDownTestSuite() { StopModules(); }

    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        for (const char* file : {"exams.db", "other.db"}) {
            TADOConnection c(nullptr);
            c.SetLoginPrompt(false);
            c.SetConnectionString(Connection(file));
            c.Execute("create table patient (id INTEGER PRIMARY KEY, name VARCHAR(20))");
            c.Execute("insert into patient values (1, 'Wang'), (2, 'Li')");
        }
        nextConnection = Connection("exams.db");
        savedEditors = GetPropertyEditors();
        GetPropertyEditors().Register(&TypeInfoString(), &TpgwADODatabase::StaticClass(),
                                      "DatabaseName", &TStubDatabaseNameProperty::StaticClass());
        GetPropertyEditors().Register(&TypeInfoString(), &TpgwADOTable::StaticClass(), "TableName",
                                      &TStubTableNameProperty::StaticClass());
        report.EnsureDataPage();
        report.SetDesigning(true); // as the designer holds it
        designer = new TRebuildCountingDesigner(&report);
    }
    void TearDown() override {
        delete designer;
        GetPropertyEditors() = savedEditors;
        Application()->ProcessMessages();
    }

    std::string Connection(const char* file) const {
        return "Provider=SQLite;Data Source=" + (dir / file);
    }
    TpgwComponent* DataPage() const { return report.PageAt(0); }
    std::size_t Objects() const { return DataPage()->Objects().size(); }
    int DataSets() const { return report.DataSets()->Count(); }

    TpgwADODatabase* AddDatabase(const std::string& name) {
        auto* db = new TpgwADODatabase(DataPage());
        db->SetName(name);
        db->SetLoginPrompt(false);
        db->SetDatabaseName(Connection("exams.db"));
        return db;
    }

    template <class W>
    bool Run(std::function<void(TpgwConnectionWizardForm&)> act,
             TpgwCustomDatabase* edit = nullptr) {
        W wizard(designer);
        if constexpr (std::is_same_v<W, TpgwDBConnWizard>) wizard.SetDatabase(edit);
        Application()->QueueCall([act] {
            auto* f = dynamic_cast<TpgwConnectionWizardForm*>(ModalForm());
            if (!f) {
                ADD_FAILURE() << "no wizard dialog";
                return;
            }
            act(*f);
            // A step that left the dialog open closes it as Cancel.
            if (f->ModalResult() == mrNone) f->SetModalResult(mrCancel);
        });
        return wizard.Execute();
    }

    TempDir dir;
    TpgwReport report{nullptr};
    TRebuildCountingDesigner* designer = nullptr;
    TpgwPropertyEditorCollection savedEditors;
};

TEST_F(ConnWizardTest, TableWithoutDatabaseMakesTheConnectionFirstAndUsesIt) {
    const bool made = Run<TpgwDBTableWizard>([&](TpgwConnectionWizardForm& f) {
        // The table found no connection: the connection tab alone shows, with a new database.
        EXPECT_EQ(f.Mode(), cmConnection);
        EXPECT_EQ(f.ReturnMode(), cmTable);
        EXPECT_EQ(f.Table(), nullptr);
        ASSERT_NE(f.Database(), nullptr);
        EXPECT_TRUE(f.ConnTS->TabVisible());
        EXPECT_FALSE(f.TableTS->TabVisible());
        f.ChooseB->Click();
        EXPECT_EQ(f.DatabaseE->Text(), Connection("exams.db"));
        f.LoginRB->SetChecked(true);
        f.OkB->Click();

        // Back on the table tab with the table type chosen before; the table sees the tables.
        EXPECT_EQ(f.Mode(), cmTable);
        EXPECT_EQ(f.ReturnMode(), cmNone);
        EXPECT_TRUE(f.TableTS->TabVisible());
        EXPECT_FALSE(f.ConnTS->TabVisible());
        EXPECT_EQ(f.ConnCB1->ItemIndex(), 1);
        ASSERT_NE(f.Table(), nullptr);
        EXPECT_GE(f.TableCB->Items().IndexOf("patient"), 0);
        f.TableCB->SetText("patient");
        f.FilterCB->SetChecked(true);
        f.FilterE->SetText("id = 2");
        f.OkB->Click();
    });
    ASSERT_TRUE(made);
    ASSERT_EQ(Objects(), 2u);
    auto* db = dynamic_cast<TpgwADODatabase*>(DataPage()->Objects()[0]);
    auto* table = dynamic_cast<TpgwADOTable*>(DataPage()->Objects()[1]);
    ASSERT_TRUE(db && table);
    EXPECT_EQ(db->Name(), "ADODatabase1");
    EXPECT_EQ(table->Name(), "ADOTable1");
    EXPECT_FALSE(db->GetLoginPrompt());
    EXPECT_EQ(table->Database(), db);
    EXPECT_EQ(table->GetTableName(), "patient");
    EXPECT_EQ(table->Filter(), "id = 2");
    EXPECT_TRUE(table->Filtered());
    // Lined up 100 units apart.
    EXPECT_EQ(db->Left(), 30);
    EXPECT_EQ(table->Left(), 130);
    EXPECT_EQ(table->Top(), 20);
    EXPECT_EQ(table->Width(), 32);
    EXPECT_NE(report.DataSets()->FindByDataSet(table), nullptr);
    EXPECT_EQ(designer->rebuilds, 1);
    table->SetActive(true);
    EXPECT_EQ(table->Table().RecordCount(), 1);
}

TEST_F(ConnWizardTest, NoTableTypeCreatesNothing) {
    AddDatabase("Db");
    const bool made = Run<TpgwDBTableWizard>([](TpgwConnectionWizardForm& f) {
        ASSERT_NE(f.Table(), nullptr); // the database is found: no detour
        EXPECT_EQ(f.ConnCB1->Items().Strings(0), GetResources().GetText("prNotAssigned"));
        f.ConnCB1->SetItemIndex(0);
        f.ConnCB1Change();
        EXPECT_EQ(f.Table(), nullptr);
        f.OkB->Click();
    });
    EXPECT_TRUE(made);
    EXPECT_EQ(Objects(), 1u);
    EXPECT_EQ(DataSets(), 0);
    EXPECT_EQ(designer->rebuilds, 0);
}

// Cancel at each point: what the dialog made goes, the report's data sets hold nothing of it.
// Only a connection completed on the way to a table stays.
TEST_F(ConnWizardTest, CancelDestroysWhatTheDialogMade) {
    enum Kind { Conn, Table, Query };
    struct Case {
        const char* name;
        Kind kind;
        bool database;       // the report has one before
        int okClicks;        // OK steps taken before Cancel
        std::size_t staying; // objects on the data page afterwards
    } const cases[] = {
        {"new connection", Conn, false, 0, 0},
        {"table over a database", Table, true, 0, 1},
        {"query over a database", Query, true, 0, 1},
        {"table, cancelled on the connection tab", Table, false, 0, 0},
        {"table, cancelled after the connection was made", Table, false, 1, 1},
        {"query, cancelled on the connection tab", Query, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (!DataPage()->Objects().empty())
            delete DataPage()->Objects().back();
        if (c.database) AddDatabase("Db");
        const std::size_t before = Objects();
        const int rebuilds = designer->rebuilds;
        auto act = [&](TpgwConnectionWizardForm& f) {
            EXPECT_GT(Objects(), before) << "nothing made";
            for (int i = 0; i < c.okClicks; ++i) {
                f.LoginRB->SetChecked(true);
                f.ChooseB->Click();
                f.OkB->Click();
            }
            f.CancelB->Click();
        };
        const bool made = c.kind == Conn    ? Run<TpgwDBConnWizard>(act)
                          : c.kind == Table ? Run<TpgwDBTableWizard>(act)
                                            : Run<TpgwDBQueryWizard>(act);
        EXPECT_FALSE(made);
        EXPECT_EQ(Objects(), c.staying);
        EXPECT_EQ(DataSets(), 0);
        if (c.okClicks > 0 && Objects() == 1) {
            EXPECT_EQ(DataPage()->Objects()[0]->Name(), "ADODatabase1");
        }
        // The designer shows a connection that stays, and is not rebuilt for nothing.
        EXPECT_EQ(designer->rebuilds - rebuilds, Objects() > before ? 1 : 0);
    }
}

TEST_F(ConnWizardTest, AnEditedDatabaseIsUnchangedAfterCancel) {
    TpgwADODatabase* db = AddDatabase("Db");
    db->SetConnected(true);
    nextConnection = Connection("other.db");
    const bool made = Run<TpgwDBConnWizard>(
        [&](TpgwConnectionWizardForm& f) {
            EXPECT_FALSE(f.ConnCB->Enabled());
            EXPECT_EQ(f.ConnCB->Text(), db->ClassDescription());
            EXPECT_EQ(f.DatabaseE->Text(), Connection("exams.db"));
            f.ChooseB->Click(); // the editor writes into the database at once
            EXPECT_EQ(f.DatabaseE->Text(), Connection("other.db"));
            f.LoginRB->SetChecked(true);
            f.LoginE->SetText("u");
            f.CancelB->Click();
        },
        db);
    EXPECT_FALSE(made);
    ASSERT_EQ(Objects(), 1u);
    EXPECT_EQ(DataPage()->Objects()[0], db);
    EXPECT_EQ(db->GetDatabaseName(), Connection("exams.db"));
    EXPECT_FALSE(db->GetLoginPrompt());
    EXPECT_TRUE(db->GetConnected());
    EXPECT_EQ(db->Name(), "Db");
}

TEST_F(ConnWizardTest, OkWritesNameAndLoginIntoTheEditedDatabaseAndReconnects) {
    TpgwADODatabase* db = AddDatabase("Db");
    db->SetConnected(true);
    const bool made = Run<TpgwDBConnWizard>(
        [&](TpgwConnectionWizardForm& f) {
            f.DatabaseE->SetText(Connection("other.db"));
            f.LoginRB->SetChecked(true);
            f.LoginE->SetText("u");
            f.PasswordE->SetText("p");
            f.OkB->Click();
        },
        db);
    EXPECT_TRUE(made);
    EXPECT_EQ(Objects(), 1u);
    EXPECT_EQ(db->Name(), "Db");
    const std::string name = db->GetDatabaseName();
    EXPECT_NE(name.find("other.db"), std::string::npos) << name;
    EXPECT_NE(name.find("User ID=u"), std::string::npos) << name;
    EXPECT_NE(name.find("Password=p"), std::string::npos) << name;
    EXPECT_FALSE(db->GetLoginPrompt());
    EXPECT_TRUE(db->GetConnected());
    EXPECT_EQ(designer->rebuilds, 0);
}

// The login fields show the database's own login, so OK without a change keeps it; a new
// string from "..." brings its login along.
TEST_F(ConnWizardTest, TheLoginFieldsShowTheEditedDatabasesLogin) {
    struct Case {
        const char* name;
        const char* chosen; // what "..." answers; none: not clicked
        const char* user;
        const char* password;
    } const cases[] = {
        {"OK without a change", nullptr, "u", "p"},
        {"a new string from the editor", "Provider=SQLite;Data Source=x.db;User ID=v;Password=w",
         "v", "w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (!DataPage()->Objects().empty())
            delete DataPage()->Objects().back();
        TpgwADODatabase* db = AddDatabase("Db");
        db->SetDatabaseName(Connection("exams.db") + ";User ID=u;Password=p");
        const std::string expected =
            c.chosen ? std::string(c.chosen) : Connection("exams.db") + ";User ID=u;Password=p";
        if (c.chosen) nextConnection = c.chosen;
        const bool made = Run<TpgwDBConnWizard>(
            [&](TpgwConnectionWizardForm& f) {
                EXPECT_TRUE(f.LoginRB->Checked());
                if (c.chosen) f.ChooseB->Click();
                EXPECT_EQ(f.LoginE->Text(), c.user);
                EXPECT_EQ(f.PasswordE->Text(), c.password);
                f.OkB->Click();
            },
            db);
        EXPECT_TRUE(made);
        EXPECT_EQ(db->GetDatabaseName(), expected);
    }
}

TEST_F(ConnWizardTest, QueryTakesTheEditorsText) {
    AddDatabase("Db");
    designer->expressionAnswer = "[Exam.\"patient_id\"]";
    int paramsShown = 0;
    const bool made = Run<TpgwDBQueryWizard>([&](TpgwConnectionWizardForm& f) {
        EXPECT_TRUE(f.QueryTS->TabVisible());
        ASSERT_NE(f.Query(), nullptr);
        f.SQLMemo->SetText("select * from patient where id = :id");
        // The parameters follow the text and their editor opens on them; its expression
        // button reaches the designer through the wizard.
        AnswerModal<TpgwParamsEditorForm>(
            [&](TpgwParamsEditorForm& p) {
                ++paramsShown;
                p.ExpressionB->Click();
                EXPECT_EQ(p.ValueE->Text(), "[Exam.\"patient_id\"]");
            },
            mrOk);
        f.ParamsB->Click();
        f.OkB->Click();
    });
    ASSERT_TRUE(made);
    EXPECT_EQ(paramsShown, 1);
    ASSERT_EQ(Objects(), 2u);
    auto* query = dynamic_cast<TpgwADOQuery*>(DataPage()->Objects()[1]);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->Name(), "ADOQuery1");
    EXPECT_EQ(Trim(query->GetSQL()->Text()), "select * from patient where id = :id");
    ASSERT_EQ(query->Params()->Count(), 1);
    EXPECT_EQ(query->Params()->GetItems(0)->Name(), "id");
    EXPECT_EQ(query->Params()->GetItems(0)->Expression(), "[Exam.\"patient_id\"]");
    EXPECT_NE(report.DataSets()->FindByDataSet(query), nullptr);
}

// Resting the mouse on either of the query page's tool buttons shows what it does.
TEST_F(ConnWizardTest, TheQueryToolButtonsShowTheirHints) {
    AddDatabase("Db");
    TScopedTestClock clock;
    Application()->SetHintPause(500);
    Run<TpgwDBQueryWizard>([&](TpgwConnectionWizardForm& f) {
        for (TToolButton* button : {f.BuildSQLB, f.ParamsB}) {
            ASSERT_FALSE(button->Hint().empty());
            const TRect r = button->BoundsRect();
            WindowMouseMove(*f.QueryToolBar, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
            clock.Advance(500);
            const bool showing = Hints().HintShowing();
            EXPECT_TRUE(showing) << button->Name();
            if (showing) EXPECT_EQ(Hints().HintWindow()->HintText(), GetShortHint(button->Hint()));
            Hints().CancelHint();
        }
        f.CancelB->Click();
    });
}

TEST_F(ConnWizardTest, TheBuilderWorksOnTheEditorsTextAndKeepsItsModelApart) {
    AddDatabase("Db");
    std::string cancelled, confirmed, schemaAfterCancel, schema;
    const bool made = Run<TpgwDBQueryWizard>([&](TpgwConnectionWizardForm& f) {
        f.SQLMemo->SetText("select 1");
        for (bool confirm : {false, true}) {
            SetwynDesignerFactory(
                [confirm](TwynDialog&) { return std::make_unique<TFakeBuilder>(confirm); });
            f.BuildSQLB->Click();
            (confirm ? confirmed : cancelled) = f.SQLMemo->Text();
            (confirm ? schema : schemaAfterCancel) = f.Query()->SQLSchema();
        }
        SetwynDesignerFactory(nullptr);
        f.OkB->Click();
    });
    ASSERT_TRUE(made);
    EXPECT_EQ(Trim(cancelled), "select 1");
    EXPECT_NE(confirmed.find("patient"), std::string::npos) << confirmed;
    EXPECT_EQ(confirmed.find("_WYNEND"), std::string::npos) << "the model stays out of the SQL";
    EXPECT_EQ(schemaAfterCancel, "");
    EXPECT_NE(schema, "") << "the query keeps the model";
    auto* query = dynamic_cast<TpgwADOQuery*>(DataPage()->Objects()[1]);
    EXPECT_EQ(Trim(query->GetSQL()->Text()), Trim(confirmed));
}

TEST(ConnWizardRegistration, TheThreeWizardsJoinTheRegistryWithTheirImages) {
    RegisterDesignerModule();
    StartModules();
    const TpgwWizardCollection saved = GetWizards();
    GetWizards() = {};
    RegisterConnectionWizards(); // modules have started: it runs at once
    ASSERT_EQ(GetWizards().Count(), 3);
    const TClassInfo* classes[] = {&TpgwDBConnWizard::StaticClass(),
                                   &TpgwDBTableWizard::StaticClass(),
                                   &TpgwDBQueryWizard::StaticClass()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetWizards().Items(i).WizardClass, classes[i]);
        EXPECT_EQ(GetWizards().Items(i).Group, i + 2);
    }
    EXPECT_EQ(TpgwDBTableWizard(nullptr).WizardCaption(), "新建表向导");
    GetWizards() = saved;
    StopModules();
}

} // namespace

// A connection made with the connection wizard before the standard wizard: the query or table
// the standard wizard's "New query..."/"New table..." makes over it keeps it when the wizard
// replaces the report, and reads the database.
TEST_F(ConnWizardTest, TheStandardWizardKeepsTheConnectionItsNewDataSetUses) {
    const TpgwWizardCollection saved = GetWizards();
    GetWizards().Register(TpgwDBTableWizard::StaticClass(), 3);
    GetWizards().Register(TpgwDBQueryWizard::StaticClass(), 4);
    struct Case {
        const char* what;
        void (TpgwStdWizardForm::*click)(TObject*);
        std::function<void(TpgwConnectionWizardForm&)> fill;
    };
    const Case cases[] = {
        {"query", &TpgwStdWizardForm::NewQueryBClick,
         [](TpgwConnectionWizardForm& f) { f.SQLMemo->SetText("select * from patient"); }},
        {"table", &TpgwStdWizardForm::NewTableBClick,
         [](TpgwConnectionWizardForm& f) { f.TableCB->SetText("patient"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (!DataPage()->Objects().empty())
            delete DataPage()->Objects().back();
        ASSERT_TRUE(Run<TpgwDBConnWizard>([](TpgwConnectionWizardForm& f) {
            f.ChooseB->Click();
            f.LoginRB->SetChecked(true);
            f.OkB->Click();
        }));
        ASSERT_EQ(Objects(), 1u);
        auto* db = dynamic_cast<TpgwADODatabase*>(DataPage()->Objects()[0]);
        ASSERT_NE(db, nullptr);

        bool madeOverIt = false;
        AnswerModal<TpgwStdWizardForm>(
            [&](TpgwStdWizardForm& f) {
                AnswerModal<TpgwConnectionWizardForm>(
                    [&](TpgwConnectionWizardForm& w) {
                        // The report's database is found: no detour to make another.
                        madeOverIt = w.Mode() != cmConnection && w.Database() == nullptr;
                        c.fill(w);
                        w.OkB->Click();
                    },
                    mrOk);
                (f.*c.click)(nullptr);
                f.AddAllFieldsBClick(nullptr);
                f.FinishBClick(nullptr);
            },
            mrOk);
        TpgwStdWizard wizard(designer);
        ASSERT_TRUE(wizard.Execute());
        EXPECT_TRUE(madeOverIt);

        // The new report: its data page holds the connection and, after it, the data set.
        ASSERT_EQ(report.DataSets()->Count(), 1);
        auto* dataSet = dynamic_cast<TpgwCustomDataset*>(report.DataSets()->Items(0)->DataSet());
        ASSERT_NE(dataSet, nullptr);
        ASSERT_EQ(Objects(), 2u);
        EXPECT_EQ(DataPage()->Objects()[0], db);
        EXPECT_EQ(DataPage()->Objects()[1], dataSet);
        EXPECT_EQ(db->GetDatabaseName().rfind(Connection("exams.db"), 0), 0u);
        auto* query = dynamic_cast<TpgwADOQuery*>(dataSet);
        auto* table = dynamic_cast<TpgwADOTable*>(dataSet);
        EXPECT_EQ(query ? query->Database() : table ? table->Database() : nullptr, db);
        dataSet->SetActive(true);
        EXPECT_EQ(dataSet->DataSet()->RecordCount(), 2);
    }
    GetWizards() = saved;
}
