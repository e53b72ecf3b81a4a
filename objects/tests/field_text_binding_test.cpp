// Text columns of every kind, from every provider, through every way a view binds them: a memo
// on DataField in the system character set and in GB2312, a rich view on DataField, memo
// expressions (the data set's value, the script's field AsString and Value) and a detail band's
// memo. Each prepared object must hold the text the archive
// holds, the long-text columns included.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/ado_components.h"
#include "data/data_module.h"
#include "objects/tests/rich_fixture.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/data/ado.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/data/tests/postgres_server.h"
#include "report/memo_view.h"
#include "testing/temp_dir.h"

namespace {

// Findings as the archive holds them: two lines, GBK-only and non-GBK (Hangul) characters.
const std::string kFindings = "肝脏形态大小正常，包膜光滑。\r\n胆囊壁毛糙 한글 ≥5mm";

constexpr int kGb2312Charset = 134;

class FieldTextBinding : public RichFixture {
protected:
    static void SetUpTestSuite() {
        RegisterDataModule();
        RichFixture::SetUpTestSuite();
    }

    // One band over `select` with, for each column, a memo on DataField in each character set,
    // a rich view on DataField and a memo expression; a detail band over detailTable (when
    // given) by id, with a memo on its column "m".
    void Build(const std::string& connection, const std::string& select,
               const std::vector<std::string>& columns, const std::string& detailTable = {}) {
        auto* data = new TpgwDataPage(report.get());
        data->SetName("Data");
        auto* db = new TpgwADODatabase(report.get());
        db->SetName("Db");
        db->SetParent(data);
        db->SetLoginPrompt(false);
        db->SetDatabaseName(connection);
        auto* q = new TpgwADOQuery(report.get());
        q->SetName("Q");
        q->SetParent(data);
        q->SetUserName("Q");
        q->SetDatabase(db);
        TStringList sql;
        sql.SetText(select);
        q->SetSQL(&sql);
        report->DataSets()->Add(q);

        TpgwReportPage* page = NewPage("Page1");
        TpgwMasterData* band = NewBand(page, "Band");
        band->SetBounds(0, 20, 700, 40);
        band->SetDataSetName("Q");
        double left = 0;
        auto place = [&](TpgwView* view, const std::string& name) {
            view->SetParent(band);
            view->SetName(name);
            view->SetBounds(left, 0, 20, 30);
            left += 22;
        };
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string n = std::to_string(i);
            for (int charset : {1, kGb2312Charset}) {
                auto* memo = new TpgwMemoView(report.get());
                place(memo, "M" + std::to_string(charset) + "_" + n);
                memo->Font()->SetCharset(charset);
                memo->SetDataSetName("Q");
                memo->SetDataField(columns[i]);
            }
            auto* rich = new TpgwRichView(report.get());
            place(rich, "R_" + n);
            rich->SetDataSetName("Q");
            rich->SetDataField(columns[i]);
            // The data set's value, and the script's access to the field itself.
            const std::string field = "Q.FieldByName('" + columns[i] + "')";
            for (const auto& [prefix, text] :
                 {std::pair<std::string, std::string>{"E_", "[Q.\"" + columns[i] + "\"]"},
                  {"S_", "[" + field + ".AsString]"},
                  {"V_", "[" + field + ".Value]"}}) {
                auto* expression = new TpgwMemoView(report.get());
                place(expression, prefix + n);
                expression->SetText(text);
            }
        }
        if (!detailTable.empty()) {
            auto* detail = new TpgwADOTable(report.get());
            detail->SetName("D");
            detail->SetParent(data);
            detail->SetUserName("D");
            detail->SetDatabase(db);
            detail->SetTableName(detailTable);
            detail->SetMaster(q);
            detail->SetMasterFields("id=id");
            report->DataSets()->Add(detail);
            auto* band2 = new TpgwDetailData(page);
            band2->SetParent(page);
            band2->SetName("DetailBand");
            band2->SetBounds(0, 80, 700, 40);
            band2->SetDataSetName("D");
            auto* memo = new TpgwMemoView(report.get());
            memo->SetParent(band2);
            memo->SetName("Detail");
            memo->SetBounds(0, 0, 100, 30);
            memo->Font()->SetCharset(kGb2312Charset);
            memo->SetDataSetName("D");
            memo->SetDataField("m");
        }
        report->EngineOptions()->SetNewSilentMode(simSilent);
    }

