// The report's ADO components over SQLite files the tests make (and PostgreSQL where a server
// can start): the login pairs of the connection string, the default connection, the
// query's parameters from report expressions and the ADO query's types, the query builder's
// lists, and templates that keep queries or name a database that is not there.

#include "data/ado_components.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/stream.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/data/connection_string.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/data/tests/postgres_server.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"

namespace {

class AdoComponentsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        StartModules();
        RegisterCustomDBClasses();
        RegisterADOComponentClasses();
    }
    static void TearDownTestSuite() { StopModules(); }

    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(Connection());
        c.Execute("create table patient (id INTEGER PRIMARY KEY, name VARCHAR(20), born DATETIME)");
        c.Execute("insert into patient values (1, 'Wang', null), (2, 'Li', null)");
        data = new TpgwDataPage(&report);
        data->SetName("DataPage");
        db = new TpgwADODatabase(&report);
        db->SetName("Db");
        db->SetParent(data);
        db->SetLoginPrompt(false);
        db->SetDatabaseName(Connection());
    }

    std::string Connection() const { return "Provider=SQLite;Data Source=" + (dir / "exams.db"); }

    TpgwADOQuery* NewQuery(const std::string& name, const std::string& sql) {
        auto* query = new TpgwADOQuery(&report);
        query->SetName(name);
        query->SetParent(data);
        query->SetDatabase(db);
        TStringList lines;
        lines.SetText(sql);
        query->SetSQL(&lines);
        return query;
    }

    TempDir dir;
    TpgwReport report{nullptr};
    TpgwDataPage* data = nullptr;
    TpgwADODatabase* db = nullptr;
};

