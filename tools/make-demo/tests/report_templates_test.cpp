// The report templates make-demo writes, prepared as the exam browser prepares them: over the
// exam table through the data set "db", one exam at a time.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/dm_unit.h"
#include "app/exam_schema.h"
#include "app/main_unit.h"
#include "chart/report/pgw_chart_view.h"
#include "data/db_dataset.h"
#include "engine/engine_module.h"
#include "platform/core/files.h"
#include "platform/core/ini_file.h"
#include "platform/core/text.h"
#include "platform/data/ado.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/print/papers.h"
#include "platform/ui/application.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/report.h"

namespace {

struct Template {
    std::string Name;
    int PaperSize;
    double PaperWidth, PaperHeight;
    int Pictures;
    bool Chart = false; // the reference chart in place of the pictures
};

std::vector<Template> Templates() {
    std::vector<Template> all;
    for (int n = 1; n <= 6; ++n) {
        all.push_back({"a4p" + std::to_string(n) + ".pg3", 9, 210, 297, n});
        all.push_back({"b5p" + std::to_string(n) + ".pg3", 13, 182, 257, n});
    }
    all.push_back({"custom.pg3", 9, 210, 297, 0, true});
    return all;
}

std::string WithoutLineBreaks(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

class ReportTemplates : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/lumetra-templates-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        const std::string cmd =
            std::string(MAKE_DEMO_PATH) + " " + dir + "/demo " + dir + "/bin >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        RegisterEngineModule();
        RegisterChartModule();
        Application();
        StartModules();
    }
    static void TearDownTestSuite() {
        StopModules();
        std::filesystem::remove_all(dir);
    }

    // The exam table as the browser holds it, its cursor on the exam with that id, and the
    // adapter "db" over it; the demo archive or another one.
    void OpenExam(int id, const std::string& archive = dir + "/demo/exams.db") {
        connection = std::make_unique<TADOConnection>(nullptr);
        connection->SetLoginPrompt(false);
        connection->SetConnectionString(ExamConnectionString(archive));
        connection->Open();
        query = std::make_unique<TADOQuery>(nullptr);
        query->SetConnection(connection.get());
        query->SQL().SetText("select * from patient");
        query->Open();
        ASSERT_TRUE(query->Locate("id", Variant(id), 0));
        db = std::make_unique<TpgwDBDataset>(nullptr);
        db->SetName("db");
        db->SetUserName("db");
        db->SetDataSet(query.get());
        db->SetRangeBegin(rbCurrent);
        db->SetRangeEnd(reCurrent);
        db->SetCloseDataSource(false);
        for (const TExamColumn& column : ExamColumns())
            db->FieldAliases()->Add(std::string(column.Name) + "=" + column.Name);
    }
    void CloseExam() {
        report.reset();
        db.reset();
        query.reset();
        connection.reset();
    }
    void TearDown() override { CloseExam(); }

    void Load(const std::string& name) {
        report = std::make_unique<TpgwReport>(nullptr);
        report->EngineOptions()->SetNewSilentMode(simSilent);
        ASSERT_TRUE(report->LoadFromFile(dir + "/demo/reportformat/" + name));
        ASSERT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
        report->EngineOptions()->SetNewSilentMode(simSilent);
    }

    static std::string dir;
    std::unique_ptr<TADOConnection> connection;
    std::unique_ptr<TADOQuery> query;
    std::unique_ptr<TpgwDBDataset> db;
    std::unique_ptr<TpgwReport> report;
};

std::string ReportTemplates::dir;

