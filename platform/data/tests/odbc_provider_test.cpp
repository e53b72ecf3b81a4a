#include <gtest/gtest.h>

#include "platform/core/date_time.h"
#include "platform/data/ado.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/data/tests/postgres_server.h"

namespace {

using OdbcProviderTest = PostgresSuite;

TEST_F(OdbcProviderTest, QueriesWithNamedParametersAndTypedFields) {
    for (std::string cs :
         {server->ConnectionString(), "Provider=MSDASQL;" + server->ConnectionString(),
          "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"" +
              server->ConnectionString() + "\""}) {
        SCOPED_TRACE(cs);
        TADOConnection conn(nullptr);
        conn.SetConnectionString(cs);
        conn.Open();
        conn.Execute("drop table if exists patient");
        conn.Execute(
            "create table patient (id integer not null, name varchar(20), baogaoriqi timestamp, "
            "money numeric(10,2), lock boolean, big bigint, note text)");
        TADOCommand insert(nullptr);
        insert.SetConnection(&conn);
        insert.SetCommandText(
            "insert into patient values (:id, :name, :d, :money, :lock, :big, :note)");
        struct Row {
            int id;
            const char* name;
            TDateTime date;
            double money;
            bool lock;
        } rows[] = {
            {1, "张三", EncodeDate(2010, 9, 1) + EncodeTime(8, 30, 5, 0), 12.5, true},
            {2, "李四", EncodeDate(2010, 9, 19) + EncodeTime(23, 59, 59, 0), 30.25, false},
            {3, "O'Neil", EncodeDate(2010, 10, 1), 1, false},
        };
        for (const Row& r : rows) {
            TParameters& p = *insert.Parameters();
            p.ParamByName("id")->SetValue(r.id);
            p.ParamByName("name")->SetValue(Variant(r.name));
            p.ParamByName("d")->SetValue(Variant::FromDate(r.date));
            p.ParamByName("money")->SetValue(r.money);
            p.ParamByName("lock")->SetValue(r.lock);
            p.ParamByName("big")->SetValue(Variant(5000000000LL + r.id));
            p.ParamByName("note")->SetValue(r.id == 3 ? Variant::Null()
                                                      : Variant(std::string(10000, 'n')));
            EXPECT_EQ(insert.Execute(), 1);
        }

        TADOQuery q(nullptr);
        q.SetConnection(&conn);
        q.SQL().SetText(
            "select * from patient where name like :pattern and baogaoriqi <= :until order by id");
        q.Parameters()->ParamByName("pattern")->SetValue(Variant("%四%"));
        q.Parameters()->ParamByName("until")->SetValue(Variant::FromDate(EncodeDate(2010, 9, 20)));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName("id")->DataType(), ftInteger);
        EXPECT_EQ(q.FieldByName("id")->Value().Kind(), VariantKind::Int32);
        EXPECT_EQ(q.FieldByName("id")->AsInteger(), 2);
        EXPECT_EQ(q.FieldByName("name")->DataType(), ftWideString);
        EXPECT_EQ(q.FieldByName("name")->Size(), 20);
        EXPECT_EQ(q.FieldByName("name")->AsString(), "李四");
        EXPECT_EQ(q.FieldByName("baogaoriqi")->DataType(), ftDateTime);
        EXPECT_DOUBLE_EQ(q.FieldByName("baogaoriqi")->AsDateTime(), rows[1].date);
        EXPECT_EQ(q.FieldByName("money")->Value().Kind(), VariantKind::Double);
        EXPECT_DOUBLE_EQ(q.FieldByName("money")->AsFloat(), 30.25);
        EXPECT_EQ(q.FieldByName("lock")->DataType(), ftBoolean);
        EXPECT_FALSE(q.FieldByName("lock")->AsBoolean());
        EXPECT_EQ(q.FieldByName("big")->Value().Kind(), VariantKind::Int64);
        EXPECT_EQ(q.FieldByName("big")->AsLargeInt(), 5000000002LL);
        EXPECT_EQ(q.FieldByName("note")->AsString(), std::string(10000, 'n')); // read in pieces

        q.Close();
        q.Parameters()->ParamByName("pattern")->SetValue(Variant("O'%"));
        q.Parameters()->ParamByName("until")->SetValue(Variant::FromDate(EncodeDate(2011, 1, 1)));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_TRUE(q.FieldByName("note")->IsNull());

        q.Close();
        q.SQL().SetText("select id, name from patient where id = :id");
        q.FieldDefs().Update();
        ASSERT_EQ(q.FieldDefs().Count(), 2);
        EXPECT_EQ(q.FieldDefs().Items(1).DataType, ftWideString);
        EXPECT_FALSE(q.Active());

        TADODataSet schema(nullptr);
        conn.OpenSchema(siTables, schema);
        EXPECT_TRUE(schema.Locate("TABLE_SCHEMA;TABLE_NAME",
                                  VarArrayOf({Variant("public"), Variant("patient")}), 0));

        q.Close();
        q.SQL().SetText("select * form patient");
        try {
            q.Open();
            ADD_FAILURE() << "opened";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(q.Active());
    }
}

// A table as the server lists it, with its schema, opens: the name is quoted part by part.
TEST_F(OdbcProviderTest, ATableNamedWithItsSchemaOpens) {
    TADOConnection conn(nullptr);
    conn.SetConnectionString(server->ConnectionString());
    conn.Open();
    conn.Execute("drop table if exists ward");
    conn.Execute("create table ward (id integer)");
    conn.Execute("insert into ward values (7)");
    TADOTable table(nullptr);
    table.SetConnection(&conn);
    table.SetTableName("public.ward");
    table.Open();
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName("id")->AsInteger(), 7);
}

TEST_F(OdbcProviderTest, ConnectionFailureIsReported) {
    TADOConnection conn(nullptr);
    std::string cs = server->ConnectionString();
    cs.replace(cs.find("Database=postgres"), 17, "Database=nosuchdb");
    conn.SetConnectionString(cs);
    try {
        conn.Open();
        ADD_FAILURE() << "connected";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("nosuchdb"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(conn.Connected());
}

} // namespace