TEST_F(AdoComponentsTest, SetLoginSetsExactlyUserAndPassword) {
    struct Case {
        std::string before, user, password;
        std::string after; // the whole text, where it is certain
    };
    const Case cases[] = {
        {"", "u", "p", ";User ID=u;Password=p"},
        {"Provider=SQLite;User ID=old;Password=old;Data Source=x.db", "u", "p",
         "Provider=SQLite;User ID=u;Password=p;Data Source=x.db"},
        {"Provider=SQLite;password=a;Data Source=x.db;user id=b;Password=c", "u", "p",
         "Provider=SQLite;Password=p;Data Source=x.db;User ID=u"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=secret",
         "admin", "p",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database "
         "Password=secret;User ID=admin;Password=p"},
        {"Provider=SQLite;Data Source=x.db;", "u", "a;b=c", ""},
        {"Provider=SQLite;Password=old;Data Source=x.db", "o'neil", "say \"hi\"", ""},
        {"Provider=SQLite;Data Source=x.db", " u ", "{p}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        db->SetDatabaseName(c.before);
        db->SetLogin(c.user, c.password);
        const std::string after = db->GetDatabaseName();
        if (!c.after.empty()) {
            EXPECT_EQ(after, c.after);
        }
        const TConnectionString read(after);
        EXPECT_EQ(read.Value("User ID"), c.user);
        EXPECT_EQ(read.Value("Password"), c.password);
        // Every other key reads back as it was.
        const TConnectionString was(c.before);
        for (const auto& [key, value] : was.Items())
            if (!SameText(key, "User ID") && !SameText(key, "Password")) {
                EXPECT_EQ(read.Value(key), value) << key;
            }
    }
}

TEST_F(AdoComponentsTest, TheNewestComponentSetGivesTheDefaultConnection) {
    TADOConnection first(nullptr), second(nullptr);
    TpgwADOComponents older(nullptr);
    older.SetDefaultDatabase(&first);
    auto newer = std::make_unique<TpgwADOComponents>(nullptr);
    newer->SetDefaultDatabase(&second);
    EXPECT_EQ(newer->ComponentsDescription(), "ADO");
    EXPECT_EQ(DefaultADOConnection(), &second);

    TpgwADOTable table(nullptr);
    EXPECT_EQ(table.Table().Connection(), &second);
    EXPECT_TRUE(table.ConnectionAssigned());
    newer.reset();
    EXPECT_EQ(DefaultADOConnection(), &first);
    EXPECT_EQ(table.Table().Connection(), &second) << "kept until Database is set again";
    table.PrepareForRun();
    EXPECT_EQ(table.Table().Connection(), &first);

    // A freed default connection leaves the set without one.
    {
        auto gone = std::make_unique<TADOConnection>(nullptr);
        older.SetDefaultDatabase(gone.get());
    }
    EXPECT_EQ(older.DefaultDatabase(), nullptr);
    table.PrepareForRun();
    EXPECT_EQ(table.Table().Connection(), nullptr);
    EXPECT_FALSE(table.ConnectionAssigned());
}

TEST_F(AdoComponentsTest, AFreedDatabaseLeavesTheTableAndQueryWithout) {
    auto* table = new TpgwADOTable(&report);
    table->SetParent(data);
    table->SetDatabase(db);
    TpgwADOQuery* query = NewQuery("Q", "select 1");
    EXPECT_EQ(query->Query().Connection(), &db->Database());
    EXPECT_TRUE(table->ConnectionAssigned());
    delete db;
    EXPECT_EQ(table->Database(), nullptr);
    EXPECT_EQ(query->Database(), nullptr);
    EXPECT_EQ(table->Table().Connection(), nullptr);
    EXPECT_FALSE(query->ConnectionAssigned());
}

TEST_F(AdoComponentsTest, AnExpressionGivesTheParameterItsValueWhenTheQueryOpens) {
    TpgwADOQuery* query = NewQuery("Q", "select :p as v, :q as w");
    query->ParamByName("p")->SetExpression("1+1");
    query->ParamByName("q")->SetValue(Variant(std::string("kept")));
    query->Query().Open();
    EXPECT_EQ(query->Query().FieldByName("v")->AsInteger(), 2);
    EXPECT_EQ(query->Query().FieldByName("w")->AsString(), "kept");
    EXPECT_EQ(report.ActiveObjectName(), "Q");
    EXPECT_EQ(query->ParamByName("p")->Value().AsInteger(), 2);
    EXPECT_EQ(query->LockType(), ltReadOnly);
}

TEST_F(AdoComponentsTest, ATypelessReportParameterTakesTheQuerysType) {
    TpgwADOQuery* query = NewQuery("Q", "select :a, :b");
    query->ParamByName("b")->SetDataType(ftString);
    TParameters& own = *query->Query().Parameters();
    ASSERT_EQ(own.Count(), 2);
    own.Items(0)->SetDataType(ftInteger);
    own.Items(1)->SetDataType(ftFloat);
    query->GetSQL()->Add("where 1 = 1");
    ASSERT_EQ(query->Query().SQL().Count(), 2);
    EXPECT_EQ(query->Query().SQL().Strings(1), "where 1 = 1");
    EXPECT_EQ(query->ParamByName("a")->DataType(), ftInteger);
    EXPECT_EQ(query->ParamByName("b")->DataType(), ftString) << "a type of its own stays";
}

TEST_F(AdoComponentsTest, TheQueryBuilderListsFieldsAndTables) {
    TpgwADOQuery* query = NewQuery("Q", "select 1");
    std::unique_ptr<TwynEngine> engine(query->CreateQueryBuilderEngine());
    ASSERT_TRUE(engine);
    TwynFieldList fields;
    engine->FillFieldList("patient", fields);
    std::vector<std::pair<std::string, int>> got;
    for (int i = 0; i < fields.Count(); ++i)
        got.emplace_back(fields.Items(i)->Name(), fields.Items(i)->FieldType());
    const std::vector<std::pair<std::string, int>> expected = {
        {"*", 0}, {"id", ftInteger}, {"name", ftWideString}, {"born", ftDateTime}};
    EXPECT_EQ(got, expected);
    engine->FillFieldList("missing", fields);
    EXPECT_EQ(fields.Count(), 0);

    TStringList tables;
    engine->FillTableList(tables);
    EXPECT_GE(tables.IndexOf("patient"), 0) << tables.Text();
    // The database's own tables only when asked for.
    {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(Connection());
        c.Execute("create table counted (id integer primary key autoincrement)");
        c.Execute("insert into counted default values");
    }
    for (const bool system : {false, true}) {
        engine->SetShowSystemTables(system);
        engine->FillTableList(tables);
        EXPECT_GE(tables.IndexOf("counted"), 0) << tables.Text();
        EXPECT_EQ(tables.IndexOf("sqlite_sequence") >= 0, system) << tables.Text();
    }
    engine->ApplySQL("select name from patient order by id");
    engine->ResultSet()->Open();
    EXPECT_EQ(engine->ResultSet()->FieldByName("name")->AsString(), "Wang");

    // The base engine has no data access of its own.
    TwynEngine base(nullptr);
    EXPECT_THROW(base.FillTableList(tables), EAbstractError);
}

TEST(AdoTableNames, SchemaAndNameMakeTheEntry) {
    const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
        {{"dbo", "T"}, "dbo.T"}, {{"", "T"}, "T"}, {{"  ", "T"}, "T"}, {{" dbo ", "T"}, "dbo.T"}};
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(QualifiedTableName(in.first, in.second), expected);
}

