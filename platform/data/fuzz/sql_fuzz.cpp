// libFuzzer entry over SQL text: the Jet dialect's translation, then the statement as a query
// of the data layer (its ":name" parameters bound, its rows and fields read) on a Jet-dialect
// connection to a SQLite file, on a plain SQLite connection in memory and, when the shared
// fixtures are there, on the Jet archive exams.mdb through its SQLite copy.

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/data/ado.h"
#include "platform/data/jet_file.h"
#include "platform/data/jet_sql.h"
#include "platform/data/sqlite_provider.h"

namespace {

// Virtual-machine steps a statement may take (a progress callback every 1000): a recursive
// query without end stops in a fraction of a second.
constexpr int kProgressPeriod = 1000;
constexpr int kProgressCalls = 2000;
// Rows read of a result and characters of a text or blob value a statement may build.
constexpr int kRows = 64;
constexpr int kLength = 1 << 20;

const char* const kTables[] = {
    "create table patient (csid INTEGER PRIMARY KEY, name VARCHAR(40), sex VARCHAR(4), "
    "age INTEGER, jianchadate DATETIME, money CURRENCY, jianchapart LONGTEXT, picture BLOB, "
    "checked BIT, ratio DOUBLE)",
    "insert into patient values (1, '张三', '男', 45, '2010-08-01 09:30:00', 120.5, '腹部', "
    "x'89504e47', 1, 0.25)",
    "insert into patient values (2, 'O''Brien', 'F', 0, '2010-09-30', -1, '', NULL, 0, -1e300)",
    "insert into patient values (3, NULL, NULL, NULL, NULL, NULL, NULL, x'', NULL, NULL)",
    "insert into patient values (4, 'Ａｂｃ', 'M', 2147483647, '1899-12-30 00:00:00', 1e10, "
    "'x', x'00ff', 1, 1e-300)",
    "create table item (id INTEGER, csid INTEGER, label TEXT, amount FLOAT, at DATE)",
    "insert into item values (1, 1, 'a', 1.5, '2010-08-01'), (2, 1, 'b', NULL, '2010-08-02'), "
    "(3, 2, 'c', 3, NULL), (4, 9, NULL, -0.0, '9999-12-31')",
};

// Values for the statement's parameters, taken in turn.
const Variant& ParameterValue(int index) {
    static const Variant values[] = {Variant(1), Variant(std::string("张三")), Variant::Null(),
                                     Variant::FromDate(40391.5), Variant(2.5),
                                     Variant(std::string("")), Variant(true),
                                     Variant(static_cast<long long>(1) << 40)};
    return values[static_cast<std::size_t>(index) % (sizeof values / sizeof values[0])];
}

void MakeTables(TDbProvider& provider) {
    for (const char* sql : kTables)
        provider.Execute(sql, {});
}

int StopRunaway(void* calls) {
    return ++*static_cast<int*>(calls) > kProgressCalls;
}

struct Target {
    std::string Connection;
    bool Writable;
};

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = [] {
        const std::string folder = lumetra_fuzz::FreshFolder("sql");
        const std::string file = folder + "/jet.db";
        {
            TSqliteProvider made(file, false, false, true);
            MakeTables(made);
        }
        std::vector<Target> list{
            {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";Mode=Read", false},
            {"Provider=SQLite;Data Source=:memory:", true},
        };
#ifdef LUMETRA_SHARED_DIR
        const std::string mdb = std::string(LUMETRA_SHARED_DIR) + "/fixtures/jet/exams.mdb";
        std::error_code ec;
        if (std::filesystem::exists(mdb, ec)) {
            // Copied once here; every input opens the copy.
            (void)JetCacheFile(mdb);
            list.push_back({"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + mdb, false});
        } else {
            std::fprintf(stderr, "sql fuzz: %s is missing; the Jet archive is left out\n",
                         mdb.c_str());
        }
#endif
        return list;
    }();
    return targets;
}

void ReadRows(TADOQuery& query) {
    int rows = 0;
    for (query.First(); !query.Eof() && rows < kRows; query.Next(), ++rows)
        for (int i = 0; i < query.FieldCount(); ++i) {
            TField* field = query.Fields().Fields(i);
            (void)field->AsString();
            (void)field->DisplayText();
        }
}

void RunOn(const Target& target, const std::string& sql) {
    TADOConnection connection(nullptr);
    connection.SetLoginPrompt(false);
    connection.SetConnectionString(target.Connection);
    connection.SetMode(target.Writable ? cmReadWrite : cmRead);
    connection.Open();
    auto* sqlite = dynamic_cast<TSqliteProvider*>(&connection.ActiveProvider());
    if (!sqlite) return;
    sqlite3* db = sqlite->Handle();
    int calls = 0;
    sqlite3_progress_handler(db, kProgressPeriod, &StopRunaway, &calls);
    // No other database file is attached (VACUUM INTO attaches its target too).
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kLength);
    if (target.Writable) MakeTables(*sqlite);
    calls = 0;

    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    // A command timeout would put the provider's own 30-second limit in place of the handler
    // above and remove it afterwards: a runaway statement would then run for half a minute.
    query.SetCommandTimeout(0);
    query.SQL().SetText(sql);
    for (int i = 0; i < query.Parameters()->Count(); ++i)
        query.Parameters()->Items(i)->SetValue(ParameterValue(i));
    try {
        query.Open();
        ReadRows(query);
        query.Close();
    } catch (const Exception&) {
        // A statement without rows runs where it can change nothing that lasts.
        if (target.Writable) {
            calls = 0;
            query.ExecSQL();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    const std::string sql(lumetra_fuzz::Text(data, size));
    // Errors of the platform's kind are the answers bad SQL gets; anything else escapes and
    // counts as a finding.
    try {
        (void)TranslateJetSQL(sql);
    } catch (const Exception&) {
    }
    for (const Target& target : Targets()) {
        try {
            RunOn(target, sql);
        } catch (const Exception&) {
        }
    }
    return 0;
}
