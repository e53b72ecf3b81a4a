// A query's CommandTimeout stops its statements on every database the data layer reaches.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/data/ado.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/data/tests/postgres_server.h"

namespace {

struct Statements {
    std::string endless; // runs far longer than any limit below (yet ends, should one fail)
    std::string slow;    // runs for a moment, then returns one row
    std::string endlessChange;
};

const Statements kSqlite{
    "with recursive c(x) as (select 1 union all select x + 1 from c where x < 100000000) "
    "select count(*) from c",
    "with recursive c(x) as (select 1 union all select x + 1 from c where x < 200000) "
    "select count(*) from c",
    "create table big as with recursive c(x) as (select 1 union all select x + 1 from c "
    "where x < 100000000) select x from c"};

const Statements kPostgres{"select 1 as n from pg_sleep(60)", "select 1 as n from pg_sleep(0.5)",
                           "create table big as select 1 as n from pg_sleep(60)"};

// Runs the cases over one connection: a limit stops the statement in about its time and leaves
// the connection usable; no limit, or a limit the statement stays under, lets it finish.
void CheckTimeouts(TADOConnection& conn, const Statements& s) {
    using Clock = std::chrono::steady_clock;
    struct Case {
        std::string sql;
        bool change; // ExecSQL rather than Open
        int timeout;
        bool expires;
    };
    for (const Case& c : {Case{s.endless, false, 1, true}, Case{s.endlessChange, true, 1, true},
                          Case{s.slow, false, 0, false}, Case{s.slow, false, 30, false},
                          Case{s.endless, false, 2, true}}) {
        SCOPED_TRACE(c.sql + ", limit " + std::to_string(c.timeout));
        TADOQuery q(nullptr);
        q.SetConnection(&conn);
        q.SetCommandTimeout(c.timeout);
        q.SQL().SetText(c.sql);
        const auto start = Clock::now();
        if (c.expires) {
            EXPECT_THROW(c.change ? (void)q.ExecSQL() : q.Open(), EDatabaseError);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            EXPECT_GE(seconds, c.timeout - 0.5);
            EXPECT_LT(seconds, c.timeout + 10.0);
            EXPECT_FALSE(q.Active());
        } else {
            q.Open();
            EXPECT_EQ(q.RecordCount(), 1);
        }
        // The connection goes on, and the limit was the query's own.
        TADOQuery next(nullptr);
        next.SetConnection(&conn);
        next.SetCommandTimeout(0);
        next.SQL().SetText(s.slow);
        next.Open();
        EXPECT_EQ(next.RecordCount(), 1);
    }
    // A change stopped by its limit leaves nothing behind.
    TADOQuery check(nullptr);
    check.SetConnection(&conn);
    check.SQL().SetText("select count(*) from big");
    EXPECT_THROW(check.Open(), EDatabaseError);
}

TEST(CommandTimeout, StopsSqliteStatements) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    TADOConnection conn(nullptr);
    OpenSqlite(conn, dir / "slow.db");
    CheckTimeouts(conn, kSqlite);
}

using CommandTimeoutServer = PostgresSuite;

TEST_F(CommandTimeoutServer, StopsStatementsOverOdbc) {
    TADOConnection conn(nullptr);
    conn.SetLoginPrompt(false);
    conn.SetConnectionString(server->ConnectionString());
    conn.Open();
    conn.Execute("drop table if exists big");
    CheckTimeouts(conn, kPostgres);
}

} // namespace
