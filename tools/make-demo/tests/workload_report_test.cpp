// The workload report make-demo writes, over the demo archive: its charts get their points from
// data sets and from the day table as it prints, and a prepared report saved and loaded again
// (in this process, or written by pgwprep) draws exactly what the pages drew before saving.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/report/pgw_chart_view.h"
#include "data/db_dataset.h"
#include "testing/temp_dir.h"
#include "platform/core/text.h"
#include "platform/data/ado.h"
#include "platform/graphics/metafile.h"
#include "platform/ui/application.h"
#include "report/abstract_bases.h"
#include "report/options.h"
#include "report/report.h"
#include "tools/make-demo/report_templates.h"
#include "tools/pgwprep/tests/run_pgwprep.h"

namespace {

// What every page draws at two zooms, record by record.
std::vector<std::string> Drawn(TpgwCustomPreviewPages& pages) {
    std::vector<std::string> lines;
    for (int i = 0; i < pages.GetCount(); ++i)
        for (double zoom : {1.0, 1.5}) {
            int width = 0, height = 0;
            pages.GetPageSize(i, width, height);
            TRecordingCanvas canvas(static_cast<int>(width * zoom),
                                    static_cast<int>(height * zoom));
            pages.DrawPage(i, canvas, zoom, zoom, 0, 0);
            lines.push_back("page " + std::to_string(i) + " zoom " + std::to_string(zoom));
            for (const std::string& line : canvas.Recording().Describe())
                lines.push_back(line);
        }
    return lines;
}

std::string Texts(TpgwCustomPreviewPages& pages) {
    std::string texts;
    for (int i = 0; i < pages.GetCount(); ++i) {
        int width = 0, height = 0;
        pages.GetPageSize(i, width, height);
        TRecordingCanvas canvas(width, height);
        pages.DrawPage(i, canvas, 1, 1, 0, 0);
        for (const TTextRecord& t : canvas.Recording().TextRecords()) {
            texts += Utf16ToUtf8(t.Text);
            texts += '|';
        }
    }
    return texts;
}

// The report's data sets over the archive, as pgwprep offers them.
struct DataSource {
    TADOConnection Connection{nullptr};
    TADOQuery Query{nullptr};
    TpgwDBDataset Adapter{nullptr};
};

class WorkloadReport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<TempDir>();
        ASSERT_FALSE(dir->Path().empty());
        const std::string cmd = std::string(MAKE_DEMO_PATH) + " " + dir->Path() + "/demo " +
                                dir->Path() + "/bin >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        RegisterEngineModule();
        RegisterChartModule();
        Application();
        StartModules();
    }
    static void TearDownTestSuite() {
        StopModules();
        dir.reset();
    }

    static std::string Connection() { return SqliteConnection(Database()); }
    static std::string Database() { return *dir / "demo/exams.db"; }
    static std::string Template() {
        return *dir / (std::string("demo/reports/") + kDemoReportName);
    }

    void OpenData() {
        for (const DemoDataSet& d : DemoReportDataSets()) {
            auto s = std::make_unique<DataSource>();
            s->Connection.SetLoginPrompt(false);
            s->Connection.SetConnectionString(Connection());
            s->Connection.Open();
            s->Query.SetConnection(&s->Connection);
            s->Query.SQL().SetText(d.Sql);
            s->Query.Open();
            s->Adapter.SetName(d.Alias);
            s->Adapter.SetUserName(d.Alias);
            s->Adapter.SetDataSet(&s->Query);
            sources.push_back(std::move(s));
        }
    }
    // A query's rows, each a list of its columns' texts.
    std::vector<std::vector<std::string>> Rows(const std::string& sql) {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(Connection());
        c.Open();
        TADOQuery q(nullptr);
        q.SetConnection(&c);
        q.SQL().SetText(sql);
        q.Open();
        std::vector<std::vector<std::string>> rows;
        for (q.First(); !q.Eof(); q.Next()) {
            rows.emplace_back();
            for (int i = 0; i < q.FieldCount(); ++i)
                rows.back().push_back(q.Fields()[i]->AsString());
        }
        return rows;
    }

    static std::unique_ptr<TempDir> dir;
    std::vector<std::unique_ptr<DataSource>> sources;
};

std::unique_ptr<TempDir> WorkloadReport::dir;

