// A master-detail run of the report's ADO components over SQLite: 1,000 masters (a query) with
// 10 detail rows each (a table following the master by MasterFields). The figure is the time
// spent on data - the adapters' First/Next/Eof and every field value read, the detail re-opened
// at each master row - as the engine drives them for two data bands.
//   bench_ado_master_detail
// Each figure is the median of several rounds.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "data/ado_components.h"
#include "platform/data/ado.h"
#include "report/report.h"

namespace {

constexpr int kMasters = 1000;
constexpr int kDetails = 10;

void MakeDatabase(const std::string& path) {
    std::remove(path.c_str());
    TADOConnection c(nullptr);
    c.SetLoginPrompt(false);
    c.SetConnectionString("Provider=SQLite;Data Source=" + path);
    c.Execute("create table master (id INTEGER PRIMARY KEY, name VARCHAR(40), since DATETIME)");
    c.Execute("create table detail (id INTEGER PRIMARY KEY, mid INTEGER, item VARCHAR(40), "
              "amount FLOAT)");
    c.Execute("create index detail_mid on detail (mid)");
    c.Execute("begin");
    int id = 0;
    for (int m = 1; m <= kMasters; ++m) {
        c.Execute("insert into master values (" + std::to_string(m) + ", 'Master " +
                  std::to_string(m) + "', '2010-08-01 10:00:00')");
        for (int d = 0; d < kDetails; ++d)
            c.Execute("insert into detail values (" + std::to_string(++id) + ", " +
                      std::to_string(m) + ", 'Item " + std::to_string(d) + "', " +
                      std::to_string(d * 1.5) + ")");
    }
    c.Execute("commit");
}

// Walks masters and their details the way two data bands do; returns the rows seen.
int Walk(TpgwDataSet& master, TpgwDataSet& detail, const std::vector<std::string>& masterFields,
         const std::vector<std::string>& detailFields) {
    int rows = 0;
    master.BeginReport();
    detail.BeginReport();
    for (master.First(); !master.Eof(); master.Next()) {
        for (const auto& f : masterFields)
            (void)master.GetValue(f);
        for (detail.First(); !detail.Eof(); detail.Next()) {
            for (const auto& f : detailFields)
                (void)detail.GetValue(f);
            ++rows;
        }
    }
    detail.EndReport();
    master.EndReport();
    return rows;
}

} // namespace

int main() {
    const std::string path =
        (std::filesystem::temp_directory_path() / "lumetra_bench_master_detail.db").string();
    MakeDatabase(path);
    std::vector<double> times;
    int rows = 0;
    for (int round = 0; round < 7; ++round) {
        TpgwReport report(nullptr);
        auto* database = new TpgwADODatabase(&report);
        database->SetName("Db");
        database->SetLoginPrompt(false);
        database->SetDatabaseName("Provider=SQLite;Data Source=" + path);
        auto* master = new TpgwADOQuery(&report);
        master->SetName("Masters");
        master->SetUserName("Masters");
        master->SetDatabase(database);
        TStringList sql;
        sql.SetText("select id, name, since from master order by id");
        master->SetSQL(&sql);
        auto* detail = new TpgwADOTable(&report);
        detail->SetName("Details");
        detail->SetUserName("Details");
        detail->SetDatabase(database);
        detail->SetTableName("detail");
        detail->SetMaster(master);
        detail->SetMasterFields("mid=id");
        const Clock::time_point start = Clock::now();
        rows = Walk(*master, *detail, {"id", "name", "since"}, {"id", "item", "amount"});
        times.push_back(Ms(start));
    }
    std::remove(path.c_str());
    std::printf("master-detail over SQLite, %d masters x %d details (%d detail rows): %.1f ms on "
                "data (median of %zu)\n",
                kMasters, kDetails, rows, Median(times), times.size());
    return rows == kMasters * kDetails ? 0 : 1;
}
