// pgwprep run as a process: bad arguments, and failures that must name their cause and leave
// no prepared report behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "platform/data/ado.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "tools/pgwprep/tests/ado_template.h"
#include "tools/pgwprep/tests/run_pgwprep.h"

namespace {

using Args = std::vector<std::string>;

TEST(Pgwprep, BadArgumentsPrintTheProblemAndTheUsage) {
    struct Case {
        Args args;
        std::string problem;
    };
    const std::string tpl = ListReportTemplate();
    for (const Case& c : std::vector<Case>{
             {{}, "no template"},
             {{tpl}, "no --out or --export"},
             {{tpl, "--out"}, "--out needs a file name"},
             {{tpl, "--data", "Sales", "Provider=SQLite;Data Source=x.db"}, "--data needs"},
             {{tpl, "--data", " ", "c", "s", "--out", "o.pp3"}, "--data needs an alias"},
             {{tpl, "--data", "Sales", "c", "s", "--data", "sales", "c", "s", "--out", "o.pp3"},
              "data set sales given twice"},
             {{tpl, "--var", "Rows", "--out", "o.pp3"}, "--var needs NAME=VALUE, not Rows"},
             {{tpl, "--var", "=1", "--out", "o.pp3"}, "--var needs NAME=VALUE"},
             {{tpl, "--pages"}, "--pages needs a page range"},
             {{tpl, "--export", "csv"}, "--export needs FORMAT FILE"},
             {{tpl, "--set", "Separator=,", "--out", "o.pp3"}, "--set belongs after an --export"},
             {{tpl, "--export", "csv", "o.csv", "--set", "Separator"},
              "--set needs NAME=VALUE, not Separator"},
             {{tpl, "--export", "pdq", "o.pdq"}, "unknown export format pdq"},
             {{tpl, "--bogus", "--out", "o.pp3"}, "unknown option --bogus"},
             {{tpl, tpl, "--out", "o.pp3"}, "more than one template"},
         }) {
        const PgwprepRun r = RunPgwprep(c.args);
        EXPECT_EQ(r.Status, 2) << c.problem;
        EXPECT_NE(r.Err.find("pgwprep: " + c.problem), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find("usage: pgwprep TEMPLATE.pg3"), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
}

TEST(Pgwprep, HelpTellsHowToQuoteAStringVariable) {
    const PgwprepRun r = RunPgwprep({"--help"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_NE(r.Out.find("a string in single\n      quotes"), std::string::npos) << r.Out;
    EXPECT_EQ(r.Err, "");
}

// A database with one sale, the list report's table.
class PgwprepSales : public ::testing::Test {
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
    }

    TempDir dir;
    const std::string db = dir / "sales.db";
    const std::string out = dir / "out.pp3";
};

TEST_F(PgwprepSales, NameTheCauseAndWriteNoReport) {
    const std::string truncated = dir / "truncated.pg3";
    const std::string text = TempDir::ReadAll(ListReportTemplate());
    ASSERT_GT(text.size(), 2000u);
    TempDir::WriteAll(truncated, text.substr(0, text.size() / 2));
    const std::string cut =
        "\n模板不完整: 文件在第 " + std::to_string(text.size() / 2) + " 字节后中断, 没有结尾\n";

    struct Case {
        const char* what;
        Args args;
        std::vector<std::string> messages;
    };
    const std::string tpl = ListReportTemplate();
    const std::string missing = dir / "missing.pg3";
    const std::string notes = dir / "notes.pg3";
    TempDir::WriteAll(notes, "Shopping list\nmilk\n");
    // A template that does not open is told as the designer's window tells it.
    const std::string cantLoad = "无法载入文件\n", notTemplate = "\n文件不是报表模板, 或已损坏\n";
    for (const Case& c : std::vector<Case>{
             {"missing template", {missing}, {cantLoad + missing + "\n文件不存在\n"}},
             {"plain text", {notes}, {cantLoad + notes + notTemplate + "文件格式无效\n"}},
             {"unknown provider",
              {tpl, "--data", "Sales", "Provider=Nope;Data Source=" + db, "select * from sales"},
              {"Data set Sales: ", "Provider 'Nope' cannot be found"}},
             {"missing database",
              {tpl, "--data", "Sales", SqliteConnection(dir / "none/x.db"), "select 1"},
              {"Data set Sales: "}},
             {"bad SQL",
              {tpl, "--data", "Sales", SqliteConnection(db), "select * from nowhere"},
              {"Data set Sales: ", "nowhere"}},
             {"alias not a name",
              {tpl, "--data", "My Sales", SqliteConnection(db), "select 1"},
              {"Data set My Sales: ", "is not valid"}},
             {"no data set of the template's alias",
              {tpl},
              {"\"Sales\"", "give it as --data Sales CONNECTION SQL"}},
             {"a field the query lacks",
              {tpl, "--data", "Sales", SqliteConnection(db), "select id, amount from sales"},
              {"NoteMemo: ", "Sales.\"note\""}},
             {"a variable that does not evaluate",
              {tpl, "--data", "Sales", SqliteConnection(db), "select * from sales", "--var",
               "Rows=1 +"},
              {"TitleMemo: ", "'1 +'"}},
             {"truncated template",
              {truncated, "--data", "Sales", SqliteConnection(db), "select * from sales"},
              {cantLoad + truncated + cut}},
         }) {
        Args args = c.args;
        args.insert(args.end(), {"--out", out});
        const PgwprepRun r = RunPgwprep(args);
        EXPECT_EQ(r.Status, 1) << c.what << "\n" << r.Err;
        EXPECT_FALSE(r.Err.empty()) << c.what;
        for (const std::string& m : c.messages)
            EXPECT_NE(r.Err.find(m), std::string::npos) << c.what << ": " << r.Err;
        EXPECT_EQ(r.Err.find("Invalid file format"), std::string::npos) << c.what;
        EXPECT_EQ(r.Out, "") << c.what;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
    }
    // Nothing but the inputs is left in the folder: no temporary file of a save either.
    EXPECT_EQ(dir.EntryCount(), 3u);
}

TEST_F(PgwprepSales, ReportThatCannotBeSavedIsAFailure) {
    const PgwprepRun r = RunPgwprep({ListReportTemplate(), "--data", "Sales", SqliteConnection(db),
                                     "select * from sales", "--out", dir / "none/out.pp3"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(dir / "none/"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
}

// A filter that cannot write (the spreadsheet one needs a program that is not here) is a failure
// that names the format and its reason, not "N pages" and success.
TEST_F(PgwprepSales, ExportThatCannotWriteIsAFailure) {
    const std::string xls = dir / "out.xls";
    const PgwprepRun r = RunPgwprep({ListReportTemplate(), "--data", "Sales", SqliteConnection(db),
                                     "select * from sales", "--export", "xls", xls});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("xls export"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("must be installed"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_FALSE(std::filesystem::exists(xls));
}

// A hatched memo taller than a picture can be goes to HTML as the part on the paper; an HTML
// export that cannot write is a failure that names the format and the cause, and leaves no file.
TEST(PgwprepHtml, ATallPictureIsWrittenAndAFailedWriteIsAFailure) {
    const TempDir dir;
    const std::string tpl = std::string(LUMETRA_TESTDATA_DIR) + "/tall-hatched-memo.pg3";
    const std::string html = dir / "tall.html";
    PgwprepRun r = RunPgwprep({tpl, "--export", "html", html});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "1 pages\n");
    EXPECT_NE(TempDir::ReadAll(html).find("<img src=\"tall.files/img0.jpg\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "tall.files/img0.jpg"));

    const std::string blocked = dir / "blocked";
    TempDir::WriteAll(blocked, "a file where the folder would be");
    const std::string unwritable = blocked + "/tall.html";
    r = RunPgwprep({tpl, "--export", "html", unwritable});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("the html export to " + unwritable + " failed"), std::string::npos)
        << r.Err;
    EXPECT_NE(r.Err.find(unwritable), r.Err.rfind(unwritable)) << "the cause names the file";
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(TempDir::ReadAll(blocked), "a file where the folder would be");
}

// A template that gives no page is nothing to export: every format says so and fails, and no
// file is left that no reader opens (a PDF of no page, an empty picture list).
TEST(PgwprepNoPages, NothingToExportIsAFailureAndWritesNothing) {
    const TempDir dir;
    const std::string tpl = dir / "no-pages.pg3";
    TempDir::WriteAll(tpl, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<TpgwReport Version=\"4.8.5\"><TpgwDataPage Name=\"Data\"/>"
                           "</TpgwReport>\n");
    for (const char* format : {"pdf", "bmp", "jpeg", "tiff", "gif", "html", "rtf", "csv", "ods"}) {
        SCOPED_TRACE(format);
        const std::string out = dir / (std::string("out.") + format);
        const PgwprepRun r = RunPgwprep({tpl, "--export", format, out});
        EXPECT_EQ(r.Status, 1);
        EXPECT_NE(r.Err.find("报表中没有可以导出的页"), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
    EXPECT_EQ(dir.EntryCount(), 1u) << "only the template";
}

// A command-line run shows no window, so it waits for no one: a script's message is printed and
// the run goes on, whatever display the program was started from (here one it would have to
// open a window on, which cannot be reached).
TEST(PgwprepScript, AScriptsMessageIsPrintedAndTheRunGoesOnWhateverTheDisplay) {
    const TempDir dir;
    const std::string tpl = dir / "message.pg3";
    {
        ModulesRunning modules;
        TpgwReport report(nullptr);
        auto* page = new TpgwReportPage(&report);
        page->SetName("Page1");
        auto* title = new TpgwReportTitle(&report);
        title->SetName("ReportTitle1");
        title->SetParent(page);
        title->SetHeight(40);
        auto* memo = new TpgwMemoView(&report);
        memo->SetName("Memo1");
        memo->SetParent(title);
        memo->SetBounds(0, 0, 200, 20);
        memo->SetText("Exam list");
        TStringList script;
        script.SetText("begin\n  ShowMessage('Checked by the script');\nend.");
        report.SetScriptText(&script);
        report.SaveToFile(tpl);
    }
    const ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
    const ScopedEnv display("DISPLAY", ":4711");
    const std::string txt = dir / "out.txt";
    const PgwprepRun r = RunPgwprep({tpl, "--export", "txt", txt});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("Checked by the script"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "1 pages\n");
    EXPECT_NE(TempDir::ReadAll(txt).find("Exam list"), std::string::npos);
}

// A dialog page would wait for its OK: the run takes it as confirmed, says so and goes on.
TEST(PgwprepScript, ADialogPageIsTakenAsConfirmedAndTheRunGoesOn) {
    const TempDir dir;
    const std::string tpl = dir / "dialog.pg3";
    TempDir::WriteAll(
        tpl, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TpgwReport Version=\"4.8.5\">"
             "<TpgwDataPage Name=\"Data\"/><TpgwReportPage Name=\"Page1\">"
             "<TpgwReportTitle Name=\"ReportTitle1\" Height=\"40\"><TpgwMemoView Name=\"Memo1\" "
             "Width=\"200\" Height=\"20\" Text=\"Exam list\"/></TpgwReportTitle></TpgwReportPage>"
             "<TpgwDialogPage Name=\"AskPage\" Width=\"300\" Height=\"200\"><TpgwDBLookupComboBox "
             "Name=\"Doctor\" Left=\"10\" Top=\"10\" Width=\"100\" Height=\"21\"/></TpgwDialogPage>"
             "</TpgwReport>\n");
    const std::string txt = dir / "out.txt";
    const PgwprepRun r = RunPgwprep({tpl, "--export", "txt", txt});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("AskPage"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "1 pages\n");
    EXPECT_NE(TempDir::ReadAll(txt).find("Exam list"), std::string::npos);
}

// A run that fails while the engine prepares leaves the report of an earlier run alone.
TEST_F(PgwprepSales, KeepAnEarlierReport) {
    TempDir::WriteAll(out, "an earlier report");
    const PgwprepRun r = RunPgwprep({ListReportTemplate(), "--data", "Sales", SqliteConnection(db),
                                     "select id from sales", "--out", out});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("NameMemo: "), std::string::npos) << r.Err;
    EXPECT_EQ(TempDir::ReadAll(out), "an earlier report");
}

// A variable's value is an expression: quoted, it is a string.
TEST_F(PgwprepSales, VariablesAreSetAsExpressions) {
    const PgwprepRun r = RunPgwprep({ListReportTemplate(), "--data", "Sales", SqliteConnection(db),
                                     "select * from sales", "--var", "Rows='some'", "--out", out});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "1 pages\n");
    ModulesRunning modules;
    TpgwReport report(nullptr);
    ASSERT_TRUE(report.PreviewPages()->LoadFromFile(out, true));
    ASSERT_EQ(report.PreviewPages()->GetCount(), 1);
    auto* title =
        dynamic_cast<TpgwMemoView*>(report.PreviewPages()->GetPage(0)->FindObject("TitleMemo"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), "Sales list - some rows\r\n");
}

// A template with its own database, table and query over the demo archive prepares without any
// --data and exports; its pages show every patient the query returns, in its order.
TEST(PgwprepOwnDatabase, PreparesAndExportsATemplateWithItsOwnDatabaseComponents) {
    TempDir dir;
    const std::string db = MakeDemoArchive(dir.Path());
    ASSERT_FALSE(db.empty()) << "make-demo made no archive";
    const std::string tpl = dir / "own-db.pg3";
    WriteAdoTemplate(tpl, db);
    const std::string out = dir / "own-db.pp3", txt = dir / "own-db.txt", pdf = dir / "own-db.pdf";
    const PgwprepRun r =
        RunPgwprep({tpl, "--out", out, "--export", "txt", txt, "--export", "pdf", pdf});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find(" pages\n"), std::string::npos) << r.Out;
    EXPECT_EQ(TempDir::ReadAll(pdf).rfind("%PDF", 0), 0u);
    EXPECT_FALSE(TempDir::ReadAll(txt).empty());

    std::vector<std::string> expected;
    {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(SqliteConnection(db));
        TADOQuery q(nullptr);
        q.SetConnection(&c);
        q.SQL().SetText(AdoTemplateSQL());
        q.Open();
        for (; !q.Eof(); q.Next())
            expected.push_back(q.FieldByName("name")->AsString() + " / " +
                               q.FieldByName("jianchadoc")->AsString());
    }
    ASSERT_GT(expected.size(), 2u);
    ModulesRunning modules;
    TpgwReport report(nullptr);
    ASSERT_TRUE(report.PreviewPages()->LoadFromFile(out, true));
    std::vector<std::string> shown;
    for (int i = 0; i < report.PreviewPages()->GetCount(); ++i) {
        TpgwComponent* page = report.PreviewPages()->GetPage(i);
        for (TpgwComponent* c : page->AllObjects())
            if (auto* memo = dynamic_cast<TpgwMemoView*>(c); memo && memo->Name() == "ExamMemo") {
                std::string text = memo->Text();
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                shown.push_back(text);
            }
    }
    EXPECT_EQ(shown, expected);
}

} // namespace
