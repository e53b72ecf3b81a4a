// A self-join through the standard wizard: the query reads name and sex from both sides of the
// patient table without aliases, as the query builder writes it. The wizard, the data tree and
// the printed pages must keep each side's column apart, over SQLite and over the Jet archive.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/ado_components.h"
#include "data/custom_db.h"
#include "designer/data/tests/std_wizard_run.h"
#include "designer/data_tree.h"
#include "platform/core/string_list.h"
#include "platform/data/ado.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tree_view.h"
#include "report/abstract_bases.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "tools/pgwprep/tests/run_pgwprep.h"

namespace {

// Each patient beside the next one by id, so the two sides differ in every row.
const char* const kSelfJoin = "SELECT p.name, p.sex, p.age, p1.name, p1.sex\r\n"
                              "FROM\r\n"
                              "    patient p, \r\n"
                              "    patient p1\r\n"
                              "WHERE\r\n"
                              "    p1.id = p.id + 1 AND\r\n"
                              "    p.id <= 12\r\n"
                              "ORDER BY p.id\r\n";
const std::vector<std::string> kColumns = {"name", "sex", "age", "name_1", "sex_1"};

// The cells of the join as the database gives them under names of their own.
std::vector<std::vector<std::string>> JoinRows(const std::string& connection) {
    TADOConnection c(nullptr);
    c.SetLoginPrompt(false);
    c.SetConnectionString(connection);
    TADOQuery q(nullptr);
    q.SetConnection(&c);
    q.SQL().SetText("SELECT p.name AS a, p.sex AS b, p.age AS c, p1.name AS d, p1.sex AS e "
                    "FROM patient p, patient p1 WHERE p1.id = p.id + 1 AND p.id <= 12 "
                    "ORDER BY p.id");
    q.Open();
    std::vector<std::vector<std::string>> rows;
    for (; !q.Eof(); q.Next()) {
        rows.emplace_back();
        for (const char* f : {"a", "b", "c", "d", "e"})
            rows.back().push_back(q.FieldByName(f)->DisplayText());
    }
    return rows;
}

class SelfJoinWizard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        cache = std::make_unique<ScopedEnv>("LUMETRA_CACHE_DIR", dir / "cache");
    }

    // Finish over the join, the data tree of the generated report, pgwprep's pages: each
    // column holds its own side's values.
    void Check(const std::string& connection) {
        const std::vector<std::vector<std::string>> rows = JoinRows(connection);
        ASSERT_GE(rows.size(), 3u);
        ASSERT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& r) {
            return r[0] != r[3] && r[1] != r[4];
        })) << "the fixture must show both sides apart";
        const std::string templ = dir / "join.pg3", out = dir / "join.pp3";
        {
            ModulesRunning modules;
            RegisterCustomDBClasses();
            RegisterADOComponentClasses();
            TpgwADODatabase db(nullptr);
            db.SetLoginPrompt(false);
            db.SetDatabaseName(connection);
            TpgwADOQuery query(nullptr);
            query.SetName("ADOQuery1");
            query.SetUserName("ADOQuery1");
            query.SetDatabase(&db);
            TStringList sql;
            sql.SetText(kSelfJoin);
            query.SetSQL(&sql);

            TpgwReport report(nullptr);
            const TWizardFields fields = FinishWizardWithAllFields(report, "ADOQuery1");
            EXPECT_EQ(fields.Offered, kColumns);
            EXPECT_EQ(fields.LaidOut, kColumns);

            TpgwDataTreeForm tree(nullptr);
            tree.SetReport(&report);
            tree.RebuildDataTree();
            TTreeNode* node = tree.DataTree->Items().GetFirstNode()->GetFirstChild();
            ASSERT_TRUE(node);
            std::vector<std::string> listed;
            for (TTreeNode* n = node->GetFirstChild(); n; n = n->GetNextSibling())
                listed.push_back(n->Text());
            EXPECT_EQ(listed, kColumns);
            report.SaveToFile(templ);
        }
        const PgwprepRun run =
            RunPgwprep({templ, "--data", "ADOQuery1", connection, kSelfJoin, "--out", out});
        ASSERT_EQ(run.Status, 0) << run.Err;

        ModulesRunning modules;
        int pages = 0;
        const std::vector<std::string> texts = PreparedMemoTexts(out, pages);
        for (const std::string& header : kColumns)
            EXPECT_NE(std::find(texts.begin(), texts.end(), header), texts.end()) << header;
        // Every row's five cells in a row, each from its own side.
        auto at = texts.begin();
        for (const auto& row : rows) {
            at = std::search(at, texts.end(), row.begin(), row.end());
            ASSERT_NE(at, texts.end()) << ::testing::PrintToString(row) << " not among "
                                       << ::testing::PrintToString(texts);
            at += static_cast<long>(row.size());
        }
    }

    TempDir dir;
    std::unique_ptr<ScopedEnv> cache;
};

TEST_F(SelfJoinWizard, EachColumnPrintsItsOwnSideOverSqlite) {
    const std::string connection = SqliteConnection(dir / "ward.db");
    TADOConnection c(nullptr);
    c.SetLoginPrompt(false);
    c.SetConnectionString(connection);
    c.Execute("create table patient (id INTEGER, name VARCHAR(20), sex VARCHAR(4), age "
              "VARCHAR(6))");
    c.Execute("insert into patient values (1, 'Wang Fang', 'F', '32'), (2, 'Li Wei', 'M', '45'), "
              "(3, 'Zhao Min', 'F', '28'), (4, 'Sun Lei', 'M', '61'), (5, 'Zhou Na', 'F', '7')");
    Check(connection);
}

TEST_F(SelfJoinWizard, EachColumnPrintsItsOwnSideOverTheJetArchive) {
    const std::string archive = std::string(LUMETRA_SHARED_DIR) + "/fixtures/jet/exams.mdb";
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << "no ../shared: " << archive;
    Check("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + archive);
}

} // namespace