TEST_F(ReportTemplates, LoadBackWithTheirPaperPicturesAndFields) {
    // Every field the report shows, under the name the browser's adapter offers it.
    const char* const shown[] = {"name",          "sex",           "age",           "ageunit",
                                 "csid",          "songjianpart",  "patientsource", "bednum",
                                 "zhuyuannum",    "menzhennum",    "shenqingdoc",   "jianchapart",
                                 "shebeixinghao", "jinchasuojian", "jianchajielun", "jianyi",
                                 "jianchadoc",    "baogaodoc",     "shenhedoc",     "baogaoriqi",
                                 "baogaoshijian"};
    OpenExam(1);
    for (const Template& t : Templates()) {
        SCOPED_TRACE(t.Name);
        Load(t.Name);
        auto* page = dynamic_cast<TpgwReportPage*>(report->FindObject("Page1"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->PaperSize(), t.PaperSize);
        EXPECT_DOUBLE_EQ(page->PaperWidth(), t.PaperWidth);
        EXPECT_DOUBLE_EQ(page->PaperHeight(), t.PaperHeight);
        EXPECT_NE(dynamic_cast<TpgwPictureView*>(report->FindObject("logo")), nullptr);
        EXPECT_NE(dynamic_cast<TpgwCustomMemoView*>(report->FindObject("hostname")), nullptr);
        for (int k = 1; k <= 7; ++k)
            EXPECT_EQ(dynamic_cast<TpgwPictureView*>(
                          report->FindObject("Picture" + std::to_string(k))) != nullptr,
                      k <= t.Pictures)
                << "Picture" << k;
        std::string texts;
        for (TpgwComponent* object : report->AllObjects())
            if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(object)) texts += memo->Text();
        EXPECT_NE(texts.find("超声检查报告单"), std::string::npos);
        EXPECT_NE(texts.find("[Page#]"), std::string::npos);
        for (const char* field : shown) {
            bool offered = false;
            for (const TExamColumn& column : ExamColumns())
                offered |= std::string(column.Name) == field;
            EXPECT_TRUE(offered) << field;
            EXPECT_NE(texts.find(std::string("[db.\"") + field + "\"]"), std::string::npos)
                << field;
        }
    }
}

// Each template over the exams that name it and over the exam with the longest texts: one page
// without errors, the exam's texts on it, every object inside the printable area and none over
// another.
TEST_F(ReportTemplates, EveryTemplatePreparesOneTidyPageOverTheDemoExams) {
    // Which exam names which template, and the exam with the longest findings and conclusion.
    std::vector<std::pair<int, std::string>> exams;
    int longest = 0;
    std::size_t longestSize = 0;
    OpenExam(1);
    for (query->First(); !query->Eof(); query->Next()) {
        const int id = query->FieldByName("id")->AsInteger();
        const std::string format = query->FieldByName("rep_format")->AsString();
        exams.push_back({id, LowerCase(format.substr(format.rfind('\\') + 1))});
        const std::size_t size = query->FieldByName("jinchasuojian")->AsString().size() +
                                 query->FieldByName("jianchajielun")->AsString().size();
        if (size > longestSize) longestSize = size, longest = id;
    }
    CloseExam();
    TIniFile ini(dir + "/bin/lumetra.ini");
    const std::string hospital = ini.ReadString(lumetra_ini::kReport, lumetra_ini::kHospital, "");
    for (const Template& t : Templates()) {
        std::vector<int> ids{longest};
        for (const auto& [id, format] : exams)
            if (format == t.Name && id != longest) ids.push_back(id);
        for (int id : ids) {
            SCOPED_TRACE(t.Name + " over exam " + std::to_string(id));
            OpenExam(id);
            const std::string name = query->FieldByName("name")->AsString();
            const std::string findings = query->FieldByName("jinchasuojian")->AsString();
            const std::string conclusion = query->FieldByName("jianchajielun")->AsString();
            Load(t.Name);
            // What the browser fills in before the objects print.
            dynamic_cast<TpgwCustomMemoView*>(report->FindObject("hostname"))->SetText(hospital);
            dynamic_cast<TpgwPictureView*>(report->FindObject("logo"))
                ->Picture()
                ->LoadFromFile(dir + "/bin/cross.bmp");
            ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
            EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
            ASSERT_EQ(report->PreviewPages()->GetCount(), 1);
            auto* page = dynamic_cast<TpgwReportPage*>(report->PreviewPages()->GetPage(0));
            ASSERT_NE(page, nullptr);
            const double width =
                (page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * pg01cm;
            const double height =
                (page->PaperHeight() - page->TopMargin() - page->BottomMargin()) * pg01cm;

            std::vector<TpgwView*> shown;
            std::string texts;
            int pictures = 0;
            std::vector<TpgwChartView*> charts;
            for (TpgwComponent* object : page->AllObjects()) {
                auto* memo = dynamic_cast<TpgwCustomMemoView*>(object);
                auto* picture = dynamic_cast<TpgwPictureView*>(object);
                if (auto* chart = dynamic_cast<TpgwChartView*>(object)) {
                    charts.push_back(chart);
                    shown.push_back(chart);
                }
                if (!memo && !picture) continue;
                shown.push_back(static_cast<TpgwView*>(object));
                if (memo) texts += WithoutLineBreaks(memo->Text()) + "|";
                if (picture && object->Name().rfind("Picture", 0) == 0) ++pictures;
            }
            EXPECT_EQ(pictures, t.Pictures);
            // The page's copy of the chart keeps the values typed into the template.
            ASSERT_EQ(charts.size(), t.Chart ? 1u : 0u);
            if (t.Chart) {
                TpgwSeriesItem& item = *charts[0]->SeriesData().Items(0);
                EXPECT_EQ(item.Values1(), item.Source1());
                EXPECT_EQ(item.Values2(), "14;4;9;4;0.6;1.3");
            }
            for (const std::string& expected :
                 {name, WithoutLineBreaks(findings), conclusion, hospital, std::string("第 1 页")})
                EXPECT_NE(texts.find(expected), std::string::npos) << expected << "\n" << texts;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const TpgwView& a = *shown[i];
                EXPECT_GE(a.AbsLeft(), -0.5) << a.Name();
                EXPECT_GE(a.AbsTop(), -0.5) << a.Name();
                EXPECT_LE(a.AbsLeft() + a.Width(), width + 0.5) << a.Name();
                EXPECT_LE(a.AbsTop() + a.Height(), height + 0.5) << a.Name();
                for (std::size_t j = i + 1; j < shown.size(); ++j) {
                    const TpgwView& b = *shown[j];
                    const bool apart = a.AbsLeft() + a.Width() <= b.AbsLeft() + 0.5 ||
                                       b.AbsLeft() + b.Width() <= a.AbsLeft() + 0.5 ||
                                       a.AbsTop() + a.Height() <= b.AbsTop() + 0.5 ||
                                       b.AbsTop() + b.Height() <= a.AbsTop() + 0.5;
                    EXPECT_TRUE(apart) << a.Name() << " overlaps " << b.Name();
                }
            }
            CloseExam();
        }
    }
}