    // The text of each prepared view of the first page by name, lines joined with CR LF.
    std::string Shown(const std::string& name) {
        TpgwComponent* page = Store().GetPage(0);
        if (!page) return "<no page>";
        for (TpgwComponent* object : page->AllObjects()) {
            if (object->Name() != name) continue;
            if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(object)) {
                std::string text = memo->Text();
                if (text.ends_with("\r\n")) text.resize(text.size() - 2);
                return text;
            }
            if (auto* rich = dynamic_cast<TpgwRichView*>(object)) {
                std::string text = Utf16ToUtf8(rich->RichEdit().Document().Text());
                std::string out;
                for (char c : text)
                    out += c == '\r'   ? std::string("\r\n")
                           : c == '\n' ? std::string()
                                       : std::string(1, c);
                while (out.ends_with("\r\n"))
                    out.resize(out.size() - 2);
                return out;
            }
        }
        return "<no " + name + ">";
    }

    void Check(const std::vector<std::string>& columns, const std::vector<std::string>& expected) {
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            SCOPED_TRACE(columns[i]);
            const std::string n = std::to_string(i);
            for (const std::string name : {"M1_", "M134_", "R_", "E_", "S_", "V_"})
                EXPECT_EQ(Shown(name + n), expected[i]) << name;
        }
    }

    TempDir dir;
};

const std::vector<std::string> kSqliteColumns = {"lt", "mm", "tx", "vc", "cl", "nt", "lc"};

void MakeSqliteArchive(const std::string& path) {
    TADOConnection c(nullptr);
    OpenSqlite(c, path);
    Exec(c, "create table patient (id INTEGER PRIMARY KEY, lt LONGTEXT, mm MEMO, tx TEXT, "
            "vc VARCHAR(200), cl CLOB, nt NTEXT, lc LONGCHAR)");
    Exec(c, "create table finding (id INTEGER, m LONGTEXT)");
    TADOCommand insert(nullptr);
    insert.SetConnection(&c);
    insert.SetCommandText("insert into patient values (1, :a, :b, :c, :d, :e, :f, :g)");
    for (int i = 0; i < 7; ++i)
        insert.Parameters()->Items(i)->SetValue(Variant(kFindings));
    insert.Execute();
    insert.SetCommandText("insert into finding values (1, :a)");
    insert.Parameters()->Items(0)->SetValue(Variant(kFindings));
    insert.Execute();
}

TEST_F(FieldTextBinding, SqliteColumnsOfEveryTextType) {
    const std::string file = dir / "a.db";
    MakeSqliteArchive(file);
    Build("Provider=SQLite;Data Source=" + file, "select * from patient", kSqliteColumns,
          "finding");
    Check(kSqliteColumns, std::vector<std::string>(kSqliteColumns.size(), kFindings));
    EXPECT_EQ(Shown("Detail"), kFindings);
}

TEST_F(FieldTextBinding, SqliteArchiveInTheJetDialect) {
    const std::string file = dir / "a.db";
    MakeSqliteArchive(file);
    Build("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file, "select * from patient",
          kSqliteColumns, "finding");
    Check(kSqliteColumns, std::vector<std::string>(kSqliteColumns.size(), kFindings));
    EXPECT_EQ(Shown("Detail"), kFindings);
}

// The Jet file's memo columns (检查所见, 检查结论) and a short text column, against what the
// data layer reads from them directly.
TEST_F(FieldTextBinding, JetArchiveMemoColumns) {
    if (!std::filesystem::exists(SharedExams())) GTEST_SKIP() << "no " << SharedExams();
    const std::string cs = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + SharedExams();
    const std::string select =
        "select top 1 * from patient where jinchasuojian is not null and jianchajielun is not "
        "null order by id";
    const std::vector<std::string> columns = {"jinchasuojian", "jianchajielun", "jianchadoc"};
    std::vector<std::string> expected;
    {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(cs);
        c.Open();
        TADOQuery direct(nullptr);
        direct.SetConnection(&c);
        direct.SQL().SetText(select);
        direct.Open();
        for (const std::string& column : columns)
            expected.push_back(direct.FieldByName(column)->AsString());
    }
    ASSERT_FALSE(IsAscii(expected[0])) << expected[0];
    Build(cs, select, columns);
    Check(columns, expected);
}

TEST_F(FieldTextBinding, ServerColumnsThroughOdbc) {
    PostgresServer server;
    if (!server.Started()) GTEST_SKIP() << "no PostgreSQL server: " << server.Why();
    {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(server.ConnectionString());
        c.Execute("create table patient (id integer primary key, t text, v varchar(200))");
        c.Execute("create table finding (id integer, m text)");
        TADOCommand insert(nullptr);
        insert.SetConnection(&c);
        insert.SetCommandText("insert into patient values (1, :a, :b)");
        insert.Parameters()->Items(0)->SetValue(Variant(kFindings));
        insert.Parameters()->Items(1)->SetValue(Variant(kFindings));
        insert.Execute();
        insert.SetCommandText("insert into finding values (1, :a)");
        insert.Parameters()->Items(0)->SetValue(Variant(kFindings));
        insert.Execute();
    }
    const std::vector<std::string> columns = {"t", "v"};
    Build(server.ConnectionString(), "select * from patient", columns, "finding");
    Check(columns, {kFindings, kFindings});
    EXPECT_EQ(Shown("Detail"), kFindings);
}

} // namespace
