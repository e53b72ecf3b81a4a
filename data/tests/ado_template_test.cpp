// One template with its own ADO database, a master query whose parameter takes a report
// expression and a detail table following it by MasterFields, saved, loaded again and prepared
// over SQLite, the exam archive and PostgreSQL. The prepared pages must show the rows dbq prints
// for the same statements, in the same order.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ado_components.h"
#include "data/data_module.h"
#include "data/tests/data_band.h"
#include "data/tests/dbq_rows.h"
#include "engine/tests/engine_fixture.h"
#include "platform/core/string_list.h"
#include "platform/data/ado.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/data/tests/postgres_server.h"
#include "testing/temp_dir.h"

namespace {

// SQL text for a literal string.
std::string Literal(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

struct Backend {
    std::string Connection;
    std::string Table;     // the exam table
    std::string DoctorSQL; // the master query; ":p" takes the expression below
    std::string Expression;
    std::string DbqDoctorSQL; // the same with the expression's value in place of :p
};

class AdoTemplateTest : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        RegisterDataModule();
        EngineFixture::SetUpTestSuite();
    }
    static void TearDownTestSuite() { StopModules(); }

    // Builds the template in a report, saves it and loads it into the fixture's report.
    void BuildAndLoad(const Backend& b) {
        TempDir dir;
        {
            TpgwReport source(nullptr);
            source.SetScriptLanguage("PascalScript");
            auto* data = new TpgwDataPage(&source);
            data->SetName("Data");
            auto* db = new TpgwADODatabase(&source);
            db->SetName("ExamDb");
            db->SetParent(data);
            db->SetLoginPrompt(false);
            db->SetDatabaseName(b.Connection);
            auto* doctors = new TpgwADOQuery(&source);
            doctors->SetName("Doctors");
            doctors->SetParent(data);
            doctors->SetUserName("Doctors");
            doctors->SetDatabase(db);
            TStringList sql;
            sql.SetText(b.DoctorSQL);
            doctors->SetSQL(&sql);
            doctors->ParamByName("p")->SetExpression(b.Expression);
            auto* exams = new TpgwADOTable(&source);
            exams->SetName("Exams");
            exams->SetParent(data);
            exams->SetUserName("Exams");
            exams->SetDatabase(db);
            exams->SetTableName(b.Table);
            exams->SetMaster(doctors);
            exams->SetMasterFields("jianchadoc=jianchadoc");
            // The designer lists a template's data sets with the report.
            source.DataSets()->Add(doctors);
            source.DataSets()->Add(exams);

            auto* page = new TpgwReportPage(&source);
            page->SetName("Page1");
            AddDataBand<TpgwMasterData>(source, page, "DoctorBand", 20, "Doctors",
                                        "D [Doctors.\"jianchadoc\"]");
            AddDataBand<TpgwDetailData>(source, page, "ExamBand", 60, "Exams", "E [Exams.\"id\"]");
            source.SaveToFile(dir / "exams.pg3");
        }
        report->EngineOptions()->SetNewSilentMode(simSilent);
        ASSERT_TRUE(report->LoadFromFile(dir / "exams.pg3", false));
        ASSERT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
    }

    void Check(const Backend& b) {
        BuildAndLoad(b);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        std::vector<std::string> expected;
        for (const std::string& doctor : DbqRows(b.Connection, b.DbqDoctorSQL)) {
            expected.push_back("D " + doctor);
            const std::string where =
                doctor.empty() ? "jianchadoc is null" : "jianchadoc = " + Literal(doctor);
            for (const std::string& id :
                 DbqRows(b.Connection,
                         "select id from " + b.Table + " where " + where + " order by id"))
                expected.push_back("E " + id);
        }
        ASSERT_GT(expected.size(), 2u);
        std::vector<std::string> shown;
        for (const Lines& page : AllPages())
            for (const std::string& line : page) {
                // "Band@top text": the text follows the first blank.
                const std::size_t blank = line.find(' ');
                if (blank != std::string::npos) shown.push_back(line.substr(blank + 1));
            }
        EXPECT_EQ(shown, expected);
    }
};

TEST_F(AdoTemplateTest, PreparesOverSqlite) {
    TempDir dir;
    const std::string file = dir / "exams.db";
    {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString("Provider=SQLite;Data Source=" + file);
        c.Execute("create table patient (id INTEGER PRIMARY KEY, jianchadoc VARCHAR(20), "
                  "name VARCHAR(20))");
        c.Execute("insert into patient values (1, 'Wang', 'a'), (2, 'Li', 'b'), (3, 'Wang', 'c'), "
                  "(4, 'Zhao', 'd'), (5, 'Li', 'e'), (6, 'Wang', 'f')");
    }
    Check({"Provider=SQLite;Data Source=" + file, "patient",
           "select distinct jianchadoc from patient where id > :p order by jianchadoc", "1+1",
           "select distinct jianchadoc from patient where id > 2 order by jianchadoc"});
}

TEST_F(AdoTemplateTest, PreparesOverTheExamArchive) {
    if (!std::filesystem::exists(SharedExams())) GTEST_SKIP() << "no ../shared: " << SharedExams();
    const FileState before = FileState::Of(SharedExams());
    const std::string cs = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + SharedExams();
    Check({cs, "patient",
           "select distinct jianchadoc from patient where jianchadoc <> :p order by jianchadoc",
           "'nobody'",
           "select distinct jianchadoc from patient where jianchadoc <> 'nobody' order by "
           "jianchadoc"});
    EXPECT_EQ(FileState::Of(SharedExams()), before);
}

TEST_F(AdoTemplateTest, PreparesOverPostgres) {
    PostgresServer server;
    if (!server.Started()) GTEST_SKIP() << "no PostgreSQL server: " << server.Why();
    {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(server.ConnectionString());
        c.Execute("create table patient (id integer primary key, jianchadoc varchar(20))");
        c.Execute("insert into patient values (1, 'Wang'), (2, 'Li'), (3, 'Wang'), (4, 'Zhao'), "
                  "(5, 'Li')");
    }
    Check({server.ConnectionString(), "patient",
           "select distinct jianchadoc from patient where id >= :p order by jianchadoc", "3 - 2",
           "select distinct jianchadoc from patient where id >= 1 order by jianchadoc"});
}

} // namespace
