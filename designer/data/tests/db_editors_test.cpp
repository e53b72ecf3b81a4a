// The database components' editors over a SQLite report: what the modules register, the
// double-click editors, the data-set and field choices, the connection string, the table and
// index lists.

#include "designer/data/db_editors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/custom_db.h"
#include "designer/data/aliases_editor.h"
#include "designer/data/conn_wizard.h"
#include "designer/data/data_link_dialog.h"
#include "designer/data/db_dialogs.h"
#include "designer/data/md_editor.h"
#include "designer/data/params_editor.h"
#include "designer/data/sql_editor.h"
#include "designer/data/tests/db_fixture.h"
#include "designer/editors/tests/modal_answer.h"
#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/data/tests/postgres_server.h"
#include "report/abstract_bases.h"
#include "report/data_set.h"
#include "report/registries.h"

namespace {

class DbEditors : public TDbFixture {
protected:
    void SetUp() override {
        TDbFixture::SetUp();
        savedWizards = GetWizards();
    }
    void TearDown() override {
        GetWizards() = savedWizards;
        SetConnectionStringPrompt(savedPrompt);
        TDbFixture::TearDown();
    }
    template <class E> std::unique_ptr<E> EditorOf(TObject* instance, const std::string& prop) {
        auto e = std::make_unique<E>(designer);
        const TPropInfo* info = GetPropInfo(*instance, prop);
        EXPECT_NE(info, nullptr) << prop;
        e->AddObject(instance, info);
        return e;
    }
    template <class E> std::vector<std::string> ValuesOf(TObject* instance, const char* prop) {
        auto e = EditorOf<E>(instance, prop);
        e->GetValues();
        return Lines(e->Values());
    }
    TpgwWizardCollection savedWizards;
    TConnectionStringPrompt savedPrompt;
};

TEST_F(DbEditors, ModulesRegisterEditorsAndHideProperties) {
    const TpgwComponentEditorCollection savedComponents = GetComponentEditors();
    const TpgwPropertyEditorCollection savedProperties = GetPropertyEditors();
    RegisterDatabaseEditors(); // the modules have started: they fill the registries at once

    auto* combo = new TpgwDBLookupComboBox(&report);
    const std::vector<std::pair<TComponent*, const TClassInfo*>> components = {
        {db, &TpgwCustomDatabaseEditor::StaticClass()},
        {patients, &TpgwCustomDataSetEditor::StaticClass()},
        {query, &TpgwCustomQueryEditor::StaticClass()},
    };
    for (const auto& [object, editor] : components)
        EXPECT_EQ(GetComponentEditors().GetComponentEditorClass(*object), editor)
            << object->ClassName();

    struct Case {
        TComponent* object;
        const char* prop;
        const TClassInfo* editor; // none: hidden
    } const cases[] = {
        {patients, "FieldAliases", &TpgwFieldAliasesProperty::StaticClass()},
        {patients, "Master", &pgwdb::TpgwDataSetProperty::StaticClass()},
        {query, "Master", &pgwdb::TpgwDataSetProperty::StaticClass()},
        {patients, "MasterFields", &TpgwMasterFieldsProperty::StaticClass()},
        {query, "SQL", &TpgwSQLProperty::StaticClass()},
        {query, "Params", &TpgwParamsProperty::StaticClass()},
        {combo, "DataSet", &pgwdb::TpgwDataSetProperty::StaticClass()},
        {combo, "KeyField", &pgwdb::TpgwDataFieldProperty::StaticClass()},
        {combo, "ListField", &pgwdb::TpgwDataFieldProperty::StaticClass()},
        {db, "DatabaseName", &TpgwDatabaseNameProperty::StaticClass()},
        {patients, "Database", &TpgwDatabaseProperty::StaticClass()},
        {query, "Database", &TpgwDatabaseProperty::StaticClass()},
        {patients, "TableName", &TpgwTableNameProperty::StaticClass()},
        {patients, "IndexName", &TpgwIndexNameProperty::StaticClass()},
        {patients, "OpenDataSource", nullptr},
        {query, "SQLSchema", nullptr},
        {combo, "DataSetName", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->ClassName() + "." + c.prop);
        const TPropInfo* info = GetPropInfo(*c.object, c.prop);
        ASSERT_NE(info, nullptr);
        const int index =
            GetPropertyEditors().GetPropertyEditorIndex(&info->PropType(), *c.object, c.prop);
        ASSERT_GE(index, 0);
        EXPECT_EQ(GetPropertyEditors().Items(index).EditorClass, c.editor);
    }
    GetComponentEditors() = savedComponents;
    GetPropertyEditors() = savedProperties;
}

// The connection wizard is found by class name and given the database to edit; without it a
// double click does nothing.
TEST_F(DbEditors, DatabaseDoubleClickRunsTheConnectionWizard) {
    TpgwCustomDatabaseEditor editor(db, designer, nullptr);
    EXPECT_TRUE(editor.HasEditor());
    int opened = 0;
    // Another test's start-up may have registered it for the process.
    GetWizards().Unregister(TpgwDBConnWizard::StaticClass());
    EXPECT_FALSE(editor.Edit());

    GetWizards().Register(TpgwDBConnWizard::StaticClass(), 2);
    AnswerModal<TpgwConnectionWizardForm>(
        [&](TpgwConnectionWizardForm& f) {
            ++opened;
            EXPECT_EQ(f.Database(), db);
        },
        mrCancel);
    EXPECT_FALSE(editor.Edit());
    EXPECT_EQ(opened, 1);
}

// The double-click editors and the dialog properties: OK refreshes the data tree; a table
// without a master and a query without parameters open nothing.
TEST_F(DbEditors, DialogEditorsRefreshTheDataTreeOnOK) {
    exams->SetMaster(patients);
    TpgwCustomDataSetEditor aliases(patients, designer, nullptr);
    TpgwCustomQueryEditor sql(query, designer, nullptr);
    for (TModalResult result : {mrCancel, mrOk}) {
        designer->Refreshes = 0;
        AnswerModal<TpgwAliasesEditorForm>([](TpgwAliasesEditorForm&) {}, result);
        EXPECT_EQ(aliases.Edit(), result == mrOk);
        AnswerModal<TpgwSQLEditorForm>([](TpgwSQLEditorForm&) {}, result);
        EXPECT_EQ(sql.Edit(), result == mrOk);
        AnswerModal<TpgwAliasesEditorForm>([](TpgwAliasesEditorForm&) {}, result);
        EXPECT_EQ(EditorOf<TpgwFieldAliasesProperty>(exams, "FieldAliases")->Edit(),
                  result == mrOk);
        AnswerModal<TpgwSQLEditorForm>([](TpgwSQLEditorForm&) {}, result);
        EXPECT_EQ(EditorOf<TpgwSQLProperty>(query, "SQL")->Edit(), result == mrOk);
        AnswerModal<TpgwParamsEditorForm>([](TpgwParamsEditorForm&) {}, result);
        EXPECT_EQ(EditorOf<TpgwParamsProperty>(query, "Params")->Edit(), result == mrOk);
        AnswerModal<TpgwMDEditorForm>([](TpgwMDEditorForm&) {}, result);
        EXPECT_EQ(EditorOf<TpgwMasterFieldsProperty>(exams, "MasterFields")->Edit(),
                  result == mrOk);
        EXPECT_EQ(designer->Refreshes, result == mrOk ? 5 : 0);
    }
    // No dialog opens: a queued answer would find none.
    SetSQL("select * from patient");
    EXPECT_FALSE(EditorOf<TpgwParamsProperty>(query, "Params")->Edit());
    EXPECT_FALSE(EditorOf<TpgwMasterFieldsProperty>(patients, "MasterFields")->Edit());
    // The inspector shows the links themselves, read-only, not a placeholder.
    for (const char* links : {"", "patient_id=id", "patient_id=id;kind=kind"}) {
        exams->SetMasterFields(links);
        EXPECT_EQ(EditorOf<TpgwMasterFieldsProperty>(exams, "MasterFields")->GetValue(), links);
    }
    EXPECT_EQ(EditorOf<TpgwSQLProperty>(query, "SQL")->GetAttributes(), eaDialog | eaReadOnlyValue);
}

// A data set is never its own master; a name the report lacks raises "prInvProp" and keeps
// the value; user data sets are not offered.
TEST_F(DbEditors, MasterChoices) {
    auto* user = new TpgwUserDataSet(&report);
    user->SetName("Extra");
    report.DataSets()->Add(user);

    EXPECT_EQ(ValuesOf<pgwdb::TpgwDataSetProperty>(exams, "Master"),
              (std::vector<std::string>{"Patients", "Visits"}));
    EXPECT_EQ(ValuesOf<pgwdb::TpgwDataSetProperty>(patients, "Master"),
              (std::vector<std::string>{"Exams", "Visits"}));

    auto master = EditorOf<pgwdb::TpgwDataSetProperty>(exams, "Master");
    EXPECT_EQ(master->GetValue(), Res("prNotAssigned"));
    master->SetValue("Patients");
    EXPECT_EQ(exams->Master(), patients);
    EXPECT_EQ(master->GetValue(), "Patients");
    for (const char* bad : {"Nobody", "Exams", "Extra"}) {
        SCOPED_TRACE(bad);
        try {
            master->SetValue(bad);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), Res("prInvProp"));
        }
        EXPECT_EQ(exams->Master(), patients);
    }
    master->SetValue("");
    EXPECT_EQ(exams->Master(), nullptr);

    // Both tables selected: neither is offered, and neither becomes its own master.
    master->AddObject(patients, GetPropInfo(*patients, "Master"));
    master->GetValues();
    EXPECT_EQ(Lines(master->Values()), (std::vector<std::string>{"Visits"}));
    EXPECT_THROW(master->SetValue("Patients"), Exception);
    EXPECT_EQ(exams->Master(), nullptr);
    EXPECT_EQ(patients->Master(), nullptr);
}

