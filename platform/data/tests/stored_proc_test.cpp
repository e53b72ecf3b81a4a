#include <gtest/gtest.h>

#include "platform/data/ado.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/data/tests/postgres_server.h"

namespace {

TParameter& AddParam(TADOStoredProc& proc, const char* name, TParamType type,
                     const Variant& value = Variant()) {
    TParameter& p = *static_cast<TParameter*>(proc.Parameters()->AddParameter());
    p.SetName(name);
    p.SetParamType(type);
    if (!value.IsEmpty()) p.SetValue(value);
    return p;
}

class StoredProcTest : public PostgresSuite {
protected:
    void SetUp() override {
        PostgresSuite::SetUp();
        if (IsSkipped()) return;
        conn.SetLoginPrompt(false);
        conn.SetConnectionString(server->ConnectionString());
        conn.Open();
        proc.SetConnection(&conn);
    }
    TADOConnection conn{nullptr};
    TADOStoredProc proc{nullptr};
};

TEST_F(StoredProcTest, ExecProcFillsTheResultAndOutputParameters) {
    conn.Execute("create or replace function add_one(n integer) returns integer "
                 "language sql as 'select n + 1'");
    proc.SetProcedureName("add_one");
    TParameter& result = AddParam(proc, "RETURN_VALUE", ptResult);
    AddParam(proc, "n", ptInput, Variant(41));
    proc.ExecProc();
    EXPECT_FALSE(proc.Active());
    EXPECT_EQ(result.AsInteger(), 42);

    // Inputs go in their order, outputs come back in theirs; an input-output parameter does both.
    conn.Execute("create or replace function split_name(full_name text, inout n integer, "
                 "out first text, out rest text) language sql as "
                 "$$ select n * 2, split_part(full_name, ' ', 1), "
                 "substr(full_name, length(split_part(full_name, ' ', 1)) + 2) $$");
    proc.Parameters()->Clear();
    proc.SetProcedureName("split_name");
    AddParam(proc, "full_name", ptInput, Variant("Li Na Wang"));
    TParameter& n = AddParam(proc, "n", ptInputOutput, Variant(21));
    TParameter& first = AddParam(proc, "first", ptOutput);
    TParameter& rest = AddParam(proc, "rest", ptOutput);
    proc.ExecProc();
    EXPECT_EQ(n.AsInteger(), 42);
    EXPECT_EQ(first.AsString(), "Li");
    EXPECT_EQ(rest.AsString(), "Na Wang");

    // A null argument reaches the function as null.
    n.Clear();
    proc.ExecProc();
    EXPECT_TRUE(n.IsNull());
    EXPECT_EQ(first.AsString(), "Li");

    // The database's own error reaches the caller; the outputs keep what they had.
    proc.SetProcedureName("no_such_function");
    EXPECT_THROW(proc.ExecProc(), EDatabaseError);
    EXPECT_EQ(first.AsString(), "Li");
}

TEST_F(StoredProcTest, OpenGivesTheRowsOfASetReturningFunction) {
    conn.Execute("create or replace function exams_after(since integer) "
                 "returns table (id integer, name text) language sql as "
                 "$$ select g, 'exam ' || g from generate_series(since + 1, since + 3) g $$");
    proc.SetProcedureName("exams_after");
    AddParam(proc, "since", ptInput, Variant(10));
    proc.Open();
    ASSERT_EQ(proc.RecordCount(), 3);
    EXPECT_EQ(proc.FieldByName("id")->DataType(), ftInteger);
    std::vector<std::string> names;
    for (proc.First(); !proc.Eof(); proc.Next())
        names.push_back(proc.FieldByName("name")->AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"exam 11", "exam 12", "exam 13"}));

    // Another procedure closes the rows of the first; the definitions follow the new one.
    proc.SetProcedureName("add_one_missing");
    EXPECT_FALSE(proc.Active());
    proc.SetProcedureName("exams_after");
    proc.FieldDefs().Update();
    ASSERT_EQ(proc.FieldDefs().Count(), 2);
    EXPECT_EQ(proc.FieldDefs().Items(1).Name, "name");
}

TEST(StoredProcProviderTest, ProvidersWithoutProceduresSayWhichTheyAre) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    TADOConnection conn(nullptr);
    OpenSqlite(conn, dir / "t.db");
    Exec(conn, "create table patient (id INTEGER)");
    const FileState before = FileState::Of(dir / "t.db");

    TADOStoredProc proc(nullptr);
    proc.SetName("proc");
    proc.SetConnection(&conn);
    try {
        proc.ExecProc();
        ADD_FAILURE() << "a call without a procedure name";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "proc: Missing ProcedureName property");
    }
    proc.SetProcedureName("add_one");
    for (bool open : {false, true}) {
        try {
            open ? proc.Open() : proc.ExecProc();
            ADD_FAILURE() << "SQLite ran a stored procedure";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(e.Message().find("SQLite"), std::string::npos) << e.Message();
        }
    }
    EXPECT_FALSE(proc.Active());
    EXPECT_TRUE(FileState::Of(dir / "t.db") == before);
}

} // namespace