// An exam whose findings, conclusion or advice run over pages, on A4 and B5: every page holds
// something besides its footer, each text's parts together hold it once, the doctors sign once
// and the report's date closes the last page.
TEST_F(ReportTemplates, LongTextsRunOverPagesWithoutAnEmptyPageOrALostLine) {
    const std::string archive = dir + "/long.db";
    std::filesystem::copy_file(dir + "/demo/exams.db", archive,
                               std::filesystem::copy_options::overwrite_existing);
    auto text = [](int lines, int sentences) {
        std::string t;
        for (int i = 1; i <= lines; ++i) {
            t += (i > 1 ? "\r\n" : "") + std::string("第") + std::to_string(i) + "行：";
            for (int s = 0; s < sentences; ++s)
                t += "肝脏形态大小正常，包膜光整，实质回声均匀。";
        }
        return t;
    };
    const char* const fields[] = {"jinchasuojian", "jianchajielun", "jianyi"};
    const char* const memos[] = {"Findings", "Conclusion", "Advice"};
    const char* const usual[] = {"肝脏大小正常。", "未见异常", "定期复查"};
    // The template prepared over exam 1 with the long text in field; false on errors.
    auto prepare = [&](const std::string& name, int field, const std::string& long_) {
        CloseExam();
        {
            TADOConnection c(nullptr);
            c.SetLoginPrompt(false);
            c.SetConnectionString("Provider=SQLite;Data Source=" + archive);
            for (int f = 0; f < 3; ++f)
                c.Execute(std::string("update patient set ") + fields[f] + " = '" +
                          (f == field ? long_ : std::string(usual[f])) + "' where id = 1");
        }
        OpenExam(1, archive);
        Load(name);
        return report->BuildPreparedPages() && report->Errors().Count() == 0;
    };
    auto squeezed = [](const std::string& t) {
        std::string out;
        for (char c : t)
            if (c != ' ' && c != '\r' && c != '\n') out += c;
        return out;
    };
    auto parts = [&](const std::string& memo) {
        std::vector<std::string> texts;
        for (int i = 0; i < report->PreviewPages()->GetCount(); ++i)
            for (TpgwComponent* object : report->PreviewPages()->GetPage(i)->AllObjects())
                if (object->Name() == memo)
                    texts.push_back(dynamic_cast<TpgwCustomMemoView&>(*object).Text());
        return texts;
    };
    auto lineCount = [](const std::string& t) {
        int n = 0;
        for (std::size_t at = t.find("\r\n"); at != std::string::npos; at = t.find("\r\n", at + 2))
            ++n;
        return n;
    };

    for (const char* name : {"a4p2.pg3", "a4p6.pg3", "b5p2.pg3"}) {
        SCOPED_TRACE(name);
        // The findings' lines that fit the first page and a following one: findings of those
        // lengths end right at a page's bottom.
        ASSERT_TRUE(prepare(name, 0, text(200, 1))) << report->Errors().Text();
        const std::vector<std::string> probe = parts("Findings");
        ASSERT_GE(probe.size(), 3u);
        const int first = lineCount(probe[0]), next = lineCount(probe[1]);
        struct Case {
            int field, lines, sentences;
        };
        std::vector<Case> cases;
        for (int lines : {20, 60, 90, 120, 200})
            cases.push_back({0, lines, 1});
        for (int lines : {first, first + 1, first + next})
            cases.push_back({0, lines, 1});
        cases.push_back({0, 60, 4});
        cases.push_back({1, 60, 1});
        cases.push_back({2, 40, 4});

        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << fields[c.field] << ": " << c.lines << " lines of "
                                            << c.sentences << " sentences");
            const std::string long_ = text(c.lines, c.sentences);
            ASSERT_TRUE(prepare(name, c.field, long_)) << report->Errors().Text();
            const int count = report->PreviewPages()->GetCount();
            EXPECT_EQ(report->Engine()->TotalPages(), count) << "the two passes disagree";
            std::vector<int> signedOn, datedOn;
            for (int i = 0; i < count; ++i) {
                int shown = 0;
                for (TpgwComponent* band : report->PreviewPages()->GetPage(i)->Objects()) {
                    if (dynamic_cast<TpgwPageFooter*>(band) || dynamic_cast<TpgwPageHeader*>(band))
                        continue;
                    for (TpgwComponent* object : band->AllObjects()) {
                        auto* memo = dynamic_cast<TpgwCustomMemoView*>(object);
                        if (memo && squeezed(memo->Text()).empty()) continue;
                        ++shown;
                        if (object->Name() == "Doctor1") signedOn.push_back(i + 1);
                        if (object->Name() == "Date") datedOn.push_back(i + 1);
                    }
                }
                EXPECT_GT(shown, 0) << "page " << i + 1 << " of " << count << " is empty";
            }
            EXPECT_EQ(signedOn.size(), 1u) << testing::PrintToString(signedOn);
            EXPECT_EQ(datedOn, std::vector<int>{count});
            for (int m = 0; m < 3; ++m) {
                std::string joined;
                for (const std::string& part : parts(memos[m])) {
                    EXPECT_NE(squeezed(part), "") << "a part of " << memos[m] << " without text";
                    joined += part;
                }
                EXPECT_EQ(squeezed(joined), squeezed(m == c.field ? long_ : usual[m])) << memos[m];
            }
        }
    }
}

