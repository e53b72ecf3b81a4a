// The standard wizard over a real table: Finish on a SQLite table gives a template that pgwprep
// prepares with the table's rows, each field in its column.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/ado_components.h"
#include "data/custom_db.h"
#include "designer/data/tests/std_wizard_run.h"
#include "platform/data/ado.h"
#include "platform/ui/std_controls.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "testing/temp_dir.h"
#include "tools/pgwprep/tests/run_pgwprep.h"

namespace {

struct Row {
    const char* id;
    const char* name;
    const char* ward;
};
const Row kRows[] = {
    {"1", "Wang Fang", "East 3"}, {"2", "Li Na", "West 1"}, {"3", "Zhang Wei", "East 3"}};

void MakeDatabase(const std::string& connection) {
    TADOConnection c(nullptr);
    c.SetLoginPrompt(false);
    c.SetConnectionString(connection);
    c.Execute("create table patients (id INTEGER, name VARCHAR(30), ward VARCHAR(10))");
    for (const Row& r : kRows)
        c.Execute(std::string("insert into patients values (") + r.id + ", '" + r.name + "', '" +
                  r.ward + "')");
}

TEST(StdWizardSQLite, FinishOverATableGivesAReportPgwprepFillsWithItsRows) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string connection = SqliteConnection(dir / "ward.db");
    const std::string templ = dir / "wizard.pg3", out = dir / "wizard.pp3";
    MakeDatabase(connection);
    {
        ModulesRunning modules;
        RegisterCustomDBClasses();
        RegisterADOComponentClasses();
        // The table as the application offers it: outside any report.
        TpgwADODatabase db(nullptr);
        db.SetLoginPrompt(false);
        db.SetDatabaseName(connection);
        TpgwADOTable table(nullptr);
        table.SetName("PatientsTable");
        table.SetUserName("Patients");
        table.SetDatabase(&db);
        table.SetTableName("patients");
        table.SetActive(true); // a closed table has no fields to offer

        TpgwReport report(nullptr);
        ASSERT_EQ(FinishWizardWithAllFields(report, "Patients").LaidOut.size(), 3u);
        report.SaveToFile(templ);
    }
    const PgwprepRun run = RunPgwprep({templ, "--data", "Patients", connection,
                                       "select * from patients order by id", "--out", out});
    ASSERT_EQ(run.Status, 0) << run.Err;

    ModulesRunning modules;
    int pages = 0;
    const std::vector<std::string> texts = PreparedMemoTexts(out, pages);
    ASSERT_EQ(pages, 1);
    // Title, the three headers, then each row's three cells in order.
    std::vector<std::string> rows;
    for (const Row& r : kRows)
        rows.insert(rows.end(), {r.id, r.name, r.ward});
    auto at = std::search(texts.begin(), texts.end(), rows.begin(), rows.end());
    EXPECT_NE(at, texts.end()) << ::testing::PrintToString(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Report"), texts.end());
    for (const char* header : {"id", "name", "ward"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), header), texts.end()) << header;
}

} // namespace
