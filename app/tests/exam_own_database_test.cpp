// An exam whose template brings its own database, table and query: the browser prepares the
// report from the template's query (not from the exam list) without asking for a login, and
// the export holds those rows. On make-demo's archive, with 张伟's template replaced.

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/exam_report.h"
#include "app/tests/app_test_support.h"
#include "engine/preview.h"
#include "export/export_filter.h"
#include "platform/data/ado.h"
#include "platform/data/field.h"
#include "platform/ui/menus.h"
#include "report/memo_view.h"
#include "report/report.h"
#include "testing/run_tool.h"
#include "tools/pgwprep/tests/ado_template.h"

namespace {

class ExamOwnDatabase : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        db = MakeDemoArchive(dir);
        ASSERT_FALSE(db.empty()) << "make-demo made no archive";
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(SqliteConnection(db));
        TADOQuery q(nullptr);
        q.SetConnection(&c);
        q.SQL().SetText("select rep_format from patient where name = '张伟'");
        q.Open();
        ASSERT_FALSE(q.Eof());
        const std::string name = ReportTemplateName(q.FieldByName("rep_format")->AsString());
        ASSERT_TRUE(std::filesystem::exists(dir + "/demo/reportformat/" + name)) << name;
        WriteAdoTemplate(dir + "/demo/reportformat/" + name, db);

        q.Close();
        q.SQL().SetText(AdoTemplateSQL());
        q.Open();
        for (; !q.Eof(); q.Next())
            expected.push_back(q.FieldByName("name")->AsString() + " / " +
                               q.FieldByName("jianchadoc")->AsString());
    }

    // The browser as make-demo sets it up: its settings beside the program in bin.
    void StartOnDemo() {
        Stop();
        browser = StartExamBrowser(Application(), dir + "/bin");
        form = browser.MainForm;
    }

    // Opens 张伟's exam as a double-click on its row does, and waits for its pages.
    void OpenZhangWei() {
        form->Butt_Select->Click();
        ASSERT_TRUE(DM->Mqry->Active());
        ASSERT_TRUE(DM->Mqry->Locate("name", Variant(std::string("张伟")), 0));
        form->DBGridxDblClick(nullptr);
        ASSERT_TRUE(WaitReportPrepared(*form)) << "the report was not prepared";
    }

    std::vector<std::string> ShownRows() {
        std::vector<std::string> shown;
        TpgwCustomPreviewPages* pages = form->pgwpt->PreviewPages();
        for (int i = 0; i < pages->GetCount(); ++i)
            for (TpgwComponent* c : pages->GetPage(i)->AllObjects())
                if (auto* memo = dynamic_cast<TpgwMemoView*>(c);
                    memo && memo->Name() == "ExamMemo") {
                    std::string text = memo->Text();
                    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                        text.pop_back();
                    shown.push_back(text);
                }
        return shown;
    }

    std::string db;
    std::vector<std::string> expected; // "NAME / DOCTOR" of every patient, by id
};

TEST_F(ExamOwnDatabase, TheReportShowsTheTemplatesOwnQueryWithoutALogin) {
    StartOnDemo();
    OpenZhangWei();
    ASSERT_GT(form->pgwpt->PreviewPages()->GetCount(), 0);
    // The demo holds exams outside the list's date range: the report's rows are the template's.
    ASSERT_GT(static_cast<int>(expected.size()), DM->Mqry->RecordCount());
    EXPECT_EQ(ShownRows(), expected);
    EXPECT_TRUE(reporter->Logins.empty());
    EXPECT_TRUE(reporter->Boxes.empty()) << reporter->Boxes.back().Text;
    EXPECT_EQ(form->pgwpt->Errors().Count(), 0) << form->pgwpt->Errors().Text();

    // Opened again, the template's database is opened afresh and gives the same rows.
    OpenZhangWei();
    EXPECT_EQ(ShownRows(), expected);
}

TEST_F(ExamOwnDatabase, ThePdfExportHoldsTheTemplatesRows) {
    StartOnDemo();
    OpenZhangWei();
    const std::string out = dir + "/own.pdf";
    TRecordingReporter::DialogAnswer save;
    save.Confirmed = true;
    save.FileName = out;
    reporter->QueueDialogAnswer(save);
    Application()->QueueCall([] {
        if (auto* dialog = dynamic_cast<TpgwExportDialog*>(ModalForm())) dialog->OkB->Click();
    });
    form->WdItem1->Click();
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(ReadAll(out).substr(0, 5), "%PDF-");
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        LUMETRA_MISSING_TOOL() << "pdftotext is not installed: the PDF's text is not checked";
    const std::string text = CommandOutput("pdftotext -enc UTF-8 '" + out + "' -");
    for (const std::string& row : expected)
        EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
}

} // namespace