// Every field at the widest value its column holds: a date and a time of the widest digits, the
// largest csid, ids of 16 characters, names, departments and parts of six characters, and an
// advice that fills its column. No text is broken onto a second line in a box of one line, and
// no box is lower than its laid-out text, on any template.
TEST_F(ReportTemplates, EveryFieldHoldsTheWidestValueOfItsColumn) {
    const std::string archive = dir + "/widest.db";
    std::filesystem::copy_file(dir + "/demo/exams.db", archive,
                               std::filesystem::copy_options::overwrite_existing);
    std::string advice;
    for (int i = 0; i < 25; ++i)
        advice += "定期复查";
    const std::pair<const char*, std::string> widest[] = {
        {"name", "欧阳慕容雪儿"},
        {"sex", "未知"},
        {"age", "100"},
        {"ageunit", "个月"},
        {"csid", "2147483647"},
        {"songjianpart", "心胸血管外科"},
        {"patientsource", "体检中心"},
        {"bednum", "8888888888"},
        {"zhuyuannum", "ZY20881228000088"},
        {"menzhennum", "MZ20881228000088"},
        {"shenqingdoc", "欧阳慕容雪儿"},
        {"jianchapart", "甲状腺及颈部"},
        {"shebeixinghao", "US-8800-WIDE-888"},
        {"jianchadoc", "欧阳慕容雪儿"},
        {"baogaodoc", "欧阳慕容雪儿"},
        {"shenhedoc", "欧阳慕容雪儿"},
        {"jianyi", advice},
        {"baogaoriqi", "2088-08-28 08:08:00"},
    };
    // Times the demo exams print, and one of other digits.
    for (const char* time : {"08:30", "09:00", "23:58"}) {
        CloseExam();
        {
            TADOConnection c(nullptr);
            c.SetLoginPrompt(false);
            c.SetConnectionString("Provider=SQLite;Data Source=" + archive);
            std::string set = std::string("baogaoshijian = '") + time + "'";
            for (const auto& [column, value] : widest)
                set += std::string(", ") + column + " = '" + value + "'";
            c.Execute("update patient set " + set + " where id = 1");
        }
        for (const Template& t : Templates()) {
            SCOPED_TRACE(t.Name + " at " + time);
            OpenExam(1, archive);
            Load(t.Name);
            ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
            ASSERT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
            std::string texts;
            for (int p = 0; p < report->PreviewPages()->GetCount(); ++p)
                for (TpgwComponent* object : report->PreviewPages()->GetPage(p)->AllObjects()) {
                    auto* memo = dynamic_cast<TpgwCustomMemoView*>(object);
                    if (!memo || memo->Memo()->Count() == 0) continue;
                    texts += memo->Text();
                    const std::string wrapped = Utf16ToUtf8Lenient(memo->OutputText(true));
                    int lines = 0;
                    for (std::size_t at = wrapped.find("\r\n"); at != std::string::npos;
                         at = wrapped.find("\r\n", at + 2))
                        ++lines;
                    if (memo->StretchMode() == smDontStretch)
                        EXPECT_EQ(lines, memo->Memo()->Count())
                            << memo->Name() << " breaks:\n"
                            << wrapped;
                    EXPECT_LE(memo->CalcHeight(), memo->Height() + 0.5)
                        << memo->Name() << " is cut:\n"
                        << wrapped;
                }
            for (const std::string& value : {std::string(time), std::string("2088-08-28"),
                                             widest[0].second, std::string("2147483647")})
                EXPECT_NE(texts.find(value), std::string::npos) << value;
            CloseExam();
        }
    }
}