TEST_F(DbEditors, LookupComboFields) {
    auto* combo = new TpgwDBLookupComboBox(&report);
    EXPECT_TRUE(ValuesOf<pgwdb::TpgwDataFieldProperty>(combo, "KeyField").empty());
    combo->SetDataSet(patients);
    EXPECT_EQ(ValuesOf<pgwdb::TpgwDataFieldProperty>(combo, "ListField"),
              (std::vector<std::string>{"id", "name", "born"}));
    auto key = EditorOf<pgwdb::TpgwDataFieldProperty>(combo, "KeyField");
    key->SetValue("id");
    EXPECT_EQ(key->GetValue(), "id");

    // The combo's data set by name: an unknown one is refused and the old one stays.
    auto dataSet = EditorOf<pgwdb::TpgwDataSetProperty>(combo, "DataSet");
    EXPECT_EQ(dataSet->GetValue(), "Patients");
    dataSet->SetValue("Exams");
    EXPECT_EQ(combo->DataSet(), exams);
    try {
        dataSet->SetValue("Nobody");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), Res("prInvProp"));
    }
    EXPECT_EQ(combo->DataSet(), exams);
}

// The new string goes in with the connection closed; an open database opens again on it.
TEST_F(DbEditors, ConnectionStringThroughTheDataLinkDialog) {
    const std::string other = "Provider=SQLite;Data Source=" + (dir / "other.db");
    struct Case {
        bool open;
        std::string answer;
    } const cases[] = {{true, other}, {true, ""}, {false, other}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer + (c.open ? " open" : " closed"));
        db->SetConnected(false);
        db->SetDatabaseName(Connection());
        db->SetConnected(c.open);
        bool closedWhileAsked = false;
        std::string asked;
        savedPrompt = SetConnectionStringPrompt([&](const std::string& current) {
            asked = current;
            closedWhileAsked = !db->GetConnected();
            return c.answer;
        });
        auto editor = EditorOf<TpgwDatabaseNameProperty>(db, "DatabaseName");
        EXPECT_EQ(editor->GetAttributes(), eaDialog);
        EXPECT_EQ(editor->Edit(), !c.answer.empty());
        SetConnectionStringPrompt(savedPrompt);
        EXPECT_EQ(asked, Connection());
        EXPECT_TRUE(closedWhileAsked);
        EXPECT_EQ(db->GetConnected(), c.open);
        EXPECT_EQ(Utf16ToUtf8(db->GetConnectionString()), c.answer.empty() ? Connection() : other);
    }
}