TEST_F(WorkloadReport, ChartsTakeTheirPointsFromDataSetsAndBands) {
    OpenData();
    TpgwReport report(nullptr);
    report.EngineOptions()->SetNewSilentMode(simSilent);
    ASSERT_TRUE(report.LoadFromFile(Template()));
    ASSERT_EQ(report.Errors().Count(), 0) << report.Errors().Text();
    ASSERT_TRUE(report.BuildPreparedPages()) << report.Errors().Text();
    ASSERT_EQ(report.Errors().Count(), 0) << report.Errors().Text();
    TpgwCustomPreviewPages& pages = *report.PreviewPages();
    ASSERT_EQ(pages.GetCount(), 1);

    // The prepared page keeps each chart's collected values: one field per record or per
    // printed row.
    auto values = [&](const std::string& chart) {
        std::string labels, numbers;
        for (TpgwComponent* object : pages.GetPage(0)->AllObjects())
            if (auto* view = dynamic_cast<TpgwChartView*>(object); view && view->Name() == chart) {
                labels = view->SeriesData().Items(0)->Values1();
                numbers = view->SeriesData().Items(0)->Values2();
            }
        return std::make_pair(labels, numbers);
    };
    struct Case {
        const char* Chart;
        std::string Sql;
        std::size_t Label, Value; // columns of the query
    };
    const std::vector<DemoDataSet> sets = DemoReportDataSets();
    for (const Case& c : std::vector<Case>{{"DayChart", sets[0].Sql, 2, 1},
                                           {"DoctorChart", sets[1].Sql, 0, 1},
                                           {"PartChart", sets[2].Sql, 0, 1}}) {
        SCOPED_TRACE(c.Chart);
        std::string labels, numbers;
        for (const std::vector<std::string>& row : Rows(c.Sql)) {
            labels += ";" + row.at(c.Label);
            numbers += ";" + row.at(c.Value);
        }
        EXPECT_NE(numbers, "");
        EXPECT_EQ(values(c.Chart), std::make_pair(labels, numbers));
    }

    // Drawn: the doctors and the parts in the marks, each day in the table and its point's mark.
    const std::string texts = Texts(pages);
    for (const auto& row : Rows(sets[1].Sql))
        EXPECT_NE(texts.find("|" + row[0] + " " + row[1] + "|"), std::string::npos) << row[0];
    for (const auto& row : Rows(sets[2].Sql))
        EXPECT_NE(texts.find("|" + row[0] + "|"), std::string::npos) << row[0];
    for (const auto& row : Rows(sets[0].Sql)) {
        EXPECT_NE(texts.find("|" + row[0] + "|"), std::string::npos) << row[0];
        EXPECT_NE(texts.find("|" + row[2] + "|"), std::string::npos) << row[2];
    }
}

TEST_F(WorkloadReport, SavedAndLoadedDrawsTheSameAsBeforeSaving) {
    OpenData();
    std::vector<std::string> before;
    const std::string saved = *dir / "workload.pp3";
    {
        TpgwReport report(nullptr);
        report.EngineOptions()->SetNewSilentMode(simSilent);
        ASSERT_TRUE(report.LoadFromFile(Template()));
        ASSERT_TRUE(report.BuildPreparedPages()) << report.Errors().Text();
        before = Drawn(*report.PreviewPages());
        report.PreviewPages()->SaveToFile(saved);
    }
    ASSERT_GT(before.size(), 500u);

    auto loaded = [](const std::string& file) {
        TpgwReport report(nullptr);
        report.PreviewPages()->LoadFromFile(file, true);
        return Drawn(*report.PreviewPages());
    };
    {
        SCOPED_TRACE("saved in this process");
        EXPECT_EQ(loaded(saved), before);
    }
    {
        SCOPED_TRACE("prepared and saved by pgwprep");
        const std::string out = *dir / "pgwprep.pp3";
        std::vector<std::string> args{Template()};
        for (const DemoDataSet& d : DemoReportDataSets())
            args.insert(args.end(), {"--data", d.Alias, Connection(), d.Sql});
        args.insert(args.end(), {"--out", out});
        const PgwprepRun run = RunPgwprep(args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, "1 pages\n");
        EXPECT_EQ(loaded(out), before);
    }
}

} // namespace