TEST_F(ReportTemplates, SettingsNameTheLogoAndTheHospital) {
    TIniFile ini(dir + "/bin/lumetra.ini");
    EXPECT_EQ(ini.ReadString(lumetra_ini::kAutorun, lumetra_ini::kCross, ""), "cross.bmp");
    EXPECT_EQ(ini.ReadString(lumetra_ini::kReport, lumetra_ini::kHospital, ""), "示范医院超声科");
    TPicture logo;
    logo.LoadFromFile(dir + "/bin/cross.bmp");
    auto* bitmap = dynamic_cast<TBitmap*>(logo.Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 64);
    EXPECT_EQ(bitmap->Height(), 64);
    EXPECT_EQ(bitmap->Canvas().Pixel(32, 32) & 0xFFFFFF, clRed);
    EXPECT_EQ(bitmap->Canvas().Pixel(32, 8) & 0xFFFFFF, clRed);
    EXPECT_EQ(bitmap->Canvas().Pixel(8, 32) & 0xFFFFFF, clRed);
    EXPECT_EQ(bitmap->Canvas().Pixel(2, 2) & 0xFFFFFF, clWhite);
    EXPECT_EQ(bitmap->Canvas().Pixel(61, 61) & 0xFFFFFF, clWhite);
}

} // namespace