TEST_F(DbEditors, TableAndIndexLists) {
    EXPECT_EQ(ValuesOf<TpgwTableNameProperty>(patients, "TableName"),
              (std::vector<std::string>{"exam", "patient"}));
    auto name = EditorOf<TpgwTableNameProperty>(patients, "TableName");
    designer->Refreshes = 0;
    name->SetValue("exam");
    EXPECT_EQ(patients->GetTableName(), "exam");
    EXPECT_EQ(designer->Refreshes, 1);

    EXPECT_EQ(ValuesOf<TpgwIndexNameProperty>(exams, "IndexName"),
              (std::vector<std::string>{"exam_patient"}));
    auto* unnamed = NewTable("Unnamed", "");
    EXPECT_TRUE(ValuesOf<TpgwIndexNameProperty>(unnamed, "IndexName").empty());
    auto* missing = NewTable("Missing", "no_such_table");
    EXPECT_TRUE(ValuesOf<TpgwIndexNameProperty>(missing, "IndexName").empty());
    auto* loose = new TpgwADOTable(&report); // no database and no default connection
    loose->SetTableName("exam");
    EXPECT_TRUE(ValuesOf<TpgwTableNameProperty>(loose, "TableName").empty());
    EXPECT_TRUE(ValuesOf<TpgwIndexNameProperty>(loose, "IndexName").empty());
}