TEST(AdoTableNames, PostgresTablesComeWithTheirSchema) {
    PostgresServer server;
    if (!server.Started()) GTEST_SKIP() << "no PostgreSQL server: " << server.Why();
    TADOConnection c(nullptr);
    c.SetLoginPrompt(false);
    c.SetConnectionString(server.ConnectionString());
    c.Execute("create table \"T\" (id integer)");
    TStringList list;
    ListTableNames(c, list);
    EXPECT_GE(list.IndexOf("public.T"), 0) << list.Text();
}

TEST_F(AdoComponentsTest, AQueryWithParametersSurvivesATemplate) {
    TpgwADOQuery* query =
        NewQuery("Q", "select id, :n as n from patient where id > :low order by id");
    query->SetUserName("Patients");
    query->ParamByName("low")->SetDataType(ftInteger);
    query->ParamByName("low")->SetExpression("2 - 1");
    query->ParamByName("n")->SetDataType(ftWideString);
    query->SetCommandTimeout(7);
    query->SetSQLSchema("schema text");
    TMemoryStream stream;
    report.SaveToStream(stream);

    TpgwReport loaded(nullptr);
    stream.SetPosition(0);
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.Errors().Count(), 0) << loaded.Errors().Text();
    auto* copy = dynamic_cast<TpgwADOQuery*>(loaded.FindObject("Q"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Database(), loaded.FindObject("Db"));
    EXPECT_EQ(copy->UserName(), "Patients");
    EXPECT_EQ(copy->CommandTimeout(), 7);
    EXPECT_EQ(copy->SQLSchema(), "schema text");
    EXPECT_EQ(copy->Query().SQL().Text(), query->Query().SQL().Text());
    ASSERT_EQ(copy->Params()->Count(), 2);
    EXPECT_EQ(copy->Params()->GetItems(0)->DataType(), ftWideString);
    EXPECT_EQ(copy->Params()->GetItems(1)->Name(), "low");
    EXPECT_EQ(copy->Params()->GetItems(1)->DataType(), ftInteger);
    EXPECT_EQ(copy->Params()->GetItems(1)->Expression(), "2 - 1");
    copy->Query().Open();
    EXPECT_EQ(copy->Query().FieldByName("id")->AsInteger(), 2);
}

TEST_F(AdoComponentsTest, ATemplateWhoseDatabaseIsMissingStillLoads) {
    const std::string missing = dir / "gone/exams.mdb";
    TStringStream in("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TpgwReport>"
                     "<TpgwDataPage Name=\"DataPage\">"
                     "<TpgwADODatabase Name=\"Db\" DatabaseName=\"Provider=Microsoft.Jet.OLEDB.4.0;"
                     "Data Source=" +
                     missing +
                     "\" LoginPrompt=\"False\" Connected=\"True\"/>"
                     "<TpgwADOTable Name=\"T\" Database=\"Db\" TableName=\"patient\"/>"
                     "</TpgwDataPage></TpgwReport>");
    TpgwReport loaded(nullptr);
    loaded.EngineOptions()->SetNewSilentMode(simSilent);
    loaded.LoadFromStream(in);
    auto* database = dynamic_cast<TpgwADODatabase*>(loaded.FindObject("Db"));
    auto* table = dynamic_cast<TpgwADOTable*>(loaded.FindObject("T"));
    ASSERT_TRUE(database && table);
    EXPECT_FALSE(database->GetConnected());
    EXPECT_EQ(table->Database(), database);
    EXPECT_EQ(table->GetTableName(), "patient");
    ASSERT_EQ(loaded.Errors().Count(), 1);
    EXPECT_NE(loaded.Errors().Strings(0).find("exams.mdb"), std::string::npos)
        << loaded.Errors().Strings(0);
}

} // namespace
