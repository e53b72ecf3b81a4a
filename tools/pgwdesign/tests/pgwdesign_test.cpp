// pgwdesign run as a process in its check mode: the designer opens offscreen on the template and
// the data sets given, says what it shows and closes; bad input is refused with its cause.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "platform/data/ado.h"
#include "tools/data-options/tests/run_tool.h"
#include "tools/pgwprep/tests/ado_template.h"

namespace {

using Args = std::vector<std::string>;

using PgwdesignRun = TToolRun;

// The designer saves its settings when it closes: into a store of the tests, not the user's.
PgwdesignRun RunPgwdesign(const Args& args) {
    static const TempDir config;
    ::setenv("LUMETRA_CONFIG_DIR", (config / "config").c_str(), 1);
    return RunTool(PGWDESIGN_PATH, args);
}

TEST(Pgwdesign, BadArgumentsPrintTheProblemAndTheUsage) {
    struct Case {
        Args args;
        std::string problem;
    };
    const std::string tpl = ListReportTemplate();
    for (const Case& c : std::vector<Case>{
             {{tpl, "--data", "Sales", "c"}, "--data needs ALIAS CONNECTION SQL"},
             {{"--data", " ", "c", "s"}, "--data needs an alias"},
             {{"--data", "Sales", "c", "s", "--data", "SALES", "c", "s"},
              "data set SALES given twice"},
             {{"--var", "Rows"}, "--var needs NAME=VALUE, not Rows"},
             {{"--out", "x.pp3"}, "unknown option --out"},
             {{tpl, tpl}, "more than one template"},
             {{tpl, "--places"}, "--places needs FILE"},
             {{tpl, "--check", "--places", "p.txt"}, "--check and --places together"},
         }) {
        const PgwdesignRun r = RunPgwdesign(c.args);
        EXPECT_EQ(r.Status, 2) << c.problem;
        EXPECT_NE(r.Err.find("pgwdesign: " + c.problem), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find("usage: pgwdesign [TEMPLATE.pg3]"), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
    const PgwdesignRun help = RunPgwdesign({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("--check"), std::string::npos) << help.Out;
}

// A database with two sales and a table of regions.
class PgwdesignSales : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(SqliteConnection(db));
        c.Execute("create table sales (id INTEGER, name VARCHAR(40), date DATETIME, "
                  "amount FLOAT, note LONGTEXT, category VARCHAR(20))");
        c.Execute("insert into sales values (1, 'Anna Lopez', '2024-01-14', 79.19, 'Sit amet.', "
                  "'Category 01')");
        c.Execute("insert into sales values (2, 'Ben Ode', '2024-01-15', 12.5, 'Dolor.', "
                  "'Category 02')");
        c.Execute("create table regions (code VARCHAR(4), name VARCHAR(40))");
    }

    TempDir dir;
    const std::string db = dir / "sales.db";
};

// The template's data set and one it does not list both reach the data tree; the preview
// prepares over them.
TEST_F(PgwdesignSales, CheckOpensTheTemplateOverTheDataSets) {
    const PgwdesignRun r = RunPgwdesign(
        {ListReportTemplate(), "--data", "Sales", SqliteConnection(db), "select * from sales",
         "--data", "Regions", SqliteConnection(db), "select * from regions", "--check"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("tabs: "), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("Page1"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("data tree: Sales (6 fields), Regions (2 fields)\n"), std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("preview: 1 pages\n"), std::string::npos) << r.Out;
    EXPECT_EQ(r.Err.find("Sales"), std::string::npos) << r.Err;
    // The designer saved nothing: the template and the database are all there is.
    EXPECT_EQ(dir.EntryCount(), 1u);

    // Without its data set the template still opens, to be mended; only the preview fails.
    const PgwdesignRun lacking = RunPgwdesign({ListReportTemplate(), "--check"});
    EXPECT_EQ(lacking.Status, 1);
    EXPECT_NE(lacking.Out.find("data tree: no data sets\npreview: failed\n"), std::string::npos)
        << lacking.Out;
    EXPECT_NE(lacking.Err.find("\"Sales\""), std::string::npos) << lacking.Err;
}

// The preview's export menu lists the filters that exist: the designer makes one of each format
// it can write, with a template or without, data or none.
TEST_F(PgwdesignSales, ThePreviewOffersTheExportFormats) {
    const std::string formats =
        "preview export: PDF 文件, RTF 文件, HTML 文件, 打开文本文档, 打开电子表格文档, "
        "Excel 表格 (XML), CSV 文件, 文本文件, 纯文本 (点阵打印机), BMP 图, JPEG 图, TIFF 图, "
        "Gif 图像\n";
    for (const Args& args :
         {Args{ListReportTemplate(), "--data", "Sales", SqliteConnection(db),
               "select * from sales", "--check"},
          Args{"--check"}}) {
        const PgwdesignRun r = RunPgwdesign(args);
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_NE(r.Out.find(formats), std::string::npos) << r.Out;
    }
}

TEST_F(PgwdesignSales, CheckWithoutTemplateOpensANewReport) {
    const PgwdesignRun r =
        RunPgwdesign({"--check", "--data", "Sales", SqliteConnection(db), "select id from sales"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("Page1"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("data tree: Sales (1 fields)\n"), std::string::npos) << r.Out;
    const PgwdesignRun bare = RunPgwdesign({"--check"});
    ASSERT_EQ(bare.Status, 0) << bare.Err;
    EXPECT_NE(bare.Out.find("data tree: no data sets\n"), std::string::npos) << bare.Out;
}

// Nothing opens on input that cannot be read whole: a designer saving a half-read template
// would destroy the rest of it.
TEST_F(PgwdesignSales, NameTheCauseAndOpenNothing) {
    const std::string truncated = dir / "truncated.pg3";
    const std::string text = TempDir::ReadAll(ListReportTemplate());
    ASSERT_GT(text.size(), 2000u);
    TempDir::WriteAll(truncated, text.substr(0, text.size() / 2));
    const std::string cut =
        "\n模板不完整: 文件在第 " + std::to_string(text.size() / 2) + " 字节后中断, 没有结尾\n";
    const std::string missing = dir / "missing.pg3";
    const std::string notes = dir / "notes.pg3";
    TempDir::WriteAll(notes, "Shopping list\nmilk\n");
    struct Case {
        const char* what;
        Args args;
        std::string message;
    };
    // A template that does not open is told as the window tells it, in Chinese, naming the file.
    const std::string cantLoad = "无法载入文件\n", notTemplate = "\n文件不是报表模板, 或已损坏\n";
    for (const Case& c : std::vector<Case>{
             {"missing template", {missing}, cantLoad + missing + "\n文件不存在\n"},
             {"plain text", {notes}, cantLoad + notes + notTemplate + "文件格式无效\n"},
             {"truncated template",
              {truncated, "--data", "Sales", SqliteConnection(db), "select * from sales"},
              cantLoad + truncated + cut},
             {"bad SQL",
              {"--data", "Sales", SqliteConnection(db), "select * from nowhere"},
              "Data set Sales: "},
         }) {
        Args args = c.args;
        args.push_back("--check");
        const PgwdesignRun r = RunPgwdesign(args);
        EXPECT_EQ(r.Status, 1) << c.what << "\n" << r.Err;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << c.what << ": " << r.Err;
        EXPECT_EQ(r.Err.find("Invalid file format"), std::string::npos) << c.what;
        EXPECT_EQ(r.Out, "") << c.what;
    }
}

// A template with its own database, table and query over the demo archive opens without any
// --data: the data tree lists its table and query, and the preview prepares over them.
TEST(PgwdesignOwnDatabase, CheckOpensATemplateWithItsOwnDatabaseComponents) {
    TempDir dir;
    const std::string db = MakeDemoArchive(dir.Path());
    ASSERT_FALSE(db.empty()) << "make-demo made no archive";
    const std::string tpl = dir / "own-db.pg3";
    WriteAdoTemplate(tpl, db);
    const PgwdesignRun r = RunPgwdesign({tpl, "--check"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err.find("TpgwADO"), std::string::npos) << r.Err;
    EXPECT_NE(r.Out.find("data tree: Patients ("), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("Exams (3 fields)"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("preview: "), std::string::npos) << r.Out;
    EXPECT_EQ(r.Out.find("preview: failed"), std::string::npos) << r.Out;
}

} // namespace