// An unassigned database shows the default connection standing in for it.
TEST_F(DbEditors, DatabaseShownOrItsStandIn) {
    EXPECT_EQ(EditorOf<TpgwDatabaseProperty>(exams, "Database")->GetValue(), "Db");
    auto* loose = new TpgwADOTable(&report);
    EXPECT_EQ(EditorOf<TpgwDatabaseProperty>(loose, "Database")->GetValue(), Res("prNotAssigned"));
    TADOConnection standIn(nullptr);
    standIn.SetName("DefaultConnection");
    TpgwADOComponents components(nullptr);
    components.SetDefaultDatabase(&standIn);
    EXPECT_EQ(EditorOf<TpgwDatabaseProperty>(loose, "Database")->GetValue(), "DefaultConnection");
}

// The same editors over a PostgreSQL database through ODBC: the server's own catalogue names
// the tables (with their schema) and the indexes; the alias editor describes a closed table;
// an open database opens again on a new connection string.
TEST_F(DbEditors, PostgresThroughODBC) {
    PostgresServer server;
    if (!server.Started()) GTEST_SKIP() << "no PostgreSQL server: " << server.Why();
    const std::string main = server.ConnectionString();
    std::string other = main;
    other.replace(other.find("Database=postgres"), 17, "Database=other");
    {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(main);
        c.Execute(
            "create table patient (id integer primary key, name varchar(20), born timestamp)");
        c.Execute(
            "create table exam (id integer primary key, patient_id integer, kind varchar(10))");
        c.Execute("create index exam_patient on exam (patient_id)");
        // A table of the same name in another schema has indexes of its own.
        c.Execute("create schema archive");
        c.Execute("create table archive.exam (id integer, kind varchar(10))");
        c.Execute("create index archive_kind on archive.exam (kind)");
        c.Execute("create database other");
    }
    db->SetDatabaseName(main);
    exams->SetTableName("public.exam");

    std::vector<std::string> tables = ValuesOf<TpgwTableNameProperty>(patients, "TableName");
    EXPECT_NE(std::find(tables.begin(), tables.end(), "public.exam"), tables.end());
    EXPECT_NE(std::find(tables.begin(), tables.end(), "public.patient"), tables.end());
    std::vector<std::string> indexes = ValuesOf<TpgwIndexNameProperty>(exams, "IndexName");
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, (std::vector<std::string>{"exam_patient", "exam_pkey"}));
    exams->SetTableName("archive.exam");
    EXPECT_EQ(ValuesOf<TpgwIndexNameProperty>(exams, "IndexName"),
              (std::vector<std::string>{"archive_kind"}));
    exams->SetTableName("exam"); // the current schema's
    indexes = ValuesOf<TpgwIndexNameProperty>(exams, "IndexName");
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, (std::vector<std::string>{"exam_patient", "exam_pkey"}));

    patients->SetTableName("patient");
    AnswerModal<TpgwAliasesEditorForm>(
        [](TpgwAliasesEditorForm& f) {
            std::vector<std::string> fields;
            for (int i = 0; i < f.RowCount(); ++i)
                fields.push_back(f.RowField(i) + "=" + f.RowAlias(i));
            EXPECT_EQ(fields, (std::vector<std::string>{"id=id", "name=name", "born=born"}));
        },
        mrCancel);
    EXPECT_FALSE(EditFieldAliases(*patients, nullptr));
    EXPECT_EQ(patients->FieldAliases()->Count(), 0);

    db->SetConnected(true);
    savedPrompt = SetConnectionStringPrompt([&](const std::string&) { return other; });
    EXPECT_TRUE(EditorOf<TpgwDatabaseNameProperty>(db, "DatabaseName")->Edit());
    SetConnectionStringPrompt(savedPrompt);
    EXPECT_TRUE(db->GetConnected());
    EXPECT_EQ(Utf16ToUtf8(db->GetConnectionString()), other);
    // The new database has no tables of its own.
    tables = ValuesOf<TpgwTableNameProperty>(patients, "TableName");
    EXPECT_EQ(std::find(tables.begin(), tables.end(), "public.exam"), tables.end());
    db->SetConnected(false);
}

} // namespace
